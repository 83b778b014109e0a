/*
 * Implements the undoable commands that group models, rename groups, and assemble or take apart
 * their parts. A command stores the state it will change, mostly in its constructor, then start()
 * applies the change and cancel() writes the stored values back. Commands reach the scene, the
 * selection and the name cache through shared instances. Assembly commands trade matrices between
 * a model's init, transformed and original matrices and its stored assembly pose, so that a part
 * can switch between its assembled and its separate placement. Groups are matched by pointer, not
 * by name.
 */
#include "graph/GroupCommands.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "bramesh/Matrix3.h"
#include "graph/DataCache.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;
using instances::picks;
using instances::cache;

// Besides the model, each entry records its attribute and priority as they are now, so a command
// that builds this list before changing anything can undo from it.
std::vector<GroupMember> currentTrayMembers(const std::shared_ptr<ModelGroup>& group)
{
    std::vector<GroupMember> members;
    for (const auto& m : scene()->getModel()) {
        if (m->modelGroup() == group)
            members.push_back(GroupMember{m, m->assembledAttr(), m->assemblyPartPriority()});
    }
    return members;
}

void makeCurrentTrayUniform()
{
    PublicFunc::makeGroupUniform(scene()->getModel());
}

void clearMembership(const std::shared_ptr<Model>& m)
{
    m->setModelGroup(nullptr);
    m->setModelAssembled(ModelAssembledAttr::None);
    m->setAssemblyPartPriority(0);
    m->setDirtyFlag();
}

// The colour mode alone doesn't decide: a part without mesh data, or whose mesh is itself uniform,
// doesn't count as full colour.
bool isFullColourPart(const std::shared_ptr<Model>& m)
{
    const auto mesh = PublicFunc::modelToMeshModel(m);
    return mesh && mesh->colorMode() != ColorMode::Uniform && mesh->getModelMesh() &&
           !mesh->getModelMesh()->isUniform();
}

} // namespace

// Returns the placement c with the current size of b * a, but without its rotation or translation.
// The product with the inverse of c is what has been added to c, and c must therefore be
// invertible. If a and c are identity and b scales by 2, turns by 90 degrees and moves by 50, the
// result is a plain scale by 2.
bramesh::Matrix4 assemblyPosePreservingSize(const bramesh::Matrix4& a, const bramesh::Matrix4& b,
                                            const bramesh::Matrix4& c)
{
    bramesh::Matrix4 l = (b * a) * c.inverse();
    // The move is dropped here so that the final position comes from c alone, passed through the
    // remaining scale.
    l[0][3] = 0.0f;
    l[1][3] = 0.0f;
    l[2][3] = 0.0f;
    // Rounding in the inverse may leave the bottom row a hair off (0, 0, 0, 1);
    // the decomposition takes affine matrices only.
    l[3][0] = 0.0f;
    l[3][1] = 0.0f;
    l[3][2] = 0.0f;
    l[3][3] = 1.0f;
    bramesh::Vector3 position;
    bramesh::Vector3 scale;
    bramesh::Matrix3 q;
    l.decomposition(position, scale, q);
    // The transpose of a rotation is its inverse, so t * l cancels the turn and keeps the scaling.
    const bramesh::Matrix4 t(q.transpose());
    return (t * l) * c;
}

// Moves each assembly as one body so that its merged box is centred on x = 0 and y = 0 and rests
// on z = 0. One shared offset per group keeps the parts in place relative to each other. Models
// without a group, or not marked Assembled, are left alone.
void placeAssembliesInFrame(const ModelList& models)
{
    const bramesh::Matrix4& ratio = scene()->scaleMatrix();
    const float sx = ratio[0][0];
    const float sy = ratio[1][1];
    const float sz = ratio[2][2];
    // Written as negated comparisons so that NaN is caught along with zero and negative factors,
    // all of which would spoil the divisions below.
    if (!(sx > 0.0f) || !(sy > 0.0f) || !(sz > 0.0f))
        return;
    std::map<std::shared_ptr<ModelGroup>, ModelList> assemblies;
    for (const auto& m : models) {
        if (m->modelGroup() && m->assembledAttr() == ModelAssembledAttr::Assembled)
            assemblies[m->modelGroup()].push_back(m);
    }
    for (const auto& [group, parts] : assemblies) {
        bramesh::AABB box = bramesh::AABB::invalid;
        for (const auto& m : parts) {
            bramesh::AABB b = m->aabb();
            PublicFunc::getModelScaleAABB(b, false);
            PublicFunc::aabbOffset(b, m->supportOffset());
            box.merge(b);
        }
        // The box is measured with the scene scale, so the offset is divided by it again. A box
        // from x = 10 to x = 30 with sx = 2 gives t.x = -10.
        const bramesh::Vector3 t(-(box.min.x + box.max.x) / 2.0f / sx, -(box.min.y + box.max.y) / 2.0f / sy,
                                 -box.min.z / sz);
        if (t.x != 0.0f || t.y != 0.0f || t.z != 0.0f) {
            for (const auto& m : parts)
                m->translate(t);
        }
    }
}

// Adds the models to the selection and, if attr is given, sets it on those that already carry an
// assembly attribute. Without clearFirst the earlier selection stays.
void pickParts(const ModelList& models, bool clearFirst, std::optional<ModelAssembledAttr> attr)
{
    PickContainer* p = picks();
    if (clearFirst)
        p->clearModel();
    const PickMode saved = p->getPickMode();
    // Append mode is set only for this loop, so that the models add up in the selection, and the
    // previous mode is put back afterwards.
    p->setPickMode(PickMode::Append);
    for (const auto& m : models) {
        // Parts marked None belong to no assembly and must not become part of one just by being
        // selected.
        if (attr && m->assembledAttr() != ModelAssembledAttr::None)
            m->setModelAssembled(*attr);
        p->addModel(m, true);
    }
    p->setPickMode(saved);
}

// Priorities count from 1 and the lowest comes first; 0 means not set and sorts last. Parts with
// 0, 2 and 1 end up as 1, 2, 0. If neither has a priority, full colour parts go ahead of the
// others.
bool assemblyPartHigherPriority(const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b)
{
    const int pa = a->assemblyPartPriority();
    const int pb = b->assemblyPartPriority();
    if (pa < 1 && pb < 1)
        return isFullColourPart(a) && !isFullColourPart(b);
    if (pa >= 1)
        return pa < pb || pb == 0;
    return false;
}

void sortAssemblyParts(ModelList& models)
{
    // Stable, so parts that the comparison can't tell apart keep their order.
    std::stable_sort(models.begin(), models.end(), assemblyPartHigherPriority);
}

// --- groups -------------------------------------------------------------------

GroupMakeCmd::GroupMakeCmd(const ModelList& models, const std::string& name, bool assembly)
    : m_group(std::make_shared<ModelGroup>(name, cache()->getAvailableGroupNameSequence(name))), m_models(models),
      m_assembly(assembly)
{
    m_group->assembledRoot = assembly;
    m_group->assembledGroup = assembly;
    m_saved.reserve(models.size());
    for (const auto& m : models) {
        Saved s;
        s.group = m->modelGroup();
        // A plain group changes nothing but the membership, so the matrices, attribute and pose
        // are saved for assemblies only.
        if (assembly) {
            s.init = m->initMatrix();
            s.transformed = m->transformedMatrix();
            s.original = m->originalMatrix();
            s.attr = m->assembledAttr();
            s.pose = m->assemblyPose();
        }
        m_saved.push_back(std::move(s));
    }
}

// Works from the saved matrices rather than the model's current ones, so running it again after
// cancel() computes the same placement.
void GroupMakeCmd::start()
{
    for (std::size_t i = 0; i < m_models.size(); ++i) {
        const auto& m = m_models[i];
        const Saved& s = m_saved[i];
        m->setModelGroup(m_group);
        if (!m_assembly)
            continue;
        // Keeps the placement from before assembling; RestoreAssemblyPoseCmd later puts the part
        // back there.
        m->setAssemblyPose(Model::AssemblyPose{s.init, s.transformed});
        m->setOriginalMatrix(s.init);
        // With init passed as both a and c, only the scaling of the transformed matrix is carried
        // over, and the part returns to its init placement at its present size.
        m->setInitMatrix(assemblyPosePreservingSize(s.init, s.transformed, s.init));
        m->setTransformedMatrix(bramesh::Matrix4::identity);
        m->setModelAssembled(ModelAssembledAttr::Assembled);
    }
    // Has to follow the loop, since the placement skips parts not yet marked Assembled and needs
    // the box of the whole group.
    if (m_assembly)
        placeAssembliesInFrame(m_models);
}

// The shift made by the placement isn't reversed by a move of its own; both matrices are
// overwritten with their saved values.
void GroupMakeCmd::cancel()
{
    for (std::size_t i = 0; i < m_models.size(); ++i) {
        const auto& m = m_models[i];
        const Saved& s = m_saved[i];
        m->setModelGroup(s.group);
        if (!m_assembly)
            continue;
        m->setInitMatrix(s.init);
        m->setTransformedMatrix(s.transformed);
        m->setOriginalMatrix(s.original);
        m->setAssemblyPose(s.pose);
        m->setModelAssembled(s.attr);
    }
}

GroupRemoveModelCmd::GroupRemoveModelCmd(const std::shared_ptr<ModelGroup>& group, const ModelList& models)
    : m_group(group), m_models(models), m_members(currentTrayMembers(group))
{
}

// Takes the models out and dissolves the group if fewer than two members remain. Removing two of
// three leaves one, which is cleared too; removing two of four leaves a valid group.
void GroupRemoveModelCmd::start()
{
    for (const auto& m : m_models)
        clearMembership(m);
    const auto stillGrouped = std::count_if(m_members.begin(), m_members.end(),
                                            [](const GroupMember& g) { return g.model->modelGroup() != nullptr; });
    if (stillGrouped < 2 && !m_members.empty()) {
        for (const auto& g : m_members)
            clearMembership(g.model);
    }
    // Runs after all membership changes, because it works on the groups as they then stand.
    // cancel() does the same.
    makeCurrentTrayUniform();
}

// Restores from the full member list, not just the removed models, since start() may have cleared
// the rest as well.
void GroupRemoveModelCmd::cancel()
{
    for (const auto& g : m_members) {
        g.model->setModelGroup(m_group);
        g.model->setModelAssembled(g.attr);
        g.model->setAssemblyPartPriority(g.priority);
        g.model->setDirtyFlag();
    }
    makeCurrentTrayUniform();
}

GroupUngroupCmd::GroupUngroupCmd(const std::shared_ptr<ModelGroup>& group)
    : m_group(group), m_members(currentTrayMembers(group))
{
}

void GroupUngroupCmd::start()
{
    for (const auto& g : m_members) {
        g.model->setModelGroup(nullptr);
        if (g.attr != ModelAssembledAttr::None)
            g.model->setModelAssembled(ModelAssembledAttr::None);
        // Only parts that had a priority are reset and flagged dirty; cancel() uses the same test,
        // so both directions touch the same parts.
        if (g.priority != 0) {
            g.model->setAssemblyPartPriority(0);
            g.model->setDirtyFlag();
        }
    }
}

void GroupUngroupCmd::cancel()
{
    for (const auto& g : m_members) {
        g.model->setModelGroup(m_group);
        if (g.attr != ModelAssembledAttr::None)
            g.model->setModelAssembled(g.attr);
        if (g.priority != 0) {
            g.model->setAssemblyPartPriority(g.priority);
            g.model->setDirtyFlag();
        }
    }
}

// The sequence number is fetched once here, so repeating start() after an undo gives the group the
// same number again.
GroupSetNameCmd::GroupSetNameCmd(const std::shared_ptr<ModelGroup>& group, const std::string& name)
    : m_group(group), m_name(name), m_sequence(cache()->getGroupNameSequence(name)),
      m_oldSequence(group->sequence()), m_oldName(group->name())
{
}

void GroupSetNameCmd::start()
{
    m_group->setName(m_name);
    m_group->setSequence(m_sequence);
    scene()->setDirty(true);
    for (const auto& m : scene()->getModel()) {
        if (m->modelGroup() == m_group) {
            m->setDirtyFlag();
            break;
        }
    }
}

void GroupSetNameCmd::cancel()
{
    m_group->setName(m_oldName);
    m_group->setSequence(m_oldSequence);
    scene()->setDirty(true);
}

// --- assemblies ---------------------------------------------------------------

AssemblyPriorityCmd::AssemblyPriorityCmd(ModelList parts) : m_parts(std::move(parts))
{
    m_saved.reserve(m_parts.size());
    for (const auto& p : m_parts)
        m_saved.push_back(p->assemblyPartPriority());
}

// Numbers the parts by their place in the list, starting at 1 because 0 stands for no priority.
// Three parts get 1, 2 and 3, the order in which sortAssemblyParts will put them.
void AssemblyPriorityCmd::start()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        m_parts[i]->setAssemblyPartPriority(int(i) + 1);
        m_parts[i]->setDirtyFlag();
    }
}

void AssemblyPriorityCmd::cancel()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        m_parts[i]->setAssemblyPartPriority(m_saved[i]);
        m_parts[i]->setDirtyFlag();
    }
}

RestoreAssemblyPoseCmd::RestoreAssemblyPoseCmd(const ModelList& parts, bool dissolve) : m_dissolve(dissolve)
{
    m_parts.reserve(parts.size());
    for (const auto& m : parts) {
        Part p;
        p.model = m;
        p.group = m->modelGroup();
        p.init = m->initMatrix();
        p.transformed = m->transformedMatrix();
        // The pair holds the init matrix first and the transformed matrix second.
        if (m->assemblyPose()) {
            p.poseInit = m->assemblyPose()->first;
            p.poseTransformed = m->assemblyPose()->second;
        } else {
            // Callers pass parts with a stored pose; without one the part stays put.
            p.poseInit = p.init;
            p.poseTransformed = p.transformed;
        }
        p.attr = m->assembledAttr();
        p.priority = m->assemblyPartPriority();
        m_parts.push_back(p);
    }
}

// Puts the parts back at their stored pose. Without dissolve they become Disassembled but keep
// group and pose, so they can be assembled again; with dissolve they lose group, pose and
// priority.
void RestoreAssemblyPoseCmd::start()
{
    for (const auto& p : m_parts) {
        p.model->setInitMatrix(p.poseInit);
        p.model->setTransformedMatrix(p.poseTransformed);
        p.model->setModelAssembled(m_dissolve ? ModelAssembledAttr::None : ModelAssembledAttr::Disassembled);
        if (m_dissolve) {
            p.model->setModelGroup(nullptr);
            p.model->setAssemblyPose(std::nullopt);
            p.model->setAssemblyPartPriority(0);
            p.model->setDirtyFlag();
        }
    }
}

void RestoreAssemblyPoseCmd::cancel()
{
    for (const auto& p : m_parts) {
        p.model->setInitMatrix(p.init);
        p.model->setTransformedMatrix(p.transformed);
        p.model->setModelAssembled(p.attr);
        // Group, pose and priority were changed only when dissolving, so only then are they
        // written back.
        if (m_dissolve) {
            p.model->setModelGroup(p.group);
            p.model->setAssemblyPose(Model::AssemblyPose{p.poseInit, p.poseTransformed});
            p.model->setAssemblyPartPriority(p.priority);
            p.model->setDirtyFlag();
        }
    }
}

// The target tray is fixed at construction, so a later start() uses the same one even if another
// tray has become current.
AssembledCmd::AssembledCmd(const ModelList& parts)
    : m_parts(parts), m_tray(scene()->currentTray()), m_saved(parts.size())
{
}

void AssembledCmd::start()
{
    // The tray must be read before setModelToTray, or cancel() would have nothing to return the
    // parts to.
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        m_saved[i].tray = m_parts[i]->tray();
        m_saved[i].attr = m_parts[i]->assembledAttr();
    }
    scene()->setModelToTray(m_parts, m_tray);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const auto& m = m_parts[i];
        Saved& s = m_saved[i];
        if (s.attr == ModelAssembledAttr::None)
            continue;
        // The matrices are read after the tray change, so they describe the part as it stands in
        // the target tray.
        s.init = m->initMatrix();
        s.transformed = m->transformedMatrix();
        s.pose = m->assemblyPose();
        // A part that was apart stores its present placement as its pose, ready for the next time
        // it is taken apart. One that was already assembled keeps the pose it had.
        if (s.attr == ModelAssembledAttr::Disassembled && s.pose)
            m->setAssemblyPose(Model::AssemblyPose{s.init, s.transformed});
        m->setTransformedMatrix(bramesh::Matrix4::identity);
        // The original matrix supplies the place in the assembly, which DisAssembledCmd recorded
        // there, while the part keeps any resizing done since.
        m->setInitMatrix(assemblyPosePreservingSize(s.init, s.transformed, m->originalMatrix()));
    }
    // Must come before the placement, which considers only parts marked Assembled.
    pickParts(m_parts, true, ModelAssembledAttr::Assembled);
    placeAssembliesInFrame(m_parts);
}

void AssembledCmd::cancel()
{
    PickContainer* p = picks();
    p->clearModel();
    const PickMode saved = p->getPickMode();
    p->setPickMode(PickMode::Append);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        // Each part gets its own saved attribute back, which pickParts can't do with its single
        // value. The next loop relies on this, as it skips the parts whose restored attribute is
        // None.
        m_parts[i]->setModelAssembled(m_saved[i].attr);
        p->addModel(m_parts[i], true);
    }
    p->setPickMode(saved);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const auto& m = m_parts[i];
        const Saved& s = m_saved[i];
        if (m->assembledAttr() == ModelAssembledAttr::None)
            continue;
        m->setInitMatrix(s.init);
        m->setTransformedMatrix(s.transformed);
        m->setAssemblyPose(s.pose);
    }
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->setTray(m_saved[i].tray);
}

DisAssembledCmd::DisAssembledCmd(const ModelList& parts, const ModelList& moved,
                                 const std::vector<bramesh::Vector3>& offsets)
    : m_parts(parts), m_moved(moved), m_offsets(offsets), m_original(parts.size())
{
}

// Records where each part sits in the assembly, then spreads the moved parts by their offsets.
// Models and offsets pair up by index, and the loop stops at the shorter list.
void DisAssembledCmd::start()
{
    pickParts(m_parts, true, ModelAssembledAttr::Disassembled);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        m_original[i] = m_parts[i]->originalMatrix();
        // Taken before the offsets are applied; otherwise the recorded place would include the
        // spread and reassembling would not close the gaps.
        m_parts[i]->setOriginalMatrix(m_parts[i]->fullTransformedMatrix());
    }
    for (std::size_t i = 0; i < m_moved.size() && i < m_offsets.size(); ++i)
        m_moved[i]->translate(m_offsets[i]);
}

// Undoes the moves with the negated offsets and restores the original matrices. The parts are then
// marked Assembled again and added to the selection without clearing it.
void DisAssembledCmd::cancel()
{
    for (std::size_t i = 0; i < m_moved.size() && i < m_offsets.size(); ++i)
        m_moved[i]->translate(-m_offsets[i]);
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->setOriginalMatrix(m_original[i]);
    pickParts(m_parts, false, ModelAssembledAttr::Assembled);
}

} // namespace graph
