/*
 * Does vector arithmetic by value in small inline functions, so results are new objects unless an
 * assigning operator or normalise is used. normalise scales in place, then passes each component
 * through snapUnitComponent, and the copying variant runs it on a copy. Both types follow the same
 * pattern, and the constants are defined after the classes because a class is incomplete inside
 * its own body.
 */
#pragma once

// The 2D and 3D vector types every model, scene and slicing part stores
// coordinates in. Single precision throughout; equality is exact.

#include <cassert>
#include <cmath>
#include <cstddef>

namespace bramesh {

namespace detail {
// Directions close to an axis are snapped onto it so that "flat" faces and
// axis-aligned normals compare exactly. Thresholds are single-precision.
inline float snapUnitComponent(float c)
{
    // Snapping works on one component without rescaling the others. The unit vector (0.9999995,
    // 0.001) becomes (1, 0.001), so a snapped direction can be very slightly longer than 1.
    if (c > 0.999999f)
        return 1.0f;
    if (c < -0.999999f)
        return -1.0f;
    // Negative zero also ends up here and becomes plain 0.
    if (std::fabs(c) < 0.000001f)
        return 0.0f;
    // NaN fails all three comparisons and is returned unchanged.
    return c;
}
} // namespace detail

class Vector2
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    // Not explicit, so the operators below can return a braced pair such as {x * s, y * s}.
    constexpr Vector2(float fx, float fy) : x(fx), y(fy) {}

    // The range check exists only while asserts are enabled. With NDEBUG an index above 1 reads y.
    float operator[](std::size_t i) const { assert(i < 2); return i == 0 ? x : y; }
    float& operator[](std::size_t i) { assert(i < 2); return i == 0 ? x : y; }

    constexpr Vector2 operator+(const Vector2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2 operator-(const Vector2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float scaler) const
    {
        assert(scaler != 0.0f && "scaler != 0.0f");
        // One division and two multiplications, so the last bit can differ from dividing each
        // component directly.
        const float inv = 1.0f / scaler;
        return {x * inv, y * inv};
    }
    Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Ordinary float comparison: -0 equals 0, and a vector holding NaN is unequal even to itself.
    constexpr bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2& v) const { return !(*this == v); }

    constexpr float dot(const Vector2& v) const { return x * v.x + y * v.y; }
    constexpr float squaredLength() const { return x * x + y * y; }
    float length() const { return std::sqrt(squaredLength()); }

    // Normalises in place (a zero vector stays zero), snaps near-axis
    // components and returns the length before normalising.
    float normalise()
    {
        // Components so small that their squares underflow to 0 count as a zero vector: scaling is
        // skipped and the snapping below clears them. For (3, 4) the sum is 25, the result (0.6,
        // 0.8) and the return value 5.
        const float s = squaredLength();
        const float len = std::sqrt(s);
        if (s > 0.0f) {
            const float inv = 1.0f / len;
            x *= inv;
            y *= inv;
        }
        x = detail::snapUnitComponent(x);
        y = detail::snapUnitComponent(y);
        return len;
    }
    Vector2 normalisedCopy() const
    {
        Vector2 r = *this;
        r.normalise();
        return r;
    }

    static const Vector2 zero;
    static const Vector2 unitX;
};

inline constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

class Vector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

    float operator[](std::size_t i) const { assert(i < 3); return i == 0 ? x : (i == 1 ? y : z); }
    // Returns a reference into the vector, so writing through it changes that component.
    float& operator[](std::size_t i) { assert(i < 3); return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(const Vector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3 operator-(const Vector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float scaler) const
    {
        // With asserts disabled a zero divisor makes inv infinite; zero components then turn into
        // NaN and the others into infinities.
        assert(scaler != 0.0f && "scaler != 0.0f");
        const float inv = 1.0f / scaler;
        return {x * inv, y * inv, z * inv};
    }
    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Goes through operator/, and so shares its zero check and its rounding.
    Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3& v) const { return !(*this == v); }

    constexpr float dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: unitX.cross(unitY) gives (0, 0, 1). Swapping the operands flips the sign, and
    // parallel vectors give zero.
    constexpr Vector3 cross(const Vector3& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(squaredLength()); }

    // Normalises in place (a zero vector stays zero), snaps near-axis
    // components and returns the length before normalising.
    float normalise()
    {
        // The test below uses the squared length, which keeps 1 / len from dividing by zero.
        const float s = squaredLength();
        const float len = std::sqrt(s);
        if (s > 0.0f) {
            const float inv = 1.0f / len;
            x *= inv;
            y *= inv;
            z *= inv;
        }
        // Snapping must follow the scaling, since its thresholds only make sense for components of
        // a unit vector.
        x = detail::snapUnitComponent(x);
        y = detail::snapUnitComponent(y);
        z = detail::snapUnitComponent(z);
        return len;
    }
    Vector3 normalisedCopy() const
    {
        Vector3 r = *this;
        r.normalise();
        return r;
    }

    static const Vector3 zero;
    static const Vector3 unitScale;
    static const Vector3 unitX;
    static const Vector3 unitY;
    static const Vector3 unitZ;
    static const Vector3 negativeUnitZ;
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Being inline, these definitions can sit in a header included by many sources and still name one
// object each. The constexpr constructors give them their values at compile time, so other static
// initialisers may use them.
inline const Vector2 Vector2::zero{0.0f, 0.0f};
inline const Vector2 Vector2::unitX{1.0f, 0.0f};
inline const Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline const Vector3 Vector3::unitScale{1.0f, 1.0f, 1.0f};
inline const Vector3 Vector3::unitX{1.0f, 0.0f, 0.0f};
inline const Vector3 Vector3::unitY{0.0f, 1.0f, 0.0f};
inline const Vector3 Vector3::unitZ{0.0f, 0.0f, 1.0f};
inline const Vector3 Vector3::negativeUnitZ{0.0f, 0.0f, -1.0f};

// An added member or a virtual function would change the size and stop the build here.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertex arrays rely on packed triples");
static_assert(sizeof(Vector2) == 2 * sizeof(float));

} // namespace bramesh
