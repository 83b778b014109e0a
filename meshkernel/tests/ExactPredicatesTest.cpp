#include "meshkernel/ExactPredicates.h"

#include <gtest/gtest.h>

namespace {

TEST(ExactPredicates, Orient3dSignsFollowTheBelowIsPositiveConvention)
{
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    const double below[3] = {0.2, 0.2, -1}, above[3] = {0.2, 0.2, 1}, on[3] = {5, -3, 0};
    EXPECT_EQ(meshkernel::orient3d(a, b, c, below), 1);
    EXPECT_EQ(meshkernel::orient3d(a, b, c, above), -1);
    EXPECT_EQ(meshkernel::orient3d(a, b, c, on), 0);
}

TEST(ExactPredicates, NearlyCoplanarPointsAreNotRoundedToZero)
{
    // 1e-300 above the plane: any floating-point determinant rounds this away.
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    const double d[3] = {0.3, 0.3, 1e-300};
    EXPECT_EQ(meshkernel::orient3d(a, b, c, d), -1);
}

TEST(ExactPredicates, Orient2dOnTurnsAndALineThroughNonRepresentableSteps)
{
    const double a[2] = {0, 0}, b[2] = {1, 0};
    const double left[2] = {0.5, 1}, right[2] = {0.5, -1}, on[2] = {7, 0};
    EXPECT_EQ(meshkernel::orient2d(a, b, left), 1);
    EXPECT_EQ(meshkernel::orient2d(a, b, right), -1);
    EXPECT_EQ(meshkernel::orient2d(a, b, on), 0);
    // 0.1 steps are not exact in binary: (0.1, 0.1), (0.2, 0.2), (0.3, 0.3)
    // are not exactly collinear, and the sign must say so consistently.
    const double p[2] = {0.1, 0.1}, q[2] = {0.2, 0.2}, r[2] = {0.3, 0.3};
    const int s = meshkernel::orient2d(p, q, r);
    EXPECT_EQ(meshkernel::orient2d(q, r, p), s);
    EXPECT_EQ(meshkernel::orient2d(q, p, r), -s);
}

} // namespace

namespace {

// Any repeated point gives an exactly flat volume, whichever slot it fills,
// also where the other points are far apart and far from the origin.
TEST(ExactPredicates, Orient3dOfARepeatedPointIsZero)
{
    const double a[3] = {1e6, -3.25, 7.5}, b[3] = {1e6 + 0.1, 2.0, -4.0}, c[3] = {-2e5, 0.3, 1e-7};
    const double d[3] = {5.0, 6.0, 7.0}, minusZero[3] = {-0.0, 0.0, -0.0}, zero[3] = {0.0, -0.0, 0.0};
    const double* points[] = {a, b, c, d};
    for (int repeated = 0; repeated < 4; ++repeated)
        for (int slot = 0; slot < 4; ++slot) {
            if (slot == repeated)
                continue;
            const double* p[4] = {points[0], points[1], points[2], points[3]};
            p[slot] = points[repeated];
            EXPECT_EQ(meshkernel::orient3d(p[0], p[1], p[2], p[3]), 0) << repeated << " in slot " << slot;
        }
    EXPECT_EQ(meshkernel::orient3d(a, b, minusZero, zero), 0);
    EXPECT_NE(meshkernel::orient3d(a, b, c, d), 0);
}

} // namespace
