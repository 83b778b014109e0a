// The 2D tray layouts: free-rectangle lists, least-area and low-Y lane
// layouts of group footprints, and placement beside models that stay.

#include "graph/ModelLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "bramesh/IntroSort.h"
#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"

namespace graph {

namespace {

constexpr float kTol = 0.001f;

bool overlaps(const Rectangle& f, const Rectangle& u)
{
    return !(f.minX - u.maxX >= -kTol || f.maxX - u.minX <= kTol || f.minY - u.maxY >= -kTol ||
             f.maxY - u.minY <= kTol);
}

bool fits(const Rectangle& r, float w, float h)
{
    return r.width() - w >= -kTol && r.height() - h >= -kTol;
}

// a lies within b, b reaching at least the tolerance past a on the right and top.
bool inside(const Rectangle& a, const Rectangle& b)
{
    return b.width() >= a.width() - kTol && b.height() >= a.height() - kTol && b.minX <= a.minX + kTol &&
           b.minY <= a.minY + kTol && b.maxX >= a.maxX + kTol && b.maxY >= a.maxY + kTol;
}

float squaredSize(const bramesh::AABB& box)
{
    const bramesh::Vector3 s = box.getSize();
    return s.x * s.x + s.y * s.y + s.z * s.z;
}

bramesh::Vector3 supportMargin(const ModelPtrs& group)
{
    bramesh::Vector3 m(0.0f, 0.0f, 0.0f);
    for (const auto& model : group) {
        m.x = std::max(m.x, model->supportOffset().x);
        m.y = std::max(m.y, model->supportOffset().y);
    }
    return m;
}

// The group's box in the layout frame, grown by its largest support offset.
bramesh::AABB layoutSupportAABB(const ModelPtrs& group, const bramesh::Matrix4& scaleMatrix)
{
    bramesh::AABB box = PublicFunc::convertRealAABB(PublicFunc::getModelAABB(group), scaleMatrix);
    PublicFunc::aabbOffset(box, supportMargin(group));
    return box;
}

// Index of the free rectangle with the smallest key that takes w x h; -1 if none.
int bestFit(const std::vector<Rectangle>& freeList, float w, float h)
{
    int best = -1;
    for (std::size_t k = 0; k < freeList.size(); ++k) {
        if (fits(freeList[k], w, h) && (best < 0 || freeList[k].key < freeList[best].key))
            best = static_cast<int>(k);
    }
    return best;
}

bramesh::Vector3 placedDisplacement(const bramesh::AABB& box, const Rectangle& placed)
{
    const bramesh::Vector3 c = box.getCenter();
    const float px = (placed.minX + placed.maxX) * 0.5f;
    const float py = (placed.minY + placed.maxY) * 0.5f;
    return bramesh::Vector3(px - c.x, py - c.y, -box.min.z);
}

void fillPositions(std::vector<bramesh::Vector3>& positions, const ModelPtrs& toArrange,
                   const std::map<ModelPtr, bramesh::Vector3>& result)
{
    positions.resize(toArrange.size());
    for (std::size_t k = 0; k < toArrange.size(); ++k) {
        const auto it = result.find(toArrange[k]);
        positions[k] = it == result.end() ? bramesh::Vector3::zero : it->second;
    }
}

// The area a placement takes from the free list: the footprint and the
// spacing on every side. Taking the spacing on the right and top alone let a
// later footprint go right below or left of an earlier one with no gap.
Rectangle usedArea(const Rectangle& placed, float i)
{
    return Rectangle(placed.minX - i, placed.minY - i, placed.maxX + i, placed.maxY + i);
}

bool isUnbounded(float v) { return v >= FLOAT_MAX * 0.5f; }

} // namespace

// --- rectangles ------------------------------------------------------------------

std::vector<Rectangle> Rectangle::minus(const Rectangle& u) const
{
    std::vector<Rectangle> out;
    if (u.minX - minX > kTol)
        out.emplace_back(minX, minY, u.minX, maxY);
    if (maxX - u.maxX > kTol)
        out.emplace_back(u.maxX, minY, maxX, maxY);
    if (u.minY - minY > kTol)
        out.emplace_back(minX, minY, maxX, u.minY);
    if (maxY - u.maxY > kTol)
        out.emplace_back(minX, u.maxY, maxX, maxY);
    return out;
}

bool RectSortFunc(const Rectangle& a, const Rectangle& b)
{
    return a.key < b.key || (a.key == b.key && a.minY < b.minY);
}

bool ModelSortSizeFunc(const ModelPtrs& a, const ModelPtrs& b)
{
    return squaredSize(PublicFunc::getModelAABB(a)) - squaredSize(PublicFunc::getModelAABB(b)) > kTol;
}

bool ModelSortHighFunc(const ModelPtrs& a, const ModelPtrs& b)
{
    const bramesh::AABB ba = PublicFunc::getModelAABB(a);
    const bramesh::AABB bb = PublicFunc::getModelAABB(b);
    const float ha = ba.getSize().z;
    const float hb = bb.getSize().z;
    if (ha - hb > kTol)
        return true;
    return std::fabs(ha - hb) <= kTol && squaredSize(ba) - squaredSize(bb) > kTol;
}

bool ModelSortHighFunc1(const ModelPtr& a, const ModelPtr& b)
{
    const bramesh::Vector3 sa = a->aabb().getSize();
    const bramesh::Vector3 sb = b->aabb().getSize();
    if (sa.z - sb.z > kTol)
        return true;
    return std::fabs(sa.z - sb.z) <= kTol && (sa.x * sa.x + sa.y * sa.y) - (sb.x * sb.x + sb.y * sb.y) > kTol;
}

// --- the layout object -------------------------------------------------------------

ModelLayout::ModelLayout(float w, float d, int channels, bramesh::Matrix4 scale)
    : width(w), depth(d), channelCount(channels), scaleMatrix(scale)
{
    readFrameHeight();
}

ModelLayout::~ModelLayout() = default;

bool ModelLayout::scaleUsable() const
{
    constexpr float kMin = 0.000001f;
    return std::fabs(scaleMatrix[0][0]) > kMin && std::fabs(scaleMatrix[1][1]) > kMin &&
           std::fabs(scaleMatrix[2][2]) > kMin;
}

void ModelLayout::splitRemainingRectangle(std::vector<Rectangle>& freeList, std::vector<Rectangle>& remnants,
                                          const Rectangle& used)
{
    for (std::size_t k = 0; k < freeList.size();) {
        if (!overlaps(freeList[k], used)) {
            ++k;
            continue;
        }
        const std::vector<Rectangle> parts = freeList[k].minus(used);
        remnants.insert(remnants.end(), parts.begin(), parts.end());
        freeList.erase(freeList.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void ModelLayout::updateRemainingRectangle(std::vector<Rectangle>& freeList, const std::vector<Rectangle>& added)
{
    for (const Rectangle& n : added) {
        bool absorbed = false;
        for (Rectangle& e : freeList) {
            if (!overlaps(e, n))
                continue;
            if (inside(n, e)) {
                absorbed = true;
                break;
            }
            if (inside(e, n)) {
                e = n;
                absorbed = true;
                break;
            }
            if (std::fabs(e.maxX - n.maxX) <= kTol && std::fabs(e.minX - n.minX) <= kTol) {
                bool moved = false;
                if (n.minY < e.minY - kTol) {
                    e.minY = n.minY;
                    moved = true;
                }
                if (n.maxY > e.maxY + kTol) {
                    e.maxY = n.maxY;
                    moved = true;
                }
                if (moved) {
                    absorbed = true;
                    break;
                }
                continue;
            }
            if (std::fabs(e.maxY - n.maxY) <= kTol && std::fabs(e.minY - n.minY) <= kTol) {
                bool moved = false;
                if (n.minX < e.minX - kTol) {
                    e.minX = n.minX;
                    e.key = n.minX;
                    moved = true;
                }
                if (n.maxX > e.maxX + kTol) {
                    e.maxX = n.maxX;
                    moved = true;
                }
                if (moved) {
                    absorbed = true;
                    break;
                }
            }
        }
        if (!absorbed) {
            Rectangle copy = n;
            copy.key = copy.minX;
            freeList.push_back(copy);
        }
    }
    bramesh::introSort(freeList.begin(), freeList.end(), RectSortFunc);
}

void ModelLayout::removeSmallRectangle(std::vector<Rectangle>& freeList, const Rectangle& s, const Rectangle& b)
{
    const auto useless = [&](const Rectangle& e) {
        const bool narrow = e.width() < s.width() - kTol && std::fabs(b.minX - e.minX) > kTol &&
                            std::fabs(b.maxX - e.maxX) > kTol;
        const bool low = e.height() < s.height() - kTol && std::fabs(b.minY - e.minY) > kTol &&
                         std::fabs(b.maxY - e.maxY) > kTol;
        return narrow || low;
    };
    freeList.erase(std::remove_if(freeList.begin(), freeList.end(), useless), freeList.end());
}

// --- groups and obstacles ------------------------------------------------------------

std::vector<ModelPtrs> ModelLayout::groupModels(const ModelPtrs& models)
{
    std::vector<ModelPtrs> result;
    std::map<ModelGroup*, ModelPtrs> buckets;
    for (const auto& m : models) {
        if (!m->modelGroup() || m->assembledAttr() == ModelAssembledAttr::Disassembled)
            result.push_back(ModelPtrs{m});
        else
            buckets[m->modelGroup().get()].push_back(m);
    }
    for (auto& [group, list] : buckets)
        result.push_back(std::move(list));
    return result;
}

// A model that is not being arranged is an obstacle whatever the group
// counts are: each group keeps as obstacle the members not being arranged.
void ModelLayout::getFixedModels(const std::vector<ModelPtrs>& allGroups, const std::vector<ModelPtrs>& arrangeGroups,
                                 std::vector<ModelPtrs>& fixed)
{
    std::unordered_set<Model*> arranged;
    for (const auto& g : arrangeGroups)
        for (const auto& m : g)
            arranged.insert(m.get());
    for (const auto& g : allGroups) {
        ModelPtrs rest;
        for (const auto& m : g) {
            if (!arranged.count(m.get()))
                rest.push_back(m);
        }
        if (!rest.empty())
            fixed.push_back(std::move(rest));
    }
}

void ModelLayout::initRemainRectangle(std::vector<Rectangle>& freeList, const std::vector<ModelPtrs>& allGroups,
                                      const std::vector<ModelPtrs>& arrangeGroups, Rectangle& boundary, float i)
{
    boundary.minX = i - width / 2;
    boundary.minY = i - depth / 2;
    boundary.maxX = width / 2 - i;
    boundary.maxY = depth / 2 - i;
    freeList.emplace_back(boundary.minX, boundary.minY, boundary.maxX, boundary.maxY);
    std::vector<ModelPtrs> fixed;
    getFixedModels(allGroups, arrangeGroups, fixed);
    for (const auto& g : fixed) {
        const bramesh::AABB box = layoutSupportAABB(g, scaleMatrix);
        std::vector<Rectangle> remnants;
        splitRemainingRectangle(freeList, remnants,
                                Rectangle(box.min.x - i, box.min.y - i, box.max.x + i, box.max.y + i));
        updateRemainingRectangle(freeList, remnants);
    }
}

// --- least-area layout -------------------------------------------------------------

Rectangle ModelLayout::placeOutside(std::vector<Rectangle>& freeList, Rectangle& b, float w, float h, float i,
                                    float extentX, float extentY, float limitX, float limitY)
{
    bool above;
    if (extentX > extentY)
        above = !(extentX <= limitX && extentY > limitY);
    else
        above = extentX > limitX && extentY <= limitY;
    Rectangle p;
    Rectangle left;
    if (above) {
        p = Rectangle(b.minX, b.maxY + i, b.minX + w, b.maxY + i + h);
        const float oldMaxX = b.maxX;
        const float oldMaxY = b.maxY;
        if (b.maxX > p.maxX) {
            b.maxY = p.maxY;
            left = Rectangle(p.maxX + i, oldMaxY + i, b.maxX, p.maxY);
        } else {
            b.maxX = p.maxX;
            b.maxY = p.maxY;
            left = Rectangle(oldMaxX + i, b.minY, p.maxX, oldMaxY);
        }
    } else {
        p = Rectangle(b.maxX + i, b.minY, b.maxX + i + w, b.minY + h);
        const float oldMaxX = b.maxX;
        const float oldMaxY = b.maxY;
        if (b.maxY > p.maxY) {
            b.maxX = p.maxX;
            left = Rectangle(oldMaxX + i, p.maxY + i, p.maxX, b.maxY);
        } else {
            b.maxX = p.maxX;
            b.maxY = p.maxY;
            left = Rectangle(b.minX, oldMaxY + i, oldMaxX, p.maxY);
        }
    }
    if (left.width() > 0.0f && left.height() > 0.0f)
        updateRemainingRectangle(freeList, {left});
    return p;
}

void ModelLayout::makeMinAreaLayout(std::map<ModelPtr, bramesh::Vector3>& result, std::vector<Rectangle>& freeList,
                                    Rectangle& boundary, const std::vector<ModelPtrs>& groups, float i)
{
    if (groups.empty())
        return;
    std::vector<ModelPtrs> bySize = groups;
    bramesh::introSort(bySize.begin(), bySize.end(), ModelSortSizeFunc);
    const bramesh::Vector3 smallSize = layoutSupportAABB(bySize.back(), scaleMatrix).getSize();
    const Rectangle smallest(0.0f, 0.0f, smallSize.x, smallSize.y);
    const bramesh::Matrix4 back = scaleMatrix.inverse();
    // Right edge of what went beside an unbounded boundary (the overflow of
    // the lane layout), where the side rule has no edge to go by.
    float unboundedRight = -FLOAT_MAX;
    for (const auto& g : groups) {
        const bramesh::AABB box = layoutSupportAABB(g, scaleMatrix);
        const float w = box.getSize().x;
        const float h = box.getSize().y;
        Rectangle placed;
        const int k = bestFit(freeList, w, h);
        if (k >= 0) {
            const Rectangle r = freeList[k];
            placed = Rectangle(r.minX, r.minY, r.minX + w, r.minY + h);
            std::vector<Rectangle> remnants;
            splitRemainingRectangle(freeList, remnants, usedArea(placed, i));
            updateRemainingRectangle(freeList, remnants);
        } else if (isUnbounded(boundary.maxX) || isUnbounded(boundary.maxY)) {
            float x0 = boundary.minX;
            for (const auto& f : freeList)
                x0 = std::max(x0, isUnbounded(f.maxX) ? f.minX : f.maxX);
            x0 = std::max(x0, unboundedRight + i);
            placed = Rectangle(x0, boundary.minY, x0 + w, boundary.minY + h);
            unboundedRight = placed.maxX;
            std::vector<Rectangle> remnants;
            splitRemainingRectangle(freeList, remnants,
                                    usedArea(placed, i));
            updateRemainingRectangle(freeList, remnants);
        } else {
            placed = placeOutside(freeList, boundary, w, h, i, boundary.maxX + i + w, boundary.maxY + i + h,
                                  width / 2, depth / 2);
            removeSmallRectangle(freeList, smallest, boundary);
        }
        const bramesh::Vector3 d = back * placedDisplacement(box, placed);
        for (const auto& m : g)
            result[m] = d;
    }
}

void ModelLayout::makeMinAreaLayout(std::vector<bramesh::Vector3>& positions, const ModelPtrs& allModels,
                                    const ModelPtrs& toArrange, float spacing)
{
    if (allModels.empty() || toArrange.empty() || !scaleUsable())
        return;
    std::vector<ModelPtrs> allGroups = groupModels(allModels);
    std::vector<ModelPtrs> arrangeGroups = groupModels(toArrange);
    bramesh::introSort(allGroups.begin(), allGroups.end(), ModelSortHighFunc);
    bramesh::introSort(arrangeGroups.begin(), arrangeGroups.end(), ModelSortHighFunc);
    Rectangle boundary;
    std::vector<Rectangle> freeList;
    initRemainRectangle(freeList, allGroups, arrangeGroups, boundary, spacing);
    std::map<ModelPtr, bramesh::Vector3> result;
    makeMinAreaLayout(result, freeList, boundary, arrangeGroups, spacing);
    fillPositions(positions, toArrange, result);
}

// --- low-Y lanes -----------------------------------------------------------------------

void ModelLayout::initRemainRectangle(std::vector<std::vector<Rectangle>>& laneLists, std::vector<Rectangle>& overflow,
                                      const std::vector<ModelPtrs>& allGroups,
                                      const std::vector<ModelPtrs>& arrangeGroups, std::vector<Rectangle>& laneBounds,
                                      float i)
{
    const int n = std::max(1, channelCount);
    laneLists.assign(static_cast<std::size_t>(n), {});
    laneBounds.assign(static_cast<std::size_t>(n), Rectangle());
    const float laneDepth = depth / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        const Rectangle lane(i - width / 2, -depth / 2 + static_cast<float>(k) * laneDepth + i, width / 2 - i,
                             -depth / 2 + static_cast<float>(k + 1) * laneDepth - i);
        laneBounds[k] = lane;
        laneLists[k].push_back(lane);
    }
    overflow.clear();
    overflow.emplace_back(i - width / 2, i - depth / 2, FLOAT_MAX, depth / 2);
    {
        std::vector<Rectangle> remnants;
        splitRemainingRectangle(overflow, remnants, Rectangle(i - width / 2, i - depth / 2, i + width / 2, i + depth / 2));
        updateRemainingRectangle(overflow, remnants);
    }
    std::vector<ModelPtrs> fixed;
    getFixedModels(allGroups, arrangeGroups, fixed);
    for (const auto& g : fixed) {
        const bramesh::AABB box = layoutSupportAABB(g, scaleMatrix);
        const Rectangle obstacle(box.min.x - i, box.min.y - i, box.max.x + i, box.max.y + i);
        for (auto& list : laneLists) {
            std::vector<Rectangle> remnants;
            splitRemainingRectangle(list, remnants, obstacle);
            updateRemainingRectangle(list, remnants);
        }
        std::vector<Rectangle> remnants;
        splitRemainingRectangle(overflow, remnants, obstacle);
        updateRemainingRectangle(overflow, remnants);
    }
}

void ModelLayout::makeMinYLayout(std::vector<bramesh::Vector3>& positions, const ModelPtrs& allModels,
                                 const ModelPtrs& toArrange, float i)
{
    if (allModels.empty() || toArrange.empty() || !scaleUsable())
        return;
    std::vector<ModelPtrs> allGroups = groupModels(allModels);
    std::vector<ModelPtrs> arrangeGroups = groupModels(toArrange);
    bramesh::introSort(allGroups.begin(), allGroups.end(), ModelSortHighFunc);
    bramesh::introSort(arrangeGroups.begin(), arrangeGroups.end(), ModelSortHighFunc);
    std::vector<std::vector<Rectangle>> lanes;
    std::vector<Rectangle> overflow;
    std::vector<Rectangle> bounds;
    initRemainRectangle(lanes, overflow, allGroups, arrangeGroups, bounds, i);
    const bramesh::Vector3 smallSize = layoutSupportAABB(arrangeGroups.back(), scaleMatrix).getSize();
    const Rectangle smallest(0.0f, 0.0f, smallSize.x, smallSize.y);
    const bramesh::Matrix4 back = scaleMatrix.inverse();

    std::map<ModelPtr, bramesh::Vector3> result;
    std::vector<ModelPtrs> unplaced;
    for (const auto& g : arrangeGroups) {
        const bramesh::AABB box = layoutSupportAABB(g, scaleMatrix);
        const float w = box.getSize().x;
        const float h = box.getSize().y;
        bool done = false;
        for (std::size_t k = 0; k < lanes.size() && !done; ++k) {
            auto& list = lanes[k];
            if (list.empty())
                continue;
            const int r = bestFit(list, w, h);
            if (r < 0)
                continue;
            const Rectangle f = list[r];
            const Rectangle placed(f.minX, f.minY, f.minX + w, f.minY + h);
            std::vector<Rectangle> remnants;
            splitRemainingRectangle(list, remnants, usedArea(placed, i));
            updateRemainingRectangle(list, remnants);
            removeSmallRectangle(list, smallest, bounds[k]);
            const bramesh::Vector3 d = back * placedDisplacement(box, placed);
            for (const auto& m : g)
                result[m] = d;
            done = true;
        }
        if (!done) {
            const bramesh::Vector3 c = box.getCenter();
            const bramesh::Vector3 d = back * bramesh::Vector3(-c.x, -c.y, -box.min.z);
            for (const auto& m : g)
                result[m] = d;
            unplaced.push_back(g);
        }
    }
    if (!unplaced.empty()) {
        Rectangle boundary(i - width / 2, i - depth / 2, FLOAT_MAX, FLOAT_MAX);
        boundary.key = -FLOAT_MAX;
        makeMinAreaLayout(result, overflow, boundary, unplaced, i);
    }
    fillPositions(positions, toArrange, result);
}

// --- placement beside models that stay ----------------------------------------------------

void ModelLayout::getOptimalPos(bramesh::Vector3& offset, const ModelPtrs& existing, const ModelPtrs& newModels,
                                float i)
{
    offset = bramesh::Vector3::zero;
    if (newModels.empty() || !scaleUsable())
        return;
    const bramesh::AABB nb = layoutSupportAABB(newModels, scaleMatrix);
    const float w = nb.getSize().x;
    const float h = nb.getSize().y;
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    const bramesh::Vector3 c = nb.getCenter();
    float px = 0.0f;
    float py = 0.0f;
    if (!existing.empty()) {
        bramesh::AABB occupied = bramesh::AABB::invalid;
        std::vector<bramesh::AABB> boxes;
        for (const auto& m : existing) {
            boxes.push_back(layoutSupportAABB(ModelPtrs{m}, scaleMatrix));
            occupied.merge(boxes.back());
        }
        const Rectangle o(occupied.min.x, occupied.min.y, occupied.max.x, occupied.max.y);
        std::vector<Rectangle> freeList{o};
        for (const auto& b : boxes) {
            std::vector<Rectangle> remnants;
            splitRemainingRectangle(freeList, remnants, Rectangle(b.min.x, b.min.y, b.max.x, b.max.y));
            updateRemainingRectangle(freeList, remnants);
        }
        removeSmallRectangle(freeList, Rectangle(0.0f, 0.0f, w, h), o);

        const auto spot = [&](const Rectangle& f, float& x, float& y) {
            x = std::fabs(o.minX - f.minX) <= kTol ? f.maxX - i - hw : f.minX + i + hw;
            y = std::fabs(o.minY - f.minY) <= kTol ? f.maxY - i - hh : f.minY + i + hh;
        };
        bool haveCandidate = false;
        bool haveEdge = false;
        float bestCand = FLOAT_MAX;
        float bestEdge = FLOAT_MAX;
        float cx = 0.0f, cy = 0.0f, ex = 0.0f, ey = 0.0f;
        for (const auto& f : freeList) {
            float x, y;
            spot(f, x, y);
            if (f.width() - (w + i) >= -kTol && f.height() - (h + i) >= -kTol) {
                if (!haveCandidate || x * x + y * y < bestCand) {
                    bestCand = x * x + y * y;
                    cx = x;
                    cy = y;
                    haveCandidate = true;
                }
            } else if (std::fabs(o.minX - f.minX) <= kTol || std::fabs(o.minY - f.minY) <= kTol ||
                       std::fabs(o.maxX - f.maxX) <= kTol || std::fabs(o.maxY - f.maxY) <= kTol) {
                if (!haveEdge || x * x + y * y < bestEdge) {
                    bestEdge = x * x + y * y;
                    ex = x;
                    ey = y;
                    haveEdge = true;
                }
            }
        }
        if (haveCandidate) {
            px = cx;
            py = cy;
        } else {
            const float ox = (o.minX + o.maxX) * 0.5f;
            const float oy = (o.minY + o.maxY) * 0.5f;
            const float sx = ox > 0.0f ? o.minX - i - hw : o.maxX + i + hw;
            const float sy = oy > 0.0f ? o.minY - i - hh : o.maxY + i + hh;
            const bool besideX = (o.height() + h) / depth > (o.width() + w) / width;
            px = besideX ? sx : ox;
            py = besideX ? oy : sy;
            if (haveEdge) {
                const auto ratio = [&](float x, float y) {
                    const float bw = std::max(o.maxX, x + hw) - std::min(o.minX, x - hw);
                    const float bh = std::max(o.maxY, y + hh) - std::min(o.minY, y - hh);
                    return bw >= bh ? bw / bh : bh / bw;
                };
                if (ratio(px, py) > ratio(ex, ey)) {
                    px = ex;
                    py = ey;
                }
            }
        }
    }
    offset = scaleMatrix.inverse() * bramesh::Vector3(px - c.x, py - c.y, -nb.min.z);
}

void ModelLayout::makeHighFixLayout(std::vector<bramesh::Vector3>& positions, const ModelPtrs& newModels,
                                    const ModelPtrs& fixedModels, float i)
{
    if (newModels.empty())
        return;
    std::vector<ModelPtrs> groups = groupModels(newModels);
    bramesh::introSort(groups.begin(), groups.end(), ModelSortSizeFunc);
    const bramesh::AABB anchor = PublicFunc::getModelAABB(groups.front());
    float ex = anchor.max.x;
    float ey = anchor.max.y;
    for (const auto& m : fixedModels) {
        ex = std::max(ex, m->aabb().max.x);
        ey = std::max(ey, m->aabb().max.y);
    }
    Rectangle b(anchor.min.x, anchor.min.y, ex, ey);
    std::vector<Rectangle> freeList{b};
    const bramesh::Vector3 smallSize = PublicFunc::getModelAABB(groups.back()).getSize();
    const Rectangle smallest(0.0f, 0.0f, smallSize.x, smallSize.y);
    for (const auto& m : fixedModels) {
        const bramesh::AABB box = m->aabb();
        std::vector<Rectangle> remnants;
        splitRemainingRectangle(freeList, remnants,
                                Rectangle(box.min.x - i, box.min.y - i, box.max.x + i, box.max.y + i));
        updateRemainingRectangle(freeList, remnants);
    }
    {
        std::vector<Rectangle> remnants;
        splitRemainingRectangle(freeList, remnants,
                                usedArea(Rectangle(anchor.min.x, anchor.min.y, anchor.max.x, anchor.max.y), i));
        updateRemainingRectangle(freeList, remnants);
    }
    std::map<ModelPtr, bramesh::Vector3> result;
    for (const auto& m : groups.front())
        result[m] = bramesh::Vector3::zero;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        const bramesh::AABB box = PublicFunc::getModelAABB(groups[g]);
        const float w = box.getSize().x;
        const float h = box.getSize().y;
        Rectangle placed;
        const int k = bestFit(freeList, w, h);
        if (k >= 0) {
            const Rectangle r = freeList[k];
            placed = Rectangle(r.minX, r.minY, r.minX + w, r.minY + h);
            std::vector<Rectangle> remnants;
            splitRemainingRectangle(freeList, remnants, usedArea(placed, i));
            updateRemainingRectangle(freeList, remnants);
        } else {
            placed = placeOutside(freeList, b, w, h, i, (b.maxX + i + w) - b.minX, (b.maxY + i + h) - b.minY,
                                  width / 2, depth / 2);
            removeSmallRectangle(freeList, smallest, b);
        }
        const bramesh::Vector3 d = placedDisplacement(box, placed);
        for (const auto& m : groups[g])
            result[m] = d;
    }
    fillPositions(positions, newModels, result);
}

} // namespace graph
