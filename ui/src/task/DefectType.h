#pragma once

#include <cstdint>

namespace graph {

// What a repair task checks or repairs.
enum class DefectType : std::int32_t {
    None = 0,
    ReversedFaces = 1,
    Stitch = 2,
    Holes = 3,
    Intersections = 4,
    IntersectionsAll = 5,
    Shells = 6,
    AutoRepair = 7,
    DeleteShells = 8,
    Check = 9,
    UpdateMesh = 10,
    ShellsToParts = 11,
    DetectAll = 12,
    AutoRepairAll = 13,
    VoxelRepair = 14,
};

} // namespace graph
