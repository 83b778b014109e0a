/*
 * Provides geometry helpers: face normals, a clamped arc cosine, ray hits on boxes and triangles,
 * and polygon tests in 2D. The ray tests return a hit flag with a distance that means nothing when
 * the flag is false. The box test tries the faces that look towards the origin and keeps the
 * nearest hit, and the polygon scan applies the single-edge test to consecutive points.
 */
#include "bramesh/Maths.h"

#include <cmath>

#include "bramesh/AABB.h"
#include "bramesh/Ray.h"

namespace bramesh {

// Not normalised: the length is twice the triangle's area, and zero for collinear points.
Vector3 Math::calculateFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return (b - a).cross(c - a);
}

float Math::ACos(float x)
{
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where std::acos
    // would return NaN.
    if (x <= -1.0f)
        return pi;
    if (x >= 1.0f)
        return 0.0f;
    return std::acos(x); // NaN stays NaN: a broken normal must not pass for a straight angle
}

namespace {

// Tests the face of axis `axis` at coordinate `plane`; the other two axes
// must lie within the box's closed ranges at the hit point.
void testFace(const Ray& ray, const AABB& box, std::size_t axis, float plane, bool& hit, float& lowT)
{
    // Callers pass only axes along which the direction is non-zero, so this cannot divide by zero.
    const float t = (plane - ray.origin[axis]) / ray.direction[axis];
    if (t < 0.0f)
        return;
    const Vector3 p = ray.origin + ray.direction * t;
    for (std::size_t k = 0; k < 3; ++k) {
        // The point lies on this plane by construction; testing it could reject a hit through
        // rounding.
        if (k == axis)
            continue;
        if (p[k] < box.min[k] || p[k] > box.max[k])
            return;
    }
    // lowT starts at 0, so the flag is needed to accept the first hit.
    if (!hit || t < lowT) {
        hit = true;
        lowT = t;
    }
}

} // namespace

std::pair<bool, float> Math::intersects(const Ray& ray, const AABB& box)
{
    const Vector3& o = ray.origin;
    const Vector3& d = ray.direction;
    // Strictly inside counts as a hit at distance 0. An origin on a face goes through the loop
    // instead, and hits at 0 if it heads inwards.
    if (o.x > box.min.x && o.y > box.min.y && o.z > box.min.z && o.x < box.max.x && o.y < box.max.y
        && o.z < box.max.z)
        return {true, 0.0f};

    bool hit = false;
    float lowT = 0.0f;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (o[axis] <= box.min[axis] && d[axis] > 0.0f)
            testFace(ray, box, axis, box.min[axis], hit, lowT);
        if (o[axis] >= box.max[axis] && d[axis] < 0.0f)
            testFace(ray, box, axis, box.max[axis], hit, lowT);
    }
    return {hit, lowT};
}

std::pair<bool, float> Math::intersects(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 p = ray.direction.cross(e2);
    float det = e1.dot(p);
    Vector3 s;
    // Triangles are hit from both sides: for a negative determinant s and det both change sign, so
    // the range checks below serve either case.
    if (det > 0.0f) {
        s = ray.origin - a;
    } else {
        s = a - ray.origin;
        det = -det;
    }
    // Rejects rays nearly parallel to the triangle and triangles with almost no area.
    if (det < 0.000001f)
        return {false, 0.0f};

    // u and v stay scaled by det, which delays the division until a hit is certain. For corners
    // (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), det is 1, u and v are
    // 0.25 and the distance is 1.
    const float u = s.dot(p);
    if (u < 0.0f || u > det)
        return {false, 0.0f};
    const Vector3 q = s.cross(e1);
    const float v = ray.direction.dot(q);
    if (v < 0.0f || u + v > det)
        return {false, 0.0f};
    return {true, e2.dot(q) / det};
}

bool Math::isPointInPolygon(const Vector2& p, const std::vector<Vector2>& points)
{
    if (points.size() < 2)
        return false;
    int winding = 0;
    // Only consecutive points form edges, so the outline must repeat its first point at the end to
    // be closed.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector2& a = points[i - 1];
        const Vector2& b = points[i];
        const float k = (p.y - a.y) * (b.x - a.x) - (b.y - a.y) * (p.x - a.x);
        // Each edge includes its lower end and excludes its upper one, so a vertex level with p is
        // not counted twice. k is positive when p lies left of the edge.
        if (a.y <= p.y) {
            if (p.y < b.y && k > 0.0f)
                ++winding;
        } else if (b.y <= p.y && k < 0.0f) {
            --winding;
        }
    }
    return winding != 0;
}

bool Math::intersect(const Vector2& a, const Vector2& b, const std::vector<Vector2>& polygon,
                     const Vector2& rectMin, const Vector2& rectMax, float y, std::vector<Vector2>& out)
{
    if (y > rectMax.y || y < rectMin.y)
        return false;
    if ((a.x < rectMin.x && b.x < rectMin.x) || (a.x > rectMax.x && b.x > rectMax.x))
        return false;
    const std::size_t n = polygon.size();
    if (n < 2)
        return true;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vector2 hit;
        if (intersect(polygon[i], polygon[i + 1], polygon[(i + 2) % n], y, hit))
            out.push_back(hit);
    }
    // True means the quick rejections passed, not that a crossing was added to out.
    return true;
}

namespace {

constexpr float kOnLine = 0.001f;

// -1 below, 0 on, +1 above the line y.
int sideOf(const Vector2& p, float y)
{
    const float dy = p.y - y;
    if (dy > kOnLine)
        return 1;
    if (dy < -kOnLine)
        return -1;
    return 0;
}

} // namespace

bool Math::intersect(const Vector2& p0, const Vector2& p1, const Vector2& p2, float y, Vector2& out)
{
    const int s0 = sideOf(p0, y);
    const int s1 = sideOf(p1, y);
    if (s0 != 0 && s1 != 0) {
        if (s0 == s1)
            return false;
        // The ends lie on opposite sides, beyond the tolerance, so the divisor is not zero. From
        // (0,0) to (4,2) with y = 1 this gives (2,1).
        out = {p0.x - (p0.y - y) * (p0.x - p1.x) / (p0.y - p1.y), y};
        return true;
    }
    if (s0 != 0) { // p1 on the line: report it only where the outline crosses
        if (sideOf(p2, y) != -s0)
            return false;
        out = p1;
        return true;
    }
    if (s1 == 0) { // the edge lies on the line
        if (sideOf(p2, y) == 0)
            return false;
        out = p0;
        return true;
    }
    // A crossing at p0 is left to the edge that ends there, which avoids reporting it twice.
    return false; // p0 on the line, p1 off it
}

} // namespace bramesh
