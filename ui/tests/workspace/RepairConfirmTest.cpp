// The repair confirmations and defect rows as real dialogs under Xvfb.
#include "ModalDriver.h"
#include "TestSupport.h"

#include "core/UiStateMgr.h"
#include "overlay/RepairModelWgt.h"
#include "util/Utils.h"

#include <logging/EventTracker.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

TEST(RepairConfirmTest, DefectRows)
{
    struct Case { int kind; const char* name; };
    // Kind 5 has no name: its row still gets the object name defectRow5 and a count of 0, but an
    // empty label.
    for (const Case& c : {Case{0, "Inverted Normals"}, Case{1, "Holes"}, Case{2, "Intersected Triangles"}, Case{5, ""}}) {
        DefectCheckItemWgt row(c.kind, "#f04b4e", nullptr);
        EXPECT_EQ(row.objectName(), QString("defectRow%1").arg(c.kind));
        EXPECT_EQ(row.nameLabel()->text(), c.name);
        EXPECT_EQ(row.countLabel()->text(), "0");
        EXPECT_EQ(row.height(), 32); // font size 1
        row.setCount(1234);
        EXPECT_EQ(row.countLabel()->text(), "1234");
    }
}

TEST(RepairConfirmTest, ConfirmationShowsCountsAndOffersRepairForModels)
{
    // One dialog serves all three runs below, so each execForDefects call has to replace the
    // counts and the button state left by the run before.
    ModelRepairConfirmDlg dlg(nullptr);
    EXPECT_FALSE(dlg.repairButton()->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), "Model Repair Confirmation");
    EXPECT_EQ(dlg.repairButton()->text(), "Repair");
    EXPECT_EQ(dlg.ignoreButton()->text(), "Ignore");

    // No model: "Repair" stays off; only "Ignore" ends it.
    auto seen = uitest::onNextModal([&](QWidget*) {
        // These checks run while execForDefects blocks in its modal loop, which is why the handler
        // is armed before that call. The list {3, 0, 12} fills rows 0, 1 and 2 in order.
        EXPECT_EQ(dlg.row(0)->countLabel()->text(), "3");
        EXPECT_EQ(dlg.row(1)->countLabel()->text(), "0");
        EXPECT_EQ(dlg.row(2)->countLabel()->text(), "12");
        EXPECT_FALSE(dlg.repairButton()->isEnabled());
        // A disabled button swallows the mouse press, so the dialog must still be open afterwards.
        QTest::mouseClick(dlg.repairButton(), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());
        dlg.ignoreButton()->click();
    });
    EXPECT_EQ(dlg.execForDefects({3, 0, 12}, 0), 0);
    // Without this, the expectations in the handler could be skipped unnoticed if no dialog had
    // come up.
    EXPECT_TRUE(seen->seen);

    // The event queue is shared by the whole process and may already hold entries, so only the
    // difference is checked.
    const int before = EventTracker::instance()->queuedEvents();
    seen = uitest::onNextModal([&](QWidget*) {
        EXPECT_TRUE(dlg.repairButton()->isEnabled());
        EXPECT_EQ(dlg.width(), 480);
        uitest::saveArtefact(&dlg, QStringLiteral("repair-confirmation"));
        dlg.repairButton()->click();
    });
    // With 2 as the second argument instead of 0, "Repair" is enabled, and pressing it makes the
    // call return 1.
    EXPECT_EQ(dlg.execForDefects({1, 2, 3}, 2), 1);
    EXPECT_EQ(EventTracker::instance()->queuedEvents(), before + 1);

    // Closing counts as "Ignore".
    auto closing = uitest::answerNextModal(QString(), 20000);
    // Same arguments as the run that returned 1, so a result left over from that run would show up
    // here.
    EXPECT_EQ(dlg.execForDefects({1, 2, 3}, 2), 0);
    EXPECT_TRUE(closing->seen);
}

TEST(RepairConfirmTest, SecondaryButtonHeightFollowsTheScale)
{
    ModelRepairConfirmDlg dlg(nullptr);
    struct Case { FontSize size; int height; };
    for (const Case& c : {Case{FontSmall, 17}, Case{FontNormal, 22}, Case{FontLarge, 29}}) {
        UiStateMgr::inst().setFontSize(c.size, nullptr);
        dlg.onFontSizeChanged(c.size);
        EXPECT_TRUE(dlg.ignoreButton()->styleSheet().contains(QString("height:%1px;").arg(c.height)))
            << dlg.ignoreButton()->styleSheet().toStdString();
        // The cast drops any fraction, so the dialog has to truncate its scaled width, not round
        // it.
        EXPECT_EQ(dlg.width(), int(480 * Utils::fontScaleFactor(c.size)));
    }
    // The font size lives in a singleton and outlasts this test; other tests here expect fixed
    // pixel sizes such as the 480 width.
    UiStateMgr::inst().setFontSize(FontNormal, nullptr);
}

TEST(RepairConfirmTest, KeepQuestion)
{
    struct Case { const char* button; bool result; };
    // The empty name stands for Escape, which must give the same answer as "Cancel".
    for (const Case& c : {Case{"OK", true}, Case{"Cancel", false}, Case{"", false}}) {
        auto seen = uitest::onNextModal([&](QWidget* dlg) {
            EXPECT_EQ(dlg->objectName(), "keepRepairResultsConfirmDialog");
            EXPECT_EQ(uitest::dialogTitle(dlg), "Confirm keeping repair results");
            EXPECT_TRUE(uitest::dialogText(dlg).contains("will keep the current repair results."));
            auto* message = dlg->findChild<QLabel*>("keepRepairResultsMessage");
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->wordWrap());
            // A wrapped label gets taller as its text breaks into more lines; a dialog lower than
            // the label would cut the message off.
            EXPECT_GE(dlg->height(), message->height());
            if (std::string(c.button) == "OK")
                uitest::saveArtefact(dlg, QStringLiteral("keep-repair-results"));
            if (*c.button)
                EXPECT_TRUE(uitest::clickButton(dlg, c.button));
            else
                uitest::pressEscape(dlg);
        });
        EXPECT_EQ(askKeepRepairResults(), c.result) << c.button;
        EXPECT_TRUE(seen->seen);
    }
}

} // namespace
