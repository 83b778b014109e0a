#include <vector>

#include <gtest/gtest.h>

#include "bramesh/AABB.h"
#include "bramesh/Maths.h"
#include "bramesh/Ray.h"

using namespace bramesh;

TEST(RayBox, Cases)
{
    const AABB box({0, 0, 0}, {10, 10, 10});
    struct Case { Ray ray; bool hit; float t; };
    const Case cases[] = {
        {{{-5, 5, 5}, {1, 0, 0}}, true, 5},
        {{{-5, 5, 5}, {2, 0, 0}}, true, 2.5f},       // distance in direction lengths
        {{{5, 5, 5}, {1, 0, 0}}, true, 0},           // origin inside
        {{{10, 5, 5}, {1, 0, 0}}, false, 0},         // on the max face, leaving
        {{{10, 5, 5}, {-1, 0, 0}}, true, 0},         // on the max face, entering
        {{{-5, 10, 5}, {1, 0, 0}}, true, 5},         // along an edge
        {{{-5, 10.001f, 5}, {1, 0, 0}}, false, 0},
        {{{-5, 5, 5}, {-1, 0, 0}}, false, 0},        // pointing away
        {{{5, 5, 20}, {0, 0, -1}}, true, 10},
        {{{-5, -5, 5}, {1, 1, 0}}, true, 5},         // through a vertical edge
        {{{-10, 5, -10}, {1, 0, 1}}, true, 10},      // nearest of two faces
        {{{5, 5, 20}, {0, 0, 0}}, false, 0},         // zero direction tests no face
    };
    for (const Case& c : cases) {
        const auto [hit, t] = Math::intersects(c.ray, box);
        EXPECT_EQ(hit, c.hit) << c.ray.origin.x << "," << c.ray.origin.y << "," << c.ray.origin.z;
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

TEST(RayTriangle, Cases)
{
    const Vector3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    struct Case { Ray ray; bool swapWinding; bool hit; float t; };
    const Case cases[] = {
        {{{1, 1, 5}, {0, 0, -1}}, false, true, 5},
        {{{1, 1, 5}, {0, 0, -1}}, true, true, 5},    // seen from behind
        {{{1, 1, 5}, {0, 0, 1}}, false, true, -5},   // behind the origin
        {{{1, 1, 5}, {0, 0, -2}}, false, true, 2.5f},
        {{{5, 5, 5}, {0, 0, -1}}, false, true, 5},   // on the hypotenuse
        {{{0, 0, 5}, {0, 0, -1}}, false, true, 5},   // on a corner
        {{{5.01f, 5, 5}, {0, 0, -1}}, false, false, 0},
        {{{-0.01f, 1, 5}, {0, 0, -1}}, false, false, 0},
        {{{1, 1, 5}, {1, 0, 0}}, false, false, 0},   // parallel
    };
    for (const Case& k : cases) {
        const auto [hit, t] = k.swapWinding ? Math::intersects(k.ray, a, c, b) : Math::intersects(k.ray, a, b, c);
        EXPECT_EQ(hit, k.hit) << k.ray.origin.x << "," << k.ray.origin.y;
        EXPECT_NEAR(t, k.t, 1e-5f);
    }
    // The determinant threshold is absolute: a tiny triangle is missed.
    const auto [tinyHit, tinyT] = Math::intersects(Ray({0.00001f, 0.00001f, 1}, {0, 0, -1}), a, b * 0.00005f, c * 0.00005f);
    EXPECT_FALSE(tinyHit);
    EXPECT_EQ(tinyT, 0.0f);
}

TEST(Winding, PointInPolygon)
{
    const std::vector<Vector2> open{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Vector2> closed = open;
    closed.push_back({0, 0});
    std::vector<Vector2> clockwise(closed.rbegin(), closed.rend());

    struct Case { Vector2 p; const std::vector<Vector2>* poly; bool inside; };
    const Case cases[] = {
        {{5, 5}, &closed, true},
        {{5, 5}, &clockwise, true}, // non-zero, either direction
        {{15, 5}, &closed, false},
        {{5, -1}, &closed, false},
        // The closing edge is not visited: only the right edge counts.
        {{-5, 5}, &open, true},
        {{-5, 5}, &closed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::isPointInPolygon(c.p, *c.poly), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(Math::isPointInPolygon({0, 0}, {{0, 0}}));
    EXPECT_FALSE(Math::isPointInPolygon({0, 0}, {}));
    // Overlapping twice wound: still inside under non-zero.
    std::vector<Vector2> twice = closed;
    twice.insert(twice.end(), closed.begin() + 1, closed.end());
    EXPECT_TRUE(Math::isPointInPolygon({5, 5}, twice));
}

TEST(ScanLine, EdgeForm)
{
    struct Case { Vector2 p0, p1, p2; bool ok; Vector2 out; };
    const Case cases[] = {
        {{0, -1}, {2, 1}, {5, 5}, true, {1, 0}},          // crossing: interpolated
        {{0, -1}, {2, 0.0009f}, {4, 1}, true, {2, 0.0009f}}, // vertex on the line, crossing
        {{0, -1}, {2, 0}, {4, -1}, false, {}},            // vertex on the line, touching
        {{0, 0}, {2, 0}, {4, 1}, true, {0, 0}},           // edge on the line, leaving up
        {{0, 0}, {2, 0}, {4, -1}, true, {0, 0}},          // edge on the line, leaving down
        {{0, 0}, {2, 0}, {4, 0}, false, {}},              // run continues
        {{0, 0}, {2, 1}, {4, 1}, false, {}},              // p0 on the line
        {{0, 1}, {2, 2}, {4, -1}, false, {}},             // same side
    };
    for (const Case& c : cases) {
        Vector2 out(-99, -99);
        EXPECT_EQ(Math::intersect(c.p0, c.p1, c.p2, 0.0f, out), c.ok) << c.p0.x << "," << c.p1.y;
        if (c.ok) {
            EXPECT_FLOAT_EQ(out.x, c.out.x);
            EXPECT_FLOAT_EQ(out.y, c.out.y);
        }
    }
}

TEST(ScanLine, PolygonCrossings)
{
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<Vector2> ring = square;
    ring.push_back({0, 0});
    const Vector2 rmin(0, 0), rmax(10, 10);

    std::vector<Vector2> out;
    EXPECT_TRUE(Math::intersect({-1, 5}, {11, 5}, square, rmin, rmax, 5, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Vector2(10, 5));

    out.clear();
    EXPECT_TRUE(Math::intersect({-1, 5}, {11, 5}, ring, rmin, rmax, 5, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Vector2(10, 5));
    EXPECT_EQ(out[1], Vector2(0, 5));

    // Appends, never clears; quick rejects leave the list untouched.
    EXPECT_TRUE(Math::intersect({-1, 5}, {11, 5}, ring, rmin, rmax, 5, out));
    EXPECT_EQ(out.size(), 4u);
    EXPECT_FALSE(Math::intersect({11, 5}, {12, 5}, ring, rmin, rmax, 5, out));
    EXPECT_FALSE(Math::intersect({-3, 5}, {-2, 5}, ring, rmin, rmax, 5, out));
    EXPECT_FALSE(Math::intersect({-1, 5}, {11, 5}, ring, rmin, rmax, 10.5f, out));
    EXPECT_EQ(out.size(), 4u);
    // Crossings outside the a-b extent are still collected.
    out.clear();
    EXPECT_TRUE(Math::intersect({5, 5}, {6, 5}, ring, rmin, rmax, 5, out));
    EXPECT_EQ(out.size(), 2u);
    // One point: true, nothing added.
    out.clear();
    EXPECT_TRUE(Math::intersect({-1, 5}, {11, 5}, {{3, 5}}, rmin, rmax, 5, out));
    EXPECT_TRUE(out.empty());
}
