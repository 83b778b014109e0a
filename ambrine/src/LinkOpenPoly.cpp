/*
 * Joins open point chains greedily into polygons. init queues a candidate for each pair of ends
 * close enough to bridge, link_best_gap takes the best one and appends the joined chain as a new
 * line, and try_make_poly moves a chain out as a polygon once its two ends coincide. Used lines
 * stay in m_lines, marked inactive, so the indices held by the queue and the grid remain valid.
 * The grid holds ends of active lines only, so terminals must be removed when a line is used up.
 */
#include "LinkOpenPoly.h"

#include "Polygon.h"

#include <algorithm>
#include <cmath>

namespace Ambrine {

// std::priority_queue keeps its greatest element on top, so ranking worse gaps lower makes top()
// the best one. Ties run down to line indices and end flags, so the outcome does not depend on the
// grid's iteration order.
bool LinkOpenPoly::line_str_gap_t::operator<(const line_str_gap_t& o) const
{
    // NaN compares neither way, so the next criterion decides.
    if (distance > o.distance)
        return true;
    if (distance < o.distance)
        return false;
    if (ratio > o.ratio)
        return true;
    if (ratio < o.ratio)
        return false;
    // An end-to-start join needs no reversal, so at equal distance and ratio it beats
    // start-to-start and end-to-end.
    const bool mixed = aAtStart != bAtStart;
    const bool oMixed = o.aAtStart != o.bAtStart;
    if (mixed != oMixed)
        return !mixed;
    if (a != o.a)
        return a > o.a;
    if (b != o.b)
        return b > o.b;
    if (aAtStart != o.aAtStart)
        return aAtStart;
    if (bAtStart != o.bAtStart)
        return bAtStart;
    return false;
}

Paths LinkOpenPoly::link_open_polys(const Paths& open, Paths& unlinked, float maxGap, float maxRatio)
{
    Paths polys;
    const Paths input = open;
    init(input, static_cast<int32_t>(maxGap), maxRatio, polys);
    // Each round leaves at least one active line fewer, so the loop ends.
    for (int n = link_best_gap(); n >= 0; n = link_best_gap())
        try_make_poly(n, polys);
    unlinked.clear();
    for (auto& l : m_lines)
        if (l.active)
            unlinked.push_back(l.points);
    return polys;
}

void LinkOpenPoly::init(const Paths& open, int32_t maxGap, float maxRatio, Paths& polys)
{
    m_maxGap = maxGap;
    m_maxRatio = maxRatio;
    // With cells one gap wide, ends within reach differ by at most one cell per axis: at a gap of
    // 100, x = 199 and x = 201 fall in cells 1 and 2.
    m_grid = std::make_unique<GridMap<line_str_terminal_t>>(maxGap);
    m_lines.clear();
    for (const auto& p : open)
        m_lines.push_back({p, static_cast<float>(Polygon::length(p, false)), true});
    const int count = static_cast<int>(m_lines.size());
    for (int i = 0; i < count; ++i)
        try_make_poly(i, polys);
    // All ends go in before the gap search, because insert_gap pairs a line only with itself and
    // lower indices.
    for (int i = 0; i < count; ++i)
        if (m_lines[i].active)
            insert_terminal(i);
    m_gaps = {};
    for (int i = 0; i < count; ++i)
        if (m_lines[i].active)
            insert_gap(i);
}

void LinkOpenPoly::try_make_poly(int i, Paths& polys)
{
    line_str_t& l = m_lines[i];
    if (l.points.empty() || !(l.points.front() == l.points.back()))
        return;
    // The cells are found from the end points, so this comes before the points change.
    remove_terminals(i);
    l.points.pop_back();
    polys.push_back(std::move(l.points));
    l.points.clear();
    l.active = false;
}

void LinkOpenPoly::insert_terminal(int i)
{
    const Path& p = m_lines[i].points;
    if (p.empty())
        return;
    m_grid->insert(p.front().X, p.front().Y, {i, true});
    m_grid->insert(p.back().X, p.back().Y, {i, false});
}

void LinkOpenPoly::remove_terminals(int i)
{
    const Path& p = m_lines[i].points;
    if (p.empty())
        return;
    auto mine = [i](const line_str_terminal_t& t) { return t.line == i; };
    m_grid->eraseIf(p.front().X, p.front().Y, mine);
    m_grid->eraseIf(p.back().X, p.back().Y, mine);
}

void LinkOpenPoly::insert_gap(int i)
{
    const line_str_t& li = m_lines[i];
    if (li.points.empty())
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const bool fromStart = pass == 0;
        const ClipperLib::IntPoint& p = fromStart ? li.points.front() : li.points.back();
        for (const auto& e : m_grid->get_nearby(p.X, p.Y)) {
            if (e.line > i || (e.line == i && e.atStart == fromStart))
                continue;
            const line_str_t& lj = m_lines[e.line];
            const ClipperLib::IntPoint& q = e.atStart ? lj.points.front() : lj.points.back();
            const float dist = static_cast<float>(std::hypot(double(p.X - q.X), double(p.Y - q.Y)));
            // A line's gap to itself counts its length twice: length 300 and gap 100 give 100 /
            // 700, about 0.14.
            const float ratio = dist / (li.length + lj.length + dist);
            if (dist <= static_cast<float>(m_maxGap) && ratio <= m_maxRatio)
                m_gaps.push({i, e.line, fromStart, e.atStart, dist, ratio});
        }
    }
}

int LinkOpenPoly::link_best_gap()
{
    while (!m_gaps.empty()) {
        const line_str_gap_t gap = m_gaps.top();
        m_gaps.pop();
        // Gaps of lines already used stay queued and are dropped here when they surface.
        if (!m_lines[gap.a].active || !m_lines[gap.b].active)
            continue;
        const int n = link_line_str(gap);
        insert_terminal(n);
        insert_gap(n);
        return n;
    }
    return -1;
}

int LinkOpenPoly::link_line_str(const line_str_gap_t& gap)
{
    Path points;
    if (gap.a == gap.b) {
        points = m_lines[gap.a].points;
        // Repeating the first point makes the ends equal, which try_make_poly tests for before
        // popping it again.
        points.push_back(points.front());
        remove_terminals(gap.a);
        m_lines[gap.a].active = false;
    } else {
        points = link_line_str_point2(gap);
        remove_terminals(gap.a);
        remove_terminals(gap.b);
        m_lines[gap.a].active = false;
        m_lines[gap.b].active = false;
    }
    const float len = static_cast<float>(Polygon::length(points, false));
    m_lines.push_back({std::move(points), len, true});
    return static_cast<int>(m_lines.size()) - 1;
}

// Where one line must be reversed, the longer keeps its direction, or A at equal length. If A = 1
// 2 and B = 3 4 meet at their starts, a longer B gives 2 1 3 4, otherwise 4 3 1 2.
Path LinkOpenPoly::link_line_str_point2(const line_str_gap_t& gap) const
{
    const Path& A = m_lines[gap.a].points;
    const Path& B = m_lines[gap.b].points;
    const bool bLonger = m_lines[gap.b].length > m_lines[gap.a].length;
    auto reversed = [](const Path& p) { return Path(p.rbegin(), p.rend()); };
    auto cat = [](Path x, const Path& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    if (gap.aAtStart && gap.bAtStart)
        return bLonger ? cat(reversed(A), B) : cat(reversed(B), A);
    if (gap.aAtStart)
        return cat(B, A);
    if (gap.bAtStart)
        return cat(A, B);
    return bLonger ? cat(B, reversed(A)) : cat(A, reversed(B));
}

} // namespace Ambrine
