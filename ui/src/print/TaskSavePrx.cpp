#include "print/TaskSavePrx.h"

#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "print/SliceOutput.h"
#include "util/Utils.h"

#include <logging/Log.h>
#include <logging/SliceJob.h>

#include <QElapsedTimer>

#include <cstdio>

void takeJobRecord(graph::PrxParam& to, graph::PrxParam& from)
{
    QImage thumbnail = std::move(from.thumbnail);
    QImage preview = std::move(from.previewImage);
    to = from;
    to.thumbnail = std::move(thumbnail);
    to.previewImage = std::move(preview);
}

bool prepareSliceRun(const graph::PrxParam& job, SlicePurpose purpose, bool pickedOnly,
                     const std::function<void(const TaskError&)>& fail)
{
    const tes::slice::JobPtr active = tes::slice::activeJob();
    const QJsonObject details {
        {QStringLiteral("purpose"), purpose},
        {QStringLiteral("expected_layers"), job.layers},
        {QStringLiteral("picked"), pickedOnly},
        {QStringLiteral("layer_height_mm"), double(job.sliceConfig.precision.layerHeight)},
        {QStringLiteral("dpi_x"), job.sliceConfig.color.dpiX},
        {QStringLiteral("dpi_y"), job.sliceConfig.color.dpiY},
        {QStringLiteral("print_mode"), job.printModeName.left(128)},
    };
    tes::slice::stage(active,
                      purpose == SlicePurposeEstimate ? QStringLiteral("estimate") : QStringLiteral("slice_prepare"),
                      details);
    const bool limited = purpose == SlicePurposeQueue || purpose == SlicePurposeSave;
    if (limited && job.layers > SliceOutput::kMaxLayers) {
        tes::slice::failure(active, QStringLiteral("slice_validation"), QStringLiteral("LAYER_LIMIT_EXCEEDED"),
                            {{QStringLiteral("actual_layers"), job.layers},
                             {QStringLiteral("maximum_layers"), SliceOutput::kMaxLayers}});
        fail({7, TextMgr::get(TextId::TheTotalSliceLayerCountExceeds).arg(job.layers)});
        return false;
    }
    return true;
}

void TaskSavePrx::setArgs(graph::PrxParam newJob, float layerHeight, SlicePurpose newPurpose, bool picked,
                          const graph::PrxParam* assembly)
{
    abortRequested = false;
    errorText.clear();
    assemblyJob.reset(assembly ? new graph::PrxParam(*assembly) : nullptr);
    takeJobRecord(job, newJob);
    purpose = newPurpose;
    slcLayerHeight = layerHeight;
    pickedOnly = picked;
}

void TaskSavePrx::abort()
{
    abortRequested = true;
    GraphMgr::inst().abortSlice();
}

QString TaskSavePrx::description()
{
    return TextMgr::get(purpose == SlicePurposeEstimate ? TextId::SliceEstimation2 : TextId::SlicingModels);
}

void TaskSavePrx::updateCall(int percent, void* task)
{
    auto* self = static_cast<TaskSavePrx*>(task);
    emit self->updated(TaskStatus {percent, self->description(), 0, false});
}

int TaskSavePrx::getTskLayerCnt(const QString& sliceFolder) { return SliceOutput::getTskLayerCnt(sliceFolder); }

void TaskSavePrx::writeTskTzlSpace(const QString& taskFile, int mib) { SliceOutput::writeTskTzlSpace(taskFile, mib); }

QString TaskSavePrx::helperProgram() { return Utils::joinPath(PathMgr::inst().helperDir, QStringLiteral("Ostrel")); }

bool TaskSavePrx::checkSliceResult(const QString& sliceFolder)
{
    return SliceOutput::checkSliceResult(sliceFolder, [this] { return abortRequested.load(); }, errorText);
}

void TaskSavePrx::run()
{
    GraphMgr& graph = GraphMgr::inst();
    if (assemblyJob) {
        emit updated(TaskStatus {0, description(), 0, false});
        tes::slice::stage(tes::slice::activeJob(), QStringLiteral("assembly_export"), {});
        if (!graph.savePrx(*assemblyJob, nullptr, nullptr)) {
            emit errored(TaskError {7, TextMgr::get(TextId::SlicingError)});
            return;
        }
    }
    const tes::slice::JobPtr active = tes::slice::activeJob();
    TES_LOG(info, "slice", "slice_job_id={} purpose={} layers={} picked={}",
                 active ? active->id.toStdString() : std::string(), purpose, job.layers, pickedOnly);
    if (!prepareSliceRun(job, purpose, pickedOnly, [this](const TaskError& e) { emit errored(e); }))
        return;
    updateCall(0, this);

    if (purpose == SlicePurposeEstimate) {
        const int code = graph.estimateSlice(job, pickedOnly, &TaskSavePrx::updateCall, this, &abortRequested);
        SliceOutput::recordSliceReturn(QStringLiteral("estimate"), code);
        if (code == 1)
            emit aborted();
        else if (code != 0)
            emit errored(TaskError {7, SliceOutput::engineErrorText(code, helperProgram())});
        return;
    }

    QElapsedTimer timer;
    timer.start();
    const int code = graph.saveZqx(job, &TaskSavePrx::updateCall, this, &abortRequested);
    SliceOutput::recordSliceReturn(QStringLiteral("slice"), code);
    std::printf("slice done: %d--%.3f\n", code, double(float(timer.elapsed()) * 0.001f));
    std::fflush(stdout);
    if (code == 1) {
        emit aborted();
        return;
    }
    if (code != 0) {
        emit errored(TaskError {7, SliceOutput::engineErrorText(code, helperProgram())});
        return;
    }
    if (checkSliceResult(job.paths.outputDir))
        return;
    if (abortRequested) {
        emit aborted();
        return;
    }
    std::printf("slice result error!\n");
    std::fflush(stdout);
    emitErrored(TaskError {7, errorText.isEmpty() ? QStringLiteral("%1!").arg(TextMgr::get(TextId::SlicingError))
                                                  : errorText});
}

#include "moc_TaskSavePrx.cpp"
