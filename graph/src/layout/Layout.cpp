// The 2D tray layouts: free-rectangle lists, least-area and low-Y lane
// layouts of group footprints, and placement beside models that stay.

#include "graph/ModelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

#include "bramesh/IntroSort.h"
#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "FrameRule.h"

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

bool sameRect(const Rectangle& a, const Rectangle& b)
{
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY && a.key == b.key;
}

// What one free rectangle e does with a new one n: takes it whole or is
// replaced by it (kDropped, kModified), widens along a shared side
// (kModified), or leaves n to the next rectangle (kAppended).
enum { kDropped, kModified, kAppended };

int mergeStep(Rectangle& e, const Rectangle& n)
{
    if (!overlaps(e, n))
        return kAppended;
    if (inside(n, e))
        return kDropped;
    if (inside(e, n)) {
        e = n;
        return kModified;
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
        return moved ? kModified : kAppended;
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
        return moved ? kModified : kAppended;
    }
    return kAppended;
}

// The free list as the layout operations keep it.
class PlainFreeList
{
public:
    PlainFreeList(ModelLayout& layout, std::vector<Rectangle>& list) : m_layout(layout), m_list(list) {}

    static bool bestFitIn(const std::vector<Rectangle>& list, float w, float h, Rectangle& out)
    {
        const int k = graph::bestFit(list, w, h);
        if (k >= 0)
            out = list[static_cast<std::size_t>(k)];
        return k >= 0;
    }
    static float rightOfAllIn(const std::vector<Rectangle>& list, float x0)
    {
        for (const auto& f : list)
            x0 = std::max(x0, isUnbounded(f.maxX) ? f.minX : f.maxX);
        return x0;
    }

    bool bestFit(float w, float h, Rectangle& out) const { return bestFitIn(m_list, w, h, out); }
    void use(const Rectangle& used)
    {
        std::vector<Rectangle> remnants;
        m_layout.splitRemainingRectangle(m_list, remnants, used);
        m_layout.updateRemainingRectangle(m_list, remnants);
    }
    void add(const Rectangle& r) { m_layout.updateRemainingRectangle(m_list, {r}); }
    void removeSmall(const Rectangle& smallest, const Rectangle& b) { m_layout.removeSmallRectangle(m_list, smallest, b); }
    float rightOfAll(float x0) const { return rightOfAllIn(m_list, x0); }

private:
    ModelLayout& m_layout;
    std::vector<Rectangle>& m_list;
};

// The free list of the least-area layout without its copies. With parts of
// one size every split hands the merge exact copies of rectangles already in
// the list, which it keeps, so the plain list doubles every few dozen parts
// (5,080 entries, 24 of them distinct, after 300 cubes). Here the list is
// the same sequence written as segments: a segment is a few rectangles
// repeated `rep` times. Every step does to it exactly what the plain list
// would undergo, using only that a rectangle behind an equal one never acts
// in a merge (the first one answers the same tests first) and that a
// sequence whose equal-keyed rectangles are all equal sorts one way only.
// Where that does not hold the list is written out and the plain
// operations take over, so placements never differ.
class CompactFreeList
{
public:
    struct Segment
    {
        std::vector<Rectangle> rects;
        std::uint64_t rep = 1;
    };

    CompactFreeList(ModelLayout& layout, const std::vector<Rectangle>& plain) : m_layout(layout)
    {
        for (const Rectangle& r : plain)
            appendOne(r);
    }

    // The first rectangle of the smallest key that takes w x h, as bestFit.
    bool bestFit(float w, float h, Rectangle& out) const
    {
        if (!m_compact)
            return PlainFreeList::bestFitIn(m_plain, w, h, out);
        bool found = false;
        for (const Segment& s : m_segs)
            for (const Rectangle& r : s.rects)
                if (fits(r, w, h) && (!found || r.key < out.key)) {
                    out = r;
                    found = true;
                }
        return found;
    }

    // splitRemainingRectangle and then updateRemainingRectangle.
    void use(const Rectangle& used)
    {
        if (!m_compact) {
            PlainFreeList(m_layout, m_plain).use(used);
            return;
        }
        std::vector<Segment> remnants;
        for (Segment& s : m_segs) {
            Segment left{{}, s.rep};
            Segment kept{{}, s.rep};
            for (const Rectangle& r : s.rects) {
                if (!overlaps(r, used)) {
                    kept.rects.push_back(r);
                    continue;
                }
                const std::vector<Rectangle> parts = r.minus(used);
                left.rects.insert(left.rects.end(), parts.begin(), parts.end());
            }
            if (!left.rects.empty())
                remnants.push_back(std::move(left));
            s = std::move(kept);
        }
        std::erase_if(m_segs, [](const Segment& s) { return s.rects.empty(); });
        merge(remnants);
    }

    void merge(const std::vector<Segment>& added)
    {
        for (const Segment& a : added) {
            joinEqualNeighbours();
            std::vector<Segment> previous = m_segs;
            for (std::uint64_t t = 0; t < a.rep; ++t) {
                std::vector<Rectangle> appended;
                bool modified = false;
                bool known = true;
                const std::size_t before = m_segs.size();
                for (const Rectangle& n : a.rects) {
                    const int what = mergeOne(n);
                    if (what == kModified)
                        modified = true;
                    if (what == kAppended) {
                        known = known && contains(n, before);
                        appended.push_back(n);
                    }
                }
                // A round that moved nothing and only appended rectangles
                // the list held before leaves every later round the same
                // rectangles to compare with: each does the same.
                if (!modified && known && t + 1 < a.rep) {
                    for (std::size_t k = 0; k < appended.size(); ++k)
                        m_segs.pop_back();
                    if (!appended.empty())
                        m_segs.push_back(Segment{appended, a.rep - t});
                    break;
                }
                joinEqualNeighbours();
                // A round that only moved counts between the same segments,
                // none of them near 1, repeats itself: what a round does
                // depends on the rectangles and on whether a count is 1.
                if (t + 1 < a.rep) {
                    const std::uint64_t more = repeatable(previous, a.rects.size() + 2, a.rep - t - 1);
                    if (more > 0) {
                        for (std::size_t k = 0; k < m_segs.size(); ++k) {
                            const std::uint64_t was = previous[k].rep, now = m_segs[k].rep;
                            m_segs[k].rep = now >= was ? addSat(now, mulSat(now - was, more)) : now - (was - now) * more;
                        }
                        t += more;
                    }
                }
                previous = m_segs;
            }
        }
        sort();
    }

    void add(const Rectangle& r)
    {
        if (!m_compact) {
            PlainFreeList(m_layout, m_plain).add(r);
            return;
        }
        merge({Segment{{r}, 1}});
    }

    void removeSmall(const Rectangle& smallest, const Rectangle& b)
    {
        if (!m_compact) {
            m_layout.removeSmallRectangle(m_plain, smallest, b);
            return;
        }
        for (Segment& s : m_segs)
            m_layout.removeSmallRectangle(s.rects, smallest, b);
        std::erase_if(m_segs, [](const Segment& s) { return s.rects.empty(); });
    }

    float rightOfAll(float x0) const
    {
        if (!m_compact)
            return PlainFreeList::rightOfAllIn(m_plain, x0);
        for (const Segment& s : m_segs)
            x0 = PlainFreeList::rightOfAllIn(s.rects, x0);
        return x0;
    }

private:
    void appendOne(const Rectangle& r)
    {
        if (!m_segs.empty() && m_segs.back().rects.size() == 1 && sameRect(m_segs.back().rects[0], r)) {
            m_segs.back().rep = addSat(m_segs.back().rep, 1);
            return;
        }
        m_segs.push_back(Segment{{r}, 1});
    }

    // Counts past 2^64 stand for lists no memory holds; they only saturate.
    static std::uint64_t mulSat(std::uint64_t a, std::uint64_t b)
    {
        return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
    }

    static std::uint64_t addSat(std::uint64_t a, std::uint64_t b)
    {
        return a > UINT64_MAX - b ? UINT64_MAX : a + b;
    }

    bool contains(const Rectangle& n, std::size_t segCount) const
    {
        for (std::size_t k = 0; k < segCount; ++k)
            for (const Rectangle& r : m_segs[k].rects)
                if (sameRect(r, n))
                    return true;
        return false;
    }

    // Neighbouring segments of the same rectangles are one segment.
    void joinEqualNeighbours()
    {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < m_segs.size(); ++k) {
            if (kept > 0 && sameRects(m_segs[kept - 1].rects, m_segs[k].rects)) {
                m_segs[kept - 1].rep = addSat(m_segs[kept - 1].rep, m_segs[k].rep);
                continue;
            }
            if (kept != k)
                m_segs[kept] = std::move(m_segs[k]);
            ++kept;
        }
        m_segs.resize(kept);
    }

    static bool sameRects(const std::vector<Rectangle>& a, const std::vector<Rectangle>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!sameRect(a[k], b[k]))
                return false;
        return true;
    }

    // How many of the next rounds (at most `left`) repeat the change from
    // `before` to now: the same segments, every count that changed at least
    // `floor` before and after each of them.
    std::uint64_t repeatable(const std::vector<Segment>& before, std::uint64_t floor, std::uint64_t left) const
    {
        if (before.size() != m_segs.size())
            return 0;
        std::uint64_t most = left;
        bool changed = false;
        for (std::size_t k = 0; k < m_segs.size(); ++k) {
            if (!sameRects(before[k].rects, m_segs[k].rects))
                return 0;
            const std::uint64_t was = before[k].rep, now = m_segs[k].rep;
            if (was == now)
                continue;
            changed = true;
            if (was < floor || now < floor || was == UINT64_MAX || now == UINT64_MAX)
                return 0;
            if (now < was) {
                // now - j * step >= floor for j up to the rounds taken.
                const std::uint64_t step = was - now;
                most = std::min(most, (now - floor) / step);
            }
        }
        return changed ? most : 0;
    }

    // One new rectangle as updateRemainingRectangle takes it. Only the first
    // round of a segment is compared: the later rounds hold equal
    // rectangles behind it.
    int mergeOne(const Rectangle& n)
    {
        for (std::size_t k = 0; k < m_segs.size(); ++k) {
            Segment& s = m_segs[k];
            for (std::size_t j = 0; j < s.rects.size(); ++j) {
                Rectangle e = s.rects[j];
                const int act = mergeStep(e, n);
                if (act == kAppended)
                    continue;
                if (act == kModified)
                    modifyFirst(k, j, e);
                return act;
            }
        }
        Rectangle copy = n;
        copy.key = copy.minX;
        m_segs.push_back(Segment{{copy}, 1});
        return kAppended;
    }


    // Changes the first copy of rectangle j of segment k; later rounds keep it.
    void modifyFirst(std::size_t k, std::size_t j, const Rectangle& e)
    {
        Segment& s = m_segs[k];
        if (s.rep == 1) {
            s.rects[j] = e;
            return;
        }
        Segment first{s.rects, 1};
        first.rects[j] = e;
        --s.rep;
        m_segs.insert(m_segs.begin() + static_cast<std::ptrdiff_t>(k), std::move(first));
    }

    void sort()
    {
        struct Entry
        {
            Rectangle r;
            std::uint64_t count;
        };
        std::vector<Entry> all;
        for (const Segment& s : m_segs)
            for (const Rectangle& r : s.rects)
                all.push_back(Entry{r, s.rep});
        std::stable_sort(all.begin(), all.end(),
                         [](const Entry& a, const Entry& b) { return RectSortFunc(a.r, b.r); });
        std::vector<Segment> out;
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (!out.empty()) {
                const Rectangle& last = out.back().rects[0];
                if (last.key == all[k].r.key && last.minY == all[k].r.minY) {
                    if (!sameRect(last, all[k].r)) {
                        // Unequal rectangles of one key and bottom edge:
                        // their order is the plain sort's own.
                        m_plain = expanded();
                        bramesh::introSort(m_plain.begin(), m_plain.end(), RectSortFunc);
                        m_segs.clear();
                        m_compact = false;
                        return;
                    }
                    out.back().rep = addSat(out.back().rep, all[k].count);
                    continue;
                }
            }
            out.push_back(Segment{{all[k].r}, all[k].count});
        }
        m_segs = std::move(out);
    }

    // The exact sequence, as the plain list holds it before its sort.
    std::vector<Rectangle> expanded() const
    {
        std::vector<Rectangle> out;
        for (const Segment& s : m_segs)
            for (std::uint64_t t = 0; t < s.rep; ++t)
                out.insert(out.end(), s.rects.begin(), s.rects.end());
        return out;
    }

    ModelLayout& m_layout;
    std::vector<Segment> m_segs;
    std::vector<Rectangle> m_plain;
    bool m_compact = true;
};
Rectangle outsidePlacement(Rectangle& b, Rectangle& left, float w, float h, float i, float extentX, float extentY,
                          float limitX, float limitY)
{
    bool above;
    if (extentX > extentY)
        above = !(extentX <= limitX && extentY > limitY);
    else
        above = extentX > limitX && extentY <= limitY;
    Rectangle p;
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
    return p;
}

template <typename FreeList>
void placeGroups(ModelLayout& layout, std::map<ModelPtr, bramesh::Vector3>& result, FreeList& freeList,
                 Rectangle& boundary, const std::vector<ModelPtrs>& groups, float i)
{
    if (groups.empty())
        return;
    std::vector<ModelPtrs> bySize = groups;
    bramesh::introSort(bySize.begin(), bySize.end(), ModelSortSizeFunc);
    const bramesh::Vector3 smallSize = layoutSupportAABB(bySize.back(), layout.scaleMatrix).getSize();
    const Rectangle smallest(0.0f, 0.0f, smallSize.x, smallSize.y);
    const bramesh::Matrix4 back = layout.scaleMatrix.inverse();
    // Right edge of what went beside an unbounded boundary (the overflow of
    // the lane layout), where the side rule has no edge to go by.
    float unboundedRight = -FLOAT_MAX;
    for (const auto& g : groups) {
        const bramesh::AABB box = layoutSupportAABB(g, layout.scaleMatrix);
        const float w = box.getSize().x;
        const float h = box.getSize().y;
        Rectangle placed;
        Rectangle r;
        if (freeList.bestFit(w, h, r)) {
            placed = Rectangle(r.minX, r.minY, r.minX + w, r.minY + h);
            freeList.use(usedArea(placed, i));
        } else if (isUnbounded(boundary.maxX) || isUnbounded(boundary.maxY)) {
            float x0 = freeList.rightOfAll(boundary.minX);
            x0 = std::max(x0, unboundedRight + i);
            placed = Rectangle(x0, boundary.minY, x0 + w, boundary.minY + h);
            unboundedRight = placed.maxX;
            freeList.use(usedArea(placed, i));
        } else {
            Rectangle left;
            placed = outsidePlacement(boundary, left, w, h, i, boundary.maxX + i + w, boundary.maxY + i + h,
                                      layout.width / 2, layout.depth / 2);
            if (left.width() > 0.0f && left.height() > 0.0f)
                freeList.add(left);
            freeList.removeSmall(smallest, boundary);
        }
        const bramesh::Vector3 d = back * placedDisplacement(box, placed);
        for (const auto& m : g)
            result[m] = d;
    }
}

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
    // One pass that keeps the order of what stays: erasing one by one made
    // each split cost the list's length once per rectangle it cut.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < freeList.size(); ++k) {
        if (!overlaps(freeList[k], used)) {
            if (kept != k)
                freeList[kept] = freeList[k];
            ++kept;
            continue;
        }
        const std::vector<Rectangle> parts = freeList[k].minus(used);
        remnants.insert(remnants.end(), parts.begin(), parts.end());
    }
    freeList.resize(kept);
}

namespace {

// Equal to the bit: the layout's order depends on every bit of a rectangle,
// and NaN coordinates must compare equal to themselves.
bool sameBits(const Rectangle& a, const Rectangle& b)
{
    return std::memcmp(&a, &b, sizeof(Rectangle)) == 0;
}

// The merge takes the first rectangle of the list that acts on a new one,
// and only one that overlaps it can act. Blocks of the list keep a box
// around their rectangles: a block whose box misses the new rectangle
// (by the same tolerant test, which rounding keeps monotonic) holds none
// that overlaps it and is passed over, so the first one found is the one
// the full scan finds.
class BlockedFreeList
{
public:
    explicit BlockedFreeList(std::vector<Rectangle>& list) : m_list(list)
    {
        for (std::size_t k = 0; k < m_list.size(); ++k)
            grow(k);
    }

    // What updateRemainingRectangle does with one new rectangle; without
    // copies, one that no rectangle takes is not appended when the list
    // holds it already.
    void merge(const Rectangle& n, bool keepCopies = true)
    {
        bool held = false;
        for (std::size_t c = 0; c < m_coarse.size(); ++c) {
            if (!m_coarse[c].mayOverlap(n))
                continue;
            const std::size_t fineEnd = std::min(m_fine.size(), (c + 1) * kPerCoarse);
            for (std::size_t f = c * kPerCoarse; f < fineEnd; ++f) {
                if (!m_fine[f].mayOverlap(n))
                    continue;
                const std::size_t end = std::min(m_list.size(), (f + 1) * kFine);
                for (std::size_t k = f * kFine; k < end; ++k) {
                    // A copy of the rectangle before it answers as that one
                    // did: it let n pass, or missed it.
                    if (k > 0 && sameBits(m_list[k], m_list[k - 1]))
                        continue;
                    const int act = mergeStep(m_list[k], n);
                    if (act == kAppended) {
                        held = held || sameCorners(m_list[k], n);
                        continue;
                    }
                    if (act == kModified)
                        grow(k);
                    return;
                }
            }
        }
        if (held && !keepCopies)
            return;
        Rectangle copy = n;
        copy.key = copy.minX;
        m_list.push_back(copy);
        grow(m_list.size() - 1);
    }

private:
    static bool sameCorners(const Rectangle& a, const Rectangle& b)
    {
        return std::memcmp(&a.minX, &b.minX, sizeof(float)) == 0 && std::memcmp(&a.minY, &b.minY, sizeof(float)) == 0 &&
               std::memcmp(&a.maxX, &b.maxX, sizeof(float)) == 0 && std::memcmp(&a.maxY, &b.maxY, sizeof(float)) == 0;
    }

    static constexpr std::size_t kFine = 4;
    static constexpr std::size_t kPerCoarse = 16;

    struct Bounds
    {
        float minX = FLOAT_MAX, minY = FLOAT_MAX, maxX = -FLOAT_MAX, maxY = -FLOAT_MAX;
        bool unordered = false; // a NaN coordinate: never passed over

        bool mayOverlap(const Rectangle& n) const
        {
            return unordered || !(minX - n.maxX >= -kTol || maxX - n.minX <= kTol || minY - n.maxY >= -kTol ||
                                  maxY - n.minY <= kTol);
        }
        void add(const Rectangle& r)
        {
            if (std::isnan(r.minX) || std::isnan(r.minY) || std::isnan(r.maxX) || std::isnan(r.maxY))
                unordered = true;
            minX = std::min(minX, r.minX);
            minY = std::min(minY, r.minY);
            maxX = std::max(maxX, r.maxX);
            maxY = std::max(maxY, r.maxY);
        }
    };

    void grow(std::size_t k)
    {
        const std::size_t f = k / kFine;
        const std::size_t c = f / kPerCoarse;
        if (f >= m_fine.size())
            m_fine.resize(f + 1);
        if (c >= m_coarse.size())
            m_coarse.resize(c + 1);
        m_fine[f].add(m_list[k]);
        m_coarse[c].add(m_list[k]);
    }

    std::vector<Rectangle>& m_list;
    std::vector<Bounds> m_fine;
    std::vector<Bounds> m_coarse;
};

// RectSortFunc, inlined into the sort: the same comparisons in the same
// order, so the same (unstable) result.
struct RectOrder
{
    bool operator()(const Rectangle& a, const Rectangle& b) const
    {
        return a.key < b.key || (a.key == b.key && a.minY < b.minY);
    }
};

// Sorted already, and no two neighbours that tie in the order but differ:
// every sort leaves such a list as it is.
bool settled(const std::vector<Rectangle>& list)
{
    for (std::size_t k = 1; k < list.size(); ++k) {
        const Rectangle& a = list[k - 1];
        const Rectangle& b = list[k];
        if (RectOrder{}(b, a))
            return false;
        if (!RectOrder{}(a, b) && !sameBits(a, b))
            return false;
    }
    return true;
}

void mergeAndSort(std::vector<Rectangle>& freeList, const std::vector<Rectangle>& added, bool keepCopies)
{
    if (!added.empty()) {
        BlockedFreeList blocked(freeList);
        for (const Rectangle& n : added)
            blocked.merge(n, keepCopies);
    }
    if (!settled(freeList))
        bramesh::introSort(freeList.begin(), freeList.end(), RectOrder{});
}

// The merge keeps exact copies of rectangles it already holds, and a
// rectangle split again leaves its pieces once per copy: where cut boxes
// line up (models placed side by side) the copies multiply with every box,
// and a list of a few hundred distinct rectangles holds millions. Up to
// this length the list is built as it always was, so placements stay where
// they were; once longer its copies are dropped and the remaining boxes are
// cut without them. The copies cover nothing the list lacks without them,
// so every spot found is still free.
constexpr std::size_t kLongestExactList = 1024;

// Keeps the first of equal rectangles, in order.
void dropCopies(std::vector<Rectangle>& list)
{
    struct Hash
    {
        std::size_t operator()(const Rectangle& r) const
        {
            std::uint32_t w[5];
            std::memcpy(w, &r, sizeof w);
            std::size_t h = 0;
            for (const std::uint32_t v : w)
                h = h * 1000003u ^ v;
            return h;
        }
    };
    struct Same
    {
        bool operator()(const Rectangle& a, const Rectangle& b) const { return sameBits(a, b); }
    };
    std::unordered_set<Rectangle, Hash, Same> seen;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (seen.insert(list[k]).second)
            list[kept++] = list[k];
    }
    list.resize(kept);
}

// Placing the files of a load one after the other asks for the list around
// nearly the same boxes again and again: those placed before come first
// and stay, so the next call shares their cuts. The last build keeps the
// list every few boxes, and a build whose occupied rectangle and first cuts
// are the same starts from there. The list is a function of the occupied
// rectangle and the cuts alone, so this changes nothing in it. One per
// thread: layouts run on the GUI thread and on workers.
struct FreeListMemo
{
    struct Checkpoint
    {
        std::size_t cuts = 0;
        bool exact = true;
        std::vector<Rectangle> list;
    };
    Rectangle occupied;
    std::vector<Rectangle> cuts;
    std::vector<Checkpoint> checkpoints;
    std::size_t kept = 0;
};

constexpr std::size_t kCheckpointEvery = 8;
constexpr std::size_t kMemoRectangles = std::size_t(1) << 18;

thread_local FreeListMemo lastBuild;

} // namespace

void ModelLayout::updateRemainingRectangle(std::vector<Rectangle>& freeList, const std::vector<Rectangle>& added)
{
    mergeAndSort(freeList, added, true);
}

std::vector<Rectangle> ModelLayout::freeRectanglesAround(const Rectangle& occupied,
                                                         const std::vector<bramesh::AABB>& boxes)
{
    std::vector<Rectangle> cuts;
    cuts.reserve(boxes.size());
    for (const auto& b : boxes)
        cuts.emplace_back(b.min.x, b.min.y, b.max.x, b.max.y);

    FreeListMemo& memo = lastBuild;
    std::size_t shared = 0;
    if (sameBits(memo.occupied, occupied)) {
        while (shared < cuts.size() && shared < memo.cuts.size() && sameBits(cuts[shared], memo.cuts[shared]))
            ++shared;
    }
    while (!memo.checkpoints.empty() && memo.checkpoints.back().cuts > shared) {
        memo.kept -= memo.checkpoints.back().list.size();
        memo.checkpoints.pop_back();
    }
    std::vector<Rectangle> freeList{occupied};
    bool exact = true;
    std::size_t from = 0;
    if (!memo.checkpoints.empty()) {
        freeList = memo.checkpoints.back().list;
        exact = memo.checkpoints.back().exact;
        from = memo.checkpoints.back().cuts;
    }
    memo.occupied = occupied;
    memo.cuts = cuts;
    for (std::size_t k = from; k < cuts.size(); ++k) {
        std::vector<Rectangle> remnants;
        splitRemainingRectangle(freeList, remnants, cuts[k]);
        mergeAndSort(freeList, remnants, exact);
        if (exact && freeList.size() > kLongestExactList) {
            exact = false;
            dropCopies(freeList);
        }
        if ((k + 1) % kCheckpointEvery == 0 && memo.kept + freeList.size() <= kMemoRectangles) {
            memo.checkpoints.push_back(FreeListMemo::Checkpoint{k + 1, exact, freeList});
            memo.kept += freeList.size();
        }
    }
    return freeList;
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
    Rectangle left;
    const Rectangle p = outsidePlacement(b, left, w, h, i, extentX, extentY, limitX, limitY);
    if (left.width() > 0.0f && left.height() > 0.0f)
        updateRemainingRectangle(freeList, {left});
    return p;
}

void ModelLayout::makeMinAreaLayout(std::map<ModelPtr, bramesh::Vector3>& result, std::vector<Rectangle>& freeList,
                                    Rectangle& boundary, const std::vector<ModelPtrs>& groups, float i)
{
    PlainFreeList list(*this, freeList);
    placeGroups(*this, result, list, boundary, groups, i);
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
    // The free list is not handed back here, so it may stay without copies.
    CompactFreeList list(*this, freeList);
    placeGroups(*this, result, list, boundary, arrangeGroups, spacing);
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

namespace {

// A spot for the block of new models: its centre in the layout frame.
struct Spot
{
    float x = 0.0f;
    float y = 0.0f;
};

// The rule's spots lie at the corners of the free rectangles round the
// occupied area, which misses room between boxes of different sizes and at
// the frame's edges once models stand beside the tray. Searched here: any
// clear spot inside the frame exists at the frame's edge or the spacing from
// a box along y (slid down or up until it meets one), and along that row
// the free stretches between the boxes it meets are exact. The spot taken
// is the one nearest the tray centre, as the rule's own. `accept` is the
// caller's check of a spot (its centre), so what is placed passes it.
template <typename Accept>
bool clearSpotInFrame(const std::vector<bramesh::AABB>& all, float w, float h, float i, float width, float depth,
                      const Accept& accept, Spot& out)
{
    const float x0 = -width / 2, x1 = width / 2 - w, y0 = -depth / 2, y1 = depth / 2 - h;
    if (x1 < x0 - kFrameToleranceXY || y1 < y0 - kFrameToleranceXY)
        return false;
    // Only boxes within the spacing of the frame stand in the way: a load
    // of hundreds of files sets most of them beside it.
    const float reach = i + kTol;
    std::vector<bramesh::AABB> boxes;
    for (const auto& b : all) {
        if (b.max.x > -width / 2 - reach && b.min.x < width / 2 + reach && b.max.y > -depth / 2 - reach &&
            b.min.y < depth / 2 + reach)
            boxes.push_back(b);
    }
    std::vector<float> rows{y0, y1, -h / 2};
    for (const auto& b : boxes) {
        rows.push_back(b.max.y + i);
        rows.push_back(b.min.y - i - h);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool found = false;
    float best = 0.0f;
    std::vector<std::pair<float, float>> blocked;
    for (const float y : rows) {
        if (y < y0 || y > y1)
            continue;
        // The block's corner x that a box forbids in this row: within the
        // spacing where the rows overlap once grown, and touching where the
        // boxes themselves would.
        blocked.clear();
        for (const auto& b : boxes) {
            if (y - i < b.max.y - kTol && y + h + i > b.min.y + kTol)
                blocked.emplace_back(b.min.x + kTol - i - w, b.max.x - kTol + i);
            if (!(b.min.y > y + h || y > b.max.y))
                blocked.emplace_back(b.min.x - w, b.max.x);
        }
        std::sort(blocked.begin(), blocked.end());
        float from = x0;
        const auto stretch = [&](float a, float b) {
            // The corner nearest the one that centres the block, a hair
            // inside the stretch so that rounding keeps it clear.
            a = std::min(a + kTol * 0.5f, b);
            const float x = std::clamp(-w / 2, a, std::max(a, b - kTol * 0.5f));
            const Spot s{x + w / 2, y + h / 2};
            const float d = s.x * s.x + s.y * s.y;
            if ((!found || d < best) && accept(s)) {
                found = true;
                best = d;
                out = s;
            }
        };
        for (const auto& [lo, hi] : blocked) {
            if (lo > from && from <= x1)
                stretch(from, std::min(lo, x1));
            from = std::max(from, hi);
        }
        if (from <= x1)
            stretch(from, x1);
    }
    return found;
}

} // namespace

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
        std::vector<Rectangle> freeList = freeRectanglesAround(o, boxes);
        removeSmallRectangle(freeList, Rectangle(0.0f, 0.0f, w, h), o);

        const auto spot = [&](const Rectangle& f) {
            return Spot{std::fabs(o.minX - f.minX) <= kTol ? f.maxX - i - hw : f.minX + i + hw,
                        std::fabs(o.minY - f.minY) <= kTol ? f.maxY - i - hh : f.minY + i + hh};
        };
        // The collision check counts support boxes that meet, edges included,
        // as an overlap. A spot is clear when the block's support box, grown
        // by the spacing, overlaps none of them.
        const auto clear = [&](const Spot& s) {
            const float x0 = s.x - hw, x1 = s.x + hw, y0 = s.y - hh, y1 = s.y + hh;
            for (const auto& b : boxes) {
                const bool grownMeets = x0 - i < b.max.x - kTol && x1 + i > b.min.x + kTol &&
                                        y0 - i < b.max.y - kTol && y1 + i > b.min.y + kTol;
                const bool touches = !(b.min.x > x1 || x0 > b.max.x || b.min.y > y1 || y0 > b.max.y);
                if (grownMeets || touches)
                    return false;
            }
            return true;
        };
        // The frame check's own rule, on the support box moved to the spot.
        const auto inFrame = [&](const Spot& s) {
            const bramesh::AABB moved(bramesh::Vector3(nb.min.x + (s.x - c.x), nb.min.y + (s.y - c.y), 0.0f),
                                      bramesh::Vector3(nb.max.x + (s.x - c.x), nb.max.y + (s.y - c.y), 0.0f));
            return isXYInFrame(moved, width, depth);
        };

        std::vector<Spot> candidates;
        std::vector<Spot> edges;
        for (const auto& f : freeList) {
            if (f.width() - (w + i) >= -kTol && f.height() - (h + i) >= -kTol)
                candidates.push_back(spot(f));
            else if (std::fabs(o.minX - f.minX) <= kTol || std::fabs(o.minY - f.minY) <= kTol ||
                     std::fabs(o.maxX - f.maxX) <= kTol || std::fabs(o.maxY - f.maxY) <= kTol)
                edges.push_back(spot(f));
        }
        // The spot nearest the tray centre among those taken, the first on
        // ties; the tests run nearest first, so a crowded tray tests few.
        const auto nearest = [](const std::vector<Spot>& spots, const auto& taken, Spot& out) {
            std::vector<std::pair<float, std::size_t>> order;
            order.reserve(spots.size());
            for (std::size_t k = 0; k < spots.size(); ++k) {
                const float d = spots[k].x * spots[k].x + spots[k].y * spots[k].y;
                order.emplace_back(std::isnan(d) ? FLOAT_MAX : d, k);
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [d, k] : order) {
                if (taken(spots[k])) {
                    out = spots[k];
                    return true;
                }
            }
            return false;
        };
        const float ox = (o.minX + o.maxX) * 0.5f;
        const float oy = (o.minY + o.maxY) * 0.5f;
        // Beside the occupied rectangle, on the side facing the tray centre.
        const Spot besideX{ox > 0.0f ? o.minX - i - hw : o.maxX + i + hw, oy};
        const Spot besideY{ox, oy > 0.0f ? o.minY - i - hh : o.maxY + i + hh};
        const bool preferX = (o.height() + h) / depth > (o.width() + w) / width;
        const auto ratio = [&](const Spot& s) {
            const float bw = std::max(o.maxX, s.x + hw) - std::min(o.minX, s.x - hw);
            const float bh = std::max(o.maxY, s.y + hh) - std::min(o.minY, s.y - hh);
            return bw >= bh ? bw / bh : bh / bw;
        };
        // The nearest candidate; without one the spot beside the occupied
        // rectangle, or the nearest edge spot where it keeps the whole
        // closer to a square. Only spots `taken` allows count.
        const auto choose = [&](const auto& taken, Spot& out) {
            if (nearest(candidates, taken, out))
                return true;
            const bool xTaken = taken(besideX);
            const bool yTaken = taken(besideY);
            bool have = xTaken || yTaken;
            if (have)
                out = xTaken && (preferX || !yTaken) ? besideX : besideY;
            Spot e;
            if (nearest(edges, taken, e) && (!have || ratio(out) > ratio(e))) {
                out = e;
                have = true;
            }
            return have;
        };
        const auto any = [](const Spot&) { return true; };
        const auto clearInside = [&](const Spot& s) { return inFrame(s) && clear(s); };
        // The spot the rule gives among all stays wherever it is clear and
        // inside the frame; otherwise a clear spot inside the frame, first
        // among the rule's spots and then anywhere in it; and only without
        // one a clear spot outside it (the one beside the occupied rectangle
        // always is).
        Spot p;
        choose(any, p);
        if (!clearInside(p) && !choose(clearInside, p) && !clearSpotInFrame(boxes, w, h, i, width, depth, clearInside, p))
            choose(clear, p);
        px = p.x;
        py = p.y;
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
