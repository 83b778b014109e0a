#pragma once

// Angle constants and the geometric tests the core uses for picking,
// collision, hole filling and voxel filling.

#include <utility>
#include <vector>

#include "bramesh/Vector3.h"

namespace bramesh {

class AABB;
class Ray;

class Math
{
public:
    static constexpr float pi = 3.14159274f;
    static constexpr float twoPi = 6.28318548f;
    static constexpr float halfPi = 1.57079637f;
    static constexpr float deg2Rad = 0.0174532924f;
    static constexpr float rad2Deg = 57.2957764f;

    // (b - a) x (c - a), not normalised: twice the area, pointing to the side
    // from which a, b, c run counter-clockwise.
    static Vector3 calculateFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c);

    // acos clamped to [0, pi]: pi at or below -1 (and for NaN), 0 at or
    // above 1.
    static float ACos(float x);

    // Ray against box: (hit, distance); an origin strictly inside gives
    // (true, 0). Only faces the ray enters from outside are tested.
    static std::pair<bool, float> intersects(const Ray& ray, const AABB& box);
    // Two-sided Moeller-Trumbore along the whole line: (hit, t); t is
    // negative for triangles behind the origin. Edges and corners hit.
    static std::pair<bool, float> intersects(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c);

    // Non-zero winding over the open chain points[0] .. points[n-1]; a closed
    // ring must repeat its first point at the end.
    static bool isPointInPolygon(const Vector2& p, const std::vector<Vector2>& points);

    // Scan-line crossings at height y: appends to out every crossing of the
    // open chain polygon with the line. Returns false (adding nothing) when
    // the line or the segment a-b misses the bounding rectangle
    // rectMin..rectMax, true otherwise.
    static bool intersect(const Vector2& a, const Vector2& b, const std::vector<Vector2>& polygon,
                          const Vector2& rectMin, const Vector2& rectMax, float y, std::vector<Vector2>& out);
    // One step of the scan: the edge p0-p1 followed by p2 against the line y.
    static bool intersect(const Vector2& p0, const Vector2& p1, const Vector2& p2, float y, Vector2& out);
};

} // namespace bramesh
