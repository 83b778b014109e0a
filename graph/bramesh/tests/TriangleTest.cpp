/*
 * Checks that a triangle keeps its corners and that its unit normal follows their winding, both
 * when built and after transform(). The tests run tables of cases and compare with exact equality,
 * so the inputs are chosen to give exact results.
 */
#include <gtest/gtest.h>

#include "bramesh/Matrix4.h"
#include "bramesh/Triangle.h"

using namespace bramesh;

TEST(Triangle, NormalFromCorners)
{
    struct Case { Vector3 a, b, c; Vector3 normal; };
    // The first two rows swap b and c: (1,0,0) x (0,1,0) points to +z, (0,1,0) x (1,0,0) to -z.
    // Corners that span no area expect a zero normal.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {0, 0, 0}}, // coinciding
        {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {0, 0, 0}}, // collinear
        // Nearly flat: 0.9999995 snaps to 1 and 0.0000005 to 0.
        {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0.0005f}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Triangle t(c.a, c.b, c.c);
        EXPECT_EQ(t.getNormal(), c.normal);
        EXPECT_EQ(t.getVertex(0), c.a);
        EXPECT_EQ(t.getVertex(1), c.b);
        EXPECT_EQ(t.getVertex(2), c.c);
    }
    const Triangle def;
    EXPECT_EQ(def.getNormal(), Vector3::zero);
    EXPECT_EQ(def.getVertex(2), Vector3::zero);
}

TEST(Triangle, Transform)
{
    const Matrix4 move{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    const Matrix4 mirrorZ{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    struct Case { Matrix4 m; Vector3 v0; Vector3 normal; };
    const Case cases[] = {
        {Matrix4::identity, {0, 0, 0}, {0, 0, 1}},
        {move, {5, 6, 7}, {0, 0, 1}},
        {mirrorZ, {0, 0, 0}, {0, 0, 1}}, // in-plane corners do not move
    };
    for (const Case& c : cases) {
        Triangle t({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        t.transform(c.m);
        EXPECT_EQ(t.getVertex(0), c.v0);
        EXPECT_EQ(t.getNormal(), c.normal);
    }
    // A mirror in x keeps z-facing triangles' corners but flips their winding.
    Triangle t({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // The normal has to come from the moved corners: (-1,0,0) x (0,1,0) gives -z, while sending
    // the old normal through this matrix would leave it at +z.
    t.transform({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(t.getVertex(1), Vector3(-1, 0, 0));
    EXPECT_EQ(t.getNormal(), Vector3(0, 0, -1));
}
