#pragma once

// 2D rectangle: minimum corner then maximum corner.

#include "bramesh/Vector3.h"

namespace bramesh {

class Rect
{
public:
    Vector2 min;
    Vector2 max;

    // All zeros. Start merges from Rect::invalid instead.
    constexpr Rect() = default;
    constexpr Rect(const Vector2& minCorner, const Vector2& maxCorner) : min(minCorner), max(maxCorner) {}

    Vector2 getCenter() const { return (min + max) * 0.5f; }
    Vector2 getSize() const { return max - min; }

    void merge(const Rect& other);
    // Grows by v on every side.
    void extend(const Vector2& v)
    {
        min -= v;
        max += v;
    }

    // The empty rectangle (min = largest float, max = its negative).
    static const Rect invalid;
};

inline const Rect Rect::invalid{Vector2(3.4028235e38f, 3.4028235e38f), Vector2(-3.4028235e38f, -3.4028235e38f)};

} // namespace bramesh
