// The status bar over the real task workers: a load's row, long texts, a
// failed task's box, the repair card and its sizes.

#include "AppTestSupport.h"

#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/StatusBar.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QOpenGLContext>
#include <QSignalSpy>

#include <atomic>

namespace {

// A general task of the test: reports a text, then fails or ends.
class ScriptedTask : public TaskBase
{
public:
    QString text;
    bool fail = false;
    // Set by the GUI thread and read by the worker, hence atomic. run() does not return until it
    // is true.
    std::atomic<bool> release{false};
    QString description() override { return QStringLiteral("Scripted work"); }
    bool canAbort() override { return true; }
    void run() override
    {
        emit updated(TaskStatus{40, text});
        // Holds the task at 40 percent, so the test can examine the bar for as long as it needs
        // before letting the task end.
        while (!release.load())
            QThread::msleep(5);
        if (fail)
            emit errored(TaskError{3, QStringLiteral("The scripted task failed.")});
    }
};

class Status : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        TaskMgr::inst().init(QOpenGLContext::globalShareContext());
        host = std::make_unique<QWidget>();
        host->resize(900, 400);
        MainWndPtr::inst().mainWnd = host.get();
        // Owned by the host through Qt's parent link; host.reset() deletes it, and the bar member
        // must not be used after that.
        bar = new StatusBar(host.get());
        host->show();
        ASSERT_TRUE(uitest::waitExposed(host.get()));
    }
    // The order matters: the worker finishes first, then its queued signals are delivered while
    // the bar still exists, and the global pointer is cleared before the widget it names is
    // destroyed.
    void TearDown() override
    {
        TaskMgr::inst().waitTask(60000);
        QCoreApplication::processEvents();
        MainWndPtr::inst().mainWnd = nullptr;
        host.reset();
    }
    std::unique_ptr<QWidget> host;
    StatusBar* bar = nullptr;
};

} // namespace

TEST_F(Status, ALoadShowsItsRowAndLeaves)
{
    auto* task = new TaskLoadFile();
    task->setFileList({dataFile("stl/prusa-shapes/bunny.stl")}, false);
    // Counted on the GUI thread, after the bar's own slots for the same
    // signals: a spy counts on the worker, before the bar has seen them.
    int started = 0, stopped = 0;
    // Its thread, the GUI thread, is where the queued lambdas run. Declared after the counters, it
    // is destroyed before them, which cuts the connections while the captured references are still
    // valid.
    QObject guard;
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskStarted, &guard, [&] { ++started; }, Qt::QueuedConnection);
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskStoped, &guard, [&] { ++stopped; }, Qt::QueuedConnection);
    ASSERT_TRUE(TaskMgr::inst().doTask(task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started > 0; }, 60000));
    // A small file may be finished before this line is reached, so both outcomes are accepted:
    // still running with the bar shown, or already stopped. The label check below follows the same
    // split.
    EXPECT_TRUE(bar->isVisible() || stopped > 0);
    EXPECT_EQ(bar->generalLabel()->text().isEmpty(), stopped > 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped > 0; }, 120000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->generalRow()->isHidden());
    EXPECT_GT(GraphMgr::inst().getModelCnt(), 0);
}

TEST_F(Status, LongTextsAreElidedAndFailuresShown)
{
    ScriptedTask task;
    const QFontMetrics metrics(bar->generalLabel()->font());
    // Grows until the text is at least 700 pixels wide in the label's own font, well past the 654
    // allowed below, so it must be elided whatever the font.
    QString text = QStringLiteral("Reading");
    while (metrics.horizontalAdvance(text) < 700)
        text += QStringLiteral(" and reading");
    task.text = text;
    task.fail = true;
    QSignalSpy updated(&TaskMgr::inst(), &TaskMgr::taskUpdated);
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.count() > 0; }, 60000));
    // The spy already counts on the worker thread; the bar shows the update only after its queued
    // slot has run here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->generalAbort()->isVisible());
    EXPECT_EQ(bar->generalBar()->value(), 40);
    const QString shown = bar->generalLabel()->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), 654);
    uitest::saveArtefact(host.get(), QStringLiteral("app-status-bar"));
    // The answer is prepared before the task is released, since the failure box is modal and waits
    // for its button.
    auto box = uitest::answerNextModal(QStringLiteral("OK"));
    task.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->seen; }, 60000));
    EXPECT_EQ(box->text, QStringLiteral("The scripted task failed."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }, 60000));
}

TEST_F(Status, RepairCardStepsAndSizes)
{
    RepairProgressWgt* card = bar->repairCard();
    // An unfinished repair is held at 99 even when 100 is reported; the finished flag below gives
    // 100 even though 40 is passed.
    card->setProgress(QStringLiteral("Repairing model..."), 100, false);
    EXPECT_EQ(card->progress(), 99);
    EXPECT_EQ(card->percentLabel()->text(), QStringLiteral("99%"));
    card->setProgress(QStringLiteral("Repair successful"), 40, true);
    EXPECT_EQ(card->progress(), 100);
    card->show();
    bar->updateStatusGeometry();
    bar->show();
    uitest::saveArtefact(bar, QStringLiteral("app-repair-success"));
    // The card scales with the font size from 670: 670 x 0.8 = 536 for small and 670 x 1.3 = 871
    // for large.
    for (const auto& [size, width] : {std::pair<FontSize, int>{FontSmall, 536}, {FontNormal, 670}, {FontLarge, 871}}) {
        UiStateMgr::inst().setFontSize(size, nullptr);
        EXPECT_EQ(card->width(), width);
    }
    // The loop ended on the large size, where the bar is exactly as wide as the card. At the
    // normal size it is 700, 30 more than the card's 670.
    EXPECT_EQ(bar->width(), 871);
    UiStateMgr::inst().setFontSize(FontNormal, nullptr);
    EXPECT_EQ(bar->width(), 700);
}
