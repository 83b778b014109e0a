#pragma once

// Indexed triangle mesh handed between the core's parts, with the
// bookkeeping the triangle-mesh check and repair keep on it. Shared through
// std::shared_ptr and never copied; one thread at a time.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/MeshCheck.h"
#include "bramesh/Plane.h"
#include "bramesh/Vector3.h"

namespace bramesh {

// Bit positions in a face's flag set.
enum FaceBitFlag : std::int32_t {
    FACE_DELETED = 2,
};

// Eight per-face flag bits in one byte.
class FaceFlags
{
public:
    bool test(std::size_t bit) const { return bit < 8 && ((m_bits >> bit) & 1u) != 0; }
    void set(std::size_t bit, bool on)
    {
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        m_bits = on ? static_cast<std::uint8_t>(m_bits | mask) : static_cast<std::uint8_t>(m_bits & ~mask);
    }
    bool none() const { return m_bits == 0; }
    std::uint8_t bits() const { return m_bits; }

private:
    std::uint8_t m_bits = 0;
};

struct MeshAttr
{
    std::uint32_t vertexNum = 0;
    std::uint32_t faceNum = 0; // taken from the number of face normals
};

// One corner's list of vertex ids, held as one word: a pointer to a run of
// the list's length followed by its entries. The check stores the lists of
// a whole mesh at once, and every corner on a vertex has the same list:
// those lists view one block of such runs that the mesh keeps
// (setVertexAdjView), which spares three heap blocks per face and keeps the
// per-face record small. A list stored on its own owns its run (the low bit
// of the word marks that), and so does every copy, so a copied record never
// points into a block it outlives.
class AdjVertexList
{
public:
    using value_type = std::uint32_t;
    using iterator = const std::uint32_t*;
    using const_iterator = const std::uint32_t*;

    AdjVertexList() = default;
    AdjVertexList(const AdjVertexList& o) { assign(o.begin(), o.end()); }
    AdjVertexList(AdjVertexList&& o) noexcept : m_word(o.m_word) { o.m_word = 0; }
    AdjVertexList& operator=(const AdjVertexList& o)
    {
        if (this != &o)
            assign(o.begin(), o.end());
        return *this;
    }
    AdjVertexList& operator=(AdjVertexList&& o) noexcept
    {
        if (this != &o) {
            release();
            m_word = o.m_word;
            o.m_word = 0;
        }
        return *this;
    }
    ~AdjVertexList() { release(); }

    std::size_t size() const { return m_word ? run()[0] : 0; }
    bool empty() const { return size() == 0; }
    const std::uint32_t* data() const { return m_word ? run() + 1 : nullptr; }
    const std::uint32_t* begin() const { return data(); }
    const std::uint32_t* end() const { return data() + size(); }
    std::uint32_t operator[](std::size_t i) const { return data()[i]; }
    std::vector<std::uint32_t> toVector() const { return std::vector<std::uint32_t>(begin(), end()); }

    // An owned copy of [first, last).
    void assign(const std::uint32_t* first, const std::uint32_t* last);
    // A view of a run held elsewhere (its length, then its entries), which
    // must outlive it; null for an empty list.
    void view(const std::uint32_t* counted)
    {
        release();
        m_word = reinterpret_cast<std::uintptr_t>(counted);
    }
    void clear() { release(); }

    friend bool operator==(const AdjVertexList& a, const AdjVertexList& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const AdjVertexList& a, const std::vector<std::uint32_t>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    static constexpr std::uintptr_t kOwned = 1;
    const std::uint32_t* run() const { return reinterpret_cast<const std::uint32_t*>(m_word & ~kOwned); }
    void release()
    {
        if (m_word & kOwned)
            delete[] run();
        m_word = 0;
    }

    std::uintptr_t m_word = 0;
};

// Per face: the vertex at each corner and, per corner, the vertices joined
// to it by an edge (ascending, no repeats).
struct VertexAdjVertexs
{
    std::int32_t vertexIdx[3] = {0, 0, 0};
    AdjVertexList adjVertexs[3];
};

struct shellState_t
{
    bool flags[3] = {false, false, false};
};

class Mesh
{
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh() = default;

    std::uint32_t getTriangleSize() const { return static_cast<std::uint32_t>(m_indices.size() / 3); }

    // One unit, snapped normal per face ((p1 - p0) x (p2 - p0); zero for a
    // degenerate face). A mesh without vertices or indices is left as it is;
    // at the first face with an index outside the vertex list it stops,
    // leaving that and later normals as they were, and returns false.
    bool generateNormal();
    // From the vertices; no vertices give AABB::invalid.
    void updateBoundingBox();
    void setMaxPlane(const Plane& plane) { m_maxPlane = plane; }
    // Appends other (vertices, offset indices, its normals as they are) and
    // recomputes the box. Repair bookkeeping is not extended. Other may be
    // this mesh.
    void mergeMesh(const Mesh& other);

    bool isRepairInit() const { return m_repairInit; }
    // Once per mesh: face flags, adjacency and shell states.
    void initRepair();
    void initFacesFlags();
    void initVertexAdjVertexs();
    // Precondition: m_shellsNum >= 0.
    void initShellsState();
    // Throws std::out_of_range for a flag of 8 or more; the face index is
    // not range-tested.
    void setFaceBitFlag(std::int32_t face, FaceBitFlag flag, bool on);
    void originalMeshInfo();
    // Takes the three lists by exchange; the caller receives the previous
    // ones. The face index is not range-tested.
    void setVertexAdjVertexs(std::int32_t face, const std::int32_t* vertexIdx, std::vector<std::uint32_t>* lists);
    // The same record as views of runs held in the mesh's block (see
    // keepVertexAdjBlock and AdjVertexList::view). Leaves m_hasVertexAdj to
    // the caller, so that faces may be stored from several threads at once.
    void setVertexAdjView(std::int32_t face, const std::int32_t* vertexIdx, const std::uint32_t* const* runs)
    {
        VertexAdjVertexs& rec = m_vertexAdjVertexs[static_cast<std::size_t>(face)];
        for (int k = 0; k < 3; ++k) {
            rec.adjVertexs[k].view(runs[k]);
            rec.vertexIdx[k] = vertexIdx[k];
        }
    }
    // Exchanges `block` with the block the records' views point into. Call
    // it once every record that viewed the previous block has been
    // overwritten; the caller then holds (and frees) the previous block.
    void keepVertexAdjBlock(std::vector<std::uint32_t>& block) { m_vertexAdjBlock.swap(block); }

    // Shells as the triangle check numbered them (m_faceShellIds).
    std::int32_t getShellsNum() const { return m_shellsNum; }
    // Appends the indices of the faces of one shell, in face order.
    void getShellFaces(std::int32_t shell, std::vector<std::uint32_t>& faces) const;
    // Appends the corner positions of those faces, three per face.
    void getShellVectors(std::int32_t shell, std::vector<Vector3>& points) const;

    std::string m_name;
    AABB m_boundingBox;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<std::uint32_t> m_indices;
    Plane m_maxPlane;
    std::vector<FaceFlags> m_faceFlags;
    std::vector<std::int32_t> m_faceShellIds;
    std::int32_t m_shellsNum = 0;
    MeshAttr m_originalInfo;
    std::vector<VertexAdjVertexs> m_vertexAdjVertexs;
    bool m_hasVertexAdj = false;
    std::vector<shellState_t> m_shellsState;
    // The shell ids picked for the per-shell states; initRepair empties it.
    std::set<std::int32_t> m_shellIds;
    bool m_repairInit = false;

private:
    // The lists that the records' views point into.
    std::vector<std::uint32_t> m_vertexAdjBlock;
};

} // namespace bramesh
