#include "DiagnosticCapture.h"
#include "PrintTaskSupport.h"
#include "back/PathMgr.h"
#include "popup/EstimateCalc.h"
#include "popup/EstimatePrintDlg.h"
#include "print/SliceDlgAid.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <logging/PrivateTempDir.h>

#include <QFile>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

using facadetest::managers;

// A slice-to-queue run whose engine has already written its folder (the
// recording model manager answers for the engine): the test plays the
// status bar (usage request above 10 %) and the print queue page (a
// successful add answer starts the upload).
class Streaming : public printtest::Printer {
public:
    void SetUp() override
    {
        Printer::SetUp();
        managers().log.resetScript();
        managers().log.script<int>("saveZqx", 0);
        managers().log.script<int>("getCurrLayer", layers - 1);
        aid.sendInfo = SendLayerInfo();
        folder = QDir(PathMgr::inst().tempDir).filePath(QString("Stream_%1").arg(++serial));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        job.paths.outputDir = folder;
        job.taskId = "Part 3";
        job.layers = layers;
        job.materials = {1, 2, 3, 4, 5, 6, 7};
        job.printModeName = "Fine";
        job.volume = "1x2x3";
        job.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
        job.thumbnail.fill(Qt::blue);
        graph::PrxTaskFile::write(job);
        ziptest::writeFile(folder + "/config", "[color]\ndpiX=600\n");
        ziptest::writeFile(folder + "/cm.json", "{\"layerCnt\":3}");
        for (int n = 0; n < layers; ++n) {
            ziptest::Entry e;
            e.name = "layer.tzl";
            e.data = ziptest::layerBytes(50000, unsigned(n + 11));
            ziptest::writeFile(archive(n), ziptest::build({e}).bytes);
        }
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            original[name] = ziptest::readFile(folder + "/" + name);
        original["Part 3.tsk"] = ziptest::readFile(taskFile());

        statusBar = QObject::connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskUpdated, &aid,
                                     [this](TaskSliceBase*, TaskStatus status) {
                                         if (status.percent > 10 && aid.isRealSliceToQueue()) {
                                             aid.sendInfo.queueRequested = true;
                                             com::ComMgr::inst()->putCmd(new com::ComGetMachineUsage, 3, false);
                                         }
                                     });
        queuePage = QObject::connect(com::ComMgr::inst(), &com::ComMgr::addQueueFileDone, &aid,
                                     [this](com::ComRet ret) {
                                         if (ret.code == 0)
                                             aid.startSendSlice();
                                     });
        order = QObject::connect(&aid.layerSendThread, &TaskSendLayerFile::emitFinished, &aid,
                                 [this](QString path) { sent << QFileInfo(path).fileName(); });
    }
    void TearDown() override
    {
        QObject::disconnect(statusBar);
        QObject::disconnect(queuePage);
        QObject::disconnect(order);
        if (TaskSliceMgr::inst().isBusy()) {
            TaskSliceMgr::inst().abortTask();
            TaskSliceMgr::inst().waitTask();
        }
        aid.layerSendThread.wait();
        aid.archiveWaitBudgetMs = 60000;
        managers().log.resetScript();
        QDir(folder).removeRecursively();
        QFile::remove(taskFile());
        Printer::TearDown();
    }
    // The simulator's queue entries of this job.
    QVector<comsim::SimTask> queuedJob() const
    {
        QVector<comsim::SimTask> out;
        for (const comsim::SimTask& t : sim->tasks())
            if (t.modelId == "Part 3")
                out << t;
        return out;
    }
    QString archive(int n) const { return folder + QString("/cm-%1.zip").arg(n); }
    // Every upload packet's answer waits for releaseHeld: the test says
    // where the upload stands.
    void holdEveryPacket()
    {
        comsim::FaultRule hold;
        hold.command = 2384;
        hold.kind = comsim::Fault::Hold;
        hold.times = 1 << 30;
        sim->injectFault(hold);
    }
    QString taskFile() const { return folder + ".tsk"; }
    // The job becomes the engine's real layers for the shipped example in
    // place of the made-up ones.
    void useRealLayers()
    {
        const QDir real(TES_PRINT_TEST_DATA "/frustum-layers");
        const QStringList names = real.entryList({"cm-*.zip"}, QDir::Files);
        ASSERT_EQ(names.size(), 12);
        for (int n = 0; n < layers; ++n)
            QFile::remove(archive(n));
        layers = int(names.size());
        job.layers = layers;
        graph::PrxTaskFile::write(job);
        managers().log.script<int>("getCurrLayer", layers - 1);
        original.clear();
        for (int n = 0; n < layers; ++n) {
            const QByteArray bytes = ziptest::readFile(real.filePath(QString("cm-%1.zip").arg(n)));
            ASSERT_FALSE(bytes.isEmpty());
            ziptest::writeFile(archive(n), bytes);
        }
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            original[name] = ziptest::readFile(folder + "/" + name);
        original["Part 3.tsk"] = ziptest::readFile(taskFile());
    }
    QStringList archiveNames(int from, int to) const
    {
        QStringList out;
        for (int n = from; n < to; ++n)
            out << QString("cm-%1.zip").arg(n);
        return out;
    }

    // Starts the real run as the file panel does after the estimate and
    // waits for the box that ends it; `eachPass` runs at every look.
    std::shared_ptr<uitest::SeenDialog> run(const std::function<void()>& eachPass = {})
    {
        aid.beginDiagnosticJob("Part 3", SlicePurposeEstimate, false, 0.0f, true, 2);
        aid.realJob = job;
        aid.printInfo->totalLayer = layers;
        aid.printInfo->modeStyle = "Fine";
        EstimateValue estimate;
        estimate.inkUsage = {1, 2, 3, 4, 5, 6, 7};
        estimate.printTime = 3600;
        const auto box = uitest::answerNextModal(QString());
        aid.realStartSlice(estimate, false, false, true, SlicePurposeQueue);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (eachPass && !box->seen)
                    eachPass();
                return box->seen;
            },
            90000));
        return box;
    }

    SliceDlgAid& aid = SliceDlgAid::inst();
    int layers = 3;
    QString folder;
    graph::PrxParam job;
    QMap<QString, QByteArray> original;
    QStringList sent;
    QMetaObject::Connection statusBar, queuePage, order;
    static inline int serial = 0;
};

TEST_F(Streaming, EveryFileGoesUpInOrderAndTheLocalSliceGoes)
{
    DiagnosticCapture capture;
    std::atomic<int> runs {0};
    const auto counter = QObject::connect(&aid.layerSendThread, &QThread::started, &aid.layerSendThread,
                                          [&] { ++runs; }, Qt::DirectConnection);
    const auto box = run();
    QObject::disconnect(counter);
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(sent, (QStringList {"Stream_" + QString::number(serial) + ".tsk", "cm.png", "cm.json", "config",
                                  "cm-0.zip", "cm-1.zip", "cm-2.zip"}));
    const auto files = sim->files();
    for (const QString& name : {QString("Part 3.tsk"), QString("cm.png"), QString("cm.json"), QString("config"),
                                QString("cm-0.zip"), QString("cm-1.zip"), QString("cm-2.zip")}) {
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(files[name].complete);
        EXPECT_EQ(files[name].data, original[name]) << name.toStdString();
    }
    const auto queued = queuedJob();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].totalLayer, 3);
    EXPECT_EQ(sim->requestCount(2354), 1);
    // The archives the engine had finished went up on the first one's run.
    EXPECT_EQ(runs, 5);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(taskFile()));
    const auto finished = capture.events("slice.finished");
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_EQ(finished.last()["outcome"].toString(), "success");
    // The private copies the archives went up from are gone with their folder.
    aid.layerSendThread.wait();
    const QStringList left =
        QDir(tes::log::privateTempPath()).entryList({"layer-send-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

// The task details opened while a job is sliced for the printer count the
// layers the engine has written, as its progress comes in, and all of them
// once the run has ended.
TEST_F(Streaming, TheTaskDetailsCountTheLayersTheSliceReached)
{
    auto& record = *aid.printInfo;
    record = com::print_file_info_t();
    record.isEstimateJob = true;
    record.estimateType = com::ESTIMATE_SEND;
    record.totalLayer = 6170;
    EstimatePrintDlg details(nullptr, false);
    details.updatePrintInfo(aid.printInfo);
    const QLabel* shown = details.valueLabel(EstimatePrintDlg::RowLayers);
    EXPECT_EQ(shown->text().toStdString(), "0/6170");

    struct Row {
        const char* what;
        bool estimate; // the estimate run before the real one
        int last, current; // what the engine's last progress line said
        const char* expected;
    };
    const Row rows[] = {
        {"before the engine's first line", false, 0, 0, "0/6170"},
        {"the estimate run's layers are not the job's", true, 6169, 3000, "0/6170"},
        {"the first layer", false, 6169, 0, "1/6170"},
        {"layer 687", false, 6169, 686, "687/6170"},
        {"the last layer", false, 6169, 6169, "6170/6170"},
    };
    aid.sendInfo = SendLayerInfo();
    for (const Row& r : rows) {
        aid.sendInfo.estimate = r.estimate;
        managers().log.script<int>("getCurrLayer", r.last);
        managers().log.script<int>("getCurrLayer.current", r.current);
        // As the slice worker reports the engine's progress.
        emit TaskSliceMgr::inst().taskUpdated(&aid.queueTask, TaskStatus());
        EXPECT_EQ(shown->text().toStdString(), r.expected) << r.what;
    }

    // A whole run: it starts from none and ends with every layer.
    managers().log.script<int>("getCurrLayer", layers - 1);
    managers().log.script<int>("getCurrLayer.current", 0);
    QStringList seen;
    const auto box = run([&] {
        if (seen.isEmpty() || seen.last() != shown->text())
            seen << shown->text();
    });
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(record.printedLayer, layers);
    EXPECT_EQ(shown->text().toStdString(), QString("%1/%1").arg(layers).toStdString())
        << seen.join(", ").toStdString();
}

TEST_F(Streaming, FailuresStopTheRunWithTheirReason)
{
    struct Row {
        const char* name;
        std::function<void(Streaming&)> arrange;
        const char* message;
        const char* reason;
    };
    const Row rows[] = {
        {"disk full on an upload",
         [](Streaming& t) {
             comsim::FaultRule full;
             full.command = 2384;
             full.kind = comsim::Fault::DiskFull;
             t.sim->injectFault(full);
         },
         "Slice aborted!", "SEND_FAILED"},
        {"an archive that never becomes ready",
         [](Streaming& t) {
             QFile::remove(t.archive(1));
             t.aid.archiveWaitBudgetMs = 1500;
         },
         "Layer data file cm-1.zip is empty, incomplete or damaged. Please slice again.", "LAYER_DATA_INVALID"},
        {"a damaged archive",
         [](Streaming& t) {
             QByteArray bytes = ziptest::readFile(t.archive(2));
             bytes.chop(3);
             ziptest::writeFile(t.archive(2), bytes);
         },
         "Layer data file cm-2.zip is empty, incomplete or damaged. Please slice again.", "LAYER_DATA_INVALID"},
        {"no config",
         [](Streaming& t) { QFile::remove(t.folder + "/config"); }, "Slice aborted: Failed to find file: config!",
         "CONFIG_FILE_MISSING"},
        {"the printer refuses the job",
         [](Streaming& t) {
             comsim::FaultRule refuse;
             refuse.command = 2354;
             refuse.kind = comsim::Fault::Refuse;
             t.sim->injectFault(refuse);
         },
         "Slice aborted!", ""},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        r.arrange(*this);
        DiagnosticCapture capture;
        const auto box = run();
        EXPECT_EQ(box->text, r.message) << r.name;
        if (*r.reason) {
            EXPECT_FALSE(capture.failures(r.reason).isEmpty()) << r.name;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return queuedJob().isEmpty(); }, uitest::kEventWaitMs)) << r.name << ": still queued";
        EXPECT_FALSE(QFileInfo::exists(folder)) << r.name;
        EXPECT_FALSE(QFileInfo::exists(taskFile())) << r.name;
        EXPECT_FALSE(aid.sendInfo.sendLayers) << r.name;
        const auto finished = capture.events("slice.finished");
        ASSERT_FALSE(finished.isEmpty()) << r.name;
        EXPECT_NE(finished.last()["outcome"].toString(), "success") << r.name;
    }
}

// The status bar, on a dropped printer during a streamed run: reason 7, then
// the slice abort manager without a question.
TEST_F(Streaming, ADroppedPrinterGivesItsReason)
{
    managers().log.script<int>("getCurrLayer", 0); // the engine has not told its total yet
    QObject::disconnect(statusBar);
    TaskSliceAbortMgr::inst(); // made at start-up, before any task
    QSignalSpy started(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStarted);
    aid.beginDiagnosticJob("Part 3", SlicePurposeEstimate, false, 0.0f, true, 2);
    aid.realJob = job;
    EstimateValue estimate;
    const auto box = uitest::answerNextModal(QString());
    managers().log.script<int>("saveZqx", 0);
    aid.realStartSlice(estimate, false, false, true, SlicePurposeQueue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();
    DiagnosticCapture capture;
    aid.setAbortType(AbortDisconnected);
    EXPECT_TRUE(TaskSliceAbortMgr::inst().abortAll(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(box->text, "Slice aborted: Printer Disconnected!");
    EXPECT_FALSE(capture.failures("DEVICE_DISCONNECTED").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A real job: the printer receives every file byte for byte, in order,
// however far ahead of the link its archives are checked.
TEST_F(Streaming, ARealJobReachesThePrinterByteForByteInOrder)
{
    useRealLayers();
    const auto box = run();
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(sent, QStringList({"Stream_" + QString::number(serial) + ".tsk", "cm.png", "cm.json", "config"}) +
                        archiveNames(0, layers));
    const auto files = sim->files();
    ASSERT_EQ(original.size(), layers + 4);
    for (auto it = original.begin(); it != original.end(); ++it) {
        ASSERT_TRUE(files.contains(it.key())) << it.key().toStdString();
        EXPECT_TRUE(files[it.key()].complete) << it.key().toStdString();
        EXPECT_EQ(files[it.key()].data, it.value()) << it.key().toStdString();
    }
}

// A real job with a damaged archive in its middle, checked ahead while the
// archives before it go up: the send stops at that archive with its
// message, everything before it arrived whole and nothing from it on went
// up.
TEST_F(Streaming, ADamagedArchiveInTheMiddleStopsTheSendThere)
{
    useRealLayers();
    const int damaged = 6;
    QByteArray bytes = ziptest::readFile(archive(damaged));
    // One byte in the middle of the deflated layer, size and name kept.
    const int data = 30 + int(quint8(bytes[26]) | quint8(bytes[27]) << 8) + int(quint8(bytes[28]) | quint8(bytes[29]) << 8);
    const int compressed = int(quint8(bytes[18]) | quint8(bytes[19]) << 8 | quint8(bytes[20]) << 16);
    ASSERT_GT(compressed, 16);
    bytes[data + compressed / 2] = char(bytes[data + compressed / 2] ^ 0x5a);
    ziptest::writeFile(archive(damaged), bytes);
    DiagnosticCapture capture;
    const auto box = run();
    EXPECT_EQ(box->text, "Layer data file cm-6.zip is empty, incomplete or damaged. Please slice again.");
    EXPECT_FALSE(capture.failures("LAYER_DATA_INVALID").isEmpty());
    EXPECT_FALSE(sent.contains("cm-6.zip"));
    const auto files = sim->files();
    for (const QString& name : archiveNames(0, damaged)) {
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(files[name].complete) << name.toStdString();
        EXPECT_EQ(files[name].data, original[name]) << name.toStdString();
    }
    for (const QString& name : archiveNames(damaged, layers))
        EXPECT_FALSE(files.contains(name)) << name.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedJob().isEmpty(); }, uitest::kEventWaitMs));
}

// An archive the engine has finished but that is not there yet is waited
// for (retried on the 500 ms timer) and goes up once it appears.
TEST_F(Streaming, ALateArchiveIsWaitedFor)
{
    const QByteArray late = ziptest::readFile(archive(1));
    QFile::remove(archive(1));
    QTimer::singleShot(1200, [this, late] { ziptest::writeFile(archive(1), late); });
    const auto box = run();
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(sim->files()["cm-1.zip"].data, late);
    EXPECT_TRUE(sent.contains("cm-2.zip"));
}

// Every packet waits for the test: the connection is cut while the second
// archive, which went up on the first one's run, is half sent. The run ends
// with the upload's failure and the printer keeps no short file.
TEST_F(Streaming, ACutInTheMiddleOfAnArchiveLeavesNoShortFile)
{
    holdEveryPacket();
    DiagnosticCapture capture;
    bool cut = false;
    const auto box = run([&] {
        if (sim->heldAnswers() == 0)
            return;
        if (!cut && sim->files().value("cm-1.zip").lastPacket == 3) {
            sim->dropConnections();
            cut = true;
            return;
        }
        sim->releaseHeld();
    });
    ASSERT_TRUE(cut);
    EXPECT_TRUE(box->text.startsWith("Slice aborted")) << box->text.toStdString();
    EXPECT_FALSE(capture.failures("SEND_FAILED").isEmpty() && capture.failures("DEVICE_DISCONNECTED").isEmpty());
    const auto files = sim->files();
    EXPECT_FALSE(files.contains("cm-1.zip"));
    EXPECT_FALSE(files.contains("cm-2.zip"));
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_TRUE(it->complete) << it.key().toStdString();
    EXPECT_EQ(files.value("cm-0.zip").data, original["cm-0.zip"]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return queuedJob().isEmpty(); }, uitest::kEventWaitMs));
}

// Every packet waits for the test. While the printer holds the answer to an
// archive's last packet, the upload thread still waits for it: the archive
// is not yet reported as sent, and the next one has not started.
TEST_F(Streaming, AnArchiveCountsAsSentOnlyOnceItsLastAnswerIsIn)
{
    holdEveryPacket();
    bool heldLast = false, reportedEarly = false;
    const auto box = run([&] {
        if (sim->heldAnswers() == 0)
            return;
        const auto files = sim->files();
        if (files.value("cm-0.zip").complete && !files.contains("cm-1.zip")) {
            heldLast = true;
            reportedEarly = reportedEarly || sent.contains("cm-0.zip");
        }
        sim->releaseHeld();
    });
    ASSERT_TRUE(heldLast);
    EXPECT_FALSE(reportedEarly);
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(sent.mid(4), archiveNames(0, layers));
}

// The link is closed while the printer holds an answer: the upload thread,
// waiting for its next answer, hears of the lost link and ends the run with
// that reason instead of waiting on.
TEST_F(Streaming, ALinkClosedWhileAnAnswerIsHeldEndsTheRun)
{
    holdEveryPacket();
    DiagnosticCapture capture;
    bool closed = false;
    const auto box = run([&] {
        if (sim->heldAnswers() == 0)
            return;
        if (!closed && sim->files().contains("cm-0.zip")) {
            EXPECT_TRUE(com::ComMgr::inst()->disconnect());
            closed = true;
        }
        sim->releaseHeld();
    });
    ASSERT_TRUE(closed);
    EXPECT_TRUE(box->text.startsWith("Slice aborted")) << box->text.toStdString();
    EXPECT_FALSE(capture.failures("DEVICE_DISCONNECTED").isEmpty());
    EXPECT_FALSE(com::ComMgr::inst()->isConnect());
    EXPECT_FALSE(sent.contains("cm-1.zip"));
}

// The archives after the one going up are checked ahead; rewritten after
// that, they go up as rewritten, never as the copies checked before.
TEST_F(Streaming, ArchivesRewrittenWhileAnEarlierOneGoesUpGoUpAsRewritten)
{
    holdEveryPacket();
    auto rewrite = [](unsigned seed, int size) {
        ziptest::Entry e;
        e.name = "layer.tzl";
        e.data = ziptest::layerBytes(size, seed);
        return ziptest::build({e}).bytes;
    };
    const QByteArray rewritten1 = rewrite(99u, 52000), rewritten2 = rewrite(98u, 53000);
    ASSERT_NE(rewritten1.size(), original["cm-1.zip"].size());
    ASSERT_NE(rewritten2.size(), original["cm-2.zip"].size());
    bool done = false;
    const auto box = run([&] {
        if (sim->heldAnswers() == 0)
            return;
        // The first archive's last packet waits: the next ones are checked.
        if (!done && sim->files().value("cm-0.zip").complete) {
            ziptest::writeFile(archive(1), rewritten1);
            ziptest::writeFile(archive(2), rewritten2);
            done = true;
        }
        sim->releaseHeld();
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(sim->files()["cm-1.zip"].data, rewritten1);
    EXPECT_EQ(sim->files()["cm-2.zip"].data, rewritten2);
}

} // namespace
