#pragma once
// Plain reference counts of a triangle mesh, for the tests that hold the
// library inspection and the in-process check to their own definitions.
// Written for clarity over speed (ordered maps, breadth-first floods): none
// of it shares code or data structures with the checks under test.
//
// Two definitions are in use and they differ on purpose:
// - the library inspection counts every triangle of the array as it stands
//   (a repeated face adds uses to its edges) and joins triangles into one
//   shell wherever they share a vertex;
// - the in-process check first drops faces with a repeated corner and faces
//   whose three corners an earlier face already has (either winding), then
//   joins faces only across edges that exactly two live faces share, so a
//   boundary or a non-manifold edge separates shells.

#include "BrokenMesh.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <queue>
#include <set>
#include <utility>
#include <vector>

namespace brokenmesh::plain {

using Edge = std::pair<std::uint32_t, std::uint32_t>;

inline Edge undirected(std::uint32_t a, std::uint32_t b)
{
    return {std::min(a, b), std::max(a, b)};
}

// Indices of the faces the in-process check keeps.
inline std::vector<std::size_t> liveFaces(const Mesh& m)
{
    std::vector<std::size_t> live;
    std::set<std::array<std::uint32_t, 3>> seen;
    for (std::size_t f = 0; f < m.triangles.size(); ++f) {
        std::array<std::uint32_t, 3> corners = m.triangles[f];
        std::sort(corners.begin(), corners.end());
        if (corners[0] == corners[1] || corners[1] == corners[2])
            continue;
        if (!seen.insert(corners).second)
            continue;
        live.push_back(f);
    }
    return live;
}

inline std::vector<std::size_t> allFaces(const Mesh& m)
{
    std::vector<std::size_t> all(m.triangles.size());
    for (std::size_t f = 0; f < all.size(); ++f)
        all[f] = f;
    return all;
}

// Faces naming each undirected edge, over the given faces.
inline std::map<Edge, std::vector<std::size_t>> edgeFaces(const Mesh& m, const std::vector<std::size_t>& faces)
{
    std::map<Edge, std::vector<std::size_t>> out;
    for (std::size_t f : faces) {
        const auto& t = m.triangles[f];
        out[undirected(t[0], t[1])].push_back(f);
        out[undirected(t[1], t[2])].push_back(f);
        out[undirected(t[2], t[0])].push_back(f);
    }
    return out;
}

struct EdgeCounts
{
    std::size_t boundary = 0;    // used once
    std::size_t nonManifold = 0; // used three times or more
};

inline EdgeCounts countEdges(const Mesh& m, const std::vector<std::size_t>& faces)
{
    EdgeCounts c;
    for (const auto& [edge, users] : edgeFaces(m, faces)) {
        c.boundary += users.size() == 1;
        c.nonManifold += users.size() >= 3;
    }
    return c;
}

// Shell sizes, largest first, of faces joined through shared vertices.
inline std::vector<std::size_t> vertexShells(const Mesh& m, const std::vector<std::size_t>& faces)
{
    std::map<std::uint32_t, std::vector<std::size_t>> facesOfVertex;
    for (std::size_t f : faces)
        for (std::uint32_t v : m.triangles[f])
            facesOfVertex[v].push_back(f);
    std::set<std::size_t> done;
    std::vector<std::size_t> sizes;
    for (std::size_t seed : faces) {
        if (done.count(seed))
            continue;
        std::size_t size = 0;
        std::queue<std::size_t> todo;
        todo.push(seed);
        done.insert(seed);
        while (!todo.empty()) {
            const std::size_t f = todo.front();
            todo.pop();
            ++size;
            for (std::uint32_t v : m.triangles[f])
                for (std::size_t g : facesOfVertex[v])
                    if (done.insert(g).second)
                        todo.push(g);
        }
        sizes.push_back(size);
    }
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

// Shells of faces joined across edges that exactly two of the given faces
// share, each as its faces.
inline std::vector<std::vector<std::size_t>> edgeShellFaces(const Mesh& m, const std::vector<std::size_t>& faces)
{
    const auto users = edgeFaces(m, faces);
    std::set<std::size_t> done;
    std::vector<std::vector<std::size_t>> shells;
    for (std::size_t seed : faces) {
        if (done.count(seed))
            continue;
        std::vector<std::size_t> shell;
        std::queue<std::size_t> todo;
        todo.push(seed);
        done.insert(seed);
        while (!todo.empty()) {
            const std::size_t f = todo.front();
            todo.pop();
            shell.push_back(f);
            const auto& t = m.triangles[f];
            for (int k = 0; k < 3; ++k) {
                const auto& on = users.at(undirected(t[k], t[(k + 1) % 3]));
                if (on.size() != 2)
                    continue;
                const std::size_t g = on[0] == f ? on[1] : on[0];
                if (done.insert(g).second)
                    todo.push(g);
            }
        }
        shells.push_back(std::move(shell));
    }
    return shells;
}

inline std::vector<std::size_t> edgeShells(const Mesh& m, const std::vector<std::size_t>& faces)
{
    std::vector<std::size_t> sizes;
    for (const auto& shell : edgeShellFaces(m, faces))
        sizes.push_back(shell.size());
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

// Closed boundary loops: pieces of the graph of once-used edges in which
// every vertex has exactly two such edges. An open chain (a fin's free
// border, ending on the edge it stands on) is no loop.
inline std::size_t closedBoundaryLoops(const Mesh& m, const std::vector<std::size_t>& faces)
{
    std::map<std::uint32_t, std::vector<std::uint32_t>> next;
    for (const auto& [edge, users] : edgeFaces(m, faces))
        if (users.size() == 1) {
            next[edge.first].push_back(edge.second);
            next[edge.second].push_back(edge.first);
        }
    std::set<std::uint32_t> done;
    std::size_t loops = 0;
    for (const auto& [start, unused] : next) {
        if (done.count(start))
            continue;
        bool everyDegreeTwo = true;
        std::queue<std::uint32_t> todo;
        todo.push(start);
        done.insert(start);
        while (!todo.empty()) {
            const std::uint32_t v = todo.front();
            todo.pop();
            everyDegreeTwo = everyDegreeTwo && next[v].size() == 2;
            for (std::uint32_t w : next[v])
                if (done.insert(w).second)
                    todo.push(w);
        }
        loops += everyDegreeTwo;
    }
    return loops;
}

// Closed boundary loops of each edge-joined shell on its own: a fin, a
// shell of one face, is bounded by the loop of its three edges.
inline std::size_t shellBoundaryLoops(const Mesh& m, const std::vector<std::size_t>& faces)
{
    std::size_t loops = 0;
    for (const auto& shell : edgeShellFaces(m, faces))
        loops += closedBoundaryLoops(m, shell);
    return loops;
}

// The meshes both checks' count tables run over: each defect alone, the two
// that make edges non-manifold together, all of them, and the benchmarks'
// broken 1M torus.
struct CountCase
{
    const char* name;
    unsigned defects;
    std::size_t triangles;
};

inline constexpr CountCase kCountCases[] = {
    {"clean", 0, 20000},
    {"holes", Holes, 20000},
    {"flipped faces", FlippedFaces, 20000},
    {"flipped patches", FlippedPatches, 20000},
    {"duplicated faces", DuplicateFaces, 20000},
    {"fins", Fins, 20000},
    {"cracks", Cracks, 20000},
    {"self-intersections", SelfIntersections, 20000},
    {"duplicates and fins", DuplicateFaces | Fins, 20000},
    {"all", AllDefects, 20000},
    {"all, 1M", AllDefects, 1000000},
};

} // namespace brokenmesh::plain
