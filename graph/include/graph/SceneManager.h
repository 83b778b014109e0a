/*
 * Declares the abstract interface through which a GUI layer drives the 3D scene: set-up, camera,
 * picking, queries, trays, repair view and collision tests. Apart from the destructor and one
 * collisionCheck overload every method is pure virtual, so the class holds no state and an
 * implementation has to supply the rest. Models, trays and groups travel as shared pointers, while
 * extra results come back through non-const reference parameters next to the return value. Several
 * calls have a counterpart in Scene with other argument types or another argument order, so
 * compare both signatures before passing arguments on. The view and frame calls rely on the camera
 * and frame that Scene::initialize creates.
 */
#pragma once

// The scene facade the graph facade drives everything drawn and picked
// through. Every operation works on the process-wide scene, selection,
// command manager and name cache; results tell the caller what to redraw.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/CollisionInfo.h"
#include "graph/SupportBoundary.h"
#include "graph/Types.h"

namespace graph {

class Model;
class ModelGroup;
class Tray;
// A forward declaration is enough for this header, but code that calls holeAnnotations() handles a
// vector of these by value and has to include the full definition.
struct HoleAnnotation;
struct NozzleArea;

using ModelPtr = std::shared_ptr<Model>;
using TrayPtr = std::shared_ptr<Tray>;
using ModelGroupPtr = std::shared_ptr<ModelGroup>;

// One line of the same-model statistics.
struct StatInfo
{
    // Starts at zero so that a line can be counted up without setting it first.
    std::int32_t count = 0;
    std::string name;
};

class SceneManager
{
public:
    // Virtual, so that deleting an implementation through a SceneManager pointer runs the
    // implementation's own destructor.
    virtual ~SceneManager() = default;

    // --- set-up, modes, view -------------------------------------------------------
    virtual void initialize(MachineType machine, float sizeX, float sizeY, float sizeZ, const NozzleArea& area,
                            float frameA, float frameB, int frameC, const QString& pinPath) = 0;
    virtual void setFrameFastAreaWidth(float width) = 0;
    virtual void setSlcPrecision(float precision) = 0;
    // Scene::destroy deletes the camera, the frame and the light, so raw pointers taken from Scene
    // earlier dangle afterwards. Scene::initialize creates whichever of these is absent, which
    // makes initialize the call that has to come before any further view or frame work.
    virtual void destroy() = 0;
    virtual bool setFrameSize(float x, float y, float z) = 0;
    virtual void setNozzleArea(const NozzleArea& area) = 0;
    // ownHistory corresponds to the flag that Scene reports through ownCommandHistory(). Scene
    // starts with it set to true and in RenderMode::Normal.
    virtual bool setRenderMode(const RenderMode& mode, bool ownHistory) = 0;
    virtual RenderMode getRenderMode() = 0;
    virtual bool setModelRenderMode(const ModelRenderMode& mode) = 0;
    virtual ModelRenderMode getModelRenderMode() = 0;
    // The flag is a float, whereas Scene::render takes a bool in that position. A float converted
    // to bool is true for every value but zero, so 0.5 counts as set just like 1.
    virtual void render(float supportValue, float flag) = 0;
    virtual void render(const SupportBoundary& boundary, float pad, bool forceFrame) = 0;
    // Scene stores the new offsets on the models of the current tray, and supportBoundaryAABB
    // later reads the stored values. After a change of boundary or of the current tray this has to
    // run before such a box is asked for, or the box is grown by old offsets.
    virtual void updateSupportOffsets(const SupportBoundary& boundary) = 0;
    virtual void setViewport(int x, int y, int width, int height) = 0;
    virtual bool getModelViewportCenter(const ModelPtr& model, float& x, float& y) = 0;
    // Returns a copy, unlike Scene::holeAnnotations, which hands out a reference. The caller's
    // list therefore stays as it was when later frames are drawn.
    virtual std::vector<HoleAnnotation> holeAnnotations() const = 0;
    virtual bool defectOverlayPending() const = 0;
    virtual void setViewMode(const ViewMode& mode) = 0;
    virtual ViewMode getViewMode() = 0;
    // Takes one angle and neither pivot nor space, while Scene::rotate needs all three angles in
    // degrees, a pivot and a RotateSpace. The implementation has to choose the pivot and the
    // space; yaw, pitch and roll should agree on them.
    virtual void yaw(float angle) = 0;
    virtual void pitch(float angle) = 0;
    virtual void roll(float angle) = 0;
    virtual void translate(float a, float b, float c, float d) = 0;
    virtual void scale(float factor) = 0;
    // The order is x, y, factor here but factor, x, y in Scene::mouseScale. All three are floats,
    // so the compiler accepts swapped arguments without a word.
    virtual void mouseScale(float x, float y, float factor) = 0;
    virtual bool showOutline(bool on) = 0;
    virtual bool showOverhang(bool on) = 0;

    // --- picking -------------------------------------------------------------------
    virtual PickMode setPickMode(const PickMode& mode) = 0;
    virtual bool pointPick(UpdateType& update, bramesh::AABB& region, int x, int y, bool hover) = 0;
    virtual bool pointPickPickedModel(int x, int y) = 0;
    virtual bool pointPickPlatform(int x, int y) = 0;
    virtual bool setHoverObject(ModelPtr model) = 0;
    virtual bool pickAll(UpdateType& update) = 0;
    // The list is taken by value, so the implementation can change the selection while walking it,
    // even when the caller passed in the current selection.
    virtual bool pickModels(UpdateType& update, std::vector<ModelPtr> models) = 0;
    virtual bool rectanglePick(UpdateType& update, int x1, int y1, int x2, int y2, bramesh::AABB& region) = 0;
    // The type also changes what a later point pick does: with types 1 to 3 Scene::pointPick
    // hovers or picks the region under the point.
    virtual void setPackingRegionType(const PackingNozzleCnt& type, bool ignorePackedParts) = 0;
    virtual PackingNozzleCnt getPackingRegionType() = 0;
    // The box is const here, but Scene::setPackingRegion takes a non-const reference, so an
    // implementation needs a local copy to pass on.
    virtual void setPackingRegionOfScene(const bramesh::AABB& box) = 0;
    virtual bool clearPickedModels() = 0;
    virtual std::vector<ModelPtr> getPickedModel() = 0;
    virtual std::vector<ModelPtr> getAllPickedModel() = 0;

    // --- queries -------------------------------------------------------------------
    virtual bool hasSlcModel() = 0;
    virtual bool pickedSlcModel() = 0;
    virtual bool hasStepModel() = 0;
    virtual bool pickedAssembledModel() = 0;
    virtual bool pickedNonUniformModel() = 0;
    virtual bool pickedGroupModel() = 0;
    virtual bool hasMeshModel() = 0;
    virtual int getModelCount() = 0;
    virtual int getAllModelCount() = 0;
    virtual int getAllModelAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ) = 0;
    virtual int getModelsAABB(const std::vector<ModelPtr>& models, float& minX, float& minY, float& minZ, float& maxX,
                              float& maxY, float& maxZ) = 0;
    virtual int getModelsWrapAABB(const std::vector<ModelPtr>& models, float& minX, float& minY, float& minZ,
                                  float& maxX, float& maxY, float& maxZ) = 0;
    // There is no height parameter. Scene::getTrayModelImage takes one and follows the plate's
    // proportions when it is negative.
    virtual bool getTrayModelImage(QImage& image, const TrayPtr& tray, int width) = 0;
    virtual bool getModelImage(QImage& image, int width, int height, float margin, bool useCurrentView) = 0;
    virtual bool getPickedModelsImage(QImage& image, int width, int height, float margin, bool unused,
                                      bool useCurrentView) = 0;
    virtual bool unPickedModelsShow(bool shown) = 0;
    virtual bool isModelInFrame(bool& centred) = 0;
    virtual bool isModelInFrame(bool& centred, const std::vector<ModelPtr>& models, const bramesh::Vector3& scale,
                                const bramesh::Vector3& extra) = 0;
    virtual bool isModelInFrame(bool& centred, const std::vector<ModelPtr>& models) = 0;
    virtual bool isModelInFrame(bool& centred, const std::vector<ModelPtr>& models,
                                const SupportBoundary& boundary) = 0;
    // Scene answers this from positions and not from the camera: the union of the boxes must lie
    // below y = -1000. With one model at y = -1500 and another at y = 0 the union reaches up to 0,
    // so the answer is false for the pair.
    virtual bool isModelOutOfViewport(const std::vector<ModelPtr>& models) = 0;
    virtual bool isModelOnPlatform() = 0;
    // Scene::isModelOnPlatform reads an empty list as every model of the scene. A caller whose
    // filter left nothing over would get an answer about the whole scene, so test for an empty
    // list first if that is not wanted.
    virtual bool isModelOnPlatform(const std::vector<ModelPtr>& models) = 0;
    // Highlighting and picking of facets are two separate flags in Scene, both off at the start;
    // switching one leaves the other as it is.
    virtual void enableFacetHighlight(bool on) = 0;
    virtual void enableFacetPick(bool on) = 0;
    virtual bool highlightPickedFacet(float x, float y) = 0;
    virtual std::vector<ModelPtr> getModels() = 0;
    virtual std::vector<ModelPtr> getAllModels() = 0;
    virtual void setDisplayMode(DisplayMode mode) = 0;
    virtual DisplayMode getDisplayMode() = 0;
    // frameC is a float here but an int in initialize and in Scene::initialize. Handed on as an
    // int it loses its fraction, so 2.7 becomes 2.
    virtual void setBaseFrame(MachineType machine, float x, float y, float z, const NozzleArea& area, float frameA,
                              float frameB, float frameC) = 0;
    virtual ProjectionMode projectionMode() = 0;
    virtual bool setProjectionMode(ProjectionMode mode) = 0;
    virtual int getHoleCount(bool unused) = 0;
    virtual void toggleModel(ModelPtr model) = 0;
    // Scene::setScaleRatio needs a frame and answers true when a component moved by more than
    // 0.001: from 1.0 to 1.002 is a change, from 1.0 to 1.0005 is not.
    virtual bool setScaleRatio(float x, float y, float z) = 0;
    virtual bool hasModelShown() = 0;
    virtual bool hasModelHide() = 0;
    virtual bool isModelShown(const ModelPtr& model) = 0;
    virtual void setModelShown(const ModelPtr& model, bool shown) = 0;
    virtual void setModelShown(const std::vector<ModelPtr>& models, bool shown) = 0;
    virtual bool isModelPicked(const ModelPtr& model) = 0;
    virtual void setModelPicked(const ModelPtr& model, bool picked) = 0;
    virtual void setModelPicked(const std::vector<ModelPtr>& models, bool picked) = 0;
    // In Scene this kind of fit clears the shell-fit flag that scaleToFitShell sets, so calling it
    // after a shell fit also ends that state.
    virtual void scaleToFit(const std::vector<ModelPtr>& models) = 0;
    virtual void scaleToTray() = 0;
    virtual void scaleToFitWindow(int x0, int y0, int x1, int y1) = 0;
    virtual void statSameModels(std::vector<std::vector<StatInfo>>& out) = 0;
    virtual void clearForModelImage() = 0;
    virtual bramesh::Matrix4 getModelScaleMatrix() = 0;

    // --- repair view, colour, packing regions -----------------------------------------
    virtual void getModelShellsVisible(const ModelPtr& model, std::vector<bool>& visible) = 0;
    virtual void showModelShell(const ModelPtr& model, int shell, bool show) = 0;
    virtual void selectShells(const ModelPtr& model, std::vector<int> shells, bool select) = 0;
    // faces is a non-const reference, so a temporary list cannot be passed and the caller should
    // not count on its contents being unchanged; showFaces takes its list as const.
    virtual void showErrFace(const ModelPtr& model, std::vector<int>& faces, bool show, const Color& colour,
                             int kind) = 0;
    virtual void showErrLines(const ModelPtr& model, const std::vector<std::vector<bramesh::Vector3>>& lines,
                              bool show, const Color& colour) = 0;
    virtual void showFaces(const ModelPtr& model, const std::vector<int>& faces, bool show) = 0;
    virtual void showIntersectFaces(const ModelPtr& model, bool show) = 0;
    virtual void setSelectHoles(const ModelPtr& model, std::vector<int> holes) = 0;
    virtual void scaleToFitHole(const ModelPtr& model, int index, bool flag, int kind) = 0;
    virtual void scaleToFitShell(const ModelPtr& model, int index, bool select) = 0;
    virtual void delShell(const ModelPtr& model, const std::vector<int>& shells, ProgressCallback progress,
                          void* user) = 0;
    virtual bool hasMarkedFacet() = 0;
    virtual bool isModelRepaired() = 0;
    virtual void deleteMarkedFacet() = 0;
    virtual void unMarkAllFacet() = 0;
    virtual void invertMarkFacet() = 0;
    virtual void hideMarkedFacet() = 0;
    virtual void showAllFacet() = 0;
    virtual void recoverMeshView(const ModelPtr& model, RecoverViewType type) = 0;
    virtual void setFixModelMode(FixMode mode) = 0;
    virtual FixMode getFixModelMode() = 0;
    virtual void clearValidPackingRegion() = 0;
    virtual void updatePackingBoxs(bool ignorePackedParts) = 0;
    virtual ColorMode getModelColorMode(const ModelPtr& model) = 0;
    virtual void setModelColorMode(const ModelPtr& model, ColorMode mode) = 0;
    virtual void setModelsColorMode(const std::vector<ModelPtr>& models, std::vector<ColorMode> modes,
                                    bool changed) = 0;
    virtual bool isColorModeChanged(const ModelPtr& model) = 0;
    virtual ColorMode getModelSrcColorMode(const ModelPtr& model) = 0;
    // Scene keeps a shared pointer to this model, which therefore stays alive after it leaves the
    // tray lists. Setting another model or null releases it.
    virtual void setCurrentFixModel(const ModelPtr& model) = 0;
    virtual void setViewPlatform(bool visible) = 0;

    // --- trays ---------------------------------------------------------------------
    virtual TrayPtr addTray(const std::string& name) = 0;
    virtual bool setTrayName(const TrayPtr& tray, const std::string& name) = 0;
    virtual bool setTrayNameSequence(const TrayPtr& tray, const std::string& name, int sequence) = 0;
    virtual bool isTrayNameFirst(const std::string& name) = 0;
    virtual std::vector<std::string> getTrayNames() = 0;
    virtual std::string getTrayName(const TrayPtr& tray) = 0;
    virtual std::string getTrayPureName(const TrayPtr& tray) = 0;
    virtual std::string getCurrentTrayName() = 0;
    virtual TrayPtr getCurrentTray() = 0;
    virtual void removeTray(const TrayPtr& tray) = 0;
    virtual bool clearTrays() = 0;
    virtual bool setProjNewTray(const std::string& name) = 0;
    virtual int getTrayCount() = 0;
    // Returns a reference where getModels and getPickedModel return copies. Copy the list before a
    // loop that adds or removes trays, since changing a vector can invalidate its iterators.
    virtual const std::vector<TrayPtr>& getAllTrays() = 0;
    virtual int getTrayModelCount(const TrayPtr& tray) = 0;
    virtual bool setCurrentTray(const TrayPtr& tray) = 0;
    virtual bool isCurrentTray(const TrayPtr& tray) = 0;
    // Takes the same argument as setPickedModelToTray further down, and the names differ by one
    // word, so the compiler does not notice when one is used for the other.
    virtual void setPickedModelTray(const TrayPtr& tray) = 0;
    virtual void setAllModelTray(const TrayPtr& tray) = 0;
    virtual void setPickedModelToTray(const TrayPtr& tray) = 0;
    virtual void setModelToCurrentTray(const std::vector<ModelPtr>& models) = 0;
    virtual bool modelInCurrentTray(const ModelPtr& model) = 0;
    virtual void setBackgroundColor(float r, float g, float b, float a, bool flag) = 0;
    virtual bool groupInCurrentTray(const ModelGroupPtr& group) = 0;
    // Plain pointers carry no length, so the caller and the implementation must agree on the
    // number of components outside this signature.
    virtual void setFrameColor(float* first, float* second) = 0;
    virtual void setPickedModelBGColorIndex(unsigned index) = 0;
    virtual unsigned getPickedModelBGColorIndex(bool& same) = 0;
    virtual void setPickedModelInfillColorIndex(unsigned index) = 0;
    virtual unsigned getPickedModelInfillColorIndex(bool& same) = 0;

    // --- wrap, collision, assembly preview -------------------------------------------
    virtual void collisionModelInfos(std::vector<CollisionInfo>& infos) = 0;
    virtual void collisionModelInfos(std::vector<CollisionInfo>& infos, const SupportBoundary& boundary) = 0;
    virtual void collisionCheck(std::vector<CollisionInfo>& infos, float gap) = 0;
    // The same, given up as soon as stopped() answers true; the flags are
    // then meaningless.
    virtual void collisionCheck(std::vector<CollisionInfo>& infos, float gap, const std::function<bool()>& stopped)
    {
        (void)stopped;
        // This default never asks stopped: the check runs to its end and the flags are complete
        // even if a stop was requested. An implementation that can give up early has to override
        // this overload. If it overrides only the two-argument one and calls this one from there,
        // the two call each other without end.
        collisionCheck(infos, gap);
    }
    // The map is keyed by pointer, so a model occurs at most once and is found by identity, not by
    // content. Iteration follows pointer order, which can differ between runs, so nothing should
    // depend on it.
    virtual bool setModelCollision(const std::map<ModelPtr, bool>& collisions) = 0;
    virtual void setHighlightWrap(bool on, float value) = 0;
    virtual void setModelsHighlightWrap(const std::vector<ModelPtr>& models, bool on, float value) = 0;
    virtual bool modelsUseTransparentMaterial(const std::vector<ModelPtr>& models) = 0;
    virtual bool getHighlightWrapValue(float& value) = 0;
    virtual bool getModelHighlightWrapValue(float& value, const ModelPtr& model) = 0;
    virtual int highlightWrap(const std::vector<ModelPtr>& models) = 0;
    virtual bool isCanSetOuterWrap(const ModelPtr& model) = 0;
    virtual void setOverrideTex(const std::vector<ModelPtr>& models, bool on) = 0;
    virtual bool isOverrideTex(const ModelPtr& model) = 0;
    virtual bool isPureTransparentEffect(const ModelPtr& model) = 0;
    virtual void setPureTransparentEffect(const std::vector<ModelPtr>& models, bool on) = 0;
    virtual void setModelsOpacity(const std::vector<ModelPtr>& models, float opacity) = 0;
    virtual void setModelsSemiTransparentEffect(const std::vector<ModelPtr>& models, bool on, float value) = 0;
    virtual int getSliceLayerCnt(const std::vector<ModelPtr>& models, float zScale, float extraHeight,
                                 int extraLayers, float layerHeight, float unused) = 0;
    // Scene::setSceneColorEffect ignores its argument and stores ColorEffect::None, so an effect
    // passed on to it is not kept.
    virtual void setSceneColorEffect(ColorEffect effect) = 0;
    // Scene takes a preview in two steps: installAssemblyPreview hands over a computed cache on
    // the GUI thread, and the next frame applies it. The result is thus not visible until
    // something is drawn.
    virtual void prepareAssemblyPreview(const std::vector<ModelPtr>& models) = 0;
    virtual TrayPtr getModelTray(const ModelPtr& model) = 0;
};

} // namespace graph
