// The free-rectangle list: remnants, merging, sliver removal and order.

#include "LayoutFixture.h"

namespace graph::test {
namespace {

TEST(Rectangle, DefaultAndKey)
{
    // The default key is not the left edge: it is -FLOAT_MAX, while the constructor with four
    // values sets key to minX.
    Rectangle d;
    EXPECT_EQ(d.minX, 0.0f);
    EXPECT_EQ(d.maxY, 0.0f);
    EXPECT_EQ(d.key, -FLOAT_MAX);
    EXPECT_EQ(Rectangle(3, 4, 5, 6).key, 3.0f);
}

TEST(Rectangle, MinusGivesTheStripsThatRemain)
{
    struct Case
    {
        const char* name;
        Rectangle used;
        std::vector<Rectangle> expected;
    };
    const Rectangle f(0, 0, 100, 50);
    // The strips come in the order left, right, bottom, top. Each spans the full extent of f on
    // its other axis, so neighbouring strips overlap at the corners. A strip of 0.001 is left out,
    // one of 0.0015 is kept.
    const std::vector<Case> cases = {
        {"middle", {10, 10, 20, 20}, {{0, 0, 10, 50}, {20, 0, 100, 50}, {0, 0, 100, 10}, {0, 20, 100, 50}}},
        {"lower-left corner", {0, 0, 30, 20}, {{30, 0, 100, 50}, {0, 20, 100, 50}}},
        {"left within tolerance", {0.001f, 0, 30, 20}, {{30, 0, 100, 50}, {0, 20, 100, 50}}},
        {"left just past tolerance", {0.0015f, 0, 30, 20}, {{0, 0, 0.0015f, 50}, {30, 0, 100, 50}, {0, 20, 100, 50}}},
        {"whole", {-1, -1, 101, 51}, {}},
        {"top band", {-5, 40, 105, 60}, {{0, 0, 100, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = f.minus(c.used);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t k = 0; k < out.size(); ++k) {
            EXPECT_TRUE(sameRect(out[k], c.expected[k], 1e-6f)) << str(out[k]);
            EXPECT_EQ(out[k].key, out[k].minX);
        }
    }
}

TEST(Rectangle, SortByKeyThenBottom)
{
    // The smaller key wins although its bottom edge is higher, 5 against 0. The last check has
    // equal key and bottom but another size: neither the width nor the top edge takes part in the
    // order.
    EXPECT_TRUE(RectSortFunc(Rectangle(0, 5, 1, 6), Rectangle(1, 0, 2, 1)));
    EXPECT_TRUE(RectSortFunc(Rectangle(1, 0, 2, 1), Rectangle(1, 5, 2, 6)));
    EXPECT_FALSE(RectSortFunc(Rectangle(1, 5, 2, 6), Rectangle(1, 0, 2, 1)));
    EXPECT_FALSE(RectSortFunc(Rectangle(1, 5, 2, 6), Rectangle(1, 5, 3, 9)));
}

TEST(FreeList, SplitSkipsRectanglesThatOnlyTouch)
{
    ModelLayout layout;
    struct Case
    {
        const char* name;
        Rectangle used;
        bool split;
    };
    // The used area has to reach in by more than the tolerance of 0.001 on both axes. An overlap
    // of 0.0005 therefore leaves the rectangle in the list, and one of 0.01 takes it out.
    const std::vector<Case> cases = {
        {"shared right edge", {10, 0, 20, 10}, false},
        {"overlap of 0.0005", {9.9995f, 0, 20, 10}, false},
        {"overlap of 0.01", {9.99f, 0, 20, 10}, true},
        {"corner only", {10, 10, 20, 20}, false},
        {"shared top edge", {0, 10, 10, 20}, false},
        {"inside", {2, 2, 3, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rectangle> list{Rectangle(0, 0, 10, 10)};
        std::vector<Rectangle> remnants;
        layout.splitRemainingRectangle(list, remnants, c.used);
        // The list holds one rectangle, so a hit empties it. The strips go to remnants and do not
        // return to the list until updateRemainingRectangle is called.
        EXPECT_EQ(list.empty(), c.split);
        EXPECT_EQ(remnants.empty(), !c.split);
    }
}

TEST(FreeList, SplitExaminesTheRectangleThatMovesIntoTheErasedPlace)
{
    ModelLayout layout;
    std::vector<Rectangle> list{Rectangle(0, 0, 10, 10), Rectangle(5, 0, 15, 10), Rectangle(40, 0, 50, 10)};
    std::vector<Rectangle> remnants;
    // The used area lies strictly inside the first two rectangles, so each yields four strips,
    // eight in all. Erasing the first moves the second to index 0; a loop that stepped on
    // regardless would leave it whole and the list would have two entries.
    layout.splitRemainingRectangle(list, remnants, Rectangle(6, 2, 8, 4));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(sameRect(list[0], Rectangle(40, 0, 50, 10)));
    EXPECT_EQ(remnants.size(), 8u);
}

TEST(FreeList, CornerUseLeavesRightAndTopAndTopSortsFirst)
{
    ModelLayout layout;
    std::vector<Rectangle> list{Rectangle(-50, -20, 50, 30)};
    std::vector<Rectangle> remnants;
    // The used corner is flush with the left and bottom edges, so only the right and top strips
    // remain, in that order. They overlap, but neither contains the other and no pair of extents
    // matches, so the update keeps both and sorts the one with key -50 before the one with key
    // -20.
    layout.splitRemainingRectangle(list, remnants, Rectangle(-50, -20, -20, 0));
    ASSERT_EQ(remnants.size(), 2u);
    EXPECT_TRUE(sameRect(remnants[0], Rectangle(-20, -20, 50, 30)));
    EXPECT_TRUE(sameRect(remnants[1], Rectangle(-50, 0, 50, 30)));
    layout.updateRemainingRectangle(list, remnants);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(sameRect(list[0], Rectangle(-50, 0, 50, 30))) << str(list[0]);
    EXPECT_TRUE(sameRect(list[1], Rectangle(-20, -20, 50, 30))) << str(list[1]);
}

TEST(FreeList, UpdateCases)
{
    ModelLayout layout;
    struct Case
    {
        const char* name;
        std::vector<Rectangle> list;
        Rectangle added;
        std::vector<Rectangle> expected;
    };
    // A cover must end at least the tolerance beyond the added rectangle on the right and top.
    // Against a cover ending at 100, an added right edge of 50 is dropped, while one of 100 stays.
    // Merging also needs a real overlap, which is why the touching pair stays apart despite equal
    // Y extents.
    const std::vector<Case> cases = {
        {"into an empty list", {}, {1, 2, 3, 4}, {{1, 2, 3, 4}}},
        {"covered with room on the right and top: dropped", {{0, 0, 100, 100}}, {10, 10, 50, 50}, {{0, 0, 100, 100}}},
        {"cover ends at the same right edge: both stay",
         {{0, 0, 100, 100}},
         {10, 10, 100, 50},
         {{0, 0, 100, 100}, {10, 10, 100, 50}}},
        {"cover ends at the same top edge: both stay",
         {{0, 0, 100, 100}},
         {10, 10, 50, 100},
         {{0, 0, 100, 100}, {10, 10, 50, 100}}},
        {"covers an existing one: overwrites it", {{10, 10, 20, 20}}, {0, 0, 30, 30}, {{0, 0, 30, 30}}},
        {"same X extent merges in Y", {{0, 0, 10, 20}}, {0, 10, 10, 40}, {{0, 0, 10, 40}}},
        {"same Y extent merges in X, key follows", {{10, 0, 30, 10}}, {0, 0, 20, 10}, {{0, 0, 30, 10}}},
        {"apart: appended and sorted", {{10, 0, 20, 10}}, {0, 50, 5, 60}, {{0, 50, 5, 60}, {10, 0, 20, 10}}},
        {"touching only: appended", {{0, 0, 10, 10}}, {10, 0, 20, 10}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rectangle> list = c.list;
        layout.updateRemainingRectangle(list, {c.added});
        ASSERT_EQ(list.size(), c.expected.size());
        for (std::size_t k = 0; k < list.size(); ++k) {
            EXPECT_TRUE(sameRect(list[k], c.expected[k])) << str(list[k]);
            // A merge that moves the left edge must move the key too, or the next sort would use
            // the old position.
            EXPECT_EQ(list[k].key, list[k].minX);
        }
    }
}

TEST(FreeList, SliversStayOnlyAgainstTheBoundary)
{
    ModelLayout layout;
    const Rectangle smallest(0, 0, 10, 10);
    const Rectangle boundary(0, 0, 100, 100);
    // A rectangle that is too narrow survives only on the left or right boundary, one that is too
    // low only on the bottom or top. The one from x = 50 to 55 runs the full height and still
    // goes. The last one passes on width, 9.9995 against 10 being within tolerance, but fails on
    // height.
    std::vector<Rectangle> list{{0, 0, 5, 100},     {50, 0, 55, 100},  {95, 0, 100, 100}, {20, 0, 30, 100},
                                {20, 40, 60, 45},   {20, 0, 60, 5},    {20, 95, 60, 100}, {40, 40, 49.9995f, 45}};
    layout.removeSmallRectangle(list, smallest, boundary);
    // The survivors keep their relative order, so the comparison goes index by index.
    const std::vector<Rectangle> kept{{0, 0, 5, 100}, {95, 0, 100, 100}, {20, 0, 30, 100}, {20, 0, 60, 5},
                                      {20, 95, 60, 100}};
    ASSERT_EQ(list.size(), kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k)
        EXPECT_TRUE(sameRect(list[k], kept[k])) << str(list[k]);
}

} // namespace
} // namespace graph::test
