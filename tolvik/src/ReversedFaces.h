#pragma once
// Faces whose winding the repair library's orientation check reports as
// reversed with respect to their surroundings.

#include "PassTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace repairappearance {

// True with one byte per face (1 = reversed) when the inspection finished
// and the final progress call agreed; false when stopped.
bool sdkReversedFaces(const repairwire::Mesh& mesh, const std::function<bool(double)>& progress,
                      std::vector<std::uint8_t>& reversed);

} // namespace repairappearance
