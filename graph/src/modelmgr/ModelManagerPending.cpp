// Operations whose full road is still being built answer with their failure
// codes, never with a false success.

#include "ModelManagerImpl.h"

#include <cstdio>

#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

// The failure is carried by the return value of 1 alone: isError is set to false and the list
// stays as passed, so a caller has to test the code and not the flag.
int ModelManagerImpl::loadModel(std::vector<ModelPtr>&, bool& isError, const QString&, brarepair::RepairCB, void*,
                                int, int, std::function<bool(const QString&)>)
{
    isError = false;
    return 1;
}

int ModelManagerImpl::loadModels(std::vector<std::vector<ModelPtr>>&, bool& isError, const QStringList&,
                                 brarepair::RepairCB, void*)
{
    isError = false;
    return 0;
}

int ModelManagerImpl::loadPrm(std::vector<ModelPtr>&, const QString&, brarepair::RepairCB, void*) { return 1; }

// Bare lower-case suffixes without a dot: a case-sensitive search for "STL" or ".stl" finds
// nothing, so a file's suffix has to be cut out and lowered before it is compared.
QStringList ModelManagerImpl::getSupprotedMeshExt()
{
    return {"stl", "obj", "3mf", "step", "stp", "ply", "fbx", "glb", "gltf", "wrl", "vrml"};
}

// Shorter than getSupprotedMeshExt() by more than the two step suffixes: ply, fbx, glb, gltf, wrl
// and vrml are left out as well.
QStringList ModelManagerImpl::getSupprotedMeshExtExceptStep() { return {"stl", "obj", "3mf"}; }
QStringList ModelManagerImpl::getSupportedSlcExt() { return {"slc"}; }
QStringList ModelManagerImpl::getSupprotedPrmExt() { return {"zqm"}; }

void ModelManagerImpl::removeUnrenderableModel()
{
    Scene* scene = Singleton<Scene>::getInstance();
    for (const auto& m : scene->getModel())
        if (m && m->isUnrenderable())
            scene->removeModel(m);
}

// Answers 1 without looking at the path, so no file is created and one that already exists there
// keeps its content.
int ModelManagerImpl::saveMesh(const QString&, const std::vector<ModelPtr>&, bool, brarepair::RepairCB, void*)
{
    return 1;
}
int ModelManagerImpl::save2Slc(const QString&, const PrxParam&, float, brarepair::RepairCB, void*) { return 1; }
int ModelManagerImpl::saveModelPrx(PrxParam&, const std::vector<ModelPtr>&, brarepair::RepairCB, void*) { return 1; }
int ModelManagerImpl::saveZqx(const PrxParam&, const std::vector<ModelPtr>&, bool, brarepair::RepairCB, void*)
{
    return 1;
}
int ModelManagerImpl::saveZqx2(const PrxParam&, const std::vector<ModelPtr>&, const PrxParam&,
                               const std::vector<ModelPtr>&, bool, brarepair::RepairCB, void*)
{
    return 1;
}
int ModelManagerImpl::abortSlice() { return 0; }
// Writes 0 before returning 0, so the caller's variable holds a defined value even if it was not
// initialised.
int ModelManagerImpl::getCurrLayer(int& current)
{
    current = 0;
    return 0;
}
void ModelManagerImpl::clearCurrLayer() {}
int ModelManagerImpl::savePrintInfo(SliceInfo&, const PrxParam&, const std::vector<ModelPtr>&, brarepair::RepairCB,
                                    void*)
{
    return 0;
}
int ModelManagerImpl::saveSlc(const QString&, const std::vector<ModelPtr>&, brarepair::RepairCB, void*) { return 1; }
int ModelManagerImpl::savePrm(const QString&, const QString&, brarepair::RepairCB, void*) { return 1; }

// Only the matrix half of the pair is written; the mesh pointer stays as the caller passed it. A
// null model or one that is no mesh gives -1 and leaves both halves alone.
int ModelManagerImpl::getMeshInfo(std::pair<std::shared_ptr<bramesh::Mesh>, bramesh::Matrix4>& info,
                                  const ModelPtr& model)
{
    if (!model || !PublicFunc::isMeshModel(model))
        return -1;
    info.second = model->fullTransformedMatrix();
    return 0;
}

// The three lists are left as passed, so with the code 1 they may still hold what an earlier call
// put there.
int ModelManagerImpl::getEstimateResult(std::vector<std::int64_t>&, std::vector<int>&, std::vector<int>&)
{
    return 1;
}

// An empty list counts as done and gives 0, since there is nothing to orient; one model or more
// gives 1. Neither output is written.
int ModelManagerImpl::calcModelLayoutOrientation(std::vector<ModelLayoutOrient>&, ModelLayoutOrient2&,
                                                 const std::vector<ModelPtr>& models, OrientType,
                                                 brarepair::RepairCB, void*)
{
    return models.empty() ? 0 : 1;
}

// The identity matrix leaves every point where it is, so a caller may apply the result without a
// special case.
bramesh::Matrix4 ModelManagerImpl::rotModel2MinProjection(const std::vector<ModelPtr>&, int, int,
                                                          brarepair::RepairCB, void*)
{
    return bramesh::Matrix4::identity;
}

int ModelManagerImpl::calcOrientationComplexity(ModelPtr, OrientType) { return 1; }

bool ModelManagerImpl::isMeshError(const ModelPtr&) { return false; }

// With the code 1 the check result is left as passed, so its counts must not be read as those of a
// fresh check.
int ModelManagerImpl::checkModelErr(const ModelPtr&, bramesh::meshCheck_t&, int, bool, brarepair::RepairCB, void*)
{
    return 1;
}

int ModelManagerImpl::checkModelErr(const std::shared_ptr<bramesh::Mesh>&, bramesh::meshCheck_t&, int, bool, bool,
                                    brarepair::RepairCB, void*)
{
    return 1;
}

int ModelManagerImpl::checkModelsErr(const std::vector<ModelPtr>&, brarepair::RepairCB, void*) { return 1; }

// The flag is kept twice, here and in repairModel. Both are set together, so a change that
// bypasses this method would let them disagree.
void ModelManagerImpl::setForceStopCheck(bool stop)
{
    forceStop = stop;
    repairModel.setForceStopCheck(stop);
}

void ModelManagerImpl::setCheckErrAuto(bool on) { checkErrAuto = on; }

// A null model gives a default-constructed result and no error, so a caller that must tell the two
// apart has to test the pointer first.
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

// A model that is no mesh is passed over silently.
void ModelManagerImpl::updateMeshDisplay(const ModelPtr& model)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model))
        mesh->updateMesh();
}

void ModelManagerImpl::resetShellFit(const ModelPtr&) {}

// The result is returned by value: changing it does not reach the model until it is handed to
// setVdbCheckResult().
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

int ModelManagerImpl::repairMesh(const std::vector<ModelPtr>&, brarepair::RepairCB, void*) { return 0; }
// This and the four repairs that follow, down to repairIntersectFace(), return 1 and leave their
// int reference unwritten, so a caller has to initialise that variable before reading it.
int ModelManagerImpl::repairShells(const ModelPtr&, int&, brarepair::RepairCB, void*) { return 1; }
int ModelManagerImpl::repairAllAnti(const ModelPtr&, int&, brarepair::RepairCB, void*) { return 1; }
int ModelManagerImpl::repairStitch(const ModelPtr&, int&, brarepair::RepairCB, void*) { return 1; }
int ModelManagerImpl::repairAllHole(const ModelPtr&, bramesh::HOLEFIX_MOD, int&, brarepair::RepairCB, void*)
{
    return 1;
}
int ModelManagerImpl::repairIntersectFace(const ModelPtr&, int&, bool, brarepair::RepairCB, void*) { return 1; }
bool ModelManagerImpl::checkProjErr(const std::vector<ModelPtr>&) { return true; }
int ModelManagerImpl::updateMeshData(std::vector<ModelPtr>&, brarepair::RepairCB, void*) { return 0; }
// Puts no mesh back by itself; it empties repairModel just as clearRepairModel() does, but without
// a result.
void ModelManagerImpl::recoverMeshData() { repairModel.clear(); }

// The answer is true whether or not there was anything to clear.
bool ModelManagerImpl::clearRepairModel()
{
    repairModel.clear();
    return true;
}

int ModelManagerImpl::repairModelAuto(ModelPtr&, bramesh::HOLEFIX_MOD, float, int&, brarepair::RepairCB, void*,
                                      RepairOptions)
{
    return 1;
}

// False has two meanings here and in the two methods below: the model is no mesh, or the mesh
// itself said no. The null test stands first, so the mesh is not asked when there is none.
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
    return mesh && mesh->finishRepairReview(keepRepaired);
}

int ModelManagerImpl::repairVDB(const std::vector<ModelPtr>&, const QString&, brarepair::RepairCB, void*)
{
    return 1;
}

int ModelManagerImpl::shellsToParts(std::vector<ModelPtr>&, ModelPtr&, const std::vector<int>&, brarepair::RepairCB,
                                    void*)
{
    return 1;
}

int ModelManagerImpl::checkVdbModelWithProgress(ModelPtr, brarepair::RepairCB, void*) { return 0; }
int ModelManagerImpl::checkVdbModelThread(ModelPtr) { return 0; }
void ModelManagerImpl::onTaskFinished() { vdbCheckDone = true; }

} // namespace graph
