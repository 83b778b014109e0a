/*
 * Runs contours through Clipper's boolean and offset operations, then thins the results with a
 * point filter of its own. Splitting into regions or levels first builds a PolyTree by non-zero
 * union, so nesting is worked out from the geometry and not from the order of the input. The
 * optimized variants offset, then drop points, then drop small contours; the area test comes last
 * because dropping points changes the area. Nothing is kept between calls.
 */
#include "Polygon.h"

#include <cmath>
#include <cstdlib>

namespace Ambrine {

using namespace ClipperLib;

namespace {

// Without b the subject is just resolved against itself, as the one-argument union_ does. Under
// even-odd filling, overlaps inside one operand cancel: two equal squares in a make an empty
// subject.
Paths boolean(const Paths& a, const Paths* b, ClipType type, PolyFillType fill)
{
    Clipper c(0);
    c.AddPaths(a, ptSubject, true);
    if (b)
        c.AddPaths(*b, ptClip, true);
    Paths out;
    c.Execute(type, out, fill, fill);
    return out;
}

// jtMiter reads the miter limit, jtRound the arc tolerance. Holes must run opposite to their outer
// contours, or they would move the same way as the outlines.
Paths offsetWith(const Paths& paths, int distance, JoinType join, double miter, double arc)
{
    ClipperOffset o(miter, arc);
    o.AddPaths(paths, join, etClosedPolygon);
    Paths out;
    o.Execute(out, static_cast<double>(distance));
    return out;
}

// Goes two tree levels per call: children of the root or of a hole are outer contours, and theirs
// are holes. Started on an outer node, it would swap the two roles.
void splitPolyTree(const PolyNode& node, std::vector<Paths>& out)
{
    for (const PolyNode* outer : node.Childs) {
        Paths group;
        group.push_back(outer->Contour);
        for (const PolyNode* hole : outer->Childs) {
            group.push_back(hole->Contour);
            splitPolyTree(*hole, out);
        }
        out.push_back(std::move(group));
    }
}

// Twice the signed area of the triangle p, a, b; zero when the three are collinear.
int64_t cross(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    return (b.Y - p.Y) * (a.X - p.X) + (p.X - b.X) * (a.Y - p.Y);
}

int64_t dist2(const IntPoint& a, const IntPoint& b)
{
    const int64_t dx = a.X - b.X;
    const int64_t dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

} // namespace

Paths Polygon::difference(const Paths& a, const Paths& b) { return boolean(a, &b, ctDifference, pftEvenOdd); }
Paths Polygon::intersect(const Paths& a, const Paths& b) { return boolean(a, &b, ctIntersection, pftEvenOdd); }
Paths Polygon::union_(const Paths& a) { return boolean(a, nullptr, ctUnion, pftNonZero); }

Paths Polygon::union_(const Paths& a, const Paths& b)
{
    Clipper c(0);
    c.AddPaths(a, ptSubject, true);
    c.AddPaths(b, ptSubject, true);
    Paths out;
    c.Execute(ctUnion, out, pftNonZero, pftNonZero);
    return out;
}

void Polygon::split2polyTree(const Paths& a, PolyTree& tree)
{
    Clipper c(0);
    c.AddPaths(a, ptSubject, true);
    c.Execute(ctUnion, tree, pftNonZero, pftNonZero);
}

Paths Polygon::offset(const Paths& p, int d) { return offsetWith(p, d, jtMiter, 2.0, 0.25); }
Paths Polygon::offsetMiter(const Paths& p, int d) { return offsetWith(p, d, jtMiter, 10000.0, 0.25); }
Paths Polygon::offsetRound(const Paths& p, int d, int arc) { return offsetWith(p, d, jtRound, 2.0, arc); }

Paths Polygon::offsetOptimized(const Paths& paths, int distance, int precision, double minArea)
{
    Paths out = offset(paths, distance);
    for (auto& p : out)
        optimizePolygon(p, precision);
    removeTinyPolygon(out, minArea);
    return out;
}

Paths Polygon::offsetSplitOptimized(const Paths& paths, int distance, int precision, double minArea)
{
    Paths result;
    for (const Paths& region : split(paths)) {
        Paths part = offset(region, distance);
        for (auto& p : part)
            optimizePolygon(p, precision);
        removeTinyPolygon(part, minArea);
        for (auto& p : part)
            result.push_back(std::move(p));
    }
    // Regions were grown without regard to each other: two squares 100 units apart, each grown by
    // 60, now overlap by 20 and have to be joined.
    if (distance > 0)
        result = union_(result);
    return result;
}

void Polygon::optimizePolygons(Paths& paths, int precision, double minArea)
{
    for (auto& p : paths)
        optimizePolygon(p, precision);
    removeTinyPolygon(paths, minArea);
}

void Polygon::optimizePolygons(Paths& paths, int precision)
{
    for (auto& p : paths)
        optimizePolygon(p, precision);
    removeInvalidElem(paths, 3);
}

std::vector<Paths> Polygon::split(const Paths& paths)
{
    PolyTree tree;
    split2polyTree(paths, tree);
    std::vector<Paths> out;
    splitPolyTree(tree, out);
    return out;
}

// Walks the tree breadth first, one depth per round, so even indices hold filled outlines and odd
// ones hold holes.
std::vector<Paths> Polygon::split2levels(const Paths& paths)
{
    PolyTree tree;
    split2polyTree(paths, tree);
    std::vector<Paths> levels;
    std::vector<const PolyNode*> current(tree.Childs.begin(), tree.Childs.end());
    while (!current.empty()) {
        Paths level;
        std::vector<const PolyNode*> next;
        for (const PolyNode* n : current) {
            level.push_back(n->Contour);
            next.insert(next.end(), n->Childs.begin(), n->Childs.end());
        }
        levels.push_back(std::move(level));
        current = std::move(next);
    }
    return levels;
}

// Without points the box stays as AABB2i constructs it. Coordinates are narrowed to 32 bits and
// must fit.
AABB2i Polygon::aabb(const Paths& paths)
{
    AABB2i box;
    for (const auto& p : paths) {
        for (const auto& pt : p) {
            const int32_t x = static_cast<int32_t>(pt.X);
            const int32_t y = static_cast<int32_t>(pt.Y);
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box;
}

double Polygon::length(const Path& path, bool closed)
{
    double len = 0.0;
    if (path.empty())
        return 0.0;
    auto edge = [](const IntPoint& a, const IntPoint& b) {
        return std::hypot(double(a.X - b.X), double(a.Y - b.Y));
    };
    // The closing edge; a closed path of two points therefore counts its edge twice.
    if (closed)
        len += edge(path.back(), path.front());
    for (size_t k = 1; k < path.size(); ++k)
        len += edge(path[k - 1], path[k]);
    return len;
}

void Polygon::removeTinyPolygon(Paths& paths, double minArea)
{
    if (minArea <= 0.0)
        return;
    size_t w = 0;
    for (size_t r = 0; r < paths.size(); ++r) {
        // Area carries the sign of the orientation, so holes need the absolute value to be judged
        // by size.
        if (std::fabs(Area(paths[r])) >= minArea) {
            if (w != r)
                std::swap(paths[w], paths[r]);
            ++w;
        }
    }
    paths.resize(w);
}

// Needs one flag per point. Fewer than three survivors enclose nothing, so the path is emptied,
// not removed; callers filter empty paths out.
void Polygon::removeInvalidPolyPoint(Path& path, const std::vector<bool>& flags)
{
    size_t w = 0;
    for (size_t r = 0; r < path.size(); ++r)
        if (!flags[r])
            path[w++] = path[r];
    path.resize(w);
    if (path.size() < 3)
        path.clear();
}

// One pass with three indices: pIdx is the last kept point, i the candidate and d the next point
// still unflagged. Points are only flagged during the walk, so indices stay valid until the end.
void Polygon::optimizePolygon(Path& path, int precision)
{
    const size_t n = path.size();
    if (n == 0)
        return;
    if (n == 1) {
        path.clear();
        return;
    }
    const uint32_t d2u = static_cast<uint32_t>(precision) * static_cast<uint32_t>(precision);
    const int64_t D2 = d2u;
    // For precision 100, D2 is 10000 and N 5000: a candidate goes when it is under about 71 units
    // from P, or when the point after it is under 100.
    const int64_t N = std::min<uint32_t>(d2u >> 1, 10000u);
    std::vector<bool> flags(n, false);
    bool anyFlagged = false;
    size_t pIdx = n - 1;
    size_t i = 0;
    size_t d = 1;

    auto nextUnflagged = [&](size_t from) {
        size_t k = from;
        for (size_t step = 0; step < n; ++step) {
            k = (k + 1) % n;
            if (!flags[k])
                break;
        }
        return k;
    };
    // False ends the walk: either the candidates ran out, or d came round to P and no triangle is
    // left.
    auto flagAndAdvance = [&]() {
        flags[i] = true;
        anyFlagged = true;
        ++i;
        if (i >= n)
            return false;
        d = nextUnflagged(d);
        return d != pIdx;
    };

    while (true) {
        const IntPoint& P = path[pIdx];
        int64_t c = std::llabs(cross(P, path[i], path[d]));
        // A nearly straight corner. With precision 100 and P (0,0), d (2000,0), the candidate
        // (1000,4) gives 8000 and is dropped, while (1000,5) gives 10000 and passes.
        if (static_cast<double>(c) < static_cast<double>(D2)) {
            double sum = static_cast<double>(c);
            bool alive = true;
            while (true) {
                if (!flagAndAdvance()) {
                    alive = false;
                    break;
                }
                // Areas add up over a run of dropped points, so a gentle curve of small corners is
                // not flattened whole.
                sum += static_cast<double>(std::llabs(cross(P, path[i], path[d])));
                if (sum >= static_cast<double>(D2))
                    break;
            }
            if (!alive)
                break;
        }
        bool alive = true;
        while (dist2(P, path[i]) < N || dist2(P, path[d]) < D2) {
            if (!flagAndAdvance()) {
                alive = false;
                break;
            }
        }
        if (!alive)
            break;
        d = nextUnflagged(d);
        if (d == pIdx)
            break;
        pIdx = i;
        ++i;
        if (i >= n)
            break;
    }
    if (anyFlagged)
        removeInvalidPolyPoint(path, flags);
}

} // namespace Ambrine
