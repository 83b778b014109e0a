// The classic repair hooks of a mesh model and the extraction of one shell
// as a model of its own.

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>

#include "bramesh/Mesh.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

namespace {

// Faces joined through a shared corner position form one shell; the
// largest shell comes first, ties by first face.
void labelShellsBySize(bramesh::Mesh& mesh)
{
    const std::size_t faces = mesh.m_indices.size() / 3;
    // Disjoint sets over faces: each face starts as its own root, and faces that meet at a
    // position are merged.
    std::vector<std::uint32_t> parent(faces);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto find = [&](std::uint32_t x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    struct Key
    {
        float x, y, z;
        bool operator<(const Key& o) const
        {
            return x < o.x || (x == o.x && (y < o.y || (y == o.y && z < o.z)));
        }
    };
    // Remembers the first face seen at each position. Every later face there is merged with it, so
    // corners that are stored twice but coincide still connect their faces. The comparison is
    // exact, with no tolerance.
    std::map<Key, std::uint32_t> firstFace;
    for (std::size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = mesh.m_indices[3 * f + k];
            // A bad corner joins nothing; a face with three of them remains a shell of its own.
            if (v >= mesh.m_vertices.size())
                continue;
            const auto& p = mesh.m_vertices[v];
            // +0 and -0 are one position.
            const Key key{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
            auto [it, inserted] = firstFace.emplace(key, static_cast<std::uint32_t>(f));
            if (!inserted)
                parent[find(static_cast<std::uint32_t>(f))] = find(it->second);
        }
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> groups;
    std::vector<std::uint32_t> roots;
    for (std::uint32_t f = 0; f < faces; ++f) {
        // Faces are visited in ascending order, so roots are listed by the lowest face of their
        // shell. The stable sort below relies on that for ties: sizes 2, 5, 5 put the earlier
        // shell of 5 first.
        auto& g = groups[find(f)];
        if (g.empty())
            roots.push_back(find(f));
        g.push_back(f);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return groups[a].size() > groups[b].size(); });
    mesh.m_faceShellIds.assign(faces, -1);
    for (std::size_t s = 0; s < roots.size(); ++s)
        for (std::uint32_t f : groups[roots[s]])
            mesh.m_faceShellIds[f] = static_cast<std::int32_t>(s);
    mesh.m_shellsNum = static_cast<std::int32_t>(roots.size());
}

} // namespace

// True only while a repair is staged; both updateMeshData and recoverMeshData end that state.
bool MeshModel::isModelRepaired()
{
    return m_stagedRepair != nullptr;
}

void MeshModel::stageClassicRepair(const std::shared_ptr<RenderMesh>& mesh)
{
    m_stagedRepair = mesh;
}

// Lets repair steps build on each other: once a result is staged, the next step starts from it and
// not from the model's current mesh.
std::shared_ptr<RenderMesh> MeshModel::classicRepairSource() const
{
    return m_stagedRepair ? m_stagedRepair : m_mesh;
}

void MeshModel::repairFlag(bool changed)
{
    if (changed)
        m_modelChanged = true;
}

// Commits the staged mesh, or returns false and leaves the model alone when nothing is staged.
bool MeshModel::updateMeshData(bool& /*changed*/, ProgressCallback, void*)
{
    if (!m_stagedRepair)
        return false;
    m_mesh = std::move(m_stagedRepair);
    m_stagedRepair.reset();
    m_modelChanged = true;
    // The old check result holds face numbers of the replaced mesh, so it is cleared along with
    // the cached bounds and volume.
    setCheckResult(bramesh::meshCheck_t{});
    needUpdateAABB();
    needUpdateVolume();
    return true;
}

// Drops only what is still staged; a mesh already committed by updateMeshData stays.
void MeshModel::recoverMeshData()
{
    m_stagedRepair.reset();
}

// Extracts one shell as a new model. Every early return leaves part untouched, so the caller can
// tell failure by it. The new mesh keeps this mesh's coordinates, and no transform is set on the
// new model here.
void MeshModel::shellToPart(std::shared_ptr<Model>& part, const int& shell, ProgressCallback, void*)
{
    if (!m_mesh || shell < 0)
        return;
    auto triangles = m_mesh->toMesh();
    const std::size_t faceCount = triangles->m_indices.size() / 3;
    // The check's numbering, when a check of this mesh is at hand.
    bool fromCheck = !m_checkResult.shells.empty();
    if (fromCheck) {
        triangles->m_faceShellIds.assign(faceCount, -1);
        for (const auto& s : m_checkResult.shells)
            for (std::int32_t f : s.faces) {
                if (f < 0 || static_cast<std::size_t>(f) >= faceCount) {
                    // A face number outside the mesh means the check does not fit it. The labels
                    // written so far do no harm, because labelShellsBySize assigns them all anew.
                    fromCheck = false;
                    break;
                }
                triangles->m_faceShellIds[static_cast<std::size_t>(f)] = s.index;
            }
        triangles->m_shellsNum = static_cast<std::int32_t>(m_checkResult.shells.size());
    }
    if (!fromCheck)
        labelShellsBySize(*triangles);
    if (shell >= triangles->getShellsNum())
        return;
    std::vector<std::uint32_t> faces;
    triangles->getShellFaces(shell, faces);
    if (faces.empty())
        return;

    // Global facet index -> (sub-mesh, local facet).
    std::vector<std::pair<std::size_t, std::size_t>> where;
    where.reserve(faceCount);
    // Walks sub-meshes in order to match the facet numbering of toMesh. The second value is an
    // offset into the index array, not a facet count: with sub-meshes of 4 and 6 facets, global
    // facet 5 becomes sub-mesh 1, offset 3.
    const auto& subs = m_mesh->subMeshes();
    for (std::size_t s = 0; s < subs.size(); ++s)
        if (subs[s])
            for (std::size_t f = 0; f + 2 < subs[s]->facets().size(); f += 3)
                where.emplace_back(s, f);

    auto mesh = std::make_shared<RenderMesh>(m_mesh->name());
    // Vertices, texture coordinates and colours are indexed independently, so each needs its own
    // map.
    std::unordered_map<std::uint32_t, std::uint32_t> vertexMap, coordMap, colorMap;
    const auto remap = [](std::unordered_map<std::uint32_t, std::uint32_t>& map, std::uint32_t index, auto& target,
                          const auto& source) {
        // The first use of a source index appends its value and gives it the next free slot;
        // repeats reuse that slot. Indices 17, 4, 17 become 0, 1, 0. A source index out of range
        // throws from at().
        auto [it, inserted] = map.emplace(index, static_cast<std::uint32_t>(target.size()));
        if (inserted)
            target.push_back(source.at(index));
        return it->second;
    };
    std::map<std::size_t, std::shared_ptr<RenderSubMesh>> made;
    for (std::uint32_t g : faces) {
        if (g >= where.size())
            continue;
        const auto [s, f] = where[g];
        const auto& src = *subs[s];
        // Sub-meshes are created on first use, so those that contribute no face to the shell get
        // no empty counterpart.
        auto& dst = made[s];
        if (!dst) {
            dst = mesh->createSubMesh();
            dst->setMaterial(src.material());
            dst->setColorMode(src.colorMode());
        }
        for (int k = 0; k < 3; ++k) {
            dst->facets().push_back(remap(vertexMap, src.facets()[f + k], mesh->vertices(), m_mesh->vertices()));
            // Optional indices are copied only when there is one per corner; otherwise reading at
            // f + k could run past the end.
            if (src.coordsIndices().size() == src.facets().size())
                dst->coordsIndices().push_back(
                    remap(coordMap, src.coordsIndices()[f + k], mesh->coords(), m_mesh->coords()));
            if (src.colorIndices().size() == src.facets().size()) {
                const std::uint32_t c = remap(colorMap, src.colorIndices()[f + k], mesh->colors(), m_mesh->colors());
                dst->colorIndices().push_back(c);
                // Simulation colours run parallel to colours, so one is added only when remap has
                // just added a colour. Where the source has none, the plain colour fills the slot.
                if (mesh->simulationColors().size() < mesh->colors().size())
                    mesh->simulationColors().push_back(
                        src.colorIndices()[f + k] < m_mesh->simulationColors().size()
                            ? m_mesh->simulationColors()[src.colorIndices()[f + k]]
                            : m_mesh->colors()[src.colorIndices()[f + k]]);
            }
        }
    }
    // Normals were not carried over and are built from the new facets.
    mesh->generateNormal();
    mesh->updateBoundingBox();
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(colorMode(), false);
    model->setColor(color(), colorIndex());
    part = model;
}

} // namespace graph
