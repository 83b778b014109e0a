// Groups, assemblies, duplicates and arrays of the edit manager.

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <stdexcept>

#include "bramesh/MeshCheck.h"
#include "graph/Command.h"
#include "graph/BaseFrame.h"
#include "graph/DataCache.h"
#include "graph/EditManagerImpl.h"
#include "graph/GroupCommands.h"
#include "graph/GuardedCall.h"
#include "graph/MeshModel.h"
#include "graph/ModelCommands.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;
using instances::picks;
using instances::cache;
using instances::record;

// The copy of one model with its check state and source kind.
std::shared_ptr<Model> copyModel(const std::shared_ptr<Model>& source, bool withFileName)
{
    // A failed duplicate becomes an exception rather than a null result, so callers use the copy
    // unchecked. Both of them call this inside guardedCall.
    std::shared_ptr<Model> copy = source->duplicate();
    if (!copy)
        throw std::runtime_error("model cannot be copied");
    if (PublicFunc::isMeshModel(source)) {
        bramesh::meshCheck_t check;
        source->getCheckResult(check);
        copy->setCheckResult(check);
        bramesh::meshCheck_t original;
        source->getOriginalCheckResult(original);
        copy->setOriginalCheckResult(original);
        bool changed = false;
        source->isModelChanged(changed);
        copy->setModelChanged(changed);
    }
    copy->setSourceKind(source->sourceKind());
    if (withFileName)
        copy->setFileName(source->fileName());
    return copy;
}

// A disassembled part copied without the rest of its assembly becomes a
// plain model; returns whether it stays an assembly part.
bool settleAssemblyCopy(const std::shared_ptr<Model>& source, const std::shared_ptr<Model>& copy)
{
    // True here means that the copy may join a group: a copy that is not Disassembled passes
    // straight through, whether or not it belongs to an assembly.
    if (copy->assembledAttr() != ModelAssembledAttr::Disassembled)
        return true;
    copy->setOriginalMatrix(source->originalMatrix());
    if (!PublicFunc::assembledModelsPicked(source->modelGroup())) {
        copy->setModelAssembled(ModelAssembledAttr::None);
        return false;
    }
    return true;
}

const std::string kCopyOpen = "\xE3\x80\x90\xE5\xA4\x8D\xE5\x88\xB6"; // 【复制
const std::string kCopyClose = "\xE3\x80\x91";                        // 】

// The name without a trailing copy mark "【复制n】".
std::string stripCopyMark(const std::string& name)
{
    // The length test comes first because the subtraction after it is unsigned and would wrap
    // round for a name shorter than the two marks. Sizes are in UTF-8 bytes: 9 for the opening
    // mark and 3 for the closing one.
    if (name.size() < kCopyOpen.size() + kCopyClose.size() ||
        name.compare(name.size() - kCopyClose.size(), kCopyClose.size(), kCopyClose) != 0)
        return name;
    std::size_t end = name.size() - kCopyClose.size();
    std::size_t digits = end;
    // The number may be missing, since the first copy carries none: "Part【复制】" and "Part【复制12】"
    // both come back as "Part". A name that ends in the closing mark without the opening mark
    // before the digits is returned whole.
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    if (digits < kCopyOpen.size() || name.compare(digits - kCopyOpen.size(), kCopyOpen.size(), kCopyOpen) != 0)
        return name;
    return name.substr(0, digits - kCopyOpen.size());
}

// Starts from the stripped name, so a copy of a copy counts on instead of stacking marks: with
// "Part【复制】" taken, copying either "Part" or "Part【复制】" gives "Part【复制2】". The insert into used
// both tests a candidate and reserves it for the rest of the batch.
void nameCopy(const std::shared_ptr<Model>& source, const std::shared_ptr<Model>& copy, std::set<std::string>& used)
{
    const std::string base = stripCopyMark(source->fullName());
    for (int i = 1;; ++i) {
        const std::string candidate = base + kCopyOpen + (i == 1 ? std::string() : std::to_string(i)) + kCopyClose;
        if (used.insert(candidate).second) {
            copy->setName(candidate);
            // The counter is already part of the name, so the separate sequence number is reset.
            copy->setSequence(0);
            return;
        }
    }
}

} // namespace

// --- groups -------------------------------------------------------------------

std::string EditManagerImpl::groupGetName(const std::shared_ptr<ModelGroup>& group)
{
    return group ? group->fullName() : std::string();
}

int EditManagerImpl::groupSetName(const std::shared_ptr<ModelGroup>& group, const std::string& name)
{
    if (!group)
        return -1;
    // An unchanged name counts as success but records nothing, which keeps empty steps out of the
    // undo history.
    if (group->name() == name)
        return 0;
    record(new GroupSetNameCmd(group, name));
    return 0;
}

void EditManagerImpl::setGroupRefName(const std::shared_ptr<ModelGroup>& group, bool ref)
{
    // Set directly on the group without a command, so undo does not revert it.
    group->setRefName(ref);
}

std::shared_ptr<ModelGroup> EditManagerImpl::groupCreate(const ModelList& models, const std::string& name,
                                                         bool assembly)
{
    if (models.size() < 2)
        return nullptr;
    // For such a selection the group is built and attached directly, with no command recorded. The
    // first model decides for the whole group whether it is marked as assembled.
    if (PublicFunc::onlyAssembledModelsPicked(models)) {
        auto group = std::make_shared<ModelGroup>(name, cache()->getGroupNameSequence(name));
        const bool assembled = models.front()->assembledAttr() != ModelAssembledAttr::None;
        group->assembledRoot = assembled;
        group->assembledGroup = assembled;
        for (const auto& m : models)
            m->setModelGroup(group);
        return group;
    }
    // A request for an assembly falls back to a plain group as soon as one model is not a mesh or
    // stands on another tray than the first.
    bool asAssembly = assembly;
    for (const auto& m : models) {
        if (!PublicFunc::isMeshModel(m) || m->tray() != models.front()->tray())
            asAssembly = false;
    }
    auto* cmd = new GroupMakeCmd(models, name, asAssembly);
    // The group is fetched before record() takes the command over, because the pointer to the
    // command should not be relied on after that.
    auto group = cmd->group();
    record(cmd);
    return group;
}

ModelList EditManagerImpl::groupGetModels(const std::shared_ptr<ModelGroup>& group)
{
    return PublicFunc::getGroupModels(group);
}

std::shared_ptr<ModelGroup> EditManagerImpl::getParentGroup(const std::shared_ptr<ModelGroup>& group)
{
    return group->parent;
}

int EditManagerImpl::groupRemoveModels(const std::shared_ptr<ModelGroup>& group, const ModelList& models)
{
    if (!group || models.empty())
        return -1;
    record(new GroupRemoveModelCmd(group, models));
    return 0;
}

int EditManagerImpl::groupDestroy(const std::shared_ptr<ModelGroup>& group)
{
    if (!group)
        return -1;
    const ModelList members = groupGetModels(group);
    // One member without a stored pose is enough to choose plain ungrouping. The test for an empty
    // list is needed because all_of is true for no elements.
    const bool allPosed = !members.empty() && std::all_of(members.begin(), members.end(), [](const auto& m) {
        return m->assemblyPose().has_value();
    });
    if (allPosed)
        record(new RestoreAssemblyPoseCmd(members, true));
    else
        record(new GroupUngroupCmd(group));
    return 0;
}

std::shared_ptr<ModelGroup> EditManagerImpl::getModelGroup(const std::shared_ptr<Model>& model)
{
    return model ? model->modelGroup() : nullptr;
}

int EditManagerImpl::getGroupLevel(const std::shared_ptr<ModelGroup>& group)
{
    return group->getGroupLevel();
}

int EditManagerImpl::getModelLevel(const std::shared_ptr<Model>& model)
{
    const auto group = model ? model->modelGroup() : nullptr;
    // Levels count from the outside in: a model without a group, or a null model, is at 0, and a
    // member is one deeper than its group.
    return group ? group->getGroupLevel() + 1 : 0;
}

// --- assemblies -----------------------------------------------------------------

ModelList EditManagerImpl::assemblyPartOrder(const std::shared_ptr<ModelGroup>& group)
{
    // Mesh members still marked Assembled are the ones that take part in the priority order; the
    // index in the returned list plus one is the priority that setAssemblyPartPriority() works
    // with.
    ModelList parts;
    for (const auto& m : groupGetModels(group)) {
        if (m->assembledAttr() == ModelAssembledAttr::Assembled && PublicFunc::isMeshModel(m))
            parts.push_back(m);
    }
    sortAssemblyParts(parts);
    return parts;
}

bool EditManagerImpl::setAssemblyPartPriority(const std::shared_ptr<Model>& part, int priority)
{
    if (!part)
        return false;
    ModelList order = assemblyPartOrder(part->modelGroup());
    const auto it = std::find(order.begin(), order.end(), part);
    // Priorities run from 1 to the number of parts. Anything outside that range, a part not in the
    // order, or its present priority returns false with nothing recorded.
    if (it == order.end() || priority < 1 || priority > int(order.size()))
        return false;
    const auto from = std::size_t(it - order.begin());
    const auto to = std::size_t(priority - 1);
    if (from == to)
        return false;
    // Rotating shifts the parts in between by one place and keeps their relative order. With A B C
    // D, giving D priority 2 means from 3, to 1 and yields A D B C; giving A priority 3 means from
    // 0, to 2 and yields B C A D.
    if (from > to)
        std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
    else
        std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + to + 1);
    return record(new AssemblyPriorityCmd(std::move(order)));
}

int EditManagerImpl::disAssembledModel(const ModelList& parts)
{
    // Stored poses are used when every part has one and is still Assembled; a single exception
    // sends the whole list through the layout below.
    const bool allPosed = !parts.empty() && std::all_of(parts.begin(), parts.end(), [](const auto& m) {
        return m->assemblyPose().has_value() && m->assembledAttr() == ModelAssembledAttr::Assembled;
    });
    if (allPosed) {
        record(new RestoreAssemblyPoseCmd(parts, false));
        return 0;
    }
    pickParts(parts, true, ModelAssembledAttr::Disassembled);
    // Parts that belong to no assembly stay where they are. If that leaves none to move, the call
    // succeeds without an undo step.
    ModelList moved;
    for (const auto& m : parts) {
        if (m->assembledAttr() != ModelAssembledAttr::None)
            moved.push_back(m);
    }
    if (moved.empty())
        return 0;
    // Stays empty when there is no frame or no layout engine; the command is recorded all the
    // same.
    std::vector<bramesh::Vector3> offsets;
    if (const BaseFrame* frame = scene()->frame()) {
        if (auto layout = EditLayout::create(frame->frameSize().x, frame->frameSize().y, frame->channelCount(),
                                             scene()->scaleMatrix()))
            layout->makeMinAreaLayout(offsets, scene()->getModel(), moved, 2.0f);
    }
    record(new DisAssembledCmd(parts, moved, offsets));
    return 0;
}

int EditManagerImpl::assembledModel(const ModelList& parts)
{
    record(new AssembledCmd(parts));
    return 0;
}

ModelAssembledAttr EditManagerImpl::modelAssembledAttr(const std::shared_ptr<Model>& model)
{
    return model->assembledAttr();
}

bool EditManagerImpl::pickedModelsGroupState(bool plainGrouping)
{
    return PublicFunc::getPickedModelsGroupState(picks()->getModel(), plainGrouping);
}

// Gives 1 when no model is None or Disassembled, 2 when no model is None or Assembled, and 0
// otherwise, so one Assembled and one Disassembled model give 0. An empty list gives 1, as the
// first test finds nothing against it.
int EditManagerImpl::getGroupState(const ModelList& models)
{
    const auto has = [&](ModelAssembledAttr a) {
        return std::any_of(models.begin(), models.end(), [a](const auto& m) { return m->assembledAttr() == a; });
    };
    if (!has(ModelAssembledAttr::None) && !has(ModelAssembledAttr::Disassembled))
        return 1;
    if (!has(ModelAssembledAttr::None) && !has(ModelAssembledAttr::Assembled))
        return 2;
    return 0;
}

void EditManagerImpl::getAssembleAttrModels(std::vector<ModelList>& out, const ModelList& models)
{
    // Models that are not Assembled go out at once as lists of one, in input order. Assembled ones
    // are gathered by group and appended afterwards in the order of the map's pointer keys, so
    // callers cannot count on the input order for them.
    std::map<std::shared_ptr<ModelGroup>, ModelList> groups;
    for (const auto& m : models) {
        if (m->assembledAttr() != ModelAssembledAttr::Assembled)
            out.push_back({m});
        else if (m->modelGroup())
            groups[m->modelGroup()].push_back(m);
    }
    for (auto& [group, list] : groups)
        out.push_back(std::move(list));
}

// --- duplicate and array -----------------------------------------------------------

int EditManagerImpl::duplicatePickedModel(ModelList& copies, bool inGroup)
{
    const ModelList picked = picks()->getModel();
    if (picked.empty())
        return 1;
    return guardedCall([&]() -> int {
        // Staying in the source's group applies to a single picked model; with more picked,
        // inGroup has no effect.
        const bool keepGroup = inGroup && picked.size() == 1;
        ModelList made;
        {
            // Held while group sequences and names are handed out; the enclosing block ends it
            // before the command is recorded.
            DataCache::GroupNameReservation reservation;
            std::set<std::string> used;
            // Seeding with the names in the scene keeps a copy from taking one of them, and
            // nameCopy() adds each new name so that copies differ among themselves too.
            for (const auto& m : scene()->models())
                used.insert(m->fullName());
            for (const auto& list : PublicFunc::groupModels(picked)) {
                if (list.size() == 1) {
                    const auto& s = list.front();
                    auto c = copyModel(s, true);
                    if (PublicFunc::isMeshModel(s))
                        settleAssemblyCopy(s, c);
                    // Runs after settleAssemblyCopy() on purpose: that call may have turned the
                    // copy into a plain model, and here it gets back the group, state and original
                    // matrix of its source.
                    if (keepGroup) {
                        c->setModelGroup(s->modelGroup());
                        c->setModelAssembled(s->assembledAttr());
                        if (s->assembledAttr() != ModelAssembledAttr::None)
                            c->setOriginalMatrix(s->originalMatrix());
                    }
                    nameCopy(s, c, used);
                    made.push_back(c);
                    continue;
                }
                // The whole list shares one new group with its own sequence number. Copies that
                // settleAssemblyCopy() turned into plain models are left out of it.
                const auto group = list.front()->modelGroup()->duplicate();
                group->setSequence(cache()->getGroupNameSequence(group->name()));
                for (const auto& s : list) {
                    auto c = copyModel(s, false);
                    nameCopy(s, c, used);
                    if (settleAssemblyCopy(s, c))
                        c->setModelGroup(group);
                    c->setFileName(s->fileName());
                    made.push_back(c);
                }
            }
        }
        if (made.empty())
            return 1;
        // Remains zero without a frame or layout engine, in which case the copies land exactly on
        // their sources.
        bramesh::Vector3 offset = bramesh::Vector3::zero;
        const BaseFrame* frame = scene()->frame();
        if (frame) {
            if (auto layout = EditLayout::create(frame->frameSize().x, frame->frameSize().y, 0, scene()->scaleMatrix()))
                layout->getOptimalPos(offset, scene()->getModel(), picked, 3.0f);
        }
        for (const auto& c : made) {
            // The order matters: the full matrix must include the offset and be read before the
            // transform is cleared. Afterwards the copy's placement is its initial matrix, with no
            // transform on top.
            c->translate(offset);
            c->setInitMatrix(c->fullTransformedMatrix());
            c->setTransformedMatrix(bramesh::Matrix4::identity);
        }
        record(new DuplicateCommand(made));
        copies = made;
        return 0;
    }, "Unknown Error");
}

int EditManagerImpl::arrayPickedModel(ModelList& copies, int countX, int countY, int countZ, float gapX, float gapY,
                                      float gapZ, bool preview)
{
    const ModelList picked = picks()->getModel();
    if (picked.empty())
        return 1;
    return guardedCall([&]() -> int {
        DataCache::GroupNameReservation reservation;
        const bramesh::Vector3 size = PublicFunc::getModelAABB(picked).getSize();
        const auto lists = PublicFunc::groupModels(picked);
        // The size of the gap sets the spacing and its sign the direction. With extent 10 and n =
        // 3, a gap of 2 gives 36 and a gap of -2 gives -36.
        const auto step = [](int n, float extent, float gap) {
            const float d = float(n) * (extent + std::fabs(gap));
            return gap < 0.0f ? -d : d;
        };
        ModelList made;
        for (int i = 0; i < countX; ++i) {
            for (int j = 0; j < countY; ++j) {
                for (int k = 0; k < countZ; ++k) {
                    // The counts include the originals, which fill cell (0,0,0), so 2 x 3 x 1 adds
                    // five sets of copies and 1 x 1 x 1 adds none.
                    if (i == 0 && j == 0 && k == 0)
                        continue;
                    bramesh::Matrix4 shift = bramesh::Matrix4::identity;
                    shift[0][3] = step(i, size.x, gapX);
                    shift[1][3] = step(j, size.y, gapY);
                    shift[2][3] = step(k, size.z, gapZ);
                    for (const auto& list : lists) {
                        // Each cell duplicates the group anew, so copies in different cells do not
                        // end up in one shared group.
                        std::shared_ptr<ModelGroup> group;
                        if (list.size() > 1) {
                            group = list.front()->modelGroup()->duplicate();
                            group->setSequence(cache()->getGroupNameSequence(group->name()));
                        }
                        for (const auto& s : list) {
                            auto c = copyModel(s, false);
                            bool keep = true;
                            if (group || PublicFunc::isMeshModel(s))
                                keep = settleAssemblyCopy(s, c);
                            if (group && keep)
                                c->setModelGroup(group);
                            c->setArrayPreview(preview);
                            // The name is cleared before the sequence lookup, which goes by the
                            // copy's name.
                            if (preview)
                                c->setName(std::string());
                            c->setSequence(cache()->getModelNameSequence(c->name(), c));
                            // With the shift on the left, it acts after the source's own
                            // transform, so the spacing is not rotated or scaled with the model.
                            c->setInitMatrix(shift * s->fullTransformedMatrix());
                            c->setTransformedMatrix(bramesh::Matrix4::identity);
                            made.push_back(c);
                        }
                    }
                }
            }
        }
        // Final copies enter through one command and can be undone together. Preview copies go
        // straight into the scene, leave no undo step and are not reported through copies.
        if (!preview && !made.empty()) {
            record(new DuplicateCommand(made));
            copies = made;
        } else if (preview) {
            for (const auto& c : made)
                scene()->addModel(c, true);
        }
        return 0;
    }, "Unknown Error");
}

} // namespace graph
