// The 3D auto layout: models become voxel pack items, the packer lays them
// on the tray floor (whole tray, a region, or lane by lane) and the results
// turn back into model matrices. The run computes only: the models, the
// selection and the command stack are left to the caller, so it may run on
// a worker thread. Matrices that earlier lanes gave are kept in an overlay.

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "bramesh/IntroSort.h"
#include "bramesh/Matrix3.h"
#include "bramesh/Mesh.h"
#include "graph/BaseFrame.h"
#include "graph/Command.h"
#include "graph/LayoutCommands.h"
#include "graph/MeshModel.h"
#include "graph/ModelLayout.h"
#include "Layout3D_p.h"
#include "graph/PickContainer.h"
#include "graph/Polygon.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"
#include "graph/SlcModel.h"
#include "packing3D/PackItem.h"
#include "packing3D/PackingPro.h"
#include "packing3D/Voxelizer.h"

namespace graph {

using namespace layout3d;

namespace {

// Progress is optional: a null callback turns each report into a no-op, so the steps below call it
// without testing first.
void report(ProcessCB cb, void* user, int percent)
{
    if (cb)
        cb(percent, user);
}

// Deletes the packer of a step and resets the member, also on an exception.
struct PackerGuard
{
    // A reference to the member pointer itself, so the reset in the destructor reaches the owner
    // and not a copy. The guard may be built while the pointer is still null, because deleting
    // null does nothing.
    packing3D::PackingPro*& packer;
    ~PackerGuard()
    {
        delete packer;
        packer = nullptr;
    }
};

} // namespace

// --- model views of a run ---------------------------------------------------------------

bramesh::Matrix4 ModelLayout::fullMatrix(const ModelPtr& m) const
{
    // Every position question of a run goes through this lookup. A matrix in the overlay wins over
    // the model's own, which is how a later lane sees what an earlier one decided while the model
    // stays untouched.
    const auto it = m_matrices.find(m.get());
    return it == m_matrices.end() ? m->fullTransformedMatrix() : it->second;
}

// Slice data is tried first, then the mesh. A model with neither gives the invalid box, so callers
// must not expect a real extent from every model.
bramesh::AABB ModelLayout::geometryBox(const ModelPtr& m, const bramesh::Matrix4& matrix) const
{
    if (auto slc = PublicFunc::modelToSlcModel(m))
        return slc->calcAABB(matrix);
    if (auto mesh = PublicFunc::modelToMeshModel(m); mesh && mesh->getModelMesh())
        return PublicFunc::calcAABB(mesh->getModelMesh()->vertices(), matrix);
    return bramesh::AABB::invalid;
}

// Uses the model's own box as long as the run has not moved it, and measures the geometry again
// under the overlay matrix once it has.
bramesh::AABB ModelLayout::modelBox(const ModelPtr& m) const
{
    const auto it = m_matrices.find(m.get());
    return it == m_matrices.end() ? m->aabb() : geometryBox(m, it->second);
}

bramesh::AABB ModelLayout::modelsBox(const ModelPtrs& models) const
{
    // Starting from the invalid box means an empty list returns invalid and not a box around the
    // origin.
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& m : models)
        box.merge(modelBox(m));
    return box;
}

// The selection as the run sees it: a snapshot of the inputs' picked state
// taken when the run starts, and the changes the run made to it; outside a
// run the models' own state.
bool ModelLayout::picked(const ModelPtr& m) const
{
    const auto it = m_picked.find(m.get());
    return it == m_picked.end() ? m->isPicked() : it->second;
}

// Changes only the run's snapshot, never the model. An input that goes from picked to unpicked is
// also listed in m_unpicked, which Auto3DLayout later applies to the real selection.
void ModelLayout::setPicked(const ModelPtr& m, bool on)
{
    const bool was = picked(m);
    m_picked[m.get()] = on;
    // During a run only the inputs count as real. Box models built by the run get a picked state
    // too, but must not reach m_unpicked, since the pick container has no use for them.
    const bool real = m_inRun ? m_inputs.count(m.get()) != 0 : m->isPicked();
    if (was && !on && real)
        m_unpicked.push_back(m);
}

// The tray is divided by the layout scale before packing, so the support offset has to be divided
// as well to stay in the same units. An offset of 4 under a scale of 2 becomes 2. A scale within
// kTiny of 0 leaves the offset as it is, and Z gets no offset.
bramesh::Vector3 ModelLayout::scaledSupportOffset(const ModelPtr& m) const
{
    const bramesh::Vector3& s = m->supportOffset();
    const float sx = std::fabs(scaleMatrix[0][0]);
    const float sy = std::fabs(scaleMatrix[1][1]);
    return bramesh::Vector3(sx > kTiny ? s.x / sx : s.x, sy > kTiny ? s.y / sy : s.y, 0.0f);
}

// The entry box of a model list with the largest scaled support offset;
// the floor is reached when there is a margin.
bramesh::AABB ModelLayout::entryBox(const ModelPtrs& models) const
{
    bramesh::AABB box = modelsBox(models);
    bramesh::Vector3 margin(0.0f, 0.0f, 0.0f);
    // X and Y maxima are taken separately, so the margin may combine two models: offsets (3, 1)
    // and (2, 5) give (3, 5).
    for (const auto& m : models) {
        const bramesh::Vector3 o = scaledSupportOffset(m);
        margin.x = std::max(margin.x, o.x);
        margin.y = std::max(margin.y, o.y);
    }
    PublicFunc::aabbOffset(box, margin);
    if ((margin.x > kTiny || margin.y > kTiny) && box.min.z > 0.0f)
        box.min.z = 0.0f;
    return box;
}

ModelPtr ModelLayout::boxModel(const ModelPtrs& models) const
{
    if (m_matrices.empty())
        return PublicFunc::modelsToBox(models);
    // Members moved by an earlier lane: the box follows their new places.
    return PublicFunc::modelsToBox(models, modelsBox(models));
}

std::shared_ptr<bramesh::Mesh> ModelLayout::meshOf(const ModelPtr& m)
{
    // The entry is held by reference, so filling it updates the cache. A model without a mesh
    // leaves a null entry, which is returned as null and looked up again on the next call.
    // beginRun empties the cache.
    auto& cached = m_meshes[m.get()];
    if (!cached) {
        if (auto mesh = PublicFunc::modelToMeshModel(m); mesh && mesh->getModelMesh())
            cached = mesh->getModelMesh()->toMesh();
    }
    return cached;
}

// --- pack items ---------------------------------------------------------------------------

ModelPtr ModelLayout::getIntersectAABB(const bramesh::AABB& a, const bramesh::AABB& b, float inset)
{
    const auto path = [](const bramesh::AABB& box) {
        // The polygon clipper works on integers, so coordinates are scaled by 10000 and truncated:
        // 1.25 becomes 12500. The loop below divides by the same factor, and the two must change
        // together.
        const auto q = [](float v) { return static_cast<ClipperLib::cInt>(v * 10000.0f); };
        return IntPath{{q(box.min.x), q(box.min.y)},
                       {q(box.max.x), q(box.min.y)},
                       {q(box.max.x), q(box.max.y)},
                       {q(box.min.x), q(box.max.y)},
                       {q(box.min.x), q(box.min.y)}};
    };
    const IntPaths overlap = Polygon::intersect(IntPaths{path(a)}, IntPaths{path(b)});
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& p : overlap) {
        for (const auto& pt : p) {
            const bramesh::Vector3 v(static_cast<float>(pt.X) / 10000.0f, static_cast<float>(pt.Y) / 10000.0f, 0.0f);
            box.min.x = std::min(box.min.x, v.x);
            box.min.y = std::min(box.min.y, v.y);
            box.max.x = std::max(box.max.x, v.x);
            box.max.y = std::max(box.max.y, v.y);
        }
    }
    // The inset is taken off all four sides, so an overlap 10 wide with an inset of 1 gives an
    // obstacle 8 wide.
    box.min.x += inset;
    box.min.y += inset;
    box.max.x -= inset;
    box.max.y -= inset;
    // Only X and Y are clipped. The height range is that of b, so the order of the arguments
    // matters: callers pass the area first and the entry box second.
    box.min.z = b.min.z;
    box.max.z = b.max.z;
    const bramesh::Vector3 size = box.getSize();
    // Null means there is nothing to avoid, as when the boxes only share an edge. Callers then
    // drop the entry. The negated test on Z also rejects a height that is not a number.
    if (size.x <= kTiny || size.y <= kTiny || !(size.z > 0.0f))
        return nullptr;
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z));
    // The cuboid is moved by its XY centre but by its lowest Z, so its base ends up at the bottom
    // of b.
    model->setTransformedMatrix(translation(bramesh::Vector3(box.getCenter().x, box.getCenter().y, box.min.z)));
    model->setMaterialType(0, "default");
    return model;
}

// Finds the turn about Z that gives the smallest XY footprint, support offset included. It returns
// the turn and leaves the matching, already extended box in the box argument, so the caller must
// not extend that box again.
bramesh::Matrix4 ModelLayout::rotModel2MinBox(ModelPtr& model, bramesh::AABB& box, float minSize)
{
    const bramesh::Vector3 off = scaledSupportOffset(model);
    box = modelBox(model);
    extendXY(box, off.x, off.y);
    float best = (box.max.x - box.min.x) * (box.max.y - box.min.y);
    bramesh::Matrix4 result = bramesh::Matrix4::identity;
    // Small footprints skip the search. With the 10 passed by the caller the limit is 100: a 9 by
    // 9 box has 81 and keeps its angle, a 20 by 5 box has exactly 100 and is searched.
    if (minSize * minSize > best)
        return result;
    const bramesh::Matrix4 f = fullMatrix(model);
    // One degree steps from 0 to 179; the factor converts degrees to radians. Half a turn is
    // enough because turning a box footprint by 180 degrees gives the same area again.
    for (int i = 0; i < 180; ++i) {
        bramesh::Matrix3 r;
        r.fromAngleAxis(bramesh::Vector3::unitZ, static_cast<float>(i) * 0.017453292f);
        const bramesh::Matrix4 c(r);
        // The candidate turn is applied after the current matrix, so it acts about the world Z
        // axis and adds to the orientation the model already has.
        bramesh::AABB candidate = geometryBox(model, c * f);
        extendXY(candidate, off.x, off.y);
        const float area = (candidate.max.x - candidate.min.x) * (candidate.max.y - candidate.min.y);
        // Strictly smaller, so the first of several equal angles is kept and a model that cannot
        // be improved stays at identity.
        if (area < best) {
            best = area;
            box = candidate;
            result = c;
        }
    }
    return result;
}

// Turns one entry into a voxel item and stores in attr.matrix the turn chosen for it, which
// setModelResultMatrix needs later to rebuild the pose. On false the item must not be packed; its
// id then gets no result and the entry is treated as not placed.
bool ModelLayout::getPackItemFromModel(packingModelAttr& attr, int id, std::shared_ptr<packing3D::PackItem>& item,
                                       const DatPackingPara& para, const bramesh::Vector3& origin)
{
    if (!item || !attr.model)
        return false;
    ModelPtr model = attr.model;
    const bramesh::Vector3 off = scaledSupportOffset(model);
    const bool hasOffset = off.x > kTiny || off.y > kTiny;
    const bramesh::Matrix4 f = fullMatrix(model);
    // When only picked models are laid out, the others still become items, but as fixed obstacles
    // that keep their place.
    const bool fixed = pickedOnly && !picked(model);
    // A scale factor near 0 fails the item instead of dividing by it.
    if (!(std::fabs(scaleMatrix[2][2]) > kTiny))
        return false;
    // The height is brought into the same scaled-down units as the tray: a frame of 300 under a Z
    // scale of 2 leaves 150.
    const float frameHeight = m_frameHeight / scaleMatrix[2][2];

    bramesh::AABB box = modelBox(model);
    bramesh::Matrix4 r = bramesh::Matrix4::identity;
    // A model in a group that is still assembled is not turned on its own, since that would change
    // its pose relative to the other members. Fixed models are not turned either.
    const bool grouped = model->modelGroup() && model->assembledAttr() != ModelAssembledAttr::Disassembled;
    const bool search = !fixed && !grouped;
    if (search)
        r = rotModel2MinBox(model, box, 10.0f);
    attr.matrix = r;
    auto slc = PublicFunc::modelToSlcModel(model);
    // Only the path without a search extends the box here, because the search has already included
    // the offset. Doing it on both paths would count the offset twice.
    if (!search) {
        if (slc)
            box = slc->calcAABB(f);
        extendXY(box, off.x, off.y);
    }
    // Supports reach down to the floor, so a raised obstacle with an offset blocks the space below
    // it too.
    if (fixed && hasOffset && box.min.z > 0.0f)
        box.min.z = 0.0f;
    // The voxelized volume ends at the frame height whatever the model's own top is.
    box.max.z = frameHeight;

    // The same product of turn and current matrix is used for voxelizing here and for the final
    // matrix later. If they differed, the model would not land where its voxels were packed.
    const bramesh::Matrix4 m = r * f;
    bool ok = false;
    if (slc) {
        ok = slc->data() && packing3D::Voxelizer::voxelizeMesh(slc->data()->data(), m, box, para.partInterval, item,
                                                               false, true);
    } else if (auto mesh = meshOf(model)) {
        ok = packing3D::Voxelizer::voxelizeMesh(mesh, m, box, para.partInterval, item, false, true);
    }
    if (!ok) {
        packing3D::Voxelizer::isForceStop(false);
        return false;
    }
    item->m_modelMatrix = m;
    // Remembers the extent of the grid, which is whole cells and can exceed the geometry: 21 cells
    // of 0.5 cover 10.5 even if the box is 10.2 wide. The result step aligns by this grid and not
    // by the geometry.
    m_grids[id] = bramesh::AABB(box.min, box.min + bramesh::Vector3(static_cast<float>(item->m_sizeX),
                                                                     static_cast<float>(item->m_sizeY),
                                                                     static_cast<float>(item->m_sizeZ)) *
                                                    item->m_cellSize);
    if (fixed) {
        item->m_fixed = true;
        // The packer counts X and Y from the origin corner of the packing area, so a fixed item's
        // world place is made relative to it. Z stays absolute because the floor is at 0.
        item->m_position = bramesh::Vector3(box.min.x - origin.x, box.min.y - origin.y, box.min.z);
    } else {
        item->m_fixed = false;
        // Movable items may turn only about Z, which keeps the side they stand on.
        item->enableRotX(false);
        item->enableRotY(false);
        item->enableRotZ(true);
    }
    item->m_itemId = static_cast<std::uint16_t>(id);
    if (!item->fillInner(false)) {
        packing3D::Voxelizer::isForceStop(false);
        return false;
    }
    if (hasOffset && item->m_sizeX > 0 && item->m_sizeY > 0 && item->m_sizeZ > 0) {
        // Fills the whole bottom layer so that nothing is packed into the ground the supports
        // need. Bits run along X first: with 4 cells in X, cell (1, 2) is bit 9.
        for (std::int64_t y = 0; y < item->m_sizeY; ++y)
            for (std::int64_t x = 0; x < item->m_sizeX; ++x)
                item->setBit(x + y * item->m_sizeX);
        // These values depend on the voxels, so they are computed again after the layer was filled
        // by hand.
        item->calFillRate();
        item->getFreeDegree();
        item->calProject();
    }
    return true;
}

// Packs a whole group as one item under an extra matrix. It reads the models' own matrices and not
// the overlay, so it describes the models as they stand and not a run in progress.
bool ModelLayout::getPackItemFromModel(std::vector<ModelPtr>& models, int id, std::shared_ptr<packing3D::PackItem>& item,
                                       const DatPackingPara& para, const bramesh::Matrix4& matrix)
{
    if (!item || models.empty())
        return false;
    const bramesh::AABB box = PublicFunc::getModelRealAABB(models, matrix, false);
    std::vector<std::shared_ptr<bramesh::Mesh>> meshes;
    std::vector<std::shared_ptr<bramesh::slc_data_t>> slcs;
    std::vector<bramesh::Matrix4> meshMatrices;
    std::vector<bramesh::Matrix4> slcMatrices;
    for (const auto& m : models) {
        if (auto slc = PublicFunc::modelToSlcModel(m)) {
            if (slc->data()) {
                slcs.push_back(slc->data()->data());
                slcMatrices.push_back(matrix * m->fullTransformedMatrix());
            }
        } else if (auto mesh = meshOf(m)) {
            meshes.push_back(mesh);
            meshMatrices.push_back(matrix * m->fullTransformedMatrix());
        }
    }
    // One matrix list serves both kinds of geometry, with all meshes first and the slice data
    // after them, matching the argument order below. For mesh A, slices B and mesh C the order is
    // A, C, B.
    std::vector<bramesh::Matrix4> matrices = meshMatrices;
    matrices.insert(matrices.end(), slcMatrices.begin(), slcMatrices.end());
    // A group in which no model has usable geometry fails here without calling the voxelizer.
    if (matrices.empty() ||
        !packing3D::Voxelizer::voxelizeMesh(meshes, slcs, matrices, box, para.partInterval, item, false, false)) {
        packing3D::Voxelizer::isForceStop(false);
        return false;
    }
    item->m_modelMatrix = matrices.front();
    item->m_fixed = false;
    item->enableRotX(false);
    item->enableRotY(false);
    item->enableRotZ(true);
    item->m_itemId = static_cast<std::uint16_t>(id);
    return true;
}

void ModelLayout::getPackItems(std::vector<std::shared_ptr<packing3D::PackItem>>& items,
                               std::vector<std::vector<ModelPtr>>& groups, const DatPackingPara& para,
                               const bramesh::Matrix4& matrix)
{
    // The id of an item is its group's index. Groups that fail are left out, so the ids may have
    // gaps and must be used for lookups instead of the position in items.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        auto item = std::make_shared<packing3D::PackItem>();
        if (getPackItemFromModel(groups[i], static_cast<int>(i), item, para, matrix))
            items.push_back(item);
    }
}

// Returns a number of projected cells and not an area in square units. All models count as one
// group, and 0 comes back when they could not be voxelized.
int ModelLayout::getProjectionArea(const std::vector<ModelPtr>& models, bramesh::Matrix4& matrix)
{
    DatPackingPara para;
    para.partInterval = 1.0f;
    std::vector<std::vector<ModelPtr>> groups{models};
    std::vector<std::shared_ptr<packing3D::PackItem>> items;
    getPackItems(items, groups, para, matrix);
    int count = 0;
    for (const auto& item : items)
        count += item->getProjectionXYCnt(0);
    return count;
}

void ModelLayout::getPackItems(std::vector<std::shared_ptr<packing3D::PackItem>>& items,
                               std::map<int, packingModelAttr>& idMap, const DatPackingPara& para,
                               bramesh::Vector3 origin, int first, int last, ProcessCB cb, void* user)
{
    if (idMap.empty())
        return;
    const double n = static_cast<double>(idMap.size());
    int done = 0;
    // An entry that fails stays in idMap but adds no item. It still counts as done, so progress
    // reaches the end value either way.
    for (auto& [id, attr] : idMap) {
        auto item = std::make_shared<packing3D::PackItem>();
        item->m_materialType = MaterialType::Default;
        currentItem = item;
        if (getPackItemFromModel(attr, id, item, para, origin))
            items.push_back(item);
        ++done;
        // With 4 entries and a range of 10 to 50 the reports are 20, 30, 40 and 50. The count n is
        // a double so that the division keeps its fraction.
        report(cb, user, first + static_cast<int>(done / n * (last - first)));
    }
}

// --- entries --------------------------------------------------------------------------------

void ModelLayout::getPackingIDMapForPicked(std::map<int, packingModelAttr>& idMap, ModelPtrs& models,
                                           std::map<int, std::vector<int>>& groupMap, bramesh::AABB& area,
                                           ModelPtrs& substitutes)
{
    // Works in two passes: the first collects which models form an entry and matter to the area,
    // the second chooses what stands for each entry, namely the model, a group box or a clipped
    // obstacle. groupMap holds indices into models, so that list must not be reordered before the
    // results are applied.
    const auto grouped = [](const ModelPtr& m) {
        return m->modelGroup() && m->assembledAttr() != ModelAssembledAttr::Disassembled;
    };
    std::map<ModelGroup*, int> groupIds;
    int next = 0;
    for (std::size_t k = 0; k < models.size(); ++k) {
        const ModelPtr& m = models[k];
        if (!grouped(m)) {
            if (picked(m) || area.intersectAndContain_2D(entryBox({m})))
                groupMap[next++] = {static_cast<int>(k)};
            continue;
        }
        ModelGroup* g = m->modelGroup().get();
        ModelPtrs members;
        for (const auto& o : models) {
            if (o->modelGroup().get() == g)
                members.push_back(o);
        }
        // An unpicked member is judged by the box of its whole group, so a group that reaches into
        // the area counts even if this member lies outside it.
        if (!picked(m) && !area.intersectAndContain_2D(entryBox(members)))
            continue;
        const auto it = groupIds.find(g);
        if (it != groupIds.end()) {
            groupMap[it->second].push_back(static_cast<int>(k));
        } else {
            groupIds[g] = next;
            groupMap[next++] = {static_cast<int>(k)};
        }
    }

    for (auto it = groupMap.begin(); it != groupMap.end();) {
        const int id = it->first;
        // A copy, because the branches below may erase the map node and still need the indices
        // afterwards.
        const std::vector<int> indices = it->second;
        if (indices.size() == 1) {
            const ModelPtr& m = models[indices[0]];
            const bramesh::AABB box = entryBox({m});
            // Picked models and those wholly inside the area take part as themselves. One that
            // crosses the edge is replaced by a block covering only the part inside, so that no
            // obstacle sticks out of the packing area.
            if (picked(m) || area.contain_2D(box)) {
                idMap[id] = packingModelAttr{m, bramesh::Matrix4::identity};
            } else if (auto obstacle = getIntersectAABB(area, box, 0.0f)) {
                idMap[id] = packingModelAttr{obstacle, bramesh::Matrix4::identity};
                substitutes.push_back(obstacle);
            } else {
                it = groupMap.erase(it);
                continue;
            }
            ++it;
            continue;
        }
        ModelPtrs members;
        bool allPicked = true;
        for (int k : indices) {
            members.push_back(models[k]);
            allPicked = allPicked && picked(models[k]);
        }
        // A group is moved as a whole or not at all. If one of its collected members is not
        // picked, all of them lose their picked state for this run and the group becomes an
        // obstacle.
        if (!allPicked) {
            const bramesh::AABB box = entryBox(members);
            for (const auto& m : members)
                setPicked(m, false);
            if (!area.contain_2D(box)) {
                // The entry is erased first and put back under the same id only if a clipped block
                // exists. The iterator then moves past the new entry, as it would otherwise be
                // handled a second time.
                it = groupMap.erase(it);
                if (area.intersectAndContain_2D(box)) {
                    if (auto obstacle = getIntersectAABB(area, box, 0.0f)) {
                        groupMap[id] = indices;
                        idMap[id] = packingModelAttr{obstacle, bramesh::Matrix4::identity};
                        substitutes.push_back(obstacle);
                        it = std::next(groupMap.find(id));
                    }
                }
                continue;
            }
        }
        ModelPtr b = boxModel(members);
        // The box model is new and has no state in the snapshot, so it is given the group's state.
        // This decides whether its item is fixed or movable.
        setPicked(b, allPicked);
        idMap[id] = packingModelAttr{b, bramesh::Matrix4::identity};
        substitutes.push_back(b);
        ++it;
    }
}

void ModelLayout::groupPackingModels(std::map<int, packingModelAttr>& idMap, ModelPtrs& models,
                                     std::map<int, std::vector<int>>& groupMap, ModelPtrs& substitutes)
{
    // The shared helper fills the maps from the models' own matrices, which is enough while the
    // overlay is empty, as in the first step of a run.
    std::vector<int> merged;
    PublicFunc::getGroupPackingModels(idMap, models, groupMap, merged, substitutes, false);
    if (m_matrices.empty())
        return;
    // Box models over members that an earlier lane moved.
    substitutes.clear();
    for (auto& [id, indices] : groupMap) {
        // Entries with one model keep that model, whose overlay matrix is found through
        // fullMatrix. Only group boxes hold a position of their own and have to be rebuilt.
        if (indices.size() < 2)
            continue;
        ModelPtrs members;
        for (int k : indices)
            members.push_back(models[k]);
        idMap[id].model = boxModel(members);
        substitutes.push_back(idMap[id].model);
    }
}

// --- results --------------------------------------------------------------------------------

void ModelLayout::setModelResultMatrix(const ModelPtrs& models, std::map<int, packingModelAttr>& idMap,
                                       std::map<ModelPtr, bramesh::Matrix4>& resultMap,
                                       const std::vector<packing3D::packResult_t>& results, const DatPackingPara& para,
                                       const bramesh::Vector3& c, const bramesh::Vector3& o,
                                       std::map<int, std::vector<int>>& groupMap)
{
    // A zero region stands for the whole tray, so its width tells whether one was given.
    const bool regionSet = static_cast<double>(para.region.getSize().x) > 0.0001;
    for (const auto& r : results) {
        // Copied because the entry is erased at the end of this pass. What is left in groupMap
        // after the loop are exactly the entries without a result.
        const std::vector<int> indices = groupMap[r.id];
        if (!indices.empty()) {
            const packingModelAttr& attr = idMap[r.id];
            const ModelPtr& s = attr.model;
            const bramesh::Matrix4& a = attr.matrix;
            const bramesh::Matrix4& rot = r.transform;
            const bramesh::Vector3 p = r.position;
            for (int index : indices) {
                const ModelPtr& m = models[index];
                const bramesh::Matrix4 fm = fullMatrix(m);
                if (pickedOnly && !picked(m)) {
                    resultMap[m] = fm;
                    continue;
                }
                // Once a model is out of the layout, another negative result leaves it where it
                // was parked instead of moving it again. beginRun starts all inputs as inside.
                bool& inside = inLayout[m];
                if (!inside && p.x < 0.0f) {
                    resultMap[m] = fm;
                    continue;
                }
                inside = p.x >= 0.0f;
                bramesh::AABB e;
                if (indices.size() == 1) {
                    e = geometryBox(m, rot * a * fm);
                    const bramesh::Vector3 off = scaledSupportOffset(m);
                    extendXY(e, off.x, off.y);
                } else {
                    e = geometryBox(s, rot * a * s->fullTransformedMatrix());
                    const bramesh::Vector3 off = scaledSupportOffset(s);
                    extendXY(e, off.x, off.y);
                }
                bramesh::Vector3 q = p;
                // A position outside the packed area should refer to the tray and not the region,
                // so the region's corner is taken out again. With a tray 200 wide, region.min.x 20
                // and p.x -30, q.x is -150; adding o.x of 20.1 gives -129.9, about 30 left of the
                // tray edge at -100.
                if (regionSet && static_cast<double>(p.x) < -0.001) {
                    q.x = p.x - para.region.min.x - c.x / 2;
                    q.y = p.y - para.region.min.y - c.y / 2;
                }
                // The grid reaches up to one cell past the geometry on its
                // maximum sides; a quarter turn brings that padding to a
                // minimum side, so the turned grid's corner is what lands
                // on the packed position.
                bramesh::Vector3 corner = e.min;
                if (const auto g = m_grids.find(r.id); g != m_grids.end()) {
                    // The stored grid already includes the first turn, so only the packer's
                    // rotation is applied. A grid from (0, 0) to (10, 5) turned by 90 degrees
                    // spans X -5 to 0 and Y 0 to 10, giving the corner (-5, 0). Z keeps the
                    // geometry's own minimum.
                    const bramesh::AABB turned = PublicFunc::calcAABB(
                        {g->second.min, g->second.max, bramesh::Vector3(g->second.min.x, g->second.max.y, 0.0f),
                         bramesh::Vector3(g->second.max.x, g->second.min.y, 0.0f)},
                        rot);
                    corner.x = turned.min.x;
                    corner.y = turned.min.y;
                }
                const bramesh::Vector3 t = o + q - corner;
                // Read from right to left: the current pose, the turn that shrank the footprint,
                // the packer's rotation, then the shift. The corner was measured after both turns,
                // so the shift has to come last.
                resultMap[m] = translation(t) * rot * a * fm;
            }
        }
        groupMap.erase(r.id);
    }
    for (const auto& [id, indices] : groupMap) {
        std::printf("--------remaining models---------\n");
        // Parked beside the tray whenever the entry is known, whatever ids
        // were dropped before it.
        if (indices.empty() || !idMap.count(id))
            continue;
        const packingModelAttr& attr = idMap[id];
        for (int index : indices) {
            const ModelPtr& m = models[index];
            const bramesh::Matrix4 fm = fullMatrix(m);
            if (pickedOnly && !picked(m)) {
                resultMap[m] = fm;
                continue;
            }
            const bramesh::AABB e = indices.size() == 1 ? geometryBox(m, attr.matrix * fm)
                                                        : geometryBox(attr.model, attr.model->fullTransformedMatrix());
            // Puts the box's maximum corner 50 beyond the left edge and 15 beyond the front edge
            // of a layout of size c centred on the origin. For 200 by 100 that corner lands at
            // (-150, -65). The height does not change.
            resultMap[m] = translation(bramesh::Vector3(-(c.x / 2 + 50 + e.max.x), -(c.y / 2 + 15 + e.max.y), 0.0f)) *
                           attr.matrix * fm;
        }
    }
    std::fflush(stdout);
}

// --- drivers ------------------------------------------------------------------------------------

void ModelLayout::beginRun(const ModelPtrs& models, bool picked)
{
    // Drops all state of the previous run. The maps are keyed by raw addresses, so entries left
    // from models that no longer exist could be taken for new ones. This has to run before
    // anything asks for matrices or picked states.
    inLayout.clear();
    pickedOnly = picked;
    m_matrices.clear();
    m_meshes.clear();
    m_picked.clear();
    m_unpicked.clear();
    m_inputs.clear();
    m_old.clear();
    m_grids.clear();
    m_inputOrder.clear();
    m_packed.clear();
    m_inRun = true;
    for (const auto& m : models) {
        // emplace keeps the first index if a model is listed twice.
        m_inputOrder.emplace(m.get(), m_inputOrder.size());
        m_inputs.insert(m.get());
        m_picked[m.get()] = m->isPicked();
        // Holds both matrices as they were before the run, for the undo command. The keys are
        // shared pointers, so this map also keeps the inputs alive, and newMatrices walks it.
        m_old[m] = {m->transformedMatrix(), m->initMatrix()};
        inLayout[m] = true;
    }
    readFrameHeight();
}

void ModelLayout::readFrameHeight()
{
    const Scene* scene = Singleton<Scene>::getInstance();
    // Without a frame the height is 0, and the item boxes then end at the floor.
    m_frameHeight = scene->frame() ? scene->frame()->frameSize().z : 0.0f;
}

void ModelLayout::applyResults(const std::map<ModelPtr, bramesh::Matrix4>& results)
{
    for (const auto& [m, matrix] : results)
        m_matrices[m.get()] = matrix;
}

// Lists every input, including those that did not move, so the caller gets a complete set and
// needs no merging.
std::map<ModelPtr, bramesh::Matrix4> ModelLayout::newMatrices() const
{
    std::map<ModelPtr, bramesh::Matrix4> out;
    for (const auto& [m, old] : m_old)
        out[m] = fullMatrix(m);
    return out;
}

// One packing pass over a box: build the entries, voxelize, pack, then write the matrices to the
// overlay. It returns false only when there was nothing to pack; true does not mean that every
// model found a place.
bool ModelLayout::packStep(ModelPtrs& models, float interval, const bramesh::AABB& box, const bramesh::AABB& region,
                           packing3D::PACKORDER order, int itemsFrom, int itemsTo, ProcessCB cb, void* user,
                           ModelPtrs& substitutes, const bramesh::Vector3& resultSize, bool reportFirst)
{
    std::map<int, packingModelAttr> idMap;
    std::map<int, std::vector<int>> groupMap;
    bramesh::AABB area = box;
    if (pickedOnly)
        getPackingIDMapForPicked(idMap, models, groupMap, area, substitutes);
    else
        groupPackingModels(idMap, models, groupMap, substitutes);
    if (reportFirst)
        report(cb, user, itemsFrom);
    if (idMap.empty())
        return false;
    if (!reportFirst)
        report(cb, user, itemsFrom);
    DatPackingPara para;
    para.partInterval = interval;
    para.iterations = 1;
    para.region = region;
    // The packing area starts 0.1 inside the box, and cx and cy below are 0.2 smaller than it,
    // which leaves 0.1 free on each side. A box 200 wide gives 199.8.
    const bramesh::Vector3 origin(box.min.x + 0.1f, box.min.y + 0.1f, 0.0f);
    QElapsedTimer timer;
    timer.start();
    std::vector<std::shared_ptr<packing3D::PackItem>> items;
    getPackItems(items, idMap, para, origin, itemsFrom, itemsTo, cb, user);
    report(cb, user, itemsTo);
    if (order == packing3D::ORDER_Z0XY)
        qDebug() << "Voxelizer time: " << timer.elapsed() * 0.001;
    // Height the packer needs. Fixed items may be raised, so their base is added; movable ones
    // count from the floor. An interval of 2 and a tallest item of 40 give 44 below.
    float h = 0.0f;
    for (const auto& item : items)
        h = std::max(h, static_cast<float>(item->m_sizeZ) * item->m_cellSize + (item->m_fixed ? item->m_position.z : 0.0f));
    const float cx = box.getSize().x - 0.2f;
    const float cy = box.getSize().y - 0.2f;
    std::vector<packing3D::packResult_t> results;
    if (!items.empty()) {
        PackerGuard guard{packer};
        const float depthLength = order == packing3D::ORDER_Z0XY ? m_traySize.y : cy;
        packer = new packing3D::PackingPro(items, depthLength, cx, cy, 2 * interval + h, interval, false, pickedOnly,
                                           pickedOnly);
        packer->doPack_2DLayout(para.iterations, bramesh::AABB::zero, order, nullptr, nullptr);
        float fill = 0.0f, height = 0.0f;
        std::vector<unsigned> counts;
        std::vector<packing3D::packmaterial_t> materials;
        results = packer->getResult(fill, height, counts, materials);
    }
    report(cb, user, order == packing3D::ORDER_Z0XY ? 80 : m_laneAfterPack);
    // setModelResultMatrix erases the entries it handles, so the full list is kept for the steps
    // after it.
    const std::map<int, std::vector<int>> entries = groupMap;
    std::vector<int> unplaced;
    for (const auto& [id, indices] : entries) {
        const auto r = std::find_if(results.begin(), results.end(),
                                    [id = id](const packing3D::packResult_t& p) { return p.id == id; });
        // An entry is unplaced if it has no result, as when voxelizing failed, or if the packer
        // gave it a negative position.
        if (r == results.end() || r->position.x < 0.0f || r->position.y < 0.0f)
            unplaced.push_back(id);
    }
    // Has to be taken before applyResults changes the overlay, because keepMostOnTray receives it
    // as the state from before the pass.
    const FloorState beforePass = floorState();
    for (const auto& [id, indices] : entries) {
        if (std::find(unplaced.begin(), unplaced.end(), id) != unplaced.end())
            continue;
        // Only models this pass really placed are marked as packed; fixed obstacles just kept
        // their position.
        for (int index : indices)
            if (!(pickedOnly && !picked(models[std::size_t(index)])))
                m_packed.insert(models[std::size_t(index)].get());
    }
    std::map<ModelPtr, bramesh::Matrix4> resultMap;
    setModelResultMatrix(models, idMap, resultMap, results, para, resultSize, origin, groupMap);
    applyResults(resultMap);
    const bool yFastest = order == packing3D::ORDER_Z0YX;
    // Boxes may reach the packing box's edges: the frame rule allows it.
    const bramesh::AABB floor(bramesh::Vector3(box.min.x, box.min.y, 0.0f), bramesh::Vector3(box.max.x, box.max.y, 0.0f));
    // Both follow-up steps come after applyResults, so that lookups through the overlay give the
    // places just packed.
    retryOnFreeFloor(models, entries, unplaced, floor, interval, yFastest);
    keepMostOnTray(models, entries, beforePass, floor, interval, yFastest);
    // The substitutes end with the caller's list. Their states are removed first, since a later
    // object at the same address would otherwise inherit them.
    for (const auto& s : substitutes)
        m_picked.erase(s.get());
    return true;
}

void ModelLayout::make3DLayout2(ModelPtrs& models, float interval, bool picked, const bramesh::AABB& region,
                                ProcessCB cb, void* user)
{
    if (models.empty())
        return;
    beginRun(models, picked);
    // Checked before the first division by a scale factor. The exception leaves through
    // compute3DLayout, where RunEnd still ends the run.
    if (!scaleUsable())
        throw std::invalid_argument("layout scale factor near 0");
    // Packing happens in unscaled units, so the tray shrinks instead of the models growing: a
    // width of 200 under a scale of 2 is packed as 100.
    const float sx = width / scaleMatrix[0][0];
    const float sy = depth / scaleMatrix[1][1];
    m_traySize = bramesh::Vector3(sx, sy, 0.0f);
    // Counted before anything moves; compute3DLayout compares the outcome with this number.
    m_clearBefore = clearOnTray();
    bramesh::AABB box(bramesh::Vector3(-sx / 2, -sy / 2, 0.0f), bramesh::Vector3(sx / 2, sy / 2, 0.0f));
    bramesh::AABB used = bramesh::AABB::zero;
    if (static_cast<double>(region.getSize().x) > 0.0001) {
        box = scaledDown(region);
        used = box;
    }
    report(cb, user, 5);
    // Sorting must be finished before packStep, whose entries refer to models by index.
    bramesh::introSort(models.begin(), models.end(), ModelSortHighFunc1);
    ModelPtrs substitutes;
    m_recorded = false;
    if (!packStep(models, interval, box, used, packing3D::ORDER_Z0XY, 10, 50, cb, user, substitutes, m_traySize, true))
        return;
    m_recorded = true;
}

// Divides by all three scale factors without testing them, so callers check scaleUsable first.
bramesh::AABB ModelLayout::scaledDown(const bramesh::AABB& box) const
{
    bramesh::AABB out = box;
    for (bramesh::Vector3* corner : {&out.min, &out.max})
        *corner = bramesh::Vector3(corner->x / scaleMatrix[0][0], corner->y / scaleMatrix[1][1],
                                   corner->z / scaleMatrix[2][2]);
    return out;
}

void ModelLayout::make3DLayout_MinY2(ModelPtrs& models, float interval, bool picked, ProcessCB cb, void* user)
{
    if (models.empty())
        return;
    beginRun(models, picked);
    if (!scaleUsable())
        throw std::invalid_argument("layout scale factor near 0");
    const int n = std::max(1, static_cast<int>(channelCount));
    std::vector<bramesh::AABB> lanes;
    for (int k = 0; k < n; ++k) {
        // Splits the depth into n equal strips centred on 0. A depth of 300 with 3 lanes gives
        // -150 to -50, -50 to 50 and 50 to 150.
        const float y0 = (static_cast<float>(k) * depth) / static_cast<float>(n) + (-depth / 2);
        const float y1 = (static_cast<float>(k + 1) * depth) / static_cast<float>(n) + (-depth / 2);
        lanes.push_back(scaledDown(bramesh::AABB(bramesh::Vector3(-width / 2, y0, 0.0f), bramesh::Vector3(width / 2, y1, 0.0f))));
    }
    m_traySize = bramesh::Vector3(width / scaleMatrix[0][0], depth / scaleMatrix[1][1], 0.0f);
    m_clearBefore = clearOnTray();
    bramesh::introSort(models.begin(), models.end(), ModelSortHighFunc1);
    m_recorded = false;
    const float s = 100.0f / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        // Each lane owns an equal share of the progress. With 4 lanes the second starts at 25,
        // voxelizes from 27 to 37 and reports 45 after packing.
        const int base = static_cast<int>(static_cast<float>(k) / static_cast<float>(n) * 100.0f);
        m_laneAfterPack = base + static_cast<int>(s * 0.8f);
        const bramesh::AABB& lane = lanes[k];
        ModelPtrs substitutes;
        const bool packed = packStep(models, interval, lane, bramesh::AABB::zero, packing3D::ORDER_Z0YX,
                                     base + static_cast<int>(s * 0.1f), base + static_cast<int>(s * 0.5f), cb, user,
                                     substitutes, lane.getSize(), false);
        if (!packed) {
            // A lane with nothing to pack does not end the run. If it is the last one, the results
            // of the earlier lanes still have to count.
            if (k == n - 1)
                m_recorded = true;
            report(cb, user, base + static_cast<int>(s));
            continue;
        }
        report(cb, user, base + static_cast<int>(s * 0.9f));
        ModelPtrs remaining;
        // Whole groups are tested against the lane, so one member outside sends all members on to
        // the next lane. Models that fit drop out of the list and are not moved by later lanes.
        for (const auto& g : groupModels(models)) {
            if (!lane.contain_2D(modelsBox(g)))
                remaining.insert(remaining.end(), g.begin(), g.end());
        }
        if (remaining.empty()) {
            m_recorded = true;
            return;
        }
        models = remaining;
        report(cb, user, base + static_cast<int>(s));
        if (k == n - 1) {
            m_recorded = true;
            report(cb, user, 100);
        }
    }
}

// Takes the list by value because the drivers sort and shorten it. An empty map means that no new
// layout is to be applied: nothing was packed, or the old arrangement was kept.
std::map<ModelPtr, bramesh::Matrix4> ModelLayout::compute3DLayout(ModelPtrs models, float interval, bool picked,
                                                                  LayoutMethod method, const bramesh::AABB& region,
                                                                  ProcessCB cb, void* user)
{
    m_recorded = false;
    m_kept = false;
    // Ends the run on every way out, exceptions included. Otherwise setPicked would go on judging
    // models by the inputs of a finished run.
    struct RunEnd
    {
        bool& inRun;
        ~RunEnd() { inRun = false; }
    } runEnd{m_inRun};
    // Masking out bit 2 sends the values 0 and 2 to the whole-tray layout and the others, such as
    // 1 and 3, to the lanes.
    if ((static_cast<int>(method) & ~2) != 0) {
        make3DLayout_MinY2(models, interval, picked, cb, user);
    } else {
        QElapsedTimer timer;
        timer.start();
        make3DLayout2(models, interval, picked, region, cb, user);
        qDebug() << "Layout time: " << timer.elapsed() * 0.001;
    }
    if (m_recorded) {
        // Comes before the count below, so the comparison sees the final places.
        setApartBesideTray(interval);
        // Never fewer models on the tray and clear than the run found.
        if (clearOnTray() < m_clearBefore) {
            // Clearing the overlay makes the models' own matrices valid again, and m_kept records
            // that the run was discarded on purpose.
            m_matrices.clear();
            m_recorded = false;
            m_kept = true;
        }
    }
    return m_recorded ? newMatrices() : std::map<ModelPtr, bramesh::Matrix4>{};
}

void ModelLayout::Auto3DLayout(ModelPtrs& models, float interval, bool picked, LayoutMethod method,
                               const bramesh::AABB& region, ProcessCB cb, void* user)
{
    std::map<ModelPtr, bramesh::Matrix4> placed = compute3DLayout(models, interval, picked, method, region, cb, user);
    PickContainer* picks = Singleton<PickContainer>::getInstance();
    // The real selection is updated even when no layout results, because groups that were only
    // partly picked have been unpicked for the run.
    for (const auto& m : m_unpicked)
        picks->removeModel(m, true);
    // Nothing is put on the command stack for a run without a result, so the user gets no empty
    // undo step.
    if (placed.empty())
        return;
    Model3dLayoutCommand::OldMatrices old;
    for (const auto& [m, pair] : m_old)
        old[m] = pair;
    Singleton<CommandManager>::getInstance()->callCommand(new Model3dLayoutCommand(std::move(placed), old), true);
}

} // namespace graph
