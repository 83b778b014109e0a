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
