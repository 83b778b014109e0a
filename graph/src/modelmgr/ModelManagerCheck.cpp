// The triangle check, the batch check over the worker's voxel diagnosis and
// the classic in-process repairs with their accept and restore brackets.

#include "ModelManagerImpl.h"

#include <cstdio>

#include <QFileInfo>

#include "ModelManagerErrors.h"
#include "RepairPipelineAdapter.h"
#include "RepairedLook.h"
#include "bramesh/Mesh.h"
#include "graph/DataCache.h"
#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

void report(brarepair::RepairCB cb, void* user, int percent)
{
    // The callback may be null throughout this code; going through here spares the callers the
    // test.
    if (cb)
        cb(percent, user);
}

// The stored diagnosis still describes the mesh the model shows.
bool diagnosisValid(const std::shared_ptr<MeshModel>& model, VdbDiagnoseResult& result)
{
    // result is filled even when the answer is false, so a caller must not take a filled result as
    // proof of validity. The mesh must also carry defect data: a finished diagnosis without it
    // counts as outdated and leads to a new check.
    model->getVdbCheckResult(result);
    const auto& mesh = model->getModelMesh();
    return result.checked && mesh && mesh->defectData() != nullptr;
}

// Flag 1 means errors and 2 means none, the same coding isMeshError reads; 0 is left for a model
// without a verdict. A status of 0 or below therefore gives 2.
void setErrorFromDiagnosis(const std::shared_ptr<MeshModel>& model, const VdbDiagnoseResult& result)
{
    model->setError(ErrorFlag{result.status > 0 ? 1 : 2});
}

// The colour a repaired mesh without sub-meshes to follow is drawn in: the
// source's first material colour, or the model colour.
Color plainColour(const RenderMesh& source, const MeshModel& model)
{
    // Null sub-meshes and sub-meshes without a material are passed over, so the colour may come
    // from a later sub-mesh than the first.
    for (const auto& s : source.subMeshes())
        if (s && s->material())
            return s->material()->color();
    return model.color();
}

} // namespace

// Works in two ways. With checkErrAuto on, it checks the triangles now and stores flag and result
// in the model; with it off, it runs no check and answers from the stored flag.
bool ModelManagerImpl::isMeshError(const ModelPtr& model)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh)
        return false;
    if (checkErrAuto) {
        bramesh::meshCheck_t check;
        checkModelErr(mesh->getModelMesh()->toMesh(), check, 0, false, true, nullptr, nullptr);
        mesh->setError(ErrorFlag{check.errLevel > 0 ? 1 : 2});
        mesh->setCheckResult(check);
        // The original result is filled in once, by the first check, and later checks leave it
        // alone. recoverMeshData puts it back, so overwriting it here would lose the findings that
        // belong to the mesh before repair.
        bramesh::meshCheck_t original;
        mesh->getOriginalCheckResult(original);
        if (!original.isChecked)
            mesh->setOriginalCheckResult(check);
        PublicFunc::updateSameModelErrStatus(model, false);
        return check.errLevel > 0;
    }
    // Flag 1 answers true and 2 false. A model still at 0 is marked 1 and reported as faulty, so
    // the next call gives the same answer through the branch above.
    const int flag = mesh->errorFlag().value;
    if (flag != 0)
        return flag == 1;
    mesh->setError(ErrorFlag{1});
    return true;
}

// Returns 1 when errors were found and 0 otherwise, which includes a null mesh and a stopped
// check. A caller that must tell "no errors" from "not checked" has to look at check.isChecked.
// The unnamed bool has no effect.
int ModelManagerImpl::checkModelErr(const std::shared_ptr<bramesh::Mesh>& mesh, bramesh::meshCheck_t& check,
                                    int stage, bool, bool rebuild, brarepair::RepairCB cb, void* user)
{
    if (!mesh)
        return 0;
    if (!mesh->isRepairInit())
        mesh->initRepair();
    // One repairModel serves all checks and repairs, so the previous mesh has to go before the new
    // one is set. It stays loaded after the return, and classicRepair relies on that when it runs
    // its repair on it.
    repairModel.clear();
    repairModel.setMeshPtr(mesh, rebuild);
    if (cb) {
        // In a batch the bar moves a tenth into this model's own share: with batchBegin 20 and
        // batchEnd 40 it shows 22. Outside a batch the starting value depends on the stage.
        if (inBatch)
            cb(batchBegin + static_cast<int>((batchEnd - batchBegin) * 0.1), user);
        else if (stage == 0)
            cb(10, user);
        else if (stage == 1 || stage == 3)
            cb(53, user);
        else if (stage == 2)
            cb(2, user);
    }
    // Leaves before isChecked is set, which is how a caller recognises a stopped check.
    if (forceStop) {
        std::printf("======stop after setMeshPtr======\n");
        std::fflush(stdout);
        return 0;
    }
    const bool errors = repairModel.checkModel(check, stage, inBatch, cb, user, inBatch ? batchBegin : 0,
                                               inBatch ? batchEnd : 0);
    check.isChecked = true;
    return errors ? 1 : 0;
}

// Here the return value tells whether the check ran, not whether the model has errors: 1 for a
// model that is no mesh, 0 when the check went through, and the codes of runGuarded for
// exceptions. The verdict lies in the model's error flag and its stored diagnosis; check is merely
// cleared.
int ModelManagerImpl::checkModelErr(const ModelPtr& model, bramesh::meshCheck_t& check, int stage, bool,
                                    brarepair::RepairCB cb, void* user)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh)
        return 1;
    return runGuarded([&] {
        check.clear();
        checkVdbModelWithProgress(model, cb, user);
        VdbDiagnoseResult result;
        mesh->getVdbCheckResult(result);
        // Without a finished diagnosis the earlier error flag stays as it was.
        if (result.checked)
            setErrorFromDiagnosis(mesh, result);
        std::printf("check done!\n");
        std::fflush(stdout);
        PublicFunc::updateSameModelErrStatus(model, false);
        mesh->setModelChanged(false);
        // In a batch the end value is left to checkModelsErr, since 100 here would make the bar
        // jump after the first model. Stage 3 stops at 95 because updateMeshData still has work to
        // do and reports 100 itself.
        if (cb && !inBatch)
            cb(stage == 3 ? 95 : 100, user);
        return 0;
    });
}

// Models whose diagnosis is still valid just get their flag set from it; the rest are collected
// first, so that progress is divided among the models that need work. Returns the code of the last
// model checked, or 0 when none had to be.
int ModelManagerImpl::checkModelsErr(const std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user)
{
    std::vector<std::shared_ptr<MeshModel>> toCheck;
    for (const auto& m : models) {
        auto mesh = PublicFunc::modelToMeshModel(m);
        if (!mesh)
            continue;
        VdbDiagnoseResult result;
        if (diagnosisValid(mesh, result))
            setErrorFromDiagnosis(mesh, result);
        else
            toCheck.push_back(mesh);
    }
    batchBegin = 0;
    batchEnd = 0;
    inBatch = true;
    const std::size_t n = toCheck.size();
    int r = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (forceStop) {
            std::printf("======stop checkModelsErr======\n");
            std::fflush(stdout);
            break;
        }
        VdbDiagnoseResult result;
        // Asked again because a diagnosis may have become valid since the first pass, for instance
        // when the list names the same model twice.
        if (diagnosisValid(toCheck[i], result)) {
            report(cb, user, static_cast<int>(double(i + 1) / double(n) * 100.0));
            continue;
        }
        // Neighbouring shares meet without a gap, as the end of one is computed like the beginning
        // of the next: with three models the second runs from 33 to 66 and the third from 66 to
        // 100.
        batchBegin = static_cast<int>(double(i) / double(n) * 100.0);
        batchEnd = static_cast<int>(double(i + 1) / double(n) * 100.0);
        bramesh::meshCheck_t check;
        r = checkModelErr(toCheck[i], check, 0, true, cb, user);
        report(cb, user, batchEnd);
    }
    // A stop request ends with the batch it was meant for. Going through the setter clears the
    // engine's flag as well; otherwise the next check could stop at once.
    setForceStopCheck(false);
    batchBegin = 0;
    batchEnd = 0;
    inBatch = false;
    report(cb, user, 100);
    return r;
}

void ModelManagerImpl::setForceStopCheck(bool stop)
{
    // Two flags are kept in step: the manager's is tested between models and before the engine
    // starts, the other is handed to repairModel for its own use.
    forceStop = stop;
    repairModel.setForceStopCheck(stop);
}

void ModelManagerImpl::setCheckErrAuto(bool on)
{
    checkErrAuto = on;
}

bramesh::meshCheck_t ModelManagerImpl::getCheckResult(const ModelPtr& model)
{
    bramesh::meshCheck_t result;
    if (model)
        model->getCheckResult(result);
    return result;
}

void ModelManagerImpl::setCheckResult(const ModelPtr& model, const bramesh::meshCheck_t& check)
{
    if (model)
        model->setCheckResult(check);
}

void ModelManagerImpl::updateMeshDisplay(const ModelPtr& model)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model))
        mesh->updateMesh();
}

VdbDiagnoseResult ModelManagerImpl::getVdbCheckResult(const ModelPtr& model)
{
    VdbDiagnoseResult result;
    if (model)
        model->getVdbCheckResult(result);
    return result;
}

void ModelManagerImpl::setVdbCheckResult(const ModelPtr& model, const VdbDiagnoseResult& result)
{
    if (model)
        model->setVdbCheckResult(result);
}

void ModelManagerImpl::resetShellFit(const ModelPtr&)
{
    // The setting belongs to the scene, so the model passed in makes no difference.
    Singleton<Scene>::getInstance()->setShellFit(false);
}

bool ModelManagerImpl::hasPendingRepair(const ModelPtr& model)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    return mesh && mesh->hasPendingRepair();
}

bool ModelManagerImpl::showRepairBefore(const ModelPtr& model, bool before)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    return mesh && mesh->showRepairBefore(before);
}

bool ModelManagerImpl::finishRepairReview(const ModelPtr& model, bool keepRepaired)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh || !mesh->finishRepairReview(keepRepaired))
        return false;
    // The side that was let go (the repair when restoring) was freed just
    // now; without this its memory stays with the process.
    repairmemory::releaseUnused();
    return true;
}

// --- classic repairs -------------------------------------------------------------

int ModelManagerImpl::classicRepair(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user,
                                    const std::function<bool(brarepair::RepairModel&)>& repair)
{
    // On this early return done keeps the caller's value; past it, done is 1 whatever the repair
    // achieves.
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh || !mesh->getModelMesh())
        return 1;
    done = 1;
    checkVdbModel(model, RepairOptions(), false);
    // The engine works on this model's triangles: hand them over and find
    // what the repair works on.
    const auto source = mesh->classicRepairSource();
    // This one mesh object is what the check loads into repairModel, what the repair alters, and
    // what repairedRenderMesh reads afterwards. A second toMesh call in its place would lose the
    // repair.
    auto triangles = source->toMesh();
    bramesh::meshCheck_t check;
    // A stop meant for a running check must not hit this one: checkModelErr would return early
    // with isChecked false, and the repair would end with 1. The request is put back afterwards
    // for whoever it was meant for.
    const bool stop = forceStop;
    forceStop = false;
    checkModelErr(triangles, check, 2, false, true, nullptr, nullptr);
    forceStop = stop;
    if (!check.isChecked)
        return 1;
    const bool changed = repair(repairModel);
    // A repair that found nothing to change stages no mesh, so the model keeps its look; the call
    // still returns 0.
    if (changed)
        mesh->stageClassicRepair(repairedRenderMesh(*triangles, *source, plainColour(*source, *mesh)));
    mesh->repairFlag(changed);
    PublicFunc::updateSameModelErrStatus(model, true);
    report(cb, user, 100);
    return 0;
}

int ModelManagerImpl::repairShells(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user)
{
    // The lambda may capture cb and user by reference because classicRepair calls it before
    // returning. The other repairs below do the same and differ just in the engine method they
    // name.
    return classicRepair(model, done, cb, user, [&](brarepair::RepairModel& r) { return r.repairShells(cb, user); });
}

int ModelManagerImpl::repairAllAnti(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user)
{
    return classicRepair(model, done, cb, user,
                         [&](brarepair::RepairModel& r) { return r.repairAllAntiNormals(cb, user); });
}

int ModelManagerImpl::repairStitch(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user)
{
    return classicRepair(model, done, cb, user, [&](brarepair::RepairModel& r) { return r.repairStitch(cb, user); });
}

int ModelManagerImpl::repairAllHole(const ModelPtr& model, bramesh::HOLEFIX_MOD mode, int& done,
                                    brarepair::RepairCB cb, void* user)
{
    return classicRepair(model, done, cb, user,
                         [&](brarepair::RepairModel& r) { return r.repairAllHole(mode, cb, user); });
}

int ModelManagerImpl::repairIntersectFace(const ModelPtr& model, int& done, bool removeAll, brarepair::RepairCB cb,
                                          void* user)
{
    return classicRepair(model, done, cb, user,
                         [&](brarepair::RepairModel& r) { return r.repairIntersectFace(removeAll, cb, user); });
}

int ModelManagerImpl::repairMesh(const std::vector<ModelPtr>&, brarepair::RepairCB, void*)
{
    return 0;
}

bool ModelManagerImpl::checkProjErr(const std::vector<ModelPtr>&)
{
    return true;
}

// Accepts pending mesh updates. models is output: the loop walks the scene's own models and
// appends those that were updated, without clearing what the list already held.
int ModelManagerImpl::updateMeshData(std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user)
{
    return runGuarded([&] {
        for (const auto& m : Singleton<Scene>::getInstance()->getModel()) {
            auto mesh = PublicFunc::modelToMeshModel(m);
            if (!mesh)
                continue;
            bool changed = false;
            if (mesh->updateMeshData(changed, cb, user)) {
                const std::string name = mesh->name();
                // The mark is added once: part.STL, with base name part, becomes part_fixed.stl
                // with its suffix in lower case, and a second repair leaves that name alone.
                if (name.find("_fixed.") == std::string::npos) {
                    const std::string suffix =
                        QFileInfo(QString::fromStdString(name)).suffix().toLower().toStdString();
                    const std::string fixedName = PublicFunc::getBaseName(name) + "_fixed." + suffix;
                    mesh->setName(fixedName);
                    // Asked for after the renaming and with the new name, as the old number was
                    // counted among models of the old name.
                    mesh->setSequence(Singleton<DataCache>::getInstance()->getModelNameSequence(fixedName, m));
                }
                // When changed is set, the current findings become the new baseline. Otherwise the
                // baseline is replaced by an empty record and the model is checked again as stage
                // 3, which also ends at 95.
                if (changed) {
                    bramesh::meshCheck_t current;
                    mesh->getCheckResult(current);
                    mesh->setOriginalCheckResult(current);
                    report(cb, user, 95);
                } else {
                    bramesh::meshCheck_t record;
                    mesh->setOriginalCheckResult(record);
                    checkModelErr(m, record, 3, false, cb, user);
                }
                models.push_back(m);
            }
            // Done for updated and untouched meshes alike: from here on the part belongs to the
            // accepted scene, and recoverMeshData will no longer remove it.
            mesh->setNewPart(false);
        }
        report(cb, user, 100);
        return 0;
    });
}

void ModelManagerImpl::recoverMeshData()
{
    Scene* scene = Singleton<Scene>::getInstance();
    // A copy of the list, since removeModel below changes the scene while the loop is running.
    const auto models = scene->getModel();
    for (const auto& m : models) {
        auto mesh = PublicFunc::modelToMeshModel(m);
        if (!mesh)
            continue;
        // A part added since the last accept has no earlier state to return to, so it leaves the
        // scene.
        if (mesh->isNewPart()) {
            scene->removeModel(m);
            continue;
        }
        mesh->setNewPart(false);
        // Asked before recoverMeshData, while the model can still tell that it was repaired.
        if (mesh->isModelRepaired())
            mesh->setModelChanged(true);
        mesh->recoverMeshData();
        bramesh::meshCheck_t original;
        mesh->getOriginalCheckResult(original);
        // An original record that was never checked would wipe the current findings with an empty
        // result, so it is not copied.
        if (original.isChecked)
            mesh->setCheckResult(original);
    }
    // repairModel may still hold triangles of a repair that has just been undone.
    if (!models.empty())
        repairModel.clear();
}

bool ModelManagerImpl::clearRepairModel()
{
    repairModel.clear();
    return true;
}

} // namespace graph
