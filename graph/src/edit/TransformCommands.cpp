/*
 * Moves, places, rotates, scales and levels models as steps that can be undone. Constructors that
 * need an offset or pivot measure it while the models are still in place; start() applies it, and
 * cancel() either applies the opposite or restores saved states. The rotation commands share a
 * base that captures states before and after and can nudge the result back into the frame, while
 * the scale commands share a base that fixes the pivot. The stored values hold good as long as
 * nothing else moves the models in between.
 */
#include "graph/TransformCommands.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "graph/BaseFrame.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;

// The two placed meshes share a volume above 1e-9.
bool overlaps(const std::shared_ptr<RenderMesh>& a, const bramesh::Matrix4& ma, const std::shared_ptr<RenderMesh>& b,
              const bramesh::Matrix4& mb)
{
    // A mesh that cannot be added or a Boolean step that fails ends the chain with false, so it
    // counts as no overlap.
    MeshBoolean engine;
    return engine.addMesh({a, ma}, BooleanChannelFirst) && engine.addMesh({b, mb}, BooleanChannelSecond) &&
           engine.doBoolean(BooleanIntersection) && engine.hasResultVolume();
}

bool isFinite(const bramesh::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void moveAll(const ModelList& models, const bramesh::Vector3& v)
{
    for (const auto& m : models)
        m->translate(v);
}

void translateEach(const ModelList& models, const std::vector<bramesh::Vector3>& offsets, float sign)
{
    // A sign of 1 applies the offsets and -1 takes them back, so start() and cancel() share this
    // loop.
    for (std::size_t i = 0; i < models.size() && i < offsets.size(); ++i)
        models[i]->translate(offsets[i] * sign);
}

// The box whose bottom is brought onto the plate for this model: its own,
// or the joint box of the picked members of its group, so an ordinary
// group or an intact assembly keeps its members' relative heights. A
// group without picked members falls back to the model's own box rather
// than the empty box, whose bottom lies at +3.4e38.
bramesh::AABB dropBox(const std::shared_ptr<Model>& m, const ModelList& picked)
{
    const auto group = m->modelGroup();
    if (!group)
        return m->aabb();
    // A disassembled part of an assembled group drops by its own box rather than the joint one, so
    // it reaches the plate by itself.
    if (group->assembledGroup && m->assembledAttr() == ModelAssembledAttr::Disassembled)
        return m->aabb();
    ModelList members;
    for (const auto& p : picked) {
        if (p->modelGroup() == group)
            members.push_back(p);
    }
    if (members.empty())
        return m->aabb();
    return PublicFunc::getModelAABB(members);
}

std::vector<bramesh::Vector3> dropOffsets(const ModelList& models, const bramesh::Vector3& xy)
{
    // The picked models are read once here, when a command is built, so later changes to the
    // selection do not alter its offsets.
    const ModelList picked = Singleton<PickContainer>::getInstance()->getModel();
    std::vector<bramesh::Vector3> offsets;
    offsets.reserve(models.size());
    // The shift in x and y is shared, and the drop in z is looked up per model. Two picked members
    // of an ordinary group with bottoms at 3 and 8 both get -3 and end at 0 and 5.
    for (const auto& m : models)
        offsets.emplace_back(xy.x, xy.y, -dropBox(m, picked).min.z);
    return offsets;
}

bool isAssembledMeshPart(const std::shared_ptr<Model>& m)
{
    return m->modelGroup() && m->assembledAttr() == ModelAssembledAttr::Assembled && PublicFunc::isMeshModel(m);
}

std::shared_ptr<RenderMesh> meshOf(const std::shared_ptr<Model>& m)
{
    const auto mesh = PublicFunc::modelToMeshModel(m);
    return mesh ? mesh->getModelMesh() : nullptr;
}

} // namespace

// --- move and position ------------------------------------------------------

void MoveCommand::start()
{
    moveAll(models, offset);
}

void MoveCommand::cancel()
{
    moveAll(models, -offset);
}

// Refuses a zero or non-finite offset, and a move that would part an assembled mesh from its
// group. A moved part passes if it still overlaps at least one group part that stays behind, or if
// there is no such part.
bool MoveCommand::canApply() const
{
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
        return false;
    // A non-finite offset would leave the models' matrices unusable.
    if (!isFinite(offset))
        return false;
    const ModelList all = scene()->getModel();
    const auto isMoved = [this](const std::shared_ptr<Model>& q) {
        for (const auto& m : models) {
            if (m == q)
                return true;
        }
        return false;
    };
    bramesh::Matrix4 shift = bramesh::Matrix4::identity;
    shift[0][3] = offset.x;
    shift[1][3] = offset.y;
    shift[2][3] = offset.z;
    for (const auto& p : models) {
        if (!isAssembledMeshPart(p))
            continue;
        const auto group = p->modelGroup();
        const auto meshP = meshOf(p);
        // shift stands on the left, so it acts after the part's own transform and moves it along
        // the scene axes.
        const bramesh::Matrix4 mt = shift * p->fullTransformedMatrix();
        bramesh::AABB box = p->aabb();
        box.min += offset;
        box.max += offset;
        bool seen = false;
        bool overlap = false;
        for (const auto& q : all) {
            // Parts that move along keep their places relative to p, so they prove nothing about
            // the joint and are left out.
            if (q->modelGroup() != group || !isAssembledMeshPart(q) || isMoved(q))
                continue;
            // Set before the mesh checks: a resting part whose box misses p, or that has no
            // facets, still counts as one that p has to overlap.
            seen = true;
            if (!box.intersect(q->aabb()))
                continue;
            const auto meshQ = meshOf(q);
            if (!meshP || !meshQ || meshP->facetCount() == 0 || meshQ->facetCount() == 0)
                continue;
            if (overlaps(meshP, mt, meshQ, q->fullTransformedMatrix())) {
                overlap = true;
                break;
            }
        }
        if (seen && !overlap)
            return false;
    }
    return true;
}

PositionResetCommand::PositionResetCommand(const ModelList& models) : m_models(models)
{
    m_savedTranslations.reserve(models.size());
    for (const auto& m : models)
        m_savedTranslations.push_back(m->translation());
}

void PositionResetCommand::start()
{
    for (const auto& m : m_models)
        m->setTranslation(bramesh::Vector3::zero);
}

void PositionResetCommand::cancel()
{
    for (std::size_t i = 0; i < m_models.size(); ++i)
        m_models[i]->setTranslation(m_savedTranslations[i]);
}

PositionCenterCommand::PositionCenterCommand(const ModelList& models, float width) : m_models(models)
{
    const bramesh::Vector3 c = PublicFunc::getModelAABB(models).getCenter();
    const float r = scene()->scaleRatio().x;
    // The target is half the width in x and 0 in y. Dividing by the scale ratio turns the width
    // into model units: width 100, ratio 2 and c.x 5 give 25 - 5 = 20.
    m_offset = bramesh::Vector3(width * 0.5f / r - c.x, -c.y, 0.0f);
}

void PositionCenterCommand::start() { moveAll(m_models, m_offset); }
void PositionCenterCommand::cancel() { moveAll(m_models, -m_offset); }

PositionCenterAndPlatformCommand::PositionCenterAndPlatformCommand(const ModelList& models, float width)
    : m_models(models)
{
    const bramesh::AABB box = PublicFunc::getModelAABB(models);
    const bramesh::Vector3 c = box.getCenter();
    // One offset for the whole set keeps its inner arrangement: the joint bottom goes to 0 and
    // models above it stay above it.
    m_offset = bramesh::Vector3(width * 0.5f - c.x, -c.y, -box.min.z);
}

void PositionCenterAndPlatformCommand::start() { moveAll(m_models, m_offset); }
void PositionCenterAndPlatformCommand::cancel() { moveAll(m_models, -m_offset); }

PositionPlatformCommand::PositionPlatformCommand(const ModelList& models)
    : m_models(models), m_offsets(dropOffsets(models, bramesh::Vector3::zero))
{
}

PositionPlatformCommand::PositionPlatformCommand(const ModelList& models, const bramesh::Vector3& target)
    : m_models(models)
{
    // Cuts the target towards zero to whole units: 12.7 becomes 12 and -2.7 becomes -2.
    const float tx = std::trunc(target.x);
    const float ty = std::trunc(target.y);
    const bramesh::Vector3 c = PublicFunc::getModelAABB(models).getCenter();
    m_offsets = dropOffsets(models, bramesh::Vector3(tx - c.x, ty - c.y, 0.0f));
}

void PositionPlatformCommand::start() { translateEach(m_models, m_offsets, 1.0f); }
void PositionPlatformCommand::cancel() { translateEach(m_models, m_offsets, -1.0f); }

PositionCenterAndPlatformCommand2::PositionCenterAndPlatformCommand2(const ModelList& models) : m_models(models)
{
    const bramesh::Vector3 c = PublicFunc::getModelAABB(models).getCenter();
    // Centres the set as a whole on the origin, while the drop is found per model or group.
    m_offsets = dropOffsets(models, bramesh::Vector3(-c.x, -c.y, 0.0f));
}

void PositionCenterAndPlatformCommand2::start() { translateEach(m_models, m_offsets, 1.0f); }
void PositionCenterAndPlatformCommand2::cancel() { translateEach(m_models, m_offsets, -1.0f); }

// --- rotation -----------------------------------------------------------------

RotateCommandBase::RotateCommandBase(const ModelList& models) : models(models) {}

void RotateCommandBase::update()
{
    center = PublicFunc::getModelAABB(models).getCenter();
}

void RotateCommandBase::captureBefore()
{
    beforeStates.clear();
    beforeStates.reserve(models.size());
    for (const auto& m : models)
        beforeStates.push_back(m->captureTransformState());
}

void RotateCommandBase::rotate(const std::shared_ptr<Model>& model, const bramesh::Vector3& axis, float angle)
{
    assert(model);
    model->rotate(axis, angle, RotatePolicy::GivenPoint, center);
}

void RotateCommandBase::restore(const std::vector<Model::TransformState>& states)
{
    for (std::size_t i = 0; i < models.size() && i < states.size(); ++i)
        models[i]->restoreTransformState(states[i]);
}

void RotateCommandBase::finishRotation()
{
    Scene* s = scene();
    const bramesh::Vector3 r = s->scaleRatio();
    // The ratios are divided by below and so must be positive. Without a frame the nudge is
    // skipped, but the after states are still captured.
    if (r.x > 0.0f && r.y > 0.0f && r.z > 0.0f && !models.empty() && s->frame()) {
        const bramesh::Vector3 f = s->frame()->frameSize();
        bramesh::AABB b = bramesh::AABB::invalid;
        for (const auto& m : models) {
            bramesh::AABB box = m->aabb();
            // The box is brought to scaled units and widened by the support room before it is
            // compared with the frame size.
            PublicFunc::getModelScaleAABB(box, false);
            PublicFunc::aabbOffset(box, m->supportOffset());
            b.merge(box);
        }
        bramesh::Vector3 d = bramesh::Vector3::zero;
        const bramesh::Vector3 size = b.getSize();
        // An axis larger than the frame is left alone, since no shift would fit it. Otherwise one
        // side at most sticks out: with f.x = 200 and b.max.x = 110, d.x is 100 - 110 = -10, and a
        // ratio of 2 makes that a move of -5.
        if (!(size.x > f.x)) {
            if (b.min.x < -0.5f * f.x)
                d.x = -0.5f * f.x - b.min.x;
            else if (b.max.x > 0.5f * f.x)
                d.x = 0.5f * f.x - b.max.x;
        }
        if (!(size.y > f.y)) {
            if (b.min.y < -0.5f * f.y)
                d.y = -0.5f * f.y - b.min.y;
            else if (b.max.y > 0.5f * f.y)
                d.y = 0.5f * f.y - b.max.y;
        }
        // Height runs from 0 to f.z, whereas x and y are centred on the origin.
        if (!(size.z > f.z)) {
            if (b.min.z < 0.0f)
                d.z = -b.min.z;
            else if (b.max.z > f.z)
                d.z = f.z - b.max.z;
        }
        if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f)
            moveAll(models, bramesh::Vector3(d.x / r.x, d.y / r.y, d.z / r.z));
    }
    afterStates.clear();
    afterStates.reserve(models.size());
    for (const auto& m : models)
        afterStates.push_back(m->captureTransformState());
}

RotateCommand::RotateCommand(const ModelList& models, const bramesh::Vector3& axis, float angle)
    : RotateCommandBase(models), axis(axis), angle(angle)
{
    update();
    captureBefore();
}

void RotateCommand::start()
{
    // A redo restores the recorded outcome, so it does not depend on what frame or scale the scene
    // has by then.
    if (!afterStates.empty()) {
        restore(afterStates);
        return;
    }
    // With finishOnStart off no after states are recorded here, so start() may run again; going
    // back first keeps the turns from adding up.
    restore(beforeStates);
    // The model turns by a unit axis; a longer one gives the same rotation.
    const bramesh::Vector3 unit = axis.normalisedCopy();
    // A single model turns around its own centre, several around the joint one.
    if (models.size() == 1) {
        models.front()->rotate(unit, angle, RotatePolicy::ModelCenter, bramesh::Vector3::zero);
    } else {
        for (const auto& m : models)
            rotate(m, unit, angle);
    }
    if (finishOnStart)
        finishRotation();
}

void RotateCommand::cancel()
{
    restore(beforeStates);
}

RotationResetCommand::RotationResetCommand(const ModelList& models) : RotateCommandBase(models)
{
    update();
    captureBefore();
}

void RotationResetCommand::start()
{
    if (!afterStates.empty()) {
        restore(afterStates);
        return;
    }
    for (const auto& m : models)
        m->setRotation(bramesh::Matrix3::identity, RotatePolicy::GivenPoint, center);
    finishRotation();
}

void RotationResetCommand::cancel()
{
    restore(beforeStates);
}

// --- scaling ------------------------------------------------------------------

ScaleCommandBase::ScaleCommandBase(const ModelList& models) : models(models) {}

void ScaleCommandBase::update()
{
    const bramesh::AABB box = PublicFunc::getModelAABB(models);
    const bramesh::Vector3 c = box.getCenter();
    // The pivot is the middle of the joint box's floor, so scaling in z grows upwards and a bottom
    // at height 2 stays at 2.
    center = bramesh::Vector3(c.x, c.y, box.min.z);
    size = box.getSize();
}

void ScaleCommandBase::scale(const std::shared_ptr<Model>& model, const bramesh::Vector3& factors)
{
    assert(model);
    model->scale(factors, ScalePolicy::GivenPoint, center);
}

void ScaleCommandBase::setScale(const std::shared_ptr<Model>& model, const bramesh::Vector3& factors)
{
    assert(model);
    model->setScale(factors, ScalePolicy::GivenPoint, center);
}

ScaleCommand::ScaleCommand(const ModelList& models, const bramesh::Vector3& factor)
    : ScaleCommandBase(models), factor(factor)
{
    update();
}

void ScaleCommand::start()
{
    for (const auto& m : models)
        scale(m, factor);
}

void ScaleCommand::cancel()
{
    // Undo scales by the reciprocals around the same pivot, so 4 is undone by 0.25; a factor of 0
    // has no reciprocal and must not be used.
    const bramesh::Vector3 inverse(1.0f / factor.x, 1.0f / factor.y, 1.0f / factor.z);
    for (const auto& m : models)
        scale(m, inverse);
}

ScaleResetCommand::ScaleResetCommand(const ModelList& models) : ScaleCommandBase(models)
{
    update();
    m_savedScales.resize(models.size());
}

void ScaleResetCommand::start()
{
    for (std::size_t i = 0; i < models.size(); ++i) {
        // Read just before it is overwritten, so cancel() returns to the scale found by the latest
        // start().
        m_savedScales[i] = models[i]->scaleFactor();
        setScale(models[i], bramesh::Vector3(1.0f, 1.0f, 1.0f));
    }
}

void ScaleResetCommand::cancel()
{
    for (std::size_t i = 0; i < models.size(); ++i)
        setScale(models[i], m_savedScales[i]);
}

// --- levelling ----------------------------------------------------------------

LevelModelCommand::LevelModelCommand(const std::shared_ptr<MeshModel>& model, const bramesh::Vector3& axis,
                                     float angle)
    : m_model(model), m_axis(axis), m_angle(angle)
{
    assert(m_model);
    // With assertions compiled out a null model gets this far; start() and cancel() then do
    // nothing.
    if (m_model)
        m_center = m_model->aabb().getCenter();
}

void LevelModelCommand::start()
{
    if (!m_model)
        return;
    m_model->rotate(m_axis, m_angle, RotatePolicy::GivenPoint, m_center);
    // Measured after the turn, so the model's lowest point ends at z 0 whatever its height was
    // before.
    m_drop = bramesh::Vector3(0.0f, 0.0f, -m_model->aabb().min.z);
    m_model->translate(m_drop);
}

void LevelModelCommand::cancel()
{
    if (!m_model)
        return;
    // The drop comes off first so that m_center is again the point the model was turned around.
    m_model->translate(-m_drop);
    m_model->rotate(m_axis, -m_angle, RotatePolicy::GivenPoint, m_center);
}

} // namespace graph
