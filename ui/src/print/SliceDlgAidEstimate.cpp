/*
 * Prepares a slice request and hands it to the slice worker in two steps. startSlice checks the
 * folders, builds the job from the profile, machine and UI state, asks for the two preview
 * pictures and parks everything in the pending fields. When the pictures are ready,
 * onModelThumbDoubleFinished adds them, starts either the save or the queue task, and clears the
 * pending fields. For estimate types 2 and 3 a second job, realJob, is kept beside the estimate
 * with the unreduced profile. printInfo is the shared record filled along the way.
 */
#include "print/SliceDlgAid.h"
#include "print/SliceDlgAid_p.h"

#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/SliceProfile.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComTypes.h>
#include <common/SlicerConfig.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace SliceDlgAidInternal;

namespace {

// The paths of a job record whose output folder is `folder` (created when
// missing, its last level only).
void setJobFolder(graph::PrxParam& job, const QString& folder)
{
    // mkdir does not create missing parents, so the parent folder has to exist already.
    QDir().mkdir(folder);
    const QString out = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    const QString sep = QDir::separator();
    job.paths.outputDir = out;
    // The job file is named after its folder: output folder "run/1700" gives "run/1700/1700.prx".
    // outputDir is absolute with native separators, while sliceDir keeps the folder as it was
    // passed.
    job.paths.jobFile = out + sep + QFileInfo(out).fileName() + QStringLiteral(".prx");
    job.paths.sliceDir = folder;
    job.paths.colorJson = out + sep + QStringLiteral("cm.json");
    job.sliceDir = folder;
}

} // namespace

// --- the start road ---------------------------------------------------------

void SliceDlgAid::startSlice(SliceAttr attr)
{
    // Opened before the checks below, because their failures are recorded on currentJob.
    beginDiagnosticJob(attr.taskName, attr.purpose, attr.pickedOnly, attr.layerHeight, attr.sendLayers,
                       attr.estimateType);
    const tes::slice::Scope scope(currentJob);
    // The slice folder of an add-to-queue request is removed after sending:
    // it must be one of the program's own, directly in its temporary folder.
    if (attr.estimateType == 2 && !directlyInTemp(attr.realFolder)) {
        observeFailure("SLICE_DIRECTORY_MISSING", attr.realFolder, QStringLiteral("not in the temporary folder"), true);
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), abortSliceMsg(AbortSliceDirMissing, QString()));
        return;
    }
    // Every file of the request lies in a folder of its own: the folder
    // names the file panel gives (seconds since the epoch) and the fixed
    // voxel names are the same in a second window slicing meanwhile.
    runFolder = std::make_unique<tes::log::RunFolder>(PathMgr::inst().voxelResultDir);
    // Without a run folder there is no place for the request's files, so the failure ends the job.
    // The pointer is then reset, which makes ownSliceFolder ignore it.
    if (!runFolder->isValid()) {
        observeFailure("SLICE_DIRECTORY_MISSING", PathMgr::inst().voxelResultDir, runFolder->error(), true);
        runFolder.reset();
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), abortSliceMsg(AbortSliceDirMissing, QString()));
        return;
    }
    const QDir run(runFolder->path());
    // Only the last part of the given path is kept: "x/1700" becomes "1700" inside the run folder.
    // An empty estimate folder is left alone, since an empty name would resolve to the run folder
    // itself.
    if (attr.purpose == SlicePurposeEstimate && !attr.estimateFolder.isEmpty())
        attr.estimateFolder = run.filePath(QFileInfo(attr.estimateFolder).fileName());
    // The directlyInTemp check above has to see the caller's path, so the folder moves only now.
    // The real folder of type 3 is not moved and so does not go away with the run folder.
    if (attr.estimateType == 2)
        attr.realFolder = run.filePath(QFileInfo(attr.realFolder).fileName());
    sendAfterSlice = attr.sendAfterSlice;
    sendFileFlag = attr.sendFileFlag;
    // sliceFolder is the output of the run started first: the estimate folder for an estimate,
    // otherwise the real one.
    if (attr.purpose == SlicePurposeEstimate) {
        sliceFolder = attr.estimateFolder;
        sendInfo.estimateFolder = attr.estimateFolder;
    } else {
        sliceFolder = attr.realFolder;
    }
    sendInfo.sendLayers = attr.sendLayers;
    sendInfo.estimateType = attr.estimateType;
    // Both flags must start false, or the new request could take over the printer's acceptance of
    // an earlier one.
    queueAddPut = false;
    queueAccepted = false;

    graph::PrxParam job;
    getSliceProfile(job.sliceConfig);
    // Set after getSliceProfile, which loads the profile from file.
    job.sliceConfig.color.isWhiteToTransparent = attr.whiteToTransparent;
    // The signal that reports these pictures continues the request in onModelThumbDoubleFinished,
    // which acts only while pendingPurpose is set.
    GraphMgr::inst().updateModelThumbDouble(280, 280, 800, 600, attr.pickedOnly);
    const UiStateMgr& ui = UiStateMgr::inst();
    job.machineType = ui.machine ? ui.machine->name : QString();
    job.modelMaterialName = ui.status.material.code;
    job.printModeName = ui.status.precision.name;
    // Clamped before the conversion, as -1 would turn into 4294967295 passes.
    job.passCnt = std::uint32_t(std::max(0, ui.status.precision.passCnt));
    job.waitXTimeout = 0;
    job.machineFlag = (!ui.machine || ui.machine->id == MachineNotConnected) ? 1 : 0;
    job.tzlSpace = 0;
    const PathMgr& paths = PathMgr::inst();
    job.paths.enginePath = paths.enginePath;
    job.paths.pathDir = paths.appDir;
    job.paths.resourceDir = paths.engineDir;
    setJobFolder(job, sliceFolder);
    job.paths.imageListJson.clear();
    job.paths.workDir = runFolder->path();
    sendInfo.sliceDirectory = job.paths.outputDir;

    if (attr.purpose == SlicePurposeEstimate) {
        if (attr.estimateType == 2 || attr.estimateType == 3) {
            // Copied before makeEstimate changes job, so the real run keeps the full profile and
            // its own layer height.
            graph::PrxParam real = job;
            setJobFolder(real, attr.realFolder);
            real.paths.imageListJson = run.filePath(QStringLiteral("imgResult.json"));
            real.taskId = attr.taskName;
            real.sliceConfig.color.actualLayerHeight = real.sliceConfig.precision.layerHeight;
            real.tzlSpace = 0;
            // Replaces the estimate folder set above, so that diagnostics name the folder of the
            // real output.
            sendInfo.sliceDirectory = real.paths.outputDir;
            realJob = real;
        }
        const float estimateHeight =
            SliceProfile::estimateLayerHeight(Utils::joinPath(paths.engineDir, QStringLiteral("estimateCfg.cfg")));
        sendInfo.estimate = true;
        sendInfo.slicePurpose = SlicePurposeEstimate;
        SliceProfile::makeEstimate(job.sliceConfig);
        // Has to come after makeEstimate, which prepares the profile, and before the next line:
        // the layer count is taken with the height still in the profile, not with the coarser or
        // finer one of the estimate run.
        getSliceInfo(job, job.sliceConfig.precision.layerHeight, attr.pickedOnly);
        job.sliceConfig.precision.layerHeight = estimateHeight;
    } else {
        sendInfo.estimate = false;
    }
    useSaveTask = attr.estimateType == 3;
    pendingJob = job;
    pendingLayerHeight = attr.layerHeight;
    // A purpose other than 0 is what marks the request as waiting for its pictures.
    pendingPurpose = attr.purpose;
    pendingPickedOnly = attr.pickedOnly;
    pendingEstimateType = attr.estimateType;
}

void SliceDlgAid::getSliceInfo(const graph::PrxParam& job, float layerHeight, bool pickedOnly)
{
    graph::ModelPtrs models;
    if (pickedOnly)
        GraphMgr::inst().getPickedModelList(models);
    else
        GraphMgr::inst().getModelList(models);
    // Writes into the existing record instead of replacing it, so holders of the shared pointer
    // see the new values.
    fillPrintInfo(job, layerHeight, models, printInfo.get());
}

// Fills the record from the models and the job. The return value tells whether the profile is an
// estimate profile, not whether filling succeeded.
bool SliceDlgAid::fillPrintInfo(const graph::PrxParam& job, float layerHeight, const graph::ModelPtrs& models,
                                com::print_file_info_t* info)
{
    GraphMgr& graph = GraphMgr::inst();
    const Ambrine::slicer_config_t& cfg = job.sliceConfig;
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
    graph.getModelAabb(models, lo, hi);
    float size[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    // The bounding box is unscaled, so enabled scaling is applied here: a width of 40 with scaleX
    // 1.5 gives volumeX 60.
    if (cfg.size.enable) {
        size[0] *= cfg.size.scaleX;
        size[1] *= cfg.size.scaleY;
        size[2] *= cfg.size.scaleZ;
    }
    info->volumeX = size[0];
    info->volumeY = size[1];
    info->volumeZ = size[2];
    // When scaling or compensation is switched off, the neutral values 1 and 0 are passed,
    // whatever the profile holds. The models go in unscaled, which is why the layer count needs
    // the z scale separately.
    const float zScale = cfg.size.enable ? cfg.size.scaleZ : 1.0f;
    const float zCompensation = cfg.ContourCompensate.enable ? cfg.ContourCompensate.z : 0.0f;
    info->totalLayer = graph.getSliceLayerCnt(models, zScale, cfg.support.overlayMarginZ, cfg.raft.layerCnt,
                                              layerHeight, zCompensation);
    info->wrap = graph.highlightWrap(models);
    info->modeStyle = job.printModeName;
    info->image = job.thumbnail;
    info->isEstimateJob = cfg.color.isEstimate;
    info->printedLayer = 0;
    return cfg.color.isEstimate;
}

void SliceDlgAid::onModelThumbDoubleFinished()
{
    // Only a pending request takes the pictures.
    if (pendingPurpose == 0)
        return;
    const tes::slice::Scope scope(currentJob);
    tes::slice::stage(currentJob, sendInfo.estimate ? QStringLiteral("estimate") : QStringLiteral("slice"), {});
    const QImage* images = GraphMgr::inst().getModelThumbDouble();
    // Without pictures both images stay null and the slice still starts.
    const QImage small = images ? images[0] : QImage();
    const QImage large = images ? images[1] : QImage();
    pendingJob.thumbnail = small;
    pendingJob.previewImage = large;
    printInfo->image = small;
    // Stays null unless the estimate type is 2 or 3. It points at the member realJob and not at a
    // local, so the target still exists after this slot returns.
    const graph::PrxParam* assembly = nullptr;
    if (pendingEstimateType == 2 || pendingEstimateType == 3) {
        realJob.thumbnail = small;
        realJob.previewImage = large;
        realJob.sliceConfig.color.isEstimate = false;
        assembly = &realJob;
    }
    graph::PrxParam job = pendingJob;
    if (useSaveTask) {
        // The diagnostic job and the arguments are set before doTask, which hands the task to the
        // slice manager.
        saveTask.setDiagnosticJob(currentJob);
        saveTask.setArgs(std::move(job), pendingLayerHeight, pendingPurpose, pendingPickedOnly, assembly);
        TaskSliceMgr::inst().doTask(&saveTask);
    } else {
        queueTask.setDiagnosticJob(currentJob);
        queueTask.setArgs(std::move(job), pendingLayerHeight, pendingPurpose, pendingPickedOnly, assembly);
        TaskSliceMgr::inst().doTask(&queueTask);
    }
    // Clearing the pending fields keeps a second picture signal from starting the same job again.
    // realJob is left as it is.
    pendingJob = graph::PrxParam();
    pendingLayerHeight = 0.0f;
    pendingPurpose = 0;
    pendingPickedOnly = false;
    useSaveTask = false;
    pendingEstimateType = 0;
}

void SliceDlgAid::deleteEstimateInfo()
{
    // Skipped when the last recorded purpose is not an estimate, so a real slice does not trigger
    // removal of the estimate folder here.
    if (sendInfo.slicePurpose != SlicePurposeEstimate)
        return;
    removeSliceFolder(sendInfo.estimateFolder);
}
