#pragma once
// Which side of a triangle's plane a point lies on, with the plane's
// products formed once for all the points tested against it.

#include "MeshData.h"

#include "meshkernel/ExactPredicates.h"

#include <cmath>

namespace hlv::detail {

// The sign of orient3d(a, b, c, d) as meshkernel::orient3d gives it; rare
// in the pair search, so kept out of its loops.
[[gnu::noinline, gnu::cold]] inline int exactSide(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d)
{
    const double pa[3] = {a[0], a[1], a[2]}, pb[3] = {b[0], b[1], b[2]}, pc[3] = {c[0], c[1], c[2]},
                 pd[3] = {d[0], d[1], d[2]};
    const int sign = meshkernel::orient3dFiltered(pa, pb, pc, pd);
    return sign != meshkernel::kOrientUnsettled ? sign : meshkernel::orient3d(pa, pb, pc, pd);
}

// orient3d(a, b, c, d) = -(d - a) . ((b - a) x (c - a)). In doubles from
// float corners each of its monomials u_j v_k w_i passes through at most
// eight roundings (three differences, the product u_j v_k, the cross
// product's difference, the product with w_i, two sums), so the computed
// value lies within gamma_8 = 8e/(1-8e) times the exact permanent
// P = sum |w_i| (|u_j v_k| + |u_k v_j|) of the exact value (e = 2^-53). The
// permanent formed from the rounded terms is at least P (1-e)^8, and the
// bound's own product rounds once more, so 9e times the computed permanent
// covers the error. From float corners nothing overflows (|term| < 2^390)
// or underflows (a non-zero product of float differences is at least
// 2^-447). A sign is claimed only when the value clears the bound; a zero
// permanent means every monomial, and with them the value, is exactly zero.
// Anything else, and any corner that is not finite (the permanent is then
// infinite or NaN), goes to the exact test, so the answers are the exact
// test's by construction.
class PlaneSide {
public:
    [[gnu::always_inline]] PlaneSide(const Vec3f& a, const Vec3f& b, const Vec3f& c) : a_(a), b_(b), c_(c)
    {
        const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1], uz = double(b[2]) - a[2];
        const double vx = double(c[0]) - a[0], vy = double(c[1]) - a[1], vz = double(c[2]) - a[2];
        const double yz = uy * vz, zy = uz * vy, zx = uz * vx, xz = ux * vz, xy = ux * vy, yx = uy * vx;
        n_[0] = yz - zy;
        n_[1] = zx - xz;
        n_[2] = xy - yx;
        m_[0] = std::fabs(yz) + std::fabs(zy);
        m_[1] = std::fabs(zx) + std::fabs(xz);
        m_[2] = std::fabs(xy) + std::fabs(yx);
    }

    // The sign of orient3d(a, b, c, d).
    [[gnu::always_inline]] int side(const Vec3f& d) const
    {
        const double wx = double(d[0]) - a_[0], wy = double(d[1]) - a_[1], wz = double(d[2]) - a_[2];
        const double value = n_[0] * wx + n_[1] * wy + n_[2] * wz;
        const double permanent = m_[0] * std::fabs(wx) + m_[1] * std::fabs(wy) + m_[2] * std::fabs(wz);
        constexpr double kBound = 9.0 * 1.1102230246251565e-16;
        const double bound = kBound * permanent;
        if (value > bound) {
            return -1;
        }
        if (-value > bound) {
            return 1;
        }
        if (permanent == 0.0) {
            return 0;
        }
        // Neighbouring faces share corners, and with two of the four points
        // alike the exact value is zero, while the rounded one often lands
        // inside the bound. A finite permanent means every coordinate is
        // finite (an infinite one makes a difference, and so the permanent,
        // infinite or NaN).
        if (std::isfinite(permanent) && (d == a_ || d == b_ || d == c_ || a_ == b_ || b_ == c_ || a_ == c_)) {
            return 0;
        }
        return exactSide(a_, b_, c_, d);
    }

private:
    Vec3f a_, b_, c_;
    double n_[3];
    double m_[3];
};

inline int orient3dSide(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d)
{
    return PlaneSide(a, b, c).side(d);
}

} // namespace hlv::detail
