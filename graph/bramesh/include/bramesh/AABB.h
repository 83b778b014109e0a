#pragma once

// Axis-aligned box: minimum corner then maximum corner, stored as passed.
// Touching boxes intersect.

#include <limits>

#include "bramesh/Vector3.h"

namespace bramesh {

class AABB
{
public:
    Vector3 min;
    Vector3 max;

    // All six coordinates 0; merge treats it as a real box at the origin.
    constexpr AABB() = default;
    constexpr AABB(const Vector3& minCorner, const Vector3& maxCorner) : min(minCorner), max(maxCorner) {}

    Vector3 getCenter() const { return (min + max) * 0.5f; }
    Vector3 getSize() const { return max - min; }
    Vector3 getHalfSize() const { return (max - min) * 0.5f; }

    void merge(const AABB& other);
    // Overlap or touch on all three axes.
    bool intersect(const AABB& other) const;
    // Overlap or touch in X and Y, containment included; Z ignored.
    bool intersectAndContain_2D(const AABB& other) const;
    // other lies within this box in X and Y (closed bounds).
    bool contain_2D(const AABB& other) const;
    // other lies within this box on all three axes (closed bounds).
    bool contain(const AABB& other) const;

    // Ordering for sorted containers: minimum x, then y, then z; the maximum
    // corner takes no part.
    bool operator<(const AABB& other) const;

    static const AABB zero;
    // The empty box (min = largest float, max = its negative): the first
    // merge replaces it.
    static const AABB invalid;
};

inline const AABB AABB::zero{};
inline const AABB AABB::invalid{
    Vector3(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
    Vector3(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max())};

} // namespace bramesh
