/*
 * Tests the integer polygon helpers and the slicing records built on them. Coordinates are whole
 * units, 10000 to the millimetre, so a layer of 0.1 mm is 1000 units thick. Contours are grouped
 * into parts, an outline with its holes, and the slicing records store these parts by volume
 * within a layer. Inputs are mostly axis-aligned squares, whose areas and boxes can be worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "graph/Polygon.h"
#include "graph/SliceData.h"

namespace graph {
namespace {

// Counter-clockwise with y pointing up, which marks an outline; the reversed order marks a hole.
IntPath square(ClipperLib::cInt x, ClipperLib::cInt y, ClipperLib::cInt side, bool clockwise = false)
{
    IntPath p{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

TEST(Polygon, Boxes)
{
    // The empty box has its minimum above its maximum, so any real point lies beyond both limits
    // and replaces them.
    const IntBox empty;
    EXPECT_EQ(Polygon::aabb(IntPath{}), empty);
    EXPECT_EQ(Polygon::aabb(IntPaths{{}, {}}), empty);
    EXPECT_EQ(empty.minX, INT64_MAX);
    EXPECT_EQ(empty.maxY, INT64_MIN);
    const IntBox box = Polygon::aabb(IntPaths{square(0, 0, 10), square(-5, 20, 3)});
    // In the order minX, minY, maxX, maxY: the second square spans x -5 to -2 and y 20 to 23.
    EXPECT_EQ(box, (IntBox{-5, 0, 10, 23}));
}

TEST(Polygon, SplitIntoPartsWithHoles)
{
    struct Case
    {
        const char* name;
        IntPaths input;
        // Outline plus holes of each part, in output order; {1, 2} is a plain island followed by a
        // ring.
        std::vector<std::size_t> contoursPerPart;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"two overlapping squares", {square(0, 0, 100), square(50, 50, 100)}, {1}},
        {"square with a square hole", {square(0, 0, 100), square(25, 25, 50, true)}, {2}},
        {"island inside the hole comes first", {square(0, 0, 100), square(20, 20, 60, true), square(40, 40, 20)},
         {1, 2}},
        {"two apart", {square(0, 0, 10), square(100, 0, 10)}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntParts parts = Polygon::split(c.input);
        ASSERT_EQ(parts.size(), c.contoursPerPart.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(parts[i].size(), c.contoursPerPart[i]);
    }
    const IntParts island = Polygon::split({square(0, 0, 100), square(20, 20, 60, true), square(40, 40, 20)});
    // The counts alone cannot tell which contour came first; the box shows it is the island.
    EXPECT_EQ(Polygon::aabb(island[0]), (IntBox{40, 40, 60, 60}));
}

TEST(Polygon, OptimizePolygon)
{
    struct Case
    {
        const char* name;
        IntPath input;
        int tolerance;
        std::size_t expected;
    };
    IntPath bump = square(0, 0, 10000);
    // Placed between the first two corners, so the path has five points and stays a valid outline.
    bump.insert(bump.begin() + 1, ClipperLib::IntPoint(5000, 50)); // 50 units off the bottom side
    // Paths that cannot enclose an area, or are too small for the tolerance, end up empty rather
    // than reduced to a point or line.
    const Case cases[] = {
        {"one point", {{0, 0}}, 1000, 0},
        {"two points", {{0, 0}, {10000, 0}}, 1000, 0},
        {"triangle kept whole", {{0, 0}, {10000, 0}, {0, 10000}}, 1000, 3},
        {"1 mm square kept whole", square(0, 0, 10000), 1000, 4},
        {"point 50 units off a side dropped", bump, 1000, 4},
        {"0.05 mm square vanishes", square(0, 0, 500), 1000, 0},
        {"tolerance 0 keeps everything", bump, 0, 5},
        {"empty", {}, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is changed in place, so the case keeps its own copy for comparison.
        IntPath p = c.input;
        Polygon::optimizePolygon(p, c.tolerance);
        EXPECT_EQ(p.size(), c.expected);
        if (c.expected == c.input.size()) {
            // When nothing is dropped, the order and the starting point must stay as well.
            EXPECT_EQ(p, c.input);
        }
    }
    IntPath p = bump;
    Polygon::optimizePolygon(p, 1000);
    // A count of four could also come from losing a real corner, so this checks that the bump
    // itself went.
    EXPECT_EQ(std::count(p.begin(), p.end(), ClipperLib::IntPoint(5000, 50)), 0);
}

TEST(Polygon, FiltersAndClipping)
{
    IntPaths paths{{}, square(0, 0, 10, true), square(0, 0, 100)};
    Polygon::removeTinyPolygon(paths, 0.0);
    EXPECT_EQ(paths.size(), 3u); // area 0 keeps even the empty path
    // The small square has an area of exactly 100 and stays: only areas below the limit are
    // removed.
    Polygon::removeTinyPolygon(paths, 100.0);
    ASSERT_EQ(paths.size(), 2u); // clockwise counts by its absolute area
    EXPECT_EQ(paths[0], square(0, 0, 10, true));

    IntPaths mixed{{}, {{0, 0}}, square(0, 0, 5), {{0, 0}, {1, 1}}, square(9, 9, 9)};
    // The number is the least count of points a path needs to stay; the order of the survivors is
    // kept.
    Polygon::removeInvalidElem(mixed, 3);
    EXPECT_EQ(mixed, (IntPaths{square(0, 0, 5), square(9, 9, 9)}));

    EXPECT_TRUE(Polygon::intersectInternal({square(0, 0, 100)}, {square(50, 50, 100)}));
    EXPECT_FALSE(Polygon::intersectInternal({square(0, 0, 100)}, {square(500, 0, 100)}));
    const IntPaths common = Polygon::intersect({square(0, 0, 100)}, {square(50, 50, 100)});
    ASSERT_EQ(common.size(), 1u);
    // The overlap is 50 by 50. The sign of Area depends on the winding, so it is dropped.
    EXPECT_DOUBLE_EQ(std::abs(ClipperLib::Area(common[0])), 2500.0);

    const IntPaths grown = Polygon::offset({square(0, 0, 1000)}, 100);
    EXPECT_EQ(Polygon::aabb(grown), (IntBox{-100, -100, 1100, 1100}));
    // The arc tolerance is held to half the delta: with 150 the rounded
    // corner of a -300 offset of a hole stays within 150 of the true arc.
    const IntPaths rounded = Polygon::offsetRound({square(0, 0, 10000)}, -300, 500);
    ASSERT_EQ(rounded.size(), 1u);
    // Each side moves in by 300, and the corner arcs do not change the box.
    EXPECT_EQ(Polygon::aabb(rounded), (IntBox{300, 300, 9700, 9700}));
}

// The thickness is the layer height in units, cut to a whole number, and the layer count is the
// height range divided by it and rounded, halves up. So 10499 would give 10 layers and 10500 gives
// 11. Each height is the middle of its layer: from start 2000 the first is 2000 + 500.
TEST(SliceRecords, SliceHeights)
{
    struct Case
    {
        const char* name;
        float layer;
        int top, start;
        int count, thickness, firstHeight;
    };
    const Case cases[] = {
        {"ten layers of 0.1 mm", 0.1f, 10000, 0, 10, 1000, 500},
        {"10400 still ten", 0.1f, 10400, 0, 10, 1000, 500},
        {"10500 gives eleven", 0.1f, 10500, 0, 11, 1000, 500},
        {"less than half a layer", 0.1f, 499, 0, 0, 0, 0},
        {"exactly half a layer", 0.1f, 500, 0, 1, 1000, 500},
        {"top below start", 0.1f, 100, 5000, 0, 0, 0},
        {"0.05 mm", 0.05f, 1000, 0, 2, 500, 250},
        {"0.00019 mm truncates to 1", 0.00019f, 3, 0, 3, 1, 0},
        {"from a start height", 0.1f, 12000, 2000, 10, 1000, 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that the call replaces old contents instead of appending.
        std::vector<int> thick{7}, heights{7};
        SliceUtils::getSliceHeights(c.layer, c.top, thick, heights, c.start);
        ASSERT_EQ(int(thick.size()), c.count);
        ASSERT_EQ(heights.size(), thick.size());
        if (c.count > 0) {
            EXPECT_EQ(thick[0], c.thickness);
            EXPECT_EQ(heights[0], c.firstHeight);
            // Ten layers of 1000 from 0 end at 9 * 1000 + 500 = 9500. Halving is integer division,
            // so a thickness of 1 puts the middle at 0.
            EXPECT_EQ(heights.back(), c.start + (c.count - 1) * c.thickness + c.thickness / 2);
        }
    }
    std::vector<int> thick, heights;
    // 0.9 units is cut to a thickness of 0, which cannot divide the range, so it is refused like a
    // zero height.
    EXPECT_THROW(SliceUtils::getSliceHeights(0.00009f, 10000, thick, heights, 0), std::invalid_argument);
    EXPECT_THROW(SliceUtils::getSliceHeights(0.0f, 10000, thick, heights, 0), std::invalid_argument);
}

TEST(SliceRecords, FlatMapAndParts)
{
    FlatMap<int, poly_data_t> map;
    poly_data_t first;
    first.paths = {square(0, 0, 1)};
    map.insert({0, first});
    map.insert({0, poly_data_t{}}); // the first value stays
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(0).paths.size(), 1u);
    // Inserting stores the record as given; the box is not worked out from the paths.
    EXPECT_EQ(map.at(0).aabb, IntBox{});
    try {
        map.at(1);
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid FlatMap<K, T> key.");
    }
    map.insert({-3, poly_data_t{}});
    map.insert({5, poly_data_t{}});
    // The brackets take a position, not a key, and entries are sorted by key: -3, 0, 5. Lookup by
    // key goes through at.
    EXPECT_EQ(map[0].first, -3);
    EXPECT_EQ(map[2].first, 5);

    part_data_t part;
    part.polys.insert({0, first});
    part_data_t copy = part;
    // Changing the copy must not reach the original, so the nested paths are copied too.
    copy.polys.at(0).paths[0][0].X = 99;
    EXPECT_EQ(part.polys.at(0).paths[0][0].X, 0);

    layer_data_t layer;
    // A volume without contours is still recorded, so later volumes keep their positions.
    SliceUtils::insertVolume(layer, {}, 0, 0);
    ASSERT_EQ(layer.volumes.size(), 1u);
    EXPECT_TRUE(layer.volumes[0].parts.empty());
    SliceUtils::insertVolume(layer, {square(0, 0, 100), square(25, 25, 50, true)}, 2, 0);
    ASSERT_EQ(layer.volumes.size(), 2u);
    EXPECT_EQ(layer.volumes[1].type, 2);
    ASSERT_EQ(layer.volumes[1].parts.size(), 1u);
    EXPECT_EQ(layer.volumes[1].parts[0].polys.at(0).paths.size(), 2u);
    // Unlike a plain map insert, insertVolume fills in the box.
    EXPECT_EQ(layer.volumes[1].parts[0].polys.at(0).aabb, (IntBox{0, 0, 100, 100}));

    // Types 1 and 2 pass through unchanged; the other values tried fall back to 0.
    EXPECT_EQ(SliceUtils::modelTypeToVolumeType(1), 1);
    EXPECT_EQ(SliceUtils::modelTypeToVolumeType(2), 2);
    EXPECT_EQ(SliceUtils::modelTypeToVolumeType(3), 0);
    EXPECT_EQ(SliceUtils::modelTypeToVolumeType(-1), 0);
}

} // namespace
} // namespace graph
