/*
 * Checks the pager by itself, with no printer behind it. changePage() takes a page counted from 0
 * and a page count, and sets label, buttons and visibility together. A click just emits the wanted
 * page through changePageClicked and leaves the position alone, so the owner has to call
 * changePage() to move the pager.
 */
#include "printer/SidePageWgt.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

TEST(SidePage, ShowsPageOfCountAndEnablesByPosition)
{
    struct Case {
        int current, count;
        const char* label;
        bool back, forward, visible;
    };
    const Case cases[] = {
        {0, 1, "1/1", false, false, false},
        {0, 0, "1/0", false, false, false},
        {2, 3, "3/3", true, false, true},
        {0, 3, "1/3", false, true, true},
        {1, 3, "2/3", true, true, true},
        {1, 1, "2/1", true, false, true},  // a page kept beyond the count stays reachable back
    };
    // A child is visible only while its parent is, so the window must be shown for isVisible() to
    // tell the pager's own hiding. The window also deletes the pager.
    QWidget window;
    auto* pager = new SidePageWgt;
    pager->setParent(&window);
    window.show();
    for (const Case& c : cases) {
        pager->changePage(c.current, c.count);
        EXPECT_EQ(pager->pageLabel()->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(pager->firstButton()->isEnabled(), c.back) << c.label;
        EXPECT_EQ(pager->previousButton()->isEnabled(), c.back) << c.label;
        EXPECT_EQ(pager->nextButton()->isEnabled(), c.forward) << c.label;
        EXPECT_EQ(pager->lastButton()->isEnabled(), c.forward) << c.label;
        EXPECT_EQ(pager->isVisible(), c.visible) << c.label;
    }
}

TEST(SidePage, ClicksAskForPagesWithoutMovingThePager)
{
    SidePageWgt pager;
    pager.show();
    QSignalSpy asked(&pager, &SidePageWgt::changePageClicked);
    pager.changePage(1, 4);
    QTest::mouseClick(pager.nextButton(), Qt::LeftButton);
    QTest::mouseClick(pager.nextButton(), Qt::LeftButton);
    QTest::mouseClick(pager.lastButton(), Qt::LeftButton);
    QTest::mouseClick(pager.previousButton(), Qt::LeftButton);
    QTest::mouseClick(pager.firstButton(), Qt::LeftButton);
    ASSERT_EQ(asked.count(), 5);
    // All counted from page 1 of 0 to 3: next gives 2 both times because the pager has not moved,
    // last gives 3, previous and first give 0.
    const int expected[] = {2, 2, 3, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(asked[i][0].toInt(), expected[i]) << i;
    EXPECT_EQ(pager.currentPage(), 1);

    // At the ends the slots themselves refuse, whatever calls them.
    asked.clear();
    pager.changePage(0, 2);
    pager.onFirstBtnClicked();
    pager.onPreBtnClicked();
    pager.changePage(1, 2);
    pager.onNextBtnClicked();
    pager.onLastBtnClicked();
    EXPECT_EQ(asked.count(), 0);
}

} // namespace
