/*
 * Checks the base classes of the floating panels: which mouse events they keep from the view
 * below, their rounded masks, their sizes by font size, and their title bars and badge. Events are
 * sent straight to a panel and whatever it does not accept arrives at its parent, which records
 * it. Title bar tests click the real buttons and look at the hooks a derived panel receives.
 * Expected sizes are indexed by the FontSize value, set in the shared UI state.
 */
#include "ModalDriver.h"
#include "support/FontSizeGuard.h"
#include "core/UiStateMgr.h"
#include "util/PanelBase.h"
#include "util/Utils.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

using uitest::FontSizeGuard;

// What reaches the widget under a panel (its parent, where unaccepted
// events propagate).
class Underlay : public QWidget
{
public:
    std::vector<QEvent::Type> seen;

protected:
    // These handlers do not ignore the event, so it stays accepted and goes no further up. The
    // list in seen keeps the order of arrival.
    void mousePressEvent(QMouseEvent*) override { seen.push_back(QEvent::MouseButtonPress); }
    void mouseReleaseEvent(QMouseEvent*) override { seen.push_back(QEvent::MouseButtonRelease); }
    void mouseMoveEvent(QMouseEvent*) override { seen.push_back(QEvent::MouseMove); }
    void wheelEvent(QWheelEvent*) override { seen.push_back(QEvent::Wheel); }
};

// Sends one press, move, release and wheel step to the panel itself, whatever child lies under the
// point. QApplication passes on to the parent what the panel leaves unaccepted.
void sendAll(QWidget* panel)
{
    // Below the title bars, which are 40 or 56 high.
    const QPointF at(30, 60);
    const QPointF global = panel->mapToGlobal(at.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A move reports no button of its own but the left one as held. Without a held button Qt would
    // drop the move for widgets that have no mouse tracking.
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QWheelEvent wheel(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel, &press);
    QApplication::sendEvent(panel, &move);
    QApplication::sendEvent(panel, &release);
    QApplication::sendEvent(panel, &wheel);
}

TEST(PanelBaseTest, PanelsKeepTheMouseFromTheViewBelow)
{
    Underlay view;
    view.resize(800, 600);
    // The panels are children of view, which deletes them. Being children is also what makes view
    // the next receiver of their unaccepted events.
    auto* side = new SideBaseWgt(&view);
    auto* tool = new BrtBaseWgt(&view, Qt::WindowCloseButtonHint, true, false);
    auto* tip = new BrtBaseTipWgt(&view, Qt::WindowCloseButtonHint, false, TitleBarMachine);
    for (QWidget* w : std::initializer_list<QWidget*>{side, tool, tip})
        w->setGeometry(10, 10, 400, 300);
    view.show();
    ASSERT_TRUE(uitest::waitExposed(&view));
    sendAll(side);
    EXPECT_EQ(view.seen, std::vector<QEvent::Type>{QEvent::MouseMove}); // only the move goes through
    view.seen.clear();
    sendAll(tool);
    EXPECT_TRUE(view.seen.empty());
    sendAll(tip);
    EXPECT_TRUE(view.seen.empty());

    // rounded window masks of radius 8
    for (QWidget* w : std::initializer_list<QWidget*>{side, tool, tip}) {
        // The panels are 400 by 300, so (399, 299) is the last pixel and lies in a cut corner like
        // (0, 0). The middle of the left edge, (0, 150), stays in the mask, so only the corners
        // are cut.
        const QRegion mask = w->mask();
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));
        EXPECT_FALSE(mask.contains(QPoint(399, 299)));
        EXPECT_TRUE(mask.contains(QPoint(8, 8)));
        EXPECT_TRUE(mask.contains(QPoint(0, 150)));
    }
    tool->setWindowTitle("Move");
    tool->setHint("Drag the arrows");
    uitest::saveArtefact(tool, "ui-tool-panel");
}

TEST(PanelBaseTest, ToolPanelWidthsFollowTheFontSize)
{
    FontSizeGuard guard;
    BrtBaseWgt panel(nullptr, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false);
    const int widths[] = {304, 380, 493};
    // At each size the hint is 32 narrower than the panel: 304 - 272, 380 - 348 and 493 - 461. A
    // change to one list needs the other to follow.
    const int hints[] = {272, 348, 461};
    const int help[] = {12, 16, 20};
    for (int size : {2, 0, 1}) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        EXPECT_EQ(panel.minimumWidth(), widths[size]) << size;
        EXPECT_EQ(panel.hintLabel()->minimumWidth(), hints[size]) << size;
        EXPECT_EQ(panel.titleBar()->helpButton()->width(), help[size]) << size;
    }
    EXPECT_EQ(panel.titleBar()->height(), 40);
}

TEST(PanelBaseTest, TitleBarFollowsTheTitleAndItsFlags)
{
    BrtBaseWgt noClose(nullptr, Qt::WindowCloseButtonHint, true, false);
    // The panel must be shown before the checks, because isVisible() is false for every child of a
    // hidden window and the false results would prove nothing.
    noClose.show();
    noClose.setWindowTitle("Rotate");
    EXPECT_EQ(noClose.titleBar()->titleLabel()->text(), "Rotate");
    EXPECT_FALSE(noClose.titleBar()->closeButton()->isVisible());
    EXPECT_FALSE(noClose.titleBar()->helpButton()->isVisible());
    // The help tip has its text even while the help button is hidden.
    EXPECT_TRUE(noClose.titleBar()->helpButton()->arrowTip()->text().startsWith("The optimized algorithm"));
    // The hint label takes no part in the panel until a hint is set.
    EXPECT_FALSE(noClose.hintLabel()->isVisible());
    noClose.setHint("A hint");
    EXPECT_TRUE(noClose.hintLabel()->isVisible());

    BrtBaseWgt repair(nullptr, Qt::WindowFlags(), false, true);
    repair.show();
    EXPECT_TRUE(repair.titleBar()->closeButton()->isVisible());
    // This combination of flags keeps the close button in view but disabled, where the first panel
    // hides it.
    EXPECT_FALSE(repair.titleBar()->closeButton()->isEnabled());
    EXPECT_TRUE(repair.titleBar()->helpButton()->isVisible());
}

TEST(PanelBaseTest, BadgeDrawsTheCount)
{
    // A single digit starts at 11 and two digits start further left, at 5, to stay centred. A
    // negative count is placed like a single digit.
    EXPECT_EQ(BrtTipCntInfoLbl::countRect(9).x(), 11);
    EXPECT_EQ(BrtTipCntInfoLbl::countRect(10).x(), 5);
    EXPECT_EQ(BrtTipCntInfoLbl::countRect(-5).x(), 11);
    BrtTipCntInfoLbl badge;
    EXPECT_EQ(badge.size(), QSize(20, 20));
    // Draws the count and adds up the purely white pixels, which are those of the digits; blended
    // edge pixels do not count. More digits must give more white. Each call leaves its number set
    // in the badge.
    const auto whitePixels = [&](int n) {
        badge.setCnt(n);
        const QImage image = badge.pixmap(Qt::ReturnByValue).toImage();
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255);
        return white;
    };
    EXPECT_GT(whitePixels(9), 0);
    EXPECT_GT(whitePixels(10), whitePixels(1));
    EXPECT_EQ(badge.cnt(), 10);
    FontSizeGuard guard;
    // The badge is resized from 20 to 26 and must still hold its count afterwards.
    UiStateMgr::inst().setFontSize(FontLarge, nullptr);
    EXPECT_EQ(badge.size(), QSize(26, 26));
    EXPECT_EQ(badge.cnt(), 10);
}

// A notification panel that records the hooks.
class TipPanel : public BrtBaseTipWgt
{
public:
    explicit TipPanel(TitleBarType type)
        : BrtBaseTipWgt(nullptr, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, false, type)
    {
    }
    void onExpandChanged(bool expand) override { expands.push_back(expand); }
    // Visibility is sampled inside the hook, so closedWhenNotified tells whether the panel was
    // already hidden when it was told about the click.
    void onCloseClicked() override { closedWhenNotified = !isVisible(); ++closes; }
    std::vector<bool> expands;
    int closes = 0;
    bool closedWhenNotified = false;
};

TEST(PanelBaseTest, TipTitleBarTypes)
{
    TipPanel machine(TitleBarMachine);
    machine.show();
    machine.setWindowTitle("Printer Connected");
    EXPECT_EQ(machine.titleBar()->expandButton()->text(), "Printer Connected");
    EXPECT_FALSE(machine.titleBar()->expandButton()->iconLabel()->isVisible());
    // In the machine type the button only shows the title: a click does not reach onExpandChanged.
    QTest::mouseClick(machine.titleBar()->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(machine.expands.empty());
    EXPECT_EQ(machine.titleBar()->height(), 56);

    TipPanel prompt(TitleBarPrompt);
    prompt.show();
    EXPECT_FALSE(prompt.titleBar()->connectionIcon()->isVisible());
    QTest::mouseClick(prompt.titleBar()->expandButton(), Qt::LeftButton);
    // A prompt starts expanded, so the first click reports false and the next one true.
    EXPECT_EQ(prompt.expands, std::vector<bool>{false});
    // Signals are public, so the test emits the panel's own signals to drive its title bar. A
    // connection change leaves the icon of a prompt hidden.
    emit prompt.machineConnectChanged(true, false);
    QTest::mouseClick(prompt.titleBar()->expandButton(), Qt::LeftButton);
    EXPECT_EQ(prompt.expands, (std::vector<bool>{false, true}));
    EXPECT_FALSE(prompt.titleBar()->connectionIcon()->isVisible());

    // The flag of instantMsg shows or hides the badge, while cntChanged sets its number.
    emit prompt.instantMsg(true);
    EXPECT_TRUE(prompt.titleBar()->badge()->isVisible());
    emit prompt.cntChanged(3);
    EXPECT_EQ(prompt.titleBar()->badge()->cnt(), 3);
    emit prompt.instantMsg(false);
    EXPECT_FALSE(prompt.titleBar()->badge()->isVisible());

    // closing first closes the panel, then lets it react
    QTest::mouseClick(prompt.titleBar()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(prompt.closes, 1);
    EXPECT_TRUE(prompt.closedWhenNotified);
}

} // namespace
