/*
 * Tracks which models and holes are picked and which object is hovered, and shows this on the
 * objects through their Picked and Hovered status bits. A model added or removed is handled first
 * and the change is then passed to its group through applyToGroup, which finds the members among
 * the scene's models. For the Picked bit that path ends in pickOne or unpickOne, so list and bit
 * change together. The pick mode decides whether adding replaces the selection or toggles an
 * entry.
 */
#include "graph/PickContainer.h"

#include <algorithm>

#include "graph/HoleStructure.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"

namespace graph {

namespace {

std::shared_ptr<Model> asModel(const std::shared_ptr<Object>& object)
{
    // Must come before typeid, which needs a real object to look at.
    if (!object)
        return nullptr;
    const auto& type = typeid(*object);
    // Compares exact types, so a class derived from MeshModel or SlcModel also yields null. The
    // match is what makes the static cast below valid.
    if (type == typeid(MeshModel) || type == typeid(SlcModel))
        return std::static_pointer_cast<Model>(object);
    return nullptr;
}

bool notDisassembled(const std::shared_ptr<Model>& model)
{
    return model->assembledAttr() != ModelAssembledAttr::Disassembled;
}

} // namespace

bool PickContainer::isListed(const std::shared_ptr<Model>& model) const
{
    return std::find(m_models.begin(), m_models.end(), model) != m_models.end();
}

void PickContainer::pickOne(const std::shared_ptr<Model>& model)
{
    // Keeps the list free of duplicates; unpickOne removes a single entry and counts on that.
    if (isListed(model))
        return;
    model->setStatus(RenderStatus::Picked);
    m_models.push_back(model);
}

void PickContainer::unpickOne(const std::shared_ptr<Model>& model)
{
    auto it = std::find(m_models.begin(), m_models.end(), model);
    if (it == m_models.end())
        return;
    model->unsetStatus(RenderStatus::Picked);
    m_models.erase(it);
}

void PickContainer::setGroupStatus(const std::shared_ptr<Model>& model, RenderStatus bit, bool propagate)
{
    applyToGroup(model, propagate, [&](const std::shared_ptr<Model>& m) {
        // Picked has to go through the list as well as the bit; other bits live on the model
        // alone.
        if (bit == RenderStatus::Picked)
            pickOne(m);
        else
            m->setStatus(bit);
    });
}

void PickContainer::unsetGroupStatus(const std::shared_ptr<Model>& model, RenderStatus bit, bool propagate)
{
    applyToGroup(model, propagate, [&](const std::shared_ptr<Model>& m) {
        if (bit == RenderStatus::Picked)
            unpickOne(m);
        else
            m->unsetStatus(bit);
    });
}

// Without propagation the model itself; with it, the other members of its
// group on the current tray (the model itself is left to the caller).
void PickContainer::applyToGroup(const std::shared_ptr<Model>& model, bool propagate,
                                 const std::function<void(const std::shared_ptr<Model>&)>& apply)
{
    if (!propagate) {
        apply(model);
        return;
    }
    // A model without a group has no other members, so propagation does nothing. Without this
    // test, a null group would match every other ungrouped model.
    const auto group = model->modelGroup();
    if (!group)
        return;
    for (const auto& member : Singleton<Scene>::getInstance()->getModel()) {
        if (member != model && member->modelGroup() == group)
            apply(member);
    }
}

void PickContainer::addModel(std::shared_ptr<Model> model, bool propagate)
{
    if (!model)
        return;
    const bool group = propagate && notDisassembled(model);
    if (isListed(model)) {
        // Picking a listed model again toggles it off in Multiple mode. In the other modes it
        // stays picked and only m_changed is raised.
        if (m_pickMode == PickMode::Multiple) {
            unpickOne(model);
            unsetGroupStatus(model, RenderStatus::Picked, group);
        }
    } else {
        // The old selection goes before the new model is pushed, or clearModel() would drop the
        // new one too.
        if (m_pickMode == PickMode::Single)
            clearModel();
        m_models.push_back(model);
        model->setStatus(RenderStatus::Picked);
        // With group false this visits only the model itself, which is already listed, so nothing
        // more happens.
        setGroupStatus(model, RenderStatus::Picked, group);
    }
    m_changed = true;
}

void PickContainer::removeModel(std::shared_ptr<Model> model, bool propagate)
{
    if (!model)
        return;
    if (!isListed(model)) {
        m_changed = true;
        return;
    }
    unpickOne(model);
    bool group = propagate;
    // For a disassembled model the rest of the group is released only if the count over m_models,
    // taken after model has left the list, is below 2. Otherwise group turns false, the call below
    // finds model already unlisted, and the other members stay picked.
    if (propagate && model->assembledAttr() == ModelAssembledAttr::Disassembled)
        group = PublicFunc::getGroupModelCnt(m_models, model) < 2;
    unsetGroupStatus(model, RenderStatus::Picked, group);
    m_changed = true;
}

bool PickContainer::clearModel()
{
    // False tells the caller that nothing was picked; m_changed is then left as it was.
    if (m_models.empty())
        return false;
    for (const auto& model : m_models)
        model->unsetStatus(RenderStatus::Picked);
    m_models.clear();
    m_changed = true;
    return true;
}

std::vector<std::shared_ptr<Model>> PickContainer::getModel() const
{
    std::vector<std::shared_ptr<Model>> out;
    for (const auto& model : m_models) {
        // The list can hold models of other trays. They stay picked but are not reported.
        if (model->isCurrentTray())
            out.push_back(model);
    }
    return out;
}

bramesh::AABB PickContainer::getModelAABB() const
{
    if (!m_changed)
        return bramesh::AABB::zero;
    return PublicFunc::getModelAABB(getModel());
}

void PickContainer::setHoverObject(std::shared_ptr<Object> object)
{
    if (object == m_hoverObject)
        return;
    // The old bits are cleared before the new ones are set. When the hover moves between two
    // members of one group, the reverse order would wipe the bits just set.
    if (m_hoverObject) {
        m_hoverObject->unsetStatus(RenderStatus::Hovered);
        // Clears the whole group whatever its assembled attribute is now, while setting below asks
        // notDisassembled() first. Bits set before a group was taken apart therefore do not
        // linger.
        if (auto old = asModel(m_hoverObject))
            unsetGroupStatus(old, RenderStatus::Hovered, true);
    }
    m_hoverObject = std::move(object);
    if (!m_hoverObject)
        return;
    m_hoverObject->setStatus(RenderStatus::Hovered);
    if (auto model = asModel(m_hoverObject))
        setGroupStatus(model, RenderStatus::Hovered, notDisassembled(model));
}

void PickContainer::addHole(std::shared_ptr<HoleStructure> hole)
{
    if (!hole)
        return;
    auto it = std::find(m_holes.begin(), m_holes.end(), hole);
    if (it == m_holes.end()) {
        m_holes.push_back(hole);
        hole->setStatus(RenderStatus::Picked);
    } else if (m_pickMode == PickMode::Multiple) {
        hole->unsetStatus(RenderStatus::Picked);
        m_holes.erase(it);
    }
}

void PickContainer::removeHole(std::shared_ptr<HoleStructure> hole)
{
    // A null hole ends here, since addHole() never lists one.
    auto it = std::find(m_holes.begin(), m_holes.end(), hole);
    if (it == m_holes.end())
        return;
    m_holes.erase(it);
    hole->unsetStatus(RenderStatus::Picked);
}

void PickContainer::reset()
{
    m_changed = true;
    m_models.clear();
    m_hoverObject.reset();
}

} // namespace graph
