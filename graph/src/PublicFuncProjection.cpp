// Projection, matrix and box helpers of PublicFunc, following the rules of
// gluProject, gluUnProject, gluPerspective and glOrtho so that matrices from
// OpenGL and from bramesh mix.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

constexpr float kBig = std::numeric_limits<float>::max();

// out = m * v for a GL-ordered 4x4 matrix.
void mulGL(const double* m, const double v[4], double out[4])
{
    // Column-major storage: row r, column c sits at m[4 * c + r], which puts the translation at
    // 12, 13 and 14.
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}

void snapDirection(bramesh::Vector3& d)
{
    d.normalise(); // divides only for a non-zero length, then snaps
}

// Starts inverted, with the minimum at the largest float and the maximum at the lowest, so the
// first point sets both. If no point is added, rect() returns that inverted rectangle.
struct RectAccumulator
{
    float minX = kBig, minY = kBig, maxX = -kBig, maxY = -kBig;
    void add(double x, double y)
    {
        minX = std::min(minX, float(x));
        minY = std::min(minY, float(y));
        maxX = std::max(maxX, float(x));
        maxY = std::max(maxY, float(y));
    }
    bramesh::Rect rect() const { return bramesh::Rect({minX, minY}, {maxX, maxY}); }
};

} // namespace

// Matrix4 is indexed by row and column while GL stores columns one after another, so this is a
// transpose in memory: m[0][3], the x translation, lands in out[12].
void PublicFunc::toGLMatrix(const bramesh::Matrix4& m, double* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = m[r][c];
}

// Inverse of toGLMatrix, but narrowed to float, so a round trip from arbitrary doubles loses
// digits.
void PublicFunc::fromGLMatrix(const double* in, bramesh::Matrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = float(in[4 * c + r]);
}

void PublicFunc::fromGLMatrix(const float* in, bramesh::Matrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = in[4 * c + r];
}

// Takes the inverse transpose of the upper 3x3 part, so translation never enters, and then
// orthonormalizes it so that no scale is left in the result.
bramesh::Matrix3 PublicFunc::getNormalMatrix(const bramesh::Matrix4& m)
{
    bramesh::Matrix3 upper(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    bramesh::Matrix3 n = upper.inverse(0.001f).transpose();
    n.orthonormalize();
    return n;
}

bramesh::Matrix4 PublicFunc::getScaleMatrix(const bramesh::Vector3& s)
{
    return bramesh::Matrix4(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
}

// Scales about c instead of the origin: each axis maps p to s * p + (c - s * c), which leaves c in
// place. With c = 10 and s = 2 the offset is -10, so 10 stays at 10 and 12 goes to 14.
bramesh::Matrix4 PublicFunc::getScaleMatrix(const bramesh::Vector3& c, const bramesh::Vector3& s)
{
    return bramesh::Matrix4(s.x, 0, 0, c.x - s.x * c.x, 0, s.y, 0, c.y - s.y * c.y, 0, 0, s.z, c.z - s.z * c.z, 0,
                            0, 0, 1);
}

void PublicFunc::Perspective(double* out, double fovy, double aspect, double zNear, double zFar)
{
    // fovy is in degrees; dividing by 360 instead of 180 halves the angle in the same step. For 90
    // degrees this is tan(45°) = 1. The angle and aspect must not be zero, and zNear must differ
    // from zFar, because all of them end up in divisors.
    const double f = std::tan(fovy * M_PI / 360.0);
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0;
    out[0] = 1.0 / f / aspect;
    out[5] = 1.0 / f;
    out[10] = (zNear + zFar) / (zNear - zFar);
    // Makes the clip w equal to -z, which is what gives the perspective division; out[15] has to
    // stay 0 for that.
    out[11] = -1.0;
    out[14] = 2.0 * zFar * zNear / (zNear - zFar);
}

// Maps the given box to -1..1 on each axis. With left 0 and right 200, x = 50 becomes 50 * 0.01 -
// 1 = -0.5. The two bounds of a pair must differ, or the scale divides by zero.
void PublicFunc::Ortho(double* out, double left, double right, double bottom, double top, double zNear, double zFar)
{
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0;
    out[0] = 2.0 / (right - left);
    out[5] = 2.0 / (top - bottom);
    out[10] = -2.0 / (zFar - zNear);
    out[12] = -(right + left) / (right - left);
    out[13] = -(top + bottom) / (top - bottom);
    out[14] = -(zFar + zNear) / (zFar - zNear);
    out[15] = 1.0;
}

// Goes from object to eye to clip space, divides by w, then maps -1..1 to the viewport and depth
// to 0..1. In a viewport of 0, 0, 800, 600 a point on the view axis lands at 400, 300 under a
// centred projection. On false the outputs are not written.
bool PublicFunc::Project(double x, double y, double z, const double* modelview, const double* projection,
                         const int* viewport, double* winX, double* winY, double* winZ)
{
    const double p[4] = {x, y, z, 1.0};
    double e[4], c[4];
    mulGL(modelview, p, e);
    mulGL(projection, e, c);
    if (c[3] == 0.0)
        return false;
    *winX = viewport[0] + viewport[2] * (c[0] / c[3] + 1.0) / 2.0;
    *winY = viewport[1] + viewport[3] * (c[1] / c[3] + 1.0) / 2.0;
    *winZ = (c[2] / c[3] + 1.0) / 2.0;
    return true;
}

// Runs Project backwards through the inverse of projection times modelview. The work is done in
// float although the interface is double. The outputs are written only on success.
bool PublicFunc::unProject(double winX, double winY, double winZ, const double* modelview,
                           const double* projection, const int* viewport, double* x, double* y, double* z)
{
    // A zero-size viewport has no window points; refusing keeps the pick ray
    // and the fits finite.
    if (viewport[2] == 0 || viewport[3] == 0)
        return false;
    bramesh::Matrix4 mv, proj;
    fromGLMatrix(modelview, mv);
    fromGLMatrix(projection, proj);
    const bramesh::Matrix4 inv = (proj * mv).inverse();
    // Undoes the viewport mapping: with origin 0 and width 800, winX = 600 gives 2 * 600 / 800 - 1
    // = 0.5.
    const float n[4] = {float(2.0 * (winX - viewport[0]) / viewport[2] - 1.0),
                        float(2.0 * (winY - viewport[1]) / viewport[3] - 1.0), float(2.0 * winZ - 1.0), 1.0f};
    float o[4];
    for (int r = 0; r < 4; ++r)
        o[r] = inv[r][0] * n[0] + inv[r][1] * n[1] + inv[r][2] * n[2] + inv[r][3] * n[3];
    // A matrix that cannot be inverted shows up here as a zero w or a quotient that is not finite,
    // and is refused before anything is stored.
    if (o[3] == 0.0f || !std::isfinite(o[0] / o[3]) || !std::isfinite(o[1] / o[3]) || !std::isfinite(o[2] / o[3]))
        return false;
    *x = o[0] / o[3];
    *y = o[1] / o[3];
    *z = o[2] / o[3];
    return true;
}

// Unprojects the same window point at depth 0 and depth 1 and aims the ray from the near point to
// the far one. The point is first cut to whole pixels, so 10.9 acts as 10.
bramesh::Ray PublicFunc::getRay(const bramesh::Vector2& point, const bramesh::Matrix4& modelview,
                                const double* projection, const int* viewport)
{
    double mv[16];
    toGLMatrix(modelview, mv);
    const double px = std::trunc(point.x);
    const double py = std::trunc(point.y);
    // unProject leaves its outputs alone when it fails, so these zeros give defined points. If
    // both calls fail, the direction is the zero vector, which snapDirection does not divide.
    double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    unProject(px, py, 0.0, mv, projection, viewport, &nx, &ny, &nz);
    unProject(px, py, 1.0, mv, projection, viewport, &fx, &fy, &fz);
    bramesh::Vector3 dir(float(fx - nx), float(fy - ny), float(fz - nz));
    snapDirection(dir);
    return bramesh::Ray(bramesh::Vector3(float(nx), float(ny), float(nz)), dir);
}

// The direction is taken as the difference of two transformed points, so translation cancels out
// and no separate direction matrix is needed. Scale in the matrix is removed by normalising.
bramesh::Ray PublicFunc::transformRay(const bramesh::Ray& ray, const bramesh::Matrix4& m)
{
    const bramesh::Vector3 o = transformPoint(m, ray.origin);
    const bramesh::Vector3 p = transformPoint(m, ray.origin + ray.direction * 100.0f);
    bramesh::Vector3 dir = p - o;
    snapDirection(dir);
    return bramesh::Ray(o, dir);
}

// Divides by w, so projective matrices work too; for an affine matrix w is 1. The matrix must not
// give w = 0 for the point.
bramesh::Vector3 PublicFunc::transformPoint(const bramesh::Matrix4& m, const bramesh::Vector3& p)
{
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return bramesh::Vector3((m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / w,
                            (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / w,
                            (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) / w);
}

bramesh::AABB PublicFunc::calcAABB(const std::vector<bramesh::Vector3>& points, const bramesh::Matrix4& m)
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& p : points) {
        const bramesh::Vector3 q = transformPoint(m, p);
        box.min = bramesh::Vector3(std::min(box.min.x, q.x), std::min(box.min.y, q.y), std::min(box.min.z, q.z));
        box.max = bramesh::Vector3(std::max(box.max.x, q.x), std::max(box.max.y, q.y), std::max(box.max.z, q.z));
    }
    return box;
}

// Points that Project refuses are skipped rather than ending the loop. If none remain, the
// inverted rectangle of the accumulator is returned.
bramesh::Rect PublicFunc::calcProjectRect(const std::vector<bramesh::Vector3>& points,
                                          const bramesh::Matrix4& modelview, const double* projection,
                                          const int* viewport)
{
    double mv[16];
    toGLMatrix(modelview, mv);
    RectAccumulator acc;
    double x, y, z;
    for (const auto& p : points) {
        if (Project(p.x, p.y, p.z, mv, projection, viewport, &x, &y, &z))
            acc.add(x, y);
    }
    return acc.rect();
}

bramesh::Rect PublicFunc::calcProjectRect(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4& modelview,
                                          const double* projection, const int* viewport)
{
    if (!mesh)
        return bramesh::Rect::invalid;
    return calcProjectRect(mesh->vertices(), modelview, projection, viewport);
}

bramesh::Rect PublicFunc::projectRect(const bramesh::AABB& box, const bramesh::Matrix4& modelview,
                                      const double* projection, const int* viewport)
{
    double mv[16];
    toGLMatrix(modelview, mv);
    RectAccumulator acc;
    const bramesh::Vector3* corners[2] = {&box.min, &box.max};
    double x, y, z;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick min or max for x, y and z, so i = 6 is min x, max y, max z.
        const double cx = corners[i & 1]->x, cy = corners[(i >> 1) & 1]->y, cz = corners[(i >> 2) & 1]->z;
        if (Project(cx, cy, cz, mv, projection, viewport, &x, &y, &z))
            acc.add(x, y);
    }
    return acc.rect();
}

// Uses only the diagonal of the scene's scale matrix. With a ratio of 2, a coordinate of 10
// becomes 20, or 5 with divide set; dividing needs non-zero ratios.
void PublicFunc::getModelScaleAABB(bramesh::AABB& box, bool divide)
{
    const bramesh::Matrix4& s = Singleton<Scene>::getInstance()->scaleMatrix();
    const bramesh::Vector3 ratio(s[0][0], s[1][1], s[2][2]);
    for (bramesh::Vector3* corner : {&box.min, &box.max}) {
        if (divide)
            *corner = bramesh::Vector3(corner->x / ratio.x, corner->y / ratio.y, corner->z / ratio.z);
        else
            *corner = bramesh::Vector3(corner->x * ratio.x, corner->y * ratio.y, corner->z * ratio.z);
    }
}

bramesh::AABB PublicFunc::convertRealAABB(const bramesh::AABB& box, const bramesh::Matrix4& m)
{
    // An empty box (minimum above maximum) has no corners to span; it is
    // mapped corner by corner and stays empty under the scene's scale.
    if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z)
        return bramesh::AABB(transformPoint(m, box.min), transformPoint(m, box.max));
    // All eight corners: under a turn or a mirror the images of the two
    // extreme corners span a box that is inverted or too thin.
    bramesh::AABB out = bramesh::AABB::invalid;
    // A quarter turn about z takes the corners (0, 0) and (2, 1) to (0, 0) and (-1, 2), which puts
    // the mapped minimum's x above the maximum's. Taking min and max over all eight images
    // restores the order.
    for (int i = 0; i < 8; ++i) {
        const bramesh::Vector3 q = transformPoint(
            m, bramesh::Vector3(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                i & 4 ? box.max.z : box.min.z));
        out.min = bramesh::Vector3(std::min(out.min.x, q.x), std::min(out.min.y, q.y), std::min(out.min.z, q.z));
        out.max = bramesh::Vector3(std::max(out.max.x, q.x), std::max(out.max.y, q.y), std::max(out.max.z, q.z));
    }
    return out;
}

// Moves every face outward by v, so each side grows by twice that component. A negative component
// shrinks the box and inverts it once it exceeds half the side.
void PublicFunc::aabbOffset(bramesh::AABB& box, bramesh::Vector3 v)
{
    box.min -= v;
    box.max += v;
}

// No line break is added, so the format must bring its own. As with printf, the arguments must
// match the format.
void PublicFunc::printLog(const char* file, int line, const char* format, ...)
{
    std::printf("[%s, %d]: ", file, line);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

} // namespace graph
