/*
 * Checks the ink level widgets by feeding them weights and reading back percent, warning state and
 * label text. Most tests go through InkStatusItemWgt, which passes a material on to its bars and
 * label; two take a single InkWeightWgt to check its range and its painting. Bar widths follow a
 * scale set on the widget itself, while row heights follow the font size in UiStateMgr. That size
 * is shared by the whole program, so the test that changes it takes a FontSizeGuard first.
 */
#include "ModalDriver.h"
#include "support/FontSizeGuard.h"
#include "core/UiStateMgr.h"
#include "util/InkWidgets.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>

namespace {

using uitest::FontSizeGuard;

// The default limit of 100 differs on purpose from the full scales in the table: 20 g of cyan must
// read 13.3 percent, not 20.
com::material_t box(double grams, double limit = 100)
{
    com::material_t m;
    m.curWeight = grams;
    m.limitWeight = limit;
    return m;
}

struct InkCase
{
    InkType ink;
    double grams;
    int decimals;
    bool warns;
    double percent;
    const char* text;
};

TEST(InkWidgetsTest, LevelsWarningsAndTexts)
{
    // Full scale is 150 for cyan and 250 for white and support; the warning limits of 20 and 30
    // are inclusive, so 20 warns and 21 doesn't. At 400 g the bar stops at 100 percent. The label
    // is cut to 150 without decimals but keeps 400.0 with one. A negative weight counts as 0.
    const InkCase cases[] = {
        {InkCyan, 20, 0, true, 20 * 100.0 / 150, "20"},
        {InkCyan, 21, 0, false, 21 * 100.0 / 150, "21"},
        {InkWhite, 30, 0, true, 12, "30"},
        {InkWhite, 31, 0, false, 31 * 100.0 / 250, "31"},
        {InkCyan, 400, 1, false, 100, "400.0"},
        {InkCyan, 400, 0, false, 100, "150"},
        {InkCyan, -5, 0, true, 0, "0"},
        {InkSupport, 30, 0, true, 12, "30"},
    };
    for (const InkCase& c : cases) {
        InkStatusItemWgt item(c.ink, c.decimals, true, false);
        item.updateInkValue(box(c.grams), false);
        EXPECT_NEAR(item.fullBar()->value(), c.percent, 1e-9) << c.grams;
        EXPECT_EQ(item.fullBar()->warns(), c.warns) << c.grams;
        EXPECT_EQ(item.valueLabel()->text(), c.text) << c.grams;
    }
    EXPECT_EQ(InkWeightPolicy::warningWeight(InkBlack), 20);
    EXPECT_EQ(InkWeightPolicy::warningWeight(InkTransparent), 30);

    InkStatusItemWgt withUnit(InkMagenta, 0, false, true);
    EXPECT_EQ(withUnit.valueLabel()->text(), "0g");
    withUnit.updateInkValue(box(80), false);
    EXPECT_EQ(withUnit.valueLabel()->text(), "80g");
    // With the flag true the 80 g are ignored: the label shows a dash without a unit and neither
    // bar warns.
    withUnit.updateInkValue(box(80), true);
    EXPECT_EQ(withUnit.valueLabel()->text(), "-");
    EXPECT_FALSE(withUnit.fullBar()->warns());
    EXPECT_FALSE(withUnit.thinBar()->warns());
}

TEST(InkWidgetsTest, SetValueRefusesOutOfRange)
{
    InkWeightWgt bar(InkYellow, 1.0f, true, false);
    EXPECT_TRUE(bar.setValue(40));
    EXPECT_FALSE(bar.setValue(100.5));
    EXPECT_FALSE(bar.setValue(-1));
    // Both refused values left the last good one in place.
    EXPECT_EQ(bar.value(), 40);
    bar.setEmpty(true);
    // The upper bound belongs to the range, and an accepted value ends the empty state.
    EXPECT_TRUE(bar.setValue(100));
    EXPECT_FALSE(bar.isEmpty());
}

TEST(InkWidgetsTest, BarSizesFollowTheLayoutScale)
{
    InkStatusItemWgt item(InkCyan, 1, true, false);
    EXPECT_EQ(item.thinBar()->size(), QSize(25, 150));
    EXPECT_EQ(item.fullBar()->size(), QSize(34, 150));
    EXPECT_EQ(item.thinBar()->baseWidth(), 25);
    EXPECT_EQ(item.fullBar()->baseWidth(), 34);
    // The scale acts on widths only: 25 becomes 50 and 34 becomes 68, while the height stays 150.
    item.setLayoutScale(2.0);
    EXPECT_EQ(item.thinBar()->size(), QSize(50, 150));
    EXPECT_EQ(item.fullBar()->size(), QSize(68, 150));
    // Neither a scale of 0 nor one a hair above the present 2.0 may leave the bar at another width
    // than 68.
    item.setLayoutScale(0);
    item.setLayoutScale(2.0 + 1e-15);
    EXPECT_EQ(item.fullBar()->size(), QSize(68, 150));
    EXPECT_GE(item.baseColumnWidth(), 25 + 34);
}

TEST(InkWidgetsTest, RowHeightsAndMarkFollowTheFontSize)
{
    FontSizeGuard guard;
    InkStatusItemWgt item(InkBlack, 0, false, true);
    const int rows[] = {320, 400, 520};
    const int marks[] = {20, 25, 32};
    // The size is the index into both tables. Going 0, 2, 1 makes the row grow from 320 to 520 and
    // then shrink to 400.
    for (int size : {0, 2, 1}) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        EXPECT_EQ(item.height(), rows[size]) << size;
        EXPECT_EQ(item.selectLabel()->size(), QSize(marks[size], marks[size])) << size;
    }
}

TEST(InkWidgetsTest, FullBoxPaintsTheInkTopAndEmptyShowsNoWarning)
{
    InkWeightWgt bar(InkCyan, 1.0f, true, false);
    // The limit is a percentage like the value: 20 g of 150 is 13.3, so 0 lies below it and 100
    // above.
    bar.setLimitValue(20 * 100.0 / 150);
    bar.setValue(100);
    const QImage full = bar.grab().toImage();
    bar.setValue(0);
    const QImage low = bar.grab().toImage();
    EXPECT_NE(full, low);
    // the warning icon stands at y 128 on the warning bar, not on a full one
    const QRgb iconPixel = low.pixel(bar.width() - 2 - 9, 128 + 9);
    // The same point as in the low picture, 11 pixels from the right edge and at y 137, so a
    // difference comes from the painting and not from the position.
    const QRgb fullPixel = full.pixel(bar.width() - 2 - 9, 128 + 9);
    EXPECT_NE(iconPixel, fullPixel);
}

} // namespace
