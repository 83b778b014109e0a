#pragma once

// Row-major 4x4 matrix acting on column vectors; an affine matrix keeps its
// translation in the fourth column and (0, 0, 0, 1) as its bottom row.
// OpenGL receives the transpose.

#include <cstdint>

#include "bramesh/Matrix3.h"

namespace bramesh {

class Matrix4
{
public:
    float m[4][4] = {};

    // Zero matrix.
    constexpr Matrix4() = default;
    constexpr Matrix4(float m00, float m01, float m02, float m03,
                      float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23,
                      float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }
    // The 3x3 block in the upper left, no translation, bottom row (0,0,0,1).
    explicit Matrix4(const Matrix3& r);

    float* operator[](std::size_t row) { return m[row]; }
    const float* operator[](std::size_t row) const { return m[row]; }
    // The sixteen elements, element (r, c) at 4r + c.
    float* data() { return &m[0][0]; }
    const float* data() const { return &m[0][0]; }

    bool operator==(const Matrix4& o) const;
    bool operator!=(const Matrix4& o) const { return !(*this == o); }

    // this * other: other acts first on a point.
    Matrix4 concatenate(const Matrix4& other) const;
    Matrix4 operator*(const Matrix4& other) const { return concatenate(other); }
    // The point (x, y, z, 1) transformed, divided by the resulting w
    // (no guard against w == 0).
    Vector3 operator*(const Vector3& p) const;

    Matrix4 transpose() const;
    float determinant() const;
    // General inverse without a singularity test: a singular matrix gives
    // non-finite entries.
    Matrix4 inverse() const;
    bool isAffine() const;

    // Precondition: isAffine(). The shear of the decomposition is dropped.
    void decomposition(Vector3& position, Vector3& scale, Matrix3& orientation) const;

    // Right-handed view matrix looking from eye towards target.
    void lookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

    // Hash of the rotation/scale block and the z translation after rounding
    // each entry to a multiple of tolerance. The x and y translation take no
    // part, so transforms that differ by a move across the tray hash alike.
    std::uint64_t matrixHash(float tolerance) const;

    static const Matrix4 identity;
};

inline const Matrix4 Matrix4::identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace bramesh
