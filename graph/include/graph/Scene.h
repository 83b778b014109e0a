#pragma once

// The one process-wide scene (Singleton<Scene>): the models of every tray,
// the preview models, the tray list with its current tray, the light, the
// build-tray frame, the viewport, the scene's view and scale matrices, the
// display modes and the flags that tell the view what to recompute. GUI
// thread; no lock. Models loaded on worker threads report changes through the
// flags, which are therefore atomic. Drawing, camera and picking passes
// belong to the GL layer.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Rect.h"
#include "bramesh/Ray.h"
#include "bramesh/Triangle.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/SupportBoundary.h"
#include "graph/Types.h"

namespace bramesh {
class Mesh;
}

namespace graph {

class AssemblyGeometryCache;
class BaseFrame;
class DefectOverlay;
class DrawingPin;
class MeshModel;
class VisualTriangle;
struct PickInfo;
class RenderMesh;
struct HoleAnnotation;
struct ValidRegion;
class Camera;
class Frustum;
class HoleStructure;
class Light;
class Model;
class ModelManipulation;
class Tray;
struct NozzleArea;

class Scene
{
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates the light (and sets its colours every call) and, when absent,
    // the frame, the camera and the frustum. a, b and c go to the frame
    // unchanged. The pin mesh goes to the drawing pin.
    void initialize(MachineType machine, const bramesh::Vector3& frameSize, const NozzleArea& area, float a, float b,
                    int c, const std::shared_ptr<bramesh::Mesh>& pinMesh = nullptr);
    // Releases unused textures, clears the defect overlay, deletes camera,
    // frame and light and clears the models; the frustum is kept.
    void destroy();

    void setViewPort(int x, int y, int width, int height);
    void getViewport(int* viewport) const;
    void setFrame(BaseFrame* frame);
    BaseFrame* frame() const { return m_frame; }
    float getChannelCompensate() const;
    Light* light() const { return m_light; }
    void setModelManipulation(ModelManipulation* manipulation);
    ModelManipulation* modelManipulation() const { return m_manipulation; }

    // --- models -------------------------------------------------------------
    void addModel(std::shared_ptr<Model> model, bool preview);
    void addModels(const std::vector<std::shared_ptr<Model>>& models);
    void removeModel(std::shared_ptr<Model> model);
    void clearModel();
    void clearPreviewModel();
    // Every model of every tray, in insertion order.
    const std::vector<std::shared_ptr<Model>>& models() const { return m_models; }
    const std::vector<std::shared_ptr<Model>>& previewModels() const { return m_previewModels; }
    // The models on the current tray, in list order.
    std::vector<std::shared_ptr<Model>> getModel() const;
    std::vector<std::shared_ptr<Model>> getTrayModel(const std::shared_ptr<Tray>& tray) const;
    std::size_t trayModelCount(const std::shared_ptr<Tray>& tray) const;
    const bramesh::AABB& getBoundingBox(bool includeWrap);
    void needUpdateModelAABB();
    bool isBoundingBoxDirty() const { return m_boundingBoxDirty.load(); }

    // --- trays --------------------------------------------------------------
    void setTrays(const std::vector<std::shared_ptr<Tray>>& trays);
    void addTray(const std::shared_ptr<Tray>& tray);
    bool removeTray(const std::shared_ptr<Tray>& tray);
    bool clearTrays();
    bool setProjNewTray(const std::string& name);
    const std::vector<std::shared_ptr<Tray>>& trays() const { return m_trays; }
    std::shared_ptr<Tray> currentTray() const { return m_currentTray; }
    bool setCurrentTray(const std::shared_ptr<Tray>& tray);
    int currentTrayIndex() const;
    void setModelToCurrentTray(const std::vector<std::shared_ptr<Model>>& models);
    void setModelToTray(const std::vector<std::shared_ptr<Model>>& models, const std::shared_ptr<Tray>& tray);

    // --- flags and display state -------------------------------------------
    void setDirty(bool dirty);
    bool isDirty() const;
    void needUpdateCamera() { m_cameraUpdateNeeded = true; }
    bool isCameraUpdateNeeded() const { return m_cameraUpdateNeeded.load(); }
    UpdateType needRerender(const UpdateType& kind);
    UpdateType pendingUpdate() const { return m_pendingUpdate.load(); }
    void setPendingUpdate(UpdateType kind) { m_pendingUpdate = kind; }
    void setRenderMode(const RenderMode& mode, bool ownHistory);
    RenderMode renderMode() const { return m_renderMode.load(); }
    bool ownCommandHistory() const { return m_ownCommandHistory; }
    void setModelRenderMode(const ModelRenderMode& mode);
    ModelRenderMode modelRenderMode() const { return m_modelRenderMode; }
    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return m_displayMode; }
    void setLabelAddMode(const LabelAddMode& mode) { m_labelAddMode = mode; }
    LabelAddMode labelAddMode() const { return m_labelAddMode; }
    void setBackgroundColor(const Color& colour, bool plainFloor);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setFrameColor(const Color& floor, const Color& lines);
    void getFrameColor(Color& floor, Color& lines) const;
    // Always 0: the models draw their own colours and textures.
    void setSceneColorEffect(ColorEffect) { m_colorEffect = ColorEffect::None; }
    ColorEffect colorEffect() const { return m_colorEffect; }
    void showOutline(bool on) { m_showOutline = on; }
    bool isOutlineShown() const { return m_showOutline; }
    void showSteep(bool on);
    bool isSteepShown() const { return m_showSteep; }
    void setSlcPrecision(float precision) { m_slcPrecision = precision; }
    float slcPrecision() const { return m_slcPrecision; }
    void setPreviewHole(std::shared_ptr<HoleStructure> hole);
    std::shared_ptr<HoleStructure> previewHole() const;
    void setFixMode(FixMode mode) { m_fixMode = mode; }
    FixMode fixMode() const { return m_fixMode; }

    // --- scale, view and frame tests -----------------------------------------
    const bramesh::Vector3& scaleRatio() const { return m_scaleRatio; }
    const bramesh::Matrix4& scaleMatrix() const { return m_scaleMatrix; }
    // Requires a frame. True when a component moved by more than 0.001.
    bool setScaleRatio(const bramesh::Vector3& ratio);
    // Requires a frame: the box times the scale ratio within the build
    // volume (0.0025 across, 0.005 in height).
    bool isAABBInFrame(const bramesh::AABB& box) const;
    std::vector<bramesh::AABB>& packingBoxes() { return m_packingBoxes; }
    const bramesh::Matrix4& getViewMatrix() const { return m_viewMatrix; }
    void setViewMatrix(const bramesh::Matrix4& m) { m_viewMatrix = m; }

    bool isRealAABBInFrame(const bramesh::AABB& box) const;
    // Non-empty list: their union rests on the plate (0.005); empty list:
    // every model of the scene does.
    bool isModelOnPlatform(const std::vector<std::shared_ptr<Model>>& models) const;
    // The union of the models' boxes lies below y = -1000.
    bool isModelOutOfViewport(const std::vector<std::shared_ptr<Model>>& models) const;

    // --- packing regions ---------------------------------------------------------
    void setPackingRegionType(const PackingNozzleCnt& type, bool ignorePackedParts);
    PackingNozzleCnt packingRegionType() const { return m_packingRegionType; }
    void setValidRegion(bool ignorePackedParts);
    void getValidRegion_ONE(std::vector<ValidRegion>& regions);
    void getValidRegion_TWO(std::vector<ValidRegion>& regions);
    void getValidRegion_ALL(std::vector<ValidRegion>& regions);
    void clearValidRegion(bool keepPickRegion);
    void setPackingRegion(bramesh::AABB& box);
    void updatePackingBoxs(bool ignorePackedParts);
    void setFixModelMode(FixMode mode);
    void delShell(const std::shared_ptr<Model>& model, const std::vector<int>& shells, ProgressCallback progress,
                  void* user);

    // --- picking (window points in OpenGL window coordinates, y up) ----------------
    // Nearest model of the current tray under the point; with a packing
    // region type of 1 to 3 the region under the point is hovered or picked.
    bool pointPick(PickInfo& info, const bramesh::Vector2& point, bool hover);
    bool pointPickPickedModel(const bramesh::Vector2& point, std::vector<std::shared_ptr<Model>> models);
    bool pointPickPlatform(const bramesh::Vector2& point);
    bool pointPickHole(PickInfo& info, const bramesh::Vector2& point);
    bool rectanglePick(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1,
                       const bramesh::Vector2& corner2);
    void enableFacetHighligh(bool on) { m_facetHighlight = on; }
    bool isFacetHighlightEnabled() const { return m_facetHighlight; }
    void enableFacetPick(bool on) { m_facetPick = on; }
    bool isFacetPickEnabled() const { return m_facetPick; }
    void setPickedFacet(const bramesh::Triangle& facet, const std::shared_ptr<MeshModel>& model);
    void showPickedFacet(bool show);
    const VisualTriangle& pickedFacet() const { return *m_pickedFacet; }
    void setCurrentFixModel(const std::shared_ptr<Model>& model) { m_currentFixModel = model; }
    const std::shared_ptr<Model>& currentFixModel() const { return m_currentFixModel; }

    // --- drawing pin ------------------------------------------------------------------
    void resetDrawingPin();
    bool isDrawingPinShown() const;
    void updateDrawingPin(const bramesh::Vector3& position, const bramesh::Vector3& direction,
                          const std::shared_ptr<Model>& model);
    const std::shared_ptr<DrawingPin>& drawingPin() const { return m_pin; }

    // --- conversions --------------------------------------------------------------------
    // Camera view times the scene's view; the camera must exist.
    bramesh::Matrix4 modelViewMatrix() const;
    void getProjection(double* projection) const;
    bramesh::Vector3 sceneToViewport(const bramesh::Vector3& point) const;
    bramesh::Vector3 viewportToScene(int x, int y, float depth) const;
    struct PlanePoint
    {
        bramesh::Vector3 position;
        float distance = 0.0f;
    };
    // Where the view ray through the point meets the plane z = height.
    PlanePoint getPointOnXYPlane(const bramesh::Vector2& point, float height, bool clampToFrame) const;

    // --- off-screen pictures (context current) -------------------------------------------
    QImage getModelImage(const std::vector<std::shared_ptr<Model>>& models, int width, int height, float fillRatio,
                         bool useCurrentView);
    // A negative height follows the plate's proportions.
    QImage getTrayModelImage(const std::shared_ptr<Tray>& tray, int width, int height);
    bramesh::Rect calcModelRect(const std::vector<std::shared_ptr<Model>>& models, int width, int height,
                                double* projection, double* modelView);
    void renderForImage(const std::vector<std::shared_ptr<Model>>& models, int width, int height, float fillRatio,
                        const bramesh::Rect& rect, double* projection, double* modelView);

    // --- voxel collision of two models ----------------------------------------------------
    bool collideCheck(const std::shared_ptr<Model>& moving, const std::shared_ptr<Model>& fixed);

    // --- support offsets ---------------------------------------------------------
    // Recomputes and stores the support offsets of the current tray's models.
    void updateSupportOffsets(const SupportBoundary& boundary);
    // The union of the models' real boxes (assembly parts: their assembly
    // box) grown by their stored offsets plus pad in x and y.
    bramesh::AABB supportBoundaryAABB(const std::vector<std::shared_ptr<Model>>& models, float pad) const;
    // The box the given models would have under the extra transform, with
    // the offsets the whole tray would then have; no model changes.
    bramesh::AABB transformedSupportBoundaryAABB(const std::vector<std::shared_ptr<Model>>& models,
                                                 const SupportBoundary& boundary,
                                                 const bramesh::Matrix4& transform) const;

    // --- camera and view ------------------------------------------------------------
    // Builds the camera at (0, -1000, 0) looking along +y with z up, and a
    // perspective frustum (far 2000) sized to the viewport; a later
    // setViewPort resizes the frustum.
    void createCamera();
    Camera* camera() const { return m_camera.get(); }
    Frustum* frustum() const { return m_frustum.get(); }
    // 16 doubles each in OpenGL order: camera view times the scene's view
    // matrix, and the frustum's projection. Identity without a camera.
    void getMvProjectMatrix(double* modelView, double* projection) const;
    void getModelViewMat(double* modelView, double* projection) const { getMvProjectMatrix(modelView, projection); }
    // The camera's look-at matrix; the camera must exist.
    const bramesh::Matrix4& getCameraViewMatrix() const;
    // Moves the camera back along y and the far plane out so that the
    // models and the frame's scene box stay in view.
    void updateCamera();
    void setView(ViewMode mode);
    ViewMode viewMode() const { return m_viewMode; }
    // Degrees; the pivot is in scene (SceneSpace) or view (ViewSpace)
    // coordinates.
    void rotate(const bramesh::Vector3& angles, const bramesh::Vector3& pivot, RotateSpace space);
    // Whether zooming by factor keeps the projected build volume between
    // 180 pixels and 18 viewports (or moves it back toward that range).
    bool canScale(float factor) const;
    void scale(float factor);
    void mouseScale(float factor, float x, float y);
    void translate(float x0, float y0, float x1, float y1);
    // Fits the build volume, the models, the plate.
    void scaleToFit();
    void scaleToFit(const std::vector<std::shared_ptr<Model>>& models);
    void scaleToTray();
    void scaleToFitWindow(int x0, int y0, int x1, int y1);
    void scaleToFitShell(const std::shared_ptr<Model>& model, int shell, bool select);
    // Set by scaleToFitShell, cleared by the other fits.
    bool isShellFit() const { return m_shellFit; }
    void setShellFit(bool on) { m_shellFit = on; }
    void scaleToFitHole(const std::shared_ptr<Model>& model, int index, bool withoutEffect, int kind);
    void setProjectionMode(ProjectionMode mode);
    ProjectionMode projectionMode() const { return m_projectionMode; }

    // --- drawing (GUI thread, view's context current) ------------------------------
    // A fixed margin only: support on when supportValue > 0.
    void render(float supportValue, bool frameChanged);
    void render(const SupportBoundary& boundary, float pad, bool frameChanged);
    void beginRender();
    void renderModel(float pad);
    void renderModel(const std::vector<std::shared_ptr<Model>>& models, DisplayMode mode, bool translucent);
    void classifyModels(std::vector<std::shared_ptr<Model>>& opaque, std::vector<std::shared_ptr<Model>>& transparent);
    void classifyModelsByStatus(const std::vector<std::shared_ptr<Model>>& models,
                                std::vector<std::shared_ptr<Model>>& normal,
                                std::vector<std::shared_ptr<Model>>& hovered,
                                std::vector<std::shared_ptr<Model>>& picked,
                                std::vector<std::shared_ptr<Model>>& error,
                                std::vector<std::shared_ptr<Model>>& pickedError,
                                std::vector<std::shared_ptr<Model>>& wrap,
                                std::vector<std::shared_ptr<Model>>& pickedWrap) const;
    void renderModelSurface(const std::shared_ptr<Model>& model, DisplayMode mode, bool translucent);
    void renderModelStencil(const std::vector<std::shared_ptr<Model>>& models, const Color& colour, DisplayMode mode,
                            bool translucent, bool surfacesDrawn);
    void renderModelStencilPE(const std::vector<std::shared_ptr<Model>>& models, DisplayMode mode, bool translucent,
                              bool wrap, bool surfacesDrawn);
    const Color& pickedOutlineColor(const std::shared_ptr<Model>& model) const;
    // Models for off-screen pictures: no outlines, holes or contours.
    void renderModelForImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView,
                             const std::vector<std::shared_ptr<Model>>& models);
    const std::vector<HoleAnnotation>& holeAnnotations() const;
    bool defectOverlayPending() const;
    DefectOverlay* defectOverlay() const { return m_defectOverlay.get(); }
    // GUI thread: takes over an assembly preview computed elsewhere; the
    // next frame applies it.
    void installAssemblyPreview(AssemblyGeometryCache&& cache);
    void applyPreparedAssemblyPreview();
    bool hasPreparedAssemblyPreview() const { return m_preparedAssembly != nullptr; }
    // Drops the prepared preview, the preview meshes and both caches.
    void dropAssemblyPreview();
    const std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>>& previewMeshes() const
    {
        return m_previewMeshes;
    }
    // Whether the model has a voxel defect (repair view), and whether it
    // counts as faulty elsewhere.
    static bool hasVoxelDefect(const std::shared_ptr<Model>& model);
    static bool isFaulty(const std::shared_ptr<Model>& model);
    // View depth of a box centre under m (row 2 over row 3).
    static float viewDepth(const bramesh::Matrix4& m, const std::shared_ptr<Model>& model);
    // Stable, farthest first; stays correct without a temporary buffer.
    static void sortByDepth(std::vector<std::shared_ptr<Model>>& models, const bramesh::Matrix4& m);

private:
    void applyViewport();
    bramesh::Ray pickRay(const bramesh::Vector2& point) const;
    void initializePin(const std::shared_ptr<bramesh::Mesh>& pinMesh);
    void renderPin();
    // Hides the picked facet when it lies on the model (null: any model).
    void hidePickedFacetOf(const std::shared_ptr<Model>& model);
    void prepareAddedModel(const std::shared_ptr<Model>& model);
    void markModelsChanged();
    void fitRect(bramesh::Rect rect, float margin);
    bramesh::Rect projectPoints(const std::vector<bramesh::Vector3>& points) const;
    void drawWithAssemblyOffset(const std::shared_ptr<Model>& model,
                                const std::vector<std::shared_ptr<Model>>& members, const std::function<void()>& draw);
    void buildRegions(std::vector<std::vector<ValidRegion>> lists, std::vector<ValidRegion>& out);

    std::atomic<bool> m_dirty{false};
    bool m_showOutline = false;
    bool m_showSteep = false;
    bool m_shellFit = false;
    float m_slcPrecision = 0.2f;
    int m_viewport[4] = {0, 0, 800, 600};
    bramesh::Vector3 m_scaleRatio{1.0f, 1.0f, 1.0f};
    bramesh::Matrix4 m_scaleMatrix = bramesh::Matrix4::identity;
    BaseFrame* m_frame = nullptr;
    std::shared_ptr<Tray> m_currentTray;
    std::vector<std::shared_ptr<Tray>> m_trays;
    Light* m_light = nullptr;
    std::vector<std::shared_ptr<Model>> m_models;
    std::vector<std::shared_ptr<Model>> m_previewModels;
    bramesh::AABB m_boundingBox = bramesh::AABB::invalid;
    std::atomic<bool> m_boundingBoxDirty{false};
    bramesh::Matrix4 m_viewMatrix = bramesh::Matrix4::identity;
    ModelManipulation* m_manipulation = nullptr;
    std::unique_ptr<Camera> m_camera;
    std::unique_ptr<Frustum> m_frustum;
    std::atomic<RenderMode> m_renderMode{RenderMode::Normal};
    ModelRenderMode m_modelRenderMode = ModelRenderMode::Normal;
    LabelAddMode m_labelAddMode = LabelAddMode::None;
    bool m_ownCommandHistory = true;
    std::atomic<UpdateType> m_pendingUpdate{UpdateType::None};
    DisplayMode m_displayMode = DisplayMode::Faces;
    std::shared_ptr<HoleStructure> m_previewHole;
    FixMode m_fixMode = FixMode::None;
    std::vector<bramesh::AABB> m_packingBoxes;
    Color m_backgroundColor{0.098f, 0.094f, 0.101f, 0.0f};
    Color m_frameFloorColor;
    Color m_frameLineColor;
    std::atomic<bool> m_cameraUpdateNeeded{false};
    ColorEffect m_colorEffect = ColorEffect::None;
    ViewMode m_viewMode = ViewMode::Free;
    ProjectionMode m_projectionMode = ProjectionMode::Perspective;
    PackingNozzleCnt m_packingRegionType = PackingNozzleCnt::None;
    std::unique_ptr<DefectOverlay> m_defectOverlay;
    std::unique_ptr<AssemblyGeometryCache> m_preparedAssembly;
    std::unique_ptr<AssemblyGeometryCache> m_viewAssembly;
    std::unique_ptr<AssemblyGeometryCache> m_imageAssembly;
    std::map<std::shared_ptr<Model>, std::shared_ptr<RenderMesh>> m_previewMeshes;
    bool m_facetHighlight = false;
    bool m_facetPick = false;
    std::unique_ptr<VisualTriangle> m_pickedFacet;
    std::shared_ptr<DrawingPin> m_pin;
    std::shared_ptr<Model> m_currentFixModel;
};

// Packing-box order: by min.y, then min.x, with a 0.001 tolerance. Not a
// strict weak order: sort only with bramesh::introSort.
bool AABBSortFunc(const bramesh::AABB& a, const bramesh::AABB& b);

} // namespace graph
