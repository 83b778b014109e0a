/*
 * Implements 4x4 float matrices for column vectors, with the translation in the last column and
 * the projective terms in the last row. Products, point transforms, determinant and inverse work
 * on the full matrix, while decomposition accepts only affine ones and leaves the 3x3 part to
 * Matrix3. Determinant and inverse both expand along 2x2 minors of row pairs, which the inverse
 * recomputes for each group of result columns. Views are built from an eye point, and a hash over
 * rounded entries lets nearly equal matrices share a key.
 */
#include "bramesh/Matrix4.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace bramesh {

Matrix4::Matrix4(const Matrix3& r)
    : m{{r.m[0][0], r.m[0][1], r.m[0][2], 0.0f},
        {r.m[1][0], r.m[1][1], r.m[1][2], 0.0f},
        {r.m[2][0], r.m[2][1], r.m[2][2], 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f}}
{
}

bool Matrix4::operator==(const Matrix4& o) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != o.m[r][c])
                return false;
    return true;
}

Matrix4 Matrix4::concatenate(const Matrix4& o) const
{
    Matrix4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c]
                      + m[r][3] * o.m[3][c];
    return p;
}

Vector3 Matrix4::operator*(const Vector3& p) const
{
    // The point is taken with a fourth coordinate of 1 and divided by the resulting one, which
    // must not be zero. With a last row of (0, 0, 1, 0) and the rest identity, (2, 4, 2) becomes
    // (1, 2, 1).
    const float w = 1.0f / (m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3]);
    return {(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) * w,
            (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) * w,
            (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) * w};
}

Matrix4 Matrix4::transpose() const
{
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = m[c][r];
    return t;
}

namespace {

// The 2x2 minors of rows 2 and 3 shared by the determinant and the inverse.
struct LowerMinors
{
    // In order, the minors of column pairs 01, 02, 03, 12, 13 and 23.
    float v0, v1, v2, v3, v4, v5;
};

LowerMinors lowerMinors(const float (&m)[4][4])
{
    return {m[2][0] * m[3][1] - m[2][1] * m[3][0], m[2][0] * m[3][2] - m[2][2] * m[3][0],
            m[2][0] * m[3][3] - m[2][3] * m[3][0], m[2][1] * m[3][2] - m[2][2] * m[3][1],
            m[2][1] * m[3][3] - m[2][3] * m[3][1], m[2][2] * m[3][3] - m[2][3] * m[3][2]};
}

} // namespace

float Matrix4::determinant() const
{
    const LowerMinors l = lowerMinors(m);
    // c0 to c3 are the 3x3 minors left after removing row 0 and the column of that number; their
    // alternating signs are applied in the final sum.
    const float c0 = m[1][1] * l.v5 - m[1][2] * l.v4 + m[1][3] * l.v3;
    const float c1 = m[1][0] * l.v5 - m[1][2] * l.v2 + m[1][3] * l.v1;
    const float c2 = m[1][0] * l.v4 - m[1][1] * l.v2 + m[1][3] * l.v0;
    const float c3 = m[1][0] * l.v3 - m[1][1] * l.v1 + m[1][2] * l.v0;
    return m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3;
}

Matrix4 Matrix4::inverse() const
{
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m03 = m[0][3];
    const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2], m13 = m[1][3];
    const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2], m23 = m[2][3];
    const float m30 = m[3][0], m31 = m[3][1], m32 = m[3][2], m33 = m[3][3];

    float v0 = m20 * m31 - m21 * m30;
    float v1 = m20 * m32 - m22 * m30;
    float v2 = m20 * m33 - m23 * m30;
    float v3 = m21 * m32 - m22 * m31;
    float v4 = m21 * m33 - m23 * m31;
    float v5 = m22 * m33 - m23 * m32;

    // These four cofactors of row 0 serve twice: they give the determinant, and once scaled they
    // are the first column of the inverse.
    const float t00 = +(v5 * m11 - v4 * m12 + v3 * m13);
    const float t10 = -(v5 * m10 - v2 * m12 + v1 * m13);
    const float t20 = +(v4 * m10 - v2 * m11 + v0 * m13);
    const float t30 = -(v3 * m10 - v1 * m11 + v0 * m12);

    // The matrix must be invertible: a zero determinant makes this factor infinite and spoils the
    // whole result.
    const float invDet = 1.0f / (t00 * m00 + t10 * m01 + t20 * m02 + t30 * m03);

    const float d00 = t00 * invDet, d10 = t10 * invDet, d20 = t20 * invDet, d30 = t30 * invDet;
    const float d01 = -(v5 * m01 - v4 * m02 + v3 * m03) * invDet;
    const float d11 = +(v5 * m00 - v2 * m02 + v1 * m03) * invDet;
    const float d21 = -(v4 * m00 - v2 * m01 + v0 * m03) * invDet;
    const float d31 = +(v3 * m00 - v1 * m01 + v0 * m02) * invDet;

    // v0 to v5 are reused, now for rows 1 and 3, which the third result column needs. The first
    // two columns depend on the rows 2 and 3 values, so they have to be finished before this
    // point.
    v0 = m10 * m31 - m11 * m30;
    v1 = m10 * m32 - m12 * m30;
    v2 = m10 * m33 - m13 * m30;
    v3 = m11 * m32 - m12 * m31;
    v4 = m11 * m33 - m13 * m31;
    v5 = m12 * m33 - m13 * m32;

    const float d02 = +(v5 * m01 - v4 * m02 + v3 * m03) * invDet;
    const float d12 = -(v5 * m00 - v2 * m02 + v1 * m03) * invDet;
    const float d22 = +(v4 * m00 - v2 * m01 + v0 * m03) * invDet;
    const float d32 = -(v3 * m00 - v1 * m01 + v0 * m02) * invDet;

    v0 = m21 * m10 - m20 * m11;
    v1 = m22 * m10 - m20 * m12;
    v2 = m23 * m10 - m20 * m13;
    v3 = m22 * m11 - m21 * m12;
    v4 = m23 * m11 - m21 * m13;
    v5 = m23 * m12 - m22 * m13;

    const float d03 = -(v5 * m01 - v4 * m02 + v3 * m03) * invDet;
    const float d13 = +(v5 * m00 - v2 * m02 + v1 * m03) * invDet;
    const float d23 = -(v4 * m00 - v2 * m01 + v0 * m03) * invDet;
    const float d33 = +(v3 * m00 - v1 * m01 + v0 * m02) * invDet;

    return {d00, d01, d02, d03, d10, d11, d12, d13, d20, d21, d22, d23, d30, d31, d32, d33};
}

bool Matrix4::isAffine() const
{
    // The test is exact. Multiplying two affine matrices with finite entries keeps this row
    // exactly, but a computed inverse goes through rounding and can miss 1 by a last digit.
    return m[3][0] == 0.0f && m[3][1] == 0.0f && m[3][2] == 0.0f && m[3][3] == 1.0f;
}

void Matrix4::decomposition(Vector3& position, Vector3& scale, Matrix3& orientation) const
{
    assert(isAffine());
    const Matrix3 block{m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]};
    Vector3 shear;
    // The shear is computed but not handed on, so position, scale and orientation rebuild the
    // matrix only if it had none. A mirrored matrix comes back with three negative scales.
    block.qduDecomposition(orientation, scale, shear);
    position = {m[0][3], m[1][3], m[2][3]};
}

void Matrix4::lookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Vector3 zAxis = (eye - target).normalisedCopy();
    // up must not be parallel to the viewing direction, since the cross product would then be zero
    // and leave no x axis to normalise.
    const Vector3 xAxis = up.cross(zAxis).normalisedCopy();
    // Already of unit length, as both factors are perpendicular unit vectors. With eye (0, 0, 5),
    // target at the origin and up (0, 1, 0), the axes are the usual ones and the target lands at z
    // = -5: the view looks along negative z.
    const Vector3 yAxis = zAxis.cross(xAxis);
    *this = {xAxis.x, xAxis.y, xAxis.z, -xAxis.dot(eye),
             yAxis.x, yAxis.y, yAxis.z, -yAxis.dot(eye),
             zAxis.x, zAxis.y, zAxis.z, -zAxis.dot(eye),
             0.0f,    0.0f,    0.0f,    1.0f};
}

std::uint64_t Matrix4::matrixHash(float tolerance) const
{
    static constexpr int kEntries[10][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                            {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    std::uint64_t h = 0;
    for (const auto& e : kEntries) {
        // Entries snap to the nearest multiple of tolerance, which must not be zero: at 0.01 both
        // 1.231 and 1.234 become 1.23. Values on two sides of a rounding border, such as 1.234 and
        // 1.236, still hash differently however close they are.
        const float q = std::round(m[e[0]][e[1]] / tolerance) * tolerance;
        std::uint32_t bits = 0;
        if (q != 0.0f) // +0 and -0 hash alike
            std::memcpy(&bits, &q, sizeof bits);
        h = h * 31u + bits;
    }
    return h;
}

} // namespace bramesh
