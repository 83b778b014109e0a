#pragma once

// How the hole repair fills boundary loops; only 0 and 1 are told apart,
// any other value fills like 1 without smoothing.

#include <cstdint>

namespace bramesh {

enum HOLEFIX_MOD : std::int32_t {
    // Minimum-weight fill of loops up to 99 points; larger loops stay open.
    HOLEFIX_MINIMUM_WEIGHT = 0,
    // Minimum weight for 3 and 4 points, advancing front with smoothing for
    // the rest.
    HOLEFIX_ADVANCING_FRONT = 1,
};

} // namespace bramesh
