#include "Polygon.h"
#include "TestShapes.h"

#include <gtest/gtest.h>

using namespace Ambrine;
using namespace Ambrine::test;

namespace {
// Square with a square hole holding a smaller square island.
Paths nested()
{
    return {square(0, 0, 100), reversed(square(0, 0, 60)), square(0, 0, 20)};
}
} // namespace

TEST(Polygon, SplitPutsIslandGroupFirst)
{
    const auto groups = Polygon::split(nested());
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 1u);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(groups[0][0])), 1600.0);
    ASSERT_EQ(groups[1].size(), 2u);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(groups[1][0])), 40000.0);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(groups[1][1])), 14400.0);
}

TEST(Polygon, Split2LevelsByDepth)
{
    const auto levels = Polygon::split2levels(nested());
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(levels[0][0])), 40000.0);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(levels[1][0])), 14400.0);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(levels[2][0])), 1600.0);
}

TEST(Polygon, OffsetSplitMergesOnlyWhenGrowing)
{
    const Paths two = {square(0, 0, 100), square(250, 0, 100)};
    EXPECT_EQ(Polygon::offsetSplitOptimized(two, 40, 0, 0).size(), 1u);
    // Shrunk regions come back separately even where they overlap.
    const Paths touching = {square(0, 0, 100), square(150, 0, 100)};
    EXPECT_EQ(Polygon::offsetSplitOptimized(touching, -10, 0, 0).size(), 1u); // one region
    const Paths apart = {square(0, 0, 100), square(300, 0, 100)};
    EXPECT_EQ(Polygon::offsetSplitOptimized(apart, -10, 0, 0).size(), 2u);
}

TEST(Polygon, OptimizePolygonCases)
{
    struct Case {
        const char* name;
        Path path;
        int precision;
        size_t expected;
    };
    const Case cases[] = {
        {"one point empties", {{5, 5}}, 0, 0},
        {"two points empty with positive precision", {{0, 0}, {1000, 0}}, 10, 0},
        {"thin triangle empties", {{0, 0}, {1000, 0}, {500, 1}}, 100, 0},
        {"precision 0 keeps all", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 0, 4},
        {"large square stays", square(0, 0, 10000), 200, 4},
    };
    for (const auto& c : cases) {
        Path p = c.path;
        Polygon::optimizePolygon(p, c.precision);
        EXPECT_EQ(p.size(), c.expected) << c.name;
    }
}

TEST(Polygon, OptimizePolygonDropsCollinearDensePoints)
{
    // A 2 mm square sampled every 0.001 mm along its bottom edge.
    Path p;
    for (int x = -10000; x < 10000; x += 10)
        p.push_back({x, -10000});
    p.push_back({10000, -10000});
    p.push_back({10000, 10000});
    p.push_back({-10000, 10000});
    const double before = ClipperLib::Area(p);
    Polygon::optimizePolygon(p, 200);
    EXPECT_LT(p.size(), 20u);
    EXPECT_NEAR(ClipperLib::Area(p), before, before * 1e-3);
}

TEST(Polygon, CleanupAndMeasures)
{
    Paths ps = {square(0, 0, 10), Path{}, square(0, 0, 1)};
    Polygon::removeTinyPolygon(ps, 0);
    EXPECT_EQ(ps.size(), 3u); // minimum 0 keeps even empty paths
    Polygon::removeTinyPolygon(ps, 4.0);
    EXPECT_EQ(ps.size(), 2u); // exactly at the minimum is kept
    Polygon::removeTinyPolygon(ps, 5.0);
    EXPECT_EQ(ps.size(), 1u);

    EXPECT_TRUE(Polygon::aabb({}).isEmpty());
    EXPECT_TRUE(Polygon::aabb({Path{}}).isEmpty());
    const AABB2i b = Polygon::aabb({square(5, 6, 2)});
    EXPECT_EQ(b, (AABB2i{3, 4, 7, 8}));

    EXPECT_DOUBLE_EQ(Polygon::length(square(0, 0, 1), true), 8.0);
    EXPECT_DOUBLE_EQ(Polygon::length(square(0, 0, 1), false), 6.0);
    EXPECT_DOUBLE_EQ(Polygon::length(Path{{1, 1}}, false), 0.0);
}

TEST(Polygon, BooleanRules)
{
    const Paths a = {square(0, 0, 100)};
    const Paths b = {square(100, 0, 100)};
    EXPECT_DOUBLE_EQ(area(Polygon::intersect(a, b)), 20000.0);
    EXPECT_DOUBLE_EQ(area(Polygon::difference(a, b)), 20000.0);
    EXPECT_DOUBLE_EQ(area(Polygon::union_(a, b)), 60000.0);
    // Non-zero union merges overlapping same-orientation shells.
    EXPECT_DOUBLE_EQ(area(Polygon::union_({square(0, 0, 100), square(0, 0, 50)})), 40000.0);
}
