#pragma once
// Cleans a mesh rebuilt through voxels: topology clean-up, tiny closed
// bubbles dropped unless a small source part lies there, faces the library
// finds reversed turned, the mesh compacted.

#include "RepairTopology.h"

#include <cstdint>
#include <functional>

namespace repairappearance {

struct ShellStats {
    std::uint64_t componentsBefore = 0;
    std::uint64_t componentsAfter = 0;
    std::uint64_t removedTriangles = 0;
    std::uint64_t flippedTriangles = 0;
    std::uint64_t protectedSourceParts = 0;
    std::uint64_t retainedCavities = 0;
    std::uint64_t ambiguousShells = 0;
    TopologyStats topology;
    // The shells were counted as a split of a one-piece source and the
    // clean-up stopped there: the result is only partly processed.
    bool splitFound = false;
};

// A rebuild that cuts a one-piece model apart (a wall or a neck thinner
// than its voxels) made another model: that is no repair of this one.
inline bool splitsOnePiece(std::uint64_t sourceShells, std::uint64_t shellsAfter)
{
    return sourceShells == 1 && shellsAfter > 1;
}

// False when the work stopped (the result may be partly processed). With
// stopAtSplit, where the shells it keeps split a one-piece source (a result
// its caller refuses), it stops as soon as they are counted, before the
// faces are turned, with stats.splitFound set.
bool postprocessVoxelShells(const repairwire::Mesh& source, repairwire::Mesh& result, const float voxelSize[3],
                            std::uint64_t sourceComponentCount, const std::function<bool(double)>& progress,
                            ShellStats& stats, bool stopAtSplit = false);

} // namespace repairappearance
