/*
 * Pins down the exact behaviour of the boxes, the rectangle, the plane and two maths helpers that
 * other code may lean on. The cases favour the edges: default against invalid boxes, boxes that
 * just touch, corners in the wrong order, normals that are not unit length and input outside a
 * function's domain. Most values are small whole numbers that floats hold exactly, so they are
 * compared with EXPECT_EQ; rounded results get a tolerance.
 */
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "bramesh/AABB.h"
#include "bramesh/Maths.h"
#include "bramesh/Plane.h"
#include "bramesh/Rect.h"

using namespace bramesh;
using bramesh::test::expectNear;

TEST(AABB, DefaultZeroAndInvalid)
{
    const AABB def;
    EXPECT_EQ(def.min, Vector3::zero);
    EXPECT_EQ(def.max, Vector3::zero);
    EXPECT_EQ(AABB::zero.min, Vector3::zero);
    EXPECT_EQ(AABB::invalid.min.x, 3.4028235e38f);
    EXPECT_EQ(AABB::invalid.max.z, -3.4028235e38f);

    // The default box is a real box at the origin...
    AABB a;
    a.merge(AABB({5, 5, 5}, {7, 7, 7}));
    EXPECT_EQ(a.min, Vector3::zero);
    EXPECT_EQ(a.max, Vector3(7, 7, 7));
    // ...while merging into the invalid box yields the other box.
    AABB b = AABB::invalid;
    b.merge(AABB({5, 5, 5}, {7, 7, 7}));
    EXPECT_EQ(b.min, Vector3(5, 5, 5));
    EXPECT_EQ(b.max, Vector3(7, 7, 7));

    // Corners are stored as passed, never reordered.
    const AABB r({3, 3, 3}, {1, 1, 1});
    EXPECT_EQ(r.min, Vector3(3, 3, 3));
    // The size is plain max minus min, here 1 - 3, so a reversed box yields negative extents.
    EXPECT_EQ(r.getSize(), Vector3(-2, -2, -2));
}

TEST(AABB, Queries)
{
    const AABB box({0, 0, 0}, {10, 10, 10});
    EXPECT_EQ(box.getCenter(), Vector3(5, 5, 5));
    EXPECT_EQ(box.getHalfSize(), Vector3(5, 5, 5));

    struct Case { AABB other; bool intersect; bool overlap2D; bool contain2D; bool contain; };
    const Case cases[] = {
        {{{10, 0, 0}, {20, 10, 10}}, true, true, false, false},        // touching
        {{{10.001f, 0, 0}, {20, 10, 10}}, false, false, false, false}, // just apart
        {{{2, 2, 12}, {8, 8, 15}}, false, true, true, false},         // above, inside in XY
        {{{5, 5, 5}, {15, 15, 15}}, true, true, false, false},         // partial overlap
        {{{0, 0, 0}, {10, 10, 10}}, true, true, true, true},           // itself
        {{{-5, -5, -5}, {20, 20, 20}}, true, true, false, false},      // encloses this one
    };
    // The box under test is the receiver, so contain() asks whether the other box lies inside it;
    // the enclosing box in the last case therefore gives false.
    for (const Case& c : cases) {
        EXPECT_EQ(box.intersect(c.other), c.intersect);
        EXPECT_EQ(box.intersectAndContain_2D(c.other), c.overlap2D);
        EXPECT_EQ(box.contain_2D(c.other), c.contain2D);
        EXPECT_EQ(box.contain(c.other), c.contain);
    }
}

TEST(AABB, OrderUsesMinimumCornerOnly)
{
    std::map<AABB, int> byBox;
    byBox[AABB({1, 0, 0}, {2, 2, 2})] = 1;
    byBox[AABB({0, 5, 0}, {1, 6, 1})] = 2;
    byBox[AABB({0, 5, -1}, {1, 6, 1})] = 3;
    // Assigning through an equal key replaces the value and keeps the stored key, so 2 becomes 4
    // and the map stays at three entries.
    byBox[AABB({0, 5, 0}, {9, 9, 9})] = 4; // same minimum as entry 2: same key
    ASSERT_EQ(byBox.size(), 3u);
    auto it = byBox.begin();
    EXPECT_EQ((it++)->second, 3);
    EXPECT_EQ((it++)->second, 4);
    EXPECT_EQ((it++)->second, 1);
}

TEST(Rect, DefaultMergeExtend)
{
    const Rect def;
    EXPECT_EQ(def.min, Vector2::zero);
    EXPECT_EQ(def.max, Vector2::zero);

    Rect r = Rect::invalid;
    r.merge(Rect({1, 2}, {3, 4}));
    EXPECT_EQ(r.min, Vector2(1, 2));
    EXPECT_EQ(r.max, Vector2(3, 4));
    // The result takes min.x and max.y from the new rectangle and keeps min.y and max.x from the
    // old one.
    r.merge(Rect({-1, 3}, {2, 8}));
    EXPECT_EQ(r.min, Vector2(-1, 2));
    EXPECT_EQ(r.max, Vector2(3, 8));
    EXPECT_EQ(r.getSize(), Vector2(4, 6));
    EXPECT_EQ(r.getCenter(), Vector2(1, 5));
    // Each side moves out by the full amount, so the size grows from 4 by 6 to 6 by 7.
    r.extend({1, 0.5f});
    EXPECT_EQ(r.min, Vector2(-2, 1.5f));
    EXPECT_EQ(r.max, Vector2(4, 8.5f));
}

TEST(Plane, PointFormAndProjection)
{
    const Plane def;
    EXPECT_EQ(def.normal, Vector3::zero);
    EXPECT_EQ(def.d, 0.0f);

    const Plane p({0, 0, 2}, {1, 2, 3});
    EXPECT_EQ(p.normal, Vector3(0, 0, 2)); // not normalised
    // d is minus the dot product of normal and point: -(0*1 + 0*2 + 2*3) = -6.
    EXPECT_EQ(p.d, -6.0f);

    const Plane q({0.6f, 0.8f, 0}, Vector3::zero);
    // The normal has unit length, as the projection needs. Its dot product with the vector is 0.6
    // + 1.6 = 2.2, and taking 2.2 times the normal away leaves (-0.32, 0.24, 3).
    expectNear(q.projectVector({1, 2, 3}), {-0.32f, 0.24f, 3}, 1e-6f);

    Plane copy;
    copy = p;
    EXPECT_EQ(copy.normal, p.normal);
    EXPECT_EQ(copy.d, p.d);
}

TEST(Math, FaceNormalAndACos)
{
    // The length 6 is twice the triangle's area, so the result is not normalised; swapping two
    // corners flips its sign.
    EXPECT_EQ(Math::calculateFaceNormal({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), Vector3(0, 0, 6));
    EXPECT_EQ(Math::calculateFaceNormal({0, 0, 0}, {0, 3, 0}, {2, 0, 0}), Vector3(0, 0, -6));
    EXPECT_EQ(Math::calculateFaceNormal({1, 1, 1}, {2, 2, 2}, {3, 3, 3}), Vector3::zero);

    struct Case { float x; float out; };
    // Input beyond -1 or 1 gives the same angle as the nearest limit, where a bare acos would
    // return NaN. A NaN input must still come out as NaN.
    const Case cases[] = {{-2, 3.1415927f}, {-1, 3.1415927f}, {2, 0}, {1, 0}, {0.5f, 1.0471976f}, {0, 1.5707964f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Math::ACos(c.x), c.out) << c.x;
    EXPECT_TRUE(std::isnan(Math::ACos(std::numeric_limits<float>::quiet_NaN())));
}
