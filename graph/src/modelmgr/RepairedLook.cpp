#include "RepairedLook.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bramesh/Mesh.h"
#include "graph/CornerLook.h"
#include "graph/Material.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

struct SourceTriangle
{
    std::uint32_t subMesh = kNone;
    std::size_t firstCorner = 0;
};

// The source's triangles in the order toMesh lists their corners. A
// triangle whose corners straddle two sub-meshes (a sub-mesh with a broken
// corner count) has no source.
std::vector<SourceTriangle> sourceTriangles(const RenderMesh& source)
{
    std::vector<SourceTriangle> out;
    out.reserve(std::size_t(source.facetCount()));
    std::size_t before = 0; // corners of the earlier sub-meshes
    const auto& subs = source.subMeshes();
    for (std::uint32_t k = 0; k < subs.size(); ++k) {
        const std::size_t n = subs[k]->facets().size();
        for (std::size_t g = (before + 2) / 3 * 3; g < before + n; g += 3) {
            const std::size_t pos = g - before;
            out.push_back(pos + 3 <= n ? SourceTriangle{k, pos} : SourceTriangle{});
        }
        before += n;
    }
    return out;
}

// Where a repaired triangle takes its look from, best rank first:
// 0 its own source triangle or the deleted one it is a piece of,
// 1 a piece next to such a piece, 2 a hole face beside a surviving
// triangle, 3 a hole face beside such a hole face. Ranks 0 and 1 lie
// inside their source triangle and are blended there.
struct Origin
{
    std::uint32_t face = kNone; // index into the source triangles
    int rank = 4;
};

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

class LookBuilder
{
public:
    LookBuilder(const bramesh::Mesh& repaired, const RenderMesh& source)
        : m_repaired(repaired), m_source(source), m_sources(sourceTriangles(source)),
          m_faceCount(repaired.m_indices.size() / 3), m_origins(m_faceCount)
    {
    }

    std::shared_ptr<RenderMesh> build()
    {
        findOrigins();
        auto out = std::make_shared<RenderMesh>(m_source.name());
        out->vertices() = m_repaired.m_vertices;
        out->coords() = m_source.coords();
        out->colors() = m_source.colors();
        out->simulationColors() = m_source.simulationColors();
        const auto& subs = m_source.subMeshes();
        std::vector<std::shared_ptr<RenderSubMesh>> subSlots;
        for (const auto& sub : subs) {
            auto slot = std::make_shared<RenderSubMesh>();
            slot->setColorMode(sub->colorMode());
            slot->setMaterial(sub->material());
            subSlots.push_back(slot);
        }
        m_seen.assign(subs.size(), {});
        for (std::size_t f = 0; f < m_faceCount; ++f)
            if (!isDeleted(f) && isInRange(f))
                emitFace(*out, subSlots, f);
        for (const auto& slot : subSlots)
            if (!slot->facets().empty())
                out->addSubMesh(slot);
        return out;
    }

private:
    bool isDeleted(std::size_t f) const
    {
        return f < m_repaired.m_faceFlags.size() && m_repaired.m_faceFlags[f].test(bramesh::FACE_DELETED);
    }

    bool isInRange(std::size_t f) const
    {
        for (int k = 0; k < 3; ++k)
            if (m_repaired.m_indices[3 * f + k] >= m_repaired.m_vertices.size())
                return false;
        return true;
    }

    bool hasSource(std::size_t f) const { return f < m_sources.size() && m_sources[f].subMesh != kNone; }

    void findOrigins()
    {
        std::vector<std::uint32_t> added;
        for (std::size_t f = 0; f < m_faceCount; ++f) {
            if (hasSource(f))
                m_origins[f] = Origin{std::uint32_t(f), 0};
            else if (!isDeleted(f))
                added.push_back(std::uint32_t(f));
        }
        if (added.empty())
            return;
        // Only the edges of added triangles matter; every triangle on them,
        // deleted ones included, is a candidate.
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> across;
        const auto& idx = m_repaired.m_indices;
        for (std::uint32_t f : added)
            for (int k = 0; k < 3; ++k)
                across[edgeKey(idx[3 * f + k], idx[3 * f + (k + 1) % 3])];
        for (std::size_t g = 0; g < m_faceCount; ++g)
            for (int k = 0; k < 3; ++k) {
                const auto it = across.find(edgeKey(idx[3 * g + k], idx[3 * g + (k + 1) % 3]));
                if (it != across.end())
                    it->second.push_back(std::uint32_t(g));
            }
        // Ranks only fall, so this ends; a hole fill spreads its
        // neighbours' look inward one ring per pass at worst.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::uint32_t f : added) {
                Origin best = m_origins[f];
                for (int k = 0; k < 3; ++k)
                    for (std::uint32_t g : across[edgeKey(idx[3 * f + k], idx[3 * f + (k + 1) % 3])]) {
                        const Origin cand = candidateFrom(g);
                        if (g != f && cand.rank < best.rank)
                            best = cand;
                    }
                if (best.rank < m_origins[f].rank) {
                    m_origins[f] = best;
                    changed = true;
                }
            }
        }
    }

    Origin candidateFrom(std::uint32_t g) const
    {
        if (hasSource(g))
            return Origin{g, isDeleted(g) ? 0 : 2};
        if (isDeleted(g) || m_origins[g].face == kNone)
            return Origin{};
        return Origin{m_origins[g].face, m_origins[g].rank <= 1 ? 1 : 3};
    }

    void emitFace(RenderMesh& out, std::vector<std::shared_ptr<RenderSubMesh>>& subSlots, std::size_t f)
    {
        const Origin origin = m_origins[f];
        // A triangle with no neighbour to learn from joins the first sub-mesh.
        const SourceTriangle src = origin.face == kNone ? SourceTriangle{0, 0} : m_sources[origin.face];
        const RenderSubMesh& sub = *m_source.subMeshes()[src.subMesh];
        RenderSubMesh& slot = *subSlots[src.subMesh];
        const bool withCoords = sub.hasCoordsIndices() && !sub.facets().empty();
        const bool withColors = sub.hasColorIndices() && !sub.facets().empty();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = m_repaired.m_indices[3 * f + k];
            slot.facets().push_back(v);
            if (!withCoords && !withColors)
                continue;
            if (origin.face != kNone && origin.rank <= 1 && !isSourceCorner(sub, src.firstCorner, v) &&
                appendBlendedCorner(out, slot, m_source, sub, src.firstCorner, m_repaired.m_vertices[v], withCoords,
                                    withColors))
                continue;
            const std::size_t corner = lookCorner(sub, src, origin.face != kNone, v);
            if (withCoords)
                slot.coordsIndices().push_back(sub.coordsIndices()[corner]);
            if (withColors)
                slot.colorIndices().push_back(sub.colorIndices()[corner]);
        }
    }

    static bool isSourceCorner(const RenderSubMesh& sub, std::size_t first, std::uint32_t v)
    {
        const auto& f = sub.facets();
        return f[first] == v || f[first + 1] == v || f[first + 2] == v;
    }

    // The source corner whose look a corner at vertex v copies: the source
    // triangle's own corner at v, else the look v already has in this
    // sub-mesh, else the triangle's nearest corner. Remembered for v.
    std::size_t lookCorner(const RenderSubMesh& sub, const SourceTriangle& src, bool known, std::uint32_t v)
    {
        const auto& facets = sub.facets();
        auto& seen = m_seen[src.subMesh];
        std::size_t corner = src.firstCorner;
        if (known && isSourceCorner(sub, src.firstCorner, v)) {
            while (facets[corner] != v)
                ++corner;
        } else if (const auto it = seen.find(v); it != seen.end()) {
            return it->second;
        } else if (known) {
            const bramesh::Vector3& p = m_repaired.m_vertices[v];
            float nearest = -1.0f;
            for (std::size_t i = src.firstCorner; i < src.firstCorner + 3; ++i) {
                if (facets[i] >= m_source.vertices().size())
                    continue;
                const float d = (m_source.vertices()[facets[i]] - p).squaredLength();
                if (nearest < 0.0f || d < nearest) {
                    nearest = d;
                    corner = i;
                }
            }
        }
        seen.emplace(v, corner);
        return corner;
    }

    const bramesh::Mesh& m_repaired;
    const RenderMesh& m_source;
    const std::vector<SourceTriangle> m_sources;
    const std::size_t m_faceCount;
    std::vector<Origin> m_origins;
    // Per sub-mesh: the source corner whose look each vertex took first.
    std::vector<std::unordered_map<std::uint32_t, std::size_t>> m_seen;
};

std::shared_ptr<RenderMesh> plainRenderMesh(const bramesh::Mesh& repaired, const RenderMesh& source,
                                            const Color& colour)
{
    auto out = std::make_shared<RenderMesh>(source.name());
    out->vertices() = repaired.m_vertices;
    auto sub = out->createSubMesh();
    const std::size_t faces = repaired.m_indices.size() / 3;
    sub->facets().reserve(repaired.m_indices.size());
    for (std::size_t f = 0; f < faces; ++f) {
        if (f < repaired.m_faceFlags.size() && repaired.m_faceFlags[f].test(bramesh::FACE_DELETED))
            continue;
        for (int k = 0; k < 3; ++k)
            sub->facets().push_back(repaired.m_indices[3 * f + k]);
    }
    auto material = std::make_shared<Material>();
    material->setColor(colour);
    sub->setMaterial(material);
    sub->setColorMode(ColorMode::Uniform);
    return out;
}

} // namespace

std::shared_ptr<RenderMesh> repairedRenderMesh(const bramesh::Mesh& repaired, const RenderMesh& source,
                                               const Color& fallback)
{
    std::shared_ptr<RenderMesh> out;
    if (source.subMeshes().empty() || source.facetCount() == 0)
        out = plainRenderMesh(repaired, source, fallback);
    else
        out = LookBuilder(repaired, source).build();
    if (out->subMeshes().empty())
        out = plainRenderMesh(repaired, source, fallback);
    out->generateNormal();
    out->updateBoundingBox();
    return out;
}

} // namespace graph
