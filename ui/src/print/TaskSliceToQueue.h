#pragma once

#include "print/SliceTypes.h"
#include "task/TaskBase.h"

#include <slice/PrxParam.h>

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <memory>

// The slice task of printing while slicing: runs the engine and then stays
// until the orchestrator has sent every layer, so one progress bar covers
// both halves. Its abort flag is shared with the layer uploads of the job.
class TaskSliceToQueue : public TaskSliceBase
{
    Q_OBJECT

public:
    TaskSliceToQueue() = default;

    void setArgs(graph::PrxParam job, float slcLayerHeight, SlicePurpose purpose, bool pickedOnly,
                 const graph::PrxParam* assemblyJob);
    // Either may complete the send: the waiting run then ends at once.
    void setCurrLayer(int layer);
    void setTotalLayer(int total);
    void abort() override;
    bool canAbort() override { return true; }
    QString description() override;
    void run() override;

    static void updateCall(int percent, void* task);
    // The second half's percent before halving, by bytes sent of the job's
    // bytes: 100 until the total is known.
    static int sendProgress(qint64 sentBytes, qint64 totalBytes);
    // Bytes the streamed send of a finished slice folder still has to go:
    // the task file and the folder's files that are sent (sent ones are gone).
    static qint64 unsentBytes(const QString& sliceFolder);
    // What the bar shows for an engine or send percent.
    static int shownPercent(SlicePurpose purpose, int percent);

    graph::PrxParam job;
    std::unique_ptr<graph::PrxParam> assemblyJob;
    SlicePurpose purpose = 0;
    bool pickedOnly = false;
    std::atomic<int> currLayer {0};
    std::atomic<int> totalLayer {0};
    std::atomic<bool> sliceDone {false};
    std::shared_ptr<std::atomic<bool>> abortFlag = std::make_shared<std::atomic<bool>>(false);
    // Counted by the layer uploads as packets go out; the bar reads it.
    std::shared_ptr<std::atomic<qint64>> sentBytes = std::make_shared<std::atomic<qint64>>(0);

private:
    bool allSent() const;
    // The 20 ms pause between two looks at the send, cut short when the
    // last layer has gone or the task is aborted.
    void pause(const std::atomic<bool>& stop);
    void wake();

    QMutex m_pauseMutex;
    QWaitCondition m_pauseWake;
};
