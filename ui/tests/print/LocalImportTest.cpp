/*
 * Sends finished slice folders to the printer simulator by the local import of SliceDlgAid and
 * checks what arrives. startAddToQueue checks the folder and asks the printer to add the job; the
 * fixture answers a successful add with startSendSlice, and the message box at the end tells the
 * outcome. The aid is one object shared by the tests, so its send state is reset before each of
 * them. A folder that fails a check must end with its own message and failure reason and without
 * an add request.
 */
#include "DiagnosticCapture.h"
#include "PrintTaskSupport.h"
#include "print/SliceDlgAid.h"
#include "task/TaskMgr.h"

#include <com/ComCmd.h>

#include <QFile>

namespace {

using printtest::SliceFolder;

// Plays the print queue page: a successful add answer starts the upload.
class LocalImport : public printtest::Printer {
protected:
    void SetUp() override
    {
        Printer::SetUp();
        // State left by an earlier test would otherwise carry over, as the aid outlives the
        // fixture.
        aid.sendInfo = SendLayerInfo();
        aid.queueAddPut = aid.queueAccepted = false;
        // The handler captures this fixture while the sender lives on, so the connection is kept
        // and cut in TearDown.
        accept = QObject::connect(com::ComMgr::inst(), &com::ComMgr::addQueueFileDone, &aid,
                                  [this](com::ComRet ret) {
                                      if (ret.code == 0)
                                          aid.startSendSlice();
                                  });
    }
    void TearDown() override
    {
        // Cut first, so that a late answer cannot start another upload; then the send worker is
        // waited for before the base class takes down its part.
        QObject::disconnect(accept);
        TaskSendLayerMgr::inst().waitTask();
        Printer::TearDown();
    }
    SliceDlgAid& aid = SliceDlgAid::inst();
    QMetaObject::Connection accept;
};

TEST_F(LocalImport, AFinishedSliceFolderGoesUpWhole)
{
    SliceFolder s("job_1700000000", 3, "Part 3");
    DiagnosticCapture capture;
    // Armed before the start, because the closing box runs a modal loop of its own that something
    // has to answer.
    const auto done = uitest::answerNextModal(QString());
    aid.startAddToQueue(s.folder, false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->seen; }, 60000));
    EXPECT_EQ(done->text, "Sending sliced data completed!");

    QVector<comsim::SimTask> tasks;
    // Picks the job by its model name, so other jobs in the simulator's queue do not matter.
    for (const comsim::SimTask& t : sim->tasks())
        if (t.modelId == "Part 3")
            tasks << t;
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].totalLayer, 3);
    EXPECT_EQ(tasks[0].estimateTime, 3725);
    EXPECT_EQ(tasks[0].volume, "10x20.5x30");
    EXPECT_EQ(tasks[0].modeStyle, "Fine");
    EXPECT_EQ(tasks[0].wrap, 2);
    ASSERT_EQ(tasks[0].inks.size(), 7);
    EXPECT_DOUBLE_EQ(tasks[0].inks[0], 1.5);
    EXPECT_DOUBLE_EQ(tasks[0].inks[6], 3.5);
    // 2354 is 0x932, the add command that PrintRoadTest.cpp calls kAdd.
    EXPECT_EQ(sim->requestCount(2354), 1); // one add per send

    const auto files = sim->files();
    QStringList expected {"job_1700000000.tsk", "cm.png", "config", "cm-0.zip", "cm-1.zip", "cm-2.zip"};
    // The archives must be marked complete as well as present: a file whose upload broke off could
    // be listed too.
    for (const QString& name : expected) {
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(files[name].complete) << name.toStdString();
    }
    EXPECT_EQ(files["job_1700000000.tsk"].data, ziptest::readFile(s.taskFile()));
    EXPECT_EQ(files["cm.png"].data, ziptest::readFile(s.folder + "/cm.png"));
    EXPECT_EQ(files["config"].data, ziptest::readFile(s.folder + "/config"));
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(files[QString("cm-%1.zip").arg(n)].data, ziptest::readFile(s.archive(n))) << n;
    EXPECT_FALSE(files.contains("cm.json")); // counted, not sent on this road
    // The local folder stays.
    EXPECT_TRUE(QFileInfo::exists(s.archive(0)));

    const auto finished = capture.events("slice.finished");
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_EQ(finished.last()["outcome"].toString(), "success");
    bool sendStage = false;
    // One send stage among the events is enough; their number and order are left open.
    for (const QJsonObject& st : capture.events("slice.stage"))
        sendStage = sendStage || st["stage"].toString() == "send";
    EXPECT_TRUE(sendStage);
    // The send state is reset: a later usage answer does nothing.
    EXPECT_FALSE(aid.sendInfo.sendLayers);
}

TEST_F(LocalImport, ArchivesGoUpInLayerOrder)
{
    SliceFolder s("order_1", 0, "Order");
    // The folder starts without archives, so the task file is rewritten to announce the three made
    // below. Otherwise the count check would refuse the folder.
    s.job.layers = 3;
    graph::PrxTaskFile::write(s.job);
    // Neither the order of writing (10, 9, 2) nor plain text order (cm-10, cm-2, cm-9) is the
    // right one, so only sorting by number passes. The gaps do no harm: the number of archives is
    // compared, not their numbering.
    for (int n : {10, 9, 2}) {
        ziptest::Entry e;
        e.name = "layer.tzl";
        e.data = ziptest::layerBytes(30000, unsigned(n));
        ziptest::writeFile(s.folder + QString("/cm-%1.zip").arg(n), ziptest::build({e}).bytes);
    }
    const auto done = uitest::answerNextModal(QString());
    aid.startAddToQueue(s.folder, false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->seen; }, 60000));
    EXPECT_EQ(done->text, "Sending sliced data completed!");
    EXPECT_EQ(aid.layersInfo.archives.size(), 3);
    QStringList order;
    for (const QString& path : aid.layersInfo.archives)
        order << QFileInfo(path).fileName();
    EXPECT_EQ(order, (QStringList {"cm-2.zip", "cm-9.zip", "cm-10.zip"}));
}

TEST_F(LocalImport, ChecksRefuseBadFolders)
{
    // arrange spoils one thing in a folder that is otherwise good; the rest is the box text, the
    // reason and detail in the diagnostic events, and the free space the printer reports.
    struct Row {
        const char* name;
        std::function<void(SliceFolder&)> arrange;
        const char* message;
        const char* reason;
        const char* detail; // "" for none
        std::int64_t freeBytes;
    };
    // 1 GiB (1073741824 bytes), far more than these folders need, so that only the storage row can
    // fail for lack of space.
    const std::int64_t plenty = std::int64_t(1) << 30;
    const Row rows[] = {
        {"folder", [](SliceFolder& s) { QDir(s.folder).removeRecursively(); }, "Slice data directory is not exists!",
         "SLICE_DIRECTORY_MISSING", "", plenty},
        {"task file", [](SliceFolder& s) { QFile::remove(s.taskFile()); },
         "Failed to find file: job_1700000000.tsk!", "TASK_FILE_MISSING", "", plenty},
        {"invalid task file",
         [](SliceFolder& s) { ziptest::writeFile(s.taskFile(), "[printtask]\ntaskId=  \nlayers=3\n"); },
         "The tsk file is invalid!", "TASK_FILE_INVALID", "", plenty},
        {"config", [](SliceFolder& s) { QFile::remove(s.folder + "/config"); }, "Failed to find file: config!",
         "CONFIG_FILE_MISSING", "", plenty},
        {"no archive",
         [](SliceFolder& s) {
             for (int n = 0; n < 3; ++n)
                 QFile::remove(s.archive(n));
         },
         "Failed to find slice layer data!", "LAYER_DATA_EMPTY", "", plenty},
        {"count",
         [](SliceFolder& s) {
             // The folder has archives 0 to 2 and the loop adds 3 and 4, which makes 5 against the
             // 6 announced, as the detail text says.
             s.job.layers = 6;
             graph::PrxTaskFile::write(s.job);
             for (int n = 3; n < 5; ++n)
                 s.writeArchive(n);
         },
         "The number of slice files does not match the tsk files!", "LAYER_COUNT_MISMATCH", "expected=6 actual=5",
         plenty},
        {"storage", [](SliceFolder&) {}, "Insufficient remaining storage of the printer!",
         "DEVICE_STORAGE_INSUFFICIENT", "", 0 /* a printer reporting no free space */},
    };
    for (const Row& r : rows) {
        // A new folder for each row, so the damage of one does not reach the next.
        SliceFolder s;
        r.arrange(s);
        sim->setFreeBytes(r.freeBytes);
        DiagnosticCapture capture;
        const auto box = uitest::answerNextModal(QString());
        aid.startAddToQueue(s.folder, false, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->seen; }, 60000)) << r.name;
        EXPECT_EQ(box->text, r.message) << r.name;
        const auto failures = capture.failures(r.reason);
        // Exactly one failure with this reason: a check that reported twice would fail here too.
        ASSERT_EQ(failures.size(), 1) << r.name;
        // True when the text is not empty; rows without a detail skip the comparison.
        if (*r.detail) {
            EXPECT_EQ(failures[0]["details"].toObject()["detail"].toString(), r.detail) << r.name;
        }
        ASSERT_FALSE(capture.events("slice.finished").isEmpty()) << r.name;
        EXPECT_EQ(capture.events("slice.finished").last()["outcome"].toString(), "failed") << r.name;
        EXPECT_FALSE(aid.sendInfo.sendLayers) << r.name;
        // The checks come before the add command, so the printer never hears of a refused job.
        EXPECT_EQ(sim->requestCount(2354), 0) << r.name;
    }
}

} // namespace
