// Which models of a tray overlap: support boxes compared in x and y where a
// support boundary or wrap applies, then an exact test on 0.2 mm voxels
// through the installed checker. Reads only the records.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "bramesh/Mesh.h"

#include "graph/CollisionInfo.h"
#include "graph/CollisionVoxels.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSlcData.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"
#include "graph/VoxelCollision.h"

namespace graph {

namespace {

constexpr float kVoxelSize = 0.2f;

// Parts of one group are never tested against each other, unless both
// belong to a taken-apart assembly.
bool mayCollide(const CollisionInfo& a, const CollisionInfo& b)
{
    if (!a.group || a.group != b.group)
        return true;
    return a.assembled == ModelAssembledAttr::Disassembled && b.assembled == ModelAssembledAttr::Disassembled;
}

bramesh::AABB overlapOf(const bramesh::AABB& a, const bramesh::AABB& b)
{
    return bramesh::AABB(bramesh::Vector3(std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y),
                                          std::max(a.min.z, b.min.z)),
                         bramesh::Vector3(std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y),
                                          std::min(a.max.z, b.max.z)));
}

// Calls visit(i, j), i < j, for every pair of boxes whose x ranges may meet
// as closed intervals: each pair the box tests below can pass, and more. A
// sweep over the boxes sorted by their lowest x, so a tray of thousands of
// models costs far fewer than all n^2 / 2 pairs. A NaN bound in x compares
// false both ways in the box tests, so such a box is paired with all.
template <class BoxOf, class Visit>
void forPairsMeetingInX(std::size_t n, BoxOf boxOf, Visit visit)
{
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> wild(n, 0);
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bramesh::AABB& b = boxOf(i);
        if (std::isnan(b.min.x) || std::isnan(b.max.x))
            wild[i] = 1;
        else
            order.push_back(std::uint32_t(i));
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return boxOf(a).min.x < boxOf(b).min.x; });
    for (std::size_t p = 0; p < order.size(); ++p) {
        const float reach = boxOf(order[p]).max.x;
        for (std::size_t q = p + 1; q < order.size() && !(boxOf(order[q]).min.x > reach); ++q)
            visit(std::min(order[p], order[q]), std::max(order[p], order[q]));
    }
    for (std::size_t w = 0; w < n; ++w) {
        if (!wild[w])
            continue;
        for (std::size_t i = 0; i < n; ++i)
            if (i != w && (!wild[i] || i > w))
                visit(std::min(i, w), std::max(i, w));
    }
}

// Bit for bit: the voxels of equal inputs are equal, and any changed bit
// (even -0 for 0) only costs a fresh voxelisation.
template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::shared_ptr<VoxelCollision::Item> voxelise(VoxelCollision& checker, const CollisionInfo& r, float voxelSize)
{
    std::shared_ptr<VoxelCollision::Item> item;
    if (r.mesh)
        item = checker.voxelizeMesh(r.mesh, r.transform, r.box, voxelSize);
    else if (r.slc)
        item = checker.voxelizeSlc(r.slc, r.transform, r.box, voxelSize);
    return item;
}

} // namespace

std::unique_lock<std::mutex> CollisionVoxels::begin(const std::shared_ptr<VoxelCollision>& checker)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_drop.exchange(false) || checker != m_checker) {
        m_last.clear();
        m_checker = checker;
    }
    m_next.clear();
    m_equal.clear();
    m_voxelised = m_reused = 0;
    return lock;
}

bool CollisionVoxels::sameMesh(const std::shared_ptr<bramesh::Mesh>& a, const std::shared_ptr<bramesh::Mesh>& b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const auto key = std::make_pair(a.get(), b.get());
    const auto found = m_equal.find(key);
    if (found != m_equal.end())
        return found->second;
    const bool same = sameBits(a->m_vertices, b->m_vertices) && sameBits(a->m_indices, b->m_indices);
    m_equal.emplace(key, same);
    return same;
}

std::shared_ptr<VoxelCollision::Item> CollisionVoxels::voxels(const CollisionInfo& info, float voxelSize)
{
    if (!m_checker)
        return nullptr;
    const Model* key = info.model.get();
    // Contour models hand over their live data, which the cache cannot tell
    // apart from an edited copy: always voxelised.
    const bool keep = key && info.mesh && !info.slc && !m_next.count(key);
    if (keep) {
        const auto last = m_last.find(key);
        if (last != m_last.end()) {
            Entry& e = last->second;
            // The same model, not a new one at a freed address.
            const bool sameModel = !e.model.owner_before(info.model) && !info.model.owner_before(e.model);
            if (sameModel && e.voxelSize == voxelSize && sameBits(e.transform, info.transform) &&
                sameBits(e.box, info.box) && sameMesh(e.mesh, info.mesh)) {
                ++m_reused;
                auto item = e.item;
                m_next.emplace(key, std::move(e));
                m_last.erase(last);
                return item;
            }
        }
    }
    auto item = voxelise(*m_checker, info, voxelSize);
    ++m_voxelised;
    if (item && keep)
        m_next.emplace(key, Entry{info.model, info.mesh, info.transform, info.box, voxelSize, item});
    return item;
}

void CollisionVoxels::release()
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        m_drop = true;
        return;
    }
    m_last.clear();
    m_checker.reset();
}

std::size_t CollisionVoxels::kept()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last.size();
}

void CollisionVoxels::end()
{
    m_last.swap(m_next);
    m_next.clear();
    m_equal.clear();
}

CollisionInfo CollisionInfo::fromModel(const std::shared_ptr<Model>& model, bool geometry)
{
    MeshCopies copies;
    return fromModel(model, geometry, copies);
}

CollisionInfo CollisionInfo::fromModel(const std::shared_ptr<Model>& model, bool geometry, MeshCopies& copies)
{
    CollisionInfo info;
    info.model = model;
    if (!model)
        return info;
    info.box = model->aabb();
    info.checkBox = info.box;
    info.transform = model->fullTransformedMatrix();
    info.group = model->modelGroup();
    info.assembled = model->assembledAttr();
    if (!geometry)
        return info;
    if (auto mesh = PublicFunc::modelToMeshModel(model)) {
        // The voxel test reads positions and corner indices only; the full
        // maths mesh (normals, shells, adjacency) would cost the GUI thread
        // seconds on a mesh of millions of triangles, at every check.
        if (const auto& source = mesh->getModelMesh()) {
            std::shared_ptr<bramesh::Mesh>& copy = copies[source.get()];
            if (!copy) {
                copy = std::make_shared<bramesh::Mesh>();
                copy->m_vertices = source->vertices();
                copy->m_indices = source->allFacets();
            }
            info.mesh = copy;
        }
    } else if (auto slc = PublicFunc::modelToSlcModel(model)) {
        if (slc->data())
            info.slc = slc->data()->data();
    }
    return info;
}

void PublicFunc::collisionCheck(std::vector<CollisionInfo>& infos, float gap)
{
    collisionCheck(infos, gap, nullptr);
}

void PublicFunc::collisionCheck(std::vector<CollisionInfo>& infos, float gap, CollisionVoxels* reuse)
{
    collisionCheck(infos, gap, reuse, std::function<bool()>());
}

void PublicFunc::collisionCheck(std::vector<CollisionInfo>& infos, float, CollisionVoxels* reuse,
                                const std::function<bool()>& stopped)
{
    const auto halted = [&] { return stopped && stopped(); };
    const std::size_t n = infos.size();
    if (n < 2)
        return;
    const auto checker = voxelCollision();

    std::vector<std::shared_ptr<VoxelCollision::Item>> items(n);
    // Kept items are shared with the cache: it stays held while they are used.
    std::unique_lock<std::mutex> held;
    if (checker) {
        if (reuse)
            held = reuse->begin(checker);
        for (std::size_t i = 0; i < n; ++i) {
            if (halted())
                break;
            const CollisionInfo& r = infos[i];
            std::shared_ptr<VoxelCollision::Item> item =
                reuse ? reuse->voxels(r, kVoxelSize) : voxelise(*checker, r, kVoxelSize);
            if (!item) {
                checker->setForceStop(false);
                continue;
            }
            item->transform = r.transform;
            item->position = r.box.min;
            item->id = std::uint16_t(i);
            items[i] = std::move(item);
        }
        if (reuse)
            reuse->end();
    }
    if (halted())
        return;
    for (auto& r : infos)
        r.collides = false;

    // The flags only ever go up, so the order the pairs come in is free.
    if (std::any_of(infos.begin(), infos.end(), [](const CollisionInfo& r) { return r.useCheckBox; }))
        forPairsMeetingInX(
            n, [&](std::size_t i) -> const bramesh::AABB& { return infos[i].checkBox; },
            [&](std::size_t i, std::size_t j) {
                if (!(infos[i].useCheckBox || infos[j].useCheckBox) || !mayCollide(infos[i], infos[j]))
                    return;
                if (infos[i].checkBox.intersectAndContain_2D(infos[j].checkBox))
                    infos[i].collides = infos[j].collides = true;
            });

    if (!checker)
        return;
    // Each anchor's later neighbours, in index order as the voxel test has
    // always been handed them.
    std::vector<std::vector<std::uint32_t>> later(n);
    forPairsMeetingInX(
        n, [&](std::size_t i) -> const bramesh::AABB& { return infos[i].box; },
        [&](std::size_t k, std::size_t l) {
            if (items[k] && items[l])
                later[k].push_back(std::uint32_t(l));
        });
    for (std::size_t k = 0; k < n; ++k) {
        if (!items[k])
            continue;
        if (halted())
            return;
        std::sort(later[k].begin(), later[k].end());
        const bramesh::AABB& anchorBox = infos[k].box;
        std::vector<std::shared_ptr<VoxelCollision::Item>> candidates;
        std::vector<std::size_t> indexOf;
        bramesh::AABB candidateBox = bramesh::AABB::invalid;
        for (const std::size_t l : later[k]) {
            if (!mayCollide(infos[k], infos[l]) || !anchorBox.intersect(infos[l].box))
                continue;
            items[l]->fixed = true;
            items[l]->position = infos[l].box.min;
            candidates.push_back(items[l]);
            indexOf.push_back(l);
            candidateBox.merge(infos[l].box);
        }
        if (candidates.empty())
            continue;
        items[k]->fixed = false;
        items[k]->position = anchorBox.min;
        bramesh::AABB range = overlapOf(anchorBox, candidateBox);
        bramesh::AABB frame = anchorBox;
        frame.merge(candidateBox);
        const bramesh::Vector3 origin = frame.min;
        items[k]->position -= origin;
        for (auto& c : candidates)
            c->position -= origin;
        range.min -= origin;
        range.max -= origin;
        const bramesh::Vector3 size = frame.max - frame.min + bramesh::Vector3(0.4f, 0.4f, 0.4f);
        std::vector<std::uint8_t> hits;
        if (checker->isCollide(size, kVoxelSize, *items[k], candidates, range.min, range.max, hits)) {
            infos[k].collides = true;
            for (std::size_t m = 0; m < indexOf.size(); ++m)
                if (!infos[indexOf[m]].collides)
                    infos[indexOf[m]].collides = m < hits.size() && hits[m] != 0;
        }
    }
}

} // namespace graph

namespace graph {

bool Scene::collideCheck(const std::shared_ptr<Model>& moving, const std::shared_ptr<Model>& fixed)
{
    constexpr float kSize = 0.3f;
    const auto checker = voxelCollision();
    if (!checker || !moving || !fixed)
        return false;
    const CollisionInfo a = CollisionInfo::fromModel(moving);
    const CollisionInfo b = CollisionInfo::fromModel(fixed);
    checker->setForceStop(false);
    const auto first = voxelise(*checker, a, kSize);
    const auto second = voxelise(*checker, b, kSize);
    if (!first || !second || !a.box.intersect(b.box))
        return false;
    first->id = 0;
    second->id = 1;
    first->fixed = false;
    second->fixed = true;
    bramesh::AABB range = overlapOf(a.box, b.box);
    bramesh::AABB frame = a.box;
    frame.merge(b.box);
    first->position = a.box.min - frame.min;
    second->position = b.box.min - frame.min;
    range.min -= frame.min;
    range.max -= frame.min;
    const bramesh::Vector3 size = frame.max - frame.min + bramesh::Vector3(0.6f, 0.6f, 0.6f);
    std::vector<std::uint8_t> hits;
    return checker->isCollide(size, kSize, *first, {second}, range.min, range.max, hits);
}

} // namespace graph
