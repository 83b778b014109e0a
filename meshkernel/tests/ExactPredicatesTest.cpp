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

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <random>

namespace {

int kernelOrient3d(const double* a, const double* b, const double* c, const double* d)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    switch (CGAL::orientation(K::Point_3(a[0], a[1], a[2]), K::Point_3(b[0], b[1], b[2]), K::Point_3(c[0], c[1], c[2]),
        K::Point_3(d[0], d[1], d[2]))) {
    case CGAL::POSITIVE: return -1;
    case CGAL::NEGATIVE: return 1;
    default: return 0;
    }
}

// The quick double determinant may only answer where its sign is certain:
// on float corners (what meshes hold) of every kind of layout, general,
// just off a plane, tiny and far out, exactly flat (also where the double
// determinant rounds), huge and tiny scales,
// every answer is the kernel's exact one.
TEST(ExactPredicates, Orient3dAgreesWithTheExactKernelEverywhere)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int flat = 0, settled = 0;
    for (int scaleExp : {-30, 0, 2, 30}) {
        const float scale = std::ldexp(1.0f, scaleExp);
        for (int i = 0; i < 40000; ++i) {
            double p[4][3];
            for (auto& q : p)
                for (double& x : q)
                    x = unit(random) * 100.0f * scale;
            switch (i % 5) {
            case 1: { // on the plane through a, b, c, then rounded to float
                const float s = unit(random), t = unit(random);
                for (int k = 0; k < 3; ++k)
                    p[3][k] = float(p[0][k] + s * (p[1][k] - p[0][k]) + t * (p[2][k] - p[0][k]));
                break;
            }
            case 2: // a tiny triangle far from the origin
                for (int j = 1; j < 4; ++j)
                    for (int k = 0; k < 3; ++k)
                        p[j][k] = float(p[0][k] + unit(random) * 1e-5f * scale);
                break;
            case 3: // exactly flat
                for (auto& q : p)
                    q[2] = 1.5f * scale;
                break;
            case 4: { // exactly on a tilted plane, products past 53 bits
                const double i0 = std::floor(unit(random) * 2.0f), j0 = std::floor(unit(random) * 2.0f);
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 3; ++k)
                        p[j][k] = std::floor(unit(random) * 2097152.0f) * scale;
                for (int k = 0; k < 3; ++k)
                    p[3][k] = p[0][k] + i0 * (p[1][k] - p[0][k]) + j0 * (p[2][k] - p[0][k]);
                break;
            }
            default: break;
            }
            const int expected = kernelOrient3d(p[0], p[1], p[2], p[3]);
            flat += expected == 0 ? 1 : 0;
            ASSERT_EQ(meshkernel::orient3d(p[0], p[1], p[2], p[3]), expected) << "case " << i << " scale " << scaleExp;
            // The inline quick part that callers may run first answers the
            // same or leaves the case open.
            const int quick = meshkernel::orient3dFiltered(p[0], p[1], p[2], p[3]);
            if (quick != meshkernel::kOrientUnsettled) {
                ASSERT_EQ(quick, expected) << "case " << i << " scale " << scaleExp;
            }
            settled += quick != meshkernel::kOrientUnsettled ? 1 : 0;
        }
    }
    EXPECT_GE(flat, 2 * 32000); // the flat cases were reached
    EXPECT_GE(settled, 4 * 8000); // and the quick part answered the general ones
}

} // namespace

namespace {

int kernelOrient2d(const double* a, const double* b, const double* c)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    switch (CGAL::orientation(K::Point_2(a[0], a[1]), K::Point_2(b[0], b[1]), K::Point_2(c[0], c[1]))) {
    case CGAL::LEFT_TURN: return 1;
    case CGAL::RIGHT_TURN: return -1;
    default: return 0;
    }
}

// As for orient3d: on float corners in every layout the triangle tests meet
// (general, a repeated corner in each slot, just off a line, exactly on a
// line where the double determinant rounds, tiny and far out, huge and tiny
// scales), the quick part answers the kernel's exact sign or leaves the case
// open, and orient2d answers the kernel's sign.
TEST(ExactPredicates, Orient2dAgreesWithTheExactKernelEverywhere)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int collinear = 0, repeated = 0, settled = 0;
    for (int scaleExp : {-60, -30, 0, 2, 30, 60}) {
        const float scale = std::ldexp(1.0f, scaleExp);
        for (int i = 0; i < 40000; ++i) {
            double p[3][2];
            for (auto& q : p)
                for (double& x : q)
                    x = unit(random) * 100.0f * scale;
            switch (i % 6) {
            case 1: { // on the line through a and b, then rounded to float
                const float s = unit(random) * 3.0f;
                for (int k = 0; k < 2; ++k)
                    p[2][k] = float(p[0][k] + s * (p[1][k] - p[0][k]));
                break;
            }
            case 2: // a tiny triangle far from the origin
                for (int j = 1; j < 3; ++j)
                    for (int k = 0; k < 2; ++k)
                        p[j][k] = float(p[0][k] + unit(random) * 1e-5f * scale);
                break;
            case 3: { // exactly on a line, products past 53 bits
                const double s = std::floor(unit(random) * 4.0f);
                for (int j = 0; j < 2; ++j)
                    for (int k = 0; k < 2; ++k)
                        p[j][k] = std::floor(unit(random) * 16777216.0f) * scale;
                for (int k = 0; k < 2; ++k)
                    p[2][k] = p[0][k] + s * (p[1][k] - p[0][k]);
                break;
            }
            case 4: { // a repeated corner in one of the three slots
                const int from = static_cast<int>(random() % 3), to = (from + 1 + static_cast<int>(random() % 2)) % 3;
                p[to][0] = p[from][0];
                p[to][1] = p[from][1];
                ++repeated;
                break;
            }
            case 5: // shared axis-parallel coordinates, as on a CAD part's faces
                p[1][0] = p[0][0];
                p[2][1] = p[0][1];
                break;
            default: break;
            }
            const int expected = kernelOrient2d(p[0], p[1], p[2]);
            collinear += expected == 0 ? 1 : 0;
            ASSERT_EQ(meshkernel::orient2d(p[0], p[1], p[2]), expected) << "case " << i << " scale " << scaleExp;
            const int quick = meshkernel::orient2dFiltered(p[0], p[1], p[2]);
            if (quick != meshkernel::kOrientUnsettled) {
                ASSERT_EQ(quick, expected) << "case " << i << " scale " << scaleExp;
            }
            settled += quick != meshkernel::kOrientUnsettled ? 1 : 0;
        }
    }
    EXPECT_GE(collinear, repeated + 6 * 6000); // the collinear cases were reached
    EXPECT_GE(settled, 6 * 20000);             // and the quick part answered the general ones
}

// Huge, tiny and non-finite coordinates stay with the exact arithmetic
// rather than a rounded or overflowed determinant.
TEST(ExactPredicates, Orient2dQuickPartLeavesOverflowUnderflowAndNanOpen)
{
    const double big[3][2] = {{-1e200, -1e200}, {1e200, -1e200}, {0, 1e200}};
    EXPECT_EQ(meshkernel::orient2dFiltered(big[0], big[1], big[2]), meshkernel::kOrientUnsettled);
    EXPECT_EQ(meshkernel::orient2d(big[0], big[1], big[2]), 1);
    const double tiny[3][2] = {{0, 0}, {1e-200, 0}, {0, 1e-200}};
    EXPECT_EQ(meshkernel::orient2dFiltered(tiny[0], tiny[1], tiny[2]), meshkernel::kOrientUnsettled);
    EXPECT_EQ(meshkernel::orient2d(tiny[0], tiny[1], tiny[2]), 1);
    const double nan = std::nan("");
    const double withNan[3][2] = {{0, 0}, {1, 0}, {nan, 1}};
    EXPECT_EQ(meshkernel::orient2dFiltered(withNan[0], withNan[1], withNan[2]), meshkernel::kOrientUnsettled);
}

} // namespace
