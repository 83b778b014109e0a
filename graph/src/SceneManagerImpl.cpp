// The scene facade: modes, view, picks, trays, queries, pictures, colour,
// packing regions, wrap, collision records and the assembly preview, all on
// the process-wide scene, selection, command manager and name cache.

#include "graph/SceneManagerImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QtGlobal>

#include <cassert>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>

#include <graph_model/ModelParsers.h>
#include "bramesh/MeshCheck.h"
#include "graph/AssemblyGeometryCache.h"
#include "graph/BaseFrame.h"
#include "graph/Command.h"
#include "graph/DataCache.h"
#include "graph/DefectOverlay.h"
#include "graph/DrawingPin.h"
#include "graph/EditManagerImpl.h"
#include "graph/ModelManipulationImpl.h"
#include "graph/GLWrapper.h"
#include "graph/GraphFactory.h"
#include "graph/HoleStructure.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/ModelCommands.h"
#include "graph/ModelManipulation.h"
#include "graph/PickContainer.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"
#include "graph/SupportGeometry.h"
#include "graph/Tray.h"
#include "graph/TrayCommands.h"
#include "graph/VoxelCollision.h"

namespace graph {

namespace {

// The methods below keep almost nothing themselves: they reach the process-wide objects through
// these four helpers. Two SceneManagerImpl objects would therefore act on the same scene,
// selection, command history and cache.
Scene& scene() { return *Singleton<Scene>::getInstance(); }
PickContainer& picks() { return *Singleton<PickContainer>::getInstance(); }
DataCache& cache() { return *Singleton<DataCache>::getInstance(); }
CommandManager& commands() { return *Singleton<CommandManager>::getInstance(); }

// The literal built from #op is a non-null pointer, so it never changes the outcome of the test;
// it only puts the method's name into the assertion text. With NDEBUG defined the check
// disappears, so callers must keep to the order themselves: initialize() first, then the guarded
// methods.
#define REQUIRE_INITIALIZED(op) assert(m_initialize && #op ": m_initialize")

// An empty list gives false, so each has..., picked... and is... query built on this answers no
// for an empty tray or an empty selection.
template <typename Pred>
bool anyOf(const std::vector<ModelPtr>& models, Pred pred)
{
    return std::any_of(models.begin(), models.end(), pred);
}

void writeBox(const bramesh::AABB& b, float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ)
{
    minX = b.min.x;
    minY = b.min.y;
    minZ = b.min.z;
    maxX = b.max.x;
    maxY = b.max.y;
    maxZ = b.max.z;
}

// Centre of the box within 0.5 of the origin in x and y (a NaN passes).
bool isPointAtCenter(const bramesh::AABB& box)
{
    // Only x and y are looked at; the height plays no part. A box from -10 to 10.8 in x has its
    // centre at 0.4 and passes, one from -10 to 11.2 has it at 0.6 and fails. Exactly 0.5 still
    // passes.
    const bramesh::Vector3 c = (box.min + box.max) * 0.5f;
    return !(std::fabs(c.x) > 0.5f) && !(std::fabs(c.y) > 0.5f);
}

} // namespace

SceneManager* GraphFactory::createSceneManager()
{
    return new SceneManagerImpl();
}

// --- set-up, modes, view -------------------------------------------------------------

void SceneManagerImpl::initialize(MachineType machine, float sizeX, float sizeY, float sizeZ, const NozzleArea& area,
                                  float frameA, float frameB, int frameC, const QString& pinPath)
{
    std::printf("Begin Initialize Scene!\n");
    // The GL functions are set up before the version test, the scene and the shaders. Missing 3.3
    // support only prints a message; the set-up carries on regardless.
    initOpenGLFunctions();
    if (!isSupportOpenGL_3_3())
        std::printf("Not support opengl 3.3\n");
    std::printf("Begin Initialize Scene!\n");

    auto pin = std::make_shared<RenderMesh>(pinPath.toStdString());
    STLParser parser(nullptr);
    // A non-zero result is reported and nothing more: the scene is still initialised and receives
    // whatever mesh the pin object yields.
    if (parser.loadMesh(pin, pinPath.toStdString(), nullptr) != 0)
        std::printf("load drawing pin mesh error\n");
    scene().initialize(machine, bramesh::Vector3(sizeX, sizeY, sizeZ), area, frameA, frameB, frameC,
                       pin ? pin->toMesh() : nullptr);
    Singleton<ShaderManager>::getInstance()->initialize();

    // The scene's own support geometry and the collision checker over the
    // packer's voxels.
    SupportGeometry::install(makeSceneSupportGeometry());
    setVoxelCollision(makePackingVoxelCollision());
    // This registers a maker, not an object. Each call of the lambda builds a new
    // ModelManipulationImpl, owned by whoever receives the unique_ptr.
    EditManagerImpl::setManipulationFactory([] { return std::make_unique<ModelManipulationImpl>(); });

    std::printf("Success Initialize Scene!\n");
    // From here on the methods guarded by REQUIRE_INITIALIZED may be called; destroy() takes the
    // flag back. The first view is set on the scene directly, so it does not pass through that
    // guard.
    m_initialize = true;
    scene().setView(ViewMode::Top);
}

void SceneManagerImpl::setFrameFastAreaWidth(float width)
{
    if (scene().frame())
        scene().frame()->fastAreaWidth = width;
}

void SceneManagerImpl::setSlcPrecision(float precision) { scene().setSlcPrecision(precision); }

void SceneManagerImpl::destroy()
{
    scene().destroy();
    m_initialize = false;
}

bool SceneManagerImpl::setFrameSize(float x, float y, float z)
{
    if (scene().frame())
        scene().frame()->setFrameSize(bramesh::Vector3(x, y, z));
    // With no frame the size is dropped and the answer is still true, so the result does not tell
    // whether a frame took the new size.
    return true;
}

void SceneManagerImpl::setNozzleArea(const NozzleArea& area)
{
    if (scene().frame())
        scene().frame()->setNozzleArea(area);
}

void SceneManagerImpl::setBaseFrame(MachineType machine, float x, float y, float z, const NozzleArea& area,
                                    float frameA, float frameB, float frameC)
{
    // The last frame value arrives as a float but is cut to an int here, so 2.9 becomes 2;
    // initialize() takes the same value as an int from the start. No pin mesh is passed for a
    // frame built this way.
    scene().setFrame(new BaseFrame(machine, bramesh::Vector3(x, y, z), area, frameA, frameB, int(frameC), nullptr));
}

// Many setters return this to tell the caller whether to redraw. It reports whatever update the
// scene holds at that moment, not only one caused by the setter that asks.
bool SceneManagerImpl::pendingNonZero() const { return scene().pendingUpdate() != UpdateType::None; }

// Switches the mode and carries hole and label edits across the switch. Entering an editing mode
// fills the hole cache, moving between the two editing modes keeps it, and going from either to
// Normal turns the cached result into commands on the models. Returns false when the mode is
// already set, otherwise whether an update is pending.
bool SceneManagerImpl::setRenderMode(const RenderMode& mode, bool ownHistory)
{
    Scene& s = scene();
    // Done ahead of the equality test, so asking for the current mode again still hides the
    // highlighted facet.
    s.showPickedFacet(false);
    const RenderMode old = s.renderMode();
    if (old == mode)
        return false;
    const bool oldEditing = old == RenderMode::HoleEdit || old == RenderMode::LabelEdit;
    const bool newEditing = mode == RenderMode::HoleEdit || mode == RenderMode::LabelEdit;
    if (oldEditing) {
        // The preview hole and the command history of the editing mode go before the replace
        // commands are issued further down. Clearing afterwards would act on a history that
        // already holds those commands.
        s.setPreviewHole(nullptr);
        commands().clearCommand();
    }
    s.setRenderMode(mode, ownHistory);
    if (newEditing) {
        // Going from HoleEdit to LabelEdit or back must not start the cache afresh, or the edits
        // made so far in the other mode would be lost before they are committed.
        if (!oldEditing)
            cache().initCachedHole();
        // The list stored here is read back through sceneModels() on the way to Normal, where
        // these models have their holes cleared together with the replaced and resulting ones.
        cache().setSceneModels(s.getModel());
    }
    if (mode == RenderMode::Normal && oldEditing) {
        DataCache::HoleList added, removed;
        ModelList results, replaced;
        std::vector<bramesh::Vector3> translations;
        cache().getCachedHole(added, removed, results, replaced, translations);
        // The holes are cleared on all three lists before any replacement runs, so neither the old
        // models nor the new ones still carry editing holes afterwards. A model may sit in more
        // than one list, and null entries are skipped.
        const ModelList* lists[] = {&replaced, &results, &cache().sceneModels()};
        for (const ModelList* list : lists)
            for (const auto& model : *list)
                if (model)
                    model->clearHoles();
        // The models are replaced first and moved second, since the translation command names the
        // result models that this command brings in. With no results neither command is issued.
        if (!results.empty())
            commands().callCommand(new ReplaceModelCommand(results, replaced), true);
        // The squared length is compared, so the limit is a shift of about 0.001. A shift of
        // 0.0005 gives 0.00000025 and counts as none; 0.002 gives 0.000004 and counts. One shift
        // over the limit is enough to send the whole list.
        const bool moved = std::any_of(translations.begin(), translations.end(),
                                       [](const bramesh::Vector3& t) { return t.dot(t) >= 1.0000001e-6f; });
        // Results and translations are paired by index, so the command is issued only when both
        // lists have the same length.
        if (!results.empty() && results.size() == translations.size() && moved)
            commands().callCommand(new ReplaceTranslationCommand(results, translations), true);
        // The cache is emptied last, because its sceneModels() list was still being read above.
        cache().clearCachedHole();
    }
    return pendingNonZero();
}

RenderMode SceneManagerImpl::getRenderMode() { return scene().renderMode(); }

bool SceneManagerImpl::setModelRenderMode(const ModelRenderMode& mode)
{
    if (scene().modelRenderMode() == mode)
        return false;
    scene().setModelRenderMode(mode);
    return pendingNonZero();
}

ModelRenderMode SceneManagerImpl::getModelRenderMode() { return scene().modelRenderMode(); }

void SceneManagerImpl::render(float supportValue, float flag)
{
    REQUIRE_INITIALIZED(render);
    // Any value other than 0.0 switches the flag on, negative ones included.
    scene().render(supportValue, flag != 0.0f);
}

void SceneManagerImpl::render(const SupportBoundary& boundary, float pad, bool forceFrame)
{
    REQUIRE_INITIALIZED(render);
    scene().render(boundary, pad, forceFrame);
}

void SceneManagerImpl::updateSupportOffsets(const SupportBoundary& boundary)
{
    REQUIRE_INITIALIZED(updateSupportOffsets);
    scene().updateSupportOffsets(boundary);
}

void SceneManagerImpl::setViewport(int x, int y, int width, int height)
{
    REQUIRE_INITIALIZED(setViewport);
    scene().setViewPort(x, y, width, height);
}

// Projects the centre of the model's scaled box to viewport coordinates. For a null model x and y
// stay untouched; otherwise they are written even when the result is false. True needs finite
// coordinates and a depth from 0 to 1; a NaN depth fails both comparisons and gives false.
bool SceneManagerImpl::getModelViewportCenter(const ModelPtr& model, float& x, float& y)
{
    if (!model)
        return false;
    const bramesh::AABB box = PublicFunc::convertRealAABB(model->aabb(), scene().scaleMatrix());
    const bramesh::Vector3 w = scene().sceneToViewport((box.min + box.max) * 0.5f);
    x = w.x;
    y = w.y;
    return std::isfinite(w.x) && std::isfinite(w.y) && w.z >= 0.0f && w.z <= 1.0f;
}

std::vector<HoleAnnotation> SceneManagerImpl::holeAnnotations() const { return scene().holeAnnotations(); }

bool SceneManagerImpl::defectOverlayPending() const { return scene().defectOverlayPending(); }

void SceneManagerImpl::setViewMode(const ViewMode& mode)
{
    REQUIRE_INITIALIZED(setViewMode);
    scene().setView(mode);
}

ViewMode SceneManagerImpl::getViewMode()
{
    REQUIRE_INITIALIZED(getViewMode);
    return scene().viewMode();
}

namespace {

// The picked models' centre on the current tray, else the origin; for the
// turns about the view axes a far-off centre falls back to the origin.
bramesh::Vector3 rotationPivot(bool limit)
{
    // An empty selection is sorted out before the box is asked for, so the centre is never
    // computed from a box of no models.
    if (picks().getModel().empty())
        return bramesh::Vector3(0.0f, 0.0f, 0.0f);
    const bramesh::AABB box = picks().getModelAABB();
    const bramesh::Vector3 c = (box.min + box.max) * 0.5f;
    // With limit set, a centre at (1200, 0, 0) gives the origin; without it, as in roll(), the
    // same centre is used as it stands. One coordinate over 1000 is enough.
    if (limit && (c.x > 1000.0f || c.y > 1000.0f || c.z > 1000.0f))
        return bramesh::Vector3(0.0f, 0.0f, 0.0f);
    return c;
}

} // namespace

void SceneManagerImpl::yaw(float angle)
{
    REQUIRE_INITIALIZED(yaw);
    const bramesh::Vector3 pivot = rotationPivot(true);
    scene().setView(ViewMode::Free);
    scene().rotate(bramesh::Vector3(0.0f, 0.0f, angle), pivot, RotateSpace::SceneSpace);
}

void SceneManagerImpl::pitch(float angle)
{
    REQUIRE_INITIALIZED(pitch);
    // The turn is made in view space, so the pivot has to be brought there too. The view matrix is
    // read before setView(), while it is still the one the user is looking through. yaw() needs no
    // such step, as it turns in scene space.
    const bramesh::Vector3 pivot = PublicFunc::transformPoint(scene().getViewMatrix(), rotationPivot(true));
    scene().setView(ViewMode::Free);
    scene().rotate(bramesh::Vector3(angle, 0.0f, 0.0f), pivot, RotateSpace::ViewSpace);
}

void SceneManagerImpl::roll(float angle)
{
    REQUIRE_INITIALIZED(roll);
    // Unlike yaw() and pitch(), this leaves the view mode as it is and takes the pivot without the
    // distance limit.
    scene().rotate(bramesh::Vector3(0.0f, angle, 0.0f), rotationPivot(false), RotateSpace::SceneSpace);
}

void SceneManagerImpl::translate(float a, float b, float c, float d)
{
    REQUIRE_INITIALIZED(translate);
    // The two pairs change places on the way: translate(1, 2, 3, 4) here calls the scene with (3,
    // 4, 1, 2). Keep the pairs together when changing either signature.
    scene().translate(c, d, a, b);
}

void SceneManagerImpl::scale(float factor)
{
    REQUIRE_INITIALIZED(scale);
    scene().scale(factor);
}

void SceneManagerImpl::mouseScale(float x, float y, float factor)
{
    REQUIRE_INITIALIZED(mouseScale);
    // The factor is the last argument here but the first one in the scene's method; all three are
    // floats, so the compiler would not notice a mix-up.
    scene().mouseScale(factor, x, y);
}

bool SceneManagerImpl::showOutline(bool on)
{
    REQUIRE_INITIALIZED(showOutline);
    scene().showOutline(on);
    return pendingNonZero();
}

bool SceneManagerImpl::showOverhang(bool on)
{
    REQUIRE_INITIALIZED(showOverhang);
    scene().showSteep(on);
    return pendingNonZero();
}

void SceneManagerImpl::setDisplayMode(DisplayMode mode) { scene().setDisplayMode(mode); }
DisplayMode SceneManagerImpl::getDisplayMode() { return scene().displayMode(); }
ProjectionMode SceneManagerImpl::projectionMode() { return scene().projectionMode(); }

bool SceneManagerImpl::setProjectionMode(ProjectionMode mode)
{
    scene().setProjectionMode(mode);
    return pendingNonZero();
}

bramesh::Matrix4 SceneManagerImpl::getModelScaleMatrix() { return scene().scaleMatrix(); }

void SceneManagerImpl::setViewPlatform(bool visible)
{
    // The platform can be hidden only in RepairView. In all other modes the request is overridden
    // with true, so setViewPlatform(false) in Normal mode leaves it visible.
    if (scene().frame())
        scene().frame()->platformVisible = scene().renderMode() == RenderMode::RepairView ? visible : true;
}

void SceneManagerImpl::setBackgroundColor(float r, float g, float b, float a, bool flag)
{
    scene().setBackgroundColor(Color(r, g, b, a), flag);
}

void SceneManagerImpl::setFrameColor(float* first, float* second)
{
    // Both pointers must lead to at least four floats, in the order red, green, blue, alpha;
    // neither is tested for null.
    scene().setFrameColor(Color(first[0], first[1], first[2], first[3]),
                          Color(second[0], second[1], second[2], second[3]));
}

void SceneManagerImpl::setSceneColorEffect(ColorEffect effect) { scene().setSceneColorEffect(effect); }

// --- picking --------------------------------------------------------------------------

PickMode SceneManagerImpl::setPickMode(const PickMode& mode)
{
    REQUIRE_INITIALIZED(setPickMode);
    // The former mode is returned so that a caller can change the mode for a while and then put it
    // back.
    const PickMode old = picks().getPickMode();
    picks().setPickMode(mode);
    return old;
}

// Brings the rotate ring in line with the selection: shown when models are picked, refreshed if it
// was already there, hidden when nothing is picked. It must therefore run after the selection has
// changed, which is why the pick methods call it near their end. Without a manipulation object
// there is nothing to do.
void SceneManagerImpl::updateManipulation()
{
    ModelManipulation* m = scene().modelManipulation();
    if (!m)
        return;
    if (!picks().getModel().empty()) {
        if (m->isRotateCircleShown())
            m->update();
        else
            m->showRotateCircle();
    } else if (m->isRotateCircleShown()) {
        m->hideRotateCircle();
    }
}

// Picks a hole in the two editing modes. Hovering only marks the hole, a click adds it to the
// selection, and hovering over nothing removes the mark. A click that misses leaves the selected
// holes alone.
bool SceneManagerImpl::pickHole(UpdateType& update, int x, int y, bool hover)
{
    Scene& s = scene();
    const bramesh::Vector2 p{float(x), float(y)};
    PickInfo hole;
    bool found = s.pointPickHole(hole, p);
    if (found) {
        PickInfo model;
        // A model in front hides the hole: with the hole at distance 12 and a model at 10 the hit
        // is dropped. At equal distances the hole wins, so a hole lying on the model's surface can
        // still be picked.
        if (s.pointPick(model, p, false) && hole.distance > model.distance)
            found = false;
    }
    // Set for misses too, since losing the hover mark also changes the picture.
    update = UpdateType::HoleRedraw;
    // A hit whose object is not a HoleStructure turns into null here and is handled like a miss.
    auto holeObject = std::dynamic_pointer_cast<HoleStructure>(hole.object);
    if (found && holeObject) {
        if (hover)
            picks().setHoverObject(holeObject);
        else
            picks().addHole(holeObject);
        return true;
    }
    if (hover)
        picks().setHoverObject(nullptr);
    return false;
}

// Works through the candidates in a fixed order: holes in the editing modes, then the rotate ring,
// a pending packing region choice, models, and last holes when no model was hit. The first stage
// that claims the click ends the method. The update argument tells the caller what to redraw;
// region is written only for a packing region choice.
bool SceneManagerImpl::pointPick(UpdateType& update, bramesh::AABB& region, int x, int y, bool hover)
{
    update = UpdateType::None;
    Scene& s = scene();
    const RenderMode mode = s.renderMode();
    if (mode == RenderMode::HoleEdit || mode == RenderMode::LabelEdit)
        return pickHole(update, x, y, hover);
    if (mode != RenderMode::Normal && mode != RenderMode::RepairView)
        return true;

    const bramesh::Vector2 p{float(x), float(y)};
    if (ModelManipulation* m = s.modelManipulation()) {
        // The ring is tested before the models because it is drawn around them. A click on an axis
        // returns at once, so the model behind it is not picked and the selection being turned
        // stays intact. Hovering goes on to the models and keeps the ring's redraw unless a later
        // stage sets another.
        const bool axis = m->pickRotateAxis(p, s.scaleMatrix());
        update = m->needRereaderRotateCircle() ? UpdateType::RingRedraw : UpdateType::None;
        if (!hover && axis)
            return true;
    }
    PickInfo info;
    bool found = s.pointPick(info, p, hover);
    const PackingNozzleCnt type = s.packingRegionType();
    // While a packing region is being chosen, clicks and hovers do not reach the selection. Any
    // type but Drawn takes the frame's pick region on a hit and ends the choice. Drawn is left
    // waiting, because that region comes from the drag handled in rectanglePick().
    if (type != PackingNozzleCnt::None) {
        if (type != PackingNozzleCnt::Drawn && found && s.frame()) {
            region = s.frame()->pickRegion().box;
            s.setPackingRegionType(PackingNozzleCnt::None, false);
        }
        update = UpdateType::Redraw;
        return true;
    }
    // Holes are tried only if no model was hit. The nearer hole replaces the whole record, so
    // info.model and info.object then come from the hole and the code below handles it as a hit.
    if (!info.model) {
        PickInfo hole;
        if (s.pointPickHole(hole, p) && hole.distance < info.distance)
            info = hole;
    }
    bool result = false;
    if (info.model) {
        result = true;
        const UpdateType picked = info.object ? UpdateType::HoleRedraw : UpdateType::Redraw;
        // A preview copy counts as hit and asks for a redraw, but it is neither hovered nor
        // picked, so it cannot enter the selection.
        if (info.model->isArrayPreview()) {
            update = picked;
        } else if (hover) {
            picks().setHoverObject(info.model);
            // The drawing pin follows the cursor only while facet picking is on and the model is a
            // mesh; it needs the hit point and normal on the surface.
            if (s.isFacetPickEnabled() && PublicFunc::isMeshModel(info.model)) {
                s.updateDrawingPin(info.hitPoint, info.hitNormal, info.model);
                update = UpdateType::PinRedraw;
            }
        } else {
            picks().addModel(info.model, false);
            update = picked;
        }
    } else {
        s.resetDrawingPin();
        if (hover)
            picks().setHoverObject(nullptr);
    }
    // Comes after the selection has been changed above, so the ring reflects the new state.
    updateManipulation();
    // A stage that named its own redraw keeps it; only when none did is the scene asked for what
    // it has pending.
    if (update == UpdateType::None)
        update = s.pendingUpdate();
    return result;
}

bool SceneManagerImpl::pointPickPickedModel(int x, int y)
{
    return scene().pointPickPickedModel(bramesh::Vector2(float(x), float(y)), picks().getModel());
}

bool SceneManagerImpl::pointPickPlatform(int x, int y)
{
    return scene().pointPickPlatform(bramesh::Vector2(float(x), float(y)));
}

bool SceneManagerImpl::setHoverObject(ModelPtr model)
{
    picks().setHoverObject(model);
    return true;
}

// Adds each unpicked model that getModel() returns. The result says whether there were any models,
// not whether the selection grew: with everything already picked it is still true.
bool SceneManagerImpl::pickAll(UpdateType& update)
{
    update = UpdateType::None;
    const RenderMode mode = scene().renderMode();
    if (mode != RenderMode::Normal && mode != RenderMode::RepairView)
        return false;
    const PickMode old = picks().getPickMode();
    // Append keeps the models added earlier in the loop; under a mode that replaces the selection
    // each one could push out the one before. The user's mode is put back afterwards.
    picks().setPickMode(PickMode::Append);
    const auto models = scene().getModel();
    for (const auto& model : models)
        if (!model->isPicked())
            picks().addModel(model, true);
    picks().setPickMode(old);
    updateManipulation();
    update = scene().pendingUpdate();
    return !models.empty();
}

// Replaces the selection with the given models. With an empty list or outside Normal and
// RepairView it returns false and leaves the selection alone. The list is taken by value, so
// clearing the selection first cannot empty the list about to be added.
bool SceneManagerImpl::pickModels(UpdateType& update, std::vector<ModelPtr> models)
{
    const RenderMode mode = scene().renderMode();
    if (models.empty() || (mode != RenderMode::Normal && mode != RenderMode::RepairView)) {
        update = UpdateType::None;
        return false;
    }
    clearPickedModels();
    picks().setPickMode(PickMode::Append);
    for (const auto& model : models)
        picks().addModel(model, false);
    update = UpdateType::Redraw;
    return true;
}

bool SceneManagerImpl::rectanglePick(UpdateType& update, int x1, int y1, int x2, int y2, bramesh::AABB& region)
{
    Scene& s = scene();
    // In Drawn mode the rectangle describes a packing region instead of a selection. Two opposite
    // corners are projected onto the plane z = 0, and min and max put them in order whichever way
    // the drag went: corners at (30, 5) and (10, 20) give a box from (10, 5) to (30, 20).
    if (s.packingRegionType() == PackingNozzleCnt::Drawn) {
        const auto a = s.getPointOnXYPlane(bramesh::Vector2(float(x1), float(y2)), 0.0f, true).position;
        const auto b = s.getPointOnXYPlane(bramesh::Vector2(float(x2), float(y1)), 0.0f, true).position;
        region = bramesh::AABB(bramesh::Vector3(std::min(a.x, b.x), std::min(a.y, b.y), 0.0f),
                               bramesh::Vector3(std::max(a.x, b.x), std::max(a.y, b.y), 0.0f));
        // One drag defines one region: the type goes back to None, so the next rectangle selects
        // models again.
        s.setPackingRegionType(PackingNozzleCnt::None, false);
        s.setPackingRegion(region);
        return true;
    }
    update = UpdateType::None;
    const PickMode old = picks().getPickMode();
    picks().setPickMode(PickMode::Append);
    bool found = false;
    const RenderMode mode = s.renderMode();
    if (mode == RenderMode::Normal || mode == RenderMode::RepairView) {
        std::vector<PickInfo> hits;
        found = s.rectanglePick(hits, bramesh::Vector2(float(x1), float(y1)), bramesh::Vector2(float(x2), float(y2)));
        // The hits may name a model more than once; the set lets each reach addModel() a single
        // time.
        std::set<ModelPtr> added;
        for (const auto& hit : hits)
            if (added.insert(hit.model).second)
                picks().addModel(hit.model, false);
        if (found)
            update = UpdateType::Redraw;
    }
    picks().setPickMode(old);
    updateManipulation();
    return found;
}

void SceneManagerImpl::setPackingRegionType(const PackingNozzleCnt& type, bool ignorePackedParts)
{
    scene().setPackingRegionType(type, ignorePackedParts);
}

PackingNozzleCnt SceneManagerImpl::getPackingRegionType() { return scene().packingRegionType(); }

void SceneManagerImpl::setPackingRegionOfScene(const bramesh::AABB& box)
{
    if (scene().frame())
        scene().frame()->packingRegion = box;
}

bool SceneManagerImpl::clearPickedModels() { return picks().clearModel(); }
std::vector<ModelPtr> SceneManagerImpl::getPickedModel() { return picks().getModel(); }
std::vector<ModelPtr> SceneManagerImpl::getAllPickedModel() { return picks().allModels(); }

void SceneManagerImpl::toggleModel(ModelPtr model)
{
    picks().setPickMode(PickMode::Multiple);
    picks().addModel(model, false);
}

bool SceneManagerImpl::isModelPicked(const ModelPtr& model) { return model && model->isPicked(); }

void SceneManagerImpl::setModelPicked(const ModelPtr& model, bool picked)
{
    if (!model)
        return;
    // Append lets one model be added or removed without disturbing the rest of the selection, and
    // the mode in force before is restored at the end. The list overload goes through here for
    // each entry, so null models are skipped there as well.
    const PickMode old = picks().getPickMode();
    picks().setPickMode(PickMode::Append);
    if (picked)
        picks().addModel(model, false);
    else
        picks().removeModel(model, false);
    picks().setPickMode(old);
}

void SceneManagerImpl::setModelPicked(const std::vector<ModelPtr>& models, bool picked)
{
    for (const auto& model : models)
        setModelPicked(model, picked);
}

// --- queries -------------------------------------------------------------------------------

bool SceneManagerImpl::hasSlcModel() { return anyOf(scene().getModel(), PublicFunc::isSlcModel); }
bool SceneManagerImpl::hasMeshModel()
{
    // Whatever is not a slice model counts as a mesh model here; there is no separate test for the
    // mesh type.
    return anyOf(scene().getModel(), [](const ModelPtr& m) { return !PublicFunc::isSlcModel(m); });
}
bool SceneManagerImpl::hasStepModel()
{
    return anyOf(scene().getModel(), [](const ModelPtr& m) { return m->sourceKind() == 2; });
}
bool SceneManagerImpl::pickedSlcModel() { return anyOf(picks().getModel(), PublicFunc::isSlcModel); }
bool SceneManagerImpl::pickedAssembledModel()
{
    return anyOf(picks().getModel(), [](const ModelPtr& m) { return m->assembledAttr() != ModelAssembledAttr::None; });
}
bool SceneManagerImpl::pickedNonUniformModel()
{
    return anyOf(picks().getModel(), [](const ModelPtr& m) { return m->colorMode() != ColorMode::Uniform; });
}
bool SceneManagerImpl::pickedGroupModel()
{
    // Wider than pickedAssembledModel(): a model that merely belongs to a group counts as well,
    // even if its assembled attribute is None.
    return anyOf(picks().getModel(), [](const ModelPtr& m) {
        return m->assembledAttr() != ModelAssembledAttr::None || m->modelGroup() != nullptr;
    });
}

// Counts the current tray only, while getAllModelCount() counts the scene's whole model list. The
// image methods and getAllModelAABB() report on the basis of this narrower count.
int SceneManagerImpl::getModelCount() { return int(scene().trayModelCount(scene().currentTray())); }
int SceneManagerImpl::getAllModelCount() { return int(scene().models().size()); }

int SceneManagerImpl::getAllModelAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ)
{
    writeBox(scene().getBoundingBox(false), minX, minY, minZ, maxX, maxY, maxZ);
    return getModelCount();
}

int SceneManagerImpl::getModelsAABB(const std::vector<ModelPtr>& models, float& minX, float& minY, float& minZ,
                                    float& maxX, float& maxY, float& maxZ)
{
    writeBox(PublicFunc::getModelAABB(models), minX, minY, minZ, maxX, maxY, maxZ);
    return int(models.size());
}

int SceneManagerImpl::getModelsWrapAABB(const std::vector<ModelPtr>& models, float& minX, float& minY, float& minZ,
                                        float& maxX, float& maxY, float& maxZ)
{
    writeBox(PublicFunc::getModelWrapAABB(models), minX, minY, minZ, maxX, maxY, maxZ);
    return int(models.size());
}

bool SceneManagerImpl::getTrayModelImage(QImage& image, const TrayPtr& tray, int width)
{
    image = scene().getTrayModelImage(tray, width, -1);
    return getModelCount() > 0;
}

bool SceneManagerImpl::getModelImage(QImage& image, int width, int height, float margin, bool useCurrentView)
{
    // The scene expects the share of the picture to fill, not the border: a margin of 0.1 is
    // passed on as 0.9.
    image = scene().getModelImage(scene().getModel(), width, height, 1.0f - margin, useCurrentView);
    return getModelCount() > 0;
}

bool SceneManagerImpl::getPickedModelsImage(QImage& image, int width, int height, float margin, bool,
                                            bool useCurrentView)
{
    image = scene().getModelImage(picks().getModel(), width, height, 1.0f - margin, useCurrentView);
    return getModelCount() > 0;
}

void SceneManagerImpl::clearForModelImage()
{
    for (const auto& model : scene().getModel())
        if (PublicFunc::isSlcModel(model))
            model->clearImageCache();
}

bool SceneManagerImpl::unPickedModelsShow(bool shown)
{
    std::vector<ModelPtr> unpicked;
    for (const auto& model : scene().getModel())
        if (!isModelPicked(model))
            unpicked.push_back(model);
    setModelShown(unpicked, shown);
    return true;
}

bool SceneManagerImpl::isModelInFrame(bool& centred)
{
    // The overloads differ in how the box is measured, but each of them sets centred on its own,
    // so it is valid even when the box does not fit the frame.
    const bramesh::AABB box = PublicFunc::getModelRealAABB(scene().getModel(), scene().scaleMatrix(), false);
    centred = isPointAtCenter(box);
    return scene().isAABBInFrame(box);
}

bool SceneManagerImpl::isModelInFrame(bool& centred, const std::vector<ModelPtr>& models,
                                      const bramesh::Vector3& scale, const bramesh::Vector3& extra)
{
    bramesh::AABB box = PublicFunc::getModelRealCenterAABB(models, scale, false);
    // The extra size is split evenly in x and y and added only at the top in z. With extra (10, 6,
    // 4) a box from -20 to 20 in x becomes -25 to 25, each y side moves out by 3, and the top
    // rises by 4. The even split leaves the centre where it was, so centred is not affected.
    box.min.x -= extra.x / 2;
    box.max.x += extra.x / 2;
    box.min.y -= extra.y / 2;
    box.max.y += extra.y / 2;
    box.max.z += extra.z;
    centred = isPointAtCenter(box);
    return scene().isAABBInFrame(box);
}

bool SceneManagerImpl::isModelInFrame(bool& centred, const std::vector<ModelPtr>& models)
{
    const bramesh::AABB box = PublicFunc::getModelAABB(models);
    centred = isPointAtCenter(box);
    return scene().isAABBInFrame(box);
}

bool SceneManagerImpl::isModelInFrame(bool& centred, const std::vector<ModelPtr>& models,
                                      const SupportBoundary& boundary)
{
    // No models count as centred and fitting. Returning here also leaves the scene's support
    // offsets as they were.
    if (models.empty()) {
        centred = true;
        return true;
    }
    // The offsets are brought up to date first so that the box measured next belongs to this
    // boundary and not to an earlier one.
    scene().updateSupportOffsets(boundary);
    const bramesh::AABB box = scene().supportBoundaryAABB(models, 0.0f);
    centred = isPointAtCenter(box);
    return scene().isRealAABBInFrame(box);
}

bool SceneManagerImpl::isModelOutOfViewport(const std::vector<ModelPtr>& models)
{
    return scene().isModelOutOfViewport(models);
}

bool SceneManagerImpl::isModelOnPlatform() { return scene().isModelOnPlatform({}); }
bool SceneManagerImpl::isModelOnPlatform(const std::vector<ModelPtr>& models)
{
    return scene().isModelOnPlatform(models);
}

void SceneManagerImpl::enableFacetHighlight(bool on) { scene().enableFacetHighligh(on); }
void SceneManagerImpl::enableFacetPick(bool on) { scene().enableFacetPick(on); }

bool SceneManagerImpl::highlightPickedFacet(float x, float y)
{
    Scene& s = scene();
    if (s.renderMode() != RenderMode::Normal && s.renderMode() != RenderMode::RepairView)
        return false;
    PickInfo info;
    // A hit counts only if it also names a model, since the facet is stored together with that
    // model's mesh. A miss hides the facet shown before.
    const bool hit = s.pointPick(info, bramesh::Vector2(x, y), false) && info.model;
    if (hit) {
        s.showPickedFacet(true);
        s.setPickedFacet(info.triangle, PublicFunc::modelToMeshModel(info.model));
    } else {
        s.showPickedFacet(false);
    }
    return hit;
}

std::vector<ModelPtr> SceneManagerImpl::getModels() { return scene().getModel(); }
std::vector<ModelPtr> SceneManagerImpl::getAllModels() { return scene().models(); }

int SceneManagerImpl::getHoleCount(bool)
{
    int n = 0;
    for (const auto& model : scene().getModel())
        n += int(model->holes().size());
    return n;
}

bool SceneManagerImpl::setScaleRatio(float x, float y, float z)
{
    return scene().setScaleRatio(bramesh::Vector3(x, y, z));
}

bool SceneManagerImpl::hasModelShown()
{
    return anyOf(scene().getModel(), [](const ModelPtr& m) { return m->isVisible(); });
}
bool SceneManagerImpl::hasModelHide()
{
    return anyOf(scene().getModel(), [](const ModelPtr& m) { return !m->isVisible(); });
}
bool SceneManagerImpl::isModelShown(const ModelPtr& model) { return model && model->isVisible(); }
void SceneManagerImpl::setModelShown(const ModelPtr& model, bool shown)
{
    if (model)
        model->setVisible(shown);
}
void SceneManagerImpl::setModelShown(const std::vector<ModelPtr>& models, bool shown)
{
    // The entries must not be null; only the overload for a single model tests for that.
    for (const auto& model : models)
        model->setVisible(shown);
}

void SceneManagerImpl::scaleToFit(const std::vector<ModelPtr>& models)
{
    // Hidden models are left out, so they do not widen the view around parts that cannot be seen.
    std::vector<ModelPtr> shown;
    for (const auto& model : models)
        if (model->isVisible())
            shown.push_back(model);
    scene().scaleToFit(shown);
}

void SceneManagerImpl::scaleToTray() { scene().scaleToTray(); }
void SceneManagerImpl::scaleToFitWindow(int x0, int y0, int x1, int y1) { scene().scaleToFitWindow(x0, y0, x1, y1); }

void SceneManagerImpl::statSameModels(std::vector<std::vector<StatInfo>>& out)
{
    using Group = std::pair<bool, std::vector<ModelPtr>>;
    // The keys are pointers, so models match when they share the very same data, not when their
    // shapes are merely equal. The groups also come out in pointer order, which can differ from
    // run to run; the names inside a group are sorted.
    std::map<std::shared_ptr<RenderMesh>, Group> meshes;
    std::map<std::shared_ptr<bramesh::slc_data_t>, Group> slcs;
    auto add = [](Group& g, const ModelPtr& m) {
        // Once one member is picked the flag stays set, whatever the later members say.
        if (!g.first)
            g.first = m->isPicked();
        g.second.push_back(m);
    };
    for (const auto& model : scene().getModel()) {
        if (auto mesh = PublicFunc::modelToMeshModel(model))
            add(meshes[mesh->getModelMesh()], model);
        else if (auto slc = PublicFunc::modelToSlcModel(model))
            add(slcs[slc->data() ? slc->data()->data() : nullptr], model);
    }
    out.reserve(out.size() + meshes.size() + slcs.size());
    auto emitGroup = [&](const Group& g) {
        // A group without a picked member yields nothing, so the reserve above is an upper bound.
        if (!g.first)
            return;
        std::map<std::string, int> names;
        for (const auto& m : g.second)
            ++names[m->name()];
        std::vector<StatInfo> lines;
        for (const auto& [name, count] : names)
            lines.push_back(StatInfo{count, name});
        out.push_back(std::move(lines));
    };
    for (const auto& [key, g] : meshes)
        emitGroup(g);
    for (const auto& [key, g] : slcs)
        emitGroup(g);
}

// Adds up the layers to slice: the tallest scaled model, the layers that wraps add above and
// below, the extra height and the extra layers. With layer height 0.25, scales of 1, one model
// from 0 to 10, a wrap of 0.6, extra height 1.1 and 2 extra layers, the sum is 40 + 3 + 3 + 5 + 2
// = 53. The layer height divides throughout and must be above zero.
int SceneManagerImpl::getSliceLayerCnt(const std::vector<ModelPtr>& models, float zScale, float extraHeight,
                                       int extraLayers, float layerHeight, float)
{
    auto r = [](float v) { return int(std::round(v)); };
    const float s = scene().scaleRatio().z;
    int L = 0;
    int upperWith = INT_MIN, upper = INT_MIN, lowerWith = INT_MAX, lower = INT_MAX;
    for (const auto& model : models) {
        const bramesh::AABB& box = model->aabb();
        // A model whose top lies below zero adds no height, so L never becomes negative.
        if (box.max.z >= 0.0f)
            L = std::max(L, r(box.max.z * s * zScale / layerHeight));
        const float w = model->isHighlightWrap() ? model->highlightWrapValue() : 0.0f;
        // Wraps are rounded up while model heights go to the nearest layer: a wrap of 0.6 at 0.25
        // per layer is 2.4 and takes 3 layers.
        const int e = int(std::ceil(w / layerHeight));
        upper = std::max(upper, r(box.max.z / layerHeight));
        upperWith = std::max(upperWith, r(box.max.z / layerHeight) + e);
        lower = std::min(lower, r(box.min.z / layerHeight));
        lowerWith = std::min(lowerWith, r(box.min.z / layerHeight) - e);
    }
    // Only wrap that sticks out past the highest top or the lowest bottom of all models counts.
    // With tops at layers 40 and 20 and a 3-layer wrap on the lower model, the wrapped maximum is
    // still 40 and U is 0. Without models the extremes still hold their INT limits, so both parts
    // are taken as 0.
    const int U = models.empty() ? 0 : upperWith - upper;
    const int D = models.empty() ? 0 : lower - lowerWith;
    return extraLayers + U + D + int(std::ceil(extraHeight / layerHeight) + float(L));
}

// --- repair view, colour, packing regions ----------------------------------------------

void SceneManagerImpl::getModelShellsVisible(const ModelPtr& model, std::vector<bool>& visible)
{
    model->getShellsVisible(visible);
}

void SceneManagerImpl::showModelShell(const ModelPtr& model, int shell, bool show) { model->showShell(shell, show); }

void SceneManagerImpl::selectShells(const ModelPtr& model, std::vector<int> shells, bool select)
{
    model->selectShells(shells, select);
}

void SceneManagerImpl::showErrFace(const ModelPtr& model, std::vector<int>& faces, bool show, const Color& colour,
                                   int kind)
{
    model->showErrFaces(faces, show, colour, kind);
}

void SceneManagerImpl::showErrLines(const ModelPtr& model, const std::vector<std::vector<bramesh::Vector3>>& lines,
                                    bool show, const Color& colour)
{
    if (auto mesh = PublicFunc::modelToMeshModel(model))
        mesh->showErrLines(lines, show, colour);
}

void SceneManagerImpl::showFaces(const ModelPtr& model, const std::vector<int>& faces, bool show)
{
    // Slice models have no faces to show and end here, before the scene's facet display is
    // switched on.
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh)
        return;
    scene().showPickedFacet(true);
    mesh->showFaces(faces, show);
}

void SceneManagerImpl::showIntersectFaces(const ModelPtr& model, bool show)
{
    auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh)
        return;
    // The faces come from the check result held by the mesh, not from the caller, so they are as
    // current as that result.
    bramesh::meshCheck_t check;
    mesh->getCheckResult(check);
    mesh->showIntersectFaces(check.intersectFaces, show);
}

void SceneManagerImpl::setSelectHoles(const ModelPtr& model, std::vector<int> holes) { model->setSelectHoles(holes); }

void SceneManagerImpl::scaleToFitHole(const ModelPtr& model, int index, bool flag, int kind)
{
    scene().scaleToFitHole(model, index, flag, kind);
}

void SceneManagerImpl::scaleToFitShell(const ModelPtr& model, int index, bool select)
{
    scene().scaleToFitShell(model, index, select);
}

void SceneManagerImpl::delShell(const ModelPtr& model, const std::vector<int>& shells, ProgressCallback progress,
                                void* user)
{
    scene().delShell(model, shells, progress, user);
    // Runs after the deletion, so the update starts from the model with its shells already gone.
    PublicFunc::updateSameModels(model, 0);
}

bool SceneManagerImpl::hasMarkedFacet()
{
    return anyOf(picks().getModel(), [](const ModelPtr& m) { return m->hasMarkedFacet(); });
}

bool SceneManagerImpl::isModelRepaired()
{
    return anyOf(scene().getModel(), [](const ModelPtr& m) { return m->isModelRepaired(); });
}

void SceneManagerImpl::deleteMarkedFacet()
{
    for (const auto& model : picks().getModel()) {
        // Slice models are passed over. Each mesh model gets its own command, and it is marked as
        // changed before that command runs.
        if (!PublicFunc::isMeshModel(model))
            continue;
        model->setModelChanged(true);
        commands().callCommand(new DeleteFacetCmd(model), true);
    }
}

void SceneManagerImpl::unMarkAllFacet()
{
    for (const auto& m : picks().getModel())
        m->unMarkAllFacet();
}
void SceneManagerImpl::invertMarkFacet()
{
    for (const auto& m : picks().getModel())
        m->invertMarkFacet();
}
void SceneManagerImpl::hideMarkedFacet()
{
    for (const auto& m : picks().getModel())
        m->hideMarkedFacet();
}
void SceneManagerImpl::showAllFacet()
{
    for (const auto& m : picks().getModel())
        m->showAllFacet();
}

void SceneManagerImpl::recoverMeshView(const ModelPtr& model, RecoverViewType type)
{
    // A null model is a valid request here and means every model that getModel() returns.
    if (model) {
        model->recoverMeshView(type);
        return;
    }
    for (const auto& m : scene().getModel())
        m->recoverMeshView(type);
}

void SceneManagerImpl::setFixModelMode(FixMode mode) { scene().setFixModelMode(mode); }
FixMode SceneManagerImpl::getFixModelMode() { return scene().fixMode(); }
void SceneManagerImpl::clearValidPackingRegion() { scene().clearValidRegion(false); }
void SceneManagerImpl::updatePackingBoxs(bool ignorePackedParts) { scene().updatePackingBoxs(ignorePackedParts); }
ColorMode SceneManagerImpl::getModelColorMode(const ModelPtr& model) { return model->colorMode(); }
void SceneManagerImpl::setModelColorMode(const ModelPtr& model, ColorMode mode) { model->setColorMode(mode, false); }

void SceneManagerImpl::setModelsColorMode(const std::vector<ModelPtr>& models, std::vector<ColorMode> modes,
                                          bool changed)
{
    // Models and modes are paired by index and the shorter list ends the loop: with three models
    // and two modes the third model keeps its mode.
    for (std::size_t i = 0; i < models.size() && i < modes.size(); ++i)
        models[i]->setColorMode(modes[i], changed);
}

bool SceneManagerImpl::isColorModeChanged(const ModelPtr& model) { return model->isColorModeChanged(); }

// Tells the colour mode the data came with, whatever mode the model is set to now. Slice data is
// Uniform; a mesh is Uniform only when its own data says so, and anything without a mesh falls to
// SubMesh.
ColorMode SceneManagerImpl::getModelSrcColorMode(const ModelPtr& model)
{
    if (PublicFunc::isSlcModel(model))
        return ColorMode::Uniform;
    auto mesh = PublicFunc::modelToMeshModel(model);
    return mesh && mesh->getModelMesh() && mesh->getModelMesh()->isUniform() ? ColorMode::Uniform : ColorMode::SubMesh;
}

void SceneManagerImpl::setCurrentFixModel(const ModelPtr& model) { scene().setCurrentFixModel(model); }

void SceneManagerImpl::setPickedModelBGColorIndex(unsigned index)
{
    for (const auto& m : picks().getModel())
        m->setBackgroundColorIndex(index);
}

void SceneManagerImpl::setPickedModelInfillColorIndex(unsigned index)
{
    for (const auto& m : picks().getModel())
        m->setInfillColorIndex(index);
}

namespace {

// Returns the index of the first picked model and reports through same whether the others agree.
// Indices 3, 3 and 5 return 3 with same false, so the value stands for the whole selection only
// while same is true. An empty selection gives 0 with same true.
template <typename Get>
unsigned commonIndex(bool& same, Get get)
{
    same = true;
    const auto models = picks().getModel();
    if (models.empty())
        return 0;
    const unsigned first = get(models.front());
    for (std::size_t i = 1; i < models.size(); ++i)
        if (get(models[i]) != first) {
            same = false;
            break;
        }
    return first;
}

} // namespace

unsigned SceneManagerImpl::getPickedModelBGColorIndex(bool& same)
{
    return commonIndex(same, [](const ModelPtr& m) { return m->backgroundColorIndex(); });
}

unsigned SceneManagerImpl::getPickedModelInfillColorIndex(bool& same)
{
    return commonIndex(same, [](const ModelPtr& m) { return m->infillColorIndex(); });
}

// --- trays -------------------------------------------------------------------------------------

TrayPtr SceneManagerImpl::addTray(const std::string& name)
{
    auto* command = new AddTrayCmd(name);
    // The tray is fetched before the command is handed over, because the raw pointer should not be
    // relied on once the command manager has it.
    TrayPtr tray = command->tray();
    commands().callCommand(command, true);
    return tray;
}

bool SceneManagerImpl::setTrayName(const TrayPtr& tray, const std::string& name)
{
    // Setting the name a tray already has records no command, so it adds no step to the history.
    // setTrayNameSequence() has no such shortcut, as the sequence may differ while the name stays
    // the same.
    if (!tray || tray->name() == name)
        return false;
    commands().callCommand(new SetTrayNameCmd(tray, name, -1), true);
    return true;
}

bool SceneManagerImpl::setTrayNameSequence(const TrayPtr& tray, const std::string& name, int sequence)
{
    if (!tray)
        return false;
    commands().callCommand(new SetTrayNameCmd(tray, name, sequence), true);
    return true;
}

bool SceneManagerImpl::isTrayNameFirst(const std::string& name) { return cache().isTrayNameFirst(name); }

std::string SceneManagerImpl::getTrayName(const TrayPtr& tray)
{
    if (!tray)
        return std::string();
    if (tray->sequence() == 0)
        return tray->name();
    // QString::arg() fills the lowest-numbered marker present, so %2 works without a %1. A tray
    // named Plate with sequence 2 reads Plate(2); with sequence 0 it is plain Plate.
    return tray->name() + QStringLiteral("(%2)").arg(tray->sequence()).toStdString();
}

std::vector<std::string> SceneManagerImpl::getTrayNames()
{
    std::vector<std::string> names;
    for (const auto& tray : scene().trays())
        names.push_back(getTrayName(tray));
    return names;
}

std::string SceneManagerImpl::getTrayPureName(const TrayPtr& tray) { return tray ? tray->name() : std::string(); }
std::string SceneManagerImpl::getCurrentTrayName() { return getTrayName(scene().currentTray()); }
TrayPtr SceneManagerImpl::getCurrentTray() { return scene().currentTray(); }

void SceneManagerImpl::removeTray(const TrayPtr& tray)
{
    // The only tray stays: nothing is recorded for a removal the scene refuses.
    const auto& trays = scene().trays();
    // A tray that is not in the scene's list is refused in the same way, so the command is built
    // only for a tray that can be found.
    if (trays.size() <= 1 || std::find(trays.begin(), trays.end(), tray) == trays.end())
        return;
    commands().callCommand(new RemoveTrayCmd(tray), true);
}

bool SceneManagerImpl::clearTrays() { return scene().clearTrays(); }
bool SceneManagerImpl::setProjNewTray(const std::string& name) { return scene().setProjNewTray(name); }
int SceneManagerImpl::getTrayCount() { return int(scene().trays().size()); }
// The reference leads to the scene's own list, not a copy. Take a copy before adding or removing
// trays while walking through it.
const std::vector<TrayPtr>& SceneManagerImpl::getAllTrays() { return scene().trays(); }
int SceneManagerImpl::getTrayModelCount(const TrayPtr& tray)
{
    return PublicFunc::getTrayModelCnt(scene().getTrayModel(tray));
}
bool SceneManagerImpl::setCurrentTray(const TrayPtr& tray) { return scene().setCurrentTray(tray); }
bool SceneManagerImpl::isCurrentTray(const TrayPtr& tray) { return tray && tray->isCurrent(); }

void SceneManagerImpl::setPickedModelTray(const TrayPtr& tray)
{
    // Sets the tray directly on the models from allModels(), with no command involved.
    // setPickedModelToTray() is the counterpart that goes through the command manager, and it
    // takes only those from getModel().
    for (const auto& m : picks().allModels())
        m->setTray(tray);
}

void SceneManagerImpl::setAllModelTray(const TrayPtr& tray)
{
    for (const auto& m : scene().models())
        m->setTray(tray);
}

void SceneManagerImpl::setPickedModelToTray(const TrayPtr& tray)
{
    commands().callCommand(new MoveModelToTrayCmd(tray, picks().getModel()), true);
}

void SceneManagerImpl::setModelToCurrentTray(const std::vector<ModelPtr>& models)
{
    scene().setModelToCurrentTray(models);
}

bool SceneManagerImpl::modelInCurrentTray(const ModelPtr& model)
{
    return model && model->tray() && model->tray()->isCurrent();
}

bool SceneManagerImpl::groupInCurrentTray(const ModelGroupPtr& group)
{
    if (!group)
        return false;
    // One member among the models of getModel() is enough; the rest of the group is not looked at.
    return anyOf(scene().getModel(), [&](const ModelPtr& m) { return m->modelGroup() == group; });
}

TrayPtr SceneManagerImpl::getModelTray(const ModelPtr& model) { return model ? model->tray() : nullptr; }

// --- wrap, collision, assembly preview ------------------------------------------------------

void SceneManagerImpl::collisionModelInfos(std::vector<CollisionInfo>& infos)
{
    const auto models = scene().getModel();
    infos.reserve(infos.size() + models.size());
    bramesh::Vector3 f(0.0f, 0.0f, 0.0f);
    if (scene().frame())
        f = scene().frame()->frameSize();
    // Comparing squares, this admits models whose diagonal is shorter than about 1.41 times the
    // frame's. For a frame of 200 each way the limit is 240000: a cube of 250 gives 187500 and is
    // taken, a cube of 300 gives 270000 and is left out. Without a frame the limit is 0 and no
    // model is taken.
    const float T = 2.0f * (f.x * f.x + f.y * f.y + f.z * f.z);
    std::vector<ModelPtr> taken;
    for (const auto& model : models) {
        const bramesh::Vector3 size = model->aabb().max - model->aabb().min;
        if (size.dot(size) < T)
            taken.push_back(model);
    }
    // Fewer than two records are never compared: their geometry copies
    // would only cost the GUI thread.
    const bool geometry = infos.size() + taken.size() >= 2;
    // No comparison will follow, so the voxels kept from earlier checks are let go. Records
    // already in infos count too: one old and one new make a pair and keep them.
    if (!geometry)
        m_collisionVoxels.release();
    CollisionInfo::MeshCopies copies;
    for (const auto& model : taken)
        infos.push_back(CollisionInfo::fromModel(model, geometry, copies));
}

void SceneManagerImpl::collisionModelInfos(std::vector<CollisionInfo>& infos, const SupportBoundary& boundary)
{
    // The boxes below are measured with these offsets, so they have to be set before any box is
    // asked for.
    scene().updateSupportOffsets(boundary);
    // Records the caller had put in earlier keep their own check boxes; only those appended from
    // this position on are changed.
    const std::size_t first = infos.size();
    collisionModelInfos(infos);
    for (std::size_t i = first; i < infos.size(); ++i) {
        infos[i].checkBox = scene().supportBoundaryAABB({infos[i].model}, 0.0f);
        // The box is stored for each new record but takes effect only with an enabled boundary or
        // a wrapped model, the cases in which something reaches beyond the part itself.
        infos[i].useCheckBox = boundary.enabled || infos[i].model->isHighlightWrap();
    }
}

void SceneManagerImpl::collisionCheck(std::vector<CollisionInfo>& infos, float gap)
{
    // The voxels live in the member and are handed to each check, so they last from one call to
    // the next until collisionModelInfos() releases them.
    PublicFunc::collisionCheck(infos, gap, &m_collisionVoxels);
}

void SceneManagerImpl::collisionCheck(std::vector<CollisionInfo>& infos, float gap,
                                      const std::function<bool()>& stopped)
{
    PublicFunc::collisionCheck(infos, gap, &m_collisionVoxels, stopped);
}

bool SceneManagerImpl::setModelCollision(const std::map<ModelPtr, bool>& collisions)
{
    for (const auto& [model, collides] : collisions)
        if (model)
            model->setCollide(collides);
    return pendingNonZero();
}

void SceneManagerImpl::setHighlightWrap(bool on, float value) { setModelsHighlightWrap(picks().getModel(), on, value); }

void SceneManagerImpl::setModelsHighlightWrap(const std::vector<ModelPtr>& models, bool on, float value)
{
    // The policy weighs parts against the ones around them, so it needs the whole set: the models
    // from getModel() plus the given ones, which need not be among them. A model may appear twice
    // in the list.
    std::vector<ModelPtr> all = scene().getModel();
    all.insert(all.end(), models.begin(), models.end());
    const auto inside = assemblyPolishingPolicy(all);
    for (const auto& model : models)
        if (model)
            model->setHighlightWrap(on && !inside.count(model), value);
}

bool SceneManagerImpl::modelsUseTransparentMaterial(const std::vector<ModelPtr>& models)
{
    return anyOf(models, [](const ModelPtr& m) {
        // Only a model with one uniform colour can count: with another colour mode its own alpha
        // is not considered, however low it is.
        return m && m->colorMode() == ColorMode::Uniform && (m->colorIndex() == 7 || m->color().a < 1.0f);
    });
}

int SceneManagerImpl::highlightWrap(const std::vector<ModelPtr>&) { return 2; }

// The switch shows the wrap on: on, and not switched off by the polishing
// policy (a part inside a larger transparent part of its assembly).
bool SceneManagerImpl::getHighlightWrapValue(float& value)
{
    const auto models = picks().getModel();
    // Exactly one model must be picked. With none or several the result is false and value is left
    // untouched.
    if (models.size() != 1)
        return false;
    return getModelHighlightWrapValue(value, models.front());
}

bool SceneManagerImpl::getModelHighlightWrapValue(float& value, const ModelPtr& model)
{
    // Written before the test, so the caller gets the stored width even when the answer is that
    // the wrap is off.
    value = model->highlightWrapValue();
    return model->isHighlightWrap() && !assemblyPolishingPolicy(scene().getModel()).count(model);
}

bool SceneManagerImpl::isCanSetOuterWrap(const ModelPtr& model)
{
    if (!model)
        return false;
    // The test compares boxes, not shapes: a part lying in the hollow of a ring counts as enclosed
    // if the ring's box contains its own. The model itself is left out, so it cannot serve as its
    // own enclosure.
    return anyOf(scene().getModel(), [&](const ModelPtr& other) {
        return other != model && other->aabb().contain(model->aabb());
    });
}

void SceneManagerImpl::setOverrideTex(const std::vector<ModelPtr>& models, bool on)
{
    for (const auto& m : models)
        m->setOverrideTex(on);
}

bool SceneManagerImpl::isOverrideTex(const ModelPtr& model) { return model->isOverrideTex(); }
bool SceneManagerImpl::isPureTransparentEffect(const ModelPtr& model)
{
    return model && model->isPureTransparentEffect();
}

void SceneManagerImpl::setPureTransparentEffect(const std::vector<ModelPtr>& models, bool on)
{
    for (const auto& m : models)
        if (m)
            m->setPureTransparentEffect(on, getModelSrcColorMode(m));
}

void SceneManagerImpl::setModelsOpacity(const std::vector<ModelPtr>& models, float opacity)
{
    // The NaN test comes first because clamping would not turn a NaN into a number. NaN therefore
    // becomes fully opaque, 1.7 becomes 1 and -0.2 becomes 0.
    const float a = std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
    for (const auto& m : models) {
        // Models with the pure transparent effect keep their colour and mode.
        if (!m || m->isPureTransparentEffect())
            continue;
        Color c = m->color();
        c.a = a;
        m->setColor(c, 0);
        // The alpha sits in the model's single colour, so the model is switched to Uniform for it
        // to count. modelsUseTransparentMaterial() then answers true for any opacity below 1.
        m->setColorMode(ColorMode::Uniform, true);
    }
}

void SceneManagerImpl::setModelsSemiTransparentEffect(const std::vector<ModelPtr>& models, bool on, float value)
{
    for (const auto& m : models)
        if (m)
            m->setSemiTransparentEffect(on, value);
}

// Builds the preview geometry on the calling thread and leaves only the hand-over to the
// application's thread, so a caller on a worker thread does not hold up the interface. The scene
// is touched solely in the queued part. The first model must not be null, as its tray is read.
void SceneManagerImpl::prepareAssemblyPreview(const std::vector<ModelPtr>& models)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || models.empty())
        return;
    const TrayPtr tray = models.front()->tray();
    QElapsedTimer clock;
    clock.start();
    // Shared ownership keeps the prepared geometry alive after this method returns, until the
    // queued lambda has run.
    auto prepared = std::make_shared<AssemblyGeometryCache>();
    prepared->update(models, true);
    // The queued connection runs the lambda later, from the event loop of the thread the
    // application object lives in, even if the caller is on that same thread.
    QMetaObject::invokeMethod(
        app,
        [prepared, models, tray] {
            Scene& s = scene();
            // Time has passed since the preparation. If the user has changed the tray, the model
            // list differs in content or order, or the geometry no longer matches, the result is
            // dropped rather than shown for the wrong models.
            if (s.currentTray() != tray || s.getModel() != models || !prepared->matches(models, true))
                return;
            AssemblyGeometryCache handed;
            // The entries are moved, not copied, so this must come after the matches() test, which
            // still needs them in the prepared cache.
            handed.entries() = std::move(prepared->entries());
            handed.pending() = std::move(prepared->pending());
            s.installAssemblyPreview(std::move(handed));
        },
        Qt::QueuedConnection);
    // The time covers preparing and posting only; the installation happens later and is not part
    // of it.
    qInfo("[RepairReview] assembly preview prepared elapsed_ms %lld", static_cast<long long>(clock.elapsed()));
}

} // namespace graph
