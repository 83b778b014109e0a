// The print road end to end, as the program runs it: the main window with the
// real 3D view (its render makes the thumbnails), the real task workers, the
// real engine `Ambrine` writing the layer archives and the printer simulator
// program on 127.0.0.1, whose state is read through its control line.

#include "DiagnosticCapture.h"
#include "TestSupport.h"

#include "MainWindow.h"
#include "back/PathMgr.h"
#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/EditMenu.h"
#include "overlay/FileWgt.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "overlay/SideMenu.h"
#include "popup/EstimatePrintDlg.h"
#include "popup/EstimateTaskNameDlg.h"
#include "print/EstimateReportMgr.h"
#include "print/LayerArchive.h"
#include "print/SliceDlgAid.h"
#include "print/SliceOutput.h"
#include "print/TaskAbortMgr.h"
#include "printer/PrintQueueWgt.h"
#include "task/DefectType.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "task/TaskRepairModel.h"
#include "task/TaskSaveFile.h"
#include "EventWait.h"

#include <ModalDriver.h>
#include <SimProgram.h>

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <com/ComTypes.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr int kEngineMs = 600000; // a whole engine run under a loaded machine

QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sha256(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex());
}

// The full archive check on a file that is whole: the engine has finished
// or the printer holds the file complete, so nothing can grow any more and
// the check need not watch it first.
LayerArchive::Result checkArchive(const QString& path)
{
    return LayerArchive::verify(path, {}, LayerArchive::Arrival::Renamed);
}

QStringList archivesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList({"cm-*.zip"}, QDir::Files);
    std::sort(names.begin(), names.end(), SliceOutput::tzlCompare);
    return names;
}

// An archive's bytes with its entry's modification time and date masked:
// they are the layer file's own, which differ from run to run.
QByteArray archiveWithoutTimes(const QString& path)
{
    QByteArray bytes = readAll(path);
    const auto mask = [&](const char* signature, int offset) {
        for (int at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            if (at + offset + 4 <= bytes.size())
                bytes.replace(at + offset, 4, QByteArray(4, '\0'));
    };
    mask("PK\x03\x04", 10);
    mask("PK\x01\x02", 12);
    return bytes;
}

QStringList reportFolders()
{
    return QDir(PathMgr::inst().voxelResultDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The program's main window, once for the process, as start-up shows it.
MainWindow& window()
{
    static MainWindow* w = [] {
        auto* made = new MainWindow();
        made->show();
        EXPECT_TRUE(uitest::waitExposed(made));
        return made;
    }();
    return *w;
}

// Holds a general task inside its first progress report until released:
// the worker thread waits on the semaphore, so the task is surely running.
// The worker may still be inside acquire() when the holder goes: the
// semaphore is shared with the slot.
struct HeldTask
{
    std::shared_ptr<QSemaphore> release = std::make_shared<QSemaphore>();
    QMetaObject::Connection hold;
    explicit HeldTask(TaskBase* task)
    {
        hold = QObject::connect(task, &TaskBase::updated, task, [gate = release] { gate->acquire(); },
                                Qt::DirectConnection);
    }
    ~HeldTask()
    {
        QObject::disconnect(hold);
        release->release(100);
    }
    // Lets the task go on after `ms` from a thread of its own, whatever
    // event loop the GUI thread then waits in.
    void releaseLater(int ms)
    {
        std::thread([gate = release, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            gate->release(100);
        }).detach();
    }
};

// A fresh tray with a small 3MF sample and a prusa-slicer shape, loaded by
// the load task on the general worker and laid out apart.
class Road : public testing::Test
{
protected:
    void SetUp() override
    {
        window();
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
    }
    void TearDown() override
    {
        holdFilePanel(false);
        disconnectPrinter();
        TaskMgr::inst().waitTask(120000);
        TaskSliceMgr::inst().waitTask(120000);
        TaskSendLayerMgr::inst().waitTask(120000);
        QCoreApplication::processEvents();
    }
    void loadTray()
    {
        loadFiles({dataFile("3mf/pyramid_vertexcolor.3mf"), dataFile("stl/prusa-shapes/box.stl")}, 2);
    }
    void loadFiles(const QStringList& files, int models)
    {
        auto* load = new TaskLoadFile();
        load->setFileList(files, true);
        QSignalSpy stopped(&TaskMgr::inst(), &TaskMgr::taskStoped);
        ASSERT_TRUE(TaskMgr::inst().doTask(load));
        ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() > 0; }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([=] { return GraphMgr::inst().getModelCnt() == models; }, uitest::kEventWaitMs));
    }
    // The tray the engine slices: each model scaled about its foot, as the
    // scale box does, to 2 mm high (above the 1.4 mm under which the program
    // warns before a slice). The coloured and the plain model still go
    // through every step of the road, in a few dozen layers instead of well
    // over a hundred.
    void loadSmallTray()
    {
        ASSERT_NO_FATAL_FAILURE(loadTray());
        ASSERT_NO_FATAL_FAILURE(scaleToSmallTray());
    }
    void scaleToSmallTray()
    {
        GraphMgr& graph = GraphMgr::inst();
        graph::ModelPtrs models;
        graph.getModelList(models);
        graph.setModelsPicked(models, false);
        for (const auto& model : models) {
            float lo[3] = {0, 0, 0};
            float hi[3] = {0, 0, 0};
            graph.getModelAabb({model}, lo, hi);
            const float factor = kSmallTrayMm / (hi[2] - lo[2]);
            graph.setModelsPicked({model}, true);
            graph.scalePickedModel(factor, factor, factor);
            graph.setModelsPicked({model}, false);
            graph.getModelAabb({model}, lo, hi);
            ASSERT_NEAR(lo[2], 0.0f, 1e-3f);
            ASSERT_NEAR(hi[2], kSmallTrayMm, 1e-3f);
        }
        ASSERT_FALSE(graph.invalidModelSize(false));
    }
    static constexpr float kSmallTrayMm = 2.0f;
    void connectPrinter(const QJsonObject& seed = {}, const QStringList& extra = {})
    {
        connectTo(sim, seed, extra);
    }
    static void connectTo(printertest::SimProgram& printer, const QJsonObject& seed, const QStringList& extra)
    {
        QString error;
        ASSERT_TRUE(printer.start(seed, extra, &error)) << error.toStdString();
        com::ComMgr* link = com::ComMgr::inst();
        QSignalSpy changed(link, &com::ComMgr::connectChanged);
        ASSERT_TRUE(link->connect("127.0.0.1", printer.port(), QString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
        ASSERT_TRUE(link->isConnect());
    }
    void disconnectPrinter()
    {
        com::ComMgr* link = com::ComMgr::inst();
        if (!link->isConnect())
            return;
        QSignalSpy changed(link, &com::ComMgr::connectChanged);
        link->disconnect();
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, uitest::kEventWaitMs));
    }

    static FileWgt* filePanel() { return dynamic_cast<FileWgt*>(window().overlay()->sideMenu()->fileWgt()); }
    // Keeps the file panel off the estimate signal, or connects it again as
    // the panel does.
    void holdFilePanel(bool hold)
    {
        if (hold == panelHeld)
            return;
        panelHeld = hold;
        FileWgt* panel = filePanel();
        if (hold)
            QObject::disconnect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, panel, nullptr);
        else
            QObject::connect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, panel, [panel] { panel->onShowEstimate(); });
    }

    // Plays the file panel and its estimate dialog: the request with a work
    // folder and the real folder; when the estimate has ended, the dialog
    // shows the record and starts the real run with its estimate.
    void requestSlice(const QString& realFolder, const QString& taskName, int estimateType)
    {
        const bool send = estimateType == com::ESTIMATE_SEND;
        estimateFolder = QDir(PathMgr::inst().tempDir)
                             .filePath(QStringLiteral("Estimate_%1").arg(QDateTime::currentSecsSinceEpoch()));
        QObject::disconnect(estimateShown);
        // The window's own file panel answers the estimate of the slice it
        // last asked for (a send of an earlier test); this slice is the test's.
        holdFilePanel(true);
        estimateShown = QObject::connect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, &window(), [=, this] {
            QObject::disconnect(estimateShown);
            holdFilePanel(false);
            AppLinks& links = AppLinks::inst();
            std::shared_ptr<com::print_file_info_t> record = links.currentPrintFile();
            record->modelName = taskName;
            record->estimateType = estimateType;
            dialog = std::make_unique<EstimatePrintDlg>(&window(), false);
            // The file panel's own dialog writes the slice folder's estimate files.
            QObject::disconnect(&MainWndPtr::inst(), nullptr, dialog.get(), nullptr);
            dialog->updatePrintInfo(record);
            GraphMgr::inst().clearCurrLayer();
            estimate = dialog->getEstimateValue();
            links.realStartSlice(estimate, send);
        });
        AppLinks::SliceRequest request;
        request.workFolder = estimateFolder;
        request.secondPath = realFolder;
        request.taskName = taskName;
        request.sendLayers = send;
        request.estimateType = estimateType;
        AppLinks::inst().startSlice(request);
        // The request's own folder holds the estimate and the queue folder.
        const SliceDlgAid& aid = SliceDlgAid::inst();
        ASSERT_TRUE(aid.runFolder);
        estimateFolder = aid.sendInfo.estimateFolder;
        EXPECT_EQ(QFileInfo(estimateFolder).path(), aid.runFolder->path());
        EXPECT_TRUE(QFileInfo(estimateFolder).isDir());
        if (send)
            sliceFolder = aid.realJob.paths.sliceDir;
    }
    // The estimate report of the tray, as its dialog shows it.
    EstimateValue reportFigures(const QString& name)
    {
        EstimateReportMgr& mgr = EstimateReportMgr::inst();
        EstimateValue value;
        QSignalSpy ready(&mgr, &EstimateReportMgr::reportReady);
        const auto shown = uitest::onNextModal(
            [&value](QWidget* dialog) {
                if (auto* estimate = qobject_cast<EstimatePrintDlg*>(dialog))
                    value = estimate->getEstimateValue();
                uitest::pressEscape(dialog);
            },
            kEngineMs);
        EXPECT_TRUE(AppLinks::inst().startEstimateReport(name, false, false));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kEngineMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown->seen; }, 60000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !mgr.isBusy(); }, 60000));
        return value;
    }
    // Slice and Save of the tray into `folder`.
    QString saveSlice(const QString& folder)
    {
        const auto finished = uitest::answerNextModal(QString(), kEngineMs);
        requestSlice(folder, QFileInfo(folder).fileName(), com::ESTIMATE_SAVE);
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished->seen; }, kEngineMs));
        EXPECT_EQ(finished->text, "Slice finished!");
        return folder;
    }
    // The time and inks of a report are those of the task file a save wrote.
    static void expectSavedFigures(const EstimateValue& shown, const QString& folder)
    {
        com::slice_tsk_info saved;
        ASSERT_TRUE(SliceDlgAid::inst().readTskInfo(saved, SliceOutput::taskFilePath(folder)));
        ASSERT_EQ(shown.inkUsage.size(), 7u);
        std::printf("report: %lld s, inks %.4f %.4f %.4f %.4f %.4f %.4f %.4f g\n", (long long)shown.printTime,
                    shown.inkUsage[0], shown.inkUsage[1], shown.inkUsage[2], shown.inkUsage[3], shown.inkUsage[4],
                    shown.inkUsage[5], shown.inkUsage[6]);
        std::printf("saved:  %d s, inks %.4f %.4f %.4f %.4f %.4f %.4f %.4f g\n", saved.estimateTime, saved.cMaterial,
                    saved.mMaterial, saved.yMaterial, saved.kMaterial, saved.wMaterial, saved.tMaterial,
                    saved.sMaterial);
        EXPECT_EQ(saved.estimateTime, shown.printTime);
        const float inks[7] = {saved.cMaterial, saved.mMaterial, saved.yMaterial, saved.kMaterial,
                               saved.wMaterial, saved.tMaterial, saved.sMaterial};
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(inks[i], shown.inkUsage[std::size_t(i)], 1e-4f) << "ink " << i;
    }
    // What the requests left in the temporary "VoxelResult": nothing once
    // they are over (voxel images, image lists, engine blocks included).
    // Nor is there a voxel folder shared by every run.
    static QStringList runFolders()
    {
        EXPECT_FALSE(QFileInfo::exists(QDir(PathMgr::inst().tempDir).filePath("voxelResult")));
        return QDir(PathMgr::inst().voxelResultDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    printertest::SimProgram sim;
    bool panelHeld = false;
    QString estimateFolder;
    QString sliceFolder;
    QMetaObject::Connection estimateShown;
    std::unique_ptr<EstimatePrintDlg> dialog;
    EstimateValue estimate;
};

// A finished slice into a new save folder: the engine's archives all pass
// the archive check, the task file counts them and their MiB, the estimate
// folder goes. The folder then goes up whole by the local import and the
// simulator queues the job with the task file's record.
TEST_F(Road, AFinishedSliceIsCheckedAndImportedWhole)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    ASSERT_NO_FATAL_FAILURE(connectPrinter());
    QTemporaryDir saveRoot;
    const QString saved = saveRoot.filePath("Road slice");
    DiagnosticCapture capture;
    const auto finished = uitest::answerNextModal(QString(), kEngineMs);
    requestSlice(saved, "Road slice", com::ESTIMATE_SAVE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished->seen; }, kEngineMs));
    EXPECT_EQ(finished->text, "Slice finished!");
    EXPECT_FALSE(QFileInfo::exists(estimateFolder));
    EXPECT_EQ(runFolders(), QStringList());

    const QString taskFile = SliceOutput::taskFilePath(saved);
    const QStringList archives = archivesOf(saved);
    ASSERT_FALSE(archives.isEmpty());
    qint64 bytes = 0;
    for (const QString& name : archives) {
        const LayerArchive::Result r = checkArchive(QDir(saved).filePath(name));
        EXPECT_EQ(r.code, LayerArchive::Valid) << name.toStdString() << " " << r.message.toStdString();
        bytes += QFileInfo(QDir(saved).filePath(name)).size();
    }
    EXPECT_EQ(archives.first(), "cm-0.zip");
    EXPECT_EQ(archives.last(), QString("cm-%1.zip").arg(archives.size() - 1));
    {
        QSettings ini(taskFile, QSettings::IniFormat);
        ini.beginGroup("printtask");
        EXPECT_EQ(ini.value("layers").toInt(), archives.size());
        EXPECT_EQ(ini.value("tzlSpace").toInt(), SliceOutput::tzlSpaceMiB(std::uint64_t(bytes)));
    }
    EXPECT_TRUE(QFileInfo::exists(saved + "/config"));
    EXPECT_TRUE(QFileInfo::exists(saved + "/cm.png"));
    const auto ends = capture.events("slice.finished");
    ASSERT_FALSE(ends.isEmpty());
    EXPECT_EQ(ends.last()["outcome"].toString(), "success");

    // The print queue page's local import: the task file read, the folder
    // added; the printer's answer lets the upload begin.
    com::slice_tsk_info info;
    ASSERT_TRUE(SliceDlgAid::inst().readTskInfo(info, taskFile));
    EXPECT_EQ(info.modelId, "Road slice");
    EXPECT_EQ(info.totalLayers, archives.size());
    const auto sent = uitest::answerNextModal(QString(), kEngineMs);
    SliceDlgAid::inst().startAddToQueue(saved, false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent->seen; }, kEngineMs));
    EXPECT_EQ(sent->text, "Sending sliced data completed!");

    const QList<QJsonObject> queued = sim.tasksOf("Road slice");
    ASSERT_EQ(queued.size(), 1);
    const QJsonObject job = queued.first();
    EXPECT_EQ(job["totalLayer"].toInt(), info.totalLayers);
    EXPECT_EQ(job["estimateTime"].toInt(), info.estimateTime);
    EXPECT_EQ(job["volume"].toString(), info.volume);
    EXPECT_EQ(job["modeStyle"].toString(), info.modeStyle);
    EXPECT_EQ(job["wrap"].toInt(), info.wrap);
    const QJsonArray inks = job["inks"].toArray();
    ASSERT_EQ(inks.size(), 7);
    const float expectedInks[7] = {info.cMaterial, info.mMaterial, info.yMaterial, info.kMaterial,
                                   info.wMaterial, info.tMaterial, info.sMaterial};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(inks[i].toDouble(), double(expectedInks[i]), 1e-3) << i;

    // Byte for byte: the task file, the thumbnail, the config and every archive.
    const QJsonObject files = sim.state()["files"].toObject();
    QMap<QString, QString> local {{"Road slice.tsk", taskFile},
                                  {"cm.png", saved + "/cm.png"},
                                  {"config", saved + "/config"}};
    for (const QString& name : archives)
        local[name] = QDir(saved).filePath(name);
    for (auto it = local.cbegin(); it != local.cend(); ++it) {
        ASSERT_TRUE(files.contains(it.key())) << it.key().toStdString();
        const QJsonObject held = files[it.key()].toObject();
        EXPECT_TRUE(held["complete"].toBool()) << it.key().toStdString();
        EXPECT_EQ(held["sha256"].toString(), sha256(it.value())) << it.key().toStdString();
        EXPECT_EQ(readAll(QDir(sim.storageDir()).filePath(it.key())), readAll(it.value())) << it.key().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(saved + "/cm-0.zip")); // an import keeps its folder
}

// Slice to queue: the archives stream to the printer while the engine
// writes them; the printer holds every file under the task id, each archive
// passes the check, the job is queued and the local folder goes.
TEST_F(Road, ASliceStreamsToThePrintersQueue)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    ASSERT_NO_FATAL_FAILURE(connectPrinter());
    const QString folder = QDir(PathMgr::inst().tempDir)
                               .filePath(QStringLiteral("Streamed_%1").arg(QDateTime::currentSecsSinceEpoch()));
    DiagnosticCapture capture;
    const auto finished = uitest::answerNextModal(QString(), kEngineMs);
    requestSlice(folder, "Streamed", com::ESTIMATE_SEND);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished->seen; }, kEngineMs));
    EXPECT_EQ(finished->text, "Slice finished!");

    const QList<QJsonObject> queued = sim.tasksOf("Streamed");
    ASSERT_EQ(queued.size(), 1);
    const int layers = queued.first()["totalLayer"].toInt();
    EXPECT_GT(layers, 0);
    const QJsonObject files = sim.state()["files"].toObject();
    for (const QString& name : {QString("Streamed.tsk"), QString("cm.png"), QString("cm.json"), QString("config")}) {
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(files[name].toObject()["complete"].toBool()) << name.toStdString();
    }
    int archives = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().startsWith("cm-") || !it.key().endsWith(".zip"))
            continue;
        ++archives;
        EXPECT_TRUE(it.value().toObject()["complete"].toBool()) << it.key().toStdString();
        const LayerArchive::Result r = checkArchive(QDir(sim.storageDir()).filePath(it.key()));
        EXPECT_EQ(r.code, LayerArchive::Valid) << it.key().toStdString() << " " << r.message.toStdString();
    }
    EXPECT_EQ(archives, layers);
    EXPECT_TRUE(files.contains(QString("cm-%1.zip").arg(layers - 1)));
    {
        QSettings ini(QDir(sim.storageDir()).filePath("Streamed.tsk"), QSettings::IniFormat);
        ini.beginGroup("printtask");
        EXPECT_EQ(ini.value("layers").toInt(), layers);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(SliceOutput::taskFilePath(folder)));
    EXPECT_FALSE(QFileInfo::exists(estimateFolder));
    EXPECT_EQ(QFileInfo(sliceFolder).fileName(), QFileInfo(folder).fileName());
    EXPECT_FALSE(QFileInfo::exists(sliceFolder));
    EXPECT_EQ(runFolders(), QStringList());
    const auto ends = capture.events("slice.finished");
    ASSERT_FALSE(ends.isEmpty());
    EXPECT_EQ(ends.last()["outcome"].toString(), "success");
}

// The estimate report with the real engine: seven ink totals and the print
// record, one request at a time, its temporary folder gone afterwards.
TEST_F(Road, TheEstimateReportRunsTheEngine)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    EstimateReportMgr& mgr = EstimateReportMgr::inst();
    QSignalSpy ready(&mgr, &EstimateReportMgr::reportReady);
    const QStringList before = reportFolders();
    // The file panel shows the report in the estimate dialog: kept as a
    // picture, then closed.
    const auto shown = uitest::onNextModal(
        [](QWidget* dialog) {
            uitest::saveArtefact(dialog, "print-estimate-report");
            uitest::pressEscape(dialog);
        },
        kEngineMs);
    ASSERT_TRUE(AppLinks::inst().startEstimateReport("Road report", false, false));
    EXPECT_TRUE(mgr.isBusy());
    EXPECT_FALSE(AppLinks::inst().startEstimateReport("Second report", false, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kEngineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->seen; }, 60000));
    EXPECT_TRUE(shown->text.contains("Road report")) << shown->text.toStdString();
    const auto info = ready.first()[0].value<com::print_file_info_ptr_t>();
    const auto result = ready.first()[1].value<graph::EstimateReportResult>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelName, "Road report");
    EXPECT_EQ(info->estimateType, com::ESTIMATE_REPORT);
    EXPECT_GT(info->totalLayer, 0);
    EXPECT_EQ(info->image.size(), QSize(280, 280));
    ASSERT_EQ(result.cmykwtsResult.size(), 7u);
    std::int64_t total = 0;
    for (std::int64_t v : result.cmykwtsResult)
        total += v;
    EXPECT_GT(total, 0);
    EXPECT_GT(result.totalLayers, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mgr.isBusy(); }, uitest::kEventWaitMs));
    EXPECT_EQ(reportFolders(), before);
}

// Every estimate slices into a temporary folder of its own: the same scene
// estimated twice gives the same ink and pass figures.
TEST_F(Road, TwoEstimatesOfOneSceneGiveTheSameFigures)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    EstimateReportMgr& mgr = EstimateReportMgr::inst();
    std::vector<graph::EstimateReportResult> results;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QSignalSpy ready(&mgr, &EstimateReportMgr::reportReady);
        const auto shown = uitest::onNextModal([](QWidget* dialog) { uitest::pressEscape(dialog); }, kEngineMs);
        ASSERT_TRUE(AppLinks::inst().startEstimateReport("Same scene", false, false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() > 0; }, kEngineMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->seen; }, 60000));
        results.push_back(ready.first()[1].value<graph::EstimateReportResult>());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mgr.isBusy(); }, 60000));
    }
    ASSERT_EQ(results[0].cmykwtsResult.size(), 7u);
    EXPECT_EQ(results[0].cmykwtsResult, results[1].cmykwtsResult);
    EXPECT_EQ(results[0].channelResult, results[1].channelResult);
    EXPECT_EQ(results[0].channelIntervalResult, results[1].channelIntervalResult);
    EXPECT_EQ(results[0].totalLayers, results[1].totalLayers);
}

// The estimate report predicts the job Slice and Save writes for the same
// scene: the time and inks the report shows are the task file's, with no
// printer and with one connected and its print mode and material chosen
// (their names go into the job files). Where the two saves' configurations
// are alike, so are their layer files.
TEST_F(Road, TheEstimateReportGivesTheSavedJobsFigures)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    UiStateMgr& ui = UiStateMgr::inst();
    const DatStatus unconnected = ui.status;
    const std::shared_ptr<void> restore(nullptr, [&](void*) { ui.setStatus(unconnected, nullptr); });
    QTemporaryDir saveRoot;
    QStringList folders;
    for (const bool printer : {false, true}) {
        SCOPED_TRACE(printer ? "printer connected" : "no printer");
        if (printer) {
            ASSERT_NO_FATAL_FAILURE(connectPrinter());
            // As the connection page's choices set them; the layer height stays.
            DatStatus chosen = ui.status;
            chosen.precision.name = QStringLiteral("HD ") + chosen.precision.name;
            chosen.material.code = QStringLiteral("ZQ0000");
            ui.setStatus(chosen, nullptr);
        }
        const EstimateValue shown = reportFigures(printer ? "Report with printer" : "Report alone");
        folders << saveSlice(saveRoot.filePath(printer ? "Saved with printer" : "Saved alone"));
        expectSavedFigures(shown, folders.last());
    }
    if (readAll(folders[0] + "/config") == readAll(folders[1] + "/config")) {
        const QStringList archives = archivesOf(folders[0]);
        ASSERT_FALSE(archives.isEmpty());
        EXPECT_EQ(archivesOf(folders[1]), archives);
        for (const QString& name : archives)
            EXPECT_TRUE(archiveWithoutTimes(QDir(folders[0]).filePath(name)) ==
                        archiveWithoutTimes(QDir(folders[1]).filePath(name)))
                << name.toStdString() << " differs between the saves";
    }
}

// Models that share their content: a textured model and its duplicate
// (the duplicate key) share one mesh, two cubes of a 3MF one texture. The
// saved job holds that content once, the estimate report's job a copy per
// model; the report still shows the task file's time and inks.
TEST_F(Road, TheEstimateReportOfSharedContentGivesTheSavedJobsFigures)
{
    QTemporaryDir saveRoot;
    {
        SCOPED_TRACE("a textured model and its duplicate");
        ASSERT_NO_FATAL_FAILURE(loadFiles({dataFile("3mf/sphere_logo.3mf")}, 1));
        ASSERT_NO_FATAL_FAILURE(scaleToSmallTray());
        GraphMgr& graph = GraphMgr::inst();
        graph::ModelPtrs models;
        graph.getModelList(models);
        graph.setPickedModel(models);
        window().activateWindow();
        ASSERT_TRUE(uitest::waitActive(&window()));
        const QKeySequence duplicate = window().editMenu()->duplicateAction()->shortcut();
        ASSERT_FALSE(duplicate.isEmpty());
        QTest::keySequence(window().view(), duplicate);
        ASSERT_EQ(graph.getModelCnt(), 2);
        ASSERT_FALSE(graph.invalidModelSize(false));
        const EstimateValue shown = reportFigures("Duplicated report");
        expectSavedFigures(shown, saveSlice(saveRoot.filePath("Duplicated saved")));
    }
    {
        SCOPED_TRACE("two cubes with one texture");
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        ASSERT_NO_FATAL_FAILURE(loadFiles({dataFile("3mf/two_cubes_one_texture.3mf")}, 2));
        ASSERT_NO_FATAL_FAILURE(scaleToSmallTray());
        const EstimateValue shown = reportFigures("Shared texture report");
        expectSavedFigures(shown, saveSlice(saveRoot.filePath("Shared texture saved")));
    }
}

// Closing while a file is saved asks question 512 through the program's own
// close road (the managers exist before the task starts): No keeps the
// save running, Yes lets the close go on (the save cannot abort).
TEST_F(Road, ClosingDuringASaveAsks)
{
    loadTray();
    QTemporaryDir dir;
    auto* save = new TaskSaveFile();
    save->setFileName(QImage(), dir.filePath("tray.stl"), true);
    auto held = std::make_unique<HeldTask>(save);
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    QSignalSpy stopped(&TaskMgr::inst(), &TaskMgr::taskStoped);
    ASSERT_TRUE(TaskMgr::inst().doTask(save));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() > 0; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();

    auto seen = uitest::answerNextModal("No");
    EXPECT_FALSE(AppLinks::inst().abortGeneralTask());
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "Saving file task is in progress, do you want to abort it?");
    EXPECT_TRUE(TaskMgr::inst().isBusy());

    seen = uitest::answerNextModal("Yes");
    EXPECT_TRUE(AppLinks::inst().abortGeneralTask());
    EXPECT_TRUE(seen->seen);
    held.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() > 0; }, 60000));
    EXPECT_TRUE(QFileInfo(dir.filePath("tray.stl")).size() > 0); // not abortable: it saved
}

// Closing during an automatic repair stops it without a question and goes
// on once the worker is idle.
TEST_F(Road, ClosingDuringARepairStopsItWithoutAsking)
{
    loadTray();
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    auto* repair = new TaskRepairModel();
    repair->setArgs({models.front()}, bramesh::HOLEFIX_MOD(0), graph::DefectType::AutoRepair, false);
    auto held = std::make_unique<HeldTask>(repair);
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    QSignalSpy stopped(&TaskMgr::inst(), &TaskMgr::taskStoped);
    ASSERT_TRUE(TaskMgr::inst().doTask(repair));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() > 0; }, uitest::kEventWaitMs));
    ASSERT_TRUE(TaskMgr::inst().isBusyRepairTask());
    // The repair goes on from its first report while the close waits.
    held->releaseLater(300);
    const auto seen = uitest::answerNextModal("No", 2000);
    EXPECT_TRUE(AppLinks::inst().abortGeneralTask());
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    QTest::qWait(2100); // the armed answer expires unseen
    EXPECT_FALSE(seen->seen);
}

// The printer as its pages see it once a connection is configured, with the
// job of that name printing when one is given; put back afterwards.
struct PrinterReady
{
    explicit PrinterReady(const QString& printing = QString())
    {
        set(true);
        UiStateMgr::inst().setPrintingName(printing);
        com::ComDatMgr::inst()->machineStatus.status.printStatus = printing.isEmpty() ? -1 : 0;
    }
    ~PrinterReady()
    {
        set(false);
        UiStateMgr::inst().setPrintingName(QString());
        com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
    }
    static void set(bool ready)
    {
        DatStatus status = UiStateMgr::inst().status;
        status.connected = ready;
        status.configured = ready;
        UiStateMgr::inst().setStatus(status, nullptr);
    }
};

constexpr int kDetails = 0x931;
constexpr int kAdd = 0x932;
constexpr int kPacket = 0x950;

const QString kCoverQuestion = "The file name is overlap with printer queue file,do you want to cover it?";

QJsonObject waitingJobs(const QStringList& names)
{
    QJsonArray jobs;
    for (const QString& name : names)
        jobs.append(QJsonObject{{"status", "waiting"}, {"modelId", name}});
    return QJsonObject{{"jobs", jobs}, {"printStatus", -1}};
}

// A slice folder the engine wrote is put into the printer's queue from the
// print queue page: name query, add, upload, then the waiting list's first
// page; the printer keeps every file byte for byte. Adding it once more asks
// to cover the queued job, and No sends nothing.
TEST_F(Road, AnEngineSliceIsAddedFromTheQueuePage)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    ASSERT_NO_FATAL_FAILURE(connectPrinter(waitingJobs({"Older job"})));
    QTemporaryDir saveRoot;
    const QString saved = saveRoot.filePath("Local slice");
    const auto finished = uitest::answerNextModal(QString(), kEngineMs);
    requestSlice(saved, "Local slice", com::ESTIMATE_SAVE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished->seen; }, kEngineMs));
    ASSERT_EQ(finished->text, "Slice finished!");
    const QStringList archives = archivesOf(saved);
    ASSERT_FALSE(archives.isEmpty());

    PrinterReady ready;
    PrintQueueWgt page;
    page.resize(page.width(), 700);
    page.show();
    page.group(1)->expandBox()->setChecked(true);
    const auto settled = [&] { return !page.busy() && page.pendingCount() == 0; };
    ASSERT_TRUE(QTest::qWaitFor(settled, uitest::kEventWaitMs));
    const QList<int> before = sim.commands();

    std::shared_ptr<uitest::SeenDialog> done;
    auto chosen = uitest::chooseFolder(saved, [&] { done = uitest::answerNextModal("OK", kEngineMs); });
    ASSERT_TRUE(page.addButton()->isEnabled());
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    ASSERT_TRUE(chosen->chosen);
    EXPECT_EQ(chosen->title, "Select a slice data directory");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->seen; }, kEngineMs));
    EXPECT_EQ(done->text, "Sending sliced data completed!");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < page.list(1)->count(); ++i)
            if (page.row(1, i)->nameLabel()->toolTip() == "Local slice")
                return settled();
        return false;
    }, uitest::kEventWaitMs));

    sim.expectAddRoad(before.size());
    if (HasFatalFailure())
        return;
    EXPECT_EQ(sim.requests(kDetails).last().value("modelId").toString(), "Local slice");
    EXPECT_EQ(sim.requests(kAdd).last().value("modelId").toString(), "Local slice");
    ASSERT_EQ(sim.tasksOf("Local slice").size(), 1);
    EXPECT_EQ(sim.tasksOf("Local slice").first()["totalLayer"].toInt(), archives.size());

    QMap<QString, QString> local{{"Local slice.tsk", SliceOutput::taskFilePath(saved)},
                                 {"cm.png", saved + "/cm.png"},
                                 {"config", saved + "/config"}};
    for (const QString& name : archives)
        local[name] = QDir(saved).filePath(name);
    const QJsonObject files = sim.state()["files"].toObject();
    for (auto it = local.cbegin(); it != local.cend(); ++it) {
        ASSERT_TRUE(files.contains(it.key())) << it.key().toStdString();
        EXPECT_TRUE(files[it.key()].toObject()["complete"].toBool()) << it.key().toStdString();
        EXPECT_EQ(files[it.key()].toObject()["sha256"].toString(), sha256(it.value())) << it.key().toStdString();
        EXPECT_EQ(readAll(QDir(sim.storageDir()).filePath(it.key())), readAll(it.value())) << it.key().toStdString();
    }
    uitest::saveArtefact(&page, "print-queue-added-from-local");

    // The same folder again: the queue holds the name.
    std::shared_ptr<uitest::SeenDialog> asked;
    chosen = uitest::chooseFolder(saved, [&] { asked = uitest::answerNextModal("No"); });
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    ASSERT_TRUE(chosen->chosen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked && asked->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(asked->text, kCoverQuestion);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.addingFromLocal() && settled(); }, uitest::kEventWaitMs));
    EXPECT_EQ(sim.requests(kAdd).size(), 1);
    EXPECT_EQ(sim.tasksOf("Local slice").size(), 1);
    EXPECT_FALSE(TaskSendLayerMgr::inst().isBusy());
}

// Plays the user through the boxes of Send to Printer, each in its own modal
// loop: the task name dialog gets the name; the estimate dialog is kept as
// a picture and stays open while the engine runs; a question gets `answer`,
// any other box OK; once the slice has finished the estimate dialog closes.
class SendScript
{
public:
    SendScript(QString name, QString answer)
        : m_name(std::move(name))
        , m_answer(std::move(answer))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }

    QStringList boxes; // in order; the two dialogs as "<task name>" and "<estimate>"
    bool slicingUnderEstimate = false;
    bool finished = false;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* estimate = dynamic_cast<EstimatePrintDlg*>(modal)) {
            if (!m_estimate) {
                m_estimate = estimate;
                boxes << "<estimate>";
                slicingUnderEstimate = TaskSliceMgr::inst().isBusy();
                uitest::saveArtefact(estimate, "print-send-estimate");
            }
            if (finished)
                estimate->reject();
            return;
        }
        for (const QPointer<QWidget>& seen : m_seen)
            if (seen == modal)
                return;
        m_seen << modal;
        if (auto* naming = dynamic_cast<EstimateTaskNameDlg*>(modal)) {
            boxes << "<task name>";
            naming->nameEdit()->setText(m_name);
            QTest::mouseClick(naming->okButton(), Qt::LeftButton);
            return;
        }
        const QString text = uitest::dialogText(modal);
        boxes << text;
        finished = finished || text == "Slice finished!";
        if (!m_answer.isEmpty() && uitest::clickButton(modal, m_answer))
            return;
        if (!uitest::clickButton(modal, "OK"))
            uitest::pressEscape(modal);
    }

    QString m_name;
    QString m_answer;
    QTimer m_poll;
    QPointer<EstimatePrintDlg> m_estimate;
    QList<QPointer<QWidget>> m_seen;
};

// Send to Printer from the main window's project panel against the printer
// simulator: the task name is asked of the printer first; only a name the
// queue does not hold (status 4) starts the engine at once, under the
// estimate dialog, and its archives reach the queue under the task name.
TEST_F(Road, SendToPrinterAsksThePrinterForTheNameFirst)
{
    ASSERT_NO_FATAL_FAILURE(loadSmallTray());
    FileWgt* panel = filePanel();
    ASSERT_NE(panel, nullptr);
    struct Row
    {
        const char* what;
        QString name;
        QJsonObject seed;
        QStringList extra;
        QString answer;
        QStringList boxes;
        bool asksThePrinter;
        bool slices;
    };
    QJsonObject printing = waitingJobs({"Other job"});
    printing["jobs"] = QJsonArray{QJsonObject{{"status", "printing"}, {"modelId", "Running job"}}};
    printing["printStatus"] = 0;
    const Row rows[] = {
        {"the printing job's name", "Running job", printing, {}, {},
         {"<task name>", "The task name is overlap with printing task,please rename it before upload!"}, false, false},
        {"a failed name query", "Any job", waitingJobs({}), {"--fault", "wrong-command-type:0x931"}, {},
         {"<task name>", "Query task name failed!"}, true, false},
        {"a queued name, No", "Queued job", waitingJobs({"Queued job"}), {}, "No", {"<task name>", kCoverQuestion},
         true, false},
        {"a new name", "Sent job", waitingJobs({"Other job"}), {}, "No",
         {"<task name>", "<estimate>", "Slice finished!"}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        printertest::SimProgram printer;
        ASSERT_NO_FATAL_FAILURE(connectTo(printer, row.seed, row.extra));
        {
            PrinterReady ready(row.name == "Running job" ? row.name : QString());
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel->sendButton()->isEnabled(); }, uitest::kEventWaitMs));
            const int queued = printer.tasksOf(row.name).size();
            SendScript script(row.name, row.answer);
            panel->sendButton()->click();
            if (row.slices) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return script.finished; }, kEngineMs)) << script.boxes.join('|').toStdString();
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return script.boxes.size() >= row.boxes.size() && !QApplication::activeModalWidget() &&
                           !panel->waitingForDetails() && !TaskSliceMgr::inst().isBusy();
                },
                60000))
                << script.boxes.join('|').toStdString();
            EXPECT_EQ(script.boxes, row.boxes);

            // The printer pages ask for the running job's details too.
            int asked = 0;
            for (const QJsonObject& request : printer.requests(kDetails))
                asked += request.value("modelId").toString() == row.name ? 1 : 0;
            EXPECT_EQ(asked, row.asksThePrinter ? 1 : 0);
            const QList<QJsonObject> jobs = printer.tasksOf(row.name);
            if (!row.slices) {
                EXPECT_TRUE(printer.requests(kAdd).isEmpty());
                EXPECT_TRUE(printer.requests(kPacket).isEmpty());
                EXPECT_EQ(jobs.size(), queued);
            } else {
                EXPECT_TRUE(script.slicingUnderEstimate);
                ASSERT_EQ(jobs.size(), queued + 1);
                const int layers = jobs.last()["totalLayer"].toInt();
                EXPECT_GT(layers, 0);
                const QJsonObject files = printer.state()["files"].toObject();
                QStringList sent{row.name + ".tsk", "cm.png", "config"};
                for (int n = 0; n < layers; ++n)
                    sent << QString("cm-%1.zip").arg(n);
                for (const QString& name : sent) {
                    ASSERT_TRUE(files.contains(name)) << name.toStdString();
                    EXPECT_TRUE(files[name].toObject()["complete"].toBool()) << name.toStdString();
                }
                const LayerArchive::Result last = checkArchive(QDir(printer.storageDir()).filePath(sent.last()));
                EXPECT_EQ(last.code, LayerArchive::Valid) << last.message.toStdString();
            }
            disconnectPrinter();
        }
    }
}

// The main window's shutdown while a slice and an estimate report run: the
// slice is stopped after question 514, the collision check ends for good,
// the report is cancelled and its folder goes; the process ends with 0 and
// the workers left waiting.
TEST(RoadShutdown, TheMainWindowsOrderStopsEverything)
{
    uitest::runIsolated([] {
        MainWindow& w = window();
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        auto* load = new TaskLoadFile();
        load->setFileList({dataFile("3mf/rhombicuboctahedron_color.3mf")}, true);
        QSignalSpy loaded(&TaskMgr::inst(), &TaskMgr::taskStoped);
        ASSERT_TRUE(TaskMgr::inst().doTask(load));
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() > 0 && GraphMgr::inst().getModelCnt() == 1; }, 120000));

        AppLinks& links = AppLinks::inst();
        QTemporaryDir saveRoot;
        AppLinks::SliceRequest request;
        request.workFolder = QDir(PathMgr::inst().tempDir).filePath("Estimate_shutdown");
        request.secondPath = saveRoot.filePath("Shutdown slice");
        request.taskName = "Shutdown slice";
        request.estimateType = com::ESTIMATE_SAVE;
        links.startSlice(request);
        ASSERT_TRUE(links.startEstimateReport("Shutdown report", false, false));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return TaskSliceMgr::inst().isBusy() && TaskSliceMgr::reportInst()->isBusy(); }, 60000));
        QCoreApplication::processEvents();
        ASSERT_FALSE(reportFolders().isEmpty());

        int collisions = 0;
        QObject::connect(&GraphMgr::inst(), &GraphMgr::collisionCheckEnd, &w, [&collisions] { ++collisions; });
        CollisionCheck::inst().needCheck();
        GraphMgr::inst().setDirty(false);
        const auto question = uitest::answerNextModal("Yes");
        w.done(0);
        EXPECT_TRUE(question->seen);
        EXPECT_EQ(question->text, "Slice task is in progress, do you want to abort it?");
        const int atClose = collisions;
        // The stopped slice's own box may still come from the event queue.
        uitest::answerNextModal(QString(), 5000);
        EXPECT_FALSE(TaskSliceMgr::inst().isBusy());
        EXPECT_FALSE(TaskSliceMgr::reportInst()->isBusy());
        // Neither the report's nor the stopped slice's working folder stays.
        EXPECT_EQ(reportFolders(), QStringList());
        QTest::qWait(1000);
        EXPECT_EQ(collisions, atClose);
        EXPECT_FALSE(QFileInfo::exists(request.workFolder));
        // The workers stay, waiting; the process ends normally.
        uitest::reportChildFailures();
        std::fflush(nullptr);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    });
}

} // namespace
