#pragma once

// The stages of the watertight converter, shared between its units and
// reached by the tests. Passes that change a mesh never delete or renumber
// vertices and empty its normals whenever they change its triangles.

#include "HugePages.h"
#include "MeshData.h"
#include "WatertightConverter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hlv::detail {

// Answers true once the conversion's time budget is spent; empty: never.
using StopCheck = std::function<bool()>;

// A recorded flat fill with its patch frame.
struct PatchFillRecord {
    BoundaryLoop loop;
    std::vector<Vec3f> positions;
    Vec3f centroid{0.0f, 0.0f, 0.0f};
    Vec3f normal{0.0f, 0.0f, 0.0f};
    Vec3f axisU{1.0f, 0.0f, 0.0f};
    Vec3f axisV{0.0f, 1.0f, 0.0f};
    float extent = 0.0f;
    bool valid = false;
};

using TriangleList = std::vector<std::array<std::uint32_t, 3>>;

// Every (undirected edge, triangle) pair of a mesh, sorted by edge key and
// then triangle: the triangles of one edge stand together.
struct EdgeTable {
    struct Entry {
        std::uint64_t key;
        std::uint32_t triangle;
    };
    OverwriteVector<Entry> entries;
};
void buildEdgeTable(const MeshData& mesh, EdgeTable& table);
// Keys of the edges used by exactly one triangle, ascending.
std::vector<std::uint64_t> boundaryEdgeKeys(const MeshData& mesh);

// boundaryKeys, when given, takes boundaryEdgeKeys of the mesh, found on the
// way.
WatertightDiagnosis diagnoseMesh(const MeshData& mesh, const WatertightConfig& config, const StopCheck& stop,
    std::vector<std::uint64_t>* boundaryKeys = nullptr);

// Shortest-diagonal split of a loop into triangles (appended to out).
bool triangulateShortestDiagonal(const std::vector<std::uint32_t>& loop, const std::vector<Vec3f>& positions,
    TriangleList& out, const StopCheck& stop = {});
// Reverses the loop when the first triangle holding its first edge runs it
// the same way, so that a fill runs that edge opposite to its neighbour.
void orientLoopForFill(std::vector<std::uint32_t>& loop, const MeshData& mesh);

// Moves pairs of nearest set vertices closer than eps together, then welds.
std::size_t stitchBoundaryVertices(MeshData& mesh, const std::unordered_set<std::uint32_t>& vertexSet, float eps,
    float weldEps, const StopCheck& stop = {});
// stitchBoundaryVertices in its two steps: the pairs, in the order found,
// and their move to their midpoints with the weld.
using StitchPair = std::pair<std::uint32_t, std::uint32_t>;
std::vector<StitchPair> findStitchPairs(const MeshData& mesh, const std::unordered_set<std::uint32_t>& vertexSet,
    float eps, const StopCheck& stop = {});
void weldStitchPairs(MeshData& mesh, const std::vector<StitchPair>& pairs, float weldEps);
// Whether a pair joins two points of one simple rim (each of its points on
// two open edges): only then can the weld pinch a hole.
bool weldsASimpleRimToItself(const std::vector<BoundaryLoop>& rims, const std::vector<std::uint64_t>& openEdges,
    const std::vector<StitchPair>& pairs);
// The pairs, of those welded into `stitched`, whose rims still close: where
// a simple rim of `rims` (loops of the mesh before the weld, whose
// positions and open edges are `unstitched` and `beforeOpenEdges`) has a
// pair of its own points welded where new open edges run in no loop of
// `after` or where three or more faces meet on an edge, its pairs are left
// out, so that the fills meet the hole as it was.
std::vector<StitchPair> pairsOnClosingRims(const std::vector<Vec3f>& unstitched,
    const std::vector<BoundaryLoop>& rims, const std::vector<std::uint64_t>& beforeOpenEdges,
    const std::vector<StitchPair>& pairs, const MeshData& stitched,
    const WatertightDiagnosis& after, const std::vector<std::uint64_t>& afterOpenEdges);
std::size_t recoverOpenBoundaryEndpoints(MeshData& mesh, float weldEps, float mergeEps);
std::size_t fillSmallGlobalBoundaryLoops(MeshData& mesh, float maxPerimeter, const StopCheck& stop = {});

// Frame of a record from its loop's current positions.
void computePatchFrame(PatchFillRecord& record, const std::vector<Vec3f>& positions);
// Records of the filled loops (list positions in filledLoops).
void recordFilledPatches(const MeshData& mesh, const std::vector<BoundaryLoop>& loops,
    const std::vector<std::size_t>& filledLoops, std::vector<PatchFillRecord>& records);

std::vector<std::array<float, 2>> projectLoopToPatchPlane(const MeshData& mesh, const BoundaryLoop& loop,
    const PatchFillRecord& frame);
bool triangulatePatchWithHoles(const MeshData& mesh, const PatchFillRecord& outer,
    const std::vector<const PatchFillRecord*>& holes, TriangleList& triangles);
std::uint64_t cleanupCoplanarPatchOverlaps(MeshData& mesh, std::vector<PatchFillRecord> records,
    const StopCheck& stop = {});

// Open chains and branched pieces of the boundary.
struct OpenBoundaryComponent {
    std::vector<std::uint32_t> vertices;  // breadth-first order from the start vertex
    std::vector<std::uint32_t> endpoints; // one boundary neighbour, in the order of vertices
    std::size_t neighbourSum = 0;         // twice the component's boundary edges
    bool hasBranch = false;
    Vec3f boxMin{0.0f, 0.0f, 0.0f};
    Vec3f boxMax{0.0f, 0.0f, 0.0f};
    float diagonal() const { return (boxMax - boxMin).length(); }
};
using BoundaryAdjacency = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;
std::vector<OpenBoundaryComponent> collectOpenBoundaryComponents(const MeshData& mesh, BoundaryAdjacency& adjacency);
std::uint64_t closeSmallOpenBoundaryChains(MeshData& mesh, float scale, const StopCheck& stop = {});

std::uint64_t remeshSmallBoundaryComponents(MeshData& mesh, float scale, const StopCheck& stop = {});
std::uint64_t remeshSmallOpenBoundaryComponentsIndividually(MeshData& mesh, float s, const StopCheck& stop = {});
std::uint64_t remeshSmallOpenBoundaryComponentsExpanded(MeshData& mesh, float s, const StopCheck& stop = {});
std::uint64_t collapseTinySingleBoundaryEdges(MeshData& mesh, float s, const StopCheck& stop = {});
std::uint64_t capPrintFriendlyBoundaryFans(MeshData& mesh, float s, const StopCheck& stop = {});
std::uint64_t collapseSmallBoundaryTails(MeshData& mesh, float scale, const StopCheck& stop = {});
std::uint64_t remeshSmallOpenComponentsLocally(MeshData& mesh, float maxDiagonal, const StopCheck& stop = {});
std::uint64_t closeNearEndpointOpenBoundaryChains(MeshData& mesh, float maxGap, const StopCheck& stop = {});
std::uint64_t runPostFallbackClosedLoopPass(MeshData& mesh, float maxPerimeter, const StopCheck& stop = {});
std::uint64_t capFansWithLocalCollapse(MeshData& mesh, float limit, const StopCheck& stop = {});
// The nineteen attempts on copies; returns the changes taken over.
std::uint64_t runSmallOpenBoundaryFallback(MeshData& mesh, float scale, const StopCheck& stop = {});

} // namespace hlv::detail
