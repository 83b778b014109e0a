#include "print/TaskSliceToQueue.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "print/SliceOutput.h"
#include "print/TaskSavePrx.h"

#include <logging/SliceJob.h>

#include <QThread>

void TaskSliceToQueue::setArgs(graph::PrxParam newJob, float, SlicePurpose newPurpose, bool picked,
                               const graph::PrxParam* assembly)
{
    assemblyJob.reset(assembly ? new graph::PrxParam(*assembly) : nullptr);
    takeJobRecord(job, newJob);
    purpose = newPurpose;
    pickedOnly = picked;
    sliceDone = false;
    abortFlag = std::make_shared<std::atomic<bool>>(false);
    currLayer = 0;
    totalLayer = 0;
}

void TaskSliceToQueue::abort()
{
    *abortFlag = true;
    if (!sliceDone)
        GraphMgr::inst().abortSlice();
}

QString TaskSliceToQueue::description() { return TextMgr::get(TextId::SlicingAndSending); }

int TaskSliceToQueue::sendProgress(int curr, int total)
{
    if (total < 1)
        return 100;
    return int(qint64(curr) * 100 / total) + 100;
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
        tes::slice::stage(tes::slice::detail::activeJob, QStringLiteral("assembly_export"), {});
        if (!graph.savePrx(*assemblyJob, nullptr, nullptr)) {
            emit errored(TaskError {7, TextMgr::get(TextId::SlicingError)});
            return;
        }
        if (*flag) {
            emit aborted();
            return;
        }
    }
    if (!prepareSliceRun(job, purpose, pickedOnly, [this](const TaskError& e) { emit errored(e); }))
        return;
    updateCall(0, this);

    for (;;) {
        if (!sliceDone) {
            const bool estimate = purpose == SlicePurposeEstimate;
            const int code = estimate ? graph.estimateSlice(job, pickedOnly, &TaskSliceToQueue::updateCall, this)
                                      : graph.saveZqx(job, &TaskSliceToQueue::updateCall, this);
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
        }
        if (purpose == SlicePurposeSave || purpose == SlicePurposeEstimate)
            return;
        if (*flag) {
            emit aborted();
            return;
        }
        const int total = totalLayer;
        if (total > 0 && currLayer == total)
            return;
        updateCall(sendProgress(currLayer, total), this);
        QThread::msleep(20);
    }
}
