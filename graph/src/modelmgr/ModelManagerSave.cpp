// Writing models back to files, and the entry of the print-job pipeline.

#include "ModelManagerImpl.h"

#include <cmath>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ModelManagerErrors.h"
#include <graph_model/ModelParsers.h>
#include <graph_model/PrmParser.h>
#include "bramesh/SlcParser.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"
#include "logging/SliceJob.h"
#include "slice/BraEngine.h"
#include "slice/PrxParam.h"

namespace graph {

namespace {

// The callback is optional throughout these calls, so the null test sits here rather than at the
// place that reports.
void report(brarepair::RepairCB cb, void* user, int percent)
{
    if (cb)
        cb(percent, user);
}

// Old layer archives of an earlier run; only "cm-*.zip" in that exact case.
void removeOldArchives(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // The name filter of entryList ignores case unless told otherwise, so it also lists
        // "CM-1.zip" and "cm-1.ZIP". This second test is exact about case and leaves both in
        // place.
        if (!name.startsWith(QLatin1String("cm-")) || !name.endsWith(QLatin1String(".zip")))
            continue;
        const QString path = dir.filePath(name);
        // An archive that cannot be removed is printed and passed over; the print job goes on with
        // it still in the folder.
        if (!QFile::remove(path)) {
            std::printf("FileWgt--remove zip file %s failed!\n", path.toUtf8().constData());
            std::fflush(stdout);
        }
    }
}

} // namespace

// The 3mf branch uses neither binary nor the callback. Every other format goes on through
// saveModel, which pairs each mesh with its matrix and leaves the choice of writer to the overload
// below.
int ModelManagerImpl::saveMesh(const QString& path, const std::vector<ModelPtr>& models, bool binary,
                               brarepair::RepairCB cb, void* user)
{
    const auto meshModels = PublicFunc::modelToMeshModel(models);
    if (QFileInfo(path).suffix().compare(QLatin1String("3mf"), Qt::CaseInsensitive) == 0)
        return saveModel3mf(path, meshModels);
    return saveModel(path, meshModels, binary, cb, user);
}

// Null entries are left out, so the written file can hold fewer meshes than the list. The
// extension is tested here as well because this overload can be called directly with a 3mf path;
// the 3mf writer takes the models themselves and not the gathered pairs.
int ModelManagerImpl::saveModel(const QString& path, const std::vector<std::shared_ptr<MeshModel>>& models,
                                bool binary, brarepair::RepairCB cb, void* user)
{
    std::vector<std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>> meshes;
    for (const auto& m : models)
        if (m)
            meshes.emplace_back(m->getModelMesh(), m->fullTransformedMatrix());
    if (PublicFunc::toLower(PublicFunc::getFileExt(path.toStdString())) == "3mf")
        return saveModel3mf(path, models);
    return saveMesh(path, meshes, binary, cb, user);
}

int ModelManagerImpl::saveMesh(const QString& path,
                               const std::vector<std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>>& meshes,
                               bool binary, brarepair::RepairCB cb, void* user)
{
    // Cleared before the guarded part, so that the text of an earlier failed save is not read as
    // the reason for this one.
    writeFailure = {};
    return runGuarded([&] {
        const std::string utf8 = path.toStdString();
        const std::string ext = PublicFunc::toLower(PublicFunc::getFileExt(utf8));
        if (ext == "stl")
            return STLParser(user).saveMesh(utf8, meshes, binary, cb, &writeFailure);
        if (ext == "obj")
            return ObjParser(user).saveMesh(utf8, meshes, cb, &writeFailure);
        if (ext == "bram")
            return 0;
        // An extension with no writer gives 4 and leaves writeFailure empty, since no file was
        // touched. The extension was put in lower case above, so "STL" and "stl" choose the same
        // writer.
        std::printf("Unsupport File Type(%s)!\n", ext.c_str());
        std::fflush(stdout);
        return 4;
    });
}

int ModelManagerImpl::saveModel3mf(const QString& path, const std::vector<std::shared_ptr<MeshModel>>& models)
{
    writeFailure = {};
    return runGuarded([&] { return _3mfParser().saveModels(models, path.toStdString(), &writeFailure); });
}

// Sets the matrix alone: the mesh pointer in info stays as the caller passed it. With -1, for a
// null model or one that is not a mesh, neither half changes.
int ModelManagerImpl::getMeshInfo(std::pair<std::shared_ptr<bramesh::Mesh>, bramesh::Matrix4>& info,
                                  const ModelPtr& model)
{
    if (!model || !PublicFunc::isMeshModel(model))
        return -1;
    info.second = model->fullTransformedMatrix();
    return 0;
}

int ModelManagerImpl::saveSlc(const QString& path, const std::vector<ModelPtr>& models, brarepair::RepairCB cb,
                              void* user)
{
    return runGuarded([&] {
        std::vector<std::shared_ptr<bramesh::slc_data_t>> datas;
        std::vector<bramesh::Matrix4> matrices;
        for (const auto& m : models) {
            // Models of another kind and slice models without loaded data are skipped without an
            // error, so a mixed selection still saves its slice models.
            if (!m || !PublicFunc::isSlcModel(m))
                continue;
            auto slc = PublicFunc::modelToSlcModel(m);
            if (!slc->data() || !slc->data()->data())
                continue;
            const auto& data = slc->data()->data();
            // One layer thickness per file; a NaN never matches.
            if (!datas.empty() && !(data->thickness == datas.front()->thickness))
                return -2;
            // Both lists grow in the same step, so entry i of one belongs to entry i of the other.
            // The first entry's thickness is the measure for the rest: 0.1 followed by 0.2 ends
            // with -2 before the writer is called.
            datas.push_back(data);
            matrices.push_back(m->fullTransformedMatrix());
        }
        return bramesh::SlcParser::saveSlcs(path.toStdString(), datas, matrices, cb, user);
    });
}

// Slices the models of the current scene, not a list from the caller, and writes them with an
// identity matrix. There is no runGuarded here, so an exception from the slicing or the writing
// reaches the caller.
int ModelManagerImpl::save2Slc(const QString& path, const PrxParam& param, float layerHeight, brarepair::RepairCB cb,
                               void* user)
{
    const auto models = Singleton<Scene>::getInstance()->getModel();
    auto data = std::make_shared<bramesh::slc_data_t>();
    PrxParser(cb, user).getSliceData(data, param, models, layerHeight, true);
    return bramesh::SlcParser::saveSlc(path.toStdString(), *data, bramesh::Matrix4::identity, cb, user);
}

int ModelManagerImpl::savePrm(const QString& path, const QString& imagePath, brarepair::RepairCB cb, void* user)
{
    // Any exception is a failure: the caller must not think the file saved.
    writeFailure = {};
    return runGuarded(
        [&] {
            // Every non-zero code of the parser is folded into 1, so the caller learns only
            // whether the save succeeded; writeFailure is handed down to take the reason.
            const auto models = Singleton<Scene>::getInstance()->getModel();
            return PrmParser(cb, user).save(path.toStdString(), models, imagePath.toStdString(), &writeFailure) != 0
                       ? 1
                       : 0;
        },
        1, 1, 1);
}

int ModelManagerImpl::runVoxelDitherStep(const PrxParam& param, brarepair::RepairCB cb, void* user)
{
    parser.setProcessCB(cb, user);
    // While this flag is set, abortSlice() turns to the parser instead of the engine. It is set
    // before the check below: a stop raised earlier is found by that check, and abortSlice()
    // called later finds the flag.
    voxelStepRunning = true;
    // A stop that came just before the step was flagged would not reach it.
    if (isSliceAbortRequested())
        parser.abortPrx(true);
    int result = 1;
    try {
        result = parser.saveShapeDitherResult_VoxelBlock_Proxy(param, false);
    } catch (...) {
        // The flag goes down before the parser's abort state is cleared. The other way round, an
        // abortSlice() between the two lines would leave the parser aborted for the next run. The
        // normal exit below keeps the same order.
        voxelStepRunning = false;
        parser.abortPrx(false);
        throw;
    }
    voxelStepRunning = false;
    parser.abortPrx(false);
    return result;
}

// Prepares the job file, clears old archives, runs the dither step where the job asks for it, and
// then starts the engine. The result is 0 or the code of the first step that stopped the run; a
// stop raised before the start gives 1.
int ModelManagerImpl::saveZqx(const PrxParam& param, const std::vector<ModelPtr>& models, bool /*flag*/,
                              brarepair::RepairCB cb, void* user)
{
    if (isSliceAbortRequested())
        return 1;
    // A copy, because the transparency settings and the image list path are written into it while
    // the caller's param is const.
    PrxParam job = param;
    if (PrxParser::hasThinTintedShell(models)) {
        PrxParser::configureTransparency(job, models);
        // The default path is built from the job file's: "out/job" gives "out/job.images.json".
        if (job.paths.imageListJson.isEmpty())
            job.paths.imageListJson = job.paths.jobFile + QStringLiteral(".images.json");
        // The job is written here unless it already has voxel groups and its file exists. With
        // groupCount 0, or with the file gone, it is written anew.
        if (!(job.vdbInfo.groupCount > 0 && QFileInfo::exists(job.paths.jobFile))) {
            PrxParser writer(cb, user);
            // savePrx returns the list of models it wrote, and getVdbInfo must get that list and
            // not the one passed in.
            const ModelList written = writer.savePrx(job, models);
            writer.getVdbInfo(job, written);
        }
    }
    removeOldArchives(job.paths.outputDir);
    int result = 0;
    if (QFileInfo::exists(job.paths.jobFile)) {
        // The job file is there, from the step above or from an earlier call, so only the task
        // data is saved before the optional dither step.
        PrxParser().saveTsk(job);
        if (job.sliceConfig.dither.enable)
            result = runVoxelDitherStep(job, cb, user);
    } else {
        PrxParser(cb, user).savePrx(job, models);
    }
    // A failed or stopped dither step keeps the engine from starting, and its code is what the
    // caller gets.
    if (result == 0)
        result = runEngine(job.paths, cb, user);
    return result;
}

int ModelManagerImpl::runEngine(const Ambrine::SliceParamPath& paths, brarepair::RepairCB cb, void* user)
{
    // The engine is made on the first run and kept for later ones. Until then the pointer is null,
    // which abortSlice(), getCurrLayer(), clearCurrLayer() and getEstimateResult() each test for.
    if (!engine.load())
        engine = new Ambrine::BraEngine();
    Ambrine::BraEngine* const e = engine.load();
    // The task's own flag, read by the engine before it starts the child and
    // while it polls it: a stop raised at any moment ends the run. A stop
    // through abortSlice() alone only reaches a child that already runs.
    e->setAbortFlag(sliceAbortFlag);
    e->setCallback(cb, user, 10, 100);
    const int result = e->slice(paths);
    // Detached once the run is over, so that the engine, which outlives the task, does not keep a
    // pointer to the task's flag.
    e->setAbortFlag(nullptr);
    // Sent whatever the result, so 100 percent means that the run ended and not that it succeeded;
    // the return value tells which.
    report(cb, user, 100);
    return result;
}

int ModelManagerImpl::saveZqx2(const PrxParam& param, const std::vector<ModelPtr>& models, const PrxParam& param2,
                               const std::vector<ModelPtr>& models2, bool flag, brarepair::RepairCB cb, void* user)
{
    // The second parameter set and its models count only in this branch: their job is written
    // first, then the first set takes the whole path of saveZqx. Otherwise only the first job is
    // written and the engine starts at once, with no archive clean-up and no dither step.
    if (PrxParser::hasThinTintedShell(models)) {
        PrxParser().savePrx(param2, models2);
        return saveZqx(param, models, flag, cb, user);
    }
    if (isSliceAbortRequested())
        return 1;
    PrxParser(cb, user).savePrx(param, models);
    return runEngine(param.paths, cb, user);
}

int ModelManagerImpl::saveModelPrx(PrxParam& param, const std::vector<ModelPtr>& models, brarepair::RepairCB cb,
                                   void* user)
{
    // Unlike saveZqx, this changes the caller's own param, which carries the transparency settings
    // and the voxel data back out.
    PrxParser::configureTransparency(param, models);
    PrxParser writer(cb, user);
    const ModelList written = writer.savePrx(param, models);
    if (!param.sliceConfig.color.isEstimate && param.sliceConfig.dither.enable) {
        // Emptied first, so that matrices and names of an earlier call do not stay beside the new
        // ones.
        param.vdbInfo.matrices.clear();
        param.vdbInfo.names.clear();
        writer.getVdbInfo(param, written);
    }
    return 0;
}

// The stop goes to whichever stage is running: the parser during the dither step, otherwise the
// engine. The result is 1 when no engine has been made yet.
int ModelManagerImpl::abortSlice()
{
    if (voxelStepRunning) {
        parser.abortPrx(true);
        return 0;
    }
    if (Ambrine::BraEngine* e = engine.load())
        return e->abortSlice();
    return 1;
}

int ModelManagerImpl::getCurrLayer(int& current)
{
    Ambrine::BraEngine* const e = engine.load();
    // With no engine yet, current keeps the value the caller gave it, so the caller must look at
    // the return code first.
    if (!e)
        return 1;
    return e->sliceCurrentLayer(current);
}

void ModelManagerImpl::clearCurrLayer()
{
    if (Ambrine::BraEngine* e = engine.load())
        e->clearCurrentLayer();
}

int ModelManagerImpl::getEstimateResult(std::vector<std::int64_t>& usage, std::vector<int>& channels,
                                        std::vector<int>& intervals)
{
    Ambrine::BraEngine* const e = engine.load();
    // Here a missing engine gives -1, where getCurrLayer() gives 1; the three lists are then left
    // untouched.
    if (!e)
        return -1;
    e->getEstimateResult(usage, channels, intervals);
    return 0;
}

int ModelManagerImpl::savePrintInfo(SliceInfo&, const PrxParam&, const std::vector<ModelPtr>&, brarepair::RepairCB,
                                    void*)
{
    return 0;
}

} // namespace graph
