/*
 * Pins the float constants bit for bit and checks the arithmetic, products and normalising of
 * vectors. Normalising is expected to return the length from before the division and to turn tiny
 * components into exact zeros, which the exact comparisons then rely on.
 */
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "bramesh/Maths.h"
#include "bramesh/Vector3.h"

using namespace bramesh;

TEST(Vector, ConstantsHaveTheirExactBits)
{
    struct Case { float value; std::uint32_t bits; };
    // Doubling or halving a float changes only its exponent, so the three pi patterns share the
    // mantissa bits 0x490fdb.
    const Case cases[] = {
        {Math::pi, 0x40490fdbu}, {Math::twoPi, 0x40c90fdbu}, {Math::halfPi, 0x3fc90fdbu},
        {Math::deg2Rad, 0x3c8efa35u}, {Math::rad2Deg, 0x42652ee0u},
    };
    // Comparing bits catches an error in the last place, which EXPECT_FLOAT_EQ would let through.
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value), c.bits);
    EXPECT_EQ(Vector3::negativeUnitZ, Vector3(0, 0, -1));
    EXPECT_EQ(Vector3::unitScale, Vector3(1, 1, 1));
    EXPECT_EQ(Vector2::unitX, Vector2(1, 0));
}

TEST(Vector, NormaliseSnapsAndReturnsLength)
{
    struct Case { Vector3 in; Vector3 out; float length; };
    // The zero vector stays zero and returns 0. The small components bracket the snapping:
    // 0.0000001 becomes 0, 0.000002 is kept.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0.0f},
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 5.0f},
        {{1, 0.0000001f, 0}, {1, 0, 0}, 1.0f},
        {{0, 0, -7}, {0, 0, -1}, 7.0f},
        // A component just below the snap threshold stays.
        {{0.000002f, 0, 1}, {0.000002f, 0, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        Vector3 v = c.in;
        EXPECT_FLOAT_EQ(v.normalise(), c.length);
        EXPECT_FLOAT_EQ(v.x, c.out.x);
        EXPECT_FLOAT_EQ(v.y, c.out.y);
        EXPECT_FLOAT_EQ(v.z, c.out.z);
        EXPECT_EQ(c.in.normalisedCopy(), v);
    }
    // Exact snapping, not just close.
    Vector3 v(1, 0.0000001f, 0);
    v.normalise();
    EXPECT_EQ(v, Vector3(1, 0, 0));
}

TEST(Vector, Vector2NormalisedCopySnapsBothComponents)
{
    // Divided by the length 5, y is about 0.0000002 and is expected as exactly 0.
    EXPECT_EQ(Vector2(5, 0.000001f).normalisedCopy(), Vector2(1, 0));
    EXPECT_EQ(Vector2(0, 0).normalisedCopy(), Vector2(0, 0));
    const Vector2 n = Vector2(3, 4).normalisedCopy();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
}

TEST(Vector, ArithmeticAndProducts)
{
    const Vector3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(b - a, Vector3(3, 3, 3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, Vector3(2, 2.5f, 3));
    EXPECT_FLOAT_EQ(a.dot(b), 32.0f);
    EXPECT_EQ(Vector3::unitX.cross(Vector3::unitY), Vector3::unitZ);
    // By component: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(a.cross(b), Vector3(-3, 6, -3));
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).length(), 7.0f);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[2], 3.0f);
    // Exact equality; -0 equals +0.
    EXPECT_EQ(Vector3(0, -0.0f, 0), Vector3::zero);
    // Equality itself does not snap: a component of 1e-7 still differs from zero.
    EXPECT_NE(Vector3(0, 0, 1e-7f), Vector3::zero);
}
