#pragma once

// A coloured sample of a mesh surface in the engine's integer space.

#include <cstdint>

namespace Ambrine {

// Position in engine units (0.0001 mm). Layout-identical to the geometry
// half's point type, so the colour half stays free of the model headers.
struct ColorPos3i {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

struct color_point_t {
    ColorPos3i point;
    uint32_t color = 0; // bytes R, G, B, A in memory order
};

} // namespace Ambrine
