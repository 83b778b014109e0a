/*
 * Finds a small sphere around a set of whole-number colour points, and splits such a set in two
 * around two distant points. get_sphere grows the sphere point by point: one that falls outside
 * becomes a boundary point and the earlier ones are tested again, with up to four boundary points
 * fixing the sphere through linear equations. The index it leaves in the sphere is a position in
 * the array and feeds split_sphere, so the array must keep its order between the two calls.
 * split_sphere then reorders it in place.
 */
#include "color/GetMinSphere.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace Ambrine {

namespace {

// Squared tolerance: points this close outside the sphere count as inside.
constexpr double kOutsideTolerance = 0.1;

int64_t sq(int64_t v) { return v * v; }

// Widened before the subtraction so that coordinates far apart do not wrap. The sum fits while
// each difference stays below about 1.7e9.
int64_t dist2(const ColorPos3i& a, const ColorPos3i& b)
{
    return sq(int64_t(a.x) - b.x) + sq(int64_t(a.y) - b.y) + sq(int64_t(a.z) - b.z);
}

int64_t norm2(const ColorPos3i& a) { return sq(a.x) + sq(a.y) + sq(a.z); }

void midpoint(const ColorPos3i& a, const ColorPos3i& b, double c[3])
{
    c[0] = double(int64_t(a.x) + b.x) * 0.5;
    c[1] = double(int64_t(a.y) + b.y) * 0.5;
    c[2] = double(int64_t(a.z) + b.z) * 0.5;
}

int32_t roundAway(double v) { return int32_t(v >= 0 ? v + 0.5 : v - 0.5); }

} // namespace

bool GetMinSphere::out_of_sphere(const double center[3], double r2, const ColorPos3i& p)
{
    // The slack is on the squared radius, so it shrinks as the sphere grows: at radius 10 it
    // reaches to about 10.005. Without it, rounding could put a boundary point just outside and
    // start a needless solve.
    return get_dist2(center, p) > r2 + kOutsideTolerance;
}

double GetMinSphere::get_dist2(const double center[3], const ColorPos3i& p)
{
    const double dx = p.x - center[0], dy = p.y - center[1], dz = p.z - center[2];
    return dx * dx + dy * dy + dz * dz;
}

// n must be at least 1, since pts[0] is read at once.
void GetMinSphere::get_sphere(const color_point_t* pts, int32_t n, min_sphere_t& sphere) const
{
    const ColorPos3i& p0 = pts[0].point;
    if (n == 1) {
        sphere.center = p0;
        sphere.radius = 0;
        sphere.index = 0;
        return;
    }
    if (n == 2) {
        const ColorPos3i& p1 = pts[1].point;
        sphere.center = {int32_t((int64_t(p0.x) + p1.x) / 2), int32_t((int64_t(p0.y) + p1.y) / 2),
                         int32_t((int64_t(p0.z) + p1.z) / 2)};
        sphere.radius = int32_t(std::sqrt(double(dist2(sphere.center, p0))) + 0.5);
        // Both ends are equally far from the exact midpoint, so the first can serve as the
        // starting point of a split.
        sphere.index = 0;
        return;
    }
    double c[3];
    double r2 = 0;
    int32_t index = 0;
    get_sphere(pts, n, c, r2, index);
    // Rounding happens only after the search, so it does not disturb the inside tests.
    sphere.center = {roundAway(c[0]), roundAway(c[1]), roundAway(c[2])};
    sphere.radius = int32_t(std::sqrt(r2) + 0.5);
    sphere.index = index;
}

// Needs n of at least 2. Each nested loop fixes one more boundary point and retests only the
// points before it. p0 is handed to the helpers instead of being looped over, so the inner loops
// start at 1. The work is near linear when few points fall outside, but an unfavourable order can
// bring it toward the fourth power of n.
void GetMinSphere::get_sphere(const color_point_t* pts, int32_t n, double c[3], double& r2, int32_t& index) const
{
    const ColorPos3i& p0 = pts[0].point;
    midpoint(p0, pts[1].point, c);
    r2 = get_dist2(c, p0);
    index = 0;
    for (int32_t i = 2; i < n; ++i) {
        const ColorPos3i& pi = pts[i].point;
        if (!out_of_sphere(c, r2, pi))
            continue;
        // Ends as the last point that forced a rebuild, which was used as a boundary point of the
        // final sphere; it stays 0 if the sphere of the first two points holds the rest.
        index = i;
        midpoint(p0, pi, c);
        r2 = get_dist2(c, pi);
        for (int32_t j = 1; j < i; ++j) {
            const ColorPos3i& pj = pts[j].point;
            if (!out_of_sphere(c, r2, pj))
                continue;
            // pi and pj are both held on the boundary from here; p0 joins them only if the sphere
            // on their diameter leaves it out.
            get_sphere2_1(pi, pj, p0, c, r2);
            for (int32_t k = 1; k < j; ++k) {
                const ColorPos3i& pk = pts[k].point;
                if (!out_of_sphere(c, r2, pk))
                    continue;
                get_sphere3_1(pi, pj, pk, p0, c, r2);
                for (int32_t l = 1; l < k; ++l) {
                    if (out_of_sphere(c, r2, pts[l].point))
                        get_sphere4(pi, pj, pk, pts[l].point, c, r2);
                }
            }
        }
    }
}

void GetMinSphere::get_sphere2(const ColorPos3i& a, const ColorPos3i& b, double c[3], double& r2) const
{
    midpoint(a, b, c);
    r2 = get_dist2(c, a);
}

void GetMinSphere::get_sphere2_1(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& p, double c[3],
                                 double& r2) const
{
    get_sphere2(a, b, c, r2);
    if (out_of_sphere(c, r2, p))
        get_sphere3(a, b, p, c, r2);
}

// The smallest sphere through three points has its centre in their plane. The first row states
// that, with the cross product as normal; the others put the centre equally far from a and b, and
// from a and c. For (0,0,0), (2,0,0) and (0,2,0) the rows say 4z = 0, -4x = -4 and -4y = -4, so
// the centre is (1,1,0) and r2 is 2.
void GetMinSphere::get_sphere3(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, double center[3],
                               double& r2) const
{
    const int64_t bx = int64_t(b.x) - a.x, by = int64_t(b.y) - a.y, bz = int64_t(b.z) - a.z;
    const int64_t cx = int64_t(c.x) - a.x, cy = int64_t(c.y) - a.y, cz = int64_t(c.z) - a.z;
    const double ux = double(by * cz - bz * cy), uy = double(bz * cx - bx * cz), uz = double(bx * cy - by * cx);
    const double m[3][4] = {
        {ux, uy, uz, ux * a.x + uy * a.y + uz * a.z},
        {double(2 * (a.x - b.x)), double(2 * (a.y - b.y)), double(2 * (a.z - b.z)), double(norm2(a) - norm2(b))},
        {double(2 * (a.x - c.x)), double(2 * (a.y - c.y)), double(2 * (a.z - c.z)), double(norm2(a) - norm2(c))},
    };
    slove_equations(m, center);
    r2 = get_dist2(center, a);
}

void GetMinSphere::get_sphere3_1(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, const ColorPos3i& d,
                                 double center[3], double& r2) const
{
    get_sphere3(a, b, c, center, r2);
    if (out_of_sphere(center, r2, d))
        get_sphere4(a, b, c, d, center, r2);
}

// Four points not in one plane fix the sphere. The centre is equally far from all of them, so the
// distance to a gives r2.
void GetMinSphere::get_sphere4(const ColorPos3i& a, const ColorPos3i& b, const ColorPos3i& c, const ColorPos3i& d,
                               double center[3], double& r2) const
{
    double m[3][4];
    make_equation(a, b, m[0]);
    make_equation(a, c, m[1]);
    make_equation(a, d, m[2]);
    slove_equations(m, center);
    r2 = get_dist2(center, a);
}

// Setting the squared distances from x to a and to b equal cancels the squares of x and leaves a
// plane. For a = (4,0,0) and b = (0,0,0) the row says 8x = 16, the plane x = 2.
void GetMinSphere::make_equation(const ColorPos3i& a, const ColorPos3i& b, double row[4])
{
    row[0] = double(2 * (int64_t(a.x) - b.x));
    row[1] = double(2 * (int64_t(a.y) - b.y));
    row[2] = double(2 * (int64_t(a.z) - b.z));
    row[3] = double(norm2(a) - norm2(b));
}

bool GetMinSphere::slove_equations(const double m[3][4], double x[3])
{
    // Cofactors of the 3 x 3 coefficient matrix.
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // The callers' coefficients are whole numbers, so an exact determinant is 0 or at least 1 in
    // size. On failure x keeps its old contents, and the callers then measure r2 from the centre
    // they came in with.
    if (std::fabs(det) < 1e-6) {
        std::printf("invalid equations.\n");
        return false;
    }
    const double c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    const double c11 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    const double c12 = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    const double c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    const double c21 = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    const double c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double inv = 1.0 / det;
    // Each unknown is the right-hand column times one column of cofactors, divided by det; the
    // signs are already inside the cofactors.
    x[0] = (m[0][3] * c00 + m[1][3] * c10 + m[2][3] * c20) * inv;
    x[1] = (m[0][3] * c01 + m[1][3] * c11 + m[2][3] * c21) * inv;
    x[2] = (m[0][3] * c02 + m[1][3] * c12 + m[2][3] * c22) * inv;
    return true;
}

int32_t GetMinSphere::get_farthest_point(const color_point_t* pts, int32_t n, const ColorPos3i& from) const
{
    if (n < 2)
        return 0;
    int32_t best = 0;
    int64_t bestD = dist2(pts[0].point, from);
    for (int32_t i = 1; i < n; ++i) {
        const int64_t d = dist2(pts[i].point, from);
        // Strictly greater, so the lowest index wins a tie and coinciding points give 0.
        if (d > bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Needs n of at least 2. Afterwards [0, d) and [d, n) are the groups, each led by its seed and
// then the point farthest from that seed. With x values 0, 1, 9, 2, 10 and index 0 the seeds are 0
// and 10, d is 3 and the array ends as 0, 2, 1 and 10, 9.
int32_t GetMinSphere::split_sphere(color_point_t* pts, int32_t n, const min_sphere_t& sphere) const
{
    const int32_t a = sphere.index == -1 ? get_farthest_point(pts, n, sphere.center) : sphere.index;
    std::swap(pts[0], pts[a]);
    const int32_t b = get_farthest_point(pts, n, pts[0].point);
    std::swap(pts[n - 1], pts[b]);
    int32_t fa = -1, fb = -1;
    const int32_t d = split_points(pts, n, fa, fb);
    if (fa != -1)
        std::swap(pts[1], pts[fa]);
    if (fb != -1)
        std::swap(pts[d + 1], pts[fb]);
    // The second seed still sits at the end and moves to the head of its group. With d = n - 2 the
    // swap above has already put it there, and another would undo that.
    if (d != n - 2)
        std::swap(pts[d], pts[n - 1]);
    return d;
}

// The seeds at both ends stay put while i and j close in: points in [1, i) are nearer to A, those
// in [j, n) are not. A tie goes to the side of B. fa or fb stays -1 when its group holds nothing
// apart from the seed or copies of it.
int32_t GetMinSphere::split_points(color_point_t* pts, int32_t n, int32_t& fa, int32_t& fb) const
{
    fa = fb = -1;
    if (n < 3)
        return 1;
    const ColorPos3i A = pts[0].point;
    const ColorPos3i B = pts[n - 1].point;
    int32_t i = 1, j = n - 1;
    int64_t maxA = 0, maxB = 0;
    while (i < j) {
        const int64_t dA = dist2(pts[i].point, A);
        const int64_t dB = dist2(pts[i].point, B);
        if (dA < dB) {
            if (dA > maxA) {
                maxA = dA;
                fa = i;
            }
            ++i;
        } else {
            // The point swapped in has not been tested yet, so i stays. Settled points do not move
            // again, which keeps fa and fb valid.
            std::swap(pts[j - 1], pts[i]);
            --j;
            if (dB > maxB) {
                maxB = dB;
                fb = j;
            }
        }
    }
    return i;
}

} // namespace Ambrine
