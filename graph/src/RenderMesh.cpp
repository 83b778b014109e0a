#include "graph/RenderMesh.h"

#include "bramesh/HugePages.h"

#include <cmath>

#include <boost/functional/hash.hpp>

#include "bramesh/Maths.h"
#include "bramesh/Mesh.h"
#include "graph/Material.h"
#include "graph/MeshDefectData.h"
#include "graph/RenderSubMesh.h"
#include "FacetIndex.h"

namespace graph {

namespace {

// Distinct snapped normals in order of first appearance. Keys hash on their
// components rounded to 1e-6 (combined as Boost's hash_combine does) and
// compare exactly. Open addressing over indices into the normal list: a
// node-based map spent most of the time allocating on large meshes.
class NormalTable
{
public:
    explicit NormalTable(std::vector<bramesh::Vector3>& normals, std::size_t expected) : m_normals(normals)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity <<= 1;
        m_slots.assign(capacity, kEmpty);
    }

    std::uint32_t indexOf(const bramesh::Vector3& n)
    {
        if ((m_normals.size() + 1) * 2 > m_slots.size())
            grow();
        std::size_t slot = hash(n) & (m_slots.size() - 1);
        while (m_slots[slot] != kEmpty) {
            if (m_normals[m_slots[slot]] == n)
                return m_slots[slot];
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = std::uint32_t(m_normals.size());
        m_normals.push_back(n);
        return m_slots[slot];
    }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;

    static std::size_t hash(const bramesh::Vector3& v)
    {
        std::size_t seed = 0;
        for (float c : {v.x, v.y, v.z})
            boost::hash_combine(seed, std::llround(double(c) / 1e-6));
        return seed;
    }

    void grow()
    {
        std::vector<std::uint32_t> table(m_slots.size() * 2, kEmpty);
        for (std::uint32_t i = 0; i < m_normals.size(); ++i) {
            std::size_t slot = hash(m_normals[i]) & (table.size() - 1);
            while (table[slot] != kEmpty)
                slot = (slot + 1) & (table.size() - 1);
            table[slot] = i;
        }
        m_slots.swap(table);
    }

    std::vector<bramesh::Vector3>& m_normals;
    std::vector<std::uint32_t> m_slots;
};

bramesh::Vector3 facetNormal(const std::vector<bramesh::Vector3>& v, std::uint32_t i0, std::uint32_t i1,
                             std::uint32_t i2)
{
    return (v[i1] - v[i0]).cross(v[i2] - v[i0]);
}

} // namespace

RenderMesh::~RenderMesh() = default;

void RenderMesh::setMaxPlane(const bramesh::Plane& plane)
{
    m_maxPlane.normal = plane.normal;
    m_maxPlane.d = plane.d;
}

std::shared_ptr<RenderSubMesh> RenderMesh::createSubMesh()
{
    invalidateDefects();
    auto sub = std::make_shared<RenderSubMesh>(this);
    m_subMeshes.push_back(sub);
    return sub;
}

void RenderMesh::addSubMesh(const std::shared_ptr<RenderSubMesh>& subMesh)
{
    invalidateDefects();
    subMesh->setParentMesh(this);
    m_subMeshes.push_back(subMesh);
}

void RenderMesh::clearSubMeshes()
{
    invalidateDefects();
    for (const auto& sub : m_subMeshes)
        sub->setParentMesh(nullptr);
    m_subMeshes.clear();
}

void RenderMesh::clear()
{
    m_vertices.clear();
    m_normals.clear();
    m_colors.clear();
    m_coords.clear();
    clearSubMeshes();
}

void RenderMesh::updateBoundingBox()
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& p : m_vertices) {
        box.min = bramesh::Vector3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
        box.max = bramesh::Vector3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
    }
    m_boundingBox = box;
}

void RenderMesh::generateNormal()
{
    invalidateDefects();
    std::vector<bramesh::Vector3>().swap(m_normals);
    NormalTable table(m_normals, std::size_t(facetCount()));
    for (const auto& sub : m_subMeshes) {
        auto& normalIdx = sub->normalIndices();
        std::vector<std::uint32_t>().swap(normalIdx);
        const auto& f = sub->facets();
        normalIdx.reserve(f.size());
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            bramesh::Vector3 n;
            if (detail::validFacet(m_vertices, f, i)) {
                n = facetNormal(m_vertices, f[i], f[i + 1], f[i + 2]);
                n.normalise();
            }
            normalIdx.insert(normalIdx.end(), 3, table.indexOf(n));
        }
    }
    generateVertexNormal();
}

void RenderMesh::generateVertexNormal()
{
    bramesh::reserveFresh(m_vertexNormals, m_vertices.size());
    m_vertexNormals.assign(m_vertices.size(), bramesh::Vector3::zero);
    for (const auto& sub : m_subMeshes) {
        const auto& f = sub->facets();
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            if (!detail::validFacet(m_vertices, f, i))
                continue;
            const bramesh::Vector3 n = facetNormal(m_vertices, f[i], f[i + 1], f[i + 2]);
            m_vertexNormals[f[i]] += n;
            m_vertexNormals[f[i + 1]] += n;
            m_vertexNormals[f[i + 2]] += n;
        }
    }
    for (auto& n : m_vertexNormals)
        n.normalise();
}

std::uint64_t RenderMesh::facetCount() const
{
    std::uint64_t count = 0;
    for (const auto& sub : m_subMeshes)
        count += sub->facets().size() / 3;
    return count;
}

bool RenderMesh::isUniform() const
{
    for (const auto& sub : m_subMeshes) {
        if (static_cast<int>(sub->colorMode()) >= 2)
            return false;
    }
    return true;
}

void RenderMesh::getTriangle(std::uint32_t facet, bramesh::Vector3& v0, bramesh::Vector3& v1,
                             bramesh::Vector3& v2) const
{
    std::uint64_t base = 0;
    for (const auto& sub : m_subMeshes) {
        const auto& f = sub->facets();
        const std::uint64_t n = f.size() / 3;
        if (facet < base + n) {
            const std::size_t k = std::size_t(facet - base) * 3;
            if (!detail::validFacet(m_vertices, f, k))
                return;
            v0 = m_vertices[f[k]];
            v1 = m_vertices[f[k + 1]];
            v2 = m_vertices[f[k + 2]];
            return;
        }
        base += n;
    }
}

bramesh::Triangle RenderMesh::getTriangle(std::uint32_t facet) const
{
    bramesh::Vector3 v0, v1, v2;
    getTriangle(facet, v0, v1, v2);
    return bramesh::Triangle(v0, v1, v2);
}

std::vector<std::uint32_t> RenderMesh::allFacets() const
{
    std::vector<std::uint32_t> all;
    all.reserve(std::size_t(facetCount()) * 3);
    for (const auto& sub : m_subMeshes)
        all.insert(all.end(), sub->facets().begin(), sub->facets().end());
    return all;
}

void RenderMesh::fromMesh(const std::shared_ptr<bramesh::Mesh>& mesh)
{
    clear();
    m_vertices = mesh->m_vertices;
    createSubMesh()->facets() = mesh->m_indices;
    generateNormal();
    m_boundingBox = mesh->m_boundingBox;
}

std::shared_ptr<bramesh::Mesh> RenderMesh::toMesh() const
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    const std::size_t n = std::size_t(facetCount());
    mesh->m_normals.reserve(n);
    mesh->m_indices.reserve(3 * n);
    mesh->m_vertices = m_vertices;
    for (const auto& sub : m_subMeshes) {
        const auto& f = sub->facets();
        mesh->m_indices.insert(mesh->m_indices.end(), f.begin(), f.end());
        for (std::size_t i = 0; i + 2 < f.size(); i += 3)
            mesh->m_normals.push_back(detail::validFacet(m_vertices, f, i)
                                          ? bramesh::Math::calculateFaceNormal(m_vertices[f[i]], m_vertices[f[i + 1]],
                                                                               m_vertices[f[i + 2]])
                                          : bramesh::Vector3::zero);
    }
    mesh->updateBoundingBox();
    mesh->initShellsState();
    mesh->initFacesFlags();
    mesh->initVertexAdjVertexs();
    return mesh;
}

void RenderMesh::prepareCorners()
{
    for (const auto& sub : m_subMeshes)
        sub->prepareCorners();
}

void RenderMesh::invalidateDefects()
{
    m_defectRevision.fetch_add(1);
    m_defectData.store(nullptr);
    m_repairedHoleData.store(nullptr);
}

void RenderMesh::setDefectData(std::shared_ptr<const MeshDefectData> data)
{
    auto old = m_defectData.exchange(std::move(data));
}

void RenderMesh::setRepairedHoleData(std::shared_ptr<const MeshDefectData> data)
{
    auto old = m_repairedHoleData.exchange(std::move(data));
}

std::shared_ptr<const MeshDefectData> RenderMesh::defectData() const
{
    auto data = m_defectData.load();
    return data && data->geometryVersion == m_defectRevision.load() ? data : nullptr;
}

std::shared_ptr<const MeshDefectData> RenderMesh::repairedHoleData() const
{
    auto data = m_repairedHoleData.load();
    return data && data->geometryVersion == m_defectRevision.load() ? data : nullptr;
}

} // namespace graph
