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
};

// False when the work stopped (the result may be partly processed).
bool postprocessVoxelShells(const repairwire::Mesh& source, repairwire::Mesh& result, const float voxelSize[3],
                            std::uint64_t sourceComponentCount, const std::function<bool(double)>& progress,
                            ShellStats& stats);

} // namespace repairappearance
