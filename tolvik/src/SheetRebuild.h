#pragma once
// Closes a model made only of open sheets into thin solids: every welded
// vertex is offset to both sides along its sheet's normal, and walls join
// the two surfaces along the boundary.

#include "tolvikwire/RepairWire.h"

#include <cstdint>
#include <functional>

namespace repairappearance::sheets {

struct Stats {
    std::uint64_t components = 0;
    std::uint64_t retriangulatedFaces = 0;
    double thickness = 0;
};

// 1: output replaced by the closed result. 0: not an all-sheet model, or it
// cannot be closed (output untouched). 2: stopped by the callback.
int rebuild(const repairwire::Mesh& source, repairwire::Mesh& output, const std::function<bool(double)>& progress,
            Stats& stats);

} // namespace repairappearance::sheets
