/*
 * Projects a point onto a triangle, either clamped to the triangle or on its unbounded plane, and
 * returns corner weights with the squared distance. `planar` hands faces too thin for a stable
 * plane to `closest`, which itself falls back to the three sides when a triangle has no area. The
 * weights follow the corner order and sum to one up to rounding, so they can blend any values held
 * at the corners.
 */
#include "Projection.h"

#include <cmath>

namespace repairappearance {

namespace {

using pointmath::sub;
using pointmath::dot;

Point vertex(const std::vector<float>& positions, std::uint32_t index)
{
    const float* p = positions.data() + 3 * std::size_t{index};
    return {p[0], p[1], p[2]};
}

Hit weighted(const Point& p, const Point& a, const Point& b, const Point& c, std::uint32_t face, double w0,
             double w1, double w2)
{
    const Point q{w0 * a.x + w1 * b.x + w2 * c.x, w0 * a.y + w1 * b.y + w2 * c.y, w0 * a.z + w1 * b.z + w2 * c.z};
    const Point d = sub(p, q);
    return {face, dot(d, d), w0, w1, w2};
}

// Parameter of the nearest point on segment x..y and its squared distance.
double segmentParameter(const Point& p, const Point& x, const Point& y, double& distance2)
{
    const Point xy = sub(y, x);
    const double length2 = dot(xy, xy);
    // A segment of no length gives 0/0 here; the test below turns that into the first end.
    double s = dot(sub(p, x), xy) / length2;
    if (!(length2 > 0 && s > 0))
        s = 0;
    if (s > 1)
        s = 1;
    const Point q{x.x + s * xy.x, x.y + s * xy.y, x.z + s * xy.z};
    const Point d = sub(p, q);
    distance2 = dot(d, d);
    return s;
}

} // namespace

// Tests the corner and side regions in turn and reaches the inside last. For a (0,0,0), b (4,0,0),
// c (0,4,0) and p (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so side ab takes it with v = 4/16
// and weights 0.75, 0.25, 0.
Hit closest(const Point& p, const Point& a, const Point& b, const Point& c, std::uint32_t face)
{
    const Point ab = sub(b, a), ac = sub(c, a);
    const Point ap = sub(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return weighted(p, a, b, c, face, 1, 0, 0);
    const Point bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return weighted(p, a, b, c, face, 0, 1, 0);
    const double vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so d3 < d1 keeps a side of no length from dividing by
    // zero.
    if (vc <= 0 && d1 >= 0 && d3 <= 0 && d3 < d1) {
        const double v = d1 / (d1 - d3);
        return weighted(p, a, b, c, face, 1 - v, v, 0);
    }
    const Point cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return weighted(p, a, b, c, face, 0, 0, 1);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0 && d6 < d2) {
        const double w = d2 / (d2 - d6);
        return weighted(p, a, b, c, face, 1 - w, 0, w);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0 && (d4 - d3) + (d5 - d6) > 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return weighted(p, a, b, c, face, 0, 1 - w, w);
    }
    const double denominator = va + vb + vc;
    if (denominator > 0 && std::isfinite(denominator)) {
        const double v = vb / denominator, w = vc / denominator;
        return weighted(p, a, b, c, face, 1 - v - w, v, w);
    }
    // Degenerate triangle: the nearest of its three segments.
    double distanceAb = 0, distanceBc = 0, distanceCa = 0;
    const double sAb = segmentParameter(p, a, b, distanceAb);
    const double sBc = segmentParameter(p, b, c, distanceBc);
    const double sCa = segmentParameter(p, c, a, distanceCa);
    // A NaN here would make both comparisons below false and keep this side; infinity lets another
    // side take over.
    if (!std::isfinite(distanceAb))
        distanceAb = std::numeric_limits<double>::infinity();
    int best = 0;
    double bestDistance = distanceAb;
    if (distanceBc < bestDistance) {
        best = 1;
        bestDistance = distanceBc;
    }
    if (distanceCa < bestDistance)
        best = 2;
    if (best == 0)
        return weighted(p, a, b, c, face, 1 - sAb, sAb, 0);
    if (best == 1)
        return weighted(p, a, b, c, face, 0, 1 - sBc, sBc);
    // This side was measured from c to a, so its parameter is a's weight.
    return weighted(p, a, b, c, face, sCa, 0, 1 - sCa);
}

Hit planar(const repairwire::Mesh& mesh, std::uint32_t face, const Point& point)
{
    const std::uint32_t* t = mesh.indices.data() + 3 * std::size_t{face};
    const Point a = vertex(mesh.positions, t[0]), b = vertex(mesh.positions, t[1]), c = vertex(mesh.positions, t[2]);
    const Point e1 = sub(b, a), e2 = sub(c, a);
    const double l1 = dot(e1, e1), l2 = dot(e2, e2), m = dot(e1, e2);
    const double e = l1 * l2;
    const double g = e - m * m;
    // g / e is the squared sine of the angle at a, so faces with a sine of a millionth or less go
    // to the fallback.
    if (g <= 1e-12 * e || !std::isfinite(g))
        return closest(point, a, b, c, face);
    const Point ap = sub(point, a);
    const double d1 = dot(ap, e1), d2 = dot(ap, e2);
    const double u = (d1 * l2 - d2 * m) / g;
    // For corners (0,0,0), (4,0,0), (0,4,0) and the point (5,1,2), u is 1.25 and v 0.25. The first
    // weight is then -0.5, which tells that the foot lies outside the face.
    const double v = (d2 * l1 - d1 * m) / g;
    const Point q{a.x + u * e1.x + v * e2.x, a.y + u * e1.y + v * e2.y, a.z + u * e1.z + v * e2.z};
    const Point d = sub(point, q);
    return {face, dot(d, d), 1 - u - v, u, v};
}

namespace topology {

Point normal(const std::vector<float>& positions, const std::uint32_t* triangle)
{
    const Point a = vertex(positions, triangle[0]), b = vertex(positions, triangle[1]),
                c = vertex(positions, triangle[2]);
    const Point u = sub(b, a), v = sub(c, a);
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

} // namespace topology

} // namespace repairappearance
