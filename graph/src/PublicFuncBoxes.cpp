// Model boxes, nozzle-area packing boxes and the group-box cuboid.

#include <algorithm>
#include <map>
#include <set>

#include "graph/BaseFrame.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// Exact comparison without tolerance: it looks up a box whose value was copied earlier, such as a
// model's packingBox() in the scene's list.
bool sameBox(const bramesh::AABB& a, const bramesh::AABB& b)
{
    return a.min == b.min && a.max == b.max;
}

// The box through the matrix, ordered per axis; an empty box by its two
// corners.
bramesh::AABB mapCorners(const bramesh::AABB& box, const bramesh::Matrix4& m)
{
    if (box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z)
        return PublicFunc::convertRealAABB(box, m);
    // Reached when min exceeds max on some axis. The result is put in order again: under the
    // identity, x running from 5 to 1 comes out as 1 to 5.
    const bramesh::Vector3 a = PublicFunc::transformPoint(m, box.min);
    const bramesh::Vector3 b = PublicFunc::transformPoint(m, box.max);
    return bramesh::AABB(bramesh::Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                         bramesh::Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
}

// Grows a copy of the model's box sideways only, and only if the model has its wrap highlighted.
// getModelWrapAABB() is the counterpart that grows in z.
bramesh::AABB wrappedXY(const Model& model, bool withWrap, float allowance)
{
    bramesh::AABB box = model.aabb();
    if (withWrap && model.isHighlightWrap()) {
        box.min.x -= allowance;
        box.min.y -= allowance;
        box.max.x += allowance;
        box.max.y += allowance;
    }
    return box;
}

} // namespace

bramesh::AABB PublicFunc::getModelAABB(const ModelList& models)
{
    // Starting from the invalid box also defines the result for an empty list: the caller gets
    // AABB::invalid back and has to expect it.
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& model : models)
        box.merge(model->aabb());
    return box;
}

bramesh::AABB PublicFunc::getModelWrapAABB(const ModelList& models)
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& model : models) {
        bramesh::AABB b = model->aabb();
        if (model->isHighlightWrap()) {
            b.min.z -= model->highlightWrapValue();
            b.max.z += model->highlightWrapValue();
        }
        box.merge(b);
    }
    return box;
}

// Changes box in place into a flat footprint. In y it snaps to the outer edges of the nozzle
// regions it touches, in x it grows by margin on both sides, and z becomes 0. Without a frame the
// y range is kept, but the x and z steps still apply.
void PublicFunc::getAABBWithNozzle(bramesh::AABB& box, const float& margin)
{
    const BaseFrame* frame = Singleton<Scene>::getInstance()->frame();
    if (frame) {
        const NozzleArea& n = frame->nozzleArea();
        constexpr float tol = 0.0025f;
        // Region tests are plain interval overlaps, loosened by tol so that a box ending right at
        // an edge counts as touching it.
        const bool r1 = box.max.y >= n.y0 - tol && box.min.y <= n.y1 + tol;
        const bool r2 = box.max.y >= n.y2 - tol && box.min.y <= n.y3 + tol;
        // The third region is tested from the end of the second, so a box in
        // the gap between them counts as touching it.
        const bool r3 = box.max.y >= n.y3 - tol && box.min.y <= n.y5 + tol;
        // With regions 0 to 100, 90 to 200 and 210 to 300, a box from 20 to 95 touches the first
        // two and becomes 0 to 200, while one from 120 to 150 touches only the second and becomes
        // 90 to 200. If no case applies, lo and hi keep the box's own range.
        float lo = box.min.y, hi = box.max.y;
        if (r1 && r2 && r3) { lo = n.y0; hi = n.y5; }
        else if (r1 && r2) { lo = n.y0; hi = n.y3; }
        else if (r2 && r3) { lo = n.y2; hi = n.y5; }
        else if (r1 && !r3) { lo = n.y0; hi = n.y1; }
        else if (r2) { lo = n.y2; hi = n.y3; }
        else if (r3 && !r1) { lo = n.y4; hi = n.y5; }
        box.min.y = lo;
        box.max.y = hi;
    }
    box.min.x -= margin;
    box.max.x += margin;
    box.min.z = 0.0f;
    box.max.z = 0.0f;
}

// Works in three passes: build the joint box, hand it to the models while collecting the boxes
// they held before, then delete those old boxes from the scene's list. The joint box is returned
// but not added to that list; updatePackingBoxs() appends it.
bramesh::AABB PublicFunc::getModelAABBOfNozzle(const ModelList& models, const float& margin)
{
    Scene* scene = Singleton<Scene>::getInstance();
    bramesh::AABB joint = bramesh::AABB::invalid;
    for (const auto& model : models) {
        // Picked models do not shape the joint box, but the second loop still assigns it to them
        // if they lie in the frame.
        if (model->isPicked())
            continue;
        bramesh::AABB box = model->aabb();
        getModelScaleAABB(box, false);
        if (scene->isAABBInFrame(box))
            joint.merge(box);
    }
    getAABBWithNozzle(joint, margin);

    auto& list = scene->packingBoxes();
    // Holds box values rather than iterators, because erasing from the list would invalidate
    // those. As a set it also keeps a box shared by several models just once.
    std::set<bramesh::AABB> stale;
    for (const auto& model : models) {
        bramesh::AABB box = model->aabb();
        getModelScaleAABB(box, false);
        // The old box has to be looked up before setPackingAttr() overwrites it, or its entry in
        // the list could no longer be found.
        if (model->packingFlag()) {
            const auto it = std::find_if(list.begin(), list.end(),
                                         [&](const bramesh::AABB& b) { return sameBox(b, model->packingBox()); });
            if (it != list.end())
                stale.insert(*it);
        }
        if (scene->isAABBInFrame(box))
            model->setPackingAttr(true, joint);
        else
            model->setPackingAttr(false, bramesh::AABB::zero);
    }
    for (const auto& box : stale) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const bramesh::AABB& b) { return sameBox(b, box); });
        if (it != list.end())
            list.erase(it);
    }
    return joint;
}

void PublicFunc::updatePackingBoxs(std::vector<bramesh::AABB>& list, bool skip)
{
    if (skip)
        return;
    // Models with an equal packing box form one group: two models with box A and one with box B
    // append two boxes. All groups are collected before the first is processed, since
    // getModelAABBOfNozzle() rewrites the very boxes used as keys here.
    std::map<bramesh::AABB, ModelList> groups;
    for (const auto& model : Singleton<Scene>::getInstance()->getModel()) {
        if (model->packingFlag())
            groups[model->packingBox()].push_back(model);
    }
    for (const auto& [box, members] : groups)
        list.push_back(getModelAABBOfNozzle(members, 1.0f));
}

bramesh::AABB PublicFunc::getModelRealAABB(const ModelList& models, const bramesh::Matrix4& m, bool withWrap)
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& model : models)
        box.merge(mapCorners(wrappedXY(*model, withWrap, model->highlightWrapValue()), m));
    return box;
}

bramesh::AABB PublicFunc::getModelRealCenterAABB(const ModelList& models, const bramesh::Vector3& scale,
                                                 bool withWrap)
{
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& model : models) {
        // The sideways allowance is a fixed 7.0 here, whereas getModelRealAABB() takes each
        // model's own wrap value.
        const bramesh::AABB own = wrappedXY(*model, withWrap, 7.0f);
        bramesh::Vector3 centre = model->aabb().getCenter();
        // For a mesh model the centre of the untransformed mesh box is carried through the matrix.
        // For a rotated model this can differ from the centre of the axis-aligned box, which
        // remains the fallback when there is no mesh.
        if (auto mesh = modelToMeshModel(model); mesh && mesh->getModelMesh())
            centre = transformPoint(model->fullTransformedMatrix(), mesh->getModelMesh()->boundingBox().getCenter());
        // Puts the centre on the underside of the model, so the scaling is anchored at the base
        // and not at half height.
        centre.z = model->aabb().min.z;
        box.merge(mapCorners(own, getScaleMatrix(centre, scale)));
    }
    return box;
}

std::shared_ptr<Model> PublicFunc::modelsToBox(const ModelList& models)
{
    if (models.empty())
        return nullptr;
    return modelsToBox(models, getModelAABB(models));
}

std::shared_ptr<Model> PublicFunc::modelsToBox(const ModelList& models, const bramesh::AABB& joint)
{
    if (models.empty())
        return nullptr;
    // A flat or empty joint box still gets a (thin) cuboid rather than a
    // degenerate mesh.
    constexpr float kMinSize = 1e-4f;
    const bramesh::Vector3 raw = joint.getSize();
    // The lower limit also catches negative sizes from an inverted box: a raw height of 0 or of -3
    // both become 0.0001.
    const bramesh::Vector3 size(std::max(raw.x, kMinSize), std::max(raw.y, kMinSize), std::max(raw.z, kMinSize));
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z));
    bramesh::Matrix4 move = bramesh::Matrix4::identity;
    // x and y take the centre of the joint box but z its minimum, which fits a cuboid centred in x
    // and y that stands on z = 0. A box from z = 5 to 25 is lifted by 5.
    move[0][3] = joint.getCenter().x;
    move[1][3] = joint.getCenter().y;
    move[2][3] = joint.min.z;
    model->setTransformedMatrix(move);
    model->setMaterialType(models.front()->materialType(), std::string());
    // Takes the largest offset per axis, not per model: (2, 5) and (4, 1) give (4, 5). Starting
    // from 0 means negative offsets do not count.
    float ox = 0.0f, oy = 0.0f;
    for (const auto& m : models) {
        ox = std::max(ox, m->supportOffset().x);
        oy = std::max(oy, m->supportOffset().y);
    }
    model->setSupportOffset(bramesh::Vector3(ox, oy, 0.0f));
    return model;
}

bramesh::Rect PublicFunc::getModelProjectRect(const ModelList& models, const bramesh::Matrix4& modelview,
                                              const double* projection, const int* viewport)
{
    // An empty list returns Rect::invalid.
    bramesh::Rect rect = bramesh::Rect::invalid;
    for (const auto& model : models)
        rect.merge(model->projectRect(modelview, projection, viewport));
    return rect;
}

} // namespace graph
