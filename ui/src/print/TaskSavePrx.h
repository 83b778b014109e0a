#pragma once

#include "print/SliceTypes.h"
#include "task/TaskBase.h"

#include <slice/PrxParam.h>

#include <atomic>
#include <functional>
#include <memory>

// The slice task of a slice saved to disk and of the estimate slice: writes
// an optional second print job, runs the engine through the facade and,
// after a full slice, checks every layer archive against the task file.
class TaskSavePrx : public TaskSliceBase
{
    Q_OBJECT

public:
    TaskSavePrx() = default;

    void setArgs(graph::PrxParam job, float slcLayerHeight, SlicePurpose purpose, bool pickedOnly,
                 const graph::PrxParam* assemblyJob);
    void abort() override;
    bool canAbort() override { return true; }
    QString description() override;
    void run() override;

    static void updateCall(int percent, void* task);
    bool checkSliceResult(const QString& sliceFolder);
    static int getTskLayerCnt(const QString& sliceFolder);
    static void writeTskTzlSpace(const QString& taskFile, int mib);
    // Where the voxel helper program is expected, for the error text.
    static QString helperProgram();
    void emitErrored(const TaskError& error) { emit errored(error); }

    QString errorText;
    std::atomic<bool> abortRequested {false};
    graph::PrxParam job;
    std::unique_ptr<graph::PrxParam> assemblyJob;
    SlicePurpose purpose = 0;
    float slcLayerHeight = 0.0f;
    bool pickedOnly = false;
};

// Shared by the slice tasks: copies a job record, taking over its images.
void takeJobRecord(graph::PrxParam& to, graph::PrxParam& from);
// The stage record before the engine runs and the layer limit of a full
// slice; false (with the error emitted) when the job has too many layers.
bool prepareSliceRun(const graph::PrxParam& job, SlicePurpose purpose, bool pickedOnly,
                     const std::function<void(const TaskError&)>& fail);
