// Leaving repair mode with repair results still under review asks first.
// The facade stands on recording managers: a scripted pending review, and
// the log shows whether the reviews were kept.

#include "FacadeFixture.h"

#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "util/BrtBaseDlg.h"

#include <ModalDriver.h>

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace facadetest;

namespace {

class LeaveRepair : public testing::Test
{
protected:
    void SetUp() override
    {
        // The result is dropped: the call makes sure the facade exists before its recording
        // managers are scripted.
        GraphMgr::inst();
        m = &managers();
        m->scene->gate.release();
        m->log.resetScript();
        model = std::make_shared<graph::MeshModel>(std::make_shared<graph::RenderMesh>());
        // The log writes this name for the model, and kept looks for it in the logged line.
        m->log.name(model.get(), "m1");
        // The answers are in place before the mode is set below, since a mode change may already
        // ask for them.
        m->log.script("getAllModels", graph::ModelPtrs{model});
        m->log.script("hasPendingRepair", true);
        m->log.script("isDragging", false);
        UiStateMgr::setGeneralWorkerBusy(nullptr);
        ASSERT_TRUE(UiStateMgr::inst().setUiMode(UiModeRepair, nullptr));
        // Throws away what the set-up itself logged, so a test sees only the calls it causes.
        m->log.take();
    }
    // The order matters: a busy worker would refuse the way back, and a pending review would open
    // a question nobody answers. Both are cleared before the mode returns to default for the next
    // test.
    void TearDown() override
    {
        UiStateMgr::setGeneralWorkerBusy(nullptr);
        m->log.script("hasPendingRepair", false);
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
    }
    // True if the review of m1 was finished with its results kept. Taking the log empties it, so
    // ask once after each action; a second call would no longer find the line.
    bool kept()
    {
        for (const std::string& line : m->log.take()) {
            if (line == "finishRepairReview(m1,true)")
                return true;
        }
        return false;
    }

    Managers* m = nullptr;
    graph::ModelPtr model;
};

} // namespace

TEST_F(LeaveRepair, YesKeepsEveryReviewAndSwitches)
{
    // Queued before the mode change, because setUiMode returns only once the question is closed.
    auto seen = uitest::onNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("leaveRepairConfirmDialog"));
        uitest::saveArtefact(dialog, QStringLiteral("ui-leave-repair"));
        EXPECT_TRUE(uitest::clickButton(dialog, QStringLiteral("Yes")));
    });
    EXPECT_TRUE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, QStringLiteral("Information"));
    EXPECT_TRUE(seen->text.contains(QStringLiteral("Keep repair results?")));
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
    EXPECT_TRUE(kept());
}

TEST_F(LeaveRepair, NoAndTheCloseButtonStayInRepairMode)
{
    const std::function<void(QWidget*)> answers[] = {
        [](QWidget* dialog) { EXPECT_TRUE(uitest::clickButton(dialog, QStringLiteral("No"))); },
        [](QWidget* dialog) {
            // The close button is reached through the title bar of the dialog's base class, which
            // a plain QWidget doesn't offer.
            auto* base = dynamic_cast<BrtBaseDlg*>(dialog);
            ASSERT_NE(base, nullptr);
            QTest::mouseClick(base->titleBar()->closeButton(), Qt::LeftButton);
        },
    };
    // Both answers run in the same repair session: the first refusal must leave the review
    // pending, or the second request wouldn't ask again.
    for (const auto& answer : answers) {
        auto seen = uitest::onNextModal(answer);
        EXPECT_FALSE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
        // The mark for an open question has to be down again once the dialog has closed.
        EXPECT_FALSE(UiStateMgr::inst().leaveConfirmOpen);
        EXPECT_FALSE(kept());
    }
}

TEST_F(LeaveRepair, ABusyWorkerRefusesWithoutAsking)
{
    UiStateMgr::setGeneralWorkerBusy([] { return true; });
    // Yes is ready in case a question does appear: the mode would then switch and the checks fail,
    // and the test wouldn't hang in the dialog.
    auto seen = uitest::answerNextModal(QStringLiteral("Yes"), 500);
    EXPECT_FALSE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
    // Longer than the 500 given above, so the queued answer has run out before its result is read.
    QTest::qWait(600);
    EXPECT_FALSE(seen->seen);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    EXPECT_FALSE(kept());
}

TEST_F(LeaveRepair, ASecondRequestWhileAskingIsRefused)
{
    // Both start as true, so only the calls made inside the dialog can turn them false.
    bool again = true, confirm = true;
    auto seen = uitest::onNextModal([&](QWidget* dialog) {
        // Made while the first request still waits for its answer. It must be refused at once and
        // not open a second question on top.
        again = UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        confirm = UiStateMgr::inst().confirmKeepPendingRepairs();
        EXPECT_TRUE(uitest::clickButton(dialog, QStringLiteral("No")));
    });
    EXPECT_FALSE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
    EXPECT_TRUE(seen->seen);
    EXPECT_FALSE(again);
    EXPECT_FALSE(confirm);
}

TEST_F(LeaveRepair, NothingUnderReviewSwitchesWithoutAsking)
{
    // Replaces the answer scripted in SetUp.
    m->log.script("hasPendingRepair", false);
    // The opposite of the expected outcome: had a question appeared, No would have kept repair
    // mode and the next check would fail.
    auto seen = uitest::answerNextModal(QStringLiteral("No"), 500);
    EXPECT_TRUE(UiStateMgr::inst().setUiMode(UiModeDefault, nullptr));
    QTest::qWait(600);
    EXPECT_FALSE(seen->seen);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
}
