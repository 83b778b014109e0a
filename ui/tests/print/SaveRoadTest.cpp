#include "DiagnosticCapture.h"
#include "PrintTaskSupport.h"
#include "back/PathMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimateCalc.h"
#include "popup/EstimateSources.h"
#include "print/SliceDlgAid.h"
#include "print/SliceOutput.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QSettings>

#include <atomic>

namespace {

using facadetest::managers;

// A save-to-folder request over the recording managers (they answer for the
// engine): the test plays the file panel, which starts the real run when the
// estimate is done, and the engine, which leaves the slice folder's files.
class SaveRoad : public ::testing::Test {
public:
    void SetUp() override
    {
        managers().log.resetScript();
        managers().log.script<int>("saveModelPrx", 0);
        managers().log.script<int>("saveZqx", 0);
        aid.sendInfo = SendLayerInfo();
        stamp = QString::number(++serial);
        realFolder = root.filePath("Part 3_" + stamp);
        QDir().mkpath(realFolder);
        estimateFolder = QDir(PathMgr::inst().tempDir).filePath("Estimate_" + stamp);
        filePanel = QObject::connect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, &aid, [this] {
            ++estimates;
            if (!engineWritesArchives)
                return;
            graph::PrxParam job = aid.realJob;
            job.layers = 2;
            graph::PrxTaskFile::write(job);
            for (int n = 0; n < 2; ++n) {
                ziptest::Entry e;
                e.name = "layer.tzl";
                e.data = ziptest::layerBytes(20000, unsigned(n + 1));
                ziptest::writeFile(realFolder + QString("/cm-%1.zip").arg(n), ziptest::build({e}).bytes);
            }
            EstimateValue estimate;
            estimate.inkUsage = {1, 2, 3, 4, 5, 6, 7};
            estimate.printTime = 60;
            aid.printInfo->totalLayer = 2;
            aid.realStartSlice(estimate, false, false, false, SlicePurposeSave);
        });
        saved = QObject::connect(&MainWndPtr::inst(), &MainWndPtr::emitSaveSliceInfo, &aid, [this] { ++saveInfos; });
    }
    void TearDown() override
    {
        QObject::disconnect(filePanel);
        QObject::disconnect(saved);
        if (TaskSliceMgr::inst().isBusy()) {
            TaskSliceMgr::inst().abortTask();
            TaskSliceMgr::inst().waitTask();
        }
        managers().log.resetScript();
        QDir(estimateFolder).removeRecursively();
    }
    // No request's working folder is left in the temporary "VoxelResult".
    static QStringList runFolders()
    {
        return QDir(PathMgr::inst().voxelResultDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // What the file panel asks for.
    SliceAttr requestAttr() const
    {
        SliceAttr attr;
        attr.estimateFolder = estimateFolder;
        attr.realFolder = realFolder;
        attr.taskName = "Part 3";
        attr.purpose = SlicePurposeEstimate;
        attr.estimateType = 3;
        return attr;
    }
    // The file panel's request, then the pictures the view renders.
    std::shared_ptr<uitest::SeenDialog> request()
    {
        const SliceAttr attr = requestAttr();
        const auto box = uitest::answerNextModal(QString());
        aid.startSlice(attr);
        // The request works in a folder of its own: the estimate folder, the
        // voxel image list and the engine's temporary files lie there.
        EXPECT_TRUE(aid.runFolder && aid.runFolder->isValid());
        if (!aid.runFolder)
            return box;
        const QString run = aid.runFolder->path();
        EXPECT_EQ(QFileInfo(run).path(), PathMgr::inst().voxelResultDir);
        estimateFolder = run + "/Estimate_" + stamp;
        EXPECT_EQ(QDir::fromNativeSeparators(aid.sendInfo.estimateFolder), estimateFolder);
        EXPECT_TRUE(QFileInfo(estimateFolder).isDir());
        EXPECT_EQ(aid.realJob.paths.imageListJson, run + "/imgResult.json");
        EXPECT_EQ(aid.realJob.paths.workDir, run);
        EXPECT_EQ(aid.pendingJob.paths.workDir, run);
        if (enginePassInfo)
            ziptest::writeFile(estimateFolder + "/passInfo.json", "{\"passInfo\":[1,2,3]}");
        emit GraphMgr::inst().modelThumbDoubleFinished();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->seen; }, 60000));
        return box;
    }

    SliceDlgAid& aid = SliceDlgAid::inst();
    QTemporaryDir root;
    QString stamp, realFolder, estimateFolder;
    bool engineWritesArchives = true;
    bool enginePassInfo = false;
    int estimates = 0;
    int saveInfos = 0;
    QMetaObject::Connection filePanel, saved;
    static inline int serial = 0;
};

TEST_F(SaveRoad, AFinishedSaveKeepsItsFolderAndDropsTheEstimate)
{
    enginePassInfo = true;
    QSignalSpy passInfo(&MainWndPtr::inst(), &MainWndPtr::emitCalcPassInfo);
    DiagnosticCapture capture;
    const auto box = request();
    EXPECT_EQ(box->text, "Slice finished!");
    EXPECT_EQ(estimates, 1);
    EXPECT_EQ(saveInfos, 1);
    // The estimate's pass information became the real slice's cm.json.
    EXPECT_EQ(passInfo.count(), 1);
    EXPECT_EQ(ziptest::readFile(aid.realJob.paths.colorJson), QByteArray("{\"passInfo\":[1,2,3]}"));
    EXPECT_FALSE(QFileInfo::exists(estimateFolder));
    EXPECT_EQ(runFolders(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(realFolder + "/cm-1.zip"));
    QSettings ini(SliceOutput::taskFilePath(realFolder), QSettings::IniFormat);
    EXPECT_EQ(ini.value("printtask/layers").toInt(), 2);
    // The real job record took over the estimate's paths.
    EXPECT_EQ(QDir::fromNativeSeparators(aid.realJob.paths.outputDir), realFolder);
    EXPECT_TRUE(aid.realJob.paths.jobFile.endsWith("Part 3_" + stamp + ".prx"));
    EXPECT_EQ(aid.realJob.taskId, "Part 3");
    // The estimate dialog finds the saved folder once its job file is there.
    EstimateSources& sources = EstimateSources::inst();
    EXPECT_EQ(sources.realSliceSavePath(), QString());
    ziptest::writeFile(aid.realJob.paths.jobFile, "[general]\n");
    EXPECT_EQ(QDir::fromNativeSeparators(sources.realSliceSavePath()), realFolder);
    ziptest::writeFile(aid.realJob.paths.colorJson, "{}");
    EXPECT_EQ(sources.realSliceEstimatePath(), aid.realJob.paths.colorJson);
    // One job from the estimate's preparation to the end.
    QStringList stages;
    for (const QJsonObject& s : capture.events("slice.stage"))
        stages << s["stage"].toString();
    for (const char* stage : {"estimate.prepare", "estimate", "estimate.completed", "slice.prepare"})
        EXPECT_TRUE(stages.contains(stage)) << stage;
    const auto finished = capture.events("slice.finished");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0]["outcome"].toString(), "success");
    EXPECT_EQ(capture.events("slice.started").size(), 1);
}

TEST_F(SaveRoad, AnAbortedSaveLosesItsFolderAFailedOneKeepsIt)
{
    struct Row {
        int engine;
        QString message;
        bool folderKept;
    };
    const Row rows[] = {
        {1, "Slice aborted", false},
        {6, "Slicing Error: memory empty!", true},
        // The voxel helper program is missing: said so, not "aborted".
        {SliceOutput::kHelperUnavailable, "Slicing Error: Failed to find file: " + TaskSavePrx::helperProgram() + "!",
         true},
    };
    for (const Row& r : rows) {
        TearDown();
        SetUp();
        // The estimate slices; the real run gets the engine's code.
        QObject::disconnect(filePanel);
        filePanel = QObject::connect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, &aid, [this, r] {
            managers().log.script<int>("saveZqx", r.engine);
            ziptest::writeFile(realFolder + "/cm-0.zip", "partial");
            EstimateValue estimate;
            aid.realStartSlice(estimate, false, false, false, SlicePurposeSave);
        });
        QSignalSpy passInfo(&MainWndPtr::inst(), &MainWndPtr::emitCalcPassInfo);
        const auto box = request();
        EXPECT_EQ(box->text, r.message);
        EXPECT_TRUE(TaskSavePrx::helperProgram().endsWith("/Ostrel"));
        EXPECT_EQ(passInfo.count(), 0); // no pass information, no cm.json
        EXPECT_EQ(QFileInfo::exists(realFolder), r.folderKept) << r.engine;
        EXPECT_FALSE(QFileInfo::exists(estimateFolder));
        EXPECT_EQ(runFolders(), QStringList()) << r.engine;
    }
}

// Yes to "Slice task is in progress" at the close stops the slice; its end,
// queued meanwhile, shows no "Slice aborted" box while or after the program
// closes. A stop from the status bar still shows it.
TEST_F(SaveRoad, ASliceStoppedForTheCloseEndsWithoutABox)
{
    TaskSliceAbortMgr::inst();  // follows the slice worker from here on, as the program's wiring makes it
    for (const bool forClose : {true, false}) {
        SCOPED_TRACE(forClose ? "close" : "stop button");
        TearDown();
        SetUp();
        std::atomic<bool> running {false};
        const int calls = managers().log.count("saveZqx");
        managers().log.hook("saveZqx", [this, &running, calls] {
            if (managers().log.count("saveZqx") - calls < 2)
                return;  // the estimate runs through
            running = true;
            QElapsedTimer waited;
            waited.start();
            // The estimate and the real run may be either task.
            while (!aid.saveTask.abortRequested && !*aid.queueTask.abortFlag && waited.elapsed() < 60000)
                QThread::msleep(5);
        });
        QObject::disconnect(filePanel);
        filePanel = QObject::connect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, &aid, [this] {
            managers().log.script<int>("saveZqx", 1);  // the engine's answer to a stop
            aid.realStartSlice(EstimateValue(), false, false, false, SlicePurposeSave);
        });
        const SliceAttr attr = requestAttr();
        aid.startSlice(attr);
        emit GraphMgr::inst().modelThumbDoubleFinished();
        ASSERT_TRUE(QTest::qWaitFor([&] { return running.load(); }, 60000));
        QCoreApplication::sendPostedEvents();  // the start, posted before the run

        // Queued after the task's end and the managers' own handling of it.
        bool ended = false;
        QObject context;
        QObject::connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStoped, &context, [&ended] { ended = true; });
        const auto question = uitest::answerNextModal("Yes");
        TaskSliceAbortMgr& stopper = TaskSliceAbortMgr::inst();
        ASSERT_TRUE(forClose ? stopper.abortForClose(true) : stopper.abortAll(true));
        EXPECT_EQ(question->text, "Slice task is in progress, do you want to abort it?");
        const auto after = uitest::answerNextModal(QString());
        ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 60000));
        after->disarmed = true;
        EXPECT_EQ(after->seen, !forClose) << after->text.toStdString();
        if (!forClose) {
            EXPECT_EQ(after->text, "Slice aborted");
        }
        EXPECT_FALSE(stopper.isClosingEnd()) << "the quiet end is over once the task has ended";
        EXPECT_FALSE(QFileInfo::exists(realFolder)) << "the stopped save is cleared all the same";
        EXPECT_EQ(runFolders(), QStringList());
    }
}

// A request whose queue folder would not lie in the program's temporary
// folder (a task name with separators) never starts.
TEST_F(SaveRoad, AQueueFolderOutsideTheTemporaryFolderIsRefused)
{
    SliceAttr attr;
    attr.estimateFolder = estimateFolder;
    attr.realFolder = QDir(PathMgr::inst().tempDir).filePath("a/../../x_1700000000");
    attr.taskName = "a/../../x";
    attr.purpose = SlicePurposeEstimate;
    attr.sendLayers = true;
    attr.estimateType = 2;
    DiagnosticCapture capture;
    const auto box = uitest::answerNextModal(QString());
    aid.startSlice(attr);
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->text, "Slice aborted: Slice data directory is not exists!");
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(attr.realFolder)));
    EXPECT_EQ(capture.events("slice.finished").last()["outcome"].toString(), "failed");
    EXPECT_EQ(runFolders(), QStringList());
    emit GraphMgr::inst().modelThumbDoubleFinished(); // nothing is pending
    EXPECT_FALSE(TaskSliceMgr::inst().isBusy());
}

} // namespace
