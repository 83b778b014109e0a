/*
 * Holds the working operations of an indexed triangle mesh, where three consecutive indices form a
 * face and normals, flags, adjacency records and shell ids are kept per face in parallel arrays.
 * Normals are computed in parallel when the indices are valid, and merging appends one mesh to
 * another and refreshes the bounding box. Repair starts with initRepair, which sizes the per-face
 * records that the flag and adjacency setters then index without a range check. Shell queries
 * collect faces or corner points by shell id.
 */
#include "bramesh/Mesh.h"

#include "bramesh/HugePages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace bramesh {

bool Mesh::generateNormal()
{
    // Nothing to compute counts as success, and normals already stored are left as they are.
    if (m_vertices.empty() || m_indices.empty())
        return true;
    const std::size_t faces = m_indices.size() / 3;
    reserveTouched(m_normals, faces);
    m_normals.resize(faces);
    const std::size_t vertexCount = m_vertices.size();
    // A damaged project file can carry indices past the vertex list: then
    // the faces before the first such one get their normals, as ever.
    const bool inRange = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, 3 * faces, 65536), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool ok) {
            for (std::size_t i = r.begin(); ok && i != r.end(); ++i)
                ok = m_indices[i] < vertexCount;
            return ok;
        },
        [](bool a, bool b) { return a && b; });
    const auto normalOf = [this](std::size_t f) {
        const Vector3& p0 = m_vertices[m_indices[3 * f]];
        Vector3 n = (m_vertices[m_indices[3 * f + 1]] - p0).cross(m_vertices[m_indices[3 * f + 2]] - p0);
        n.normalise();
        m_normals[f] = n;
    };
    // Each face writes only its own slot of the already resized array, so the ranges can run side
    // by side without a lock.
    if (inRange) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces, 16384),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t f = r.begin(); f != r.end(); ++f)
                                  normalOf(f);
                          });
        return true;
    }
    // Done serially so that the stop is at the first bad face: if face 2 has a bad index, faces 0
    // and 1 get their normals and later slots are not written.
    for (std::size_t f = 0; f < faces; ++f) {
        if (m_indices[3 * f] >= vertexCount || m_indices[3 * f + 1] >= vertexCount ||
            m_indices[3 * f + 2] >= vertexCount)
            return false;
        normalOf(f);
    }
    return true;
}

void Mesh::updateBoundingBox()
{
    AABB box = AABB::invalid;
    for (const Vector3& v : m_vertices) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Written so that a NaN coordinate never changes the box.
            if (v[k] < box.min[k])
                box.min[k] = v[k];
            if (v[k] > box.max[k])
                box.max[k] = v[k];
        }
    }
    m_boundingBox = box;
}

void Mesh::mergeMesh(const Mesh& other)
{
    // A mesh without faces adds nothing, not even its loose vertices.
    if (other.m_indices.empty())
        return;
    // Copies first: other may be this mesh.
    const std::vector<Vector3> vertices = other.m_vertices;
    const std::vector<std::uint32_t> indices = other.m_indices;
    const std::vector<Vector3> normals = other.m_normals;

    // Must be read before the insert. With 4 vertices here, the other mesh's index 0 becomes 4.
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_indices.reserve(m_indices.size() + indices.size());
    for (std::uint32_t i : indices)
        m_indices.push_back(i + base);
    // Normals are matched to faces by position, so the appended ones line up only if this mesh
    // already had one per face.
    m_normals.insert(m_normals.end(), normals.begin(), normals.end());
    updateBoundingBox();
}

void Mesh::initRepair()
{
    if (m_repairInit)
        return;
    initFacesFlags();
    initVertexAdjVertexs();
    initShellsState();
    m_shellIds.clear();
    // Set last, so that if an allocation above throws, the next call starts the setup again.
    m_repairInit = true;
}

void Mesh::initFacesFlags()
{
    m_faceFlags.assign(m_indices.size() / 3, FaceFlags{});
}

void Mesh::initVertexAdjVertexs()
{
    m_hasVertexAdj = false;
    // Tens of bytes per face, written once here and again by the check:
    // advised before the first write.
    std::vector<VertexAdjVertexs> fresh;
    reserveTouched(fresh, m_indices.size() / 3);
    fresh.resize(m_indices.size() / 3);
    m_vertexAdjVertexs.swap(fresh);
    // No record views the block any more.
    std::vector<std::uint32_t>().swap(m_vertexAdjBlock);
}

void Mesh::initShellsState()
{
    // A negative shell count is taken as zero; cast directly, it would become an enormous size.
    m_shellsState.assign(static_cast<std::size_t>(m_shellsNum < 0 ? 0 : m_shellsNum), shellState_t{});
}

void Mesh::setFaceBitFlag(std::int32_t face, FaceBitFlag flag, bool on)
{
    // The unsigned cast turns a negative flag into a large number, so one comparison covers both
    // ends of the range 0 to 7.
    if (static_cast<std::uint32_t>(flag) >= 8u)
        throw std::out_of_range("bitset set argument out of range");
    m_faceFlags[static_cast<std::size_t>(face)].set(static_cast<std::size_t>(flag), on);
}

void Mesh::originalMeshInfo()
{
    m_originalInfo.vertexNum = static_cast<std::uint32_t>(m_vertices.size());
    m_originalInfo.faceNum = static_cast<std::uint32_t>(m_normals.size());
}

void Mesh::setVertexAdjVertexs(std::int32_t face, const std::int32_t* vertexIdx, std::vector<std::uint32_t>* lists)
{
    m_hasVertexAdj = true;
    VertexAdjVertexs& rec = m_vertexAdjVertexs[static_cast<std::size_t>(face)];
    for (int k = 0; k < 3; ++k) {
        // The old list is copied out before assign releases its storage, then handed back through
        // lists[k], so the caller's vectors hold the previous neighbours afterwards.
        std::vector<std::uint32_t> previous = rec.adjVertexs[k].toVector();
        rec.adjVertexs[k].assign(lists[k].data(), lists[k].data() + lists[k].size());
        lists[k].swap(previous);
        rec.vertexIdx[k] = vertexIdx[k];
    }
}

void AdjVertexList::assign(const std::uint32_t* first, const std::uint32_t* last)
{
    // The length is stored in front of the values: 3 entries take 4 words, the first holding 3. An
    // empty range allocates nothing and leaves the word at 0.
    const std::size_t n = static_cast<std::size_t>(last - first);
    std::uint32_t* copy = nullptr;
    if (n) {
        copy = new std::uint32_t[n + 1];
        copy[0] = static_cast<std::uint32_t>(n);
        std::copy(first, last, copy + 1);
    }
    // Released only after the copy is made, so the source range may lie in this list's own
    // storage, and a failed allocation leaves the old list intact.
    release();
    m_word = copy ? reinterpret_cast<std::uintptr_t>(copy) | kOwned : 0;
}

meshCheck_t& meshCheck_t::operator=(const meshCheck_t& other)
{
    errLevel = other.errLevel;
    if (this == &other)
        return *this;
    // The fields are copied by hand, so a field added to the type has to be added here too.
    shells = other.shells;
    antiNormalFaces = other.antiNormalFaces;
    intersectFaces = other.intersectFaces;
    overlapFaces = other.overlapFaces;
    holes = other.holes;
    isolatedFaces = other.isolatedFaces;
    deletedFaces = other.deletedFaces;
    extraErrorCount = other.extraErrorCount;
    faceCount = other.faceCount;
    isChecked = other.isChecked;
    return *this;
}

void Mesh::getShellFaces(std::int32_t shell, std::vector<std::uint32_t>& faces) const
{
    // Shell ids can be fewer than the faces, for instance after initRepair clears them; faces
    // without an id are passed over. Matches are appended, and what the caller's vector already
    // holds stays.
    const std::size_t count = std::min(m_faceShellIds.size(), m_indices.size() / 3);
    for (std::size_t f = 0; f < count; ++f)
        if (m_faceShellIds[f] == shell)
            faces.push_back(static_cast<std::uint32_t>(f));
}

void Mesh::getShellVectors(std::int32_t shell, std::vector<Vector3>& points) const
{
    std::vector<std::uint32_t> faces;
    getShellFaces(shell, faces);
    for (std::uint32_t f : faces)
        for (int k = 0; k < 3; ++k) {
            // Widened before multiplying, because 3 * f would wrap in 32 bits from face 1431655766
            // on.
            const std::uint32_t v = m_indices[3 * std::size_t(f) + k];
            // A bad index drops just that corner, so the points need not come in threes. Corners
            // shared by several faces are repeated.
            if (v < m_vertices.size())
                points.push_back(m_vertices[v]);
        }
}

} // namespace bramesh
