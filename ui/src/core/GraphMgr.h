/*
 * Declares a QObject singleton that keeps pointers to five managers, obtained through a
 * replaceable factory, and gives panels and tasks one set of calls and signals. A request goes
 * from a caller to a method, on to a manager, and comes back as a result plus signals that tell
 * listeners to read the new state. Loading works in stages: files are read on worker threads,
 * signals carry the models onward, and two sets record which models of a load are still to be
 * placed and which already are. Thumbnail pictures stay in members and are read through getters.
 */
#pragma once

// The one way from the user interface and the tasks into the model and scene
// core. Each method forwards one call to one manager, asks for a collision
// check where geometry or trays changed and announces the change; the
// managers' results pass through unchanged.
//
// Kept light on purpose: every panel includes it. Manager interfaces and the
// heavy core headers stay in GraphMgr.cpp.

#include "util/Singleton.h"

#include <graph/Model.h>
#include <graph/SupportBoundary.h>
#include <graph/Types.h>
#include <graph/WriteFailure.h>

#include <bramesh/AABB.h>
#include <bramesh/HoleFixMode.h>
#include <bramesh/MeshCheck.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A forward declaration is enough although setBaseFrame takes the struct by value. C++ needs the
// full type only where the function is defined or called, so a caller has to include the
// definition itself.
struct DatMachine;

namespace graph {
// A scoped enum declared without a type is int underneath and counts as complete, so std::vector
// can hold it in lastLoadNotes(). The definition must keep int, or the two declarations clash.
enum class LoadNote;
class ModelGroup;
class Tray;
class Color;
// An incomplete type may sit behind a shared_ptr: the deleter is fixed when the object is created,
// so the pointer can be copied and released in code that does not know the struct.
struct Project;
struct NozzleArea;
struct CollisionInfo;
struct HoleAnnotation;
struct TextInfo;
class SceneManager;
class MaterialManager;
class ProjectManager;
class EditManager;
class ModelManager;
struct ModelInfo;
struct PrxParam;
struct RepairOptions;
struct SliceInfo;
struct VdbDiagnoseResult;
// The underlying type is part of the declaration and must match the definition. If one side
// changes alone, a source file that sees both no longer compiles.
enum class DraggingMode : int;
enum class MoveDirection : std::int32_t;
enum class LayoutMethod : std::int32_t;

using ModelPtrs = std::vector<ModelPtr>;
using ProjectPtr = std::shared_ptr<Project>;
using TrayPtr = std::shared_ptr<Tray>;
using ModelGroupPtr = std::shared_ptr<ModelGroup>;
} // namespace graph

using CollisionResult = std::map<graph::ModelPtr, bool>;

// QObject has to stay the first base, because moc expects it there when a class has several. The
// Singleton base is a friend so that it can reach the private constructor.
class GraphMgr : public QObject, public Singleton<GraphMgr>
{
    Q_OBJECT
    friend class Singleton<GraphMgr>;

public:
    // Where the facade takes its managers from. The default one asks
    // graph::GraphFactory; a test installs its own before the first inst().
    class Factory
    {
    public:
        // Virtual because the facade holds its factory as unique_ptr<Factory> and deletes a
        // derived factory through this base.
        virtual ~Factory() = default;
        // The result is a plain pointer and goes into a plain pointer member, which deletes
        // nothing when the facade is destroyed. The same holds for the other four create
        // functions.
        virtual graph::SceneManager* createSceneManager() = 0;
        virtual graph::MaterialManager* createMaterialManager() = 0;
        virtual graph::ModelManager* createModelManager() = 0;
        virtual graph::ProjectManager* createProjectManager() = 0;
        virtual graph::EditManager* createEditManager() = 0;
    };
    // Takes ownership; only before the facade exists.
    static void installFactory(Factory* factory);

    // --- core ----------------------------------------------------------------------
    void uninitialize();
    bool isDirty();
    void setDirty(bool dirty);
    void updateColors_Category();
    void setDefaultModelColor(const QColor& colour);

    // --- rendering and thumbnails ------------------------------------------------------
    void render(const graph::SupportBoundary& boundary, float value, bool boundaryChanged);
    void updateModelThumb(int width, int height);
    // Returns nothing to the caller: these pictures travel by value in reportThumbnailsReady,
    // while the tray, single and double thumbnails are read through the getters below.
    void requestReportThumbnails(bool fromPicked);
    void updateModelThumbDouble(int w1, int h1, int w2, int h2, bool fromPicked = false);
    void updateTrayModelThumb(int size, bool currentOnly);
    void updateTrayModelThumbsForModels(int size, const graph::ModelPtrs& models);
    // Gives out the member itself, so a reference that is kept will show later changes. Copy the
    // list to hold on to one state; implicit sharing makes that copy cheap.
    const QList<QImage>& getTrayModelThumbImages() const { return m_trayThumbImages; }
    // The pointer is never null, being the address of a member. The image behind it can still be a
    // null QImage until a picture has been stored, so test isNull() on the image and not the
    // pointer.
    const QImage* getModelThumb() const { return &m_modelThumb; }
    // Points at the first of two images lying side by side: [0] and [1] are valid, anything beyond
    // is out of range. The pointer carries no length that would tell the caller so.
    const QImage* getModelThumbDouble() const { return m_modelThumbDouble.data(); }

    // --- picking -------------------------------------------------------------------
    bool pointPick(int x, int y, bool hoverOnly);
    bool rectanglePick(int x1, int y1, int x2, int y2);
    void setPackingRegionType(graph::PackingNozzleCnt type, bool flag);
    graph::PackingNozzleCnt getPackingRegionType();
    bool pointPickPickedModel(int x, int y);
    bool pointPickPlatform(int x, int y);
    void setHoverObject(const graph::ModelPtr& model);
    void clearPickedModel();
    void setPickMode(graph::PickMode mode);
    void enableFacetHighlight(bool on);
    void enableFacetPick(bool on);
    void highlightPickedFacet(int x, int y);

    // --- camera, views, display ---------------------------------------------------------
    void yaw(float angle);
    void pitch(float angle);
    void translate(int x1, int y1, int x2, int y2);
    void mouseScale(int x, int y, float factor);
    void scaleToFit(const graph::ModelPtrs& models);
    void scaleToTray();
    void scaleToFitWindow(int x1, int y1, int x2, int y2);
    graph::ViewMode getViewMode();
    void setScaleRatio(float x, float y, float z);
    void setViewport(int x, int y, int width, int height);
    void setRenderMode(graph::RenderMode mode);
    graph::RenderMode getRenderMode();
    void setModelRenderMode(graph::ModelRenderMode mode);
    graph::ModelRenderMode getModelRenderMode();
    void setProjectionMode(graph::ProjectionMode mode);
    graph::ProjectionMode getProjectionMode();
    void setSlcPrecision(float precision);
    void setNozzleArea(const graph::NozzleArea& area);
    void setBackgroundColor(float r, float g, float b, float a, bool flag);
    void setFrameColor(float* first, float* second);

    // --- scene queries -------------------------------------------------------------------
    int getModelCnt();
    int getAllModelCnt();
    void getModelList(graph::ModelPtrs& out);
    void getAllModelList(graph::ModelPtrs& out);
    void getPickedModelList(graph::ModelPtrs& out);
    void getAllPickedModelList(graph::ModelPtrs& out);
    int getPickedModelCnt();
    // Has no return value to report an empty selection, so a caller that may run with nothing
    // picked should ask getPickedModelCnt() first. The same goes for getPickedModelSize.
    void getPickedModelPos(float& x, float& y, float& z);
    void getPickedModelSize(float& x, float& y, float& z);
    bool isGroupModelPicked();
    bool isModelPicked(const graph::ModelPtr& model);
    bool isModelShown(const graph::ModelPtr& model);
    bool hasModelHide();
    bool hasSlc();
    bool isMeshModel(const graph::ModelPtr& model);
    void getModelAabb(const graph::ModelPtrs& models, float* min, float* max);
    bool getModelViewportCenter(const graph::ModelPtr& model, float& x, float& y);
    std::vector<graph::HoleAnnotation> holeAnnotations() const;
    bool defectOverlayPending() const;
    int getSliceLayerCnt(const graph::ModelPtrs& models, float zScale, float extraHeight, int extraLayers,
                         float layerHeight, float unused);
    bool isModelInPlatform(const graph::ModelPtrs& models);
    bool isModelOutofViewport(const graph::ModelPtrs& models);
    bool isModelListInPlatformOrCenter(const graph::ModelPtrs& models);

    // --- trays ---------------------------------------------------------------------
    void setBaseFrame(DatMachine machine);
    int getTrayCnt();
    int getTrayModelCnt(const graph::TrayPtr& tray);
    std::vector<graph::TrayPtr> getAllTrays();
    graph::TrayPtr getTray(int index);
    graph::TrayPtr getCurrentTray();
    std::string getCurrentTrayName();
    bool isCurrentTray(const graph::TrayPtr& tray);
    bool modelInCurrentTray(const graph::ModelPtr& model);
    void setCurrentTray(const graph::TrayPtr& tray);
    graph::TrayPtr addTray(const std::string& name);
    void removeTray(const graph::TrayPtr& tray);
    void setPickedModelToTray(const graph::TrayPtr& tray);
    void setPickedModelToNewTray(const std::string& name);
    bool setTrayName(const graph::TrayPtr& tray, const std::string& name);
    bool setTrayNameSequence(const graph::TrayPtr& tray, const std::string& name, int sequence);
    bool isTrayNameFirst(const std::string& name);
    std::vector<std::string> getTrayNames();
    std::string getTrayName(const graph::TrayPtr& tray);
    void projNewTrays(const std::string& name);

    // --- placing, transforming, layout ---------------------------------------------------
    void movePickedModel(float dx, float dy, float dz);
    // The arguments choose the overload: three floats are an offset per axis, a direction with a
    // distance goes to a separate manager call. Both announce the same changes when the manager
    // reports a move.
    void movePickedModel(graph::MoveDirection direction, float distance);
    void rotatePickedModel(float x, float y, float z, float angle);
    void scalePickedModel(float x, float y, float z);
    // With `preview` true a successful call emits no signal at all, so neither the model count nor
    // the project state is announced. clearPreviewModel() takes the preview copies away again.
    void arrayPickedModel(int countX, int countY, int countZ, float gapX, float gapY, float gapZ, bool preview);
    void clearPreviewModel();
    void deleteModelList(const graph::ModelPtrs& models);
    // Announces the project and scene change but asks for no collision check. During a load that
    // check, and the new tray pictures, come from the layoutModelList call that
    // placeLoadedModelList makes next.
    void centerAndPlatformModelList(const graph::ModelPtrs& models);
    // Stands on its own, unlike centerAndPlatformModelList: on success it also asks for the
    // collision check and announces the tray picture and the contours.
    void centerAndPlatformModelList2(const graph::ModelPtrs& models);
    void putModelInViewport(const graph::ModelPtrs& models);
    // Takes the given models out of m_unplacedLoad before the layout, so that set changes even if
    // the layout fails. trayImageChanged is emitted in both cases.
    void layoutModelList(const graph::ModelPtrs& models);
    // A load's models placed with automatic layout: centerAndPlatformModelList
    // then layoutModelList, except for the whole run of a load whose files
    // were placed one after another already and which does not stand inside
    // the frame as a whole: the block would not fit anywhere on the tray,
    // so its files keep their own places.
    void placeLoadedModelList(const graph::ModelPtrs& models);
    // One load's files: each list in turn centred and laid out beside those
    // placed before it, with the manager calls centerAndPlatformModelList and
    // layoutModelList make; `next(k)` is asked before list k and false stops.
    // Instead of every list's signals, once at the end: when anything moved a
    // collision check, projStateUpdated, modelsContourChanged (the models
    // laid out) and sceneUpdated; then trayImageChanged. Checks under way
    // when it starts are dropped. A list of models placed by earlier lists
    // (the whole run) is passed over as placeLoadedModelList passes it.
    // Returns the number of lists placed.
    std::size_t layoutModelLists(const std::vector<graph::ModelPtrs>& lists,
                                 const std::function<bool(std::size_t)>& next);
    void levelModel(const graph::ModelPtr& model);
    // Returns the manager's code. 0 is success and brings the collision check and the signals; any
    // other value is returned with nothing announced. `progress` and `user` are passed on
    // untouched.
    int layoutAllModel(float spacing, bool pickedOnly, graph::LayoutMethod method, const bramesh::AABB& region,
                       graph::ProgressCallback progress, void* user);
    void snapModel();
    // A drag is begin, then any number of drag calls, then end. The contour of the dragged models
    // is announced at the end, so a drag without its end call leaves contour listeners with the
    // old outline.
    void beginDragPickedModel(int x, int y);
    void dragPickedModel(int x, int y, bool shift);
    void endDragPickedModel();
    // Changing to a different mode ends a running drag first. Setting the mode that is already
    // active leaves the drag alone and emits no draggingModeChanged.
    void setDraggingMode(graph::DraggingMode mode);
    // Appends to `out` without clearing it, between zero and three entries a call. A caller that
    // reuses its vector has to empty it first.
    void getDragText(std::vector<graph::TextInfo>& out);
    bool canUndoEdit();
    bool canRedoEdit();
    void setLabelAddMode(graph::LabelAddMode mode);
    void resetPreviewedHole();

    // --- groups, names, assembly, selection, visibility ------------------------------------
    void createGroup(const graph::ModelPtrs& models, const QString& name, bool byUser);
    void deleteGroups(const std::vector<graph::ModelGroupPtr>& groups);
    void removeFromGroup(const graph::ModelPtrs& models);
    void setGroupName(const graph::ModelGroupPtr& group, const QString& name);
    void setModelName(const graph::ModelPtr& model, const QString& name);
    void setGroupRefName(const graph::ModelGroupPtr& group, bool ref);
    void setAssemblyPartPriority(const graph::ModelPtr& model, int priority);
    void assembledModel(const graph::ModelPtrs& models);
    void disAssembledModel(const graph::ModelPtrs& models);
    // Emits its signals without asking whether anything changed. setPickedModel stays silent when
    // the manager reports no change, so the two are not interchangeable for a listener that reacts
    // to each signal.
    void setModelsPicked(const graph::ModelPtrs& models, bool picked);
    void setModelsShown(const graph::ModelPtrs& models, bool shown);
    // Taken by value because the list is filtered in place: null entries and models that are not
    // in the scene drop out. If none remain, nothing is changed and no signal is sent.
    void setModelsShownByUser(graph::ModelPtrs models, bool shown);
    graph::ModelGroupPtr getParentGroup(const graph::ModelGroupPtr& group);
    // Replaces the contents of `out`, where getDragText adds to them.
    void getGroupModels(const graph::ModelGroupPtr& group, graph::ModelPtrs& out);
    graph::ModelPtrs assemblyPartOrder(const graph::ModelGroupPtr& group);
    QString getGroupName(const graph::ModelGroupPtr& group);
    int getModelLevel(const graph::ModelPtr& model);
    int getGroupLevel(const graph::ModelGroupPtr& group);
    void getModelGroup(const graph::ModelPtr& model, graph::ModelGroupPtr& out);
    graph::ModelAssembledAttr modelAssembledAttr(const graph::ModelPtr& model);
    bool pickedModelsGroupState(bool plainGrouping);
    int getGroupState(const graph::ModelPtrs& models);
    void getAssembleAttrModels(std::vector<graph::ModelPtrs>& out, const graph::ModelPtrs& models);

    // --- colours and effects --------------------------------------------------------------
    void setPickedModelColor(const graph::Color& colour, unsigned index);
    void setModelsColorMode(const graph::ModelPtrs& models, const std::vector<graph::ColorMode>& modes, bool flag);
    graph::ColorMode getModelColorMode(const graph::ModelPtr& model);
    graph::ColorMode getModelSrcColorMode(const graph::ModelPtr& model);
    void setPickedModelBGColorIndex(unsigned index);
    unsigned getPickedModelBGColorIndex(bool& same);
    void setPickedModelInfillColorIndex(unsigned index);
    unsigned getPickedModelInfillColorIndex(bool& same);
    void setOverrideTex(const graph::ModelPtrs& models, bool on);
    bool isOverrideTex(const graph::ModelPtr& model);
    bool isPureTransparentEffect(const graph::ModelPtr& model);
    // `clearOverride` has an effect only together with `on` false. Switching the effect on leaves
    // the texture override as it was, whatever this flag says.
    void setPureTransparentEffect(const graph::ModelPtrs& models, bool on, bool clearOverride);
    void setPickedModelSemiTransparentEffect(bool on);
    void setModelsHighlightWrap(const graph::ModelPtrs& models, bool on, float value);
    bool modelsUseTransparentMaterial(const graph::ModelPtrs& models);
    bool getHighlightWrapValue(float& value);
    bool getModelHighlightWrapValue(float& value, const graph::ModelPtr& model);
    int highlightWrap(const graph::ModelPtrs& models);

    // --- packing region, selection edits, undo ---------------------------------------------
    void initPackingRegionStatus();
    void setPackingRegionOfScene(const bramesh::AABB& box);
    void clearValidPackingRegion();
    // 0 means the copies were made and announced; another code comes straight from the manager,
    // with no signal sent.
    int duplicatePickedModel(bool keepGroup);

    // --- collision, platform, model state ----------------------------------------------------
    void collisionModelInfos(std::vector<graph::CollisionInfo>& infos);
    // Given up once stopped() answers true (the flags are then meaningless).
    void collisionCheck(std::vector<graph::CollisionInfo>& infos, const std::function<bool()>& stopped = {});
    void applyModelCollision(const CollisionResult& result);
    void notifyModelCollision(const CollisionResult& result);
    void setViewPlatform(bool visible);
    void updateModelsContour(const graph::ModelPtrs& models, float value, bool flag);
    void restoreModelState(bool pickedOnly);

    // --- model files, slicing and estimates -----------------------------------------------------
    QStringList getModelExtList();
    QStringList getSlcExtList();
    QStringList getPrmExtList();
    QStringList getProjExtList();
    // Worker threads: read the file, then hand the models to the GUI thread.
    int loadModel(const QString& path, graph::ModelPtrs& models, bool autoLayout, bool batch,
                  graph::ProgressCallback progress, void* user);
    // Why the last loadModel on this thread refused its file, or what it
    // passed over.
    std::vector<graph::LoadNote> lastLoadNotes() const;
    void loadModelsDone(const QStringList& paths, const std::vector<graph::ModelPtrs>& lists, bool autoLayout);
    void autoPlatformLoadedModel(const graph::ModelPtrs& models);
    int loadProj(const QString& path, graph::ProgressCallback progress, void* user);
    int loadPrm(const QString& path, graph::ModelPtrs& models, bool autoLayout, graph::ProgressCallback progress,
                void* user);
    bool saveModel(const QString& path, graph::ProgressCallback progress, void* user);
    bool saveProj(const QString& path, const QImage& thumbnail, graph::ProgressCallback progress, void* user);
    bool saveProj(const QImage& thumbnail, graph::ProgressCallback progress, void* user);
    // Why the last project save with a path could not write its file.
    graph::WriteFailure lastProjWriteFailure() const;
    // Why the system refused the last saveModel or savePrm.
    graph::WriteFailure lastModelWriteFailure() const;
    bool savePrm(const QString& path, graph::ProgressCallback progress, void* user);
    bool savePrx(graph::PrxParam& param, graph::ProgressCallback progress, void* user);
    // `abort` is the calling task's stop flag, watched for the whole run
    // (null: only abortSlice() stops it, and only once the engine runs).
    int saveZqx(const graph::PrxParam& param, graph::ProgressCallback progress, void* user,
                const std::atomic<bool>* abort = nullptr);
    // The flag is a pointer to a const atomic: the run can read it but not set it. The calling
    // task owns it and has to keep it alive until the call returns.
    int estimateSlice(const graph::PrxParam& param, bool pickedOnly, graph::ProgressCallback progress, void* user,
                      const std::atomic<bool>* abort = nullptr);
    bool abortSlice();
    // The engine's layer total; the current layer goes into `layer`.
    int getCurrLayer(int& layer);
    void clearCurrLayer();
    int getEstimateResult(std::vector<std::int64_t>& usage, std::vector<int>& channels, std::vector<int>& intervals);
    QString getProjectName();
    QString getSceneName();
    bool isProjNew();

    // --- queries answered by the model manager -------------------------------------------------
    int getPickedSlcCnt();
    QColor getModelColor(const graph::ModelPtr& model);
    QString getModelName(const graph::ModelPtr& model);
    QString getModelRealName(const graph::ModelPtr& model);
    bool errorModelSize(bool selectedOnly);
    bool invalidModelSize(bool selectedOnly);
    void getModelInfo(const graph::ModelPtr& model, graph::ModelInfo& info, bool withAreas);

    // --- mesh check and repair (repair task worker) ----------------------------------------------
    int checkModelErrAfterRepair(const graph::ModelPtr& model, int mode, graph::ProgressCallback progress,
                                 void* user);
    int delShell(const graph::ModelPtr& model, const std::vector<int>& shells, graph::ProgressCallback progress,
                 void* user);
    int checkModelsErr(const graph::ModelPtrs& models, graph::ProgressCallback progress, void* user);
    int checkModelErr(const graph::ModelPtr& model, bramesh::meshCheck_t& check, graph::ProgressCallback progress,
                      void* user);
    int repairModelAuto(graph::ModelPtr model, graph::ProgressCallback progress, void* user,
                        const graph::RepairOptions& options);
    int repairModelsAuto(const graph::ModelPtrs& models, graph::ProgressCallback progress, void* user,
                         const graph::RepairOptions& options);
    bool showRepairBefore(const graph::ModelPtrs& models, bool before);
    void prepareRepairPreview(const graph::ModelPtrs& models);
    int repairVDB(const graph::ModelPtrs& models, const QString& folder, graph::ProgressCallback progress, void* user);
    void getVdbCheckResult(const graph::ModelPtr& model, graph::VdbDiagnoseResult& result);
    // The list is passed by non-const reference, so its entries may be different after the call.
    // Do not go on using a copy taken before it without comparing.
    int updateMeshData(graph::ModelPtrs& models, graph::ProgressCallback progress, void* user);
    int repairShells(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user);
    int repairAllAnti(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user);
    int repairStitch(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user);
    int repairAllHole(const graph::ModelPtr& model, bramesh::HOLEFIX_MOD method, graph::ProgressCallback progress,
                      void* user);
    int repairIntersectFace(const graph::ModelPtr& model, bool removeAll, graph::ProgressCallback progress,
                            void* user);
    int convertShellsToParts(graph::ModelPtr model, const std::vector<int>& shells, graph::ProgressCallback progress,
                             void* user);
    bool hasPendingRepair(const graph::ModelPtr& model) const;
    bool finishRepairReview(const graph::ModelPtrs& models, bool keep);
    void setFixModelMode(graph::FixMode mode);
    graph::FixMode getFixModelMode();

public slots:
    void setTopView();
    void setBottomView();
    void setFrontView();
    void setBackView();
    void setLeftView();
    void setRightView();
    // By value, so the slot works on its own copy and a queued connection can deliver it later.
    // Its signals are sent only if the manager says the selection changed.
    void setPickedModel(graph::ModelPtrs models);
    void newProj();
    void pickAll();
    void undoEdit();
    void redoEdit();
    void centerPickedModel();
    void deletePickedModel();
    void maximizePickedModel(bool uniform);
    void moveModelsToBase(const graph::ModelPtrs& models);
    void resetPickedModelPos();
    void resetPickedModelRotation();
    void resetPickedModelSize();

signals:
    // A signal without arguments says no more than that something changed, and the listener then
    // asks the getters. The manager therefore has to be updated before the emit, or a directly
    // connected listener reads the old state.
    void sceneUpdated();
    void projStateUpdated();
    void projLoaded();
    void projectReplaced();
    void projNewChanged();
    // undoEdit and redoEdit send this only if the count differs from the one taken before the
    // step. Undoing a plain move, say from 5 models to 5, does not emit it.
    void modelCountChanged(int cnt);
    void modelLoaded(graph::ModelPtrs idList);
    void modelShownChanged();
    // Sent by setModelsShownByUser before the models change, so a directly connected listener
    // still finds the old visibility. modelShownChanged follows once the new one is set.
    void manualModelVisibilityRequested();
    void modelNameChanged();
    void pickedModelChanged();
    void modelAppearanceChanged();
    void pickedModelMoved();
    void pickedModelRotated();
    void pickedModelScaled();
    void pickedModelContourChanged();
    // Names the models concerned, so a listener can limit its work to them. The list can be empty:
    // layoutModelLists may have centred models without a single layout succeeding.
    void modelsContourChanged(graph::ModelPtrs models);
    void groupsChanged();
    void groupsNameChanged();
    void draggingModeChanged();
    void displayModeChanged();
    void viewportUpdated();
    void pickedFacetChanged();
    void modelErrChanged();
    void currentTrayChanged();
    void trayCntChanged();
    void trayModelChanged();
    void currentTrayImageChanged();
    void modelsImageChanged(graph::ModelPtrs models);
    void trayImageChanged();
    void trayImagesFinished();
    void modelThumbFinished();
    void reportThumbnailsReady(QImage smallImage, QImage largeImage);
    void modelThumbDoubleFinished();
    void emitGetCustomPackingSize(bramesh::AABB region);
    void packingRegionChanged();
    void snapChanged();
    void collisionCheckEnd(CollisionResult result);
    void whiteSpaceClicked();
    void defectMarkerClicked(graph::ModelPtr model);
    // The argument types match those of the private slot onLoadModel one for one, and
    // _modelsLoaded and _projectLoaded match onLoadModels and onLoadProject in the same way.
    // Change a signal and its slot together, or they no longer connect.
    void _modelLoaded(graph::ModelPtrs idList, bool autoLayout, QString fileName);
    void _modelsLoaded(std::vector<graph::ModelPtrs> idList, bool autoLayout, QStringList fileNames);
    void _projectLoaded(graph::ProjectPtr ptr);
    void _assembledModelLoaded(graph::ModelPtrs idList, QString fileName);
    void _assembledModelsLoaded(std::vector<graph::ModelPtrs> idList, QStringList fileNames);

private slots:
    void onLoadModel(graph::ModelPtrs models, bool autoLayout, QString fileName);
    void onLoadModels(std::vector<graph::ModelPtrs> lists, bool autoLayout, QStringList fileNames);
    void onLoadProject(graph::ProjectPtr project);

private:
    // Private so that code outside cannot create a second instance; the Singleton base gets in
    // through the friend declaration.
    GraphMgr();
    // Called directly where the check must be asked for ahead of other signals or apart from a
    // notify() list: in layoutAllModel, during drags, and in undo and redo.
    void needCheck();
    // Belongs before a layout: layoutModelList and layoutAllModel call it first. layoutModelLists
    // does without it and updates the offsets itself for each list, with a boundary it read once.
    void refreshSupportOffsets();

    // Owned by the facade and destroyed with it at the latest.
    std::unique_ptr<Factory> m_factory;
    // This and the four pointers below start out null. The editing methods use them without a null
    // test, so the managers have to be in place before any of those methods is called.
    graph::SceneManager* m_sceneMgr = nullptr;
    graph::MaterialManager* m_materialMgr = nullptr;
    graph::ModelManager* m_modelMgr = nullptr;
    graph::ProjectManager* m_projectMgr = nullptr;
    graph::EditManager* m_editMgr = nullptr;

    // While a run of files is handed out list by list for placement: the
    // models of the lists not placed yet, which no placement counts.
    std::set<graph::ModelPtr> m_unplacedLoad;
    // The models the last load placed so far, list by list.
    std::set<graph::ModelPtr> m_placedLoad;
    // True when `models` has at least two entries, each of them is in `placed`, and together they
    // are not inside the frame. placeLoadedModelList passes m_placedLoad, layoutModelLists a set
    // of its own.
    bool keepsFilePlacement(const graph::ModelPtrs& models, const std::set<graph::ModelPtr>& placed);

    bool m_trayThumbRequested = false;
    bool m_trayThumbAll = false;
    // The entries are shared pointers, so a tray that was removed elsewhere stays alive for as
    // long as it is listed. The keys of m_trayThumbCache have the same effect.
    std::set<graph::TrayPtr> m_staleTrays;
    // Ordered by pointer and not by name: two trays with equal names keep separate pictures, and
    // renaming a tray does not lose its entry.
    std::map<graph::TrayPtr, QImage> m_trayThumbCache;
    int m_trayThumbSize = 0;
    QList<QImage> m_trayThumbImages;
    bool m_modelThumbRequested = false;
    // The braces set both values to 0. Without them an array of int would start with indeterminate
    // contents.
    std::array<int, 2> m_modelThumbSize{};
    QImage m_modelThumb;
    bool m_reportThumbRequested = false;
    bool m_reportThumbFromPicked = false;
    bool m_doubleThumbRequested = false;
    bool m_doubleThumbFromPicked = false;
    // Four ints, as many as the w1, h1, w2 and h2 of updateModelThumbDouble, all 0 at the start.
    std::array<int, 4> m_doubleThumbSizes{};
    // getModelThumbDouble exposes this as a bare pointer, so callers depend on exactly two images
    // lying next to each other. Another length or container would break them without a compile
    // error.
    std::array<QImage, 2> m_modelThumbDouble;
};

// Makes the types known to Qt's meta-type system, which QVariant and queued signals depend on. The
// macros have to stand outside any namespace, and a second declaration of the same type in another
// header would not compile where both are included.
Q_DECLARE_METATYPE(graph::ModelPtrs)
Q_DECLARE_METATYPE(graph::ProjectPtr)
Q_DECLARE_METATYPE(graph::TrayPtr)
Q_DECLARE_METATYPE(CollisionResult)
Q_DECLARE_METATYPE(std::vector<graph::ModelPtrs>)
Q_DECLARE_METATYPE(bramesh::AABB)
