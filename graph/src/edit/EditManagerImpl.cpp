/*
 * Turns editing requests into commands: most operations check the selection or the given models,
 * build a command and record it, so that the change can be undone. The scene, the selection and
 * the command stacks are shared objects reached through the instances helpers. Two process-wide
 * factories supply the drag manipulation and the layout engine, and while either is unset its
 * features do nothing or fall back. A drag goes through arming, a first movement and an end, in
 * that order. The full layout may be computed on a worker thread, but its result is applied on the
 * application's thread.
 */
#include "graph/EditManagerImpl.h"

#include "graph/DrawingPin.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <stdexcept>

#include "bramesh/Maths.h"
#include "bramesh/Matrix3.h"
#include "graph/BaseFrame.h"
#include "graph/Command.h"
#include "graph/GroupCommands.h"
#include "graph/GuardedCall.h"
#include "graph/LayoutCommands.h"
#include "graph/ModelLayout.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/ModelCommands.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/ScaleMaximizeCommand.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/TransformCommands.h"
#include "graph/TrayCommands.h"
#include "FrameRule.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;
using instances::picks;
using instances::commands;
using instances::record;

// A local static is built on first use, so a factory can be installed from other start-up code
// whatever the order of static initialisation.
EditManagerImpl::ManipulationFactory& manipulationFactory()
{
    static EditManagerImpl::ManipulationFactory factory;
    return factory;
}

EditLayout::Factory& layoutFactory()
{
    static EditLayout::Factory factory;
    return factory;
}

// Normalises, then snaps components near +-1 and 0.
void normaliseSnapped(bramesh::Vector3& v)
{
    v.normalise();
}

// The axis and angle that turn d to point straight down.
void turnDown(bramesh::Vector3 d, bramesh::Vector3& axis, float& angle)
{
    normaliseSnapped(d);
    // The cosine of the angle between d and (0,0,-1) is -d.z; the clamp keeps rounding just past 1
    // from turning acos into NaN. The axis is the cross product of d and down. For d = (1,0,0)
    // this gives a quarter turn about (0,1,0), which brings X to -Z.
    angle = std::acos(std::clamp(-d.z, -1.0f, 1.0f));
    axis = bramesh::Vector3(-d.y, d.x, 0.0f);
    // A vertical d has no cross product with down. X does for both cases: pointing up gives a half
    // turn about it, pointing down an angle of 0.
    if (axis.length() <= 0.001f)
        axis = bramesh::Vector3(1.0f, 0.0f, 0.0f);
    else
        normaliseSnapped(axis);
}

// Returns null without a frame or an installed factory, so callers must test the result. Without
// channels the engine is told there are 0 of them.
std::unique_ptr<EditLayout> frameLayout(bool withChannels)
{
    const BaseFrame* frame = scene()->frame();
    if (!frame)
        return nullptr;
    const bramesh::Vector3 size = frame->frameSize();
    return EditLayout::create(size.x, size.y, withChannels ? frame->channelCount() : 0, scene()->scaleMatrix());
}

bool isFinite(float v) { return std::isfinite(v); }

} // namespace

void EditLayout::setFactory(Factory factory)
{
    layoutFactory() = std::move(factory);
}

std::unique_ptr<EditLayout> EditLayout::create(float width, float depth, int channels,
                                               const bramesh::Matrix4& scaleMatrix)
{
    const auto& factory = layoutFactory();
    return factory ? factory(width, depth, channels, scaleMatrix) : nullptr;
}

EditManagerImpl::EditManagerImpl()
{
    if (manipulationFactory())
        manipulation = manipulationFactory()();
    if (manipulation)
        manipulation->setScene(nullptr);
}

EditManagerImpl::~EditManagerImpl()
{
    // The scene holds a plain pointer to the manipulation, which dies with this object. It is
    // cleared just when it is ours, so another manager's manipulation stays attached.
    if (manipulation && scene()->modelManipulation() == manipulation.get())
        scene()->setModelManipulation(nullptr);
}

void EditManagerImpl::setManipulationFactory(ManipulationFactory factory)
{
    manipulationFactory() = std::move(factory);
}

bool EditManagerImpl::canEdit() const
{
    return !picks()->getModel().empty();
}

// --- frame ----------------------------------------------------------------------

bool EditManagerImpl::initialize(const QString& path)
{
    // The scene installs the manipulation factory when it initialises, which
    // may come after this manager was built.
    if (!manipulation && manipulationFactory()) {
        manipulation = manipulationFactory()();
        if (manipulation)
            manipulation->setScene(nullptr);
    }
    // The built-in layout fills in when no factory has been set, so one installed earlier is kept.
    if (!layoutFactory())
        installModelLayout();
    return MeshBoolean::init(path.toLocal8Bit().toStdString());
}

void EditManagerImpl::uninitialize()
{
    MeshBoolean::uninit();
}

bool EditManagerImpl::addModel(const ModelList& models, bool pick)
{
    if (models.empty())
        return false;
    // Append mode makes each model join the selection instead of replacing it, and the caller's
    // pick mode is put back afterwards. The models are picked before the command that adds them is
    // recorded.
    if (pick) {
        PickContainer* p = picks();
        const PickMode saved = p->getPickMode();
        p->setPickMode(PickMode::Append);
        for (const auto& m : models)
            p->addModel(m, true);
        p->setPickMode(saved);
    }
    return record(new AddCommand(models));
}

bool EditManagerImpl::deleteModel(const ModelList& models)
{
    if (models.empty())
        return false;
    return record(new DeleteCommand(models));
}

bool EditManagerImpl::replaceModel(const ModelList& newModels, const ModelList& replaced)
{
    if (newModels.empty())
        return false;
    return record(new ReplaceModelCommand(newModels, replaced));
}

bool EditManagerImpl::canUndo() { return commands()->canUndo(); }
bool EditManagerImpl::canRedo() { return commands()->canRedo(); }

bool EditManagerImpl::undo()
{
    const bool done = commands()->undo();
    // An undo can move models beneath the manipulation, so it is refreshed here. redo() does the
    // same.
    if (manipulation)
        manipulation->update();
    return done;
}

bool EditManagerImpl::redo()
{
    const bool done = commands()->redo();
    if (manipulation)
        manipulation->update();
    return done;
}

void EditManagerImpl::clearCurrentCommandStack()
{
    commands()->clearCommand();
}

unsigned EditManagerImpl::getPickedModelCount()
{
    return unsigned(PublicFunc::getTrayModelCnt(picks()->getModel()));
}

unsigned EditManagerImpl::getPickedModelSize(float& x, float& y, float& z)
{
    const ModelList picked = picks()->getModel();
    // With nothing picked the outputs are left untouched, so callers must look at the returned
    // count before using them.
    if (picked.empty())
        return 0;
    const bramesh::Vector3 size = picks()->getModelAABB().getSize();
    x = size.x;
    y = size.y;
    z = size.z;
    return unsigned(picked.size());
}

unsigned EditManagerImpl::getPickedModelPosition(float& x, float& y, float& z)
{
    const ModelList picked = picks()->getModel();
    if (picked.empty())
        return 0;
    // The position is the centre of the box in x and y but its bottom in z: a box from (0,0,5) to
    // (10,20,15) reports (5,10,5).
    const bramesh::AABB box = picks()->getModelAABB();
    x = box.getCenter().x;
    y = box.getCenter().y;
    z = box.min.z;
    return unsigned(picked.size());
}

bool EditManagerImpl::isMeshModel(const std::shared_ptr<Model>& model)
{
    return PublicFunc::isMeshModel(model);
}

// --- placing ----------------------------------------------------------------------

bool EditManagerImpl::centerAndPlatformModel(const ModelList& models)
{
    return !models.empty() && record(new PositionCenterAndPlatformCommand(models, 0.0f));
}

bool EditManagerImpl::centerAndPlatformModel2(const ModelList& models)
{
    return !models.empty() && record(new PositionCenterAndPlatformCommand2(models));
}

bool EditManagerImpl::putModelInViewport(const ModelList& models)
{
    return !models.empty() && record(new PositionPlatformCommand(models, bramesh::Vector3(-200.0f, -200.0f, 0.0f)));
}

// --- picked-model transforms --------------------------------------------------------

int EditManagerImpl::deletePreviewModel()
{
    scene()->clearPreviewModel();
    return 0;
}

bool EditManagerImpl::deletePickedModel()
{
    if (!canEdit())
        return false;
    return record(new DeleteCommand(picks()->getModel()));
}

bool EditManagerImpl::translatePickedModel(float x, float y, float z)
{
    if (!canEdit())
        return false;
    auto* cmd = new MoveCommand(picks()->getModel(), bramesh::Vector3(x, y, z));
    // Until record() takes it, the command belongs to this method and has to be deleted when it
    // cannot be applied.
    if (!cmd->canApply()) {
        delete cmd;
        return false;
    }
    return record(cmd);
}

bool EditManagerImpl::translatePickedModel(MoveDirection direction, float s)
{
    if (!canEdit())
        return false;
    bramesh::Vector3 position;
    bramesh::Vector3 scale;
    bramesh::Matrix3 rotation;
    // The direction is meant as seen on screen, so the view's rotation decides which world axis
    // and sign it stands for.
    scene()->getViewMatrix().decomposition(position, scale, rotation);
    float ax = 0.0f;
    float ay = 0.0f;
    float az = 0.0f;
    rotation.toEulerAnglesXYZ(ax, ay, az);
    const float quarter = bramesh::Math::halfPi * 0.5f;
    const float threeQuarters = quarter * 3.0f;
    // Between 45 and 135 degrees of turn about z, screen left and right run along world y instead
    // of x. At 0 degrees Left gives x = -s; at 90 degrees swap and flipX are set and Left gives y
    // = +s; at 180 degrees it gives x = +s.
    const bool swap = std::fabs(az) >= quarter && std::fabs(az) <= threeQuarters;
    bool flipX = false;
    bool flipY = false;
    if (swap) {
        flipX = az > 0.0f;
        flipY = az <= 0.0f;
    } else {
        flipX = flipY = std::fabs(az) >= threeQuarters;
    }
    bool flipZ = false;
    // Past 90 degrees of tilt Up and Down change sign. Past 135 degrees one horizontal direction
    // turns over as well. The y angle is consulted just when the x angle is within 90 degrees, so
    // the two corrections do not add up.
    if (std::fabs(ax) > bramesh::Math::halfPi) {
        flipZ = true;
        if (std::fabs(ax) > threeQuarters)
            flipY = !flipY;
    } else if (std::fabs(ay) > bramesh::Math::halfPi) {
        flipZ = true;
        if (std::fabs(ay) > threeQuarters)
            flipX = !flipX;
    }
    bramesh::Vector3 v = bramesh::Vector3::zero;
    float value = 0.0f;
    switch (direction) {
    case MoveDirection::Left:
    case MoveDirection::Right:
        // Comparing the two booleans covers both directions in one line: Left and Right always get
        // opposite signs, and the flip exchanges them.
        value = (direction == MoveDirection::Left) == flipX ? s : -s;
        (swap ? v.y : v.x) = value;
        break;
    case MoveDirection::Front:
    case MoveDirection::Back:
        value = (direction == MoveDirection::Front) == flipY ? -s : s;
        (swap ? v.x : v.y) = value;
        break;
    case MoveDirection::Up:
        v.z = flipZ ? -s : s;
        break;
    case MoveDirection::Down:
        v.z = flipZ ? s : -s;
        break;
    }
    auto* cmd = new MoveCommand(picks()->getModel(), v);
    if (!cmd->canApply()) {
        delete cmd;
        return false;
    }
    return record(cmd);
}

bool EditManagerImpl::rotatePickedModel(float x, float y, float z, float angle)
{
    if (!canEdit())
        return false;
    // Callers pass the angle in degrees; the command works in radians.
    return record(new RotateCommand(picks()->getModel(), bramesh::Vector3(x, y, z), angle * bramesh::Math::deg2Rad));
}

bool EditManagerImpl::platformPickedModel(const ModelList& models)
{
    if (!canEdit())
        return false;
    return record(new PositionPlatformCommand(models));
}

bool EditManagerImpl::centerPickedModel()
{
    if (!canEdit())
        return false;
    return record(new PositionCenterCommand(picks()->getModel(), 0.0f));
}

bool EditManagerImpl::maximizePickedModel(bool uniform, float margin, const SupportBoundary& boundary)
{
    if (!canEdit() || !scene()->frame())
        return false;
    auto* cmd = new ScaleMaximizeCommand(picks()->getModel(), scene()->frame()->frameSize(), uniform, margin);
    // execute() runs after a successful prepare(). If either fails, the command is dropped here
    // and the history does not change.
    if (!cmd->prepare(boundary) || !cmd->execute()) {
        delete cmd;
        return false;
    }
    // Already applied: recorded without running it again.
    return commands()->callCommand(cmd, false);
}

bool EditManagerImpl::scalePickedModel(float x, float y, float z)
{
    if (!canEdit())
        return false;
    // A zero, negative or non-finite factor has no undo (its reciprocal is
    // not a scaling back) and would flatten or mirror the models for good.
    for (float f : {x, y, z}) {
        if (!isFinite(f) || !(f > 0.0f))
            return false;
    }
    return record(new ScaleCommand(picks()->getModel(), bramesh::Vector3(x, y, z)));
}

bool EditManagerImpl::resetPickedModelPosition()
{
    if (!canEdit())
        return false;
    return record(new PositionResetCommand(picks()->getModel()));
}

bool EditManagerImpl::resetPickedModelRotation()
{
    if (!canEdit())
        return false;
    return record(new RotationResetCommand(picks()->getModel()));
}

bool EditManagerImpl::resetPickedModelScale()
{
    if (!canEdit())
        return false;
    return record(new ScaleResetCommand(picks()->getModel()));
}

bool EditManagerImpl::rotateModelByDrawingPin(bool recordIt)
{
    Scene* s = scene();
    if (!s->isFacetPickEnabled() || !s->isDrawingPinShown())
        return false;
    const auto& pin = s->drawingPin();
    const std::shared_ptr<Model> model = pin->model();
    if (!PublicFunc::isMeshModel(model))
        return false;
    bramesh::Vector3 axis;
    float angle = 0.0f;
    turnDown(pin->direction(), axis, angle);
    // Both branches apply the same rotation; the second uses a temporary command that is destroyed
    // at once, so it leaves no undo step.
    if (recordIt) {
        record(new ModelOrientationCommand3(model, axis, angle));
    } else {
        ModelOrientationCommand3 once(model, axis, angle);
        once.start();
    }
    // The pin is read for its model and direction above, so it may be reset only after the
    // rotation.
    s->resetDrawingPin();
    return true;
}

int EditManagerImpl::levelModel(const std::shared_ptr<Model>& model)
{
    const auto mesh = PublicFunc::modelToMeshModel(model);
    if (!mesh)
        return -1;
    // The normal goes through the normal matrix rather than the model matrix, because uneven
    // scaling would otherwise tilt it away from its plane.
    bramesh::Vector3 n = PublicFunc::getNormalMatrix(mesh->fullTransformedMatrix()) * mesh->maxAreaPlaneNormal();
    normaliseSnapped(n);
    // A zero normal gives no direction to turn, so the model is left alone and the call fails.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
        return -1;
    bramesh::Vector3 axis;
    float angle = 0.0f;
    // Turning the normal of the largest plane straight down makes that plane horizontal and the
    // underside of the model.
    turnDown(n, axis, angle);
    record(new LevelModelCommand(mesh, axis, angle));
    return 0;
}

bool EditManagerImpl::restoreModelState(bool)
{
    return false;
}

// --- dragging -----------------------------------------------------------------------

void EditManagerImpl::setDraggingMode(const DraggingMode& mode)
{
    // A running drag is closed while the old mode is still set, before the manipulation switches
    // to the new one.
    if (mode != getDraggingMode())
        endDragPickedModel();
    if (!manipulation)
        return;
    // These three modes attach the manipulation to the scene. Any other mode is stored as None and
    // detaches it.
    if (mode == DraggingMode::Translating || mode == DraggingMode::Rotating || mode == DraggingMode::Scaling) {
        scene()->setModelManipulation(manipulation.get());
        manipulation->setDraggingMode(mode);
    } else {
        manipulation->setDraggingMode(DraggingMode::None);
        scene()->setModelManipulation(nullptr);
    }
}

DraggingMode EditManagerImpl::getDraggingMode()
{
    return manipulation ? manipulation->draggingMode() : DraggingMode::None;
}

void EditManagerImpl::beginDragPickedModel(int x, int y)
{
    if (getDraggingMode() == DraggingMode::None)
        return;
    pressX = x;
    pressY = y;
    dragging = false;
    // Pressing just arms the drag and notes the position. The manipulation hears of it on the
    // first real movement, so a plain click starts nothing.
    dragArmed = true;
}

void EditManagerImpl::dragPickedModel(int x, int y, bool vertical)
{
    if (!dragArmed || !manipulation)
        return;
    // Drawing a packing region drags without a selection.
    const bool drawingRegion = scene()->packingRegionType() == PackingNozzleCnt::Drawn;
    if (!canEdit() && !drawingRegion)
        return;
    const DraggingMode mode = getDraggingMode();
    if (mode == DraggingMode::None)
        return;
    // True once per drag, at the first position that differs from the press.
    if (!dragging && (x != pressX || y != pressY)) {
        if (mode == DraggingMode::Translating && !drawingRegion) {
            // A drag moves whole assemblies.
            std::set<std::shared_ptr<ModelGroup>> groups;
            for (const auto& m : picks()->getModel()) {
                if (m->assembledAttr() == ModelAssembledAttr::Assembled && m->modelGroup())
                    groups.insert(m->modelGroup());
            }
            // The selection is widened before beginDrag(), so the manipulation starts with
            // complete assemblies. The set visits a group once even if several of its parts were
            // picked.
            if (!groups.empty()) {
                PickContainer* p = picks();
                const PickMode saved = p->getPickMode();
                p->setPickMode(PickMode::Append);
                for (const auto& g : groups) {
                    for (const auto& m : groupGetModels(g))
                        p->addModel(m, false);
                }
                p->setPickMode(saved);
            }
        }
        // The drag starts from the press position, not the current one, so the distance covered
        // before this call is not lost; the drag() call below then brings it up to date.
        manipulation->beginDrag(bramesh::Vector2(float(pressX), float(pressY)));
        dragging = true;
    }
    if (dragging)
        manipulation->drag(bramesh::Vector2(float(x), float(y)), vertical);
}

void EditManagerImpl::getDragTextInfo(TextInfo& first, TextInfo& second, TextInfo& third)
{
    if (!manipulation || getDraggingMode() == DraggingMode::None)
        return;
    first = manipulation->textInfo(0);
    second = manipulation->textInfo(1);
    third = manipulation->textInfo(2);
}

void EditManagerImpl::endDragPickedModel()
{
    // Works without a drag in progress too: it then just disarms. setDraggingMode() relies on that
    // when it changes modes.
    dragArmed = false;
    if (dragging) {
        dragging = false;
        if (manipulation)
            manipulation->endDrag();
    }
}

// --- orientation and layout ----------------------------------------------------------

bool EditManagerImpl::orientModels(const std::vector<ModelLayoutOrient>& orients)
{
    std::vector<ModelOrientationCommand::ModelDirection> directions;
    for (const auto& o : orients) {
        bramesh::Vector3 d = o.direction;
        // For a single model the direction is given in the model's own coordinates and is brought
        // into the world here; for any other number of models it is used as it stands.
        if (o.models.size() == 1)
            d = PublicFunc::getNormalMatrix(o.models.front()->fullTransformedMatrix()) * o.direction;
        const float c = std::clamp(d.dot(o.target), -1.0f, 1.0f);
        const float angle = std::acos(c);
        // Models already facing the target within 0.001 radians are skipped; if that leaves none,
        // the method returns false and records nothing.
        if (std::fabs(angle) <= 0.001f)
            continue;
        bramesh::Vector3 axis = d.cross(o.target);
        // Opposite directions have a zero cross product that cannot be normalised, so X stands in:
        // (0,0,1) with target (0,0,-1) becomes a half turn about X.
        if (axis.length() <= 0.001f)
            axis = bramesh::Vector3(1.0f, 0.0f, 0.0f);
        else
            normaliseSnapped(axis);
        directions.push_back(ModelOrientationCommand::ModelDirection{o.models, angle, axis});
    }
    if (directions.empty())
        return false;
    return record(new ModelOrientationCommand(directions));
}

bool EditManagerImpl::orientModels(const ModelLayoutOrient2& orient)
{
    if (orient.modelLists.empty() || orient.rotations.empty())
        return false;
    return record(new ModelOrientationCommand2(orient.modelLists, orient.rotations));
}

int EditManagerImpl::layoutModels(float spacing, bool pickedOnly, LayoutMethod method, const bramesh::AABB& region,
                                  ProgressCallback progress, void* user)
{
    return layoutModels_Pro(spacing, pickedOnly, method, region, progress, user);
}

int EditManagerImpl::layoutModels_Pro(float spacing, bool pickedOnly, LayoutMethod method,
                                      const bramesh::AABB& region, ProgressCallback progress, void* user)
{
    return guardedCall([&]() -> int {
        const ModelList all = scene()->getModel();
        // The candidates just decide whether there is anything to do. The engine receives all
        // models and the pickedOnly flag, so it also knows about those that are not picked.
        const ModelList candidates = pickedOnly ? picks()->getModel() : all;
        if (candidates.empty()) {
            // Completion is reported even when there is nothing to arrange, so a caller waiting
            // for 100 is not left hanging.
            if (progress)
                progress(100, user);
            return 0;
        }
        // A spacing of zero, below zero or next to nothing is replaced by 0.3.
        if (spacing <= 0.0001f)
            spacing = 0.3f;
        auto layout = frameLayout(true);
        std::map<std::shared_ptr<Model>, bramesh::Matrix4> placed;
        ModelList unpick;
        bool kept = false;
        if (layout) {
            placed = layout->auto3DLayout(all, spacing, pickedOnly, method, region, progress, user);
            unpick = layout->modelsToUnpick();
            kept = layout->keptPlacement();
        }
        // The packing ran here (perhaps on the layout task's worker); the
        // models, the selection and the command stack belong to the GUI
        // thread, so the result is applied there.
        auto apply = [placed = std::move(placed), unpick = std::move(unpick)]() mutable {
            // Runs even if nothing was placed, so models the engine wants deselected leave the
            // selection either way.
            for (const auto& m : unpick)
                picks()->removeModel(m, true);
            if (placed.empty())
                return;
            // The old matrices are read at the moment of applying, so undo returns to what the
            // models had then, not to what they had when the packing began. They must be collected
            // before placed is moved into the command.
            Model3dLayoutCommand::OldMatrices old;
            for (const auto& [model, matrix] : placed)
                old[model] = {model->transformedMatrix(), model->initMatrix()};
            commands()->callCommand(new Model3dLayoutCommand(std::move(placed), old), true);
        };
        // From another thread the result is queued and this method goes on without waiting, so a
        // return value or a progress of 100 does not mean that the models have moved yet. On the
        // application's thread, or without an application object, it is applied before returning.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(app, std::move(apply), Qt::QueuedConnection);
        else
            apply();
        if (progress)
            progress(100, user);
        return kept ? kLayoutKept : 0;
    });
}

int EditManagerImpl::layoutModel(const ModelList& models)
{
    return layoutModel(models, {});
}

namespace {

// The models that move as one when a block is placed: an assembled group's
// members together, every other model alone; in the list's order.
std::vector<ModelList> placementEntries(const ModelList& models)
{
    std::vector<ModelList> entries;
    std::map<ModelGroup*, std::size_t> groups;
    for (const auto& m : models) {
        // Any grouped model that is not Disassembled counts, so the members of a plain group stay
        // together as well.
        ModelGroup* g = m->modelGroup() && m->assembledAttr() != ModelAssembledAttr::Disassembled
                            ? m->modelGroup().get()
                            : nullptr;
        if (g) {
            // The map remembers the index of the entry about to be added, so later members find it
            // and the entry keeps the place of its first member. A and C of one group with a lone
            // B between them give {A, C}, {B}.
            const auto [it, added] = groups.emplace(g, entries.size());
            if (!added) {
                entries[it->second].push_back(m);
                continue;
            }
        }
        entries.push_back({m});
    }
    return entries;
}

// Whether every model's support box, moved by the offset, lies inside the
// frame in x and y, by the frame check's rule.
bool staysInFrame(const ModelList& models, const bramesh::Vector3& offset)
{
    const BaseFrame* frame = scene()->frame();
    // Without a frame there is nothing to leave, so the block counts as inside.
    if (!frame)
        return true;
    // The offset passes through the scene's scale matrix before it is added to the support boxes.
    // The boxes are moved instead of the models, so the test changes nothing in the scene.
    const bramesh::Vector3 shift = scene()->scaleMatrix() * offset;
    for (const auto& m : models) {
        bramesh::AABB box = scene()->supportBoundaryAABB({m}, 0.0f);
        box.min = box.min + shift;
        box.max = box.max + shift;
        if (!isXYInFrame(box, frame->frameSize().x, frame->frameSize().y))
            return false;
    }
    return true;
}

} // namespace

// Returns 0 when at least one move was recorded and -1 otherwise, which includes models that
// already stand where they should. The pending models are in nobody's way: they are left out of
// the obstacles.
int EditManagerImpl::layoutModel(const ModelList& models, const ModelList& pending)
{
    if (models.empty())
        return -1;
    // A load of hundreds of files asks this once per file.
    ModelList later = pending;
    // Sorted once because othersThan() looks up every scene model in it by binary search, which
    // needs this order.
    std::sort(later.begin(), later.end());
    const auto othersThan = [&](const std::set<Model*>& skip) {
        ModelList others;
        for (const auto& m : scene()->getModel()) {
            if (!skip.count(m.get()) && !std::binary_search(later.begin(), later.end(), m))
                others.push_back(m);
        }
        return others;
    };
    std::set<Model*> block;
    for (const auto& m : models)
        block.insert(m.get());
    const auto moved = [](const bramesh::Vector3& v) {
        return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
    };
    auto layout = frameLayout(false);
    bramesh::Vector3 offset = bramesh::Vector3::zero;
    if (layout)
        layout->getOptimalPos(offset, othersThan(block), models, 2.0f);
    const std::vector<ModelList> entries = placementEntries(models);
    // One common move does when there is no more than one entry or the block fits as it is.
    // Without a layout engine the offset is still zero, so this branch returns -1.
    if (!layout || entries.size() < 2 || staysInFrame(models, offset)) {
        if (!moved(offset))
            return -1;
        record(new MoveCommand(models, offset));
        return 0;
    }
    // A block with no clear spot inside the frame as a whole (a file of many
    // parts, or a whole run of files) would leave models off the tray that
    // have room on it: its entries are placed one after another instead, the
    // first centred where nothing else stands, each later one beside those
    // before it, the later ones in nobody's way, as if they had been opened
    // one at a time.
    bool any = false;
    for (const ModelList& entry : entries) {
        // The obstacles are gathered while this entry is still in block, so it does not avoid
        // itself or the entries still to come. Erasing it afterwards makes it an obstacle for the
        // next round: the second entry sees the first at its new place.
        const ModelList others = othersThan(block);
        for (const auto& m : entry)
            block.erase(m.get());
        bramesh::Vector3 step = bramesh::Vector3::zero;
        if (others.empty()) {
            const bramesh::AABB box = PublicFunc::getModelAABB(entry);
            // Centres the entry on the origin in x and y and sets its bottom at z = 0: a box from
            // (10,10,2) to (30,50,12) gives the step (-20,-30,-2).
            step = bramesh::Vector3(-box.getCenter().x, -box.getCenter().y, -box.min.z);
        } else {
            layout->getOptimalPos(step, others, entry, 2.0f);
        }
        if (moved(step)) {
            // Every entry that moves gets a command of its own, with its own offset.
            record(new MoveCommand(entry, step));
            any = true;
        }
    }
    return any ? 0 : -1;
}

// --- holes and labels -------------------------------------------------------------------

void EditManagerImpl::resetPreviewHole()
{
    // A hole preview that has already been placed is kept; in any other mode it is removed.
    if (scene()->labelAddMode() != LabelAddMode::Placed)
        scene()->setPreviewHole(nullptr);
}

void EditManagerImpl::setLabelAddMode(LabelAddMode mode)
{
    scene()->setLabelAddMode(mode);
}

void EditManagerImpl::replaceSplitedHoleModels(const ModelList& oldModels, std::vector<ModelList>& results)
{
    ModelList newModels;
    for (const auto& list : results)
        newModels.insert(newModels.end(), list.begin(), list.end());
    if (newModels.empty())
        return;
    // Collects what the split parts must keep clear of: the scene without the models being
    // replaced, plus the first part of each result.
    ModelList fixed = scene()->getModel();
    for (const auto& old : oldModels) {
        const auto it = std::find(fixed.begin(), fixed.end(), old);
        if (it != fixed.end())
            fixed.erase(it);
    }
    for (const auto& list : results) {
        if (!list.empty())
            fixed.push_back(list.front());
    }
    // The replacement is recorded before the layout, so the new models are in place when their
    // translations are set, and the two are separate commands.
    record(new ReplaceHoleModelCommand(newModels, oldModels));
    layoutSplitedHoles(results, newModels, fixed);
}

bool EditManagerImpl::layoutSplitedHoles(const std::vector<ModelList>& results, const ModelList& newModels,
                                         ModelList& fixed)
{
    if (results.empty())
        return false;
    std::vector<bramesh::Vector3> translations;
    std::vector<bramesh::Vector3> earlier;
    for (const auto& list : results) {
        std::vector<bramesh::Vector3> positions;
        if (auto layout = frameLayout(false))
            layout->makeHighFixLayout(positions, list, fixed, 3.0f);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // When the engine gives fewer positions than there are parts, or there is no engine,
            // the remaining parts keep the translation they have.
            const bramesh::Vector3 p = i < positions.size() ? positions[i] : list[i]->translation();
            earlier.push_back(list[i]->translation());
            // The new place is set for now and the part joins the fixed ones, so that later lists
            // are laid out around it.
            list[i]->setTranslation(p);
            translations.push_back(p);
            fixed.push_back(list[i]);
        }
    }
    // The command remembers the translations the models had before the
    // layout, so its undo gives them back rather than zero.
    for (std::size_t i = 0; i < newModels.size() && i < earlier.size(); ++i)
        newModels[i]->setTranslation(earlier[i]);
    // Models and translations are paired by index, so newModels must hold the parts in the order
    // in which results lists them; replaceSplitedHoleModels() builds it that way.
    auto* cmd = new ReplaceTranslationCommand(newModels, translations);
    cmd->cacheTranslations = true;
    return record(cmd);
}

// --- names and colours ---------------------------------------------------------------------

void EditManagerImpl::setModelName(const std::shared_ptr<Model>& model, const std::string& name)
{
    // A null model or an unchanged name is ignored, so no empty step enters the history.
    if (!model || model->name() == name)
        return;
    record(new ModelSetNameCmd(model, name));
}

void EditManagerImpl::setPickedModelColor(const Color& color, unsigned index, bool)
{
    // The colour is written straight to the picked models without a command, so undo does not
    // bring the old one back.
    for (const auto& m : picks()->getModel())
        m->setColor(color, index);
}

} // namespace graph
