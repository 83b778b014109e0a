// Grouping helpers, model kinds and mesh sharing of PublicFunc.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <typeinfo>

#include "bramesh/SlcParser.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;

bool attrIs(const std::shared_ptr<Model>& m, ModelAssembledAttr a)
{
    return m->assembledAttr() == a;
}

// Absolute tolerance, the same at every magnitude. A NaN on either side makes the comparison
// false, so it never counts as near.
bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

} // namespace

// Splits the list into one bucket per group and a one-model bucket for each ungrouped model.
// Ungrouped buckets come first, in input order; group buckets follow in the map's pointer order,
// which can differ between runs. With A in g, B ungrouped and C in g, the result is {B}, {A, C}.
std::vector<PublicFunc::ModelList> PublicFunc::groupModels(const ModelList& models)
{
    std::vector<ModelList> out;
    std::map<std::shared_ptr<ModelGroup>, ModelList> grouped;
    for (const auto& model : models) {
        if (auto group = model->modelGroup())
            grouped[group].push_back(model);
        else
            out.push_back({model});
    }
    // The map is local and about to go, so the member lists can be moved out instead of copied.
    for (auto& [group, members] : grouped)
        out.push_back(std::move(members));
    return out;
}

// Brings the listed members of each group to one pick state and one visibility. Ungrouped models
// are left alone, and so are group members that are not in the list.
void PublicFunc::makeGroupUniform(const ModelList& models)
{
    std::map<std::shared_ptr<ModelGroup>, ModelList> grouped;
    for (const auto& model : models) {
        if (auto group = model->modelGroup())
            grouped[group].push_back(model);
    }
    auto* picks = Singleton<PickContainer>::getInstance();
    for (const auto& [group, members] : grouped) {
        const bool anyPicked = std::any_of(members.begin(), members.end(), [](const auto& m) { return m->isPicked(); });
        if (anyPicked) {
            // The pick container is a shared singleton, so its mode is saved here and put back
            // after the members are added; otherwise later picks elsewhere would run in Append
            // mode.
            const PickMode saved = picks->getPickMode();
            picks->setPickMode(PickMode::Append);
            for (const auto& m : members)
                picks->addModel(m, true);
            picks->setPickMode(saved);
        }
        // Decided over the whole group before any member is changed. One visible member shows all
        // of them; with none visible they all stay hidden.
        const bool anyVisible =
            std::any_of(members.begin(), members.end(), [](const auto& m) { return m->isVisible(); });
        for (const auto& m : members)
            m->setVisible(anyVisible);
    }
}

// Counts an assembled group once, however many of its members are listed, and every other model on
// its own. Three assembled models of one group, two disassembled models of another and one
// ungrouped model give 1 + 2 + 1 = 4.
int PublicFunc::getTrayModelCnt(const ModelList& models)
{
    int count = 0;
    std::set<std::shared_ptr<ModelGroup>> assembled;
    for (const auto& model : models) {
        auto group = model->modelGroup();
        if (group && attrIs(model, ModelAssembledAttr::Assembled)) {
            // insert reports true only for the first member of a group, so later members add
            // nothing.
            if (assembled.insert(group).second)
                ++count;
        } else {
            ++count;
        }
    }
    return count;
}

// Counts within the given list, not the scene, and includes the model itself if it is listed. Null
// groups compare equal, so for an ungrouped model the result is the number of ungrouped models in
// the list.
int PublicFunc::getGroupModelCnt(const ModelList& models, const std::shared_ptr<Model>& model)
{
    const auto group = model->modelGroup();
    return int(std::count_if(models.begin(), models.end(), [&](const auto& m) { return m->modelGroup() == group; }));
}

// Collects the members from the whole scene, so callers see the full group even when they hold
// only some of its models.
PublicFunc::ModelList PublicFunc::getGroupModels(const std::shared_ptr<ModelGroup>& group)
{
    ModelList out;
    // Without this return a null group would match every ungrouped model in the scene.
    if (!group)
        return out;
    for (const auto& model : scene()->models()) {
        if (model->modelGroup() == group)
            out.push_back(model);
    }
    return out;
}

int PublicFunc::getGroupModelCnt(const std::shared_ptr<ModelGroup>& group)
{
    return int(getGroupModels(group).size());
}

// Checks all scene members of the group, not just the models a caller has at hand. With no
// members, as for a null group, all_of is true, so callers that care must test for that first.
bool PublicFunc::groupModelsPicked(const std::shared_ptr<ModelGroup>& group)
{
    const auto members = getGroupModels(group);
    return std::all_of(members.begin(), members.end(), [](const auto& m) { return m->isPicked(); });
}

// The cases are tried in order and the first match decides. All plain models hand back flag; a mix
// with plain models needs flag set and every other model's group picked in full; all disassembled
// needs each group picked in full. Anything else is false, so one plain model plus two picked
// members of a group of three gives false.
bool PublicFunc::getPickedModelsGroupState(const ModelList& models, bool flag)
{
    if (models.empty())
        return false;
    const auto isPlain = [](const auto& m) { return attrIs(m, ModelAssembledAttr::None); };
    if (std::all_of(models.begin(), models.end(), isPlain))
        return flag;
    // With flag false, a mix that holds a plain model skips this case, fails the all-disassembled
    // test as well and ends at false.
    if (flag && std::any_of(models.begin(), models.end(), isPlain)) {
        for (const auto& m : models) {
            // The null test is needed because groupModelsPicked answers true for a null group.
            if (!isPlain(m) && (!m->modelGroup() || !groupModelsPicked(m->modelGroup())))
                return false;
        }
        return true;
    }
    if (std::all_of(models.begin(), models.end(), [](const auto& m) { return attrIs(m, ModelAssembledAttr::Disassembled); })) {
        for (const auto& m : models) {
            if (!groupModelsPicked(m->modelGroup()))
                return false;
        }
        return true;
    }
    return false;
}

// Counterpart of getPickedModelsGroupState for assembled models: an all-plain list hands back
// flag, an all-assembled list needs each group picked in full, and any mix of attributes gives
// false.
bool PublicFunc::getPickedModelsUnGroupState(const ModelList& models, bool flag)
{
    if (models.empty())
        return false;
    if (std::all_of(models.begin(), models.end(), [](const auto& m) { return attrIs(m, ModelAssembledAttr::None); }))
        return flag;
    if (std::all_of(models.begin(), models.end(), [](const auto& m) { return attrIs(m, ModelAssembledAttr::Assembled); })) {
        for (const auto& m : models) {
            if (!groupModelsPicked(m->modelGroup()))
                return false;
        }
        return true;
    }
    return false;
}

// The first member's attribute stands for the group. Unless it is Disassembled the answer is true
// without a look at the picks; otherwise all members must be picked and share the first one's
// tray. A group without members gives false here, unlike in groupModelsPicked.
bool PublicFunc::assembledModelsPicked(const std::shared_ptr<ModelGroup>& group)
{
    const auto members = getGroupModels(group);
    if (members.empty())
        return false;
    const auto& first = members.front();
    if (!attrIs(first, ModelAssembledAttr::Disassembled))
        return true;
    return std::all_of(members.begin(), members.end(),
                       [&](const auto& m) { return m->isPicked() && m->tray() == first->tray(); });
}

// True when no model has the attribute None, so disassembled models pass as well as assembled
// ones. An empty list also gives true.
bool PublicFunc::onlyAssembledModelsPicked(const ModelList& models)
{
    return std::none_of(models.begin(), models.end(), [](const auto& m) { return attrIs(m, ModelAssembledAttr::None); });
}

// Merges the boxes of all scene members; a null group or one without members returns AABB::invalid
// unchanged.
bramesh::AABB PublicFunc::getGroupModelsAABB(const std::shared_ptr<ModelGroup>& group)
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& m : getGroupModels(group))
        box.merge(m->aabb());
    return box;
}

// Compares the exact dynamic type, so a class derived from MeshModel does not count. The null test
// comes first because typeid has to dereference the pointer.
bool PublicFunc::isMeshModel(const std::shared_ptr<Model>& model)
{
    return model && typeid(*model) == typeid(MeshModel);
}

bool PublicFunc::isSlcModel(const std::shared_ptr<Model>& model)
{
    return model && typeid(*model) == typeid(SlcModel);
}

std::shared_ptr<MeshModel> PublicFunc::modelToMeshModel(const std::shared_ptr<Model>& model)
{
    // The exact type match has already been proved, so a static cast is enough. Null and other
    // kinds of model both come back as null.
    return isMeshModel(model) ? std::static_pointer_cast<MeshModel>(model) : nullptr;
}

std::shared_ptr<SlcModel> PublicFunc::modelToSlcModel(const std::shared_ptr<Model>& model)
{
    return isSlcModel(model) ? std::static_pointer_cast<SlcModel>(model) : nullptr;
}

// Keeps the input order and any duplicates; models of other kinds are dropped, so positions need
// not match those in the input.
std::vector<std::shared_ptr<MeshModel>> PublicFunc::modelToMeshModel(const ModelList& models)
{
    std::vector<std::shared_ptr<MeshModel>> out;
    out.reserve(models.size());
    for (const auto& model : models) {
        if (auto mesh = modelToMeshModel(model))
            out.push_back(std::move(mesh));
    }
    return out;
}

// Returns each mesh once even when several models share it. The set orders by pointer, so the
// result does not follow the order of the models.
std::vector<std::shared_ptr<RenderMesh>> PublicFunc::modelMeshes(const ModelList& models)
{
    std::set<std::shared_ptr<RenderMesh>> meshes;
    for (const auto& model : models) {
        if (auto mesh = modelToMeshModel(model); mesh && mesh->getModelMesh())
            meshes.insert(mesh->getModelMesh());
    }
    return {meshes.begin(), meshes.end()};
}

std::vector<std::shared_ptr<bramesh::slc_data_t>> PublicFunc::slcModelDatas(const ModelList& models)
{
    std::set<std::shared_ptr<bramesh::slc_data_t>> datas;
    for (const auto& model : models) {
        // Each link is tested before the next is followed: the model kind, its render data, then
        // the parsed data inside. A model that lacks one is skipped.
        if (auto slc = modelToSlcModel(model); slc && slc->data() && slc->data()->data())
            datas.insert(slc->data()->data());
    }
    return {datas.begin(), datas.end()};
}

// Looks for a scene mesh equal to the given one, so that the caller can share it. hasDefects is
// written only on a match; when null is returned it keeps the caller's value.
std::shared_ptr<RenderMesh> PublicFunc::getSameMesh(const std::shared_ptr<RenderMesh>& mesh, bool& hasDefects,
                                                    bramesh::meshCheck_t&)
{
    const ModelList models = scene()->getModel();
    for (const auto& candidate : modelMeshes(models)) {
        if (!candidate->isSame(mesh))
            continue;
        for (const auto& model : models) {
            auto meshModel = modelToMeshModel(model);
            if (meshModel && meshModel->getModelMesh() == candidate) {
                // The first model in scene order that carries this mesh supplies the flag; later
                // ones are not consulted.
                hasDefects = meshModel->errorFlag().value == 1;
                break;
            }
        }
        return candidate;
    }
    return nullptr;
}

std::shared_ptr<bramesh::slc_data_t> PublicFunc::getSameSlc(const std::shared_ptr<bramesh::slc_data_t>& data)
{
    for (const auto& candidate : slcModelDatas(scene()->getModel())) {
        if (isSlcDataSame(data, candidate))
            return candidate;
    }
    return nullptr;
}

// Cheap tests run first: pointers, then layer count, minZ and thickness, and only then the points.
// Contours and points are compared by position, so the same loop started at another point counts
// as different.
bool PublicFunc::isSlcDataSame(const std::shared_ptr<bramesh::slc_data_t>& a,
                               const std::shared_ptr<bramesh::slc_data_t>& b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    if (a->layers.size() != b->layers.size() || !near(a->minZ, b->minZ) || !near(a->thickness, b->thickness))
        return false;
    for (std::size_t l = 0; l < a->layers.size(); ++l) {
        const auto& la = a->layers[l];
        const auto& lb = b->layers[l];
        // Equal sizes at each level are what allow the same index to be used on both sides below.
        if (la.size() != lb.size())
            return false;
        for (std::size_t c = 0; c < la.size(); ++c) {
            if (la[c].size() != lb[c].size())
                return false;
            // Every point: a sample would let two different files share
            // one contour set.
            for (std::size_t p = 0; p < la[c].size(); ++p) {
                if (!near(la[c][p].x, lb[c][p].x) || !near(la[c][p].y, lb[c][p].y))
                    return false;
            }
        }
    }
    return true;
}

// Finds the other scene models that hold the very same mesh object; an equal but separate mesh
// does not count. The model itself is left out, and a model that is not a mesh model gives an
// empty list.
PublicFunc::ModelList PublicFunc::sameMeshModels(std::shared_ptr<Model> model)
{
    ModelList out;
    auto meshModel = modelToMeshModel(model);
    if (!meshModel)
        return out;
    for (const auto& other : scene()->getModel()) {
        auto otherMesh = modelToMeshModel(other);
        if (otherMesh && other != model && otherMesh->getModelMesh() == meshModel->getModelMesh())
            out.push_back(other);
    }
    return out;
}

// Flags only the other models that share the mesh, because sameMeshModels leaves the given one
// out. Modes other than 0 and 1 do nothing.
void PublicFunc::updateSameModels(std::shared_ptr<Model> model, int mode)
{
    if (mode != 0 && mode != 1)
        return;
    for (const auto& other : sameMeshModels(model))
        other->setModelChanged(true);
}

// Selects the opaque models that lie inside a larger translucent model of the same top-level
// group. The first pass reduces each usable mesh model to a Part; the second compares every opaque
// part with the translucent ones, so the cost grows with the square of the part count.
std::set<std::shared_ptr<Model>> assemblyPolishingPolicy(const std::vector<std::shared_ptr<Model>>& models)
{
    struct Part {
        std::shared_ptr<Model> model;
        std::shared_ptr<ModelGroup> group;
        bramesh::AABB box;
        bool translucent = false;
    };
    std::vector<Part> parts;
    for (const auto& model : models) {
        const auto mesh = PublicFunc::modelToMeshModel(model);
        if (!mesh || !model->modelGroup() || !mesh->getModelMesh() || mesh->getModelMesh()->vertices().empty())
            continue;
        // Parts are matched by root group, so models in different subgroups of one assembly can
        // still be paired. A group without a root stands for itself.
        auto top = model->modelGroup()->getGroupRoot();
        if (!top)
            top = model->modelGroup();
        const bramesh::AABB local = mesh->getModelMesh()->boundingBox();
        const bramesh::Matrix4 m = model->fullTransformedMatrix();
        bramesh::AABB box = bramesh::AABB::invalid;
        // The three bits of corner choose min or max per axis: 5 is binary 101 and takes max x,
        // min y, max z. All eight are needed because a rotation can make any corner the extreme
        // one. The result encloses the turned box, so it may be looser than the mesh.
        for (int corner = 0; corner < 8; ++corner) {
            const bramesh::Vector3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                                     (corner & 4) ? local.max.z : local.min.z);
            const bramesh::Vector3 q = m * p;
            box.merge(bramesh::AABB(q, q));
        }
        // Index and alpha count only in Uniform colour mode; in other modes the part is treated as
        // opaque.
        const bool translucent = model->colorMode() == ColorMode::Uniform &&
                                 (model->colorIndex() == 7 || model->color().a < 1.0f);
        parts.push_back({model, top, box, translucent});
    }
    constexpr float kTolerance = 0.00001f;
    std::set<std::shared_ptr<Model>> selected;
    for (const Part& q : parts) {
        if (q.translucent)
            continue;
        for (const Part& a : parts) {
            if (!a.translucent || a.group != q.group || a.model == q.model)
                continue;
            // The tolerance lets faces that touch or coincide still count as contained.
            const bool contains = a.box.min.x <= q.box.min.x + kTolerance && a.box.min.y <= q.box.min.y + kTolerance &&
                                  a.box.min.z <= q.box.min.z + kTolerance && q.box.max.x <= a.box.max.x + kTolerance &&
                                  q.box.max.y <= a.box.max.y + kTolerance && q.box.max.z <= a.box.max.z + kTolerance;
            const bramesh::Vector3 as = a.box.getSize();
            const bramesh::Vector3 qs = q.box.getSize();
            // Guards against boxes of equal size, which contain each other. With both spanning 0
            // to 10 on each axis nothing is selected; if the translucent one reaches 12 in x, the
            // opaque one is.
            const bool larger = as.x > qs.x + kTolerance || as.y > qs.y + kTolerance || as.z > qs.z + kTolerance;
            if (contains && larger) {
                selected.insert(q.model);
                // One enclosing translucent part is enough.
                break;
            }
        }
    }
    return selected;
}

} // namespace graph
