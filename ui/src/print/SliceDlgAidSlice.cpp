/*
 * Starts the real slice run and handles progress and endings of the slice tasks, for estimates as
 * well as real runs. realStartSlice fills realJob and sendInfo and hands the job to the save or
 * the queue task. The end handlers first take the task's diagnostic completion, then use sendInfo
 * to tell an estimate, a save, a streamed send and a send after slicing apart. On an abort or
 * error the upload thread is stopped before folders are deleted, and sendInfo is reset after its
 * last use.
 */
#include "print/SliceDlgAid.h"
#include "print/SliceDlgAid_p.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimateCalc.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace SliceDlgAidInternal;

namespace {

bool isSliceTask(TaskSliceBase* task)
{
    return isExactly<TaskSavePrx>(task) || isExactly<TaskSliceToQueue>(task);
}

// A null job gives an empty id. The id is copied while the job's mutex is held, so the caller can
// use it without the lock.
QString jobIdOf(const tes::slice::JobPtr& job)
{
    if (!job)
        return {};
    std::lock_guard lock(job->mutex);
    return job->id;
}

// The end of a slice the user stopped to close the program shows no box:
// the close goes on meanwhile.
void showSliceEnd(const QString& text)
{
    if (!TaskSliceAbortMgr::inst().isClosingEnd())
        PellMsgDlg::warning(MainWndPtr::get(), text);
}

} // namespace

// Expects realJob.paths and printInfo to be set already. Clearing sendInfo.estimate sends the
// later handlers down their real-run branches, and the queue flags are lowered so that the job is
// added anew.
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
    printInfo->printedLayer = 0;
    // Six significant digits in 'g' form drop trailing zeros: 120.5, 80 and 30 become
    // "120.5x80x30".
    realJob.volume = QStringLiteral("%1x%2x%3")
                         .arg(double(printInfo->volumeX), 0, 'g', 6)
                         .arg(double(printInfo->volumeY), 0, 'g', 6)
                         .arg(double(printInfo->volumeZ), 0, 'g', 6);
    // Any purpose other than SlicePurposeSave runs on queueTask.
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

// --- progress and completion -------------------------------------------------------

void SliceDlgAid::onTaskSliceUpdated(TaskSliceBase* task)
{
    if (sendInfo.estimate || !isSliceTask(task) || !printInfo)
        return;
    // The engine names the last layer it wrote and the last layer's index;
    // before its first line it names neither.
    int current = 0;
    const int last = GraphMgr::inst().getCurrLayer(current);
    if (last <= 0 && current <= 0)
        return;
    // The engine's index counts from 0, so index 4 means 5 layers reached. The upper limit is
    // raised to at least 0 because std::clamp is undefined when its high bound is below its low
    // one. A one-layer job reports 0 for both numbers and returns above; onTaskSliceFinished fills
    // in its count.
    const int reached = std::clamp(current + 1, 0, std::max(printInfo->totalLayer, 0));
    if (reached == printInfo->printedLayer)
        return;
    printInfo->printedLayer = reached;
    emit MainWndPtr::inst().emitSliceLayersReached();
}

// --- completion -------------------------------------------------------------------

void SliceDlgAid::onTaskSliceFinished(TaskSliceBase* task)
{
    // Taken ahead of the type check, so the completion of a task of another type is used up as
    // well.
    const tes::slice::JobPtr job = sliceCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    if (job)
        tes::slice::detail::logRecord(jobIdOf(job), QStringLiteral("slice.task_completed"), diagnosticDetails(job),
                                      false);
    if (!isSliceTask(task))
        return;
    if (sendInfo.estimate) {
        if (sendInfo.estimateType == 2 || sendInfo.estimateType == 3) {
            // isSliceTask has let through just two exact types, so a task that is not TaskSavePrx
            // must be TaskSliceToQueue and the cast holds. The result is moved out, leaving the
            // task without its assemblyJob.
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
                // QFile::copy does not overwrite, so an old cm.json has to go first. If it cannot
                // be removed, the copy fails too and emitCalcPassInfo is not sent.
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
            // Estimate types 2 and 3 record the stage but leave the diagnostic job open; other
            // types end it here.
            if (sendInfo.estimateType != 2 && sendInfo.estimateType != 3)
                tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
        }
        deleteEstimateInfo();
        emit MainWndPtr::inst().emitEstimateSlice();
        return;
    }
    // A send after slicing keeps its job open, because startSendFile below goes on under the same
    // currentJob.
    if (job && job == currentJob && (sendInfo.sendLayers || !sendAfterSlice))
        tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
    // Progress reports can stop short of the last layer, so the count is brought up to the total,
    // with a signal only if it changes.
    if (printInfo && printInfo->printedLayer != printInfo->totalLayer) {
        printInfo->printedLayer = printInfo->totalLayer;
        emit MainWndPtr::inst().emitSliceLayersReached();
    }
    if (sendInfo.sendLayers) {
        if (sendInfo.slicePurpose == SlicePurposeQueue)
            deleteRealSliceInfo(SlicePurposeQueue);
    } else if (sendAfterSlice) {
        // The request goes on as an upload, so sendInfo must not be reset here; startSendFile does
        // that itself if the printer is disconnected.
        startSendFile(sliceFolder, sendFileFlag, false, QString());
        return;
    } else {
        runFolder.reset();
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
    // Comes before any clean-up: the upload thread may still be reading files from the folder that
    // is deleted below.
    cancelLayerSend();
    const QString plain = TextMgr::get(TextId::SliceAborted);
    if (sendInfo.estimate) {
        deleteEstimateInfo();
        resetSendState();
        showSliceEnd(plain);
        return;
    }
    // A plain save has put no job in the printer's queue, so it deletes its output and withdraws
    // nothing. The other real runs go on to the withdrawal, whose two branches differ in the
    // printed line.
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
    // Built before the reset, which blanks both the reason and its detail.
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
        // An estimate has no queued job, so only its own data is deleted. The withdrawal below is
        // for runs that stream layers or send after slicing.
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

// Does nothing unless purpose matches the current run, so it has to be called before
// resetSendState. For a queue run the slice folder is removed only if ownSliceFolder accepts it;
// runFolder is released either way.
void SliceDlgAid::deleteRealSliceInfo(SlicePurpose purpose)
{
    if (purpose != sendInfo.slicePurpose)
        return;
    // A streamed slice's folder is the program's own, in its run's folder.
    if (purpose != SlicePurposeQueue || ownSliceFolder(sendInfo.sliceDirectory))
        removeSliceFolder(sendInfo.sliceDirectory);
    runFolder.reset();
}

// Gives the folder that holds the job file, not the file itself, and an empty string when the path
// is unset or the file is gone.
QString SliceDlgAid::getRealSliceSavePath() const
{
    const QFileInfo jobFile(realJob.paths.jobFile);
    return !realJob.paths.jobFile.isEmpty() && jobFile.exists() ? jobFile.absolutePath() : QString();
}

// Returns the path only for an existing regular file; a directory of that name gives an empty
// string.
QString SliceDlgAid::getRealSliceEstimatePath() const
{
    return !realJob.paths.colorJson.isEmpty() && QFileInfo(realJob.paths.colorJson).isFile() ? realJob.paths.colorJson
                                                                                             : QString();
}
