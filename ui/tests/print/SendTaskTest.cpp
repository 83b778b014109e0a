/*
 * Sends files to the simulated printer through the layer-file thread and the two task managers,
 * then compares what arrived and which signal ended the run. The layer-file tests go through
 * runLayerFile, which turns a run into one Outcome; the others hand a task to its manager and
 * watch the manager's signals. The managers and the abort helper are process-wide, so a test has
 * to let its task end before the next one starts. Modal answers are armed before the call that may
 * open the box.
 */
#include "DiagnosticCapture.h"
#include "PrintTaskSupport.h"
#include "print/SendTasks.h"
#include "print/SliceDlgAid.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"
#include "task/TaskWebDownloadFile.h"
#include "EventWait.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace {

using printtest::SliceFolder;

class SendTasks : public printtest::Printer {};

// How one run ended: signal names the last signal received and stays empty until one arrives;
// detail is filled for "pending" and "invalid" only.
struct Outcome {
    QString signal;
    QString detail;
};

Outcome runLayerFile(TaskSendLayerFile& thread, const QString& path, const QString& remote,
                     std::shared_ptr<std::atomic<bool>> flag = nullptr)
{
    Outcome out;
    // The lambdas write to the local out by reference. As the receiver, context makes them run on
    // this thread and drops the connections on return, so a later run of the same thread object
    // can't reach an outcome that is gone.
    QObject context;
    QObject::connect(&thread, &TaskSendLayerFile::emitFinished, &context, [&](QString) { out.signal = "finished"; });
    QObject::connect(&thread, &TaskSendLayerFile::emitErrored, &context, [&] { out.signal = "errored"; });
    QObject::connect(&thread, &TaskSendLayerFile::emitAborted, &context, [&] { out.signal = "aborted"; });
    QObject::connect(&thread, &TaskSendLayerFile::archivePending, &context, [&](QString, QString d) {
        out.signal = "pending";
        out.detail = d;
    });
    QObject::connect(&thread, &TaskSendLayerFile::archiveInvalid, &context, [&](QString, QString d) {
        out.signal = "invalid";
        out.detail = d;
    });
    thread.setArgs(path, remote, std::move(flag));
    thread.setDiagnosticJob(tes::slice::create({{"task_name", "send"}}));
    thread.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !out.signal.isEmpty(); }, 60000));
    // The end signal can arrive while run is still returning. Waiting here lets the caller start
    // the same object again.
    thread.wait();
    return out;
}

TEST_F(SendTasks, LayerFileNamesUpToThePrintersLimit)
{
    SliceFolder s;
    TaskSendLayerFile thread;
    struct Row {
        int bytes;
        const char* signal;
        const char* reason;
    };
    // The printer link and the printer take names of at most 63 bytes.
    for (const Row& r : {Row {63, "finished", ""}, Row {64, "errored", "SEND_NAME_TOO_LONG"},
                         Row {68, "errored", "SEND_NAME_TOO_LONG"}}) {
        DiagnosticCapture capture;
        // Four of the bytes are the suffix: 63 gives 59 letters and ".tsk", the longest name that
        // passes.
        const QString name = QString(r.bytes - 4, QChar('a')) + ".tsk";
        const Outcome out = runLayerFile(thread, s.taskFile(), name);
        EXPECT_EQ(out.signal, r.signal) << r.bytes;
        // An empty reason marks the row that must succeed; there the uploaded bytes are compared
        // instead of the recorded failure.
        if (*r.reason) {
            const auto f = capture.failures(r.reason);
            ASSERT_EQ(f.size(), 1);
            EXPECT_EQ(f[0]["details"].toObject()["name_bytes"].toInt(), r.bytes);
        } else {
            EXPECT_EQ(sim->files()[name].data, ziptest::readFile(s.taskFile()));
        }
    }
}

TEST_F(SendTasks, LayerArchivesGoUpAsCheckedCopies)
{
    SliceFolder s;
    TaskSendLayerFile thread;
    // Capitals in the suffix still take the snapshot road.
    QFile::copy(s.archive(1), s.folder + "/CM-1.ZIP");
    Outcome out = runLayerFile(thread, s.folder + "/CM-1.ZIP", QString("cm-1.zip"));
    EXPECT_EQ(out.signal, "finished");
    EXPECT_EQ(sim->files()["cm-1.zip"].data, ziptest::readFile(s.archive(1)));

    QByteArray damaged = ziptest::readFile(s.archive(2));
    // A ZIP's end-of-directory record sits at the very end of the file, so losing five bytes
    // breaks it while the layer data before it stays whole.
    damaged.chop(5);
    ziptest::writeFile(s.archive(2), damaged);
    DiagnosticCapture capture;
    out = runLayerFile(thread, s.archive(2), "cm-2.zip");
    EXPECT_EQ(out.signal, "invalid");
    EXPECT_EQ(out.detail, "ZIP end of directory is missing or truncated");
    EXPECT_EQ(capture.failures("LAYER_ARCHIVE_INVALID").size(), 1);
    EXPECT_FALSE(sim->files().contains("cm-2.zip"));

    // The folder holds cm-0 to cm-2 only. An archive that isn't there is reported as pending, not
    // as an error, which keeps it apart from the damaged one above.
    out = runLayerFile(thread, s.folder + "/cm-7.zip", "cm-7.zip");
    EXPECT_EQ(out.signal, "pending");

    // The flag is already set when the thread starts, so even an intact archive must end as
    // aborted.
    auto flag = std::make_shared<std::atomic<bool>>(true);
    out = runLayerFile(thread, s.archive(0), "cm-0.zip", flag);
    EXPECT_EQ(out.signal, "aborted");
}

TEST_F(SendTasks, SingleFileNamesAndPrinterResults)
{
    QTemporaryDir dir;
    TaskSendFile task;
    struct Row {
        int bytes;
        bool finished;
    };
    for (const Row& r : {Row {63, true}, Row {64, false}}) {
        const QString path = dir.filePath(QString(r.bytes - 4, QChar('b')) + ".png");
        ziptest::writeFile(path, ziptest::layerBytes(5000, 3));
        // The manager outlives the rows; new spies for each row make the counts below cover this
        // send only.
        QSignalSpy finished(&TaskMgr::inst(), &TaskMgr::taskFinished);
        QSignalSpy errored(&TaskMgr::inst(), &TaskMgr::taskErrored);
        task.setArgs(path);
        ASSERT_TRUE(TaskMgr::inst().doTask(&task));
        // Either signal ends the wait, so a wrong result fails at the count below and not after a
        // minute.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() + errored.count() > 0; }, 60000));
        EXPECT_EQ(finished.count(), r.finished ? 1 : 0) << r.bytes;
        if (!r.finished) {
            // The error is the second argument of the signal.
            EXPECT_EQ(errored[0][1].value<TaskError>().text, "Sending Printing File Error!");
        }
        // The next row gives new arguments to the same task object, so the worker must be done
        // with it first.
        TaskMgr::inst().waitTask();
    }
    // Code 6 adds its reason to the message, while code 2 yields the same bare text that the
    // 64-byte name produced above.
    EXPECT_EQ(sendtask::sendErrorText(6), "Sending Printing File Error: timeout!");
    EXPECT_EQ(sendtask::sendErrorText(2), "Sending Printing File Error!");
}

TEST_F(SendTasks, LocalImportEntriesAndProgress)
{
    SliceFolder s;
    // The path of config is still passed to setArgs below, but with the file gone it must appear
    // neither among the entries nor on the printer.
    QFile::remove(s.folder + "/config");
    TaskSendLayerFiles& task = *new TaskSendLayerFiles; // lives on the worker's thread
    task.setArgs(s.folder, s.taskFile(), s.folder + "/cm.png", s.folder + "/config", {s.archive(0), s.archive(1)},
                 12345);
    // The entries are built without sending anything. Their order is checked too: task file,
    // picture, then the archives by layer. Each carries the whole job's total, 12345, and not its
    // own size.
    QVector<com::send_file_info_t> entries;
    task.getSendLayerInfos(entries);
    QStringList names;
    for (const auto& e : entries)
        names << QString::fromUtf8(e.name.data());
    EXPECT_EQ(names, (QStringList {"job_1700000000.tsk", "cm.png", "cm-0.zip", "cm-1.zip"}));
    for (const auto& e : entries)
        EXPECT_EQ(e.total, 12345);

    // As in the program, the slice dialog's helper reports the finished send
    // (whichever test in this process made it first, it is there now).
    SliceDlgAid::inst();
    // Armed before the task starts, because the box opens while the wait below is processing
    // events.
    const auto done = uitest::answerNextModal(QString());
    QSignalSpy updated(&TaskSendLayerMgr::inst(), &TaskSendLayerMgr::taskUpdated);
    QSignalSpy finished(&TaskSendLayerMgr::inst(), &TaskSendLayerMgr::taskFinished);
    ASSERT_TRUE(TaskSendLayerMgr::inst().doTask(&task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0 && done->seen; }, 60000));
    EXPECT_EQ(done->text, "Sending sliced data completed!");
    QList<int> percents;
    for (const auto& u : updated)
        percents << u[1].value<TaskStatus>().percent;
    // By bytes over the whole job: it moves within the archives, never back.
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // A jump from 0 straight to 100 would give just two distinct values; a third proves that steps
    // in between were reported.
    EXPECT_GT(QSet<int>(percents.begin(), percents.end()).size(), 2);
    EXPECT_EQ(sim->files()["cm-1.zip"].data, ziptest::readFile(s.archive(1)));
    EXPECT_FALSE(sim->files().contains("config"));
}

// Disconnecting with the stop-tasks option during a single-file send asks;
// No leaves it running, Yes stops it and lets the caller go on.
TEST_F(SendTasks, AbortManagersAskBeforeStoppingASend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cm.png");
    ziptest::writeFile(path, ziptest::layerBytes(5000, 5));
    TaskAbortMgr& mgr = TaskAbortMgr::inst();
    // With no task there is nothing to ask, and true tells the caller to go on.
    EXPECT_TRUE(mgr.abortCom()); // nothing running
    TaskSendFile& task = *new TaskSendFile;
    comsim::FaultRule slow;
    slow.command = 2384;
    // The delay keeps the send busy while both questions are put; a quick send could end before
    // the second one.
    slow.kind = comsim::Fault::Delay;
    slow.param = 8000; // long enough for both answers under load
    slow.times = 100;
    sim->injectFault(slow);
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    QSignalSpy aborted(&TaskMgr::inst(), &TaskMgr::taskAborted);
    task.setArgs(path);
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();

    auto seen = uitest::answerNextModal("No");
    // False means the user kept the task, so the caller must not disconnect; the manager is still
    // busy afterwards.
    EXPECT_FALSE(mgr.abortCom());
    EXPECT_EQ(seen->text, "Send file task is in progress, do you want to abort it?");
    EXPECT_TRUE(TaskMgr::inst().isBusy());

    seen = uitest::answerNextModal("Yes");
    EXPECT_TRUE(mgr.abortAll());
    EXPECT_TRUE(seen->seen);
    // Checked without a wait: the worker must already have stopped when abortAll returns. The
    // aborted signal may still be on its way, hence the wait that follows.
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 1; }, uitest::kEventWaitMs));
    sim->clearFaults();
}

// A disconnect with the stop-tasks option stops a browser-driven download
// without a question.
TEST_F(SendTasks, ADisconnectStopsADownloadWithoutAsking)
{
    TaskAbortMgr& mgr = TaskAbortMgr::inst();
    TaskWebDownloadFile& download = *new TaskWebDownloadFile;
    download.setArgs();
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    QSignalSpy aborted(&TaskMgr::inst(), &TaskMgr::taskAborted);
    ASSERT_TRUE(TaskMgr::inst().doTask(&download));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();
    const auto seen = uitest::answerNextModal("No", 1000); // a question would be answered, not hang
    EXPECT_TRUE(mgr.abortCom());
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return aborted.count() == 1; }, uitest::kEventWaitMs));
    // 1100 ms outlasts the 1000 ms given to answerNextModal, so seen is final when it is read and
    // no armed answer reaches a later test's box.
    QTest::qWait(1100); // the armed answer expires inside this test
    EXPECT_FALSE(seen->seen);
}

} // namespace
