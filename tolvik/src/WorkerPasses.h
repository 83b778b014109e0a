#pragma once
// The run's seam to the component union; its statistics carry the projection
// guide that the appearance transfer takes over.

#include "ComponentUnion.h"

#include <cstdint>
#include <functional>

namespace tolvik {

// 1 rebuilt into `output`, 2 stopped, 0 not applicable.
int componentUnion(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize,
                   std::uint32_t remainingMs, const std::function<bool(double)>& progress,
                   repairappearance::componentunion::Stats& stats);

} // namespace tolvik
