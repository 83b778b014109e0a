/*
 * Keeps the state of a print scene (models, trays, frame, light, camera and frustum) and serves
 * rendering, zooming and packing from it. Adding, removing or clearing models ends in
 * markModelsChanged, which only sets flags; the bounding box is worked out later, in
 * getBoundingBox. Points pass through m_viewMatrix, then the camera's view matrix, then the
 * frustum's projection: rotation edits the first, while zoom and pan act on the frustum. Packing
 * regions come from cutting strips of the frame around sorted boxes and are handed to the frame.
 * Support offsets are computed over the whole current tray and stored on its models. Camera,
 * frustum and frame may be null before initialize, so methods either test them or rely on their
 * caller's test.
 */
#include "graph/Scene.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>
#include <cmath>
#include <cstdio>

#include "bramesh/IntroSort.h"
#include "graph/AssemblyGeometryCache.h"
#include "graph/BaseFrame.h"
#include "graph/Camera.h"
#include "graph/ColorManager.h"
#include "graph/DataCache.h"
#include "graph/DefectOverlay.h"
#include "graph/DrawingPin.h"
#include "graph/Material.h"
#include "graph/HoleStructure.h"
#include "graph/Light.h"
#include "graph/MeshDefectData.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/ModelManipulation.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"
#include "FrameRule.h"

namespace graph {

namespace {

// Does nothing for a model that modelToMeshModel cannot turn into a mesh, so callers may pass
// models of mixed kinds.
void applySteep(const std::shared_ptr<Model>& model, bool on)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model))
        mesh->showSteep(on);
}

// The group test comes first, so whatever passes has a non-null group and can serve as a key in
// the per-group maps below.
bool isAssemblyPart(const std::shared_ptr<Model>& model)
{
    return model->modelGroup() && model->assembledAttr() == ModelAssembledAttr::Assembled;
}

// Support arithmetic runs in integer units of 0.0001 mm.
std::int64_t units(float v)
{
    // Truncates rather than rounds, and maps zero, negative values and NaN to 0. A layer height of
    // 0.2 becomes 2000 units; one below 0.0001 becomes 0.
    return v > 0.0f ? std::int64_t(v * 10000.0f) : 0;
}

// Converts heights to layer counts. L can be 0 for a missing or tiny layer height, and layer()
// divides by it, so callers must check L >= 1 first. A scale that is not positive falls back to 1.
struct LayerCounter
{
    std::int64_t L;
    float F;

    explicit LayerCounter(const SupportBoundary& b) : L(units(b.layerHeight)), F(b.scaleZ > 0.0f ? b.scaleZ : 1.0f) {}

    // Layers below height z.
    std::int64_t layer(float z) const
    {
        // Height is cut to whole units before and after scaling, and only the final division
        // rounds to nearest. With L = 2000 and F = 1, z = 1.5 gives 15000 / 2000 = 7.5, which
        // rounds to 8 layers.
        const std::int64_t raw = std::int64_t(z * 10000.0f);
        const std::int64_t scaled = std::int64_t(float(raw) * F);
        return std::int64_t(std::round(double(scaled) / double(L)));
    }
};

// Wrap thickness in whole layers, rounded up so that a partly filled layer counts: 0.5 over a
// layer height of 0.2 is 2.5, hence 3. Gives 0 when the model has no wrap, and the layer height
// test keeps the division from hitting zero.
std::int64_t wrapLayers(const Model& model, const SupportBoundary& b)
{
    const float w = model.highlightWrapValue();
    if (!model.isHighlightWrap() || w <= 0.0f || b.layerHeight <= 0.0f)
        return 0;
    return std::int64_t(std::ceil(w / b.layerHeight));
}

// One offset per model: margin plus slope over the layers the model spans
// (and the wrap reaches below the lowest bottom), plus the wrap itself;
// assembly parts share their group's largest offset.
std::vector<bramesh::Vector3> calculateSupportOffsets(const std::vector<std::shared_ptr<Model>>& models,
                                                      const std::vector<bramesh::AABB>& boxes,
                                                      const SupportBoundary& b)
{
    const LayerCounter lc(b);
    // How many layers the deepest wrap reaches under the lowest model bottom. With bottoms at
    // layers 0 and 10 and wraps of 3 and 0 layers, lowest is 0 and deepest is -3, so below is 3.
    // If the upper model had the wrap instead, its 10 - 3 = 7 would stay above 0 and below would
    // be 0.
    std::int64_t below = 0;
    if (!models.empty()) {
        std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
        std::int64_t deepest = lowest;
        for (std::size_t i = 0; i < models.size(); ++i) {
            const std::int64_t bottom = lc.L >= 1 ? lc.layer(boxes[i].min.z) : 0;
            lowest = std::min(lowest, bottom);
            deepest = std::min(deepest, bottom - wrapLayers(*models[i], b));
        }
        below = std::max<std::int64_t>(0, lowest - deepest);
    }

    std::vector<bramesh::Vector3> offsets;
    offsets.reserve(models.size());
    // The largest offset in a group is known only after all its parts have been seen, so the first
    // pass collects it here and a second pass writes it back.
    std::map<std::shared_ptr<ModelGroup>, bramesh::Vector3> groupMax;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const Model& model = *models[i];
        const std::int64_t d = wrapLayers(model, b);
        float v = 0.0f;
        if (b.enabled) {
            // Index of the model's top layer, or -1 when there is no usable layer height or the
            // model does not rise above zero. A top at 10.0 with layers of 0.2 gives 50 - 1 = 49.
            const std::int64_t top = (lc.L < 1 || boxes[i].max.z <= 0.0f) ? -1 : lc.layer(boxes[i].max.z) - 1;
            std::int64_t n = std::max<std::int64_t>(0, d + below) + top + std::max<std::int64_t>(0, b.raftLayerCnt);
            // Brings the -1 of a model without layers back to 0, so the slope can never shrink the
            // margin.
            n = std::max<std::int64_t>(0, n);
            std::int64_t slope = 0;
            // Sideways growth per layer in whole units, from an angle in degrees. At 45 degrees
            // and L = 2000 the slope is 2000; with a margin of 1.0 and n = 52 the offset is (10000
            // + 52 * 2000) / 10000 = 11.4.
            if (lc.L >= 1 && b.tiltAngle > 0.0f)
                slope = std::int64_t(std::round(std::tan(b.tiltAngle * 3.1415927f / 180.0f) * float(lc.L)));
            v = float(units(b.marginXy) + n * slope) / 10000.0f;
        }
        // Added outside the enabled branch, so a wrapped model gets room for its wrap even when
        // supports are off. The thickness is cut to the same 0.0001 steps as the rest.
        if (model.isHighlightWrap()) {
            const float w = model.highlightWrapValue();
            v += w > 0.0f ? float(std::int64_t(w * 10000.0f)) / 10000.0f : 0.0f;
        }
        offsets.emplace_back(v, v, 0.0f);
        // try_emplace keeps an entry that already exists, so the zero vector is only the starting
        // value for the first part of each group.
        if (isAssemblyPart(models[i])) {
            auto& m = groupMax.try_emplace(model.modelGroup(), bramesh::Vector3(0.0f, 0.0f, 0.0f)).first->second;
            m.x = std::max(m.x, v);
            m.y = std::max(m.y, v);
        }
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (isAssemblyPart(models[i])) {
            const bramesh::Vector3& m = groupMax[models[i]->modelGroup()];
            offsets[i] = bramesh::Vector3(m.x, m.y, 0.0f);
        }
    }
    return offsets;
}

// The translation sits in the last column, so points are column vectors and in a product the
// rightmost matrix acts first. The multiplication orders in rotate and
// transformedSupportBoundaryAABB depend on this.
bramesh::Matrix4 translationMatrix(const bramesh::Vector3& t)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    return m;
}

// Regions are flat: both corners have z = 0, and only x and y carry meaning.
ValidRegion makeRegion(float x0, float y0, float x1, float y1)
{
    ValidRegion r;
    r.box = bramesh::AABB(bramesh::Vector3(x0, y0, 0.0f), bramesh::Vector3(x1, y1, 0.0f));
    r.state = 0;
    return r;
}

} // namespace

// Orders boxes by front edge (min.y), then by left edge (min.x). Front edges within 0.001 count as
// one row: a box at x = 5, y = 0.0005 comes after one at x = 1, y = 0, because only x decides
// there.
bool AABBSortFunc(const bramesh::AABB& a, const bramesh::AABB& b)
{
    if (a.min.y - b.min.y < -0.001f)
        return true;
    return std::fabs(b.min.y - a.min.y) <= 0.001f && a.min.x - b.min.x < -0.001f;
}

// The overlay, both assembly caches, the picked facet and the pin are created here and used
// elsewhere without a null test. Frame, light, camera and frustum wait for initialize.
Scene::Scene()
    : m_defectOverlay(std::make_unique<DefectOverlay>()),
      m_viewAssembly(std::make_unique<AssemblyGeometryCache>()),
      m_imageAssembly(std::make_unique<AssemblyGeometryCache>()),
      m_pickedFacet(std::make_unique<VisualTriangle>()),
      m_pin(std::make_shared<DrawingPin>())
{
    m_pickedFacet->setShown(false);
    applyViewport();
    std::printf("Scene, viewport(%i, %i, %i, %i)\n", m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

Scene::~Scene()
{
    // These two are raw owning pointers, so they need an explicit delete. m_manipulation is raw
    // too but belongs to someone else and is left alone.
    delete m_frame;
    delete m_light;
}

// Can be called again: an existing frame, camera or frustum is kept, so the machine, size and
// nozzle arguments count only when there is no frame. Light colours and the pin mesh are set
// afresh on every call.
void Scene::initialize(MachineType machine, const bramesh::Vector3& frameSize, const NozzleArea& area, float a,
                       float b, int c, const std::shared_ptr<bramesh::Mesh>& pinMesh)
{
    if (!m_light)
        m_light = new Light(nullptr);
    m_light->ambient = Color(0.5f, 0.5f, 0.5f, 1.0f);
    m_light->diffuse = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_light->specular = Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_light->direction = bramesh::Vector3(1.0f, 1.0f, 1.0f);
    if (!m_frame)
        m_frame = new BaseFrame(machine, frameSize, area, a, b, c, this);
    if (!m_camera)
        m_camera = std::make_unique<Camera>(bramesh::Vector3(0.0f, -1000.0f, 0.0f),
                                            bramesh::Vector3(0.0f, 1000.0f, 0.0f), bramesh::Vector3(0.0f, 0.0f, 1.0f));
    if (!m_frustum) {
        m_frustum = std::make_unique<Frustum>(ProjectionMode::Perspective);
        m_frustum->setFar(2000.0f);
        m_frustum->setWindowSize(float(m_viewport[2] - m_viewport[0]), float(m_viewport[3] - m_viewport[1]));
    }
    initializePin(pinMesh);
}

// Returns the scene to a state from which initialize can build a new camera, frame and light. The
// frustum and the trays are left in place.
void Scene::destroy()
{
    Material::releaseUnusedTextures();
    m_defectOverlay->clear();
    m_camera.reset();
    delete m_frame;
    // Has to be null before clearModel runs, because that ends in markModelsChanged, which writes
    // to a non-null frame.
    m_frame = nullptr;
    clearModel();
    delete m_light;
    m_light = nullptr;
}

void Scene::setViewPort(int x, int y, int width, int height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    // Height is held at 1 or more, so a collapsed window does not store a zero height; the other
    // three values are stored as given.
    m_viewport[3] = std::max(height, 1);
    applyViewport();
    if (m_frustum)
        m_frustum->setWindowSize(float(m_viewport[2] - m_viewport[0]), float(m_viewport[3] - m_viewport[1]));
    std::printf("Scene, viewport(%i, %i, %i, %i)\n", m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

// Replaces camera and frustum even when they exist, which discards the current zoom and pan. The
// rotation in m_viewMatrix is kept.
void Scene::createCamera()
{
    m_camera = std::make_unique<Camera>(bramesh::Vector3(0.0f, -1000.0f, 0.0f), bramesh::Vector3(0.0f, 1000.0f, 0.0f),
                                        bramesh::Vector3(0.0f, 0.0f, 1.0f));
    m_frustum = std::make_unique<Frustum>(ProjectionMode::Perspective);
    m_frustum->setFar(2000.0f);
    m_frustum->setWindowSize(float(m_viewport[2] - m_viewport[0]), float(m_viewport[3] - m_viewport[1]));
}

// Both outputs need room for 16 doubles. Before the camera and frustum exist the caller gets
// identity matrices instead of untouched memory.
void Scene::getMvProjectMatrix(double* modelView, double* projection) const
{
    if (!m_camera || !m_frustum) {
        PublicFunc::toGLMatrix(bramesh::Matrix4::identity, modelView);
        PublicFunc::toGLMatrix(bramesh::Matrix4::identity, projection);
        return;
    }
    // m_viewMatrix stands on the right, so scene points are rotated by it before the camera's view
    // matrix places them.
    PublicFunc::toGLMatrix(m_camera->getViewMatrix() * m_viewMatrix, modelView);
    m_frustum->projectMatrix(projection);
}

void Scene::getViewport(int* viewport) const
{
    // The caller's array must hold at least four ints.
    std::copy(m_viewport, m_viewport + 4, viewport);
}

// Takes ownership of the frame and deletes the previous one; null simply removes it. Passing the
// frame already held is allowed and does not delete it.
void Scene::setFrame(BaseFrame* frame)
{
    if (m_frame != frame)
        delete m_frame;
    m_frame = frame;
    if (m_frame) {
        m_frame->setScene(this);
        m_frame->repairView = m_renderMode == RenderMode::RepairView;
    }
}

float Scene::getChannelCompensate() const
{
    return m_frame ? m_frame->channelCompensate() : 0.0f;
}

// The pointer is borrowed, so the caller must keep the object alive or pass null before destroying
// it.
void Scene::setModelManipulation(ModelManipulation* manipulation)
{
    m_manipulation = manipulation;
    if (manipulation)
        manipulation->setScene(this);
}

// Brings a new model in line with the scene-wide steep and display settings, since showSteep and
// setDisplayMode reach only models already in m_models.
void Scene::prepareAddedModel(const std::shared_ptr<Model>& model)
{
    applySteep(model, m_showSteep);
    model->updateDisplayMode(m_displayMode);
}

// Marks the cached box, the frame and the scene itself as stale. Use needUpdateModelAABB instead
// when geometry changed but the scene should not count as modified.
void Scene::markModelsChanged()
{
    m_boundingBoxDirty = true;
    if (m_frame)
        m_frame->dirty = true;
    m_dirty = true;
}

// Null models and models already in the chosen list are ignored. The model is moved to the current
// tray, whatever tray it had before.
void Scene::addModel(std::shared_ptr<Model> model, bool preview)
{
    if (!model)
        return;
    auto& list = preview ? m_previewModels : m_models;
    if (std::find(list.begin(), list.end(), model) != list.end())
        return;
    prepareAddedModel(model);
    model->setTray(m_currentTray);
    list.push_back(model);
    // Only real models touch the name bookkeeping in the data cache; a preview model leaves it
    // alone.
    if (!preview)
        Singleton<DataCache>::getInstance()->releaseModelName(model);
    markModelsChanged();
    m_cameraUpdateNeeded = true;
}

// Bulk variant with a stricter contract than addModel: pointers must not be null, duplicates are
// not filtered, and each model keeps the tray it came with.
void Scene::addModels(const std::vector<std::shared_ptr<Model>>& models)
{
    if (models.empty())
        return;
    m_models.insert(m_models.end(), models.begin(), models.end());
    auto* cache = Singleton<DataCache>::getInstance();
    for (const auto& model : models)
        cache->releaseModelName(model);
    for (const auto& model : m_models)
        prepareAddedModel(model);
    markModelsChanged();
    m_cameraUpdateNeeded = true;
}

// The pointer is taken by value, so the model outlives the erase even if the caller passed an
// element of m_models. Picks, hover and the facet highlight are released before the model leaves
// the list.
void Scene::removeModel(std::shared_ptr<Model> model)
{
    auto it = std::find(m_models.begin(), m_models.end(), model);
    if (!model || it == m_models.end())
        return;
    applySteep(model, false);
    auto* picks = Singleton<PickContainer>::getInstance();
    picks->removeModel(model, true);
    if (picks->hoverObject() == model)
        picks->setHoverObject(nullptr);
    hidePickedFacetOf(model);
    markModelsChanged();
    dropAssemblyPreview();
    // Searched again instead of reusing the iterator from the top, so the erase does not depend on
    // what the calls in between did.
    m_models.erase(std::find(m_models.begin(), m_models.end(), model));
    m_cameraUpdateNeeded = true;
}

// The assembly preview is dropped even when there are no models, because a staged preview can
// exist without them.
void Scene::clearModel()
{
    dropAssemblyPreview();
    if (m_models.empty())
        return;
    for (const auto& model : m_models)
        applySteep(model, false);
    m_packingBoxes.clear();
    // Null means hide the facet whichever model it belongs to.
    hidePickedFacetOf(nullptr);
    m_models.clear();
    markModelsChanged();
    m_cameraUpdateNeeded = true;
}

// Leaves the assembly preview alone and, unlike clearModel, does not ask for a camera update.
void Scene::clearPreviewModel()
{
    if (m_previewModels.empty())
        return;
    for (const auto& model : m_previewModels)
        applySteep(model, false);
    m_packingBoxes.clear();
    hidePickedFacetOf(nullptr);
    m_previewModels.clear();
    markModelsChanged();
}

std::vector<std::shared_ptr<Model>> Scene::getModel() const
{
    return getTrayModel(m_currentTray);
}

std::vector<std::shared_ptr<Model>> Scene::getTrayModel(const std::shared_ptr<Tray>& tray) const
{
    std::vector<std::shared_ptr<Model>> out;
    out.reserve(m_models.size());
    for (const auto& model : m_models) {
        if (model->isOnTray(tray.get()))
            out.push_back(model);
    }
    return out;
}

std::size_t Scene::trayModelCount(const std::shared_ptr<Tray>& tray) const
{
    return std::size_t(std::count_if(m_models.begin(), m_models.end(),
                                     [t = tray.get()](const auto& model) { return model->isOnTray(t); }));
}

// Returns a reference to the cached member, which a later call may overwrite; copy it before
// merging anything into it, as updateCamera does.
const bramesh::AABB& Scene::getBoundingBox(bool includeWrap)
{
    if ((includeWrap || m_boundingBoxDirty) && m_renderMode != RenderMode::NoBoundaryCheck) {
        std::vector<std::shared_ptr<Model>> models;
        for (const auto& model : m_models) {
            // A model without a tray counts as visible here, next to those on a current tray.
            if (!model->tray() || model->tray()->isCurrent())
                models.push_back(model);
        }
        m_boundingBox = PublicFunc::getModelRealAABB(models, m_scaleMatrix, includeWrap);
    }
    m_boundingBoxDirty = false;
    return m_boundingBox;
}

// Used when a box changes without an edit to the scene, as in setScaleRatio; m_dirty is
// deliberately not part of it.
void Scene::needUpdateModelAABB()
{
    m_boundingBoxDirty = true;
    if (m_frame)
        m_frame->dirty = true;
}

void Scene::setTrays(const std::vector<std::shared_ptr<Tray>>& trays)
{
    // Guards against being handed m_trays itself. The first tray flagged as current becomes
    // m_currentTray; if none is flagged, the previous choice stays.
    if (&trays != &m_trays)
        m_trays = trays;
    for (const auto& tray : m_trays) {
        if (tray->isCurrent()) {
            m_currentTray = tray;
            break;
        }
    }
}

void Scene::addTray(const std::shared_ptr<Tray>& tray)
{
    m_trays.push_back(tray);
    m_dirty = true;
}

// Refuses to remove the last tray or one that is not in the list. Models on the removed tray are
// kept and move to the current one.
bool Scene::removeTray(const std::shared_ptr<Tray>& tray)
{
    auto it = std::find(m_trays.begin(), m_trays.end(), tray);
    if (m_trays.size() <= 1 || it == m_trays.end())
        return false;
    m_trays.erase(it);
    // A replacement for the current tray must be settled before the loop below, which hands
    // m_currentTray to the orphaned models.
    if (tray == m_currentTray) {
        m_currentTray = m_trays.front();
        m_currentTray->setCurrent(true);
    }
    for (const auto& model : m_models) {
        if (model->tray() == tray)
            model->setTray(m_currentTray);
    }
    return true;
}

bool Scene::clearTrays()
{
    m_trays.clear();
    return true;
}

// Starts the tray list over with a single current tray. Models are not reassigned, so they keep
// whatever tray they point to.
bool Scene::setProjNewTray(const std::string& name)
{
    m_trays.clear();
    auto tray = std::make_shared<Tray>(name);
    tray->setSequence(Singleton<DataCache>::getInstance()->getTrayNameSequence(name, nullptr));
    tray->setCurrent(true);
    m_currentTray = tray;
    m_trays.push_back(tray);
    return true;
}

// Returns false when nothing changed, which also spares the models-changed flags. Null is accepted
// and leaves no tray current.
bool Scene::setCurrentTray(const std::shared_ptr<Tray>& tray)
{
    if (tray == m_currentTray)
        return false;
    if (m_currentTray)
        m_currentTray->setCurrent(false);
    if (tray)
        tray->setCurrent(true);
    m_currentTray = tray;
    markModelsChanged();
    return true;
}

// Also returns 0 when the current tray is not in the list, so 0 does not prove that it is there.
int Scene::currentTrayIndex() const
{
    auto it = std::find(m_trays.begin(), m_trays.end(), m_currentTray);
    return it == m_trays.end() ? 0 : int(it - m_trays.begin());
}

void Scene::setModelToCurrentTray(const std::vector<std::shared_ptr<Model>>& models)
{
    setModelToTray(models, m_currentTray);
}

void Scene::setModelToTray(const std::vector<std::shared_ptr<Model>>& models, const std::shared_ptr<Tray>& tray)
{
    for (const auto& model : models)
        model->setTray(tray);
}

void Scene::setDirty(bool dirty)
{
    m_dirty = dirty;
    // isDirty also looks at each model, so clearing only m_dirty would leave the scene dirty.
    // Setting the flag to true leaves the models' own flags alone.
    if (!dirty) {
        for (const auto& model : m_models)
            model->clearDirtyFlag();
    }
}

bool Scene::isDirty() const
{
    return m_dirty || std::any_of(m_models.begin(), m_models.end(), [](const auto& m) { return m->isDirty(); });
}

// In Normal mode the requested kind is replaced by Redraw. The latest request overwrites the
// pending one; requests are not merged.
UpdateType Scene::needRerender(const UpdateType& kind)
{
    const UpdateType stored = m_renderMode == RenderMode::Normal ? UpdateType::Redraw : kind;
    m_pendingUpdate = stored;
    return stored;
}

// When the mode does not change, the call has no effect at all, ownHistory included.
void Scene::setRenderMode(const RenderMode& mode, bool ownHistory)
{
    if (mode == m_renderMode)
        return;
    m_renderMode = mode;
    m_ownCommandHistory = ownHistory;
    if (m_frame) {
        // The frame's boundary check follows the mode, and leaving NoBoundaryCheck switches it on
        // again.
        if (mode == RenderMode::NoBoundaryCheck)
            m_frame->disableBoundaryCheck();
        else
            m_frame->enableBoundaryCheck();
    }
    m_pendingUpdate = mode == RenderMode::Normal ? UpdateType::Redraw : UpdateType::ModeRedraw;
}

void Scene::setModelRenderMode(const ModelRenderMode& mode)
{
    if (mode == m_modelRenderMode)
        return;
    m_modelRenderMode = mode;
    m_pendingUpdate = m_renderMode == RenderMode::Normal ? UpdateType::Redraw : UpdateType::ModeRedraw;
}

void Scene::setDisplayMode(DisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    for (const auto& model : m_models)
        model->updateDisplayMode(mode);
}

void Scene::setBackgroundColor(const Color& colour, bool plainFloor)
{
    m_backgroundColor = colour;
    // The flag lives only in the frame: without one it is dropped, and setFrame derives it from
    // the render mode instead.
    if (m_frame)
        m_frame->repairView = plainFloor;
}

void Scene::setFrameColor(const Color& floor, const Color& lines)
{
    m_frameFloorColor = floor;
    m_frameLineColor = lines;
}

void Scene::getFrameColor(Color& floor, Color& lines) const
{
    floor = m_frameFloorColor;
    lines = m_frameLineColor;
}

void Scene::showSteep(bool on)
{
    // Remembered so that prepareAddedModel can give models added later the same setting.
    m_showSteep = on;
    for (const auto& model : m_models)
        applySteep(model, on);
}

void Scene::setPreviewHole(std::shared_ptr<HoleStructure> hole)
{
    m_previewHole = std::move(hole);
}

std::shared_ptr<HoleStructure> Scene::previewHole() const
{
    return m_previewHole;
}

// Changes of at most 0.001 on all three axes are ignored. The comparison is with the last accepted
// ratio, so small steps add up: from 1.0, a call with 1.0008 is dropped but a following 1.0016 is
// taken.
bool Scene::setScaleRatio(const bramesh::Vector3& ratio)
{
    if (std::fabs(ratio.x - m_scaleRatio.x) <= 0.001f && std::fabs(ratio.y - m_scaleRatio.y) <= 0.001f &&
        std::fabs(ratio.z - m_scaleRatio.z) <= 0.001f)
        return false;
    m_scaleRatio = ratio;
    m_scaleMatrix = PublicFunc::getScaleMatrix(ratio);
    needUpdateModelAABB();
    return true;
}

void Scene::initializePin(const std::shared_ptr<bramesh::Mesh>& pinMesh)
{
    m_pin->setMesh(pinMesh);
}

void Scene::renderPin()
{
    m_pin->render();
}

// A null model hides the facet unconditionally. Otherwise the facet must already have a model: a
// non-mesh argument may convert to null, and two nulls would compare equal.
void Scene::hidePickedFacetOf(const std::shared_ptr<Model>& model)
{
    if (!model || (m_pickedFacet->model() && m_pickedFacet->model() == PublicFunc::modelToMeshModel(model)))
        m_pickedFacet->setShown(false);
}

// Sets the geometry and its owner but not the visibility, which showPickedFacet controls.
void Scene::setPickedFacet(const bramesh::Triangle& facet, const std::shared_ptr<MeshModel>& model)
{
    m_pickedFacet->setTriangle(facet);
    m_pickedFacet->setModel(model);
}

void Scene::showPickedFacet(bool show)
{
    m_pickedFacet->setShown(show);
}

void Scene::resetDrawingPin()
{
    m_pin->setModel(nullptr);
}

bool Scene::isDrawingPinShown() const
{
    return m_pin->isVisible();
}

void Scene::updateDrawingPin(const bramesh::Vector3& position, const bramesh::Vector3& direction,
                             const std::shared_ptr<Model>& model)
{
    m_pin->update(position, direction, model);
}

// --- frame tests ------------------------------------------------------------------

bool Scene::isRealAABBInFrame(const bramesh::AABB& box) const
{
    // Without a frame nothing counts as inside.
    if (!m_frame)
        return false;
    const bramesh::Vector3& s = m_frame->frameSize();
    const float X = s.x, Y = s.y, Z = s.z;
    // Height has a tolerance of 0.005 at both ends: in a frame 200 high, a top at 200.004 passes
    // and one at 200.01 does not.
    return isXYInFrame(box, X, Y) && box.min.z >= -0.005f && box.max.z <= Z + 0.005f;
}

bool Scene::isAABBInFrame(const bramesh::AABB& box) const
{
    // The scaling works in place, so it runs on a copy and the caller's box stays as it was.
    bramesh::AABB b = box;
    PublicFunc::getModelScaleAABB(b, false);
    return isRealAABBInFrame(b);
}

// The two paths ask different questions. A given list is judged by the lowest point of its joint
// box, so parts starting at 0 and 5 pass together. An empty list tests each scene model alone, and
// there the one at 5 fails. Models sunk below the platform fail too, and an empty scene passes.
bool Scene::isModelOnPlatform(const std::vector<std::shared_ptr<Model>>& models) const
{
    if (!models.empty())
        return std::fabs(PublicFunc::getModelAABB(models).min.z) <= 0.005f;
    for (const auto& model : m_models) {
        if (std::fabs(model->aabb().min.z) > 0.005f)
            return false;
    }
    return true;
}

// The limit equals the camera's starting y position, so this holds once the whole joint box lies
// beyond that point.
bool Scene::isModelOutOfViewport(const std::vector<std::shared_ptr<Model>>& models) const
{
    return PublicFunc::getModelAABB(models).max.y < -1000.0f;
}

// --- packing regions ----------------------------------------------------------------

void Scene::setPackingRegionType(const PackingNozzleCnt& type, bool ignorePackedParts)
{
    // The type is stored first because setValidRegion chooses the layout from it. Drawn and None
    // only clear; the other types rebuild the regions from the current boxes.
    m_packingRegionType = type;
    if (type == PackingNozzleCnt::Drawn || type == PackingNozzleCnt::None) {
        clearValidRegion(type == PackingNozzleCnt::None);
        return;
    }
    clearValidRegion(false);
    setValidRegion(ignorePackedParts);
}

void Scene::setValidRegion(bool ignorePackedParts)
{
    m_packingBoxes.clear();
    PublicFunc::updatePackingBoxs(m_packingBoxes, ignorePackedParts);
    // The order matters: buildRegions stops at the first box that meets no region, so boxes have
    // to arrive row by row.
    bramesh::introSort(m_packingBoxes.begin(), m_packingBoxes.end(), AABBSortFunc);
    std::vector<ValidRegion> regions;
    switch (m_packingRegionType) {
    case PackingNozzleCnt::All:
        getValidRegion_ALL(regions);
        break;
    case PackingNozzleCnt::Two:
        getValidRegion_TWO(regions);
        break;
    case PackingNozzleCnt::One:
        getValidRegion_ONE(regions);
        break;
    default:
        break;
    }
    if (m_frame)
        m_frame->setValidRegions(std::move(regions));
}

// Each inner list starts as one strip and is cut on its own. A box replaces the region it meets
// with a left and a right piece that keep the full depth in y: a strip from x = -100 to 100 cut by
// a box from 20 to 40 leaves -100 to 20 and 40 to 100.
void Scene::buildRegions(std::vector<std::vector<ValidRegion>> lists, std::vector<ValidRegion>& out)
{
    auto split = [](const ValidRegion& p, const bramesh::AABB& b, std::vector<ValidRegion>& into) {
        ValidRegion left;
        left.box = bramesh::AABB(p.box.min, bramesh::Vector3(b.min.x, p.box.max.y, 0.0f));
        ValidRegion right;
        right.box = bramesh::AABB(bramesh::Vector3(b.max.x, p.box.min.y, 0.0f), p.box.max);
        into.push_back(left);
        into.push_back(right);
    };
    for (std::size_t k = 0; k < m_packingBoxes.size(); ++k) {
        const bramesh::AABB& b = m_packingBoxes[k];
        // The first box meets untouched strips, and a miss here does not end the walk, unlike for
        // later boxes.
        if (k == 0) {
            for (auto& list : lists) {
                if (list.empty() || !list.front().box.intersect(b))
                    continue;
                const ValidRegion p = list.front();
                list.clear();
                split(p, b, list);
            }
            continue;
        }
        bool met = false;
        // Each list loses at most one region per box: the first that meets it. The two pieces go
        // to the end of the list, so later searches see the older regions first.
        for (auto& list : lists) {
            auto it = std::find_if(list.begin(), list.end(), [&](const ValidRegion& r) { return r.box.intersect(b); });
            if (it == list.end())
                continue;
            const ValidRegion p = *it;
            list.erase(it);
            split(p, b, list);
            met = true;
        }
        // The walk ends at the first box that meets no region.
        if (!met)
            break;
    }
    // Pieces are written list by list, so those from one strip stay together in the output.
    for (const auto& list : lists)
        out.insert(out.end(), list.begin(), list.end());
}

// Three separate strips across the full frame width, centred on x = 0. They are separate lists so
// that a box spanning two strips cuts both.
void Scene::getValidRegion_ONE(std::vector<ValidRegion>& regions)
{
    if (!m_frame)
        return;
    const NozzleArea& a = m_frame->nozzleArea();
    const float h = m_frame->frameSize().x / 2;
    buildRegions({{makeRegion(-h, a.y0, h, a.y1)}, {makeRegion(-h, a.y2, h, a.y3)}, {makeRegion(-h, a.y4, h, a.y5)}},
                 regions);
}

void Scene::getValidRegion_TWO(std::vector<ValidRegion>& regions)
{
    if (!m_frame)
        return;
    const NozzleArea& a = m_frame->nozzleArea();
    const float h = m_frame->frameSize().x / 2;
    // The strips share the span from y2 to y3, so a box lying there is cut out of both.
    buildRegions({{makeRegion(-h, a.y0, h, a.y3)}, {makeRegion(-h, a.y2, h, a.y5)}}, regions);
}

void Scene::getValidRegion_ALL(std::vector<ValidRegion>& regions)
{
    if (!m_frame)
        return;
    const NozzleArea& a = m_frame->nozzleArea();
    const float h = m_frame->frameSize().x / 2;
    buildRegions({{makeRegion(-h, a.y0, h, a.y5)}}, regions);
}

void Scene::clearValidRegion(bool keepPickRegion)
{
    if (m_frame)
        m_frame->clearValidRegions(keepPickRegion);
}

void Scene::setPackingRegion(bramesh::AABB& box)
{
    if (m_frame)
        m_frame->packingRegion = box;
}

// Refreshes the boxes only: they are not sorted, and the regions already given to the frame stay
// as they are.
void Scene::updatePackingBoxs(bool ignorePackedParts)
{
    m_packingBoxes.clear();
    PublicFunc::updatePackingBoxs(m_packingBoxes, ignorePackedParts);
}

void Scene::setFixModelMode(FixMode mode)
{
    m_fixMode = mode;
    // For this value the models' picked vertices are left untouched; other modes initialise them
    // again.
    if (static_cast<int>(mode) == 2)
        return;
    for (const auto& model : m_models)
        model->initPickVertexs();
}

void Scene::delShell(const std::shared_ptr<Model>& model, const std::vector<int>& shells, ProgressCallback progress,
                     void* user)
{
    if (model)
        model->deleteShell(shells, progress, user);
}

// --- support offsets ------------------------------------------------------------------

void Scene::updateSupportOffsets(const SupportBoundary& boundary)
{
    // Covers only the current tray. models, boxes and offsets share one index, so their order must
    // not change between the loops.
    const auto models = getModel();
    // Assembled parts need their shared box up to date, because supportBoundaryAABB reads it back
    // through assemblyBox.
    PublicFunc::setAssembledModelsBox(models);
    std::vector<bramesh::AABB> boxes;
    boxes.reserve(models.size());
    for (const auto& model : models)
        boxes.push_back(PublicFunc::convertRealAABB(model->aabb(), m_scaleMatrix));
    const auto offsets = calculateSupportOffsets(models, boxes, boundary);
    for (std::size_t i = 0; i < models.size(); ++i)
        models[i]->setSupportOffset(offsets[i]);
}

// Relies on offsets stored by updateSupportOffsets, so that has to run after a move or a change of
// settings. The pad widens x and y only, and an empty list gives the invalid box.
bramesh::AABB Scene::supportBoundaryAABB(const std::vector<std::shared_ptr<Model>>& models, float pad) const
{
    bramesh::AABB out = bramesh::AABB::invalid;
    for (const auto& model : models) {
        bramesh::AABB box = isAssemblyPart(model) ? model->assemblyBox()
                                                  : PublicFunc::convertRealAABB(model->aabb(), m_scaleMatrix);
        const bramesh::Vector3& o = model->supportOffset();
        PublicFunc::aabbOffset(box, bramesh::Vector3(o.x + pad, o.y + pad, o.z));
        out.merge(box);
    }
    return out;
}

// Previews the boundary as if the given models had been moved, without changing any model. Given
// models that are not on the current tray are ignored, and if none remain the result is the
// invalid box.
bramesh::AABB Scene::transformedSupportBoundaryAABB(const std::vector<std::shared_ptr<Model>>& given,
                                                    const SupportBoundary& boundary,
                                                    const bramesh::Matrix4& transform) const
{
    const auto models = getModel();
    auto moving = [&](const std::shared_ptr<Model>& m) { return std::find(given.begin(), given.end(), m) != given.end(); };
    // The move is applied to a point first and the scene scale after it.
    const bramesh::Matrix4 movedMatrix = m_scaleMatrix * transform;
    std::vector<bramesh::AABB> boxes;
    std::map<std::shared_ptr<ModelGroup>, bramesh::AABB> groupBoxes;
    boxes.reserve(models.size());
    // All tray models take part, not just the moving ones, because an offset depends on the lowest
    // bottom of the tray and on the other parts of the group.
    for (const auto& model : models) {
        const bramesh::AABB box = PublicFunc::convertRealAABB(model->aabb(), moving(model) ? movedMatrix : m_scaleMatrix);
        boxes.push_back(box);
        // Group boxes are built from the moved boxes, since the assembly box stored on a model
        // knows nothing of this transform.
        if (isAssemblyPart(model))
            groupBoxes.try_emplace(model->modelGroup(), bramesh::AABB::invalid).first->second.merge(box);
    }
    const auto offsets = calculateSupportOffsets(models, boxes, boundary);
    bramesh::AABB out = bramesh::AABB::invalid;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (!moving(models[i]))
            continue;
        bramesh::AABB box = isAssemblyPart(models[i]) ? groupBoxes[models[i]->modelGroup()] : boxes[i];
        PublicFunc::aabbOffset(box, offsets[i]);
        out.merge(box);
    }
    return out;
}

// --- camera and view --------------------------------------------------------------------

const bramesh::Matrix4& Scene::getCameraViewMatrix() const
{
    // The assert vanishes when NDEBUG is defined, so callers must make sure a camera exists.
    assert(m_camera && "the scene has no camera before initialize");
    return m_camera->getViewMatrix();
}

void Scene::updateCamera()
{
    if (!m_camera)
        return;
    bramesh::AABB box = getBoundingBox(false);
    if (m_frame)
        box.merge(m_frame->sceneBox());
    float d = 0.0f;
    // An inverted box means there is nothing to measure; d then stays 0 and the default distance
    // is used.
    if (box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z)
        d = (box.max - box.min).length();
    // Large scenes push the camera back by their diagonal and set the far plane at twice that: d =
    // 1500 puts the camera at y = -1500 with a far distance of 3000. At d = 1000 both branches
    // agree, so the view does not jump at the limit.
    if (d > 1000.0f) {
        m_camera->setPosition(bramesh::Vector3(0.0f, -d, 0.0f));
        if (m_frustum)
            m_frustum->setFar(2.0f * d);
    } else {
        m_camera->setPosition(bramesh::Vector3(0.0f, -1000.0f, 0.0f));
        if (m_frustum)
            m_frustum->setFar(2000.0f);
    }
}

void Scene::setView(ViewMode mode)
{
    // Rotation about x and about z in degrees, indexed by the numeric value of the view mode; the
    // order must match the enum.
    static const float kAngles[7][2] = {{10, 30}, {90, 0}, {-90, 0}, {0, 0}, {0, 180}, {0, 90}, {0, -90}};
    m_viewMode = mode;
    const int i = static_cast<int>(mode);
    // An unlisted mode is remembered, but the present orientation stays.
    if (i < 0 || i > 6)
        return;
    // Starting from identity makes the table angles absolute instead of adding to the current
    // rotation.
    m_viewMatrix = bramesh::Matrix4::identity;
    rotate(bramesh::Vector3(kAngles[i][0], 0.0f, kAngles[i][1]), bramesh::Vector3(0.0f, 0.0f, 0.0f),
           RotateSpace::SceneSpace);
    scaleToFit();
}

// Angles are in degrees. The pivot is moved to the origin, the rotation applied and the pivot
// moved back, so a pivot of (10, 0, 0) stays exactly where it is.
void Scene::rotate(const bramesh::Vector3& angles, const bramesh::Vector3& pivot, RotateSpace space)
{
    bramesh::Matrix3 r;
    r.fromEulerAnglesXYZ(angles.x * 0.017453292f, angles.y * 0.017453292f, angles.z * 0.017453292f);
    const bramesh::Matrix4 m = translationMatrix(pivot) * bramesh::Matrix4(r) * translationMatrix(-pivot);
    // Multiplying on the right acts before the existing view, so axes and pivot are those of the
    // scene; on the left it acts afterwards, in the coordinates of the already rotated view.
    if (space == RotateSpace::SceneSpace)
        m_viewMatrix = m_viewMatrix * m;
    else if (space == RotateSpace::ViewSpace)
        m_viewMatrix = m * m_viewMatrix;
}

// Needs both camera and frustum, which callers test beforehand.
bramesh::Rect Scene::projectPoints(const std::vector<bramesh::Vector3>& points) const
{
    double projection[16];
    m_frustum->projectMatrix(projection);
    return PublicFunc::calcProjectRect(points, getCameraViewMatrix() * m_viewMatrix, projection, m_viewport);
}

// Decides from the projected size of the frame whether a zoom step is allowed. The negated
// comparisons also reject NaN, which a plain <= 0 test would let through.
bool Scene::canScale(float factor) const
{
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return false;
    const float W = float(m_viewport[2] - m_viewport[0]);
    const float H = float(m_viewport[3] - m_viewport[1]);
    if (W <= 0.0f || H <= 0.0f || !m_frustum || !m_frame || !m_camera)
        return false;
    const bramesh::Vector2 size = projectPoints(m_frame->frameVertices()).getSize();
    const float w = size.x, h = size.y;
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0.0f) || !(h > 0.0f))
        return false;
    const float fw = factor * w, fh = factor * h;
    if (!std::isfinite(fw) || !std::isfinite(fh))
        return false;
    // The frame may not shrink below 180 or grow beyond 18 times the window. If it is already
    // outside, its present size becomes the limit: at a width of 100, a factor of 0.9 fails but
    // 1.2 passes, so the user can zoom back into range.
    return std::min(180.0f, w) <= fw && fw <= std::max(18.0f * W, w) && std::min(180.0f, h) <= fh &&
           fh <= std::max(18.0f * H, h);
}

void Scene::scale(float factor)
{
    if (canScale(factor))
        m_frustum->mouseScale(float(m_viewport[2] - m_viewport[0]) / 2, float(m_viewport[3] - m_viewport[1]) / 2,
                              factor);
}

void Scene::mouseScale(float factor, float x, float y)
{
    // A true result also proves that m_frustum is set, so it is used without another test.
    if (canScale(factor))
        m_frustum->mouseScale(x, y, factor);
}

void Scene::translate(float x0, float y0, float x1, float y1)
{
    if (m_frustum)
        m_frustum->translate(x0, y0, x1, y1);
}

// The margin is a fraction of the rectangle's own size: 0.1 on 800 by 600 extends it by 80 by 60.
// The frustum must exist.
void Scene::fitRect(bramesh::Rect rect, float margin)
{
    rect.extend(rect.getSize() * margin);
    m_frustum->zoomToFit(rect);
}

void Scene::scaleToFit()
{
    // Cleared before the early return, so the shell-fit flag goes away even if no zoom can happen.
    m_shellFit = false;
    if (!m_frame || !m_frustum || !m_camera)
        return;
    fitRect(projectPoints(m_frame->frameVertices()), 0.1f);
}

void Scene::scaleToFit(const std::vector<std::shared_ptr<Model>>& models)
{
    m_shellFit = false;
    if (models.empty() || !m_frustum || !m_camera)
        return;
    double projection[16];
    m_frustum->projectMatrix(projection);
    fitRect(PublicFunc::getModelProjectRect(models, getCameraViewMatrix() * m_viewMatrix, projection, m_viewport),
            0.2f);
}

void Scene::scaleToTray()
{
    m_shellFit = false;
    if (!m_frame || !m_frustum || !m_camera)
        return;
    const float w = m_frame->frameSize().x / 2, d = m_frame->frameSize().y / 2;
    // Corners of the build plate at z = 0, centred on the origin, so the frame's height plays no
    // part in the fit.
    fitRect(projectPoints({{-w, -d, 0.0f}, {w, -d, 0.0f}, {w, d, 0.0f}, {-w, d, 0.0f}}), 0.2f);
}

void Scene::scaleToFitWindow(int x0, int y0, int x1, int y1)
{
    m_shellFit = false;
    if (!m_frustum)
        return;
    // Sorting the corners lets the user drag the rectangle in whichever direction.
    const bramesh::Rect r(bramesh::Vector2(float(std::min(x0, x1)), float(std::min(y0, y1))),
                          bramesh::Vector2(float(std::max(x0, x1)), float(std::max(y0, y1))));
    const float W = float(m_viewport[2] - m_viewport[0]);
    const float H = float(m_viewport[3] - m_viewport[1]);
    const bramesh::Vector2 size = r.getSize();
    // The tighter axis sets the zoom: a 200 by 100 selection in a 1000 by 800 window gives min(8,
    // 5) = 5. A click without a drag makes both ratios infinite, which canScale refuses.
    const float factor = std::min(H / size.y, W / size.x);
    if (canScale(factor))
        m_frustum->zoomToFit(r);
}

namespace {

// A defect or shell fills about a third of the window, magnified at most ~50x.
void fitDefectRect(Frustum& frustum, bramesh::Rect r, float W, float H)
{
    const bramesh::Vector2 size = r.getSize();
    // Empty or non-finite rectangles are skipped, which also keeps the divisions below away from
    // zero.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return;
    const float k = std::min(W / size.x, H / size.y);
    // Tiny targets get a wider border so they are not blown up without bound: for a 2 by 2
    // rectangle in a 1000 by 800 window, k = 400 and m = 4, so it is extended by 8 by 8 instead of
    // 2 by 2.
    const float m = k > 100.0f ? k / 100.0f : 1.0f;
    r.extend(size * m);
    frustum.zoomToFit(r);
}

} // namespace

// m_shellFit is set even when the call returns early for a negative shell or a model without a
// mesh. The centre is required by projectRect but not used here.
void Scene::scaleToFitShell(const std::shared_ptr<Model>& model, int shell, bool select)
{
    m_shellFit = true;
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (shell < 0 || !mesh || !m_frustum || !m_camera)
        return;
    double projection[16];
    m_frustum->projectMatrix(projection);
    bramesh::Vector3 centre;
    const bramesh::Rect r =
        mesh->projectRect(shell, getCameraViewMatrix() * m_viewMatrix, projection, m_viewport, centre);
    mesh->selectShell(shell, select);
    fitDefectRect(*m_frustum, r, float(m_viewport[2] - m_viewport[0]), float(m_viewport[3] - m_viewport[1]));
}

// Same zoom as for a shell, but nothing gets selected and m_shellFit keeps its value; the unnamed
// flag has no effect.
void Scene::scaleToFitHole(const std::shared_ptr<Model>& model, int index, bool, int kind)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (index < 0 || !mesh || !m_frustum || !m_camera)
        return;
    double projection[16];
    m_frustum->projectMatrix(projection);
    const bramesh::Rect r =
        mesh->projectRect(index, getCameraViewMatrix() * m_viewMatrix, projection, m_viewport, kind);
    fitDefectRect(*m_frustum, r, float(m_viewport[2] - m_viewport[0]), float(m_viewport[3] - m_viewport[1]));
}

void Scene::setProjectionMode(ProjectionMode mode)
{
    if (!m_camera || !m_frustum || mode == m_projectionMode)
        return;
    // The frustum has to switch before scaleToFit, which measures the frame through the current
    // projection.
    m_frustum->setProjectMode(mode);
    m_projectionMode = mode;
    scaleToFit();
    m_pendingUpdate = m_renderMode == RenderMode::Normal ? UpdateType::Redraw : UpdateType::ModeRedraw;
}

// --- assembly preview -----------------------------------------------------------------------

void Scene::installAssemblyPreview(AssemblyGeometryCache&& cache)
{
    auto prepared = std::make_unique<AssemblyGeometryCache>();
    prepared->entries() = std::move(cache.entries());
    prepared->pending() = std::move(cache.pending());
    m_preparedAssembly = std::move(prepared);
    m_pendingUpdate = UpdateType::Redraw;
}

void Scene::applyPreparedAssemblyPreview()
{
    if (!m_preparedAssembly)
        return;
    m_viewAssembly->entries() = std::move(m_preparedAssembly->entries());
    m_viewAssembly->pending() = std::move(m_preparedAssembly->pending());
    // The image cache gets its own copy of the entries, taken from the view cache because the
    // prepared one has just been emptied by the move. Pending work goes to the view cache only.
    m_imageAssembly->entries() = m_viewAssembly->entries();
    // Leaves nothing staged, so a repeated call returns at once and does not overwrite the view
    // with moved-from data.
    m_preparedAssembly.reset();
}

void Scene::dropAssemblyPreview()
{
    m_preparedAssembly.reset();
    m_previewMeshes.clear();
    m_viewAssembly->entries().clear();
    m_imageAssembly->entries().clear();
}

// --- classification -----------------------------------------------------------------------------

bool Scene::hasVoxelDefect(const std::shared_ptr<Model>& model)
{
    VdbDiagnoseResult r;
    model->getVdbCheckResult(r);
    // A model that has not been checked counts as free of defects, not as defective.
    if (!r.checked)
        return false;
    return r.status != 0 || r.reversedFaces > 0 || r.badEdges > 0 || r.holes > 0 || r.overlaps > 0 ||
           r.intersections > 0;
}

// The mesh check applies to mesh models only, while the position, error and collision tests apply
// to every kind.
bool Scene::isFaulty(const std::shared_ptr<Model>& model)
{
    if (PublicFunc::isMeshModel(model)) {
        bramesh::meshCheck_t check;
        model->getCheckResult(check);
        if (check.errLevel != 0)
            return true;
    }
    return model->isOutofFrame() || model->isError() || model->isCollide();
}

void Scene::classifyModels(std::vector<std::shared_ptr<Model>>& opaque,
                           std::vector<std::shared_ptr<Model>>& transparent)
{
    for (const auto& model : m_models) {
        if (model->tray() != m_currentTray)
            continue;
        // Transparent mode sends the whole tray to the transparent list. Otherwise alpha decides
        // with a tolerance of 0.001, so 0.9995 is still opaque.
        if (m_modelRenderMode == ModelRenderMode::Transparent || std::fabs(1.0f - model->color().a) > 0.001f)
            transparent.push_back(model);
        else
            opaque.push_back(model);
    }
}

// Puts each model of the current tray into exactly one list. The lists are appended to, not
// cleared, so the caller should pass empty ones.
void Scene::classifyModelsByStatus(const std::vector<std::shared_ptr<Model>>& models,
                                   std::vector<std::shared_ptr<Model>>& normal,
                                   std::vector<std::shared_ptr<Model>>& hovered,
                                   std::vector<std::shared_ptr<Model>>& picked,
                                   std::vector<std::shared_ptr<Model>>& error,
                                   std::vector<std::shared_ptr<Model>>& pickedError,
                                   std::vector<std::shared_ptr<Model>>& wrap,
                                   std::vector<std::shared_ptr<Model>>& pickedWrap) const
{
    for (const auto& model : models) {
        if (model->tray() != m_currentTray)
            continue;
        // In the repair view a voxel defect outranks picking, and picking outranks hovering; wrap
        // plays no part.
        if (m_renderMode == RenderMode::RepairView) {
            if (hasVoxelDefect(model))
                (model->isPicked() ? pickedError : error).push_back(model);
            else if (model->isPicked())
                picked.push_back(model);
            else if (model->isHovered())
                hovered.push_back(model);
            else
                normal.push_back(model);
            continue;
        }
        // Outside the repair view hovering wins over everything, so a hovered model that is faulty
        // or picked appears only in hovered and its checks are skipped.
        if (model->isHovered()) {
            hovered.push_back(model);
            continue;
        }
        const bool faulty = isFaulty(model);
        // A fault outranks a wrap: a faulty wrapped model lands in an error list, not in a wrap
        // list.
        if (model->isPicked())
            (faulty ? pickedError : model->isHighlightWrap() ? pickedWrap : picked).push_back(model);
        else
            (faulty ? error : model->isHighlightWrap() ? wrap : normal).push_back(model);
    }
}

// Depth of the box centre after the perspective divide. Only the z and w rows are needed, so x and
// y are never computed.
float Scene::viewDepth(const bramesh::Matrix4& m, const std::shared_ptr<Model>& model)
{
    const bramesh::AABB& box = model->aabb();
    const bramesh::Vector3 c = (box.min + box.max) * 0.5f;
    const float z = m[2][0] * c.x + m[2][1] * c.y + m[2][2] * c.z + m[2][3];
    const float w = m[3][0] * c.x + m[3][1] * c.y + m[3][2] * c.z + m[3][3];
    return z / w;
}

void Scene::sortByDepth(std::vector<std::shared_ptr<Model>>& models, const bramesh::Matrix4& m)
{
    // Depths first, so the comparison never recomputes them; std::stable_sort
    // falls back to an in-place merge when no buffer can be had.
    std::vector<std::pair<float, std::shared_ptr<Model>>> keyed;
    keyed.reserve(models.size());
    // std::move is only a cast at this point, so viewDepth still sees a valid pointer whichever
    // argument is evaluated first.
    for (auto& model : models)
        keyed.emplace_back(viewDepth(m, model), std::move(model));
    // Smallest depth first; models of equal depth keep their incoming order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        models[i] = std::move(keyed[i].second);
}

// In the repair view the outline shows the check result, green for a picked model without a known
// defect. Elsewhere it is the normal picked colour, even for a faulty model.
const Color& Scene::pickedOutlineColor(const std::shared_ptr<Model>& model) const
{
    const ColorManager* colours = Singleton<ColorManager>::getInstance();
    if (m_renderMode == RenderMode::RepairView)
        return hasVoxelDefect(model) ? colours->getModelErrorColor() : Color::green;
    return colours->getModelPickedColor(ModelColorType::Normal);
}

const std::vector<HoleAnnotation>& Scene::holeAnnotations() const
{
    // Static, so the reference returned outside the repair view stays valid after the call.
    static const std::vector<HoleAnnotation> none;
    if (m_renderMode == RenderMode::RepairView)
        return m_defectOverlay->annotations();
    return none;
}

} // namespace graph
