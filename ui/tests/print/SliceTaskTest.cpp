#include "DiagnosticCapture.h"
#include "PrintTaskSupport.h"
#include "print/TaskAbortMgr.h"
#include "print/TaskSavePrx.h"
#include "print/TaskSliceToQueue.h"
#include "task/TaskMgr.h"
#include "EventWait.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

namespace {

using facadetest::managers;
using printtest::SliceFolder;

struct End {
    QString how; // "finished", "errored", "aborted"
    TaskError error;
};

// Runs a slice task on the slice worker and waits for its end.
End runSlice(TaskSliceBase& task)
{
    TaskSliceMgr& worker = TaskSliceMgr::inst();
    End end;
    QObject context;
    QObject::connect(&worker, &TaskSliceMgr::taskFinished, &context, [&](TaskSliceBase*) { end.how = "finished"; });
    QObject::connect(&worker, &TaskSliceMgr::taskAborted, &context, [&](TaskSliceBase*) { end.how = "aborted"; });
    QObject::connect(&worker, &TaskSliceMgr::taskErrored, &context, [&](TaskSliceBase*, TaskError e) {
        end.how = "errored";
        end.error = e;
    });
    task.setDiagnosticJob(tes::slice::create({{"task_name", "slice"}}));
    EXPECT_TRUE(worker.doTask(&task));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !end.how.isEmpty(); }, 60000));
    worker.waitTask();
    return end;
}

class SliceTasks : public ::testing::Test {
protected:
    // When an earlier test in this process made the slice dialog's helper, it
    // answers every slice end with a box, as in the program; nobody would
    // close that box, so the fixture does unless a test asks its own question.
    void SetUp() override
    {
        managers().log.resetScript();
        boxAnswerer.setInterval(10);
        QObject::connect(&boxAnswerer, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (answerBoxes && box && box->isVisible()) {
                boxTexts << uitest::dialogText(box);
                uitest::pressEscape(box);
            }
        });
        boxAnswerer.start();
    }
    void TearDown() override
    {
        // A failed check must not leave a task running for the next test.
        if (TaskSliceMgr::inst().isBusy()) {
            TaskSliceMgr::inst().abortTask();
            TaskSliceMgr::inst().waitTask();
        }
        // Ends still queued for the GUI thread are answered here, not in the next test.
        QCoreApplication::processEvents();
        boxAnswerer.stop();
        managers().log.resetScript();
    }
    // Owned by the test program; they live on the slice worker's thread.
    TaskSavePrx& save = *new TaskSavePrx;
    TaskSliceToQueue& queue = *new TaskSliceToQueue;
    QTimer boxAnswerer;
    bool answerBoxes = true;
    QStringList boxTexts;
};

TEST(SliceToQueueProgress, BothHalvesOnOneBar)
{
    struct Row {
        SlicePurpose purpose;
        int curr, total, shown;
    };
    for (const Row& r : {Row {1, 50, 200, 62}, Row {1, 0, 0, 50}, Row {1, 7, 0, 50}, Row {1, 200, 200, 100},
                         Row {1, 0, 200, 50}, Row {2, 50, 200, 125}, Row {5, 0, 0, 100}})
        EXPECT_EQ(TaskSliceToQueue::shownPercent(r.purpose, TaskSliceToQueue::sendProgress(r.curr, r.total)), r.shown)
            << r.purpose << " " << r.curr << "/" << r.total;
    EXPECT_EQ(TaskSliceToQueue::shownPercent(1, 37), 18); // the engine's first half
}

TEST_F(SliceTasks, TheLayerLimitStopsBeforeTheEngine)
{
    struct Row {
        SlicePurpose purpose;
        int layers;
        bool refused;
    };
    for (const Row& r : {Row {2, 14501, true}, Row {1, 14501, true}, Row {2, 14500, false}, Row {5, 20000, false}}) {
        SliceFolder s("limit_1", 0);
        graph::PrxParam job = s.job;
        job.layers = r.layers;
        managers().log.script<int>("saveZqx", 1); // an engine that was stopped
        const int before = managers().log.count("saveZqx");
        DiagnosticCapture capture;
        save.setArgs(job, 0.0f, r.purpose, false, nullptr);
        const End end = runSlice(save);
        if (r.refused) {
            EXPECT_EQ(end.how, "errored");
            EXPECT_EQ(end.error.code, 7);
            EXPECT_EQ(end.error.text, QString("The total slice layer count (%1) exceeds the maximum of 14500 layers. "
                                              "Please adjust the models or slicing parameters!")
                                          .arg(r.layers));
            EXPECT_EQ(managers().log.count("saveZqx"), before) << "the engine started";
            EXPECT_EQ(capture.failures("LAYER_LIMIT_EXCEEDED").size(), 1);
        } else {
            EXPECT_EQ(end.how, "aborted") << r.layers;
            EXPECT_EQ(managers().log.count("saveZqx"), before + 1);
        }
        queue.setArgs(job, 0.0f, r.purpose, false, nullptr);
        if (r.refused) {
            EXPECT_EQ(runSlice(queue).how, "errored");
        }
    }
}

TEST_F(SliceTasks, AFullSliceChecksItsArchives)
{
    SliceFolder s("full_1700000000", 4);
    managers().log.script<int>("saveZqx", 0);
    save.setArgs(s.job, 0.0f, SlicePurposeSave, false, nullptr);
    End end = runSlice(save);
    EXPECT_EQ(end.how, "finished");
    QSettings ini(s.taskFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("printtask/tzlSpace").toInt(), 1);

    // A damaged archive fails the run with its file name; the task file keeps its size.
    ziptest::writeFile(s.archive(3), "PK damaged");
    end = runSlice(save);
    EXPECT_EQ(end.how, "errored");
    EXPECT_EQ(end.error.text, "Layer data file cm-3.zip is empty, incomplete or damaged. Please slice again.");

    // Engine failures.
    for (auto [code, text] : {std::pair {6, "Slicing Error: memory empty!"}, std::pair {12, "Slicing Error!"},
                              std::pair {-1, "Slicing Error!"}}) {
        managers().log.script<int>("saveZqx", code);
        end = runSlice(save);
        EXPECT_EQ(end.how, "errored");
        EXPECT_EQ(end.error.text, text);
    }
}

TEST_F(SliceTasks, SliceToQueueWaitsForTheLayersAndStopsOnAbort)
{
    SliceFolder s("queue_1", 2);
    managers().log.script<int>("saveZqx", 0);
    queue.setArgs(s.job, 0.0f, SlicePurposeQueue, false, nullptr);
    QSignalSpy updated(&TaskSliceMgr::inst(), &TaskSliceMgr::taskUpdated);
    QSignalSpy finished(&TaskSliceMgr::inst(), &TaskSliceMgr::taskFinished);
    ASSERT_TRUE(TaskSliceMgr::inst().doTask(&queue));
    // Sliced, total unknown: 50 % until the orchestrator knows the total.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue.sliceDone.load() && !updated.isEmpty() && updated.last()[1].value<TaskStatus>().percent == 50; }, uitest::kEventWaitMs));
    // The second half follows the bytes sent of the finished folder's bytes.
    const qint64 jobBytes = TaskSliceToQueue::unsentBytes(s.job.paths.outputDir);
    ASSERT_GT(jobBytes, 0);
    queue.setTotalLayer(200);
    queue.setCurrLayer(50);
    *queue.sentBytes += jobBytes / 4;
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.last()[1].value<TaskStatus>().percent == 62; }, uitest::kEventWaitMs));
    queue.setCurrLayer(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, uitest::kEventWaitMs));
    TaskSliceMgr::inst().waitTask();

    // An abort after slicing sets the flag only; the engine is not asked.
    queue.setArgs(s.job, 0.0f, SlicePurposeQueue, false, nullptr);
    QSignalSpy aborted(&TaskSliceMgr::inst(), &TaskSliceMgr::taskAborted);
    ASSERT_TRUE(TaskSliceMgr::inst().doTask(&queue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.sliceDone.load(); }, uitest::kEventWaitMs));
    const int engineStops = managers().log.count("abortSlice");
    const auto flag = queue.abortFlag;
    queue.abort();
    EXPECT_TRUE(flag->load());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 1; }, uitest::kEventWaitMs));
    EXPECT_EQ(managers().log.count("abortSlice"), engineStops);
    TaskSliceMgr::inst().waitTask();
    // A new run gets a fresh flag; the old holder keeps its own.
    queue.setArgs(s.job, 0.0f, SlicePurposeQueue, false, nullptr);
    EXPECT_FALSE(queue.abortFlag->load());
    EXPECT_TRUE(flag->load());

    // Purpose 2 on this task ends right after the engine.
    queue.setArgs(s.job, 0.0f, SlicePurposeSave, false, nullptr);
    EXPECT_EQ(runSlice(queue).how, "finished");
}

TEST_F(SliceTasks, SliceAbortManagerAsksOnlyWhenTold)
{
    SliceFolder s("ask_1", 2);
    managers().log.script<int>("saveZqx", 0);
    TaskSliceAbortMgr& mgr = TaskSliceAbortMgr::inst();
    EXPECT_TRUE(mgr.abortAll(true)); // nothing running

    QSignalSpy aborted(&TaskSliceMgr::inst(), &TaskSliceMgr::taskAborted);
    QSignalSpy started(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStarted);
    QSignalSpy stopped(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStoped);
    queue.setArgs(s.job, 0.0f, SlicePurposeQueue, false, nullptr);
    ASSERT_TRUE(TaskSliceMgr::inst().doTask(&queue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents(); // the manager follows the worker through the event queue

    answerBoxes = false; // the question below is answered by the test
    auto seen = uitest::answerNextModal("No");
    EXPECT_FALSE(mgr.abortAll(true));
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "Slice task is in progress, do you want to abort it?");
    EXPECT_TRUE(TaskSliceMgr::inst().isBusy());

    seen = uitest::answerNextModal("Yes");
    EXPECT_TRUE(mgr.abortAll(true));
    answerBoxes = true;
    EXPECT_FALSE(TaskSliceMgr::inst().isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 1; }, uitest::kEventWaitMs));

    // A dropped printer stops it without a question.
    queue.setArgs(s.job, 0.0f, SlicePurposeQueue, false, nullptr);
    ASSERT_TRUE(TaskSliceMgr::inst().doTask(&queue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 2; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(mgr.abortAll(false));
    EXPECT_FALSE(TaskSliceMgr::inst().isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 2; }, uitest::kEventWaitMs));

    // A slice just handed to the worker, its start not yet through the event
    // queue (a close right after a send): asked about all the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() == 2; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents(); // the manager has seen the last stop
    queue.setArgs(s.job, 0.0f, SlicePurposeQueue, false, nullptr);
    ASSERT_TRUE(TaskSliceMgr::inst().doTask(&queue));
    answerBoxes = false;
    seen = uitest::answerNextModal("Yes");
    EXPECT_TRUE(mgr.abortForClose(true));
    answerBoxes = true;
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "Slice task is in progress, do you want to abort it?");
    EXPECT_FALSE(TaskSliceMgr::inst().isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 3 && !mgr.isClosingEnd(); }, uitest::kEventWaitMs));
}

} // namespace
