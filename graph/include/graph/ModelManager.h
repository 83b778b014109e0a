/*
 * Gathers the work on models behind one abstract class, with plain records that its methods fill
 * in. A call usually receives models from the caller, writes its products through reference
 * parameters and returns a status, so an output is worth reading after the status has been looked
 * at. Long operations take a progress function and an opaque pointer that goes with it. Some calls
 * depend on order: the load notes and the write failure describe the latest load or save, and the
 * slice stop flag has to be set before the slicing call that reads it. The declaration at the end
 * lets Qt find the interface on an object at run time.
 */
#pragma once

// The core interface through which the graph facade loads, saves, checks,
// repairs, measures and slices models. Models live in the scene and are
// passed in; the manager keeps almost no state of its own. Results are int
// codes: 0 success, 1 failure, 2 out of memory, 3 invalid data or another
// exception; worker repairs add 1001 cancelled and 1002 time budget used up.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include "bramesh/AABB.h"
#include "bramesh/HoleFixMode.h"
#include "bramesh/Matrix3.h"
#include "bramesh/Matrix4.h"
#include "bramesh/MeshCheck.h"
#include "bramesh/Vector3.h"
#include "graph/EditManager.h"
#include "graph/MeshDefectData.h"
#include <tolvikclient/RepairOptions.h>
#include "graph/SliceInfo.h"
#include "graph/WriteFailure.h"

namespace bramesh {
// Used here just as the target of a shared pointer, so the declaration is enough; code that looks
// inside a mesh includes its own header.
class Mesh;
}

namespace brarepair {
// A plain progress function of a percent and the caller's pointer; null
// means that no progress is wanted.
using RepairCB = void (*)(int percent, void* user);
} // namespace brarepair

namespace graph {

class Model;
// Passed by reference throughout, which keeps its definition out of this header; callers that
// build one need the full type.
struct PrxParam;

using ModelPtr = std::shared_ptr<Model>;

// Unscoped, so the values enter namespace graph directly and convert to int without a cast; the
// fixed underlying type keeps the size at 32 bits.
enum OrientType : std::int32_t {
    OrientMinArea = 0,
    OrientMinSpan = 1,
    OrientMinProjection = 2,
};

// The defaults describe one unmoved, unscaled mesh with no content, except for the rotation.
struct ModelInfo
{
    std::string name;
    std::string type = "mesh";
    int modelCount = 1;
    int vertexCount = 0;
    int facetCount = 0;
    float area = 0.0f;
    float volume = 0.0f;
    bramesh::AABB aabb;
    bramesh::Vector3 translation{0.0f, 0.0f, 0.0f};
    // Fill this before using it: a zero matrix turns the point (1, 2, 3) into (0, 0, 0), whereas
    // an identity would leave it alone.
    bramesh::Matrix3 rotation; // zero, not the identity
    bramesh::Vector3 scale{1.0f, 1.0f, 1.0f};
    float layerThickness = 0.0f;
    int layerCount = 0;
};

struct ModelsInfo
{
    // Unsigned, unlike the counts below it. Comparing it with one of them converts the int, so -1
    // would compare as 4294967295.
    std::uint32_t modelCount = 0;
    int countSum = 0;
    int vertexCount = 0;
    int facetCount = 0;
    // A float counts whole units exactly only up to 16777216; adding 1 to a total of that size
    // leaves it unchanged, so sum many small areas in a wider type.
    float area = 0.0f;
    float volume = 0.0f;
    bramesh::AABB aabb;
};

// What a load refused its file for, or passed over while reading it, for
// the caller to tell the user.
enum class LoadNote { FlatOrTooSmall, MalformedMetadata };

class ModelManager
{
public:
    // Lets an implementation be deleted through a ModelManager pointer; the interface does not
    // derive from QObject, whose destructor would otherwise serve.
    virtual ~ModelManager() = default;

    // The notes of the last loadModel call on this manager's thread.
    virtual std::vector<LoadNote> lastLoadNotes() const { return {}; }
    // Why the system refused the writes of the last saveMesh or savePrm
    // (empty after a success, or a failure that was not the system's).
    virtual WriteFailure lastWriteFailure() const { return {}; }

    // The progress function is a bare function pointer and cannot capture, so its state travels
    // through user, which must stay valid during the call. askScaleUp may capture, but calling an
    // empty std::function throws std::bad_function_call.
    virtual int loadModel(std::vector<ModelPtr>& models, bool& isError, const QString& path, brarepair::RepairCB cb,
                          void* user, int startPercent, int finalPercent,
                          std::function<bool(const QString&)> askScaleUp) = 0;
    virtual int loadModels(std::vector<std::vector<ModelPtr>>& models, bool& isError, const QStringList& paths,
                           brarepair::RepairCB cb, void* user) = 0;
    // Read lastWriteFailure before the next saveMesh or savePrm, since it speaks of the latest of
    // them alone.
    virtual int saveMesh(const QString& path, const std::vector<ModelPtr>& models, bool binary,
                         brarepair::RepairCB cb, void* user) = 0;
    virtual int save2Slc(const QString& path, const PrxParam& param, float layerHeight, brarepair::RepairCB cb,
                         void* user) = 0;
    // The parameters are not const here, unlike in the neighbouring calls, so the caller's object
    // may come back changed.
    virtual int saveModelPrx(PrxParam& param, const std::vector<ModelPtr>& models, brarepair::RepairCB cb,
                             void* user) = 0;
    // The base setSliceAbortFlag discards its pointer. An implementation that honours the flag
    // during this call has to override that method as well.
    virtual int saveZqx(const PrxParam& param, const std::vector<ModelPtr>& models, bool flag,
                        brarepair::RepairCB cb, void* user) = 0;
    virtual int saveZqx2(const PrxParam& param, const std::vector<ModelPtr>& models, const PrxParam& param2,
                         const std::vector<ModelPtr>& models2, bool flag, brarepair::RepairCB cb, void* user) = 0;
    virtual int abortSlice() = 0;
    // The stop flag of the slice task that calls saveZqx next, or null. It
    // is read for the whole run, so a stop raised before the engine starts is
    // not lost; the flag must outlive the run.
    virtual void setSliceAbortFlag(const std::atomic<bool>* flag) { (void)flag; }
    // The layer arrives in current; the return value is the status.
    virtual int getCurrLayer(int& current) = 0;
    virtual void clearCurrLayer() = 0;
    virtual int savePrintInfo(SliceInfo& info, const PrxParam& param, const std::vector<ModelPtr>& models,
                              brarepair::RepairCB cb, void* user) = 0;
    virtual int saveSlc(const QString& path, const std::vector<ModelPtr>& models, brarepair::RepairCB cb,
                        void* user) = 0;
    virtual int loadPrm(std::vector<ModelPtr>& models, const QString& path, brarepair::RepairCB cb, void* user) = 0;
    virtual int savePrm(const QString& path, const QString& imagePath, brarepair::RepairCB cb, void* user) = 0;
    // The pair shares ownership of the mesh, so the mesh lives at least as long as the caller
    // keeps the pair.
    virtual int getMeshInfo(std::pair<std::shared_ptr<bramesh::Mesh>, bramesh::Matrix4>& info,
                            const ModelPtr& model) = 0;
    virtual bool getModelsTriCnt(const std::vector<ModelPtr>& models, int& facetCount) = 0;
    virtual int removeMesh(const ModelPtr& model) = 0;
    virtual std::vector<ModelPtr> getSlcModel() = 0;
    virtual QStringList getSupprotedMeshExt() = 0;
    virtual QStringList getSupprotedMeshExtExceptStep() = 0;
    virtual QStringList getSupportedSlcExt() = 0;
    virtual QStringList getSupprotedPrmExt() = 0;
    virtual QString getLastModelFile() = 0;
    virtual bool isMeshError(const ModelPtr& model) = 0;
    virtual int repairMesh(const std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user) = 0;
    virtual int getModelType(const ModelPtr& model) = 0;
    virtual void removeUnrenderableModel() = 0;
    virtual std::vector<ModelPtr> getHoleModels() = 0;
    virtual int getHoleCount(const ModelPtr& model) = 0;
    virtual int calcModelLayoutOrientation(std::vector<ModelLayoutOrient>& orients, ModelLayoutOrient2& orient2,
                                           const std::vector<ModelPtr>& models, OrientType type,
                                           brarepair::RepairCB cb, void* user) = 0;
    virtual std::string getModelName(const ModelPtr& model) = 0;
    virtual QColor getModelColor(const ModelPtr& model) = 0;
    virtual int getModelMaterialType(const ModelPtr& model, std::string& text) = 0;
    virtual std::string getModelRealName(const ModelPtr& model) = 0;
    // The facet count comes before the vertex count, the reverse of the order in ModelsInfo. Both
    // are int references, so swapped arguments compile silently.
    virtual bool getModelsInfo(const std::vector<ModelPtr>& models, int& facetCount, int& vertexCount,
                               float& area) = 0;
    virtual void getModelInfo(const ModelPtr& model, ModelInfo& info, bool withAreas) = 0;
    virtual void getModelsInfo(const std::vector<ModelPtr>& models, ModelsInfo& info) = 0;
    virtual int checkModelErr(const ModelPtr& model, bramesh::meshCheck_t& check, int stage, bool flag,
                              brarepair::RepairCB cb, void* user) = 0;
    virtual int checkModelsErr(const std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user) = 0;
    // The model pointer is a mutable reference, so the call can make it point to another model;
    // copies held elsewhere would keep the old one. Compare the result with 0 instead of testing
    // for 1, since repairs have further codes.
    virtual int repairModelAuto(ModelPtr& model, bramesh::HOLEFIX_MOD mode, float value, int& done,
                                brarepair::RepairCB cb, void* user, RepairOptions options) = 0;
    virtual bool hasPendingRepair(const ModelPtr& model) = 0;
    virtual bool showRepairBefore(const ModelPtr& model, bool before) = 0;
    virtual bool finishRepairReview(const ModelPtr& model, bool keepRepaired) = 0;
    virtual void resetShellFit(const ModelPtr& model) = 0;
    // Returns a copy: editing it has no effect on the model's stored result until it is passed to
    // setCheckResult.
    virtual bramesh::meshCheck_t getCheckResult(const ModelPtr& model) = 0;
    virtual void setCheckResult(const ModelPtr& model, const bramesh::meshCheck_t& check) = 0;
    virtual void updateMeshDisplay(const ModelPtr& model) = 0;
    // Needs a named, non-const pointer for the model, while the facet index may be a temporary.
    virtual float getFacetArea(ModelPtr& model, const int& facet) = 0;
    virtual int repairShells(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user) = 0;
    virtual int repairAllAnti(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user) = 0;
    virtual int repairStitch(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user) = 0;
    virtual int repairAllHole(const ModelPtr& model, bramesh::HOLEFIX_MOD mode, int& done, brarepair::RepairCB cb,
                              void* user) = 0;
    virtual int repairIntersectFace(const ModelPtr& model, int& done, bool removeAll, brarepair::RepairCB cb,
                                    void* user) = 0;
    virtual bool checkProjErr(const std::vector<ModelPtr>& models) = 0;
    virtual int updateMeshData(std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user) = 0;
    virtual void recoverMeshData() = 0;
    virtual bool isModelChanged(const ModelPtr& model) = 0;
    virtual void setModelChanged(const ModelPtr& model, bool changed) = 0;
    virtual bool clearRepairModel() = 0;
    virtual void setCheckErrAuto(bool on) = 0;
    virtual int shellsToParts(std::vector<ModelPtr>& parts, ModelPtr& model, const std::vector<int>& shells,
                              brarepair::RepairCB cb, void* user) = 0;
    virtual void setForceStopCheck(bool stop) = 0;
    virtual void getModelScale(const ModelPtr& model, float& x, float& y, float& z) = 0;
    // Takes no model, so the arguments do not show which models change; getModelScale, by
    // contrast, names its model.
    virtual void updatePickedModelScale(float x, float y, float z) = 0;
    virtual int getEstimateResult(std::vector<std::int64_t>& usage, std::vector<int>& channels,
                                  std::vector<int>& intervals) = 0;
    virtual bool invalidModelSize(bool picked) = 0;
    virtual bool errorModelSize(bool picked) = 0;
    virtual std::vector<std::string> getModelsFileName(const std::vector<ModelPtr>& models) = 0;
    virtual int repairVDB(const std::vector<ModelPtr>& models, const QString& folder, brarepair::RepairCB cb,
                          void* user) = 0;
    virtual VdbDiagnoseResult getVdbCheckResult(const ModelPtr& model) = 0;
    virtual void setVdbCheckResult(const ModelPtr& model, const VdbDiagnoseResult& result) = 0;
};

} // namespace graph

// Must stand outside any namespace, after the class. The string is what qobject_cast compares, so
// an implementing QObject lists the interface in Q_INTERFACES. It does not reflect the methods:
// after adding, removing or reordering virtuals, rebuild callers and implementations together, or
// the cast succeeds on a mismatched method table.
Q_DECLARE_INTERFACE(graph::ModelManager, "ModelManager")
