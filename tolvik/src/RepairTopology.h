#pragma once
// Topology clean-up of a repair mesh after a reconstruction step: exact
// welds, degenerate and repeated faces, link-checked short-edge collapses.
// The mesh is replaced in one step, and only by closed, oriented shells.

#include "PassTypes.h"

#include <cstdint>
#include <functional>

namespace repairappearance {

struct TopologyStats {
    std::uint64_t exactWelds = 0;
    std::uint64_t shortEdges = 0;
    std::uint64_t collapsedEdges = 0;
    std::uint64_t removedDegenerateFaces = 0;
    std::uint64_t removedDuplicateFaces = 0;
    std::uint64_t rejectedEdges = 0;
    std::uint64_t degenerateAfter = 0;
    std::uint64_t boundaryAfter = 0;
    std::uint64_t nonManifoldAfter = 0;
    std::uint64_t inconsistentAfter = 0;
    double toleranceMm = 0;
    double maxDisplacementMm = 0;
    bool committed = false;
    bool candidateLimit = false;
    bool rolledBack = false;
    // The exact weld ran and joined nothing: no two vertices share a position.
    bool positionsDistinct = false;
};

namespace topology {

struct Triangle {
    std::uint32_t a = 0, b = 0, c = 0; // ascending
    std::uint32_t face = 0;
    auto operator<=>(const Triangle&) const = default;
};

// Returns false when the caller asked to stop (the mesh is then untouched).
bool clean(repairwire::Mesh& mesh, const float* spacing, const std::function<bool(double)>& progress,
           TopologyStats& stats);

} // namespace topology
} // namespace repairappearance
