#pragma once

// Plane normal . p + d = 0; points with a positive value lie in front, on
// the normal's side. The normal is stored as passed, never normalised.

#include "bramesh/Vector3.h"

namespace bramesh {

class Plane
{
public:
    Vector3 normal;
    float d = 0.0f;

    Plane() = default;
    Plane(const Vector3& n, const Vector3& point) : normal(n), d(-n.dot(point)) {}
    Plane(const Plane&) = default;
    Plane& operator=(const Plane&) = default;
    virtual ~Plane() = default;

    // v minus its component along the normal (a true projection only for a
    // unit normal).
    Vector3 projectVector(const Vector3& v) const;
};

} // namespace bramesh
