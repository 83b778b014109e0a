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

// The products of a plane, formed by `of` alone, so a plane whose products
// were formed once and kept gives the sides of one formed afresh.
struct PlaneProducts {
    double n[3];
    double m[3];

    [[gnu::always_inline]] static PlaneProducts of(const Vec3f& a, const Vec3f& b, const Vec3f& c)
    {
        return ofOffsets(Offset::of(a, b), Offset::of(a, c));
    }

    // d - a in doubles, as every product here forms it.
    struct Offset {
        double x, y, z;

        [[gnu::always_inline]] static Offset of(const Vec3f& a, const Vec3f& d)
        {
            return {double(d[0]) - a[0], double(d[1]) - a[1], double(d[2]) - a[2]};
        }
    };

    // The plane of a, b, c from u = b - a and v = c - a.
    [[gnu::always_inline]] static PlaneProducts ofOffsets(const Offset& u, const Offset& v)
    {
        const double ux = u.x, uy = u.y, uz = u.z, vx = v.x, vy = v.y, vz = v.z;
        const double yz = uy * vz, zy = uz * vy, zx = uz * vx, xz = ux * vz, xy = ux * vy, yx = uy * vx;
        PlaneProducts p;
        p.n[0] = yz - zy;
        p.n[1] = zx - xz;
        p.n[2] = xy - yx;
        p.m[0] = std::fabs(yz) + std::fabs(zy);
        p.m[1] = std::fabs(zx) + std::fabs(xz);
        p.m[2] = std::fabs(xy) + std::fabs(yx);
        return p;
    }

    // Whether the exact normal's component on `axis` is certainly not zero:
    // n[axis] passes through four roundings from the exact value, each
    // within e of the permanent m[axis], so a value past 9e m[axis] cannot
    // be a rounded zero (a zero permanent claims nothing).
    [[gnu::always_inline]] bool certainlyNonZero(int axis) const
    {
        return std::fabs(n[axis]) > 9.0 * 1.1102230246251565e-16 * m[axis];
    }
};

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
//
// PlaneView: a plane whose three corners (side by side) and products are kept
// elsewhere, as the pair search keeps one per triangle.
class PlaneView {
public:
    [[gnu::always_inline]] PlaneView(const Vec3f* corners, const PlaneProducts& products)
        : c_(corners), p_(&products)
    {
    }

    // The sign of orient3d(a, b, c, d).
    [[gnu::always_inline]] int side(const Vec3f& d) const
    {
        return sideOf(c_[0], c_[1], c_[2], *p_, d, PlaneProducts::Offset::of(c_[0], d));
    }

    // The same for the plane of a, b, c whose products are p, and w = d - a.
    [[gnu::always_inline]] static int sideOf(const Vec3f& a, const Vec3f& b, const Vec3f& c, const PlaneProducts& p,
        const Vec3f& d, const PlaneProducts::Offset& w)
    {
        const double wx = w.x, wy = w.y, wz = w.z;
        const double value = p.n[0] * wx + p.n[1] * wy + p.n[2] * wz;
        const double permanent = p.m[0] * std::fabs(wx) + p.m[1] * std::fabs(wy) + p.m[2] * std::fabs(wz);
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
        if (std::isfinite(permanent) && (d == a || d == b || d == c || a == b || b == c || a == c)) {
            return 0;
        }
        return exactSide(a, b, c, d);
    }

private:
    const Vec3f* c_;
    const PlaneProducts* p_;
};

// The planes through one edge p q and a third point, each point tested
// against them: the differences from p are formed once for all of them, and
// each sign is the one PlaneSide(p, q, x).side(y) gives (the same values,
// the same bound), as an edge-against-triangle test asks three of them.
class EdgePlanes {
public:
    [[gnu::always_inline]] EdgePlanes(const Vec3f& p, const Vec3f& q) : p_(p), q_(q), u_(PlaneProducts::Offset::of(p, q)) {}

    [[gnu::always_inline]] PlaneProducts::Offset offset(const Vec3f& x) const { return PlaneProducts::Offset::of(p_, x); }

    // The sign of orient3d(p, q, x, y); v = offset(x), w = offset(y).
    [[gnu::always_inline]] int side(const Vec3f& x, const PlaneProducts::Offset& v, const Vec3f& y,
        const PlaneProducts::Offset& w) const
    {
        return PlaneView::sideOf(p_, q_, x, PlaneProducts::ofOffsets(u_, v), y, w);
    }

private:
    const Vec3f& p_;
    const Vec3f& q_;
    PlaneProducts::Offset u_;
};

// A plane formed on the spot.
class PlaneSide {
public:
    [[gnu::always_inline]] PlaneSide(const Vec3f& a, const Vec3f& b, const Vec3f& c)
        : c_{a, b, c}, p_(PlaneProducts::of(a, b, c))
    {
    }

    [[gnu::always_inline]] int side(const Vec3f& d) const { return view().side(d); }

    // Valid while this plane lives.
    [[gnu::always_inline]] PlaneView view() const { return PlaneView(c_, p_); }

private:
    Vec3f c_[3];
    PlaneProducts p_;
};

inline int orient3dSide(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d)
{
    return PlaneSide(a, b, c).side(d);
}

} // namespace hlv::detail
