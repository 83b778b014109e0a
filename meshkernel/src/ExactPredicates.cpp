#include "meshkernel/ExactPredicates.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>

namespace meshkernel {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

namespace {

bool samePoint(const double p[3], const double q[3])
{
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// The determinant in doubles with Shewchuk's a-priori error bound
// ((7 + 56 eps) eps times the permanent): when it clears the bound its sign
// is exact, and most calls end here without the kernel's filter machinery.
// 0 when the bound is not cleared (or on NaN and infinities).
int filteredOrient3d(const double a[3], const double b[3], const double c[3], const double d[3])
{
    constexpr double eps = 1.1102230246251565e-16; // 2^-53
    constexpr double bound = (7.0 + 56.0 * eps) * eps;
    const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
    const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
    const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
    const double errbound = bound * permanent;
    if (det > errbound) {
        return 1;
    }
    if (-det > errbound) {
        return -1;
    }
    return 0;
}

} // namespace

int orient3d(const double a[3], const double b[3], const double c[3], const double d[3])
{
    // A repeated point makes the volume exactly zero. Triangles that share a
    // corner ask this all the time, and the filtered predicate can settle an
    // exact zero only by its slow exact arithmetic.
    if (samePoint(d, a) || samePoint(d, b) || samePoint(d, c) || samePoint(a, b) || samePoint(b, c) ||
        samePoint(a, c))
        return 0;
    if (const int sign = filteredOrient3d(a, b, c, d))
        return sign;
    const Kernel::Point_3 pa(a[0], a[1], a[2]), pb(b[0], b[1], b[2]), pc(c[0], c[1], c[2]),
        pd(d[0], d[1], d[2]);
    // CGAL answers POSITIVE when d lies on the side the normal
    // (b - a) x (c - a) points to; the convention callers expect (Shewchuk's)
    // counts that side negative.
    switch (CGAL::orientation(pa, pb, pc, pd)) {
    case CGAL::POSITIVE: return -1;
    case CGAL::NEGATIVE: return 1;
    default: return 0;
    }
}

int orient2d(const double a[2], const double b[2], const double c[2])
{
    const Kernel::Point_2 pa(a[0], a[1]), pb(b[0], b[1]), pc(c[0], c[1]);
    switch (CGAL::orientation(pa, pb, pc)) {
    case CGAL::LEFT_TURN: return 1;
    case CGAL::RIGHT_TURN: return -1;
    default: return 0;
    }
}

} // namespace meshkernel
