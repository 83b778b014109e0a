/*
 * Triangulates the area in which the interior contours of two layers differ, and records on each
 * contour where the tessellator had to create crossing points. makePlaneTri drives this: it sizes
 * the result lists, tessellates both layers together, compares the largest connected patch with a
 * threshold and only then traces the created points back to contour edges. These steps share one
 * numbering, in which indices below vexInfos.size() are contour points and later ones are entries
 * of newVexs. The PlaneTriProc functions build triangle adjacency, which serves both the patch
 * areas and a separate pass that aligns the winding of plane triangles with side faces.
 */
#include <cmath>
#include <limits>
#include <unordered_map>

#include "bramesh/GluPoly2Tri.h"
#include "graph/InteriorShell.h"
#include "graph/Slicer.h"

namespace graph {

namespace {

// The value GLU uses for its non-zero winding rule.
constexpr unsigned kWindingNonZero = 100131;

} // namespace

// Expects points and vexInfos to start out empty, since a point's index must equal its index in
// vexInfos. On false, points and triangles are already filled, but no crossing has been recorded
// on the contours.
bool MakePlaneTri::makePlaneTri(HollowLayer& lower, HollowLayer& upper, std::vector<double>& points,
                                std::vector<int>& triangles, double threshold)
{
    initNewPointData(lower);
    initNewPointData(upper);
    makeTri(lower, upper, points, triangles);
    const double area = PlaneTriProc::getMaxSurfaceArea(triangles, points);
    // The largest patch counts, not the total: patches of 3 and 5 fail a threshold of 6. An area
    // equal to the threshold passes.
    if (threshold > area)
        return false;
    processNewVexs(points);
    return true;
}

// Gives each path its own list, under the same [i][j] as in interiors. This has to precede
// makeTri, which stores the addresses of these lists; resizing them later would leave those
// pointers dangling.
void MakePlaneTri::initNewPointData(HollowLayer& layer)
{
    for (auto& part : layer) {
        for (auto* lists : {&part.topPoints, &part.bottomPoints}) {
            lists->resize(part.interiors.size());
            for (std::size_t i = 0; i < part.interiors.size(); ++i)
                (*lists)[i].resize(part.interiors[i].paths.size());
        }
    }
}

void MakePlaneTri::makeTri(HollowLayer& lower, HollowLayer& upper, std::vector<double>& points,
                           std::vector<int>& triangles)
{
    std::vector<int> counts;
    for (auto& part : lower)
        for (std::size_t i = 0; i < part.interiors.size(); ++i)
            for (std::size_t j = 0; j < part.interiors[i].paths.size(); ++j) {
                const auto& path = part.interiors[i].paths[j];
                for (std::size_t m = 0; m < path.size(); ++m) {
                    points.insert(points.end(), {double(path[m].X), double(path[m].Y), 0.0});
                    // One entry per point, in step with points. The path address later tells
                    // whether two points belong to the same contour, so the layers must not be
                    // rearranged before processNewVexs is done.
                    vexInfos.push_back(VexPointInfo{&path, &part.topPoints[i][j], std::int32_t(m)});
                }
                counts.push_back(int(path.size()));
            }
    // The upper layer runs against the lower: the non-zero rule then fills
    // what lies inside exactly one of them.
    for (auto& part : upper)
        for (std::size_t i = 0; i < part.interiors.size(); ++i)
            for (std::size_t j = 0; j < part.interiors[i].paths.size(); ++j) {
                const auto& path = part.interiors[i].paths[j];
                // Only the order of output is reversed; the stored index remains the position in
                // the path. A path of four points is added as 3, 2, 1, 0.
                for (std::size_t m = path.size(); m-- > 0;) {
                    points.insert(points.end(), {double(path[m].X), double(path[m].Y), 0.0});
                    vexInfos.push_back(VexPointInfo{&path, &part.bottomPoints[i][j], std::int32_t(m)});
                }
                counts.push_back(int(path.size()));
            }
    if (points.empty())
        return;
    bramesh::GluPoly2Tri tess(kWindingNonZero);
    tess.getIndex(points.data(), int(points.size() / 3), counts, newVexs, triangles);
    // Created points go behind the contour points in the order of newVexs: with 8 contour points,
    // newVexs[0] becomes point 8. The area computation needs them, as triangles may refer to them.
    for (const auto& v : newVexs)
        points.insert(points.end(), {v.vex[0], v.vex[1], v.vex[2]});
}

// Each created point has two index pairs, one for each of the edges that met there, with a weight
// per index. The crossing is recorded once for each edge that can be traced to a contour.
void MakePlaneTri::processNewVexs(const std::vector<double>& points)
{
    auto sameXY = [&points](int a, int b) {
        return points[3 * std::size_t(a)] == points[3 * std::size_t(b)] &&
               points[3 * std::size_t(a) + 1] == points[3 * std::size_t(b) + 1];
    };
    for (const auto& r : newVexs) {
        // A pair whose ends coincide spans no edge, so there is no crossing to place.
        if (sameXY(r.vexIdx[0], r.vexIdx[1]) || sameXY(r.vexIdx[2], r.vexIdx[3]))
            continue;
        for (int pair = 0; pair < 2; ++pair) {
            int i0 = r.vexIdx[2 * pair], i1 = r.vexIdx[2 * pair + 1];
            double w0 = r.weight[2 * pair], w1 = r.weight[2 * pair + 1];
            // May replace the indices and weights with those of the underlying contour edge. A
            // zero weight puts the crossing on an end point, which needs no split, and skipping it
            // also keeps the divisions below away from a zero sum.
            if (!preProcessVexInfo(points, r.vex, i0, i1, w0, w1) || w0 == 0 || w1 == 0)
                continue;
            const auto& v0 = vexInfos[std::size_t(i0)];
            const auto& v1 = vexInfos[std::size_t(i1)];
            const bool firstOwns = v0.index <= v1.index;
            const VexPointInfo& owner = firstOwns ? v0 : v1;
            const std::int32_t e = firstOwns ? v1.index : v0.index;
            const double own = firstOwns ? w0 : w1;
            const double other = firstOwns ? w1 : w0;
            HollowPointInfo info{r.vex[0], r.vex[1], 0, 0.0, 0.0};
            // Edge e runs from point e-1 to point e, and t grows in that direction, so it equals
            // the weight share of the larger index. Points 2 and 3 with weights 0.75 and 0.25 give
            // edge 3 and t 0.25.
            if (e == 1 || owner.index != 0) {
                info.edge = e;
                info.t = other / (w0 + w1);
            } else {
                // The closing edge runs from the last point back to point 0, so t is the share of
                // point 0. In a path of four, points 0 and 3 with weights 0.25 and 0.75 give edge
                // 0 and t 0.25, a quarter of the way from point 3.
                info.edge = 0;
                info.t = own / (w0 + w1);
            }
            // Entries arrive in the order of newVexs, not sorted along the contour.
            owner.points->push_back(info);
        }
    }
}

// Finds the contour edge behind a pair that includes created points. Collects the contour points
// reachable from either end, then picks the two neighbours on one path that best line up with the
// pair as seen from vex. The arguments change only when such an edge is found.
bool MakePlaneTri::preProcessVexInfo(const std::vector<double>& points, const double* vex, int& i0, int& i1,
                                     double& d0, double& d1)
{
    const int contourCount = int(vexInfos.size());
    // Both ends are contour points already, so the tessellator's weights stay in use.
    if (i0 < contourCount && i1 < contourCount)
        return true;
    std::set<int> ends0, ends1;
    {
        // Marking the opposite end as visited keeps this walk from passing through it and
        // collecting the other side's points.
        std::set<int> visited{i1};
        getEndVexIdxs(i0, ends0, visited);
    }
    {
        std::set<int> visited{i0};
        getEndVexIdxs(i1, ends1, visited);
    }
    if (ends0.empty())
        return false;
    auto px = [&points](int i) { return points[3 * std::size_t(i)]; };
    auto py = [&points](int i) { return points[3 * std::size_t(i) + 1]; };
    auto cosine = [&](int a, int b) {
        const double ax = px(a) - vex[0], ay = py(a) - vex[1];
        const double bx = px(b) - vex[0], by = py(b) - vex[1];
        return (ax * bx + ay * by) / (std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by));
    };
    double best = -std::numeric_limits<double>::infinity();
    int bestL = -1, bestM = -1;
    for (int l : ends0)
        for (int m : ends1) {
            const auto& vl = vexInfos[std::size_t(l)];
            const auto& vm = vexInfos[std::size_t(m)];
            if (vl.path != vm.path)
                continue;
            const std::int32_t last = std::int32_t(vl.path->size()) - 1;
            const std::int32_t diff = vl.index - vm.index;
            // The path is closed, so its first and last points are neighbours too: in a path of
            // four, 0 and 3 qualify, but 0 and 2 do not.
            const bool neighbours = diff == 1 || diff == -1 || (vl.index == 0 && vm.index == last) ||
                                    (vm.index == 0 && vl.index == last);
            if (!neighbours)
                continue;
            // Near 1 when l lies in the direction of i0 and m in that of i1. Two opposite
            // directions also give a positive product, but the order of the pair does not matter,
            // as the weights are measured anew. A candidate that coincides with vex yields NaN and
            // never wins the comparison.
            const double k = cosine(l, i0) * cosine(m, i1);
            if (k > best) {
                best = k;
                bestL = l;
                bestM = m;
            }
        }
    // Also rejects the case without any candidate, where best is still minus infinity. Cosines of
    // 0.95 and 0.95 pass with 0.9025; 0.95 and 0.94 fail with 0.893.
    if (!(best > 0.9))
        return false;
    i0 = bestL;
    i1 = bestM;
    // Each weight is the distance to the opposite end, so the nearer point weighs more, as with
    // the tessellator's weights. A crossing a quarter of the way from i0 to i1 gets weights in the
    // ratio 3 to 1.
    d0 = std::hypot(px(bestM) - vex[0], py(bestM) - vex[1]);
    d1 = std::hypot(px(bestL) - vex[0], py(bestL) - vex[1]);
    return true;
}

// Follows created points back through their source indices until contour points are reached. Three
// sources are handled by recursion and the fourth by the loop; the shared visited set prevents
// endless walks around cycles.
void MakePlaneTri::getEndVexIdxs(int index, std::set<int>& ends, std::set<int>& visited) const
{
    const int contourCount = int(vexInfos.size());
    for (;;) {
        visited.insert(index);
        if (index < contourCount) {
            ends.insert(index);
            return;
        }
        // With 8 contour points, index 9 refers to newVexs[1]. An index beyond the created points
        // ends this branch without adding anything.
        const std::size_t created = std::size_t(index - contourCount);
        if (created >= newVexs.size())
            return;
        const auto& s = newVexs[created].vexIdx;
        // Equal indices in a pair name no edge, so that pair is not followed.
        if (s[0] != s[1]) {
            if (!visited.count(s[0]))
                getEndVexIdxs(s[0], ends, visited);
            if (!visited.count(s[1]))
                getEndVexIdxs(s[1], ends, visited);
        }
        if (s[2] == s[3])
            return;
        if (!visited.count(s[2]))
            getEndVexIdxs(s[2], ends, visited);
        if (visited.count(s[3]))
            return;
        index = s[3];
    }
}

// --- adjacency ----------------------------------------------------------------------------

std::vector<std::int32_t> PlaneTriProc::getNeighbors(const std::vector<int>& faces, const std::vector<int>& faces2)
{
    const std::size_t first = faces.size() / 3;
    const std::size_t total = first + faces2.size() / 3;
    std::vector<std::int32_t> neighbors(3 * total, kFree);
    auto corner = [&](std::size_t f, int k) { return f < first ? faces[3 * f + std::size_t(k)]
                                                               : faces2[3 * (f - first) + std::size_t(k)]; };
    // Takes the first free slot, so a slot's position does not tell which edge is shared.
    auto link = [&neighbors](std::size_t f, std::int32_t value) {
        for (int s = 0; s < 3; ++s)
            if (neighbors[3 * f + std::size_t(s)] == kFree) {
                neighbors[3 * f + std::size_t(s)] = value;
                return;
            }
        neighbors[3 * f + 2] = value;
    };
    std::unordered_multimap<TriEdge, std::int32_t, TriEdgeHash> edges;
    edges.max_load_factor(1.0f);
    edges.reserve(3 * total);
    for (std::size_t f = 0; f < total; ++f)
        for (int k = 0; k < 3; ++k) {
            const TriEdge e{corner(f, k), corner(f, (k + 1) % 3)};
            // The opposite direction is tried first, so a consistently wound partner is preferred.
            // Triangles (0,1,2) and (2,1,3) match here and store 2 and 1; with (1,2,3) as the
            // second, the lookup below stores -2 and -1.
            auto it = edges.find(TriEdge{e.to, e.from});
            if (it != edges.end()) {
                const auto g = std::size_t(it->second);
                link(f, std::int32_t(g + 1));
                link(g, std::int32_t(f + 1));
                // A matched edge is used up. A third triangle on the same edge starts a new entry
                // and waits for a fourth.
                edges.erase(it);
                continue;
            }
            it = edges.find(e);
            if (it != edges.end()) {
                const auto g = std::size_t(it->second);
                link(f, -std::int32_t(g + 1));
                link(g, -std::int32_t(f + 1));
                edges.erase(it);
                continue;
            }
            edges.emplace(e, std::int32_t(f));
        }
    return neighbors;
}

// Side faces serve as the reference and are never changed. A patch without a conflicting side face
// keeps its winding.
void PlaneTriProc::fixPlaneTriWinding(std::vector<int>& planeFaces, const std::vector<int>& sideFaces)
{
    if (planeFaces.size() < 3)
        return;
    const auto neighbors = getNeighbors(planeFaces, sideFaces);
    const auto count = std::int32_t(planeFaces.size() / 3);
    std::vector<bool> visited(std::size_t(count), false);
    for (std::int32_t i = 0; i < count; ++i) {
        if (visited[std::size_t(i)])
            continue;
        for (int s = 0; s < 3; ++s) {
            const std::int32_t entry = neighbors[3 * std::size_t(i) + std::size_t(s)];
            // A negative entry beyond the plane triangles means a side face runs along the shared
            // edge in the same direction, so this triangle must turn. With 10 plane triangles, -13
            // means triangle 12, which is side face 2.
            if (entry < 0 && -entry - 1 >= count) {
                fixNeighborFaces(neighbors, planeFaces, visited, i, true);
                break;
            }
        }
    }
}

void PlaneTriProc::fixNeighborFaces(const std::vector<std::int32_t>& neighbors, std::vector<int>& faces,
                                    std::vector<bool>& visited, int seed, bool flip)
{
    const auto count = std::int32_t(faces.size() / 3);
    std::vector<std::pair<int, bool>> stack{{seed, flip}};
    visited[std::size_t(seed)] = true;
    while (!stack.empty()) {
        const auto [f, turn] = stack.back();
        stack.pop_back();
        // Swapping two corners reverses the winding: (4,7,9) becomes (7,4,9). The neighbour signs
        // still describe the winding before any swap.
        if (turn)
            std::swap(faces[3 * std::size_t(f)], faces[3 * std::size_t(f) + 1]);
        for (int s = 0; s < 3; ++s) {
            const std::int32_t entry = neighbors[3 * std::size_t(f) + std::size_t(s)];
            if (entry == kFree)
                continue;
            const std::int32_t n = (entry < 0 ? -entry : entry) - 1;
            if (n < count && !visited[std::size_t(n)]) {
                visited[std::size_t(n)] = true;
                // A turned triangle takes along neighbours that agreed with it and leaves those
                // that disagreed; an unturned one does the reverse. Marking on push ensures that
                // no triangle is swapped twice.
                stack.emplace_back(n, turn ? entry > 0 : entry < 0);
            }
        }
    }
}

// Patches are joined by shared edges, so parts touching only at a point count separately. The
// visited flags are shared between calls, so no triangle enters two patches.
double PlaneTriProc::getMaxSurfaceArea(const std::vector<int>& triangles, const std::vector<double>& points)
{
    if (triangles.size() < 3)
        return 0.0;
    const auto neighbors = getNeighbors(triangles, {});
    std::vector<bool> visited(triangles.size() / 3, false);
    double best = 0.0;
    for (std::size_t f = 0; f < visited.size(); ++f)
        if (!visited[f])
            best = std::max(best, getSurfaceArea(neighbors, triangles, points, visited, int(f)));
    return best;
}

double PlaneTriProc::getSurfaceArea(const std::vector<std::int32_t>& neighbors, const std::vector<int>& triangles,
                                    const std::vector<double>& points, std::vector<bool>& visited, int seed)
{
    double area = 0.0;
    std::vector<int> stack{seed};
    visited[std::size_t(seed)] = true;
    while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        const std::size_t a = 3 * std::size_t(triangles[3 * std::size_t(f)]);
        const std::size_t b = 3 * std::size_t(triangles[3 * std::size_t(f) + 1]);
        const std::size_t c = 3 * std::size_t(triangles[3 * std::size_t(f) + 2]);
        // Half the cross product in x and y; z is ignored, and the absolute value makes winding
        // irrelevant. Corners (0,0), (4,0), (0,3) give 0.5 * |0 - 12| = 6.
        area += 0.5 * std::abs((points[c] - points[a]) * (points[b + 1] - points[a + 1]) -
                               (points[b] - points[a]) * (points[c + 1] - points[a + 1]));
        for (int s = 0; s < 3; ++s) {
            const std::int32_t entry = neighbors[3 * std::size_t(f) + std::size_t(s)];
            if (entry == kFree)
                continue;
            // The sign is dropped because only connection matters here. No range check is needed,
            // as the adjacency was built from this one triangle list.
            const std::int32_t n = (entry < 0 ? -entry : entry) - 1;
            if (!visited[std::size_t(n)]) {
                visited[std::size_t(n)] = true;
                stack.push_back(n);
            }
        }
    }
    return area;
}

} // namespace graph
