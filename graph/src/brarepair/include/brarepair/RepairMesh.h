#pragma once

// The working copy of a mesh that the in-process check and the classic
// repairs run on: vertex, edge and face records addressed by 32-bit indices
// that equal their ids, with the adjacency between them. Faces and edges are
// never removed from their tables; removal sets the deleted flag so indices
// stay stable up to the write-back into the source mesh.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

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

// Appends value unless the list holds it already.
template <typename T, typename U>
inline void pushUnique(std::vector<T>& list, U value)
{
    for (const T& x : list)
        if (x == static_cast<T>(value))
            return;
    list.push_back(static_cast<T>(value));
}

using Points = std::vector<bramesh::Vector3>;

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
    std::vector<std::uint32_t> edges;
    std::vector<std::uint32_t> faces;
    Points* points = nullptr;

    Vertex() = default;
    Vertex(Points* pts, std::uint32_t index, std::int32_t vid) : id(vid), pointIndex(index), points(pts) {}
    void init(Points* pts, std::uint32_t index)
    {
        points = pts;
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
    Points* points = nullptr;
    std::vector<std::uint32_t> faces;

    Edge() { faces.reserve(2); }
    Edge(Points* pts, std::int32_t a, std::int32_t b)
        : vMin(a < b ? a : b), vMax(a < b ? b : a), points(pts)
    {
        faces.reserve(2);
    }
};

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
    std::vector<std::uint32_t> adjFaces;
    Points* points = nullptr;
    std::vector<std::int32_t> intersectFaces;
    std::vector<std::uint32_t> overlapFaces;

    Face() { adjFaces.reserve(2); }
    Face(Points* pts, std::int32_t a, std::int32_t b, std::int32_t c) : points(pts)
    {
        vertex[0] = a;
        vertex[1] = b;
        vertex[2] = c;
        adjFaces.reserve(2);
    }

    bool isDeleted() const { return (flags & kDeleted) != 0; }
    void calNormal();
    void calArea();
    float calSignedVolume(const bramesh::Vector3& o) const;
    void calGirth();
    void calBBox();
    // Position of corner k (0..2), bounds-tested; inline, as every
    // geometric test reads corners through it.
    bramesh::Vector3 getFacePointVal(int k) const
    {
        if (!points || static_cast<unsigned>(k) > 2u)
            throw std::out_of_range("vector");
        const std::int32_t v = vertex[k];
        if (v < 0 || static_cast<std::size_t>(v) >= points->size())
            throw std::out_of_range("vector");
        return (*points)[static_cast<std::size_t>(v)];
    }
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

    bool stopRequested() const { return stop.load(std::memory_order_relaxed); }

    // Returns the number of faces found degenerate or duplicate, 0 when
    // stopped. A corner index outside the vertex list throws.
    int init(std::shared_ptr<bramesh::Mesh> source, bool collapseDegenerate);
    void clear();

    void createTopology();
    void clearTopology();
    void createFaceVertexTopology();
    void createFaceEdgeTopology();
    void createFace2FaceTopology();
    void createVertexToEdge();

    void addNewFace(Face& face, int id);
    void deleteFace(unsigned id);
    // All ones when no edge of the list joins a and b.
    unsigned getEdgeId(const std::vector<unsigned>& edgeIds, int a, int b) const;
    void clearFaceVisitFlag();
    void clearEdgeVisitFlag();
};

} // namespace brarepair
