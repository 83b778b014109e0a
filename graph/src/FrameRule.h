#pragma once
// The frame check's rule in x and y: a box lies on a tray of that size,
// centred on the origin, to within the check's tolerance. The placements
// test it too, so that what they place passes the check.

#include "bramesh/AABB.h"

namespace graph {

inline constexpr float kFrameToleranceXY = 0.0025f;

// Limits on the right-hand side: a box at exactly limit plus tolerance is
// inside, which differences would lose to float rounding.
inline bool isXYInFrame(const bramesh::AABB& box, float sizeX, float sizeY)
{
    return box.min.x >= -sizeX / 2 - kFrameToleranceXY && box.max.x <= sizeX / 2 + kFrameToleranceXY &&
           box.min.y >= -sizeY / 2 - kFrameToleranceXY && box.max.y <= sizeY / 2 + kFrameToleranceXY;
}

} // namespace graph
