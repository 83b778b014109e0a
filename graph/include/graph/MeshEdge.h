#pragma once

// Two small mesh analyses run after a mesh is built or changed: the edges
// worth drawing (open borders and creases) of every sub-mesh, and the split
// of a triangle mesh into its connected parts.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graph/Types.h"

namespace bramesh {
class HalfEdgeMesh;
class Mesh;
} // namespace bramesh

namespace graph {

class RenderMesh;
class RenderSubMesh;

// An undirected edge, kept in the order of the first triangle that gave it.
struct _Edge
{
    std::uint32_t v0 = 0;
    std::uint32_t v1 = 0;
    bool operator==(const _Edge& o) const { return (v0 == o.v0 && v1 == o.v1) || (v0 == o.v1 && v1 == o.v0); }
};

struct _EdgeHash
{
    std::size_t operator()(const _Edge& e) const
    {
        const std::uint64_t lo = e.v0 < e.v1 ? e.v0 : e.v1;
        const std::uint64_t hi = e.v0 < e.v1 ? e.v1 : e.v0;
        return std::size_t((lo << 32 | hi) * 0x9E3779B97F4A7C15ull >> 16);
    }
};

// Edge -> the normal indices of the triangle sides lying on it.
using EdgeMap = std::unordered_map<_Edge, std::vector<std::uint32_t>, _EdgeHash>;

class MeshEdge
{
public:
    // Replaces every sub-mesh's edge list; -1 for a null mesh, else 0.
    int extractEdge(const std::shared_ptr<RenderMesh>& mesh, ProgressCallback progress, void* user);
    // The same, running `alongside` (work that may make the mesh's normals,
    // which the edges are judged by) beside the gathering of the sides, as
    // the gathering reads the facets alone. `runBoth` runs its two functions
    // and returns when both are done (a thread pool's); small meshes run
    // them in turn.
    using RunBoth = std::function<void(const std::function<void()>&, const std::function<void()>&)>;
    int extractEdge(const std::shared_ptr<RenderMesh>& mesh, ProgressCallback progress, void* user,
                    const std::function<void()>& alongside, const RunBoth& runBoth);
    void getEdgeMap(EdgeMap& map, const std::shared_ptr<RenderSubMesh>& subMesh, int first, int last);
    void getEdge(const std::shared_ptr<RenderSubMesh>& subMesh, const EdgeMap& map, int first, int last);

private:
    ProgressCallback m_progress = nullptr;
    void* m_user = nullptr;
};

struct VertexHelper
{
    bool visited = false;
    bool assigned = false;
    std::uint32_t part = 0;
    std::uint32_t indexInPart = 0;
};

// One object serves one split.
class MeshSplit
{
public:
    // Fills parts (expected empty) with one mesh per connected part; with a
    // single part, the input mesh itself. Always true.
    bool splitMesh(const std::shared_ptr<bramesh::Mesh>& mesh, std::vector<std::shared_ptr<bramesh::Mesh>>& parts);
    void splitVertices(const bramesh::HalfEdgeMesh& hem, std::uint32_t seed);
    void getMeshes(const std::shared_ptr<bramesh::Mesh>& mesh, std::vector<std::shared_ptr<bramesh::Mesh>>& parts);

private:
    std::vector<VertexHelper> m_vertices;
    std::uint32_t m_partCount = 0;
};

} // namespace graph
