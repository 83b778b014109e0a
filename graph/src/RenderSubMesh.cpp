/*
 * Produces the float and index data for drawing one sub-mesh, and compares textures. A layout,
 * chosen from the colour mode and the available data, fixes how many floats each corner takes, and
 * the filling code writes corners to that layout. Corner data can be prepared ahead and parked
 * under a mutex until a single taker moves it out. The outline indices are computed separately,
 * from the facets alone, by pairing the edges that two facets share.
 */
#include "graph/RenderSubMesh.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "graph/Color.h"
#include "graph/Material.h"
#include "graph/RenderMesh.h"

namespace graph {

namespace {

// PNG serves as a common form for comparing images: the encoded bytes do not depend on how the
// scan lines lie in memory.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", -1);
    return bytes;
}

bool hasTexturePicture(const std::shared_ptr<Material>& m)
{
    return m && m->texture() && !m->texture()->isNull();
}

} // namespace

// Texture goes before corner colours, and a mode whose data is missing falls back to the plain
// layout. A corner takes 6 floats for position and normal, 8 with texture coordinates added, or 10
// with an RGBA colour added.
RenderSubMesh::CornerLayout RenderSubMesh::cornerLayout(ColorMode colorMode, ColorEffect effect) const
{
    CornerLayout layout;
    layout.textured = colorMode == ColorMode::Texture && hasCoordsIndices() && hasTexturePicture(m_material);
    layout.perCorner = !layout.textured && colorMode == ColorMode::PerCorner && hasColorIndices();
    layout.simulated = layout.perCorner && effect != ColorEffect::None;
    layout.stride = layout.textured ? 8 : layout.perCorner ? 10 : 6;
    return layout;
}

// Writes n * stride floats to out, starting at facet corner first. The parent mesh must be set,
// and the index list the layout uses must have an entry per corner.
void RenderSubMesh::fillCorners(const CornerLayout& layout, std::size_t first, std::size_t n, float* out) const
{
    const RenderMesh& mesh = *m_parentMesh;
    const std::vector<std::uint32_t>& colours = layout.simulated ? mesh.simulationColors() : mesh.colors();
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& vertexNormals = mesh.vertexNormals();
    const auto& coords = mesh.coords();
    // An index beyond the array gives a zero vector instead of reading past the end.
    auto at = [](const std::vector<bramesh::Vector3>& a, std::uint32_t i) {
        return i < a.size() ? a[i] : bramesh::Vector3();
    };
    for (std::size_t k = 0; k < n; ++k, out += layout.stride) {
        const std::size_t corner = first + k;
        const bramesh::Vector3 p = at(vertices, m_facets[corner]);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        // Textured corners take the normal of their vertex, all others the one named by their own
        // normal index. A corner without such an index gets 0xFFFFFFFF, which the helper above
        // turns into a zero normal.
        const bramesh::Vector3 nrm =
            layout.textured ? at(vertexNormals, m_facets[corner])
                            : at(normals, corner < m_normalIndices.size() ? m_normalIndices[corner] : 0xFFFFFFFFu);
        out[3] = nrm.x;
        out[4] = nrm.y;
        out[5] = nrm.z;
        if (layout.textured) {
            const std::uint32_t c = m_coordsIndices[corner];
            const bramesh::Vector2 uv = c < coords.size() ? coords[c] : bramesh::Vector2();
            out[6] = uv.x;
            out[7] = uv.y;
        } else if (layout.perCorner) {
            const std::uint32_t c = m_colorIndices[corner];
            // White stays in place when the colour index is out of range.
            Color colour(1.0f, 1.0f, 1.0f, 1.0f);
            if (c < colours.size())
                colour.setAsRGBA(colours[c]);
            out[6] = colour.r;
            out[7] = colour.g;
            out[8] = colour.b;
            out[9] = colour.a;
        }
    }
}

void RenderSubMesh::prepareCorners()
{
    if (!m_parentMesh)
        return;
    // Always laid out without an effect, so prepared data never holds simulation colours.
    const CornerLayout layout = cornerLayout(m_colorMode, ColorEffect::None);
    auto prepared = std::make_unique<PreparedCorners>();
    // The revision is stored with the data, so that it can be compared with the mesh's later one.
    prepared->revision = m_parentMesh->defectRevision();
    prepared->textured = layout.textured;
    prepared->perCorner = layout.perCorner;
    prepared->simulated = layout.simulated;
    prepared->data.resize(m_facets.size() * layout.stride);
    fillCorners(layout, 0, m_facets.size(), prepared->data.data());
    // Locked only after the filling is done, so other threads wait just for the pointer swap. Data
    // prepared earlier and not yet taken is replaced.
    std::lock_guard<std::mutex> lock(m_preparedMutex);
    m_prepared = std::move(prepared);
}

// The answer may be outdated once the lock is released; whoever takes the data must still check
// for null.
bool RenderSubMesh::hasPreparedCorners() const
{
    std::lock_guard<std::mutex> lock(m_preparedMutex);
    return m_prepared != nullptr;
}

std::unique_ptr<RenderSubMesh::PreparedCorners> RenderSubMesh::takePreparedCorners()
{
    std::lock_guard<std::mutex> lock(m_preparedMutex);
    // Moving empties the member, so a second call returns null until corners are prepared again.
    return std::move(m_prepared);
}

// Returns six indices per facet in the order of OpenGL's triangles with adjacency: each corner,
// followed by the vertex across the edge that starts there. The indices count within used, which
// lists the original vertices by first appearance.
std::vector<std::uint32_t> RenderSubMesh::outlineElements(const std::vector<std::uint32_t>& facets,
                                                          std::size_t vertexCount, std::vector<std::uint32_t>& used)
{
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    const std::size_t faces = facets.size() / 3;
    const std::size_t corners = faces * 3;
    used.clear();
    // Corner numbers and vertex numbers must fit in 32 bits, with kNone left free as the mark for
    // a vertex not yet seen.
    if (faces == 0 || vertexCount >= kNone || corners >= kNone)
        return {};
    std::vector<std::uint32_t> local(corners);
    {
        // The extra slot collects the facet indices that are out of range: with 5 vertices, index
        // 9 becomes 5. Thus used may contain vertexCount itself.
        std::vector<std::uint32_t> remap(vertexCount + 1, kNone);
        for (std::size_t c = 0; c < corners; ++c) {
            const std::uint32_t v = facets[c] < vertexCount ? facets[c] : std::uint32_t(vertexCount);
            if (remap[v] == kNone) {
                remap[v] = std::uint32_t(used.size());
                used.push_back(v);
            }
            local[c] = remap[v];
        }
    }
    // Steps around one facet: 3, 4, 5 and back to 3. Applied twice it gives the corner opposite
    // the edge that starts at c.
    const auto next = [](std::size_t c) { return c % 3 == 2 ? c - 2 : c + 1; };
    // The edges that start at each corner, bucketed by their lower vertex and
    // sorted by the higher one: the two sides of an edge meet in one run.
    std::vector<std::uint32_t> start(used.size() + 1, 0);
    for (std::size_t c = 0; c < corners; ++c)
        ++start[std::min(local[c], local[next(c)]) + 1];
    // Counts were stored one place up, so the running sum turns them into offsets: buckets of 2
    // and 1 edges give 0, 2, 3.
    for (std::size_t v = 0; v < used.size(); ++v)
        start[v + 1] += start[v];
    std::vector<std::uint64_t> halfEdges(corners);
    {
        // A copy is advanced while filling, because start is needed unchanged to find the buckets
        // again.
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t c = 0; c < corners; ++c) {
            const std::uint32_t a = local[c], b = local[next(c)];
            // The higher vertex fills the upper 32 bits and decides the sort; the corner number in
            // the lower 32 comes back by truncation.
            halfEdges[fill[std::min(a, b)]++] = (std::uint64_t(std::max(a, b)) << 32) | c;
        }
    }
    std::vector<std::uint32_t> elements(faces * 6);
    for (std::size_t c = 0; c < corners; ++c) {
        elements[2 * c] = local[c];
        elements[2 * c + 1] = local[c]; // no single neighbour: always widened
    }
    for (std::size_t v = 0; v < used.size(); ++v) {
        const auto first = halfEdges.begin() + start[v], last = halfEdges.begin() + start[v + 1];
        std::sort(first, last);
        for (auto run = first; run != last;) {
            auto end = run + 1;
            while (end != last && (*end >> 32) == (*run >> 32))
                ++end;
            // Only an edge with exactly two sides has a clear neighbour. Open edges, and those
            // shared by three or more facets, keep their own corner from above.
            if (end - run == 2) {
                const std::size_t c = std::uint32_t(*run), d = std::uint32_t(*(run + 1));
                // A facet that repeats a vertex can meet its own edge twice and is not its own
                // neighbour. For facets 0 1 2 and 2 1 3, corners 1 and 3 share edge 1-2: entry 3
                // becomes vertex 3 and entry 7 vertex 0.
                if (c / 3 != d / 3) {
                    // The far corner of each facet is the one its edge does not touch.
                    elements[2 * c + 1] = local[next(next(d))];
                    elements[2 * d + 1] = local[next(next(c))];
                }
            }
            run = end;
        }
    }
    return elements;
}

// A missing texture on either side gives false, even when both are missing, so callers must settle
// that case first.
bool RenderSubMesh::isSameTexture(const std::shared_ptr<Material>& other) const
{
    if (!m_material || !other)
        return false;
    const auto& a = m_material->texture();
    const auto& b = other->texture();
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    // Size and format are compared first to avoid encoding both images when they cannot match.
    if (a->size() != b->size() || a->format() != b->format())
        return false;
    return pngBytes(*a) == pngBytes(*b);
}

} // namespace graph
