#pragma once

// The voxel repair and watertight services the per-part run calls. One
// narrow seam, so the run does not depend on how those components are built.

#include "MeshData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hlv::repair_api::services {

using PairList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Intersecting triangle pairs (smaller index first), no limit.
std::uint64_t selfIntersections(const MeshData& mesh, PairList* pairs);
// Intersecting pairs that are not coplanar (the second triangle not exactly
// in the first one's plane), no limit; coplanarity is decided first.
std::uint64_t crossingPairs(const MeshData& mesh, PairList* pairs);
// Overlapping coplanar pairs, no limit.
std::uint64_t overlappingTriangles(const MeshData& mesh, PairList* pairs);
// The lists of crossingPairs and overlappingTriangles from one search.
void crossingAndOverlappingPairs(const MeshData& mesh, PairList& crossing, PairList& overlapping);

// Closes open boundaries in place under a time budget; the converter's
// reports go to progress, whose exceptions pass through.
void closeOpenBoundaries(MeshData& mesh, std::int32_t timeBudgetMs,
    const std::function<void(const std::string&, float)>& progress);

// Level set with per-axis voxel sizes and the surface at iso-value 0.
// False when the conversion gave no grid; out is then untouched.
bool rebuildOnVoxels(const MeshData& mesh, const float spacing[3], MeshData& out);

// The library's built-in watertight conversion (hard gate on, no normal
// orientation, no small-shell removal). False when it failed. welded: the
// mesh is welded already and its split sheets must stay apart.
bool watertightBuiltIn(MeshData& mesh, bool welded = false);

// File-to-file voxel repair keeping the scene's appearance; the repair
// result's status.
int quickRepairFile(const std::string& inputPath, const std::string& outputPath, bool quietConsole);

// What the first interface's diagnosis reads of the mesh inspection.
struct Inspection {
    std::uint64_t normalFlipTriangles = 0;
    std::vector<std::uint32_t> normalFlipList;
    std::uint64_t holes = 0;
    std::uint64_t nonManifoldEdges = 0;
    std::uint64_t boundaryEdges = 0;
    std::uint64_t selfIntersectingPairs = 0;
    std::uint64_t selfIntersectingTriangles = 0;
    PairList selfIntersectionList;
    std::uint64_t shells = 0;
    std::vector<std::uint32_t> badEdgeTriangles; // ascending
};
// overlapping (optional) takes the pairs of overlappingTriangles, found in
// the inspection's own pair search.
Inspection inspect(const MeshData& mesh, PairList* overlapping = nullptr);

// The voxel library's one-time registration of its grid types, and the
// exact predicates' set-up (both idempotent). In the shared library the
// voxel module registers the types as it is loaded, and the first does
// nothing before that.
void initializeVoxelLibrary();
void initializeExactPredicates();

// Raises the thread's memory-API depth while it lives, so components let
// out-of-memory escape to the interface.
class MemoryApiScope {
public:
    MemoryApiScope();
    ~MemoryApiScope();
    MemoryApiScope(const MemoryApiScope&) = delete;
    MemoryApiScope& operator=(const MemoryApiScope&) = delete;
};

} // namespace hlv::repair_api::services
