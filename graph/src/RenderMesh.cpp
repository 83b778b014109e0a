/*
 * Holds a triangle mesh as one vertex list plus sub-meshes whose facets index into it, and derives
 * normals, bounds and facet lookups from them. generateNormal sends each facet's normal through
 * NormalTable, which stores distinct normals once, and sums the same cross products for the vertex
 * normals. Facet numbers run through the sub-meshes in list order, a rule that facetCount,
 * getTriangle and allFacets share. Defect results sit beside a revision counter, and a result
 * stamped with another revision reads as null. fromMesh and toMesh copy to and from bramesh::Mesh.
 */
#include "graph/RenderMesh.h"

#include "bramesh/HugePages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <cstring>

#include "bramesh/Maths.h"
#include "bramesh/Mesh.h"
#include "graph/Material.h"
#include "graph/MeshDefectData.h"
#include "graph/RenderSubMesh.h"
#include "FacetIndex.h"

namespace graph {

namespace {

// Distinct normals in order of first appearance, compared exactly (+0
// equals -0, a NaN never matches). The hash only picks where a key is
// probed, so any hash equal for equal keys gives the same table; the raw
// bits (zeros made positive) cost far less than rounding each component.
// Open addressing over indices into the normal list: a node-based map spent
// most of the time allocating on large meshes.
class NormalTable
{
public:
    explicit NormalTable(std::vector<bramesh::Vector3>& normals, std::size_t expected) : m_normals(normals)
    {
        // The capacity is a power of two so that a mask can replace the modulo, and at least twice
        // the expected count: 100 expected normals give 256 slots.
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity <<= 1;
        m_slots.assign(capacity, Slot{});
    }

    std::uint32_t indexOf(const bramesh::Vector3& n) { return indexOf(n, hash(n)); }

    // Starts loading the slot where n's search begins and returns n's hash
    // for indexOf: the table outgrows the caches on large meshes, and
    // waiting for its slots was most of the work.
    std::size_t prefetch(const bramesh::Vector3& n) const
    {
        // The hash stays valid if the table grows before indexOf uses it; only the prefetched slot
        // is then wasted.
        const std::size_t h = hash(n);
        __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]);
        return h;
    }

    std::uint32_t indexOf(const bramesh::Vector3& n, std::size_t h)
    {
        // Keeps the table at most half full, so a probe always meets an empty slot and ends. With
        // 16 slots it grows when 8 normals are stored. It must run before the slot is computed,
        // because the mask depends on the size.
        if ((m_normals.size() + 1) * 2 > m_slots.size())
            grow();
        // The slot comes from the low bits and the tag from the high ones, so keys that crowd the
        // same slots still tend to differ in tag.
        const auto tag = std::uint32_t(std::uint64_t(h) >> 32);
        std::size_t slot = h & (m_slots.size() - 1);
        while (m_slots[slot].index != kEmpty) {
            // The tag spares a look into the list for most other keys.
            if (m_slots[slot].tag == tag && m_normals[m_slots[slot].index] == n)
                return m_slots[slot].index;
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        // The list size is the index of the new normal only as long as this runs before push_back.
        m_slots[slot] = Slot{std::uint32_t(m_normals.size()), tag};
        m_normals.push_back(n);
        return m_slots[slot].index;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;

    struct Slot
    {
        std::uint32_t index = kEmpty;
        std::uint32_t tag = 0;
    };

    static std::uint64_t bits(float f)
    {
        // Adding +0 turns -0 into +0 and leaves other numbers as they are, so keys that compare
        // equal also hash equal.
        f += 0.0f;
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        return u;
    }

    static std::uint64_t hash(const bramesh::Vector3& v)
    {
        std::uint64_t h = bits(v.x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ bits(v.y)) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ bits(v.z)) * 0x165667B19E3779F9ull;
        return h ^ (h >> 29);
    }

    void grow()
    {
        std::vector<Slot> table(m_slots.size() * 2);
        for (const Slot& s : m_slots) {
            if (s.index == kEmpty)
                continue;
            // The hash is worked out again because a slot keeps only its upper half. Stored
            // normals are already distinct, so the first free slot will do and nothing is
            // compared.
            std::size_t slot = hash(m_normals[s.index]) & (table.size() - 1);
            while (table[slot].index != kEmpty)
                slot = (slot + 1) & (table.size() - 1);
            table[slot] = s;
        }
        m_slots.swap(table);
    }

    std::vector<bramesh::Vector3>& m_normals;
    std::vector<Slot> m_slots;
};

bramesh::Vector3 facetNormal(const std::vector<bramesh::Vector3>& v, std::uint32_t i0, std::uint32_t i1,
                             std::uint32_t i2)
{
    // Not normalised: the length is twice the facet's area, so sums of these weight each facet by
    // its size.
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
    // The sub-mesh keeps a plain pointer back to this mesh, which clearSubMeshes resets.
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
    // Sub-meshes are shared and may outlive this list, so their back pointer is cleared before
    // they are let go.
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

// Covers all vertices, including those no facet uses. Without vertices the box stays
// AABB::invalid.
void RenderMesh::updateBoundingBox()
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& p : m_vertices) {
        box.min = bramesh::Vector3(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
        box.max = bramesh::Vector3(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
    }
    m_boundingBox = box;
}

// Rebuilds the distinct facet normals, the normal index of every corner and the vertex normals.
// Run it again after vertices or facets change, since none of these follow by themselves.
void RenderMesh::generateNormal()
{
    invalidateDefects();
    // Room for a normal per facet, so the list is never copied as it grows;
    // what a mesh of few distinct normals leaves unused is given back below.
    bramesh::reserveFresh(m_normals, std::size_t(facetCount()));
    NormalTable table(m_normals, std::size_t(facetCount()));
    // The vertex normals gather in the same pass, in generateVertexNormal's
    // order, so each facet's normal is worked out once.
    bramesh::reserveFresh(m_vertexNormals, m_vertices.size());
    m_vertexNormals.assign(m_vertices.size(), bramesh::Vector3::zero);
    // Facets go in blocks: a block's normals are worked out while the table
    // loads their slots, then looked up in facet order.
    constexpr std::size_t kBlock = 16;
    std::array<bramesh::Vector3, kBlock> unit;
    std::array<std::size_t, kBlock> hashes;
    for (const auto& sub : m_subMeshes) {
        auto& normalIdx = sub->normalIndices();
        // The swap frees the old indices before the new room is reserved, so both never take up
        // memory at once.
        std::vector<std::uint32_t>().swap(normalIdx);
        const auto& f = sub->facets();
        normalIdx.reserve(f.size());
        // One or two leftover indices at the end are ignored: 8 indices make 2 facets.
        const std::size_t facets = f.size() / 3;
        for (std::size_t first = 0; first < facets; first += kBlock) {
            const std::size_t count = std::min(kBlock, facets - first);
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t i = (first + k) * 3;
                bramesh::Vector3 n;
                // An invalid facet adds nothing to the vertex normals but still gets its three
                // normal indices below, so indices and facets stay aligned.
                if (detail::validFacet(m_vertices, f, i)) {
                    n = facetNormal(m_vertices, f[i], f[i + 1], f[i + 2]);
                    // Summed before normalising, so that larger facets weigh more in the vertex
                    // normal.
                    m_vertexNormals[f[i]] += n;
                    m_vertexNormals[f[i + 1]] += n;
                    m_vertexNormals[f[i + 2]] += n;
                    n.normalise();
                }
                unit[k] = n;
                hashes[k] = table.prefetch(n);
            }
            // A separate loop, so the prefetched slots have time to arrive. Going in facet order
            // keeps the normals in order of first appearance.
            for (std::size_t k = 0; k < count; ++k)
                normalIdx.insert(normalIdx.end(), 3, table.indexOf(unit[k], hashes[k]));
        }
    }
    for (auto& n : m_vertexNormals)
        n.normalise();
    // Shrinking copies the list, so it is done only when the spare room exceeds an eighth: 800
    // normals with over 100 unused places are shrunk.
    if (m_normals.capacity() - m_normals.size() > m_normals.size() / 8)
        m_normals.shrink_to_fit();
}

// Refreshes the vertex normals alone and leaves facet normals and their indices untouched. Float
// sums depend on order, so this loop and the one in generateNormal must visit facets alike to give
// equal results.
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

// Finds the sub-mesh by counting the facets before it. With sub-meshes of 10 and 5 facets, facet
// 12 is the third of the second one, and k = (12 - 10) * 3 = 6. An out-of-range number or an
// invalid facet leaves the three outputs as the caller set them.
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

// Joins the indices in facet number order, so facet n starts at 3 * n as long as every sub-mesh
// holds whole triangles.
std::vector<std::uint32_t> RenderMesh::allFacets() const
{
    std::vector<std::uint32_t> all;
    all.reserve(std::size_t(facetCount()) * 3);
    for (const auto& sub : m_subMeshes)
        all.insert(all.end(), sub->facets().begin(), sub->facets().end());
    return all;
}

// The order matters: clear removes the old sub-meshes first, and generateNormal needs the new
// vertices and facets in place. The bounding box is taken over from the source, not worked out
// again.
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
        // An invalid facet gets a zero normal rather than none, so that normals and facets keep
        // the same numbering.
        for (std::size_t i = 0; i + 2 < f.size(); i += 3)
            mesh->m_normals.push_back(detail::validFacet(m_vertices, f, i)
                                          ? bramesh::Math::calculateFaceNormal(m_vertices[f[i]], m_vertices[f[i + 1]],
                                                                               m_vertices[f[i + 2]])
                                          : bramesh::Vector3::zero);
    }
    // These derive their data from the mesh, so they come after its vertices and indices have been
    // filled in.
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
    // Raised before the stored results are dropped, so a result computed for the old geometry and
    // stored late still fails the revision test when read.
    m_defectRevision.fetch_add(1);
    m_defectData.store(nullptr);
    m_repairedHoleData.store(nullptr);
}

void RenderMesh::setDefectData(std::shared_ptr<const MeshDefectData> data)
{
    // The replaced data is held until the function returns, so it is released only after the new
    // pointer is in place.
    auto old = m_defectData.exchange(std::move(data));
}

void RenderMesh::setRepairedHoleData(std::shared_ptr<const MeshDefectData> data)
{
    auto old = m_repairedHoleData.exchange(std::move(data));
}

std::shared_ptr<const MeshDefectData> RenderMesh::defectData() const
{
    // Loaded once into a local, so the object that is tested is the one returned even if another
    // thread swaps the pointer in between.
    auto data = m_defectData.load();
    return data && data->geometryVersion == m_defectRevision.load() ? data : nullptr;
}

std::shared_ptr<const MeshDefectData> RenderMesh::repairedHoleData() const
{
    auto data = m_repairedHoleData.load();
    // Same revision rule as for defectData: repaired holes of an earlier geometry read as null.
    return data && data->geometryVersion == m_defectRevision.load() ? data : nullptr;
}

} // namespace graph
