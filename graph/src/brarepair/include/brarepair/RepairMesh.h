#pragma once

// The working copy of a mesh that the in-process check and the classic
// repairs run on: vertex, edge and face records addressed by 32-bit indices
// that equal their ids, with the adjacency between them. Faces and edges are
// never removed from their tables; removal sets the deleted flag so indices
// stay stable up to the write-back into the source mesh.

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <bramesh/HugePages.h>
#include <bramesh/Mesh.h>
#include <bramesh/Vector3.h>

namespace brarepair {

// Bounds-tested element access; the error carries the text "vector" like
// every out-of-range lookup of the check.
template <typename T>
inline T& at(std::vector<T>& v, std::size_t i)
{
    if (i >= v.size())
        throw std::out_of_range("vector");
    return v[i];
}
template <typename T>
inline const T& at(const std::vector<T>& v, std::size_t i)
{
    if (i >= v.size())
        throw std::out_of_range("vector");
    return v[i];
}
// Negative ids are out of range too.
template <typename T>
inline T& at(std::vector<T>& v, std::int64_t i)
{
    if (i < 0)
        throw std::out_of_range("vector");
    return at(v, static_cast<std::size_t>(i));
}
template <typename T>
inline const T& at(const std::vector<T>& v, std::int64_t i)
{
    if (i < 0)
        throw std::out_of_range("vector");
    return at(v, static_cast<std::size_t>(i));
}
template <typename T>
inline T& at(std::vector<T>& v, int i) { return at(v, static_cast<std::int64_t>(i)); }
template <typename T>
inline const T& at(const std::vector<T>& v, int i) { return at(v, static_cast<std::int64_t>(i)); }
template <typename T>
inline T& at(std::vector<T>& v, unsigned i) { return at(v, static_cast<std::size_t>(i)); }
template <typename T>
inline const T& at(const std::vector<T>& v, unsigned i) { return at(v, static_cast<std::size_t>(i)); }


using Points = std::vector<bramesh::Vector3>;

// The check fills hundreds of megabytes once per run, and on a busy machine
// the first touch of each small page cost more than the work itself.
using bramesh::adviseHugePages;
using bramesh::reserveHuge;

// A list of ids with room for N of them inside the record: the check makes
// millions of these lists (faces of an edge, neighbours of a face, edges and
// faces of a vertex), nearly all short, and one heap block each cost more
// than the rest of the topology. Longer lists move to the heap, and the
// pointer to it shares its bytes with the inline room, so a record carries
// no more than its N entries and two counts. Iterators are plain pointers,
// so the standard algorithms work on it as on a vector.
template <typename T, unsigned N>
class IdList
{
    static_assert(N > 0 && std::is_trivially_copyable_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    IdList() {}
    IdList(std::initializer_list<T> init)
    {
        reserve(init.size());
        for (const T& v : init)
            push_back(v);
    }
    IdList(const IdList& o) { assign(o.begin(), o.end()); }
    IdList(IdList&& o) noexcept { take(o); }
    IdList& operator=(const IdList& o)
    {
        if (this != &o) {
            m_size = 0;
            assign(o.begin(), o.end());
        }
        return *this;
    }
    IdList& operator=(IdList&& o) noexcept
    {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    ~IdList() { release(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_cap; }
    T* data() { return onHeap() ? m_heap : m_inline; }
    const T* data() const { return onHeap() ? m_heap : m_inline; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }
    void clear() { m_size = 0; }
    void reserve(std::size_t n)
    {
        if (n <= m_cap)
            return;
        if (n > 0xFFFFFFFFu)
            throw std::length_error("vector");
        T* grown = new T[n];
        std::copy(begin(), end(), grown);
        if (onHeap())
            delete[] m_heap;
        m_heap = grown;
        m_cap = static_cast<std::uint32_t>(n);
    }
    // n entries whose values the caller writes next (new ones are left as
    // they are).
    void resizeForOverwrite(std::size_t n)
    {
        reserve(n);
        m_size = static_cast<std::uint32_t>(n);
    }
    void push_back(const T& v)
    {
        if (m_size == m_cap)
            reserve(std::size_t(m_cap) * 2);
        data()[m_size++] = v;
    }
    T* erase(T* first, T* last)
    {
        T* out = std::copy(last, end(), first);
        m_size = static_cast<std::uint32_t>(out - data());
        return first;
    }
    T* erase(T* pos) { return erase(pos, pos + 1); }
    bool operator==(const IdList& o) const { return m_size == o.m_size && std::equal(begin(), end(), o.begin()); }
    bool operator!=(const IdList& o) const { return !(*this == o); }

private:
    bool onHeap() const { return m_cap > N; }
    void assign(const T* first, const T* last)
    {
        reserve(static_cast<std::size_t>(last - first));
        std::copy(first, last, data());
        m_size = static_cast<std::uint32_t>(last - first);
    }
    void take(IdList& o)
    {
        if (o.onHeap()) {
            m_heap = o.m_heap;
            m_cap = o.m_cap;
            o.m_cap = N;
        } else {
            std::copy(o.m_inline, o.m_inline + o.m_size, m_inline);
            m_cap = N;
        }
        m_size = o.m_size;
        o.m_size = 0;
    }
    void release()
    {
        if (onHeap())
            delete[] m_heap;
        m_cap = N;
        m_size = 0;
    }

    std::uint32_t m_size = 0;
    std::uint32_t m_cap = N;
    union {
        T m_inline[N];
        T* m_heap;
    };
};

// A list that nearly every record leaves empty (the partners of a face in
// an intersection or overlap): one pointer in the record, the entries on
// the heap once there is one.
template <typename T>
class SideList
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SideList() = default;
    SideList(const SideList& o)
        : m_list(o.m_list && !o.m_list->empty() ? std::make_unique<std::vector<T>>(*o.m_list) : nullptr)
    {
    }
    SideList(SideList&&) noexcept = default;
    SideList& operator=(const SideList& o)
    {
        if (this != &o)
            m_list = o.m_list && !o.m_list->empty() ? std::make_unique<std::vector<T>>(*o.m_list) : nullptr;
        return *this;
    }
    SideList& operator=(SideList&&) noexcept = default;

    std::size_t size() const { return m_list ? m_list->size() : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return m_list ? m_list->data() : nullptr; }
    T* end() { return m_list ? m_list->data() + m_list->size() : nullptr; }
    const T* begin() const { return m_list ? m_list->data() : nullptr; }
    const T* end() const { return m_list ? m_list->data() + m_list->size() : nullptr; }
    T& operator[](std::size_t i) { return (*m_list)[i]; }
    const T& operator[](std::size_t i) const { return (*m_list)[i]; }
    void push_back(const T& v)
    {
        if (!m_list)
            m_list = std::make_unique<std::vector<T>>();
        m_list->push_back(v);
    }
    T* erase(T* pos)
    {
        const auto at = m_list->begin() + (pos - m_list->data());
        return m_list->data() + (m_list->erase(at) - m_list->begin());
    }
    // Empties the list and gives its memory back.
    void reset() { m_list.reset(); }
    std::vector<T> toVector() const { return m_list ? *m_list : std::vector<T>{}; }

private:
    std::unique_ptr<std::vector<T>> m_list;
};

// Appends value unless the list holds it already.
template <typename List, typename U>
inline void pushUnique(List& list, U value)
{
    using T = typename List::value_type;
    for (const T& x : list)
        if (x == static_cast<T>(value))
            return;
    list.push_back(static_cast<T>(value));
}

// Faces of an edge (two on a closed surface), neighbours of a face (three),
// edges and faces of a vertex (about six).
using EdgeFaceList = IdList<std::uint32_t, 2>;
using FaceAdjList = IdList<std::uint32_t, 3>;
using VertexIdList = IdList<std::uint32_t, 6>;

// Point and angle helpers shared by the topology builder and the hole code.
struct Util
{
    static bool isPointInTriangle(const bramesh::Vector3& p, const bramesh::Vector3& a, const bramesh::Vector3& b,
                                  const bramesh::Vector3& c);
    static bramesh::Vector3 getBaryCoordInATriangle(const bramesh::Vector3& p, const bramesh::Vector3& a,
                                                    const bramesh::Vector3& b, const bramesh::Vector3& c);
    static bramesh::Vector3 getMapPntOnPlane(bramesh::Vector3 p, const bramesh::Vector3& planePoint,
                                             const bramesh::Vector3& normal);
    static bool isPointInSegment(const bramesh::Vector3& p, const bramesh::Vector3& a, const bramesh::Vector3& b,
                                 float tolerance);
    static double getCosofAngleAOB(const bramesh::Vector3& a, const bramesh::Vector3& o, const bramesh::Vector3& b);
};

enum : std::uint32_t {
    kVisited = 0x01,
    kDeleted = 0x02,
    kEdgeBoundary = 0x10,
    kEdgeThreeFaces = 0x40,
    kEdgeManyFaces = 0x80,
    kFaceTested = 0x80,
};

struct Vertex
{
    std::int32_t id = -1;
    std::uint32_t pointIndex = 0xFFFFFFFFu;
    std::int32_t flags = 0;
    VertexIdList edges;
    VertexIdList faces;

    Vertex() = default;
    Vertex(std::uint32_t index, std::int32_t vid) : id(vid), pointIndex(index) {}
    void init(std::uint32_t index)
    {
        pointIndex = index;
        flags = 0;
    }
};

struct Edge
{
    std::int32_t id = 0;
    std::uint32_t flags = 0;
    std::int32_t vMin = 0;
    std::int32_t vMax = 0;
    EdgeFaceList faces;

    Edge() = default;
    Edge(std::int32_t a, std::int32_t b) : vMin(a < b ? a : b), vMax(a < b ? b : a) {}
};

// The signed volume of the tetrahedron on a, b, c and o.
inline float signedVolumeAbout(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c,
                               const bramesh::Vector3& o)
{
    const bramesh::Vector3 u = a - o, v = b - o, w = c - o;
    return u.dot(v.cross(w)) * 0.16666667f;
}

struct Face
{
    std::int32_t id = -1;
    std::int32_t vertex[3] = {0, 0, 0};
    std::int32_t edge[3] = {-1, -1, -1};
    float area = 0.0f;
    std::int32_t shellId = 0;
    bramesh::Vector3 bboxMin{1.0f, 1.0f, 1.0f};
    bramesh::Vector3 bboxMax{-1.0f, -1.0f, -1.0f};
    std::uint32_t flags = 0;
    bramesh::Vector3 normal;
    float girth = 0.0f;
    FaceAdjList adjFaces;
    Points* points = nullptr;
    SideList<std::int32_t> intersectFaces;
    SideList<std::uint32_t> overlapFaces;

    Face() = default;
    Face(Points* pts, std::int32_t a, std::int32_t b, std::int32_t c) : points(pts)
    {
        vertex[0] = a;
        vertex[1] = b;
        vertex[2] = c;
    }

    bool isDeleted() const { return (flags & kDeleted) != 0; }
    void calNormal();
    void calArea();
    float calSignedVolume(const bramesh::Vector3& o) const;
    void calGirth();
    void calBBox();
    // Position of corner k (0..2), bounds-tested; inline, as every
    // geometric test reads corners through it (forced: the compiler made
    // out-of-line copies, whose calls cost more than the lookup).
    [[gnu::always_inline]] bramesh::Vector3 getFacePointVal(int k) const
    {
        if (!points || static_cast<unsigned>(k) > 2u)
            outOfRange();
        const std::int32_t v = vertex[k];
        if (v < 0 || static_cast<std::size_t>(v) >= points->size())
            outOfRange();
        return (*points)[static_cast<std::size_t>(v)];
    }
    // Whether every corner has a position (what getFacePointVal tests),
    // without reading them.
    bool cornersInRange() const
    {
        if (!points)
            return false;
        for (std::int32_t v : vertex)
            if (v < 0 || static_cast<std::size_t>(v) >= points->size())
                return false;
        return true;
    }
    // The throw kept out of line, so that the corner lookup inlines.
    [[noreturn]] static void outOfRange();
    bramesh::Vector3 getEdgeOppositePntV(int edgeId) const;
};

// One arc of the adjacency-list graph of the hole search.
struct EdgeNode
{
    std::int32_t adjvex = 0;
    std::uint32_t edgeId = 0;
    std::int32_t fromvex = 0;
    bool visited = false;
    std::int32_t info = 0;
    EdgeNode* next = nullptr;

    EdgeNode(std::int32_t from, std::int32_t adj, std::int32_t weight, std::uint32_t edge)
        : adjvex(adj), edgeId(edge), fromvex(from), info(weight)
    {
    }
};

class RepairMesh
{
public:
    std::shared_ptr<bramesh::Mesh> mesh;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<Edge> edges;
    Points points;
    std::atomic<bool> stop{false};
    // Faces read and edges found one after the other, as the passes on all
    // cores must leave them, and every pair of the intersection search put
    // to the general face-against-face routine: the reference of the tests.
    bool inTurn = false;

    bool stopRequested() const { return stop.load(std::memory_order_relaxed); }

    // Returns the number of faces found degenerate or duplicate, 0 when
    // stopped. A corner index outside the vertex list throws.
    int init(std::shared_ptr<bramesh::Mesh> source, bool collapseDegenerate);
    void clear();

    void createTopology();
    void clearTopology();
    // True when it found every live face plain (three distinct corners in
    // range) and built the lists on all cores.
    bool createFaceVertexTopology();
    // The same, one face after the other.
    void createFaceVertexTopologyInTurn();
    // Reads the vertices' face lists: runs after createFaceVertexTopology,
    // whose answer spares it checking the faces again.
    void createFaceEdgeTopology(bool facesPlain = false);
    // The same, one face after the other.
    void createFaceEdgeTopologyInTurn();
    void createFace2FaceTopology();
    // facesPlain: the edges were just built over faces found plain.
    void createVertexToEdge(bool facesPlain = false);
    // One face's neighbours, one vertex's edges: the bodies of the two
    // passes above.
    void linkFaceToFaces(Face& f);
    void linkVertexToEdges(std::size_t vertex, bool facesPlain = false);

    void addNewFace(Face& face, int id);
    void deleteFace(unsigned id);
    // All ones when no edge of the list joins a and b.
    unsigned getEdgeId(const VertexIdList& edgeIds, int a, int b) const;
    void clearFaceVisitFlag();
    void clearEdgeVisitFlag();
};

} // namespace brarepair
