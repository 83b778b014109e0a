/*
 * Checks that the map keeps its keys sorted and its values in place, and that an empty box can be
 * widened without a special case.
 */
#include "FlatMap.h"
#include "LayerData.h"

#include <gtest/gtest.h>

using namespace Ambrine;

TEST(FlatMap, InsertKeepsFirstValueAndSortsKeys)
{
    FlatMap<int, int> m;
    m.insert(5, 50);
    m.insert(1, 10);
    EXPECT_EQ(m.insert(5, 99), 50);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m.entry(0).first, 1);
    EXPECT_EQ(m.entry(1).first, 5);
    EXPECT_EQ(m.at(5), 50);
}

TEST(FlatMap, AtOnMissingKeyThrows)
{
    FlatMap<part_poly_type_t, poly_data_t> m;
    try {
        m.at(part_poly_type_t::outline);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid FlatMap<K, T> key.");
    }
}

TEST(FlatMap, CopyIsDeepAndReferencesSurviveInserts)
{
    FlatMap<int, std::vector<int>> m;
    // This reference is used again after 20 more inserts, so growth of the map must not move
    // stored values.
    std::vector<int>& v = m.insert(3, {1, 2});
    for (int k = 0; k < 20; ++k)
        m.insert(k + 10, {k});
    v.push_back(3);
    FlatMap<int, std::vector<int>> c = m;
    c.at(3).push_back(4);
    EXPECT_EQ(m.at(3).size(), 3u);
    EXPECT_EQ(c.at(3).size(), 4u);
}

TEST(AABB2i, EmptyBoxWidensToOther)
{
    AABB2i empty;
    // The empty box is inverted, so taking minima and maxima with another box yields that box.
    EXPECT_EQ(empty.minX, 2147483647);
    EXPECT_EQ(empty.maxY, -2147483647 - 1);
    EXPECT_TRUE(empty.isEmpty());
    AABB2i b{1, 2, 3, 4};
    empty.widen(b);
    EXPECT_EQ(empty, b);
    EXPECT_TRUE(b.overlaps(AABB2i{3, 4, 5, 5})); // touching overlaps
    EXPECT_FALSE(b.overlaps(AABB2i{4, 4, 5, 5}));
}
