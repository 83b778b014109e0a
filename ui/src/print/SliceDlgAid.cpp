#include "print/SliceDlgAid.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "core/UiStateMgr.h"
#include "print/SliceOutput.h"
#include "print/SliceProfile.h"
#include "util/Utils.h"

#include <com/ComTypes.h>
#include <common/ConfigParser.h>
#include <common/SlicerConfig.h>

#include <QMetaType>

SliceDlgAid::SliceDlgAid()
{
    qRegisterMetaType<tes::slice::JobPtr>("tes::slice::JobPtr");
    printInfo = std::make_shared<com::print_file_info_t>();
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

QString SliceDlgAid::abortSliceMsg(AbortSliceToQueueType type, const QString& detail)
{
    return SliceOutput::abortSliceMsg(type, detail);
}

bool SliceDlgAid::isRealSliceToQueue() const
{
    return sendInfo.sendLayers && !sendInfo.queueRequested && !sendInfo.estimate;
}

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

void SliceDlgAid::observeTaskError(const tes::slice::JobPtr& job, const char* callback, std::int32_t code,
                                   const QString& text)
{
    try {
        QJsonObject details = diagnosticDetails(job);
        details.insert(QStringLiteral("callback"), QString::fromLatin1(callback));
        details.insert(QStringLiteral("task_error"), code);
        details.insert(QStringLiteral("detail"), text);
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
