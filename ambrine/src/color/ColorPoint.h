#pragma once

// A coloured sample of a mesh surface in the engine's integer space.

#include "ModelData.h" // Point3i32

#include <cstdint>

namespace Ambrine {

using ColorPos3i = Point3i32; // units of 0.0001 mm

struct color_point_t {
    ColorPos3i point;
    uint32_t color = 0; // bytes R, G, B, A in memory order
};

} // namespace Ambrine
