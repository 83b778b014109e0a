#pragma once

#include "print/SliceTypes.h"
#include "util/Singleton.h"

#include <logging/DiagnosticJobHolder.h>
#include <logging/SliceJob.h>

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace Ambrine {
struct slicer_config_t;
}
namespace com {
struct slice_tsk_info;
struct print_file_info_t;
}

// The slice orchestrator: turns the file panel's requests (add a job to the
// printer's queue, save a slice to a folder) into an estimate run and a real
// run on the slice worker, streams or sends the result to the printer and
// keeps one diagnostic job per request. GUI thread only.
class SliceDlgAid : public QObject, public Singleton<SliceDlgAid>
{
    Q_OBJECT
    friend class Singleton<SliceDlgAid>;

public:
    // The slice packages the user may open.
    QStringList getSliceExtList() const;
    // The default slicer profile fitted to the current machine and settings.
    void getSliceProfile(Ambrine::slicer_config_t& profile);

    // Reads a task file into the printer's record; a valid one also names
    // the printer's queued job.
    bool readTskInfo(com::slice_tsk_info& info, const QString& taskFile);
    static bool tzlCompare(const QString& first, const QString& second);
    static QString abortSliceMsg(AbortSliceToQueueType type, const QString& detail);
    // A streamed slice is running and the printer's usage was not asked yet.
    bool isRealSliceToQueue() const;

    // Diagnostic records of a request.
    void beginDiagnosticJob(const QString& taskName, SlicePurpose purpose, bool pickedOnly, float layerHeight,
                            bool sendLayers, int estimateType);
    QJsonObject diagnosticDetails(const tes::slice::JobPtr& job) const;
    void observeAbort(const tes::slice::JobPtr& job, const char* callback);
    void observeTaskError(const tes::slice::JobPtr& job, const char* callback, std::int32_t code,
                          const QString& text);
    void observeFailure(const char* reason, const QString& path, const QString& detail, bool terminal);
    void observeDeviceSpace(const QString& path, std::uint64_t requiredBytes, std::uint64_t freeMiB, bool terminal);
    void observeSendStarted();

    tes::slice::JobPtr currentJob;
    bool sendStageRecorded = false;
    SendLayerInfo sendInfo;
    SendLayersInfo layersInfo;
    std::shared_ptr<com::print_file_info_t> printInfo;

    // Where each worker leaves the job of every task that ended.
    tes::slice::DiagnosticJobHolder sliceCompletions;
    tes::slice::DiagnosticJobHolder sendCompletions;
    tes::slice::DiagnosticJobHolder hostCompletions;

private:
    SliceDlgAid();
};
