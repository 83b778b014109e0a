/*
 * Geometry on integer paths, built mostly on Clipper: bounding boxes, intersection, offsetting,
 * point reduction and grouping of contours into parts. The functions work on their arguments alone
 * and share no state. Point reduction takes two passes: optimizePolygon marks points, then
 * removeInvalidPolyPoint compacts the path. split hands a Clipper tree to splitPolyTree, which
 * flattens it into parts.
 */
#include "graph/Polygon.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

void widen(IntBox& box, const IntPath& path)
{
    for (const auto& p : path) {
        box.minX = std::min<std::int64_t>(box.minX, p.X);
        box.minY = std::min<std::int64_t>(box.minY, p.Y);
        box.maxX = std::max<std::int64_t>(box.maxX, p.X);
        box.maxY = std::max<std::int64_t>(box.maxY, p.Y);
    }
}

double cross(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q)
{
    // The absolute cross product is twice the area of triangle a, p, q, so winding plays no part.
    // The products are formed in integers and only the result becomes a double.
    return std::abs(double((p.X - a.X) * (q.Y - a.Y) - (q.X - a.X) * (p.Y - a.Y)));
}

std::int64_t squaredDistance(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b)
{
    const std::int64_t dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

} // namespace

IntBox Polygon::aabb(const IntPath& path)
{
    IntBox box;
    widen(box, path);
    return box;
}

IntBox Polygon::aabb(const IntPaths& paths)
{
    IntBox box;
    for (const auto& p : paths)
        widen(box, p);
    return box;
}

IntPaths Polygon::intersect(const IntPaths& subject, const IntPaths& clip)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    IntPaths out;
    clipper.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return out;
}

bool Polygon::intersectInternal(const IntPaths& subject, const IntPaths& clip)
{
    return !intersect(subject, clip).empty();
}

IntPaths Polygon::offset(const IntPaths& paths, int delta)
{
    // Corners whose mitre would reach beyond twice delta are cut off by the limit of 2.0.
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetter.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    IntPaths out;
    offsetter.Execute(out, double(delta));
    return out;
}

IntPaths Polygon::offsetRound(const IntPaths& paths, int delta, int arcTolerance)
{
    // Arc tolerance is capped at half the offset distance: delta -100 with arcTolerance 250 gives
    // 50.
    ClipperLib::ClipperOffset offsetter(2.0, std::min(double(arcTolerance), std::abs(0.5 * delta)));
    offsetter.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    IntPaths out;
    offsetter.Execute(out, double(delta));
    return out;
}

// The anchor is the last kept point, c the candidate and m the point after it. A candidate goes
// while the doubled triangle areas summed since the anchor stay below the square of tolerance, or
// when c or m lies too near the anchor. Tolerance 1000 gives an area limit of 1000000 and a
// shortStep of 10000, which is a distance of 100; a path of one or two points then ends up empty.
void Polygon::optimizePolygon(IntPath& path, int tolerance)
{
    const std::size_t n = path.size();
    if (n == 0)
        return;
    const std::int32_t area = std::int32_t(tolerance) * std::int32_t(tolerance);
    const std::int64_t shortStep = std::min<std::int64_t>(area / 2, 10000);
    std::vector<bool> marks(n, false);
    bool anyMarked = false;
    std::size_t anchor = n - 1;
    std::size_t c = 0;
    std::size_t m = 1 % n;
    bool ended = false;
    // Moves m to the next unmarked index; reaching the anchor ends the walk.
    auto advance = [&] {
        do
            m = (m + 1) % n;
        while (marks[m] && m != anchor);
        if (m == anchor)
            ended = true;
    };
    auto markCurrent = [&] {
        marks[c] = true;
        anyMarked = true;
        if (++c >= n)
            ended = true;
    };
    while (!ended) {
        double s = cross(path[anchor], path[c], path[m]);
        while (!ended && s < double(area)) {
            markCurrent();
            if (ended)
                break;
            advance();
            if (ended)
                break;
            // The sum carries over dropped points, so a gentle curve still keeps a point once
            // enough area has built up.
            s += cross(path[anchor], path[c], path[m]);
        }
        if (ended)
            break;
        while (!ended && (squaredDistance(path[anchor], path[c]) < shortStep ||
                          squaredDistance(path[anchor], path[m]) < std::int64_t(area))) {
            markCurrent();
            if (ended)
                break;
            advance();
        }
        if (ended)
            break;
        advance();
        anchor = c;
        if (++c >= n)
            ended = true;
    }
    if (anyMarked)
        removeInvalidPolyPoint(path, marks);
}

void Polygon::optimizePolygons(IntPaths& paths, int tolerance, double minArea)
{
    for (auto& p : paths)
        optimizePolygon(p, tolerance);
    // Runs second because the reduction can leave empty paths, whose area of 0 fails any positive
    // minArea.
    removeTinyPolygon(paths, minArea);
}

void Polygon::removeInvalidPolyPoint(IntPath& path, const std::vector<bool>& marks)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (i >= marks.size() || !marks[i])
            path[kept++] = path[i];
    // Fewer than three points enclose no area, so the path is emptied rather than shortened.
    if (kept > 2)
        path.resize(kept);
    else
        path.clear();
}

void Polygon::removeTinyPolygon(IntPaths& paths, double minArea)
{
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [&](const IntPath& p) { return !(minArea <= std::abs(ClipperLib::Area(p))); }),
                paths.end());
}

void Polygon::cleanPolygons(IntPaths& paths, double distance)
{
    for (auto& p : paths)
        ClipperLib::CleanPolygon(p, distance);
}

IntParts Polygon::split(const IntPaths& paths)
{
    IntParts parts;
    if (paths.empty())
        return parts;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    splitPolyTree(tree, parts);
    return parts;
}

// Children of node are read as outer contours, so node must be the tree root or a hole. A part
// holds its outer contour first, then its holes. Islands inside a hole become parts of their own
// and land in the list before the part around them.
void Polygon::splitPolyTree(const ClipperLib::PolyNode& node, IntParts& parts)
{
    for (const ClipperLib::PolyNode* outer : node.Childs) {
        IntPaths part{outer->Contour};
        for (const ClipperLib::PolyNode* hole : outer->Childs) {
            part.push_back(hole->Contour);
            splitPolyTree(*hole, parts);
        }
        parts.push_back(std::move(part));
    }
}

} // namespace graph
