#pragma once

#include <cmath>

// Exact orientation tests on double coordinates. Only the sign is exact;
// callers that need "exactly zero" (coplanar, collinear) read it from here.
namespace meshkernel {

// Sign of the volume of (a, b, c, d): +1 when d lies below the plane through
// a, b, c seen counter-clockwise from above, -1 above, 0 on it.
int orient3d(const double a[3], const double b[3], const double c[3], const double d[3]);

// What the quick filters below answer where only exact arithmetic can.
inline constexpr int kOrientUnsettled = 2;

// The sign of det where it lies beyond the error bound errbound, else
// kOrientUnsettled (also for NaN): the filters' last step.
inline int signBeyond(double det, double errbound)
{
    if (det > errbound)
        return 1;
    if (-det > errbound)
        return -1;
    return kOrientUnsettled;
}

// The cheap part of orient3d: its answer when a repeated point (exactly
// zero) or the determinant in doubles with Shewchuk's a-priori error bound
// ((7 + 56 eps) eps times the permanent) settles it, else kOrientUnsettled.
// Inline, so that callers testing millions of triangle pairs pay a call
// only for the rare cases the exact arithmetic must settle.
inline int orient3dFiltered(const double a[3], const double b[3], const double c[3], const double d[3])
{
    auto same = [](const double p[3], const double q[3]) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; };
    if (same(d, a) || same(d, b) || same(d, c) || same(a, b) || same(b, c) || same(a, c))
        return 0;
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
    return signBeyond(det, bound * permanent);
}

// Sign of the area of (a, b, c): +1 counter-clockwise, -1 clockwise, 0 collinear.
int orient2d(const double a[2], const double b[2], const double c[2]);

// The cheap part of orient2d, as orient3dFiltered: a repeated point (the
// coplanar neighbours of a CAD mesh ask this all the time, and the kernel's
// filter settles an exact zero only by exact arithmetic) or the determinant
// in doubles within Shewchuk's bound ((3 + 16 eps) eps times the permanent),
// else kOrientUnsettled. Products too small to keep their relative error
// (and NaN or infinite ones) are left to the exact arithmetic.
inline int orient2dFiltered(const double a[2], const double b[2], const double c[2])
{
    auto same = [](const double p[2], const double q[2]) { return p[0] == q[0] && p[1] == q[1]; };
    if (same(a, b) || same(b, c) || same(a, c))
        return 0;
    constexpr double eps = 1.1102230246251565e-16; // 2^-53
    constexpr double bound = (3.0 + 16.0 * eps) * eps;
    const double left = (a[0] - c[0]) * (b[1] - c[1]);
    const double right = (a[1] - c[1]) * (b[0] - c[0]);
    const double det = left - right;
    const double permanent = std::fabs(left) + std::fabs(right);
    if (!(permanent > 1e-250))
        return kOrientUnsettled;
    return signBeyond(det, bound * permanent);
}

} // namespace meshkernel
