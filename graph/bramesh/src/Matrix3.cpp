/*
 * Implements 3x3 float matrices acting on column vectors, so in a product the right-hand factor is
 * applied first. Two file-local helpers carry the harder work: Gram-Schmidt makes perpendicular
 * unit columns for both orthonormalize and the QDU split, and one axis-angle formula builds
 * rotations from an angle or from a pair of directions. The conversions to an axis or to Euler
 * angles read the entries directly and expect a pure rotation, so scale or shear has to be removed
 * first.
 */
#include "bramesh/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace bramesh {

bool Matrix3::operator==(const Matrix3& o) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != o.m[r][c])
                return false;
    return true;
}

Matrix3 Matrix3::operator*(const Matrix3& o) const
{
    Matrix3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = m[r][0] * o.m[0][c] + m[r][1] * o.m[1][c] + m[r][2] * o.m[2][c];
    return p;
}

Vector3 Matrix3::operator*(const Vector3& v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix3 Matrix3::operator*(float s) const
{
    Matrix3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = m[r][c] * s;
    return p;
}

void Matrix3::setColumn(std::size_t c, const Vector3& v)
{
    m[0][c] = v.x;
    m[1][c] = v.y;
    m[2][c] = v.z;
}

Matrix3 Matrix3::transpose() const
{
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = m[c][r];
    return t;
}

float Matrix3::determinant() const
{
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c10 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c20 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    return m[0][0] * c00 + m[0][1] * c10 + m[0][2] * c20;
}

bool Matrix3::inverse(Matrix3& out, float tolerance) const
{
    // out first receives the adjugate (the transposed cofactors) while m is still being read, so
    // out must not be this same matrix. After a false result it still holds these unscaled values.
    out.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    out.m[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    out.m[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    out.m[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    out.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    out.m[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    out.m[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    out.m[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    out.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];

    const float det = m[0][0] * out.m[0][0] + m[0][1] * out.m[1][0] + m[0][2] * out.m[2][0];
    // The limit is absolute, not relative to the entries: a plain scale by 0.01 has determinant
    // 0.000001 and is refused at a tolerance of 0.00001.
    if (std::fabs(det) <= tolerance)
        return false;
    const float invDet = 1.0f / det;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] *= invDet;
    return true;
}

Matrix3 Matrix3::inverse(float tolerance) const
{
    Matrix3 out;
    inverse(out, tolerance);
    return out;
}

namespace {

// Gram-Schmidt columns with projections taken from the original columns.
void gramSchmidt(const Matrix3& a, Vector3& q0, Vector3& q1, Vector3& q2)
{
    const Vector3 c0 = a.getColumn(0);
    const Vector3 c1 = a.getColumn(1);
    const Vector3 c2 = a.getColumn(2);
    q0 = c0 * (1.0f / c0.length());
    // Taking away the part along q0 leaves the perpendicular rest: c0 = (2, 0, 0) and c1 = (3, 4,
    // 0) give q0 = (1, 0, 0) and a rest of (0, 4, 0). The columns must be linearly independent, or
    // a rest has no length to divide by.
    q1 = c1 - q0 * q0.dot(c1);
    q1 = q1 * (1.0f / q1.length());
    q2 = c2 - q0 * q0.dot(c2) - q1 * q1.dot(c2);
    q2 = q2 * (1.0f / q2.length());
}

} // namespace

void Matrix3::orthonormalize()
{
    Vector3 q0, q1, q2;
    gramSchmidt(*this, q0, q1, q2);
    setColumn(0, q0);
    setColumn(1, q1);
    setColumn(2, q2);
}

void Matrix3::qduDecomposition(Matrix3& q, Vector3& d, Vector3& u) const
{
    Vector3 q0, q1, q2;
    gramSchmidt(*this, q0, q1, q2);
    q.setColumn(0, q0);
    q.setColumn(1, q1);
    q.setColumn(2, q2);
    // Gram-Schmidt keeps the input's handedness, so a mirrored matrix arrives here with
    // determinant -1. Negating three columns flips that sign and makes q a proper rotation; the
    // mirroring then appears as three negative values in d.
    if (q.determinant() < 0.0f)
        q = q * -1.0f;

    const Vector3 c0 = getColumn(0);
    const Vector3 c1 = getColumn(1);
    const Vector3 c2 = getColumn(2);
    const Vector3 f0 = q.getColumn(0);
    const Vector3 f1 = q.getColumn(1);
    const Vector3 f2 = q.getColumn(2);
    d = {f0.dot(c0), f1.dot(c1), f2.dot(c2)};
    // The input equals q * diag(d) * U, where U has ones on its diagonal and u above it. Columns
    // (2, 0, 0) and (3, 4, 0) give d.x = 2, d.y = 4 and u.x = 3 / 2 = 1.5.
    u = {f0.dot(c1) / d.x, f0.dot(c2) / d.x, f1.dot(c2) / d.y};
}

void Matrix3::toAngleAxis(Vector3& axis, float& angle) const
{
    // A rotation's trace is 1 + 2 cos(angle). A quarter turn about z has trace 1, so the angle is
    // acos(0), and the differences taken below, (0, 0, 2), normalise to the z axis.
    const float trace = m[0][0] + m[1][1] + m[2][2];
    angle = std::acos((trace - 1.0f) * 0.5f);
    if (angle <= 0.0f) {
        axis = Vector3::unitX;
        return;
    }
    if (angle < 3.1415927f) {
        axis = {m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]};
        axis.normalise();
        return;
    }
    // Half turn (or a trace outside the rotation range): take the axis from
    // the largest diagonal entry, where the antisymmetric part vanishes.
    int major = 0;
    if (m[0][0] < m[1][1])
        major = m[1][1] < m[2][2] ? 2 : 1;
    else if (m[0][0] < m[2][2])
        major = 2;
    const int i = major, j = (major + 1) % 3, k = (major + 2) % 3;
    const int lo = std::min(j, k), hi = std::max(j, k);
    // At a half turn the root is twice the axis component: diag(-1, 1, -1) gives 0.5 * sqrt(4) = 1
    // for y. Starting from the largest component keeps the divisor in the next step well away from
    // zero.
    axis[static_cast<std::size_t>(i)] = 0.5f * std::sqrt(m[i][i] - m[lo][lo] - m[hi][hi] + 1.0f);
    const float half = 0.5f / axis[static_cast<std::size_t>(i)];
    // The off-diagonal entries are read from the upper triangle.
    axis[static_cast<std::size_t>(j)] = m[std::min(i, j)][std::max(i, j)] * half;
    axis[static_cast<std::size_t>(k)] = m[std::min(i, k)][std::max(i, k)] * half;
}

namespace {

Matrix3 rotationFrom(const Vector3& a, float c, float s)
{
    const float t = 1.0f - c;
    const float x = a.x, y = a.y, z = a.z;
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
            t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
            t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

} // namespace

void Matrix3::fromAngleAxis(const Vector3& axis, float angle)
{
    *this = rotationFrom(axis, std::cos(angle), std::sin(angle));
}

bool Matrix3::toEulerAnglesXYZ(float& x, float& y, float& z) const
{
    // Float error can push a rotation's entry just past 1; asin would give NaN.
    y = std::asin(std::clamp(m[0][2], -1.0f, 1.0f));
    if (y < 1.5707964f) {
        if (y > -1.5707964f) {
            x = std::atan2(-m[1][2], m[2][2]);
            z = std::atan2(-m[0][1], m[0][0]);
            return true;
        }
        // With y at a quarter turn, x and z turn about the same line and only x - z can be
        // recovered here (x + z in the case below). It is all put into x, and false tells the
        // caller that the split is not unique.
        x = -std::atan2(m[1][0], m[1][1]);
        z = 0.0f;
        return false;
    }
    x = std::atan2(m[1][0], m[1][1]);
    z = 0.0f;
    return false;
}

void Matrix3::fromEulerAnglesXYZ(float x, float y, float z)
{
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    const Matrix3 rx{1, 0, 0, 0, cx, -sx, 0, sx, cx};
    const Matrix3 ry{cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    const Matrix3 rz{cz, -sz, 0, sz, cz, 0, 0, 0, 1};
    *this = rx * (ry * rz);
}

void Matrix3::makeupMatrix(const Vector3& from, const Vector3& to)
{
    // With unit inputs, the length of the cross product is the sine of the angle between them and
    // the dot product its cosine, so no trigonometric call is needed.
    const Vector3 a = from.normalisedCopy();
    const Vector3 b = to.normalisedCopy();
    const Vector3 k = a.cross(b);
    const float s = k.length();
    const float c = a.dot(b);
    *this = rotationFrom(k.normalisedCopy(), c, s);
}

} // namespace bramesh
