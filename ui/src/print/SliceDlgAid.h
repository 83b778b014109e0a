#pragma once

#include "print/SendTasks.h"
#include "print/SliceTypes.h"
#include "print/TaskSavePrx.h"
#include "print/TaskSliceToQueue.h"
#include "task/TaskTypes.h"
#include "util/Singleton.h"

#include <graph/AssemblyGeometryCache.h>
#include <graph/Types.h>
#include <logging/DiagnosticJobHolder.h>
#include <logging/RunFolder.h>
#include <logging/SliceJob.h>
#include <slice/PrxParam.h>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Ambrine {
struct slicer_config_t;
}
namespace com {
struct slice_tsk_info;
struct print_file_info_t;
class ComRet;
}
struct EstimateValue;
class TaskBase;
class TaskSliceBase;
class TaskSendLayerBase;

// The slice orchestrator: turns the file panel's requests (add a job to the
// printer's queue, save a slice to a folder) into an estimate run and a real
// run on the slice worker, streams or sends the result to the printer and
// keeps one diagnostic job per request. GUI thread only.
class SliceDlgAid : public QObject, public Singleton<SliceDlgAid>
{
    Q_OBJECT
    friend class Singleton<SliceDlgAid>;

public:
    // A request: the estimate run (thumbnails first), then realStartSlice.
    void startSlice(SliceAttr attr);
    void realStartSlice(const EstimateValue& estimate, bool sendAfterSlice, bool sendFileFlag, bool sendLayers,
                        SlicePurpose purpose);
    // The slice packages the user may open.
    QStringList getSliceExtList() const;
    // The default slicer profile fitted to the current machine and settings.
    void getSliceProfile(Ambrine::slicer_config_t& profile);
    void getSliceInfo(const graph::PrxParam& job, float layerHeight, bool pickedOnly);
    bool fillPrintInfo(const graph::PrxParam& job, float layerHeight, const graph::ModelPtrs& models,
                       com::print_file_info_t* info);

    // Sending.
    // `aheadArchive`: a finished archive to check while this file goes up.
    void startSendFile(const QString& path, bool flag, bool layerSend, QString remoteName,
                       const QString& aheadArchive = QString());
    void startAddToQueue(const QString& sliceFolder, bool flag, bool sendLayers);
    // The printer accepted the job: the uploads may begin.
    void startSendSlice();
    bool isRealSliceToQueue() const;
    void cancelLayerSend();
    // Reads a task file into the printer's record; a valid one also names
    // the printer's queued job.
    bool readTskInfo(com::slice_tsk_info& info, const QString& taskFile);
    static bool tzlCompare(const QString& first, const QString& second);
    void observeDeviceSpace(const QString& path, std::uint64_t requiredBytes, std::uint64_t freeMiB, bool terminal);
    void observeSendStarted();

    // Completion.
    void deleteEstimateInfo();
    void deleteRealSliceInfo(SlicePurpose purpose);
    void setAbortType(AbortSliceToQueueType type);
    static QString abortSliceMsg(AbortSliceToQueueType type, const QString& detail);
    QString getRealSliceSavePath() const;
    QString getRealSliceEstimatePath() const;

    // Diagnostic records of a request.
    void beginDiagnosticJob(const QString& taskName, SlicePurpose purpose, bool pickedOnly, float layerHeight,
                            bool sendLayers, int estimateType);
    QJsonObject diagnosticDetails(const tes::slice::JobPtr& job) const;
    void observeAbort(const tes::slice::JobPtr& job, const char* callback);
    void observeTaskError(const tes::slice::JobPtr& job, const char* callback, const TaskError& error);
    void observeFailure(const char* reason, const QString& path, const QString& detail, bool terminal);

public slots:
    void onModelThumbDoubleFinished();
    void updatePickedModelContour();
    void updateModelsContour(const graph::ModelPtrs& models);
    void onTaskSliceFinished(TaskSliceBase* task);
    void onTaskSliceAborted(TaskSliceBase* task);
    void onTaskSliceErrored(TaskSliceBase* task, TaskError error);
    // The engine's progress: the job's record counts the layers reached.
    void onTaskSliceUpdated(TaskSliceBase* task);
    void onTaskFinished(TaskBase* task);
    void onMachineUsageChanged();
    void onSendLayerFiles();
    void onSendLayerDone(QString path);
    void onSendLayerErrored();
    void onLayerArchivePending(QString path, QString detail);
    void onLayerArchiveInvalid(QString path, QString detail);
    void onTaskSendLayerFinished(TaskSendLayerBase* task);
    void onTaskSendLayerAborted(TaskSendLayerBase* task);

public:
    tes::slice::DiagnosticJobHolder sliceCompletions;
    tes::slice::DiagnosticJobHolder sendCompletions;
    tes::slice::DiagnosticJobHolder hostCompletions;
    tes::slice::JobPtr currentJob;
    bool sendStageRecorded = false;
    QTimer sendTimer;
    QElapsedTimer archiveWaitTimer;
    bool layerFileSending = false;
    QString sendingFilePath;
    bool sendAfterSlice = false;
    bool sendFileFlag = false;
    bool taskFileAccepted = false;
    QString sliceFolder;
    TaskSavePrx saveTask;
    TaskSliceToQueue queueTask;
    TaskSendFile fileSendTask;
    TaskSendLayerFile layerSendThread;
    TaskSendLayerFiles layersSendTask;
    SendLayerInfo sendInfo;
    SendLayersInfo layersInfo;
    std::shared_ptr<com::print_file_info_t> printInfo;
    graph::PrxParam realJob;
    graph::PrxParam pendingJob;
    float pendingLayerHeight = 0.0f;
    SlicePurpose pendingPurpose = 0;
    bool pendingPickedOnly = false;
    bool useSaveTask = false;
    std::int32_t pendingEstimateType = 0;
    // The add-to-queue command of the armed send went out, and the printer
    // accepted it: uploads wait for the second.
    bool queueAddPut = false;
    bool queueAccepted = false;
    // The engine's current layer as last asked, for the upload thread.
    std::shared_ptr<std::atomic<int>> engineLayer = std::make_shared<std::atomic<int>>(0);
    // How long an archive the engine has finished may stay unusable.
    qint64 archiveWaitBudgetMs = 60000;
    // The working folder of the request under way (in the temporary
    // "VoxelResult"): its estimate folder, the add-to-queue slice folder, the
    // voxel image list and images and the engine's temporary files. Made by
    // startSlice, removed with everything in it when the request ends.
    std::unique_ptr<tes::log::RunFolder> runFolder;

private:
    SliceDlgAid();
    void resetSendState();
    // A folder of this request's own, directly in its run folder, or one
    // directly in the temporary folder.
    bool ownSliceFolder(const QString& folder) const;
    void withdrawQueuedJob(const char* refusalLine);
    void abortQueueTask();
    // One step of the streaming send; F is the printer's free MiB.
    void streamStep(std::int64_t freeMiB);
    bool storageFits(const QString& path, std::int64_t freeMiB);
    // The archive after layer index `index` (1-based) when the engine has
    // finished it, else empty.
    QString nextArchive(int index, int currentLayer) const;
    TaskSendLayerFile::NextFile readyArchiveAfter();
    void onAddQueueFileDone(const com::ComRet& ret);
    void finishSliceEnd(TaskSliceBase* task, int kind, const TaskError* error);
};
