#pragma once

// The three-float vector the plane cut keeps its points in. Its arithmetic
// is the main program's single-precision vector arithmetic, operation for
// operation, so cuts and caps come out bit for bit the same.

#include <cmath>

namespace graph {

struct cut_vec3_t {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr cut_vec3_t operator+(const cut_vec3_t& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr cut_vec3_t operator-(const cut_vec3_t& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr cut_vec3_t operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const cut_vec3_t& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const cut_vec3_t& v) const { return !(*this == v); }

    constexpr float dot(const cut_vec3_t& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr cut_vec3_t cross(const cut_vec3_t& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(squaredLength()); }

    // Normalises in place (a zero vector stays zero), snaps components next
    // to an axis onto it and returns the length before normalising.
    float normalise()
    {
        const float s = squaredLength();
        const float len = std::sqrt(s);
        if (s > 0.0f) {
            const float inv = 1.0f / len;
            x *= inv;
            y *= inv;
            z *= inv;
        }
        x = snapUnit(x);
        y = snapUnit(y);
        z = snapUnit(z);
        return len;
    }

private:
    static float snapUnit(float c)
    {
        if (c > 0.999999f)
            return 1.0f;
        if (c < -0.999999f)
            return -1.0f;
        if (std::fabs(c) < 0.000001f)
            return 0.0f;
        return c;
    }
};

static_assert(sizeof(cut_vec3_t) == 3 * sizeof(float), "point arrays are packed float triples");

} // namespace graph
