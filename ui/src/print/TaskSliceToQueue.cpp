/*
 * Runs the slice engine for one job and then waits while its layers are sent, showing both halves
 * on one bar from 0 to 100. setArgs prepares a run, run() does the work, and abort(),
 * setCurrLayer() and setTotalLayer() act on it from outside through atomics and a wait condition
 * that cuts its pause short. setArgs has to come before a run, because the abort flag and the byte
 * counter of the job are made there.
 */
#include "print/TaskSliceToQueue.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "print/SliceOutput.h"
#include "print/TaskSavePrx.h"

#include <logging/SliceJob.h>

#include <QDir>
#include <QFileInfo>
#include <QDeadlineTimer>

#include <algorithm>

void TaskSliceToQueue::setArgs(graph::PrxParam newJob, float, SlicePurpose newPurpose, bool picked,
                               const graph::PrxParam* assembly)
{
    assemblyJob.reset(assembly ? new graph::PrxParam(*assembly) : nullptr);
    takeJobRecord(job, newJob);
    purpose = newPurpose;
    pickedOnly = picked;
    sliceDone = false;
    // New objects instead of a reset: whoever still holds the flag or counter of the previous job
    // keeps that one, so an old abort cannot reach the new run and late old bytes do not count for
    // it.
    abortFlag = std::make_shared<std::atomic<bool>>(false);
    sentBytes = std::make_shared<std::atomic<qint64>>(0);
    currLayer = 0;
    totalLayer = 0;
}

void TaskSliceToQueue::abort()
{
    *abortFlag = true;
    // Once the slice is done there is no engine run left to stop; the flag and the wake-up are
    // then enough to end the wait in run().
    if (!sliceDone)
        GraphMgr::inst().abortSlice();
    wake();
}

void TaskSliceToQueue::setCurrLayer(int layer)
{
    currLayer = layer;
    if (allSent())
        wake();
}

void TaskSliceToQueue::setTotalLayer(int total)
{
    totalLayer = total;
    if (allSent())
        wake();
}

bool TaskSliceToQueue::allSent() const
{
    const int total = totalLayer;
    // Both counters start at 0, so without the check on total a run that has no layer count yet
    // would pass as sent: 0 of 0 is false, 120 of 120 is true.
    return total > 0 && currLayer == total;
}

void TaskSliceToQueue::wake()
{
    // Under the lock: the run cannot be between its look and its wait.
    QMutexLocker lock(&m_pauseMutex);
    m_pauseWake.wakeAll();
}

void TaskSliceToQueue::pause(const std::atomic<bool>& stop)
{
    QDeadlineTimer until(20);
    QMutexLocker lock(&m_pauseMutex);
    // wait() may also return without a wake-up, so the conditions are tested again against the
    // same deadline; it returns false when the 20 ms are over.
    while (!allSent() && !stop && m_pauseWake.wait(&m_pauseMutex, until)) {
    }
}

QString TaskSliceToQueue::description() { return TextMgr::get(TextId::SlicingAndSending); }

int TaskSliceToQueue::sendProgress(qint64 sent, qint64 total)
{
    if (total < 1)
        return 100;
    // The result runs from 100 to 200, the second half of the bar: 30 of 120 bytes gives 25 + 100
    // = 125, which shownPercent halves to 62. The clamp holds it at 200 when more bytes are
    // counted than expected.
    return int(std::clamp<qint64>(sent, 0, total) * 100 / total) + 100;
}

qint64 TaskSliceToQueue::unsentBytes(const QString& folder)
{
    qint64 bytes = QFileInfo(SliceOutput::taskFilePath(folder)).size();
    const QStringList names {QStringLiteral("cm.png"), QStringLiteral("cm.json"), QStringLiteral("config"),
                             QStringLiteral("cm-*.zip")};
    for (const QFileInfo& file : QDir(folder).entryInfoList(names, QDir::Files))
        bytes += file.size();
    return bytes;
}

int TaskSliceToQueue::shownPercent(SlicePurpose purpose, int percent)
{
    if (purpose == SlicePurposeSave || purpose == SlicePurposeEstimate)
        return percent;
    return int(percent * 0.5);
}

void TaskSliceToQueue::updateCall(int percent, void* task)
{
    auto* self = static_cast<TaskSliceToQueue*>(task);
    const QString text = TextMgr::get(self->purpose == SlicePurposeEstimate ? TextId::SliceEstimation2
                                                                           : TextId::SlicingAndSending);
    emit self->updated(TaskStatus {shownPercent(self->purpose, percent), text, 0, false});
}

void TaskSliceToQueue::run()
{
    GraphMgr& graph = GraphMgr::inst();
    // The flag of this run: a later setArgs gives the task a new one.
    const std::shared_ptr<std::atomic<bool>> flag = abortFlag;
    if (assemblyJob) {
        if (*flag) {
            emit aborted();
            return;
        }
        emit updated(TaskStatus {0, description(), 0, false});
        tes::slice::stage(tes::slice::activeJob(), QStringLiteral("assembly_export"), {});
        if (!graph.savePrx(*assemblyJob, nullptr, nullptr)) {
            emit errored(TaskError {7, TextMgr::get(TextId::SlicingError)});
            return;
        }
        // savePrx gets no abort flag here, so an abort during the export is noticed at this point.
        if (*flag) {
            emit aborted();
            return;
        }
    }
    if (!prepareSliceRun(job, purpose, pickedOnly, [this](const TaskError& e) { emit errored(e); }))
        return;
    updateCall(0, this);

    qint64 jobBytes = 0;
    int shown = -1;
    for (;;) {
        if (!sliceDone) {
            const bool estimate = purpose == SlicePurposeEstimate;
            const int code = estimate
                                 ? graph.estimateSlice(job, pickedOnly, &TaskSliceToQueue::updateCall, this, flag.get())
                                 : graph.saveZqx(job, &TaskSliceToQueue::updateCall, this, flag.get());
            SliceOutput::recordSliceReturn(estimate ? QStringLiteral("estimate") : QStringLiteral("slice"), code);
            if (code == 1) {
                emit aborted();
                return;
            }
            if (code != 0) {
                emit errored(TaskError {7, SliceOutput::engineErrorText(code, TaskSavePrx::helperProgram())});
                return;
            }
            sliceDone = true;
            // Everything is on disk now: what went up during slicing plus
            // what is still there (the file going up now counts twice, a
            // few kilobytes of a job).
            jobBytes = sentBytes->load() + unsentBytes(job.paths.outputDir);
        }
        if (purpose == SlicePurposeSave || purpose == SlicePurposeEstimate)
            return;
        // Tested before allSent(), so an abort wins over a send that completes at the same moment.
        if (*flag) {
            emit aborted();
            return;
        }
        if (allSent())
            return;
        // Read every 20 ms: the GUI sees the bar move, not every packet.
        const int percent = sendProgress(sentBytes->load(), jobBytes);
        if (percent != shown)
            updateCall(percent, this);
        shown = percent;
        pause(*flag);
    }
}

#include "moc_TaskSliceToQueue.cpp"
