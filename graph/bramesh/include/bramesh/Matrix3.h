#pragma once

// Row-major 3x3 matrix acting on column vectors: m[r][c], a point p is
// transformed as M * p and A * B applies B first.

#include "bramesh/Vector3.h"

namespace bramesh {

class Matrix3
{
public:
    float m[3][3] = {};

    // Zero matrix.
    constexpr Matrix3() = default;
    constexpr Matrix3(float m00, float m01, float m02,
                      float m10, float m11, float m12,
                      float m20, float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }

    float* operator[](std::size_t row) { return m[row]; }
    const float* operator[](std::size_t row) const { return m[row]; }

    bool operator==(const Matrix3& o) const;
    bool operator!=(const Matrix3& o) const { return !(*this == o); }

    Matrix3 operator*(const Matrix3& o) const;
    Vector3 operator*(const Vector3& v) const;
    Matrix3 operator*(float s) const;

    Vector3 getColumn(std::size_t c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void setColumn(std::size_t c, const Vector3& v);

    Matrix3 transpose() const;
    float determinant() const;

    // Writes the adjugate into out; when |det| > tolerance scales it by
    // 1/det and returns true, otherwise leaves the plain adjugate and
    // returns false.
    bool inverse(Matrix3& out, float tolerance = 0.001f) const;
    // As above, returning out whatever the outcome (a singular matrix
    // yields its adjugate).
    Matrix3 inverse(float tolerance = 0.001f) const;

    // Classical Gram-Schmidt on the columns 0, 1, 2; no guard against zero
    // or dependent columns.
    void orthonormalize();
    // Q: orthonormal (det > 0), D: scale, U: shear (xy, xz, yz).
    void qduDecomposition(Matrix3& q, Vector3& d, Vector3& u) const;

    void toAngleAxis(Vector3& axis, float& angle) const;
    // The axis must be unit length; it is used as passed.
    void fromAngleAxis(const Vector3& axis, float angle);

    // Rx(x) * Ry(y) * Rz(z). Returns false at gimbal lock, where the whole
    // rotation about the free axis is reported in x and z is 0.
    bool toEulerAnglesXYZ(float& x, float& y, float& z) const;
    void fromEulerAnglesXYZ(float x, float y, float z);

    // The rotation turning direction from onto direction to; parallel
    // directions give the identity, opposite ones its negation.
    void makeupMatrix(const Vector3& from, const Vector3& to);

    static const Matrix3 identity;
};

inline const Matrix3 Matrix3::identity{1, 0, 0, 0, 1, 0, 0, 0, 1};

} // namespace bramesh
