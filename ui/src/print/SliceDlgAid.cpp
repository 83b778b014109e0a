/*
 * Wires the slice, send and host task managers to one QObject and keeps the diagnostic record of
 * the current request. Each manager announces a completed job through a signal that puts it into
 * that manager's holder; the slots for finished, aborted and errored tasks take it out again and
 * close it. beginDiagnosticJob opens currentJob, and the observe methods then add stages and
 * failures to it. They share sendInfo: the abort type stored by setAbortType later decides whether
 * an abort is recorded as a failure or as a cancellation. The folder helpers at the top limit
 * which slice folders may be deleted.
 */
#include "print/SliceDlgAid.h"
#include "print/SliceDlgAid_p.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "popup/EstimateSources.h"
#include "print/LayerArchive.h"
#include "print/SliceOutput.h"
#include "print/SliceProfile.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"

#include <com/ComMgr.h>
#include <com/ComTypes.h>
#include <common/ConfigParser.h>
#include <common/SlicerConfig.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include <cstdio>

namespace {

// Works on the text of the path and does not resolve symbolic links. Relative input is taken from
// the current directory, and "a/b/../c/" ends in "a/c", so two spellings of one folder compare
// equal and a trailing slash does not leave fileName() empty.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

namespace SliceDlgAidInternal {

// The format must hold exactly one %s, which receives the path as UTF-8. The temporary byte array
// lives until printf returns.
void printLine(const char* format, const QString& path)
{
    std::printf(format, path.toUtf8().constData());
    // Flushed at once, because stdout is usually block-buffered when it goes to a pipe or a file,
    // and the line would arrive late there.
    std::fflush(stdout);
}

// Compares the parent of the folder with the temporary folder, so only direct children pass: with
// a temporary folder /t, "/t/17" is accepted while "/t" and "/t/a/17" are not. The folder need not
// exist.
bool directlyInTemp(const QString& folder)
{
    const QFileInfo info(cleanAbsolute(folder));
    return !info.fileName().isEmpty() && info.fileName() != QLatin1String("..") &&
           cleanAbsolute(info.path()) == cleanAbsolute(PathMgr::inst().tempDir);
}

// Deletes a slice folder with all its content and then its task file. It refuses an empty path, a
// file system root, anything that is not an existing directory, and the folders tested in the
// loop.
void removeSliceFolder(const QString& folder)
{
    const QString clean = cleanAbsolute(folder);
    const QFileInfo info(clean);
    if (folder.isEmpty() || info.fileName().isEmpty() || !info.isDir())
        return;
    // A folder is kept when it is one of these three or contains one: with the home folder
    // /home/u, both "/home/u" and "/home" are refused, while "/home/u/x" passes. The added slash
    // stops "/home/u" from counting as the parent of "/home/u2".
    for (const QString& kept : {PathMgr::inst().tempDir, PathMgr::inst().homeDir, QDir::homePath()}) {
        const QString k = cleanAbsolute(kept);
        if (k == clean || k.startsWith(clean + QLatin1Char('/')))
            return;
    }
    // The path is built from the cleaned folder name, and the file is looked for only after the
    // recursive removal, which may already have taken it.
    const QString taskFile = SliceOutput::taskFilePath(clean);
    QDir(clean).removeRecursively();
    if (QFileInfo::exists(taskFile))
        QFile::remove(taskFile);
}

} // namespace SliceDlgAidInternal

using namespace SliceDlgAidInternal;

// Accepts a direct child of the temporary folder or of the run folder. startSlice moves an
// add-to-queue folder into the run folder, so the second test is the one that recognises it;
// without a run folder that test is false.
bool SliceDlgAid::ownSliceFolder(const QString& folder) const
{
    if (directlyInTemp(folder))
        return true;
    const QFileInfo info(cleanAbsolute(folder));
    return runFolder && !info.fileName().isEmpty() && info.fileName() != QLatin1String("..") &&
           cleanAbsolute(info.path()) == cleanAbsolute(runFolder->path());
}

SliceDlgAid::SliceDlgAid()
{
    // Queued signals copy their arguments through the meta-type system, so the job pointer type is
    // registered before the connections below that carry it.
    qRegisterMetaType<tes::slice::JobPtr>("tes::slice::JobPtr");
    registerTaskMetaTypes();
    printInfo = std::make_shared<com::print_file_info_t>();
    // Fires once, 500 ms after each start, and calls onMachineUsageChanged; another round needs
    // another start().
    sendTimer.setSingleShot(true);
    sendTimer.setInterval(500);

    TaskSliceMgr& slice = TaskSliceMgr::inst();
    TaskSendLayerMgr& send = TaskSendLayerMgr::inst();
    TaskMgr& host = TaskMgr::inst();
    connect(&slice, &TaskSliceMgr::taskFinished, this, &SliceDlgAid::onTaskSliceFinished);
    connect(&slice, &TaskSliceMgr::taskAborted, this, &SliceDlgAid::onTaskSliceAborted);
    connect(&slice, &TaskSliceMgr::taskErrored, this, &SliceDlgAid::onTaskSliceErrored);
    // The status argument is dropped, as the slot needs only the task.
    connect(&slice, &TaskSliceMgr::taskUpdated, this,
            [this](TaskSliceBase* task, TaskStatus) { onTaskSliceUpdated(task); });
    connect(&send, &TaskSendLayerMgr::taskFinished, this, &SliceDlgAid::onTaskSendLayerFinished);
    connect(&send, &TaskSendLayerMgr::taskAborted, this, &SliceDlgAid::onTaskSendLayerAborted);
    connect(&host, &TaskMgr::taskFinished, this, &SliceDlgAid::onTaskFinished);
    // Host aborts and errors are only recorded; no send state changes here.
    connect(&host, &TaskMgr::taskAborted, this,
            [this](TaskBase*) { observeAbort(hostCompletions.takeDiagnosticCompletion(), "host_task"); });
    connect(&host, &TaskMgr::taskErrored, this, [this](TaskBase*, TaskError error) {
        observeTaskError(hostCompletions.takeDiagnosticCompletion(), "host_task", error);
    });
    connect(&send, &TaskSendLayerMgr::taskErrored, this, [this](TaskSendLayerBase* task, TaskError error) {
        // The completion is taken for every errored send task, whatever its type, so that it
        // cannot stay in the holder and be matched to a later task. Only an error of the
        // TaskSendLayerFiles task also withdraws the printer's queued job and resets the send
        // state.
        const tes::slice::JobPtr job = sendCompletions.takeDiagnosticCompletion();
        const tes::slice::Scope scope(job);
        observeTaskError(job, "send_task", error);
        if (isExactly<TaskSendLayerFiles>(task)) {
            withdrawQueuedJob("Delete error task failed when add from local!\n");
            resetSendState();
        }
    });
    // The queued connections run these lambdas in this object's own thread, whichever thread
    // emits, so the three holders are filled there and not from a worker.
    connect(&slice, &TaskSliceMgr::diagnosticCompletionReady, this,
            [this](tes::slice::JobPtr job) { sliceCompletions.pushDiagnosticCompletion(job); }, Qt::QueuedConnection);
    connect(&send, &TaskSendLayerMgr::diagnosticCompletionReady, this,
            [this](tes::slice::JobPtr job) { sendCompletions.pushDiagnosticCompletion(job); }, Qt::QueuedConnection);
    connect(&host, &TaskMgr::diagnosticCompletionReady, this,
            [this](tes::slice::JobPtr job) { hostCompletions.pushDiagnosticCompletion(job); }, Qt::QueuedConnection);
    connect(&layerSendThread, &TaskSendLayerFile::emitFinished, this, &SliceDlgAid::onSendLayerDone);
    // An error and an abort of the layer upload share one handler, so onSendLayerErrored cannot
    // tell them apart.
    connect(&layerSendThread, &TaskSendLayerFile::emitErrored, this, &SliceDlgAid::onSendLayerErrored);
    connect(&layerSendThread, &TaskSendLayerFile::emitAborted, this, &SliceDlgAid::onSendLayerErrored);
    connect(&layerSendThread, &TaskSendLayerFile::archivePending, this, &SliceDlgAid::onLayerArchivePending);
    connect(&layerSendThread, &TaskSendLayerFile::archiveInvalid, this, &SliceDlgAid::onLayerArchiveInvalid);
    // The timer and the printer's usage signal drive the same slot, which therefore has to cope
    // with being called at any moment.
    connect(&sendTimer, &QTimer::timeout, this, &SliceDlgAid::onMachineUsageChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::machineUsageChanged, this, &SliceDlgAid::onMachineUsageChanged);
    GraphMgr& graph = GraphMgr::inst();
    connect(&graph, &GraphMgr::pickedModelContourChanged, this, &SliceDlgAid::updatePickedModelContour);
    connect(&graph, &GraphMgr::modelsContourChanged, this, &SliceDlgAid::updateModelsContour);
    connect(&graph, &GraphMgr::modelThumbDoubleFinished, this, &SliceDlgAid::onModelThumbDoubleFinished);
    connect(com::ComMgr::inst(), &com::ComMgr::addQueueFileDone, this, &SliceDlgAid::onAddQueueFileDone);
    // What the estimate dialog reads of the current job.
    EstimateSources& sources = EstimateSources::inst();
    // These callbacks are evaluated when the dialog calls them, so it sees the state of that
    // moment. currentRecord hands out the shared pointer itself, and fillPrintInfo rewrites that
    // same record in place.
    sources.realSliceSavePath = [this] { return getRealSliceSavePath(); };
    sources.realSliceEstimatePath = [this] { return getRealSliceEstimatePath(); };
    sources.currentRecord = [this] { return printInfo; };
}

QStringList SliceDlgAid::getSliceExtList() const { return {QStringLiteral("zqx")}; }

// The order matters: the configuration file is loaded first, and the later steps adjust what it
// filled in. Without a current machine the machine step is skipped and the file's values stay.
void SliceDlgAid::getSliceProfile(Ambrine::slicer_config_t& profile)
{
    Ambrine::ConfigParser().load(Utils::joinPath(PathMgr::inst().engineDir, QStringLiteral("ambrine.cfg")), profile);
    ConfigMgr::applySupportFillStartDepth(profile);
    // Whatever z compensation the file holds is dropped here, before the machine's settings are
    // applied.
    profile.ContourCompensate.z = 0.0f;
    if (const DatMachine* machine = UiStateMgr::inst().machine)
        SliceProfile::applyMachine(profile, *machine);
    SliceProfile::applySmooth(profile, ConfigMgr::general().smooth);
}

void SliceDlgAid::updatePickedModelContour()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getPickedModelList(models);
    updateModelsContour(models);
}

void SliceDlgAid::updateModelsContour(const graph::ModelPtrs& models)
{
    // Without models neither the stored margin nor the contours are touched.
    if (models.empty())
        return;
    const float margin = ConfigMgr::getSupportMarginXy();
    CfgGeneral& general = ConfigMgr::general();
    // The settings are synced only when the margin has changed, so repeated contour signals do not
    // sync each time. Written as a negated ==, the test also treats NaN as a change.
    if (!(margin == general.supportMarginXy)) {
        general.supportMarginXy = margin;
        ConfigMgr::syncGeneral();
    }
    GraphMgr::inst().updateModelsContour(models, margin, false);
}

void SliceDlgAid::onTaskFinished(TaskBase*)
{
    // Taking the completion also removes it from the holder, so this must happen once per finished
    // host task.
    const tes::slice::JobPtr job = hostCompletions.takeDiagnosticCompletion();
    tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
}

// Stores the type for observeAbort and reports types 1 to 9 at once as a failure. The report is
// not terminal: the job stays open until a completion handler finishes it. The slice directory and
// abort detail must be in sendInfo before the call, because they are read here.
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

// --- diagnostics -------------------------------------------------------------------

void SliceDlgAid::beginDiagnosticJob(const QString& taskName, SlicePurpose purpose, bool pickedOnly, float layerHeight,
                                     bool sendLayers, int estimateType)
{
    // Cleared outside the try block, so the reason of an earlier request cannot mark this one as
    // failed even when creating the job throws.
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
        // Lets observeSendStarted record its stage once for the new job.
        sendStageRecorded = false;
        tes::slice::stage(currentJob,
                          purpose == SlicePurposeEstimate ? QStringLiteral("estimate.prepare")
                                                          : QStringLiteral("slice.prepare"),
                          {});
    } catch (...) {
        // After an exception the request goes on with a null job, which diagnosticDetails accepts.
        currentJob.reset();
    }
}

// sendInfo describes the current request only. A null job, or one from an earlier request that
// completes late, gets just "current_job": false instead of another request's folders and layer
// counts.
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

// Ends a job as "failed" when it is the current one and its abort type lies in 1 to 9, otherwise
// as "cancelled". With type 4 the current job is recorded as a failure, while an older job
// completing at that moment is still "cancelled".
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
                // The inner block releases the mutex once the id is copied, so it is not held by
                // this function during the log and finish calls.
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
        // The callback name doubles as the failure's stage. The failure goes in before finish
        // closes the job.
        tes::slice::failure(job, QString::fromLatin1(callback), QStringLiteral("TASK_FAILED"), details);
        tes::slice::finish(job, QStringLiteral("failed"), details);
    } catch (...) {
    }
}

// Adds a failure to the current job and closes it only when terminal is true; callers that expect
// a later completion pass false.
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
        // The printer reports MiB, so 3 becomes 3145728 bytes. The counts are stored as text
        // because a double holds integers exactly only up to 2^53.
        details.insert(QStringLiteral("available_bytes"), QString::number(freeMiB * 1048576ull));
        details.insert(QStringLiteral("reported_storage_mb"), QString::number(freeMiB));
        tes::slice::failure(currentJob, QStringLiteral("send.space_check"), QStringLiteral("DEVICE_STORAGE_INSUFFICIENT"),
                            details);
        if (terminal)
            tes::slice::finish(currentJob, QStringLiteral("failed"), details);
    } catch (...) {
    }
}

// May be called for each upload; only the first call after beginDiagnosticJob records the stage.
void SliceDlgAid::observeSendStarted()
{
    if (sendStageRecorded)
        return;
    sendStageRecorded = true;
    tes::slice::stage(currentJob, QStringLiteral("send"), diagnosticDetails(currentJob));
}

#include "moc_SliceDlgAid.cpp"
