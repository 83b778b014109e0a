/*
 * Declares a Qt object that serves model loading, saving, slicing, measuring, orienting, checking
 * and repair, mostly through int results and a percent callback that carries the caller's user
 * pointer. A load fills the caller's list and leaves its side results, such as notes and the last
 * path, in fields that later loads overwrite, so they have to be read in between. Parsers that
 * take a plain function report through a static member, which is why the callback and its percent
 * range are static and shared by the whole process. Members without override are out of reach for
 * code that holds only the interface.
 */
#pragma once

// The one implementation of the model manager. Called from the GUI thread
// and from task worker threads without a lock of its own; the voxel check
// moves its work onto the manager's thread by queued invocation, so the
// thread that created the manager must run an event loop during that check.

#include <atomic>
#include <functional>
#include <memory>

#include <QFutureWatcher>
#include <QObject>

#include <brarepair/RepairModel.h>
#include <graph_model/FileFailure.h>

#include "graph/ModelManager.h"
#include "slice/PrxParser.h"
#include "slice/SliceParamPath.h"

namespace Ambrine {
// A declaration is enough because the class keeps the engine only as a pointer; code that calls or
// deletes it has to include the engine's own header.
class BraEngine;
}

namespace graph {

// Both types appear here only inside shared_ptr parameters, which may name incomplete types, so
// the header does not pull in their definitions.
class MeshModel;
class RenderMesh;

// QObject has to stay the first base because moc requires it. The second base is the plain
// interface, and Q_INTERFACES is what lets qobject_cast find it from a QObject pointer.
class ModelManagerImpl : public QObject, public ModelManager
{
    Q_OBJECT
    Q_INTERFACES(graph::ModelManager)

public:
    ModelManagerImpl();
    ~ModelManagerImpl() override;

    // --- loading -------------------------------------------------------------
    int loadModel(std::vector<ModelPtr>& models, bool& isError, const QString& path, brarepair::RepairCB cb,
                  void* user, int startPercent, int finalPercent,
                  std::function<bool(const QString&)> askScaleUp) override;
    int loadModels(std::vector<std::vector<ModelPtr>>& models, bool& isError, const QStringList& paths,
                   brarepair::RepairCB cb, void* user) override;
    // Returns a copy, so a later load does not change what the caller holds. loadModel clears the
    // notes at its start and loadModels collects them over the whole batch, repeating a note when
    // several files caused it.
    std::vector<LoadNote> lastLoadNotes() const override { return loadNotes; }
    // Translates the stored record into the interface's own type, so its users need not know
    // model::FileFailure. The values are matched by position: the disk-full flag first, then the
    // reason.
    WriteFailure lastWriteFailure() const override { return {writeFailure.isDiskFull, writeFailure.reason}; }
    int loadPrm(std::vector<ModelPtr>& models, const QString& path, brarepair::RepairCB cb, void* user) override;
    QStringList getSupprotedMeshExt() override;
    QStringList getSupprotedMeshExtExceptStep() override;
    QStringList getSupportedSlcExt() override;
    QStringList getSupprotedPrmExt() override;
    void removeUnrenderableModel() override;

    // --- saving and slice export ------------------------------------------
    int saveMesh(const QString& path, const std::vector<ModelPtr>& models, bool binary, brarepair::RepairCB cb,
                 void* user) override;
    int save2Slc(const QString& path, const PrxParam& param, float layerHeight, brarepair::RepairCB cb,
                 void* user) override;
    int saveModelPrx(PrxParam& param, const std::vector<ModelPtr>& models, brarepair::RepairCB cb,
                     void* user) override;
    int saveZqx(const PrxParam& param, const std::vector<ModelPtr>& models, bool flag, brarepair::RepairCB cb,
                void* user) override;
    int saveZqx2(const PrxParam& param, const std::vector<ModelPtr>& models, const PrxParam& param2,
                 const std::vector<ModelPtr>& models2, bool flag, brarepair::RepairCB cb, void* user) override;
    int abortSlice() override;
    // Stores the pointer only. The flag stays the property of the caller and must outlive its use
    // here, until another flag or nullptr is set.
    void setSliceAbortFlag(const std::atomic<bool>* flag) override { sliceAbortFlag = flag; }
    int getCurrLayer(int& current) override;
    void clearCurrLayer() override;
    int savePrintInfo(SliceInfo& info, const PrxParam& param, const std::vector<ModelPtr>& models,
                      brarepair::RepairCB cb, void* user) override;
    int saveSlc(const QString& path, const std::vector<ModelPtr>& models, brarepair::RepairCB cb,
                void* user) override;
    int savePrm(const QString& path, const QString& imagePath, brarepair::RepairCB cb, void* user) override;
    int getMeshInfo(std::pair<std::shared_ptr<bramesh::Mesh>, bramesh::Matrix4>& info,
                    const ModelPtr& model) override;
    int getEstimateResult(std::vector<std::int64_t>& usage, std::vector<int>& channels,
                          std::vector<int>& intervals) override;

    // Takes MeshModel pointers, so a caller with general ModelPtr objects has to convert them
    // first.
    int saveModel(const QString& path, const std::vector<std::shared_ptr<MeshModel>>& models, bool binary,
                  brarepair::RepairCB cb, void* user);
    int saveModel3mf(const QString& path, const std::vector<std::shared_ptr<MeshModel>>& models);
    // Overloads the interface's saveMesh by the second argument alone, here meshes paired with
    // their own matrix. An empty braced list in that place would fit both overloads and not
    // compile.
    int saveMesh(const QString& path,
                 const std::vector<std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>>& meshes, bool binary,
                 brarepair::RepairCB cb, void* user);

    // --- small queries ----------------------------------------------------------
    int removeMesh(const ModelPtr& model) override;
    std::vector<ModelPtr> getSlcModel() override;
    QString getLastModelFile() override;
    int getModelType(const ModelPtr& model) override;
    std::vector<ModelPtr> getHoleModels() override;
    int getHoleCount(const ModelPtr& model) override;
    std::string getModelName(const ModelPtr& model) override;
    QColor getModelColor(const ModelPtr& model) override;
    int getModelMaterialType(const ModelPtr& model, std::string& text) override;
    std::string getModelRealName(const ModelPtr& model) override;
    bool isModelChanged(const ModelPtr& model) override;
    void setModelChanged(const ModelPtr& model, bool changed) override;
    void getModelScale(const ModelPtr& model, float& x, float& y, float& z) override;
    void updatePickedModelScale(float x, float y, float z) override;
    std::vector<std::string> getModelsFileName(const std::vector<ModelPtr>& models) override;

    // --- size checks and information -------------------------------------------
    bool getModelsTriCnt(const std::vector<ModelPtr>& models, int& facetCount) override;
    // Counts models that have a mesh and nothing else, while the overload that fills a ModelsInfo
    // also takes in the volume and bounding box of slc models.
    bool getModelsInfo(const std::vector<ModelPtr>& models, int& facetCount, int& vertexCount,
                       float& area) override;
    void getModelInfo(const ModelPtr& model, ModelInfo& info, bool withAreas) override;
    void getModelsInfo(const std::vector<ModelPtr>& models, ModelsInfo& info) override;
    float getFacetArea(ModelPtr& model, const int& facet) override;
    bool invalidModelSize(bool picked) override;
    bool errorModelSize(bool picked) override;

    // --- orientation --------------------------------------------------------------
    int calcModelLayoutOrientation(std::vector<ModelLayoutOrient>& orients, ModelLayoutOrient2& orient2,
                                   const std::vector<ModelPtr>& models, OrientType type, brarepair::RepairCB cb,
                                   void* user) override;
    bramesh::Matrix4 rotModel2MinProjection(const std::vector<ModelPtr>& models, int beginPercent, int endPercent,
                                            brarepair::RepairCB cb, void* user);
    int calcOrientationComplexity(ModelPtr model, OrientType type);

    // --- checks -----------------------------------------------------------------------
    bool isMeshError(const ModelPtr& model) override;
    int checkModelErr(const ModelPtr& model, bramesh::meshCheck_t& check, int stage, bool flag,
                      brarepair::RepairCB cb, void* user) override;
    int checkModelErr(const std::shared_ptr<bramesh::Mesh>& mesh, bramesh::meshCheck_t& check, int stage, bool flag,
                      bool rebuild, brarepair::RepairCB cb, void* user);
    int checkModelsErr(const std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user) override;
    void setForceStopCheck(bool stop) override;
    void setCheckErrAuto(bool on) override;
    bramesh::meshCheck_t getCheckResult(const ModelPtr& model) override;
    void setCheckResult(const ModelPtr& model, const bramesh::meshCheck_t& check) override;
    void updateMeshDisplay(const ModelPtr& model) override;
    void resetShellFit(const ModelPtr& model) override;
    VdbDiagnoseResult getVdbCheckResult(const ModelPtr& model) override;
    void setVdbCheckResult(const ModelPtr& model, const VdbDiagnoseResult& result) override;

    // --- repairs ----------------------------------------------------------------------
    int repairMesh(const std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user) override;
    int repairShells(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user) override;
    int repairAllAnti(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user) override;
    int repairStitch(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user) override;
    int repairAllHole(const ModelPtr& model, bramesh::HOLEFIX_MOD mode, int& done, brarepair::RepairCB cb,
                      void* user) override;
    int repairIntersectFace(const ModelPtr& model, int& done, bool removeAll, brarepair::RepairCB cb,
                            void* user) override;
    bool checkProjErr(const std::vector<ModelPtr>& models) override;
    int updateMeshData(std::vector<ModelPtr>& models, brarepair::RepairCB cb, void* user) override;
    void recoverMeshData() override;
    bool clearRepairModel() override;
    int repairModelAuto(ModelPtr& model, bramesh::HOLEFIX_MOD mode, float value, int& done, brarepair::RepairCB cb,
                        void* user, RepairOptions options) override;
    bool hasPendingRepair(const ModelPtr& model) override;
    bool showRepairBefore(const ModelPtr& model, bool before) override;
    bool finishRepairReview(const ModelPtr& model, bool keepRepaired) override;
    int repairVDB(const std::vector<ModelPtr>& models, const QString& folder, brarepair::RepairCB cb,
                  void* user) override;
    int shellsToParts(std::vector<ModelPtr>& parts, ModelPtr& model, const std::vector<int>& shells,
                      brarepair::RepairCB cb, void* user) override;

    // Maps a parser's percent into [beginPercent, endPercent] of the caller.
    static void convertCB(int percent, void* user);

private:
    // Q_INVOKABLE registers the method with Qt's meta-object system so that it can be invoked by
    // name. A queued call copies its arguments, so their types must be known to the meta-type
    // system.
    Q_INVOKABLE int checkVdbModelWithProgress(ModelPtr model, brarepair::RepairCB cb = nullptr,
                                              void* user = nullptr);
    Q_INVOKABLE int checkVdbModelThread(ModelPtr model);
    void onTaskFinished();

public:
    // Inspects a mesh model in the repair worker and stores the diagnosis
    // and defect locations; false when nothing was stored.
    bool checkVdbModel(const ModelPtr& model, const RepairOptions& options, bool detailed);

private:
    // The repair step itself comes in as a function that works on the repair model and answers
    // with a bool, so several repairs can share the handling around it.
    int classicRepair(const ModelPtr& model, int& done, brarepair::RepairCB cb, void* user,
                      const std::function<bool(brarepair::RepairModel&)>& repair);
    // The voxel dither export of a dither job (through the helper program,
    // or in process for groups of different colour thicknesses).
    int runVoxelDitherStep(const PrxParam& param, brarepair::RepairCB cb, void* user);
    // The engine run of saveZqx and saveZqx2; 1 when stopped.
    int runEngine(const Ambrine::SliceParamPath& paths, brarepair::RepairCB cb, void* user);
    // No flag set counts as no request. The atomic is read again on each call, so a long step has
    // to ask repeatedly to notice a stop.
    bool isSliceAbortRequested() const { return sliceAbortFlag && sliceAbortFlag->load(); }

    // Written by loadModel only once a file has been taken in. A failed load keeps the earlier
    // path, and after a batch it is that of the last file that succeeded.
    QString lastModelFile;
    // May hold an entry even when the load failed, because the flat-or-too-small note is added
    // before the parser's result is tested.
    std::vector<LoadNote> loadNotes;
    model::FileFailure writeFailure;
    brarepair::RepairModel repairModel;
    // Decides whether loadModel runs isMeshError on what it read from single-mesh and 3MF files.
    // If off, those models are only marked as changed. STEP and slc files load the same way with
    // either setting.
    bool checkErrAuto = false;
    int batchBegin = 0;
    int batchEnd = 0;
    bool inBatch = false;
    bool forceStop = false;
    // Made on the slice worker's thread by the first slice, read from the
    // window's thread to stop or follow it; deleted only with the manager.
    std::atomic<Ambrine::BraEngine*> engine {nullptr};
    // The running slice task's stop flag (see setSliceAbortFlag).
    const std::atomic<bool>* sliceAbortFlag = nullptr;
    PrxParser parser;
    std::atomic<bool> vdbCheckDone{false};
    std::atomic<int> virtualProgress{0};
    // The voxel step runs; abortSlice then stops it rather than the engine.
    std::atomic<bool> voxelStepRunning{false};

    // Has to be set before a parser gets convertCB, since that function receives a percent and the
    // user pointer but no object in which it could look up the callback.
    static brarepair::RepairCB processCB;
    // Set anew before each phase that reports through convertCB. An STL load from 0 to 100 uses 0
    // to 70 for reading, then 70 to 90 for the edges. Because the pair exists once per process,
    // loads that use it must not overlap.
    static int beginPercent;
    static int endPercent;
};

} // namespace graph
