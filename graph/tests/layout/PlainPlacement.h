/*
 * Finds a place for new models beside existing ones and returns the move as an offset.
 * getOptimalPos starts with one free rectangle, the box around the existing models, then runs
 * split and update once per existing model. split removes the rectangles that are hit and collects
 * their remnants; update then folds these into freeList, which carries the state between steps.
 * The spot is chosen from the rectangles left, or beside the whole box when none fits.
 */
#pragma once

// The free-rectangle list and the placement beside models that stay as they
// were first written: every merge scans the whole list, every split erases
// one rectangle at a time, the sort calls the order through a pointer. Kept
// as the reference the faster list must match bit for bit (the placement
// tests) and as the "before" of the layout benchmark.

#include <algorithm>
#include <cmath>
#include <vector>

#include "bramesh/IntroSort.h"
#include "graph/ModelLayout.h"
#include "graph/PublicFunc.h"

namespace graph::plain {

constexpr float kTol = 0.001f;

// Contact is no overlap: both axes must overlap by more than kTol. With f ending at x = 10, a u
// starting at 9.9995 misses and one starting at 9.99 hits.
inline bool overlaps(const Rectangle& f, const Rectangle& u)
{
    return !(f.minX - u.maxX >= -kTol || f.maxX - u.minX <= kTol || f.minY - u.maxY >= -kTol ||
             f.maxY - u.minY <= kTol);
}

// The tolerance is uneven: b must reach at least kTol past a on the right and top. So equal
// rectangles are not inside each other, nor is one that shares the right edge of b.
inline bool inside(const Rectangle& a, const Rectangle& b)
{
    return b.width() >= a.width() - kTol && b.height() >= a.height() - kTol && b.minX <= a.minX + kTol &&
           b.minY <= a.minY + kTol && b.maxX >= a.maxX + kTol && b.maxY >= a.maxY + kTol;
}

// True when e took n whole or changed for it.
inline bool mergeStep(Rectangle& e, const Rectangle& n)
{
    if (!overlaps(e, n))
        return false;
    if (inside(n, e))
        return true;
    if (inside(e, n)) {
        e = n;
        return true;
    }
    // With equal X extents e grows in Y to the union. If n adds nothing the result is false, and
    // update tries the next entry.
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
        return moved;
    }
    if (std::fabs(e.maxY - n.maxY) <= kTol && std::fabs(e.minY - n.minY) <= kTol) {
        bool moved = false;
        if (n.minX < e.minX - kTol) {
            e.minX = n.minX;
            // RectSortFunc orders by key, so key has to follow the left edge.
            e.key = n.minX;
            moved = true;
        }
        if (n.maxX > e.maxX + kTol) {
            e.maxX = n.maxX;
            moved = true;
        }
        return moved;
    }
    return false;
}

inline void split(std::vector<Rectangle>& freeList, std::vector<Rectangle>& remnants, const Rectangle& used)
{
    // k stays put after an erase, since the next rectangle has moved into its place.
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

inline void update(std::vector<Rectangle>& freeList, const std::vector<Rectangle>& added)
{
    for (const Rectangle& n : added) {
        bool absorbed = false;
        // The first entry that takes n ends the scan, so the order of the list affects the result.
        // An entry that grew is not compared with the others again.
        for (Rectangle& e : freeList) {
            if (mergeStep(e, n)) {
                absorbed = true;
                break;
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

inline bramesh::AABB supportBox(const ModelPtrs& group, const bramesh::Matrix4& scale)
{
    bramesh::AABB box = PublicFunc::convertRealAABB(PublicFunc::getModelAABB(group), scale);
    // Starting at zero keeps negative offsets out; each axis takes its own maximum, even from
    // different models.
    bramesh::Vector3 m(0.0f, 0.0f, 0.0f);
    for (const auto& model : group) {
        m.x = std::max(m.x, model->supportOffset().x);
        m.y = std::max(m.y, model->supportOffset().y);
    }
    PublicFunc::aabbOffset(box, m);
    return box;
}

inline void getOptimalPos(ModelLayout& lay, bramesh::Vector3& offset, const ModelPtrs& existing,
                          const ModelPtrs& newModels, float i)
{
    // Set before the checks, so an early return means no move. The checks keep a near-zero scale
    // factor away from the inverse at the end.
    offset = bramesh::Vector3::zero;
    const bramesh::Matrix4& scale = lay.scaleMatrix;
    if (newModels.empty() || std::fabs(scale[0][0]) <= 0.000001f || std::fabs(scale[1][1]) <= 0.000001f ||
        std::fabs(scale[2][2]) <= 0.000001f)
        return;
    const bramesh::AABB nb = supportBox(newModels, scale);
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
            boxes.push_back(supportBox(ModelPtrs{m}, scale));
            occupied.merge(boxes.back());
        }
        const Rectangle o(occupied.min.x, occupied.min.y, occupied.max.x, occupied.max.y);
        std::vector<Rectangle> freeList{o};
        for (const auto& b : boxes) {
            std::vector<Rectangle> remnants;
            split(freeList, remnants, Rectangle(b.min.x, b.min.y, b.max.x, b.max.y));
            update(freeList, remnants);
        }
        lay.removeSmallRectangle(freeList, Rectangle(0.0f, 0.0f, w, h), o);

        const auto spot = [&](const Rectangle& f, float& x, float& y) {
            // A free rectangle on the left edge of o takes the models at its right end, others at
            // their left end; Y works alike. With f.minX = -30 inside o, i = 3 and hw = 5, x is
            // -30 + 3 + 5 = -22.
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
            // spot leaves i on one side per axis, so one spacing is counted: w = 10 and i = 3 ask
            // for 13.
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
            // No gap fits, so the models go beside o, on the side facing the origin, along the
            // axis that would use the smaller share of the tray. For o 20 by 20 and w = h = 10 on
            // a 180 by 120 tray, 30 / 120 > 30 / 180 selects X.
            const float ox = (o.minX + o.maxX) * 0.5f;
            const float oy = (o.minY + o.maxY) * 0.5f;
            const float sx = ox > 0.0f ? o.minX - i - hw : o.maxX + i + hw;
            const float sy = oy > 0.0f ? o.minY - i - hh : o.maxY + i + hh;
            const bool besideX = (o.height() + h) / lay.depth > (o.width() + w) / lay.width;
            px = besideX ? sx : ox;
            py = besideX ? oy : sy;
            if (haveEdge) {
                const auto ratio = [&](float x, float y) {
                    // Long side over short side of the joint box; the edge spot wins only if it
                    // gives a squarer box.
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
    // The positions above are in scaled units, and the inverse turns the shift back into model
    // units. The z part puts the lowest point at 0.
    offset = scale.inverse() * bramesh::Vector3(px - c.x, py - c.y, -nb.min.z);
}

} // namespace graph::plain
