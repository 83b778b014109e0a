// What the packer's single pass leaves: the models it set beside the
// container get another try on the free floor, a fresh layout of the step's
// boxes competes with the pass, and models without room go beside the tray
// apart. "Clear" is counted by the frame and overlap checks' own rules.

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/ModelLayout.h"
#include "FrameRule.h"
#include "Layout3D_p.h"

namespace graph {

using namespace layout3d;

// --- what the single pass leaves --------------------------------------------------------------

// The box the overlap and frame rules test: the geometry at the run's
// matrices, grown in x and y by the support margin.
bramesh::AABB ModelLayout::supportBox(const ModelPtrs& models) const
{
    bramesh::AABB out = bramesh::AABB::invalid;
    for (const auto& m : models) {
        bramesh::AABB b = modelBox(m);
        const bramesh::Vector3 o = scaledSupportOffset(m);
        extendXY(b, std::max(0.0f, o.x), std::max(0.0f, o.y));
        out.merge(b);
    }
    return out;
}

namespace {

// At least the spacing apart along x or along y; at the narrow gap, apart
// as the overlap rule sees it (the gap only sets the candidate corners).
bool apart(const bramesh::AABB& a, const bramesh::AABB& b, float spacing)
{
    if (spacing <= kNarrowGap)
        return !a.intersectAndContain_2D(b);
    return a.min.x >= b.max.x + spacing || b.min.x >= a.max.x + spacing || a.min.y >= b.max.y + spacing ||
           b.min.y >= a.max.y + spacing;
}

} // namespace

// Entries of one packing step that move as one, with their support box at
// the run's matrices.
struct ModelLayout::FloorEntry
{
    ModelPtrs members;
    bramesh::AABB box;
};

std::vector<ModelLayout::FloorEntry> ModelLayout::floorEntries(const ModelPtrs& models,
                                                               const std::map<int, std::vector<int>>& entries,
                                                               const std::vector<int>& ids) const
{
    std::vector<FloorEntry> out;
    for (int id : ids) {
        const auto it = entries.find(id);
        if (it == entries.end())
            continue;
        FloorEntry e;
        for (int index : it->second) {
            const ModelPtr& m = models[std::size_t(index)];
            if (!(pickedOnly && !picked(m)))
                e.members.push_back(m);
        }
        if (e.members.empty())
            continue;
        e.box = supportBox(e.members);
        out.push_back(std::move(e));
    }
    return out;
}

// The support boxes inside the area of every model of the run but those
// about to move.
std::vector<bramesh::AABB> ModelLayout::floorTaken(const std::vector<FloorEntry>& moving,
                                                   const bramesh::AABB& area) const
{
    std::unordered_set<Model*> skip;
    for (const auto& e : moving)
        for (const auto& m : e.members)
            skip.insert(m.get());
    std::vector<bramesh::AABB> taken;
    for (const auto& [m, old] : m_old) {
        if (skip.count(m.get()))
            continue;
        const bramesh::AABB b = supportBox({m});
        if (area.intersectAndContain_2D(b))
            taken.push_back(b);
    }
    return taken;
}

// Each entry in turn at the lowest corner, in the pass's scan order, where
// its support box stays inside the area and the spacing away from every box
// taken; returns those that found no room.
std::vector<const ModelLayout::FloorEntry*> ModelLayout::placeOnFloor(const std::vector<const FloorEntry*>& order,
                                                                      std::vector<bramesh::AABB>& taken,
                                                                      const bramesh::AABB& area, float spacing,
                                                                      bool yFastest)
{
    std::vector<const FloorEntry*> left;
    for (const FloorEntry* e : order) {
        const bramesh::Vector3 size = e->box.getSize();
        std::vector<float> xs{area.min.x}, ys{area.min.y};
        for (const auto& t : taken) {
            xs.push_back(t.max.x + spacing);
            ys.push_back(t.max.y + spacing);
        }
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        const std::vector<float>& outer = yFastest ? xs : ys;
        const std::vector<float>& inner = yFastest ? ys : xs;
        bool found = false;
        bramesh::AABB spot;
        for (std::size_t o = 0; o < outer.size() && !found; ++o) {
            if (o > 0 && outer[o] == outer[o - 1])
                continue;
            for (std::size_t i = 0; i < inner.size() && !found; ++i) {
                const float x = yFastest ? outer[o] : inner[i];
                const float y = yFastest ? inner[i] : outer[o];
                spot = bramesh::AABB(bramesh::Vector3(x, y, 0.0f), bramesh::Vector3(x + size.x, y + size.y, 0.0f));
                if (spot.max.x > area.max.x || spot.max.y > area.max.y)
                    continue;
                found = std::all_of(taken.begin(), taken.end(),
                                    [&](const bramesh::AABB& t) { return apart(spot, t, spacing); });
            }
        }
        if (!found) {
            left.push_back(e);
            continue;
        }
        const bramesh::Vector3 t(spot.min.x - e->box.min.x, spot.min.y - e->box.min.y, -modelsBox(e->members).min.z);
        for (const auto& m : e->members) {
            m_matrices[m.get()] = translation(t) * fullMatrix(m);
            inLayout[m] = true;
        }
        taken.push_back(spot);
    }
    return left;
}

namespace {

float footprintArea(const bramesh::AABB& b)
{
    const bramesh::Vector3 s = b.getSize();
    return s.x * s.y;
}

} // namespace

// The pass is first-fit on whole cells, one cell apart, largest first: the
// gaps it leaves are often wide enough for the smaller models it set beside
// the container. Each gets another try there, smallest first, the spacing
// apart, and those the spacing leaves out one more only as far apart as the
// overlap rule needs.
void ModelLayout::retryOnFreeFloor(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                                   const std::vector<int>& unplaced, const bramesh::AABB& area, float interval,
                                   bool yFastest)
{
    const std::vector<FloorEntry> todo = floorEntries(models, entries, unplaced);
    if (todo.empty())
        return;
    std::vector<bramesh::AABB> taken = floorTaken(todo, area);
    std::vector<const FloorEntry*> order;
    for (const auto& e : todo)
        order.push_back(&e);
    std::stable_sort(order.begin(), order.end(),
                     [](const FloorEntry* a, const FloorEntry* b) { return footprintArea(a->box) < footprintArea(b->box); });
    order = placeOnFloor(order, taken, area, interval, yFastest);
    placeOnFloor(order, taken, area, std::min(interval, kNarrowGap), yFastest);
}

// Every entry of the step laid afresh by its support box, largest or
// smallest first: the spacing apart and then, for those left, as far as the
// overlap rule needs; or only as far as the rule needs. Those without room
// are set beside the tray.
void ModelLayout::layFloorAfresh(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                                 const bramesh::AABB& area, float interval, bool yFastest, bool spacedFirst,
                                 bool smallestFirst)
{
    std::vector<int> ids;
    for (const auto& [id, indices] : entries)
        ids.push_back(id);
    const std::vector<FloorEntry> todo = floorEntries(models, entries, ids);
    std::vector<bramesh::AABB> taken = floorTaken(todo, area);
    std::vector<const FloorEntry*> order;
    for (const auto& e : todo)
        order.push_back(&e);
    std::stable_sort(order.begin(), order.end(), [smallestFirst](const FloorEntry* a, const FloorEntry* b) {
        return smallestFirst ? footprintArea(a->box) < footprintArea(b->box)
                             : footprintArea(a->box) > footprintArea(b->box);
    });
    if (spacedFirst) {
        order = placeOnFloor(order, taken, area, interval, yFastest);
        std::stable_sort(order.begin(), order.end(), [](const FloorEntry* a, const FloorEntry* b) {
            return footprintArea(a->box) < footprintArea(b->box);
        });
    }
    order = placeOnFloor(order, taken, area, std::min(interval, kNarrowGap), yFastest);
    for (const FloorEntry* e : order) {
        const bramesh::Vector3 t(-(m_traySize.x / 2 + 50.0f) - e->box.max.x, -(m_traySize.y / 2 + 15.0f) - e->box.max.y,
                                 -modelsBox(e->members).min.z);
        for (const auto& m : e->members) {
            m_matrices[m.get()] = translation(t) * fullMatrix(m);
            inLayout[m] = false;
        }
    }
}

ModelLayout::FloorState ModelLayout::floorState() const
{
    return {m_matrices, inLayout, m_packed};
}

// Where the pass's cells leave fewer models on the tray than laying their
// boxes afresh does (spaced first, or narrow only; largest first, or
// smallest first), the boxes win; on a tie the earlier result stays.
// Largest first fills the tray with the large models where there are many
// of them: more models than fit make a tray that holds fewer than it holds
// of a part of them, which smallest first does not.
void ModelLayout::keepMostOnTray(const ModelPtrs& models, const std::map<int, std::vector<int>>& entries,
                                 const FloorState& beforePass, const bramesh::AABB& area, float interval,
                                 bool yFastest)
{
    int best = clearOnTray();
    FloorState kept = floorState();
    for (const auto& [spacedFirst, smallestFirst] :
         {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}, std::pair{false, true}}) {
        m_matrices = beforePass.matrices;
        inLayout = beforePass.inLayout;
        m_packed = beforePass.packed;
        layFloorAfresh(models, entries, area, interval, yFastest, spacedFirst, smallestFirst);
        if (const int n = clearOnTray(); n > best) {
            best = n;
            kept = floorState();
        }
    }
    m_matrices = std::move(kept.matrices);
    inLayout = std::move(kept.inLayout);
    m_packed = std::move(kept.packed);
}

// Models the run moved off the tray go beside it, beyond its minimum corner
// as before, but in rows the spacing apart instead of all on one spot.
void ModelLayout::setApartBesideTray(float interval)
{
    ModelPtrs moved;
    for (const auto& [m, old] : m_old) {
        if (m_matrices.count(m.get()) && !(pickedOnly && !picked(m)))
            moved.push_back(m);
    }
    // One order on every run: the models' order in the input list.
    std::vector<ModelPtrs> groups = groupModels(moved);
    std::vector<std::pair<std::size_t, std::size_t>> order;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::size_t first = m_inputOrder.size();
        for (const auto& m : groups[g])
            first = std::min(first, m_inputOrder.at(m.get()));
        order.emplace_back(first, g);
    }
    std::sort(order.begin(), order.end());
    const float right = -(m_traySize.x / 2 + 50.0f);
    float x = right, top = -(m_traySize.y / 2 + 15.0f), row = 0.0f;
    for (const auto& [first, g] : order) {
        const ModelPtrs& members = groups[g];
        const bramesh::AABB b = supportBox(members);
        if (isXYInFrame(b, m_traySize.x, m_traySize.y))
            continue;
        const bramesh::Vector3 size = b.getSize();
        if (x < right && x - size.x < right - m_traySize.x) {
            x = right;
            top -= row + interval;
            row = 0.0f;
        }
        const bramesh::Vector3 t(x - b.max.x, top - b.max.y, -modelsBox(members).min.z);
        for (const auto& m : members) {
            m_matrices[m.get()] = translation(t) * fullMatrix(m);
            inLayout[m] = false;
        }
        x -= size.x + interval;
        row = std::max(row, size.y);
    }
}

// Models inside the tray whose support boxes meet no other's, by the rules
// of the frame and overlap checks (parts of one group are not compared).
int ModelLayout::clearOnTray() const
{
    std::vector<ModelPtr> models;
    std::vector<bramesh::AABB> boxes;
    for (const auto& [m, old] : m_old) {
        models.push_back(m);
        boxes.push_back(supportBox({m}));
    }
    const auto together = [](const ModelPtr& a, const ModelPtr& b) {
        return a->modelGroup() && a->modelGroup() == b->modelGroup() &&
               !(a->assembledAttr() == ModelAssembledAttr::Disassembled &&
                 b->assembledAttr() == ModelAssembledAttr::Disassembled);
    };
    // Without support margins the overlap check tests the shapes, which the
    // packer keeps a cell apart: its boxes may meet where its cells do not.
    const auto packedApart = [&](const ModelPtr& a, const ModelPtr& b) {
        const auto margin = [&](const ModelPtr& m) {
            const bramesh::Vector3 o = scaledSupportOffset(m);
            return o.x > kTiny || o.y > kTiny;
        };
        return m_packed.count(a.get()) && m_packed.count(b.get()) && !margin(a) && !margin(b);
    };
    int n = 0;
    for (std::size_t i = 0; i < models.size(); ++i) {
        bool clear = isXYInFrame(boxes[i], m_traySize.x, m_traySize.y);
        for (std::size_t j = 0; clear && j < models.size(); ++j)
            clear = j == i || together(models[i], models[j]) || !boxes[i].intersectAndContain_2D(boxes[j]) ||
                    packedApart(models[i], models[j]);
        n += clear ? 1 : 0;
    }
    return n;
}

} // namespace graph
