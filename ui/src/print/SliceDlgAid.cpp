#include "print/SliceDlgAid.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimateCalc.h"
#include "popup/EstimateSources.h"
#include "print/LayerArchive.h"
#include "print/SliceOutput.h"
#include "print/SliceProfile.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>
#include <com/ComTypes.h>
#include <common/ConfigParser.h>
#include <common/SlicerConfig.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace {

template <typename T, typename Base>
bool isExactly(Base* task)
{
    return task && typeid(*task) == typeid(T);
}

bool isSliceTask(TaskSliceBase* task)
{
    return isExactly<TaskSavePrx>(task) || isExactly<TaskSliceToQueue>(task);
}

void printLine(const char* format, const QString& path = QString())
{
    std::printf(format, path.toUtf8().constData());
    std::fflush(stdout);
}

QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A folder directly inside the program's temporary folder, as the slice
// folders of add-to-queue requests are made.
bool directlyInTemp(const QString& folder)
{
    const QFileInfo info(cleanAbsolute(folder));
    return !info.fileName().isEmpty() && info.fileName() != QLatin1String("..") &&
           cleanAbsolute(info.path()) == cleanAbsolute(PathMgr::inst().tempDir);
}

// Removes a run's own folder and its task file beside it. A folder that
// holds the temporary or home folder is never removed.
void removeSliceFolder(const QString& folder)
{
    const QString clean = cleanAbsolute(folder);
    const QFileInfo info(clean);
    if (folder.isEmpty() || info.fileName().isEmpty() || !info.isDir())
        return;
    for (const QString& kept : {PathMgr::inst().tempDir, PathMgr::inst().homeDir, QDir::homePath()}) {
        const QString k = cleanAbsolute(kept);
        if (k == clean || k.startsWith(clean + QLatin1Char('/')))
            return;
    }
    const QString taskFile = SliceOutput::taskFilePath(clean);
    QDir(clean).removeRecursively();
    if (QFileInfo::exists(taskFile))
        QFile::remove(taskFile);
}

QString jobIdOf(const tes::slice::JobPtr& job)
{
    if (!job)
        return {};
    std::lock_guard lock(job->mutex);
    return job->id;
}

// The paths of a job record whose output folder is `folder` (created when
// missing, its last level only).
void setJobFolder(graph::PrxParam& job, const QString& folder)
{
    QDir().mkdir(folder);
    const QString out = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    const QString sep = QDir::separator();
    job.paths.outputDir = out;
    job.paths.jobFile = out + sep + QFileInfo(out).fileName() + QStringLiteral(".prx");
    job.paths.sliceDir = folder;
    job.paths.colorJson = out + sep + QStringLiteral("cm.json");
    job.sliceDir = folder;
}

// The end of a slice the user stopped to close the program shows no box:
// the close goes on meanwhile.
void showSliceEnd(const QString& text)
{
    if (!TaskSliceAbortMgr::inst().isClosingEnd())
        PellMsgDlg::warning(MainWndPtr::get(), text);
}

} // namespace

SliceDlgAid::SliceDlgAid()
{
    qRegisterMetaType<tes::slice::JobPtr>("tes::slice::JobPtr");
    registerTaskMetaTypes();
    printInfo = std::make_shared<com::print_file_info_t>();
    sendTimer.setSingleShot(true);
    sendTimer.setInterval(500);

    TaskSliceMgr& slice = TaskSliceMgr::inst();
    TaskSendLayerMgr& send = TaskSendLayerMgr::inst();
    TaskMgr& host = TaskMgr::inst();
    connect(&slice, &TaskSliceMgr::taskFinished, this, &SliceDlgAid::onTaskSliceFinished);
    connect(&slice, &TaskSliceMgr::taskAborted, this, &SliceDlgAid::onTaskSliceAborted);
    connect(&slice, &TaskSliceMgr::taskErrored, this, &SliceDlgAid::onTaskSliceErrored);
    connect(&send, &TaskSendLayerMgr::taskFinished, this, &SliceDlgAid::onTaskSendLayerFinished);
    connect(&send, &TaskSendLayerMgr::taskAborted, this, &SliceDlgAid::onTaskSendLayerAborted);
    connect(&host, &TaskMgr::taskFinished, this, &SliceDlgAid::onTaskFinished);
    connect(&host, &TaskMgr::taskAborted, this,
            [this](TaskBase*) { observeAbort(hostCompletions.takeDiagnosticCompletion(), "host_task"); });
    connect(&host, &TaskMgr::taskErrored, this, [this](TaskBase*, TaskError error) {
        observeTaskError(hostCompletions.takeDiagnosticCompletion(), "host_task", error);
    });
    connect(&send, &TaskSendLayerMgr::taskErrored, this, [this](TaskSendLayerBase* task, TaskError error) {
        const tes::slice::JobPtr job = sendCompletions.takeDiagnosticCompletion();
        const tes::slice::Scope scope(job);
        observeTaskError(job, "send_task", error);
        if (isExactly<TaskSendLayerFiles>(task)) {
            withdrawQueuedJob("Delete error task failed when add from local!\n");
            resetSendState();
        }
    });
    connect(&slice, &TaskSliceMgr::diagnosticCompletionReady, this,
            [this](tes::slice::JobPtr job) { sliceCompletions.pushDiagnosticCompletion(job); }, Qt::QueuedConnection);
    connect(&send, &TaskSendLayerMgr::diagnosticCompletionReady, this,
            [this](tes::slice::JobPtr job) { sendCompletions.pushDiagnosticCompletion(job); }, Qt::QueuedConnection);
    connect(&host, &TaskMgr::diagnosticCompletionReady, this,
            [this](tes::slice::JobPtr job) { hostCompletions.pushDiagnosticCompletion(job); }, Qt::QueuedConnection);
    connect(&layerSendThread, &TaskSendLayerFile::emitFinished, this, &SliceDlgAid::onSendLayerDone);
    connect(&layerSendThread, &TaskSendLayerFile::emitErrored, this, &SliceDlgAid::onSendLayerErrored);
    connect(&layerSendThread, &TaskSendLayerFile::emitAborted, this, &SliceDlgAid::onSendLayerErrored);
    connect(&layerSendThread, &TaskSendLayerFile::archivePending, this, &SliceDlgAid::onLayerArchivePending);
    connect(&layerSendThread, &TaskSendLayerFile::archiveInvalid, this, &SliceDlgAid::onLayerArchiveInvalid);
    connect(&sendTimer, &QTimer::timeout, this, &SliceDlgAid::onMachineUsageChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::machineUsageChanged, this, &SliceDlgAid::onMachineUsageChanged);
    GraphMgr& graph = GraphMgr::inst();
    connect(&graph, &GraphMgr::pickedModelContourChanged, this, &SliceDlgAid::updatePickedModelContour);
    connect(&graph, &GraphMgr::modelsContourChanged, this, &SliceDlgAid::updateModelsContour);
    connect(&graph, &GraphMgr::modelThumbDoubleFinished, this, &SliceDlgAid::onModelThumbDoubleFinished);
    connect(com::ComMgr::inst(), &com::ComMgr::addQueueFileDone, this, &SliceDlgAid::onAddQueueFileDone);
    // What the estimate dialog reads of the current job.
    EstimateSources& sources = EstimateSources::inst();
    sources.realSliceSavePath = [this] { return getRealSliceSavePath(); };
    sources.realSliceEstimatePath = [this] { return getRealSliceEstimatePath(); };
    sources.currentRecord = [this] { return printInfo; };
}

QStringList SliceDlgAid::getSliceExtList() const { return {QStringLiteral("zqx")}; }

void SliceDlgAid::getSliceProfile(Ambrine::slicer_config_t& profile)
{
    Ambrine::ConfigParser().load(Utils::joinPath(PathMgr::inst().engineDir, QStringLiteral("ambrine.cfg")), profile);
    ConfigMgr::applySupportFillStartDepth(profile);
    profile.ContourCompensate.z = 0.0f;
    if (const DatMachine* machine = UiStateMgr::inst().machine)
        SliceProfile::applyMachine(profile, *machine);
    SliceProfile::applySmooth(profile, ConfigMgr::general().smooth);
}

// --- the start road ---------------------------------------------------------

void SliceDlgAid::startSlice(SliceAttr attr)
{
    beginDiagnosticJob(attr.taskName, attr.purpose, attr.pickedOnly, attr.layerHeight, attr.sendLayers,
                       attr.estimateType);
    const tes::slice::Scope scope(currentJob);
    // The slice folder of an add-to-queue request is removed after sending:
    // it must be one of the program's own, directly in its temporary folder.
    if (attr.estimateType == 2 && !directlyInTemp(attr.realFolder)) {
        observeFailure("SLICE_DIRECTORY_MISSING", attr.realFolder, QStringLiteral("not in the temporary folder"), true);
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), abortSliceMsg(AbortSliceDirMissing, QString()));
        return;
    }
    sendAfterSlice = attr.sendAfterSlice;
    sendFileFlag = attr.sendFileFlag;
    if (attr.purpose == SlicePurposeEstimate) {
        sliceFolder = attr.estimateFolder;
        sendInfo.estimateFolder = attr.estimateFolder;
    } else {
        sliceFolder = attr.realFolder;
    }
    sendInfo.sendLayers = attr.sendLayers;
    sendInfo.estimateType = attr.estimateType;
    queueAddPut = false;
    queueAccepted = false;

    graph::PrxParam job;
    getSliceProfile(job.sliceConfig);
    job.sliceConfig.color.isWhiteToTransparent = attr.whiteToTransparent;
    GraphMgr::inst().updateModelThumbDouble(280, 280, 800, 600, attr.pickedOnly);
    const UiStateMgr& ui = UiStateMgr::inst();
    job.machineType = ui.machine ? ui.machine->name : QString();
    job.modelMaterialName = ui.status.material.code;
    job.printModeName = ui.status.precision.name;
    job.passCnt = std::uint32_t(std::max(0, ui.status.precision.passCnt));
    job.waitXTimeout = 0;
    job.machineFlag = (!ui.machine || ui.machine->id == MachineNotConnected) ? 1 : 0;
    job.tzlSpace = 0;
    const PathMgr& paths = PathMgr::inst();
    job.paths.enginePath = paths.enginePath;
    job.paths.pathDir = paths.appDir;
    job.paths.resourceDir = paths.engineDir;
    setJobFolder(job, sliceFolder);
    job.paths.imageListJson.clear();
    sendInfo.sliceDirectory = job.paths.outputDir;

    if (attr.purpose == SlicePurposeEstimate) {
        if (attr.estimateType == 2 || attr.estimateType == 3) {
            graph::PrxParam real = job;
            setJobFolder(real, attr.realFolder);
            real.paths.imageListJson = Utils::joinPath(paths.voxelResultDir, QStringLiteral("imgResult.json"));
            real.taskId = attr.taskName;
            real.sliceConfig.color.actualLayerHeight = real.sliceConfig.precision.layerHeight;
            real.tzlSpace = 0;
            sendInfo.sliceDirectory = real.paths.outputDir;
            realJob = real;
        }
        const float estimateHeight =
            SliceProfile::estimateLayerHeight(Utils::joinPath(paths.engineDir, QStringLiteral("estimateCfg.cfg")));
        sendInfo.estimate = true;
        sendInfo.slicePurpose = SlicePurposeEstimate;
        SliceProfile::makeEstimate(job.sliceConfig);
        getSliceInfo(job, job.sliceConfig.precision.layerHeight, attr.pickedOnly);
        job.sliceConfig.precision.layerHeight = estimateHeight;
    } else {
        sendInfo.estimate = false;
    }
    useSaveTask = attr.estimateType == 3;
    pendingJob = job;
    pendingLayerHeight = attr.layerHeight;
    pendingPurpose = attr.purpose;
    pendingPickedOnly = attr.pickedOnly;
    pendingEstimateType = attr.estimateType;
}

void SliceDlgAid::getSliceInfo(const graph::PrxParam& job, float layerHeight, bool pickedOnly)
{
    graph::ModelPtrs models;
    if (pickedOnly)
        GraphMgr::inst().getPickedModelList(models);
    else
        GraphMgr::inst().getModelList(models);
    fillPrintInfo(job, layerHeight, models, printInfo.get());
}

bool SliceDlgAid::fillPrintInfo(const graph::PrxParam& job, float layerHeight, const graph::ModelPtrs& models,
                                com::print_file_info_t* info)
{
    GraphMgr& graph = GraphMgr::inst();
    const Ambrine::slicer_config_t& cfg = job.sliceConfig;
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
    graph.getModelAabb(models, lo, hi);
    float size[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    if (cfg.size.enable) {
        size[0] *= cfg.size.scaleX;
        size[1] *= cfg.size.scaleY;
        size[2] *= cfg.size.scaleZ;
    }
    info->volumeX = size[0];
    info->volumeY = size[1];
    info->volumeZ = size[2];
    const float zScale = cfg.size.enable ? cfg.size.scaleZ : 1.0f;
    const float zCompensation = cfg.ContourCompensate.enable ? cfg.ContourCompensate.z : 0.0f;
    info->totalLayer = graph.getSliceLayerCnt(models, zScale, cfg.support.overlayMarginZ, cfg.raft.layerCnt,
                                              layerHeight, zCompensation);
    info->wrap = graph.highlightWrap(models);
    info->modeStyle = job.printModeName;
    info->image = job.thumbnail;
    info->isEstimateJob = cfg.color.isEstimate;
    info->printedLayer = 0;
    return cfg.color.isEstimate;
}

void SliceDlgAid::onModelThumbDoubleFinished()
{
    // Only a pending request takes the pictures.
    if (pendingPurpose == 0)
        return;
    const tes::slice::Scope scope(currentJob);
    tes::slice::stage(currentJob, sendInfo.estimate ? QStringLiteral("estimate") : QStringLiteral("slice"), {});
    const QImage* images = GraphMgr::inst().getModelThumbDouble();
    const QImage small = images ? images[0] : QImage();
    const QImage large = images ? images[1] : QImage();
    pendingJob.thumbnail = small;
    pendingJob.previewImage = large;
    printInfo->image = small;
    const graph::PrxParam* assembly = nullptr;
    if (pendingEstimateType == 2 || pendingEstimateType == 3) {
        realJob.thumbnail = small;
        realJob.previewImage = large;
        realJob.sliceConfig.color.isEstimate = false;
        assembly = &realJob;
    }
    graph::PrxParam job = pendingJob;
    if (useSaveTask) {
        saveTask.setDiagnosticJob(currentJob);
        saveTask.setArgs(std::move(job), pendingLayerHeight, pendingPurpose, pendingPickedOnly, assembly);
        TaskSliceMgr::inst().doTask(&saveTask);
    } else {
        queueTask.setDiagnosticJob(currentJob);
        queueTask.setArgs(std::move(job), pendingLayerHeight, pendingPurpose, pendingPickedOnly, assembly);
        TaskSliceMgr::inst().doTask(&queueTask);
    }
    pendingJob = graph::PrxParam();
    pendingLayerHeight = 0.0f;
    pendingPurpose = 0;
    pendingPickedOnly = false;
    useSaveTask = false;
    pendingEstimateType = 0;
}

void SliceDlgAid::realStartSlice(const EstimateValue& estimate, bool afterSlice, bool fileFlag, bool sendLayers,
                                 SlicePurpose purpose)
{
    const tes::slice::Scope scope(currentJob);
    tes::slice::stage(currentJob, QStringLiteral("slice.prepare"), {});
    sendAfterSlice = afterSlice;
    sendFileFlag = fileFlag;
    sendInfo.sendLayers = sendLayers;
    sendInfo.sliceDirectory = realJob.paths.outputDir;
    sendInfo.estimate = false;
    sendInfo.slicePurpose = purpose;
    queueAddPut = false;
    queueAccepted = false;
    realJob.materials = estimate.inkUsage;
    realJob.estimateTime = std::int32_t(estimate.printTime);
    realJob.printModeName = printInfo->modeStyle;
    realJob.layers = printInfo->totalLayer;
    realJob.volume = QStringLiteral("%1x%2x%3")
                         .arg(double(printInfo->volumeX), 0, 'g', 6)
                         .arg(double(printInfo->volumeY), 0, 'g', 6)
                         .arg(double(printInfo->volumeZ), 0, 'g', 6);
    if (purpose == SlicePurposeSave) {
        saveTask.setDiagnosticJob(currentJob);
        saveTask.setArgs(realJob, 0.0f, purpose, false, nullptr);
        TaskSliceMgr::inst().doTask(&saveTask);
    } else {
        queueTask.setDiagnosticJob(currentJob);
        queueTask.setArgs(realJob, 0.0f, purpose, false, nullptr);
        TaskSliceMgr::inst().doTask(&queueTask);
    }
}

void SliceDlgAid::updatePickedModelContour()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getPickedModelList(models);
    updateModelsContour(models);
}

void SliceDlgAid::updateModelsContour(const graph::ModelPtrs& models)
{
    if (models.empty())
        return;
    const float margin = ConfigMgr::getSupportMarginXy();
    CfgGeneral& general = ConfigMgr::general();
    if (!(margin == general.supportMarginXy)) {
        general.supportMarginXy = margin;
        ConfigMgr::syncGeneral();
    }
    GraphMgr::inst().updateModelsContour(models, margin, false);
}

// --- sending ------------------------------------------------------------------

bool SliceDlgAid::isRealSliceToQueue() const
{
    return sendInfo.sendLayers && !sendInfo.queueRequested && !sendInfo.estimate;
}

bool SliceDlgAid::readTskInfo(com::slice_tsk_info& info, const QString& taskFile)
{
    if (!SliceOutput::readTaskRecord(info, taskFile))
        return false;
    sendInfo.taskId = info.modelId;
    return true;
}

bool SliceDlgAid::tzlCompare(const QString& first, const QString& second)
{
    return SliceOutput::tzlCompare(first, second);
}

void SliceDlgAid::resetSendState()
{
    sendInfo = SendLayerInfo();
    queueAddPut = false;
    queueAccepted = false;
}

void SliceDlgAid::withdrawQueuedJob(const char* refusalLine)
{
    auto* cmd = new com::ComDeleteQueueFile;
    cmd->modelId = sendInfo.taskId;
    if (!com::ComMgr::inst()->putCmd(cmd, 3, false))
        printLine(refusalLine);
}

void SliceDlgAid::abortQueueTask() { queueTask.abort(); }

void SliceDlgAid::startSendFile(const QString& path, bool flag, bool layerSend, QString remoteName,
                                 const QString& aheadArchive)
{
    if (!com::ComMgr::inst()->isConnect()) {
        observeFailure("DEVICE_DISCONNECTED", path, QString(), true);
        resetSendState();
        return;
    }
    sendFileFlag = flag;
    if (!layerSend) {
        observeSendStarted();
        fileSendTask.setDiagnosticJob(currentJob);
        fileSendTask.setArgs(path);
        TaskMgr::inst().doTask(&fileSendTask);
        return;
    }
    sendInfo.sendLayers = true;
    if (layerFileSending)
        return;
    layerSendThread.wait();
    layerFileSending = true;
    sendingFilePath = path;
    sendTimer.stop();
    const std::shared_ptr<std::atomic<bool>> abortFlag = sendInfo.fromLocal ? nullptr : queueTask.abortFlag;
    if (remoteName.isEmpty())
        remoteName = QFileInfo(path).fileName();
    layerSendThread.setArgs(path, remoteName, abortFlag, sendInfo.fromLocal ? nullptr : queueTask.sentBytes,
                            aheadArchive);
    layerSendThread.setNextFile(sendInfo.fromLocal ? TaskSendLayerFile::NextFile() : readyArchiveAfter());
    layerSendThread.setDiagnosticJob(currentJob);
    observeSendStarted();
    layerSendThread.start(QThread::InheritPriority);
}

void SliceDlgAid::startSendSlice()
{
    if (sendInfo.sendLayers && queueAddPut)
        queueAccepted = true;
    onMachineUsageChanged();
}

void SliceDlgAid::onAddQueueFileDone(const com::ComRet& ret)
{
    // The printer refused the job it was asked to queue: nothing may go up.
    if (ret.code == 0 || !sendInfo.sendLayers || !queueAddPut || queueAccepted)
        return;
    const tes::slice::Scope scope(currentJob);
    if (sendInfo.fromLocal) {
        tes::slice::finish(currentJob, QStringLiteral("failed"), diagnosticDetails(currentJob));
        resetSendState();
        return;
    }
    if (sendInfo.abortType == AbortNone)
        sendInfo.abortType = AbortSendFailed;
    abortQueueTask();
}

bool SliceDlgAid::storageFits(const QString& path, std::int64_t freeMiB)
{
    const std::uint64_t bytes = std::uint64_t(std::max<qint64>(0, QFileInfo(path).size()));
    if (SliceOutput::fitsStorage(bytes, freeMiB))
        return true;
    observeDeviceSpace(path, bytes, std::uint64_t(std::max<std::int64_t>(0, freeMiB)), false);
    sendInfo.abortType = AbortStorage;
    observeFailure("DEVICE_STORAGE_INSUFFICIENT", sendInfo.sliceDirectory, sendInfo.abortDetail, false);
    abortQueueTask();
    return false;
}

void SliceDlgAid::onMachineUsageChanged()
{
    if (!sendInfo.sendLayers || layerFileSending)
        return;
    const tes::slice::Scope scope(currentJob);
    if (sendInfo.fromLocal) {
        onSendLayerFiles();
        return;
    }
    if (*queueTask.abortFlag)
        return;
    const QString folder = sendInfo.sliceDirectory;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString taskFile = SliceOutput::taskFilePath(folder);
    auto fail = [&](AbortSliceToQueueType type, const QString& detail, const char* reason) {
        taskFileAccepted = false;
        sendInfo.abortType = type;
        if (!detail.isNull())
            sendInfo.abortDetail = detail;
        observeFailure(reason, sendInfo.sliceDirectory, sendInfo.abortDetail, false);
        abortQueueTask();
    };

    if (!queueAddPut) {
        // Opening step: the job is added to the printer's queue once the
        // engine has told its layer total (or has finished a one-layer job).
        int current = 0;
        const int total = GraphMgr::inst().getCurrLayer(current);
        if (total < 1 && !queueTask.sliceDone) {
            sendTimer.start();
            return;
        }
        sendInfo.totalLayers = total;
        queueTask.setTotalLayer(total + 1);
        if (!QFileInfo(folder).isDir()) {
            printLine("Slice directory is not exist!");
            fail(AbortSliceDirMissing, QString(), "SLICE_DIRECTORY_MISSING");
            return;
        }
        if (!QFileInfo::exists(taskFile)) {
            fail(AbortTaskFileMissing, name + QStringLiteral(".tsk"), "TASK_FILE_MISSING");
            printLine("tsk file %s is not exist!\n", taskFile);
            return;
        }
        com::slice_tsk_info info;
        if (!readTskInfo(info, taskFile)) {
            fail(AbortTaskFileInvalid, QString(), "TASK_FILE_INVALID");
            printLine("read tsk file %s failed when add print task!\n", taskFile);
            return;
        }
        queueAddPut = true;
        com::ComMgr::inst()->putCmd(new com::ComAddQueueFile(info), 3, false);
        return;
    }
    if (!queueAccepted)
        return;

    const std::int64_t freeMiB = UiStateMgr::inst().machineUsage.remainingStore;
    const QString sep = QDir::separator();
    const int index = sendInfo.layerIndex;
    if (index == -3) {
        if (!QFileInfo::exists(taskFile)) {
            fail(AbortTaskFileMissing, name + QStringLiteral(".tsk"), "TASK_FILE_MISSING");
            return;
        }
        if (!storageFits(taskFile, freeMiB))
            return;
        com::slice_tsk_info info;
        if (!readTskInfo(info, taskFile)) {
            fail(AbortTaskFileInvalid, QString(), "TASK_FILE_INVALID");
            printLine("read tsk file %s failed when send task file!\n", taskFile);
            return;
        }
        taskFileAccepted = true;
        startSendFile(taskFile, false, true, sendInfo.taskId + QStringLiteral(".tsk"));
    } else if (index == -2 || index == -1) {
        const QString path = folder + sep + (index == -2 ? QStringLiteral("cm.png") : QStringLiteral("cm.json"));
        if (!QFileInfo::exists(path)) {
            printLine(index == -2 ? "Thumbnail does not exist!\n" : "cm.json does not exist!\n");
            onSendLayerDone(path);
        } else if (storageFits(path, freeMiB)) {
            startSendFile(path, false, true, QString());
        }
    } else if (index == 0) {
        const QString path = folder + sep + QStringLiteral("config");
        if (!QFileInfo::exists(path)) {
            fail(AbortConfigMissing, QStringLiteral("config"), "CONFIG_FILE_MISSING");
            printLine("config file %s is not exist!\n", path);
        } else if (storageFits(path, freeMiB)) {
            startSendFile(path, false, true, QString());
        }
    } else if (index >= 1 && index <= sendInfo.totalLayers + 1) {
        const QString path = folder + sep + QStringLiteral("cm-%1.zip").arg(index - 1);
        int current = 0;
        GraphMgr::inst().getCurrLayer(current);
        *engineLayer = current;
        if (!LayerArchive::generationComplete(current, index - 1, queueTask.sliceDone)) {
            sendTimer.start();
            return;
        }
        if (!archiveWaitTimer.isValid())
            archiveWaitTimer.start();
        sendingFilePath = path;
        if (archiveWaitTimer.elapsed() < archiveWaitBudgetMs) {
            if (!QFileInfo::exists(path))
                sendTimer.start();
            else if (storageFits(path, freeMiB))
                startSendFile(path, false, true, QString(), nextArchive(index, current));
        } else {
            onLayerArchiveInvalid(path, QStringLiteral("Completed layer archive did not become ready within 60 seconds"));
        }
    }
}

// What the upload thread may take after an archive without coming back
// here: the next archive once the engine has finished it, it is there and
// it fits the printer's storage as last reported. Anything else (the files
// before the archives, a wait, a failure) is this class's step to take.
// The last archive is never gone on from, so the slice-to-queue task hears
// of it here, after every other file.
TaskSendLayerFile::NextFile SliceDlgAid::readyArchiveAfter()
{
    const QString folder = sendInfo.sliceDirectory;
    const int lastArchive = sendInfo.totalLayers;
    const std::int64_t freeMiB = UiStateMgr::inst().machineUsage.remainingStore;
    const std::shared_ptr<std::atomic<int>> engine = engineLayer;
    const std::atomic<bool>* engineDone = &queueTask.sliceDone;
    return [folder, lastArchive, freeMiB, engine, engineDone](const QString& done) {
        return SliceOutput::archiveAfter(done, folder, lastArchive, engine->load(), engineDone->load(), freeMiB);
    };
}

QString SliceDlgAid::nextArchive(int index, int currentLayer) const
{
    if (index + 1 > sendInfo.totalLayers + 1 || !LayerArchive::generationComplete(currentLayer, index, queueTask.sliceDone))
        return QString();
    return sendInfo.sliceDirectory + QDir::separator() + QStringLiteral("cm-%1.zip").arg(index);
}

void SliceDlgAid::onSendLayerDone(QString path)
{
    if (layerFileSending && path != sendingFilePath)
        return;
    // The upload thread may have gone on with the next archive already.
    QString goneOn;
    const bool wentOn = layerSendThread.takeWentOn(path, goneOn);
    layerFileSending = wentOn;
    sendingFilePath = goneOn;
    sendTimer.stop();
    archiveWaitTimer.invalidate();
    if ((!sendInfo.fromLocal && *queueTask.abortFlag) || !sendInfo.sendLayers)
        return;
    if (!taskFileAccepted) {
        withdrawQueuedJob("onSendLayerDone: Delete aborted task failed when slice to queue!\n");
        deleteRealSliceInfo(SlicePurposeQueue);
        return;
    }
    if (QFileInfo::exists(path) && !QFile::remove(path))
        printLine("Remove file %s failed!\n", path);
    queueTask.setCurrLayer(sendInfo.layerIndex);
    ++sendInfo.layerIndex;
    if (!wentOn) {
        onMachineUsageChanged();
        return;
    }
    int current = 0;
    GraphMgr::inst().getCurrLayer(current);
    *engineLayer = current;
}

void SliceDlgAid::onSendLayerErrored()
{
    if (!layerFileSending || !sendInfo.sendLayers)
        return;
    layerFileSending = false;
    sendTimer.stop();
    if (sendInfo.abortType == AbortNone)
        sendInfo.abortType = AbortSendFailed;
    abortQueueTask();
}

void SliceDlgAid::onLayerArchivePending(QString path, QString detail)
{
    if (!layerFileSending || path != sendingFilePath || !sendInfo.sendLayers)
        return;
    layerFileSending = false;
    if (!archiveWaitTimer.isValid() || archiveWaitTimer.elapsed() < archiveWaitBudgetMs)
        sendTimer.start();
    else
        onLayerArchiveInvalid(path, QStringLiteral("Archive did not become ready within 60 seconds: ") + detail);
}

void SliceDlgAid::onLayerArchiveInvalid(QString path, QString detail)
{
    if (path != sendingFilePath || !sendInfo.sendLayers)
        return;
    const tes::slice::Scope scope(currentJob);
    observeFailure("LAYER_DATA_INVALID", path, detail, false);
    qWarning().noquote() << "Refusing layer archive" << path << detail;
    layerFileSending = false;
    sendTimer.stop();
    sendInfo.abortType = AbortLayerInvalid;
    sendInfo.abortDetail = QFileInfo(path).fileName();
    abortQueueTask();
}

void SliceDlgAid::cancelLayerSend()
{
    sendTimer.stop();
    archiveWaitTimer.invalidate();
    layerFileSending = false;
    sendingFilePath.clear();
    if (layerSendThread.isRunning()) {
        layerSendThread.abort();
        layerSendThread.wait();
    }
    layerSendThread.dropCheckedAhead();
}

void SliceDlgAid::startAddToQueue(const QString& folder, bool flag, bool sendLayers)
{
    beginDiagnosticJob(QFileInfo(QDir::cleanPath(folder)).fileName(), SlicePurposeQueue, false, 0.0f, sendLayers, 0);
    const tes::slice::Scope scope(currentJob);
    tes::slice::stage(currentJob, QStringLiteral("import.prepare"), {});
    sendInfo.sendLayers = sendLayers;
    sendInfo.sliceDirectory = folder;
    sendInfo.layerIndex = -3;
    sendInfo.fromLocal = true;
    sendFileFlag = flag;
    layersInfo.totalBytes = 0;
    layersInfo.archives.clear();
    queueAddPut = false;
    queueAccepted = false;
    com::ComMgr::inst()->putCmd(new com::ComGetMachineUsage, 3, false);
}

void SliceDlgAid::onSendLayerFiles()
{
    const tes::slice::Scope scope(currentJob);
    if (queueAddPut) {
        // The upload starts once, after the printer accepted the job.
        if (!queueAccepted || layersInfo.totalBytes == 0)
            return;
        observeSendStarted();
        layersSendTask.setDiagnosticJob(currentJob);
        layersSendTask.setArgs(sendInfo.sliceDirectory, layersInfo.taskFile, layersInfo.thumbnail,
                               layersInfo.configFile, layersInfo.archives, layersInfo.totalBytes);
        TaskSendLayerMgr::inst().doTask(&layersSendTask);
        layersInfo.totalBytes = 0;
        return;
    }
    const QString folder = sendInfo.sliceDirectory;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString taskFile = SliceOutput::taskFilePath(folder);
    const std::int64_t freeMiB = UiStateMgr::inst().machineUsage.remainingStore;
    auto refuse = [&](const char* reason, const QString& path, const QString& detail, const QString& message) {
        observeFailure(reason, path, detail, true);
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), message);
    };
    if (!QFileInfo(folder).isDir())
        return refuse("SLICE_DIRECTORY_MISSING", folder, QString(), TextMgr::get(TextId::SliceDataDirectoryIsNotExists));
    if (!QFileInfo::exists(taskFile))
        return refuse("TASK_FILE_MISSING", taskFile, QString(),
                      TextMgr::get(TextId::FailedToFindFile).arg(name + QStringLiteral(".tsk")));
    com::slice_tsk_info info;
    if (!readTskInfo(info, taskFile))
        return refuse("TASK_FILE_INVALID", taskFile, QString(), TextMgr::get(TextId::TheTskFileIsInvalid));
    const QDir dir(folder);
    const QString config = QDir::toNativeSeparators(dir.filePath(QStringLiteral("config")));
    if (!QFileInfo::exists(config))
        return refuse("CONFIG_FILE_MISSING", config, QString(),
                      TextMgr::get(TextId::FailedToFindFile).arg(QStringLiteral("config")));
    std::uint64_t total = std::uint64_t(QFileInfo(taskFile).size());
    const QString thumbnail = QDir::toNativeSeparators(dir.filePath(QStringLiteral("cm.png")));
    if (QFileInfo::exists(thumbnail))
        total += std::uint64_t(QFileInfo(thumbnail).size());
    else
        printLine("Thumbnail does not exist!\n");
    const QString colorJson = dir.filePath(QStringLiteral("cm.json"));
    if (QFileInfo::exists(colorJson))
        total += std::uint64_t(QFileInfo(colorJson).size());
    else
        printLine("cm.json file does not exist!\n");
    total += std::uint64_t(QFileInfo(config).size());
    QStringList names = dir.entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    if (names.isEmpty())
        return refuse("LAYER_DATA_EMPTY", folder, QString(), TextMgr::get(TextId::FailedToFindSliceLayerData));
    if (names.size() != info.totalLayers)
        return refuse("LAYER_COUNT_MISMATCH", folder,
                      QStringLiteral("expected=%1 actual=%2").arg(info.totalLayers).arg(names.size()),
                      TextMgr::get(TextId::TheNumberOfSliceFilesDoes));
    std::sort(names.begin(), names.end(), SliceOutput::tzlCompare);
    QStringList archives;
    for (const QString& archive : std::as_const(names)) {
        const QString path = QDir::toNativeSeparators(dir.filePath(archive));
        archives << path;
        total += std::uint64_t(QFileInfo(path).size());
    }
    if (!SliceOutput::fitsStorage(total + 1024, freeMiB)) {
        observeDeviceSpace(folder, total + 1024, std::uint64_t(std::max<std::int64_t>(0, freeMiB)), true);
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::InsufficientRemainingStorageOfThePrinter));
        return;
    }
    layersInfo = SendLayersInfo {taskFile, thumbnail, config, archives, total};
    queueAddPut = true;
    com::ComMgr::inst()->putCmd(new com::ComAddQueueFile(info), 3, false);
}

void SliceDlgAid::onTaskSendLayerFinished(TaskSendLayerBase* task)
{
    const tes::slice::JobPtr job = sendCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
    if (!isExactly<TaskSendLayerFiles>(task))
        return;
    resetSendState();
    PellMsgDlg::information(MainWndPtr::get(), TextMgr::get(TextId::SendingSlicedDataCompleted));
}

void SliceDlgAid::onTaskSendLayerAborted(TaskSendLayerBase* task)
{
    const tes::slice::JobPtr job = sendCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    observeAbort(job, "onTaskSendLayerAborted");
    if (!isExactly<TaskSendLayerFiles>(task))
        return;
    withdrawQueuedJob("Delete aborted task failed when add from local!\n");
    const int type = sendInfo.abortType;
    resetSendState();
    const QString aborted = TextMgr::get(TextId::SendingSlicedDataAborted);
    PellMsgDlg::information(MainWndPtr::get(),
                            type == AbortDisconnected
                                ? QStringLiteral("%1: %2!").arg(aborted, TextMgr::get(TextId::PrinterDisconnected))
                                : QStringLiteral("%1!").arg(aborted));
}

// --- completion -------------------------------------------------------------------

void SliceDlgAid::onTaskSliceFinished(TaskSliceBase* task)
{
    const tes::slice::JobPtr job = sliceCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    if (job)
        tes::slice::detail::logRecord(jobIdOf(job), QStringLiteral("slice.task_completed"), diagnosticDetails(job),
                                      false);
    if (!isSliceTask(task))
        return;
    if (sendInfo.estimate) {
        if (sendInfo.estimateType == 2 || sendInfo.estimateType == 3) {
            std::unique_ptr<graph::PrxParam> assembly = isExactly<TaskSavePrx>(task)
                                                            ? std::move(static_cast<TaskSavePrx*>(task)->assemblyJob)
                                                            : std::move(static_cast<TaskSliceToQueue*>(task)->assemblyJob);
            if (assembly) {
                realJob.vdbInfo = std::move(assembly->vdbInfo);
                realJob.sliceConfig.dither.enable = assembly->sliceConfig.dither.enable;
                realJob.sliceConfig.dither.ditherCoefficient = assembly->sliceConfig.dither.ditherCoefficient;
                realJob.sliceConfig.transparent = assembly->sliceConfig.transparent;
            }
            const QString passInfo =
                sendInfo.estimateFolder + QDir::separator() + QStringLiteral("passInfo.json");
            if (QFileInfo::exists(passInfo)) {
                const QString colorJson = realJob.paths.colorJson;
                if (QFileInfo::exists(colorJson) && !QFile::remove(colorJson))
                    printLine("remove cm.json failed!\n");
                if (QFile::copy(passInfo, colorJson))
                    emit MainWndPtr::inst().emitCalcPassInfo();
                else
                    printLine("copy passInfo.json failed!\n");
            }
        }
        if (job && job == currentJob) {
            tes::slice::stage(job, QStringLiteral("estimate.completed"), diagnosticDetails(job));
            if (sendInfo.estimateType != 2 && sendInfo.estimateType != 3)
                tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
        }
        deleteEstimateInfo();
        emit MainWndPtr::inst().emitEstimateSlice();
        return;
    }
    if (job && job == currentJob && (sendInfo.sendLayers || !sendAfterSlice))
        tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
    if (sendInfo.sendLayers) {
        if (sendInfo.slicePurpose == SlicePurposeQueue)
            deleteRealSliceInfo(SlicePurposeQueue);
    } else if (sendAfterSlice) {
        startSendFile(sliceFolder, sendFileFlag, false, QString());
        return;
    } else {
        QDir(Utils::joinPath(PathMgr::inst().voxelResultDir, QStringLiteral("voxelImage"))).removeRecursively();
        emit MainWndPtr::inst().emitSaveSliceInfo();
    }
    resetSendState();
    PellMsgDlg::information(MainWndPtr::get(), TextMgr::get(TextId::SliceFinished));
}

void SliceDlgAid::onTaskSliceAborted(TaskSliceBase* task)
{
    const tes::slice::JobPtr job = sliceCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    observeAbort(job, "onTaskSliceAborted");
    if (!isSliceTask(task))
        return;
    cancelLayerSend();
    const QString plain = TextMgr::get(TextId::SliceAborted);
    if (sendInfo.estimate) {
        deleteEstimateInfo();
        resetSendState();
        showSliceEnd(plain);
        return;
    }
    if (!taskFileAccepted && !sendInfo.sendLayers && !sendAfterSlice) {
        deleteRealSliceInfo(SlicePurposeSave);
        resetSendState();
        showSliceEnd(plain);
        return;
    }
    if (taskFileAccepted) {
        taskFileAccepted = false;
        withdrawQueuedJob("onTaskSliceAborted-queue-send: Delete aborted task failed when slice to queue!\n");
    } else {
        withdrawQueuedJob("onTaskSliceAborted-queue: Delete aborted task failed when slice to queue!\n");
    }
    deleteRealSliceInfo(SlicePurposeQueue);
    const QString text = abortSliceMsg(sendInfo.abortType, sendInfo.abortDetail);
    resetSendState();
    showSliceEnd(text);
}

void SliceDlgAid::onTaskSliceErrored(TaskSliceBase* task, TaskError error)
{
    const tes::slice::JobPtr job = sliceCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    observeTaskError(job, "slice_task", error);
    if (!isSliceTask(task))
        return;
    cancelLayerSend();
    if (sendInfo.estimate) {
        deleteEstimateInfo();
    } else if (taskFileAccepted || sendInfo.sendLayers || sendAfterSlice) {
        if (taskFileAccepted)
            taskFileAccepted = false;
        withdrawQueuedJob("Delete error task failed when slice to queue!\n");
        deleteRealSliceInfo(SlicePurposeQueue);
    }
    resetSendState();
    showSliceEnd(error.text);
}

void SliceDlgAid::onTaskFinished(TaskBase*)
{
    const tes::slice::JobPtr job = hostCompletions.takeDiagnosticCompletion();
    tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
}

void SliceDlgAid::deleteEstimateInfo()
{
    if (sendInfo.slicePurpose != SlicePurposeEstimate)
        return;
    removeSliceFolder(sendInfo.estimateFolder);
}

void SliceDlgAid::deleteRealSliceInfo(SlicePurpose purpose)
{
    if (purpose != sendInfo.slicePurpose)
        return;
    // A streamed slice's folder is the program's own, in its temporary folder.
    if (purpose != SlicePurposeQueue || directlyInTemp(sendInfo.sliceDirectory))
        removeSliceFolder(sendInfo.sliceDirectory);
    QDir(Utils::joinPath(PathMgr::inst().voxelResultDir, QStringLiteral("voxelImage"))).removeRecursively();
}

void SliceDlgAid::setAbortType(AbortSliceToQueueType type)
{
    sendInfo.abortType = type;
    const QString reason = SliceOutput::abortReason(type);
    if (type >= 1 && type <= 9)
        observeFailure(reason.toLatin1().constData(), sendInfo.sliceDirectory, sendInfo.abortDetail, false);
}

QString SliceDlgAid::abortSliceMsg(AbortSliceToQueueType type, const QString& detail)
{
    return SliceOutput::abortSliceMsg(type, detail);
}

QString SliceDlgAid::getRealSliceSavePath() const
{
    const QFileInfo jobFile(realJob.paths.jobFile);
    return !realJob.paths.jobFile.isEmpty() && jobFile.exists() ? jobFile.absolutePath() : QString();
}

QString SliceDlgAid::getRealSliceEstimatePath() const
{
    return !realJob.paths.colorJson.isEmpty() && QFileInfo(realJob.paths.colorJson).isFile() ? realJob.paths.colorJson
                                                                                             : QString();
}

// --- diagnostics -------------------------------------------------------------------

void SliceDlgAid::beginDiagnosticJob(const QString& taskName, SlicePurpose purpose, bool pickedOnly, float layerHeight,
                                     bool sendLayers, int estimateType)
{
    sendInfo.abortType = AbortNone;
    sendInfo.abortDetail = QString();
    try {
        const UiStateMgr& ui = UiStateMgr::inst();
        const QJsonObject request {
            {QStringLiteral("task_name"), taskName},
            {QStringLiteral("purpose"), purpose},
            {QStringLiteral("picked_only"), pickedOnly},
            {QStringLiteral("requested_layer_height_mm"), double(layerHeight)},
            {QStringLiteral("send_layers"), sendLayers},
            {QStringLiteral("estimate_type"), estimateType},
            {QStringLiteral("machine_type"), ui.machine ? ui.machine->name : QString()},
            {QStringLiteral("print_mode"), ui.status.precision.name},
        };
        currentJob = tes::slice::create(request);
        sendStageRecorded = false;
        tes::slice::stage(currentJob,
                          purpose == SlicePurposeEstimate ? QStringLiteral("estimate.prepare")
                                                          : QStringLiteral("slice.prepare"),
                          {});
    } catch (...) {
        currentJob.reset();
    }
}

QJsonObject SliceDlgAid::diagnosticDetails(const tes::slice::JobPtr& job) const
{
    if (!job || job != currentJob)
        return {{QStringLiteral("current_job"), false}};
    return {
        {QStringLiteral("abort_type"), sendInfo.abortType},
        {QStringLiteral("abort_detail"), sendInfo.abortDetail},
        {QStringLiteral("slice_directory"), sendInfo.sliceDirectory},
        {QStringLiteral("layer_index"), sendInfo.layerIndex},
        {QStringLiteral("total_layers"), sendInfo.totalLayers},
        {QStringLiteral("slice_purpose"), sendInfo.slicePurpose},
        {QStringLiteral("estimate"), sendInfo.estimate},
        {QStringLiteral("send_layers"), sendInfo.sendLayers},
    };
}

void SliceDlgAid::observeAbort(const tes::slice::JobPtr& job, const char* callback)
{
    try {
        QJsonObject details = diagnosticDetails(job);
        details.insert(QStringLiteral("callback"), QString::fromLatin1(callback));
        QString outcome = QStringLiteral("cancelled");
        const int type = sendInfo.abortType;
        if (job == currentJob && type >= 1 && type <= 9) {
            tes::slice::failure(job, QStringLiteral("abort"), SliceOutput::abortReason(type), details);
            outcome = QStringLiteral("failed");
        }
        if (job) {
            QString id;
            {
                std::lock_guard lock(job->mutex);
                id = job->id;
            }
            tes::slice::detail::logRecord(id, QStringLiteral("task.abort_observed"), details, false);
        }
        tes::slice::finish(job, outcome, details);
    } catch (...) {
    }
}

void SliceDlgAid::observeTaskError(const tes::slice::JobPtr& job, const char* callback, const TaskError& error)
{
    try {
        QJsonObject details = diagnosticDetails(job);
        details.insert(QStringLiteral("callback"), QString::fromLatin1(callback));
        details.insert(QStringLiteral("task_error"), error.code);
        details.insert(QStringLiteral("detail"), error.text);
        tes::slice::failure(job, QString::fromLatin1(callback), QStringLiteral("TASK_FAILED"), details);
        tes::slice::finish(job, QStringLiteral("failed"), details);
    } catch (...) {
    }
}

void SliceDlgAid::observeFailure(const char* reason, const QString& path, const QString& detail, bool terminal)
{
    try {
        QJsonObject details = diagnosticDetails(currentJob);
        if (!path.isEmpty())
            details.insert(QStringLiteral("path"), path);
        if (!detail.isEmpty())
            details.insert(QStringLiteral("detail"), detail);
        tes::slice::failure(currentJob, QStringLiteral("send"), QString::fromLatin1(reason), details);
        if (terminal)
            tes::slice::finish(currentJob, QStringLiteral("failed"), details);
    } catch (...) {
    }
}

void SliceDlgAid::observeDeviceSpace(const QString& path, std::uint64_t requiredBytes, std::uint64_t freeMiB,
                                     bool terminal)
{
    try {
        QJsonObject details = diagnosticDetails(currentJob);
        details.insert(QStringLiteral("path"), path);
        details.insert(QStringLiteral("required_bytes"), QString::number(requiredBytes));
        details.insert(QStringLiteral("available_bytes"), QString::number(freeMiB * 1048576ull));
        details.insert(QStringLiteral("reported_storage_mb"), QString::number(freeMiB));
        tes::slice::failure(currentJob, QStringLiteral("send.space_check"), QStringLiteral("DEVICE_STORAGE_INSUFFICIENT"),
                            details);
        if (terminal)
            tes::slice::finish(currentJob, QStringLiteral("failed"), details);
    } catch (...) {
    }
}

void SliceDlgAid::observeSendStarted()
{
    if (sendStageRecorded)
        return;
    sendStageRecorded = true;
    tes::slice::stage(currentJob, QStringLiteral("send"), diagnosticDetails(currentJob));
}
