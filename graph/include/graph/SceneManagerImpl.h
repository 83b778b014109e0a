/*
 * Presents one 3D scene behind the SceneManager interface: drawing, camera, picking, model display
 * state, repair views, trays, packing and collision checks all go through a single object. Callers
 * name models and trays by handle rather than by index, and many calls answer twice, with a return
 * value and through reference parameters. The non-virtual public members add what the interface
 * does not declare as overrides here, namely the initialised flag and access to the collision
 * voxels. Those two are also the only data members, and the voxels carry state from one collision
 * check to the next.
 */
#pragma once

#include "graph/CollisionVoxels.h"
#include "graph/SceneManager.h"

namespace graph {

// Each override must match a virtual of SceneManager exactly, so a signature changed in one header
// stops the build until the other follows. A name declared here also hides base overloads of that
// name from callers that hold a SceneManagerImpl, so a new overload in the base needs its own line
// here.
class SceneManagerImpl : public SceneManager
{
public:
    // Construction does no set-up: m_initialize keeps its false initialiser, so isInitialized() is
    // false on a new object.
    SceneManagerImpl() = default;

    // frameC is an int here but a float in setBaseFrame. A fractional argument is cut toward zero
    // on the way in: 2.5 arrives here as 2, while setBaseFrame receives 2.5.
    void initialize(MachineType machine, float sizeX, float sizeY, float sizeZ, const NozzleArea& area, float frameA,
                    float frameB, int frameC, const QString& pinPath) override;
    void setFrameFastAreaWidth(float width) override;
    void setSlcPrecision(float precision) override;
    void destroy() override;
    bool setFrameSize(float x, float y, float z) override;
    void setNozzleArea(const NozzleArea& area) override;
    bool setRenderMode(const RenderMode& mode, bool ownHistory) override;
    RenderMode getRenderMode() override;
    bool setModelRenderMode(const ModelRenderMode& mode) override;
    ModelRenderMode getModelRenderMode() override;
    void render(float supportValue, float flag) override;
    // The support boundary comes with the call, as it does for updateSupportOffsets and one form
    // of isModelInFrame. Pass the same boundary to each, or the drawing and the frame test will
    // describe different extents.
    void render(const SupportBoundary& boundary, float pad, bool forceFrame) override;
    void updateSupportOffsets(const SupportBoundary& boundary) override;
    void setViewport(int x, int y, int width, int height) override;
    bool getModelViewportCenter(const ModelPtr& model, float& x, float& y) override;
    // This and defectOverlayPending are const and can be asked through a const scene; getters such
    // as getViewMode are not and need a mutable one.
    std::vector<HoleAnnotation> holeAnnotations() const override;
    bool defectOverlayPending() const override;
    void setViewMode(const ViewMode& mode) override;
    ViewMode getViewMode() override;
    void yaw(float angle) override;
    void pitch(float angle) override;
    void roll(float angle) override;
    void translate(float a, float b, float c, float d) override;
    void scale(float factor) override;
    void mouseScale(float x, float y, float factor) override;
    bool showOutline(bool on) override;
    bool showOverhang(bool on) override;

    PickMode setPickMode(const PickMode& mode) override;
    // The caller supplies both update and region, even for a hover pass, because they are
    // references that the pick can write in addition to the returned bool.
    bool pointPick(UpdateType& update, bramesh::AABB& region, int x, int y, bool hover) override;
    // Has no update or region parameter, unlike pointPick, so the bool is the whole answer; the
    // same holds for pointPickPlatform.
    bool pointPickPickedModel(int x, int y) override;
    bool pointPickPlatform(int x, int y) override;
    bool setHoverObject(ModelPtr model) override;
    bool pickAll(UpdateType& update) override;
    // The list is taken by value, so reordering or trimming it inside the call leaves the caller's
    // vector alone; the handles still refer to the same models.
    bool pickModels(UpdateType& update, std::vector<ModelPtr> models) override;
    bool rectanglePick(UpdateType& update, int x1, int y1, int x2, int y2, bramesh::AABB& region) override;
    // No member of this class stores ignorePackedParts, and updatePackingBoxs takes it again. Give
    // both calls the same value if their regions are to agree.
    void setPackingRegionType(const PackingNozzleCnt& type, bool ignorePackedParts) override;
    PackingNozzleCnt getPackingRegionType() override;
    void setPackingRegionOfScene(const bramesh::AABB& box) override;
    bool clearPickedModels() override;
    // Returns a vector of its own, so a caller can change the picks while walking it. The entries
    // are handles to the scene's models.
    std::vector<ModelPtr> getPickedModel() override;
    std::vector<ModelPtr> getAllPickedModel() override;

    bool hasSlcModel() override;
    bool pickedSlcModel() override;
    bool hasStepModel() override;
    bool pickedAssembledModel() override;
    bool pickedNonUniformModel() override;
    bool pickedGroupModel() override;
    bool hasMeshModel() override;
    int getModelCount() override;
    int getAllModelCount() override;
    // The six bounds are plain float references in the order min x, y, z, then max x, y, z. Two
    // swapped arguments still compile and give a box that is inside out.
    int getAllModelAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ) override;
    int getModelsAABB(const std::vector<ModelPtr>& models, float& minX, float& minY, float& minZ, float& maxX,
                      float& maxY, float& maxZ) override;
    int getModelsWrapAABB(const std::vector<ModelPtr>& models, float& minX, float& minY, float& minZ, float& maxX,
                          float& maxY, float& maxZ) override;
    // Only a width is passed, whereas getModelImage takes both sides, so the caller must read the
    // height from the image.
    bool getTrayModelImage(QImage& image, const TrayPtr& tray, int width) override;
    bool getModelImage(QImage& image, int width, int height, float margin, bool useCurrentView) override;
    bool getPickedModelsImage(QImage& image, int width, int height, float margin, bool unused,
                              bool useCurrentView) override;
    bool unPickedModelsShow(bool shown) override;
    // centred is a second answer beside the returned bool and needs a real variable, since a
    // temporary does not bind to it. The overloads are told apart by argument count and, with
    // three arguments, by the SupportBoundary.
    bool isModelInFrame(bool& centred) override;
    bool isModelInFrame(bool& centred, const std::vector<ModelPtr>& models, const bramesh::Vector3& scale,
                        const bramesh::Vector3& extra) override;
    bool isModelInFrame(bool& centred, const std::vector<ModelPtr>& models) override;
    bool isModelInFrame(bool& centred, const std::vector<ModelPtr>& models, const SupportBoundary& boundary) override;
    bool isModelOutOfViewport(const std::vector<ModelPtr>& models) override;
    bool isModelOnPlatform() override;
    bool isModelOnPlatform(const std::vector<ModelPtr>& models) override;
    void enableFacetHighlight(bool on) override;
    void enableFacetPick(bool on) override;
    bool highlightPickedFacet(float x, float y) override;
    std::vector<ModelPtr> getModels() override;
    std::vector<ModelPtr> getAllModels() override;
    void setDisplayMode(DisplayMode mode) override;
    DisplayMode getDisplayMode() override;
    void setBaseFrame(MachineType machine, float x, float y, float z, const NozzleArea& area, float frameA,
                      float frameB, float frameC) override;
    ProjectionMode projectionMode() override;
    bool setProjectionMode(ProjectionMode mode) override;
    int getHoleCount(bool unused) override;
    void toggleModel(ModelPtr model) override;
    bool setScaleRatio(float x, float y, float z) override;
    bool hasModelShown() override;
    bool hasModelHide() override;
    bool isModelShown(const ModelPtr& model) override;
    void setModelShown(const ModelPtr& model, bool shown) override;
    void setModelShown(const std::vector<ModelPtr>& models, bool shown) override;
    bool isModelPicked(const ModelPtr& model) override;
    void setModelPicked(const ModelPtr& model, bool picked) override;
    void setModelPicked(const std::vector<ModelPtr>& models, bool picked) override;
    void scaleToFit(const std::vector<ModelPtr>& models) override;
    void scaleToTray() override;
    // Takes two corners, not a corner and a size as setViewport does, so a width must not be
    // passed as x1.
    void scaleToFitWindow(int x0, int y0, int x1, int y1) override;
    void statSameModels(std::vector<std::vector<StatInfo>>& out) override;
    void clearForModelImage() override;
    bramesh::Matrix4 getModelScaleMatrix() override;

    void getModelShellsVisible(const ModelPtr& model, std::vector<bool>& visible) override;
    void showModelShell(const ModelPtr& model, int shell, bool show) override;
    void selectShells(const ModelPtr& model, std::vector<int> shells, bool select) override;
    // faces is a non-const reference, unlike in showFaces, so the call is free to alter the
    // caller's list; pass a copy if the original order or content matters.
    void showErrFace(const ModelPtr& model, std::vector<int>& faces, bool show, const Color& colour,
                     int kind) override;
    // One inner vector holds the points of one line. Flattening them would lose where a line ends
    // and the next begins.
    void showErrLines(const ModelPtr& model, const std::vector<std::vector<bramesh::Vector3>>& lines, bool show,
                      const Color& colour) override;
    void showFaces(const ModelPtr& model, const std::vector<int>& faces, bool show) override;
    void showIntersectFaces(const ModelPtr& model, bool show) override;
    void setSelectHoles(const ModelPtr& model, std::vector<int> holes) override;
    void scaleToFitHole(const ModelPtr& model, int index, bool flag, int kind) override;
    void scaleToFitShell(const ModelPtr& model, int index, bool select) override;
    // user is an untyped pointer that goes with the callback. It carries no ownership, so what it
    // points to must stay valid until the call returns.
    void delShell(const ModelPtr& model, const std::vector<int>& shells, ProgressCallback progress,
                  void* user) override;
    bool hasMarkedFacet() override;
    bool isModelRepaired() override;
    void deleteMarkedFacet() override;
    void unMarkAllFacet() override;
    void invertMarkFacet() override;
    void hideMarkedFacet() override;
    void showAllFacet() override;
    void recoverMeshView(const ModelPtr& model, RecoverViewType type) override;
    void setFixModelMode(FixMode mode) override;
    FixMode getFixModelMode() override;
    void clearValidPackingRegion() override;
    void updatePackingBoxs(bool ignorePackedParts) override;
    ColorMode getModelColorMode(const ModelPtr& model) override;
    void setModelColorMode(const ModelPtr& model, ColorMode mode) override;
    void setModelsColorMode(const std::vector<ModelPtr>& models, std::vector<ColorMode> modes, bool changed) override;
    bool isColorModeChanged(const ModelPtr& model) override;
    ColorMode getModelSrcColorMode(const ModelPtr& model) override;
    void setCurrentFixModel(const ModelPtr& model) override;
    void setViewPlatform(bool visible) override;

    TrayPtr addTray(const std::string& name) override;
    bool setTrayName(const TrayPtr& tray, const std::string& name) override;
    bool setTrayNameSequence(const TrayPtr& tray, const std::string& name, int sequence) override;
    bool isTrayNameFirst(const std::string& name) override;
    std::vector<std::string> getTrayNames() override;
    std::string getTrayName(const TrayPtr& tray) override;
    std::string getTrayPureName(const TrayPtr& tray) override;
    std::string getCurrentTrayName() override;
    TrayPtr getCurrentTray() override;
    void removeTray(const TrayPtr& tray) override;
    bool clearTrays() override;
    bool setProjNewTray(const std::string& name) override;
    int getTrayCount() override;
    // Returned by reference, unlike getTrayNames, so it is no snapshot: copy it before adding or
    // removing trays in a loop over it.
    const std::vector<TrayPtr>& getAllTrays() override;
    int getTrayModelCount(const TrayPtr& tray) override;
    bool setCurrentTray(const TrayPtr& tray) override;
    bool isCurrentTray(const TrayPtr& tray) override;
    void setPickedModelTray(const TrayPtr& tray) override;
    void setAllModelTray(const TrayPtr& tray) override;
    void setPickedModelToTray(const TrayPtr& tray) override;
    void setModelToCurrentTray(const std::vector<ModelPtr>& models) override;
    bool modelInCurrentTray(const ModelPtr& model) override;
    void setBackgroundColor(float r, float g, float b, float a, bool flag) override;
    bool groupInCurrentTray(const ModelGroupPtr& group) override;
    // The pointers carry no length, so both arrays must hold as many floats as the implementation
    // reads.
    void setFrameColor(float* first, float* second) override;
    void setPickedModelBGColorIndex(unsigned index) override;
    // One returned index cannot describe a selection with several, so same has to be looked at
    // before the index is applied to the whole selection.
    unsigned getPickedModelBGColorIndex(bool& same) override;
    void setPickedModelInfillColorIndex(unsigned index) override;
    unsigned getPickedModelInfillColorIndex(bool& same) override;

    void collisionModelInfos(std::vector<CollisionInfo>& infos) override;
    void collisionModelInfos(std::vector<CollisionInfo>& infos, const SupportBoundary& boundary) override;
    void collisionCheck(std::vector<CollisionInfo>& infos, float gap) override;
    // stopped is a callable rather than a flag, so it can be asked again while the check runs. It
    // runs on the checking thread, so any state it shares with the GUI needs synchronising. After
    // a stop, infos cannot be read as the full list of collisions.
    void collisionCheck(std::vector<CollisionInfo>& infos, float gap, const std::function<bool()>& stopped) override;
    // A map holds one entry per model, so a model cannot be marked both colliding and free in the
    // same call.
    bool setModelCollision(const std::map<ModelPtr, bool>& collisions) override;
    void setHighlightWrap(bool on, float value) override;
    void setModelsHighlightWrap(const std::vector<ModelPtr>& models, bool on, float value) override;
    bool modelsUseTransparentMaterial(const std::vector<ModelPtr>& models) override;
    // The bool is apart from value because a float such as 0 could be a real setting and cannot
    // also mean off; setHighlightWrap takes the same pair.
    bool getHighlightWrapValue(float& value) override;
    bool getModelHighlightWrapValue(float& value, const ModelPtr& model) override;
    int highlightWrap(const std::vector<ModelPtr>& models) override;
    bool isCanSetOuterWrap(const ModelPtr& model) override;
    void setOverrideTex(const std::vector<ModelPtr>& models, bool on) override;
    bool isOverrideTex(const ModelPtr& model) override;
    bool isPureTransparentEffect(const ModelPtr& model) override;
    void setPureTransparentEffect(const std::vector<ModelPtr>& models, bool on) override;
    void setModelsOpacity(const std::vector<ModelPtr>& models, float opacity) override;
    void setModelsSemiTransparentEffect(const std::vector<ModelPtr>& models, bool on, float value) override;
    int getSliceLayerCnt(const std::vector<ModelPtr>& models, float zScale, float extraHeight, int extraLayers,
                         float layerHeight, float unused) override;
    void setSceneColorEffect(ColorEffect effect) override;
    void prepareAssemblyPreview(const std::vector<ModelPtr>& models) override;
    TrayPtr getModelTray(const ModelPtr& model) override;

    // Reads a plain bool without a lock, so a caller on another thread must provide its own
    // ordering with the code that sets it.
    bool isInitialized() const { return m_initialize; }
    // Hands out the member itself, not a copy: the reference is good only while this object lives.
    // No lock is taken, so leave it to the thread that runs the collision check.
    CollisionVoxels& collisionVoxels() { return m_collisionVoxels; }

private:
    void updateManipulation();
    // Takes the same update, position and hover arguments as pointPick but no region, so it has no
    // box to hand back.
    bool pickHole(UpdateType& update, int x, int y, bool hover);
    bool pendingNonZero() const;

    bool m_initialize = false;
    // The voxels of the last check, for the next (the collision thread's).
    CollisionVoxels m_collisionVoxels;
};

} // namespace graph
