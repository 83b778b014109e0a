/*
 * Runs an estimate slice in the background, one at a time. start() claims busy and calls
 * prepare(), which snapshots the models, fills the shared task's job and asks for thumbnails;
 * thumbnailsReady() then hands the task to the worker, where run() calls the engine. The worker's
 * signals come back to the handlers in the constructor, and finish() ends the run by releasing the
 * models and the run folder and clearing busy. abortFlag and shuttingDown keep a cancelled run
 * from being reported as a result.
 */
#include "print/EstimateReportMgr.h"

#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/SliceDlgAid.h"
#include "print/SliceProfile.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <common/SlicerConfig.h>
#include <logging/RunFolder.h>
#include <logging/SliceJob.h>
#include <slice/EstimateReport.h>

#include <QDateTime>
#include <QDir>

#include <stdexcept>

TaskEstimateReport::TaskEstimateReport() : TaskSliceBase(TaskSliceMgr::reportInst()) {}

QString TaskEstimateReport::description() { return TextMgr::get(TextId::SliceEstimation2); }

void TaskEstimateReport::progress(int percent, void* user)
{
    auto* self = static_cast<TaskEstimateReport*>(user);
    emit self->updated(TaskStatus {percent, self->description(), 0, false});
}

void TaskEstimateReport::run()
{
    result = graph::EstimateReportResult();
    const int code = graph::runEstimateReport(job, models, abortFlag, result, &TaskEstimateReport::progress, this);
    // An abort wins over the engine's code: if abortFlag is set, even a failure code ends as
    // aborted and not as an error.
    if (abortFlag || code == 1) {
        emit aborted();
        return;
    }
    if (code != 0) {
        tes::slice::failure(tes::slice::activeJob(), QStringLiteral("estimate"), QStringLiteral("ENGINE_FAILED"),
                            {{QStringLiteral("return_code"), code}});
        emit errored(TaskError {9, TextMgr::get(TextId::SlicingError) + QStringLiteral(": ") +
                                       Utils::getSliceReturnMsg(code)});
        return;
    }
    // A zero return code alone is not enough: a result with, say, 19 channel intervals or no
    // layers is turned into an error.
    if (result.cmykwtsResult.size() != 7 || result.channelIntervalResult.size() < 20 || result.totalLayers <= 0)
        emit errored(TaskError {9, TextMgr::get(TextId::SlicingError)});
}

EstimateReportMgr::EstimateReportMgr() : task(*new TaskEstimateReport)
{
    // Registered by name so that signals carrying these types can cross threads through queued
    // connections.
    qRegisterMetaType<com::print_file_info_ptr_t>("com::print_file_info_ptr_t");
    qRegisterMetaType<graph::EstimateReportResult>("graph::EstimateReportResult");
    connect(&GraphMgr::inst(), &GraphMgr::reportThumbnailsReady, this, &EstimateReportMgr::thumbnailsReady);
    TaskSliceMgr* worker = TaskSliceMgr::reportInst();
    connect(worker, &TaskSliceMgr::taskFinished, this, [this](TaskSliceBase*) {
        if (!shuttingDown && !task.abortFlag) {
            tes::slice::finish(task.diagnosticJob(), QStringLiteral("success"), {});
            task.models.clear();
            // Sent before finish(), so directly connected slots run while the run folder is still
            // held, and a start() from one of them returns false because busy is still set.
            emit reportReady(printInfo, task.result);
        }
        finish(nullptr);
    });
    connect(worker, &TaskSliceMgr::taskAborted, this, [this](TaskSliceBase*) {
        // finish(nullptr) records a cancellation only when abortFlag is set; this covers the
        // engine returning 1 on its own.
        tes::slice::finish(task.diagnosticJob(), QStringLiteral("cancelled"), {});
        finish(nullptr);
    });
    connect(worker, &TaskSliceMgr::taskErrored, this, [this](TaskSliceBase*, TaskError error) { finish(&error); });
}

EstimateReportMgr::~EstimateReportMgr() = default;

// True means only that preparation succeeded; slicing waits for the thumbnails. A failure in
// prepare() is shown by finish(), which also clears busy.
bool EstimateReportMgr::start(const QString& taskName, bool selectedOnly, bool whiteToTransparent)
{
    if (busy || shuttingDown)
        return false;
    busy = true;
    emit busyChanged();
    task.abortFlag = false;
    task.setDiagnosticJob(tes::slice::create(
        {{QStringLiteral("task_name"), taskName}, {QStringLiteral("purpose"), QStringLiteral("estimate_report")}}));
    try {
        prepare(taskName, selectedOnly, whiteToTransparent);
    } catch (const std::exception& e) {
        const TaskError error {9, QString::fromUtf8(e.what())};
        finish(&error);
        return false;
    }
    return true;
}

void EstimateReportMgr::prepare(const QString& taskName, bool selectedOnly, bool whiteToTransparent)
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    if (selectedOnly)
        graph.getPickedModelList(picked);
    else
        graph.getModelList(picked);
    if (picked.empty())
        throw std::runtime_error("No models for estimate report");
    task.models = graph::snapshotEstimateModels(picked);

    const PathMgr& paths = PathMgr::inst();
    QDir().mkpath(paths.voxelResultDir);
    // Lets go of the previous folder before the next is made; the assignment alone would build the
    // new one first.
    tempDir.reset();
    tempDir = std::make_unique<tes::log::RunFolder>(paths.voxelResultDir);
    if (!tempDir->isValid())
        throw std::runtime_error("Cannot create estimate report directory");

    graph::PrxParam& job = task.job;
    job = graph::PrxParam();
    SliceDlgAid::inst().getSliceProfile(job.sliceConfig);
    const UiStateMgr& ui = UiStateMgr::inst();
    job.sliceConfig.color.isWhiteToTransparent = whiteToTransparent;
    job.machineType = ui.machine ? ui.machine->name : QString();
    job.modelMaterialName = ui.status.material.code;
    job.printModeName = ui.status.precision.name;
    // Clamped before the cast: a count of -1 would otherwise become 4294967295.
    job.passCnt = std::uint32_t(std::max(0, ui.status.precision.passCnt));
    job.waitXTimeout = 0;
    job.machineFlag = (!ui.machine || ui.machine->id == MachineNotConnected) ? 1 : 0;

    const QString report = QDir(tempDir->path()).filePath(QStringLiteral("report"));
    if (!QDir().mkpath(report))
        throw std::runtime_error("Cannot create report data directory");
    const QString out = QDir::toNativeSeparators(report);
    const QString sep = QDir::separator();
    job.paths.enginePath = paths.enginePath;
    job.paths.pathDir = paths.appDir;
    job.paths.resourceDir = paths.engineDir;
    job.paths.jobFile = out + sep + QStringLiteral("report.prx");
    job.paths.outputDir = out;
    job.paths.sliceDir = out;
    job.paths.colorJson = out + sep + QStringLiteral("cm.json");
    job.paths.imageListJson = out + sep + QStringLiteral("imgResult.json");
    job.paths.workDir = tempDir->path();
    job.sliceDir = out;
    job.taskId = taskName;
    SliceProfile::makeEstimate(job.sliceConfig);

    printInfo = std::make_shared<com::print_file_info_t>();
    // Takes the layer height as it is now; the engine gets the estimate's own height, set below.
    // Swapping the two would put that height in the record.
    SliceDlgAid::inst().fillPrintInfo(job, job.sliceConfig.precision.layerHeight, picked, printInfo.get());
    printInfo->modelName = taskName;
    printInfo->estimateType = com::ESTIMATE_REPORT;
    printInfo->createTime = QDateTime::currentDateTime();
    job.sliceConfig.precision.layerHeight =
        SliceProfile::estimateLayerHeight(Utils::joinPath(paths.engineDir, QStringLiteral("estimateCfg.cfg")));

    // Set before the request, since thumbnailsReady() drops images that arrive while it is false.
    waitingThumbnails = true;
    graph.requestReportThumbnails(selectedOnly);
}

void EstimateReportMgr::thumbnailsReady(const QImage& small, const QImage& large)
{
    if (!waitingThumbnails || shuttingDown)
        return;
    // One answer per request: a repeated signal must not submit the task twice.
    waitingThumbnails = false;
    task.job.thumbnail = small;
    task.job.previewImage = large;
    if (printInfo)
        printInfo->image = small;
    if (!TaskSliceMgr::reportInst()->doTask(&task)) {
        const TaskError error {9, tr("Estimate report worker is busy")};
        finish(&error);
    }
}

// The common end of a run. With neither an abort nor an error it records no outcome, as the
// handler that called it has already done so.
void EstimateReportMgr::finish(const TaskError* error)
{
    const tes::slice::JobPtr job = task.diagnosticJob();
    if (task.abortFlag)
        tes::slice::finish(job, QStringLiteral("cancelled"), {});
    if (error)
        tes::slice::finish(job, QStringLiteral("failed"), {{QStringLiteral("detail"), error->text}});
    task.models.clear();
    tempDir.reset();
    busy = false;
    waitingThumbnails = false;
    emit busyChanged();
    // Comes last, so the manager is already idle while the message is up.
    if (error && !shuttingDown)
        PellMsgDlg::warning(MainWndPtr::get(), error->text);
}

void EstimateReportMgr::cancelAndWait()
{
    // The flags change before the wait, so a run ending meanwhile sends no report and no warning.
    // The closing finish() also covers a run still waiting for thumbnails, which the worker never
    // received.
    waitingThumbnails = false;
    shuttingDown = true;
    task.abortFlag = true;
    TaskSliceMgr::reportInst()->waitTask();
    finish(nullptr);
}

#include "moc_EstimateReportMgr.cpp"
