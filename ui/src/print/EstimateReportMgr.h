#pragma once

#include "task/TaskBase.h"
#include "util/Singleton.h"

#include <com/ComTypes.h>
#include <slice/EstimateReportResult.h>
#include <slice/PrxParam.h>

#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

namespace tes::log {
class RunFolder;
}
namespace graph {
class Model;
}

// The estimate slice of a snapshot of the models, on the second slice
// worker, in a temporary folder of its own.
class TaskEstimateReport : public TaskSliceBase
{
    Q_OBJECT

public:
    TaskEstimateReport();

    void abort() override { abortFlag.exchange(true); }
    bool canAbort() override { return true; }
    QString description() override;
    void run() override;
    static void progress(int percent, void* user);

    graph::PrxParam job;
    std::vector<std::shared_ptr<graph::Model>> models;
    graph::EstimateReportResult result;
    std::atomic<bool> abortFlag {false};
};

// An ink and time estimate without a real slice, for the estimate dialog.
// One at a time; GUI thread.
class EstimateReportMgr : public QObject, public Singleton<EstimateReportMgr>
{
    Q_OBJECT
    friend class Singleton<EstimateReportMgr>;

public:
    bool start(const QString& taskName, bool selectedOnly, bool whiteToTransparent);
    void thumbnailsReady(const QImage& small, const QImage& large);
    void finish(const TaskError* error);
    void cancelAndWait();
    bool isBusy() const { return busy; }

    TaskEstimateReport& task;
    com::print_file_info_ptr_t printInfo;
    // The request's working folder, in the temporary "VoxelResult" like a
    // slice request's: a start after a crash removes it.
    std::unique_ptr<tes::log::RunFolder> tempDir;
    bool busy = false;
    bool waitingThumbnails = false;
    bool shuttingDown = false;

signals:
    void busyChanged();
    void reportReady(com::print_file_info_ptr_t info, graph::EstimateReportResult result);

private:
    EstimateReportMgr();
    ~EstimateReportMgr() override;
    void prepare(const QString& taskName, bool selectedOnly, bool whiteToTransparent);
};

Q_DECLARE_METATYPE(com::print_file_info_ptr_t)
Q_DECLARE_METATYPE(graph::EstimateReportResult)
