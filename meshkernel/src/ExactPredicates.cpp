#include "meshkernel/ExactPredicates.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>

namespace meshkernel {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

int orient3d(const double a[3], const double b[3], const double c[3], const double d[3])
{
    // A repeated point makes the volume exactly zero. Triangles that share a
    // corner ask this all the time, and the filtered predicate can settle an
    // exact zero only by its slow exact arithmetic; most other calls end at
    // the filter without the kernel's machinery.
    if (const int sign = orient3dFiltered(a, b, c, d); sign != kOrientUnsettled)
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
    if (const int sign = orient2dFiltered(a, b, c); sign != kOrientUnsettled)
        return sign;
    const Kernel::Point_2 pa(a[0], a[1]), pb(b[0], b[1]), pc(c[0], c[1]);
    switch (CGAL::orientation(pa, pb, pc)) {
    case CGAL::LEFT_TURN: return 1;
    case CGAL::RIGHT_TURN: return -1;
    default: return 0;
    }
}

} // namespace meshkernel
