#pragma once

// Half-line origin + t * direction; the direction need not be unit length,
// so ray-test distances are in units of its length.

#include "bramesh/Vector3.h"

namespace bramesh {

class Ray
{
public:
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3& o, const Vector3& dir) : origin(o), direction(dir) {}
};

} // namespace bramesh
