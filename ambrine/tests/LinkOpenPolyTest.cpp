#include "LinkOpenPoly.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ambrine;

TEST(LinkOpenPoly, SingleLineClosesOnItself)
{
    Paths open = {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 10}}};
    LinkOpenPoly l;
    const Paths polys = l.link_open_polys(open, open, 100, 0.15f);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].size(), 5u);
    EXPECT_TRUE(open.empty());
}

TEST(LinkOpenPoly, TwoHalvesJoinAtBothSeams)
{
    Paths open = {{{0, 5}, {0, 1000}, {1000, 1000}, {1000, 20}},
                  {{1000, 0}, {0, 0}}};
    LinkOpenPoly l;
    const Paths polys = l.link_open_polys(open, open, 100, 0.15f);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].size(), 6u);
    EXPECT_NEAR(std::fabs(ClipperLib::Area(polys[0])), 1000.0 * 1000.0, 20000.0);
}

TEST(LinkOpenPoly, ClosedInputAndUnlinkableLines)
{
    Paths open = {{{0, 0}, {100, 0}, {100, 100}, {0, 0}},
                  {{5000, 0}, {9000, 0}}};
    LinkOpenPoly l;
    const Paths polys = l.link_open_polys(open, open, 100, 0.15f);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].size(), 3u); // duplicate last point dropped
    ASSERT_EQ(open.size(), 1u);     // the far line stays open
}

TEST(LinkOpenPoly, ZeroGapJoinsOnlyCoincidentEnds)
{
    Paths open = {{{0, 0}, {100, 0}, {100, 100}}, {{100, 100}, {0, 100}, {0, 1}}};
    LinkOpenPoly l;
    Paths polys = l.link_open_polys(open, open, 0, 1.0f);
    EXPECT_TRUE(polys.empty());
    EXPECT_EQ(open.size(), 1u); // joined into one line, gap of 1 not bridged
}

TEST(LinkOpenPoly, GapOrderPrefersStartToEnd)
{
    LinkOpenPoly::line_str_gap_t mixed{1, 0, true, false, 5.0f, 0.1f};
    LinkOpenPoly::line_str_gap_t same{1, 0, true, true, 5.0f, 0.1f};
    EXPECT_TRUE(same < mixed);
    LinkOpenPoly::line_str_gap_t shorter{1, 0, true, true, 4.0f, 0.1f};
    EXPECT_TRUE(mixed < shorter);
}
