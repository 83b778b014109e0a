#pragma once

// The regions the bare-triangle level-plane search weighs, for white-box
// tests.

#include <cstdint>
#include <vector>

#include "bramesh/MeshLevelHEM.h"

namespace bramesh::detail {

// The regions selLargePlanes keeps, in seed order, as
// MeshLevelHEM::getLevelPlane over bare triangles finds them.
std::vector<MeshLevelHEM::PlaneInfo> largeTrianglePlanes(const std::vector<Vector3>& positions,
                                                         const std::vector<std::uint32_t>& indices);

} // namespace bramesh::detail
