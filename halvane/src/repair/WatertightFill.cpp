// Closing tools of the watertight converter: stitching, loop filling and
// the records of flat fills.
#include "CrossingFreeFill.h"
#include "CutBackFill.h"
#include "FoldPartsFill.h"
#include "Logger.h"
#include "WatertightConverter.h"
#include "WatertightStages.h"
#include "WidenedFill.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace hlv::detail {

// Collects the keys of edges that belong to exactly one triangle. It measures runs of equal keys,
// so it relies on the table keeping the entries of one edge side by side. With the keys 5, 5, 7,
// 8, 8, 8 the runs are 2, 1 and 3 long and only 7 is returned: an edge shared by three triangles
// is no boundary either.
std::vector<std::uint64_t> boundaryEdgeKeys(const MeshData& mesh)
{
    EdgeTable table;
    buildEdgeTable(mesh, table);
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 0; i < table.entries.size();) {
        std::size_t j = i + 1;
        while (j < table.entries.size() && table.entries[j].key == table.entries[i].key) {
            ++j;
        }
        if (j - i == 1) {
            keys.push_back(table.entries[i].key);
        }
        i = j;
    }
    return keys;
}

namespace {

using Adjacency = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

// An edge key carries one end in its upper 32 bits and the other in its lower 32, so
// 0x0000000300000005 splits into 3 here and 5 in highOf.
std::uint32_t lowOf(std::uint64_t key)
{
    return static_cast<std::uint32_t>(key >> 32);
}
std::uint32_t highOf(std::uint64_t key)
{
    return static_cast<std::uint32_t>(key & 0xffffffffu);
}

// Boundary adjacency; `order` lists its vertices as they were first met.
Adjacency boundaryAdjacency(const std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& order)
{
    Adjacency adj;
    // Each key is entered from both ends, so the length of a vertex's list is its number of
    // boundary edges: 1 at the end of an open chain, 2 along a plain loop, more where boundaries
    // meet. The callers read the shape of a boundary from these counts.
    adj.reserve(keys.size());
    order.clear();
    for (std::uint64_t k : keys) {
        for (int side = 0; side < 2; ++side) {
            const std::uint32_t v = side == 0 ? lowOf(k) : highOf(k);
            const std::uint32_t w = side == 0 ? highOf(k) : lowOf(k);
            auto [it, fresh] = adj.try_emplace(v);
            it->second.push_back(w);
            // The map itself has no fixed iteration order. Going through this list instead makes
            // the outcome follow the order of the keys.
            if (fresh) {
                order.push_back(v);
            }
        }
    }
    return adj;
}

} // namespace

// Splits the loop at its shortest diagonal, then splits each part the same way until only
// triangles are left; a loop of n vertices ends as n - 2 triangles, all wound like the loop. It
// appends to out without clearing it, and when it returns false out may already hold some
// triangles, so callers must look at the result before using them as a whole fill.
bool triangulateShortestDiagonal(const std::vector<std::uint32_t>& loop, const std::vector<Vec3f>& positions,
    TriangleList& out, const StopCheck& stop)
{
    // Parts still to split, the next one on top: the order of a recursion
    // that splits the first part before the second.
    std::vector<std::vector<std::uint32_t>> pending = {loop};
    // Counts roughly the vertex pairs measured, across all parts, so that the stop check runs
    // about once per million pairs rather than in the inner loop.
    std::size_t work = 0;
    while (!pending.empty()) {
        // Moved out before the pop, because the pushes further down may reallocate the stack.
        const std::vector<std::uint32_t> part = std::move(pending.back());
        pending.pop_back();
        const std::size_t n = part.size();
        if (n < 3) {
            return false;
        }
        if (n == 3) {
            out.push_back({part[0], part[1], part[2]});
            continue;
        }
        float best = FLT_MAX;
        std::size_t bi = 0, bj = 0;
        bool found = false;
        for (std::size_t i = 0; i < n; ++i) {
            // Vertices 0 and n - 1 are neighbours through the closing edge, so they form no
            // diagonal. For n = 4 the pairs left are (0, 2) and (1, 3).
            const std::size_t jEnd = i == 0 ? n - 1 : n; // i = 0 stops at n - 2
            for (std::size_t j = i + 2; j < jEnd; ++j) {
                // A loop may pass through the same vertex twice; a diagonal between the two visits
                // would be an edge from a vertex to itself.
                if (part[i] == part[j]) {
                    continue;
                }
                const float d = (positions[part[i]] - positions[part[j]]).lengthSqr();
                // The strict comparison keeps the first of equally short diagonals, so the result
                // depends on where the loop starts and which way it runs. A unit square 0, 1, 2, 3
                // is split along 0-2, but given as 3, 2, 1, 0 it is split along 3-1.
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                    found = true;
                }
            }
            work += n;
            if (work > (1u << 20)) {
                work = 0;
                if (stop && stop()) {
                    return false;
                }
            }
        }
        // Reached when every candidate joins a vertex to itself or has a length that does not
        // compare below FLT_MAX, such as NaN.
        if (!found) {
            return false;
        }
        // Both parts keep the two ends of the diagonal. With n = 6, bi = 1 and bj = 4 the first
        // part is 1, 2, 3, 4 and the second is 4, 5, 0, 1. Each part has at least three vertices
        // and fewer than n, so the splitting must end.
        std::vector<std::uint32_t> first(part.begin() + static_cast<std::ptrdiff_t>(bi),
            part.begin() + static_cast<std::ptrdiff_t>(bj) + 1);
        std::vector<std::uint32_t> second(part.begin() + static_cast<std::ptrdiff_t>(bj), part.end());
        second.insert(second.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(bi) + 1);
        pending.push_back(std::move(second));
        pending.push_back(std::move(first));
    }
    return true;
}

// Turns the loop so that a fill wound like it runs against the neighbouring triangle along their
// shared edge, which gives both the same facing. Only the edge from loop[0] to loop[1] is
// examined. The loop is left as it is if no triangle holds that edge.
void orientLoopForFill(std::vector<std::uint32_t>& loop, const MeshData& mesh)
{
    if (loop.size() < 2 || mesh.triangles.empty()) {
        return;
    }
    const std::uint32_t a = loop[0], b = loop[1];
    const auto holds = [a, b](const Triangle& t) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = t.indices[k], to = t.indices[(k + 1) % 3];
            if ((from == a && to == b) || (from == b && to == a)) {
                return true;
            }
        }
        return false;
    };
    // The first triangle, in order, that holds the edge either way decides;
    // it is searched for on all cores.
    const std::size_t T = mesh.triangles.size();
    // Holds the lowest matching index found so far, with T for none. Keeping the lowest makes the
    // answer independent of thread timing, and lets triangles of the mesh decide ahead of fill
    // triangles appended behind them.
    std::atomic<std::size_t> first{T};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end() && i < first.load(std::memory_order_relaxed); ++i) {
            if (holds(mesh.triangles[i])) {
                std::size_t seen = first.load(std::memory_order_relaxed);
                // A failed exchange reloads seen, so the loop ends either with i stored or with a
                // lower index already in place.
                while (i < seen && !first.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
                }
                return;
            }
        }
    });
    if (first.load() == T) {
        return;
    }
    const Triangle& t = mesh.triangles[first.load()];
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t from = t.indices[k], to = t.indices[(k + 1) % 3];
        // The triangle runs a to b, so the fill has to run b to a. Reversing a, b, c to c, b, a
        // does that.
        if (from == a && to == b) {
            std::reverse(loop.begin(), loop.end());
            return;
        }
        if (from == b && to == a) {
            return;
        }
    }
}

// Pairs each vertex with the nearest unused one closer than eps. A vertex appears in at most one
// pair, which weldStitchPairs depends on. The mesh is only read; an empty set or an eps that is
// zero, negative or NaN gives no pairs.
std::vector<StitchPair> findStitchPairs(const MeshData& mesh, const std::unordered_set<std::uint32_t>& vertexSet,
    float eps, const StopCheck& stop)
{
    std::vector<StitchPair> pairs;
    if (vertexSet.empty() || !(eps > 0.0f)) {
        return pairs;
    }
    const std::vector<std::uint32_t> list(vertexSet.begin(), vertexSet.end());
    // Different cells may share a hash value without harm, since the map still compares all three
    // coordinates.
    struct CellHash {
        std::size_t operator()(const std::array<std::int64_t, 3>& c) const
        {
            return static_cast<std::size_t>(c[0] * 73856093ll ^ c[1] * 19349663ll ^ c[2] * 83492791ll);
        }
    };
    // Cells are eps wide, so two points closer than eps lie in the same cell or in touching ones,
    // and the 27 cells around a point are enough. With eps = 0.1, x = 0.09 falls in cell 0 and x =
    // 0.11 in cell 1 though they are 0.02 apart.
    const auto cellOf = [&](const Vec3f& p) {
        return std::array<std::int64_t, 3>{static_cast<std::int64_t>(std::floor(p[0] / eps)),
            static_cast<std::int64_t>(std::floor(p[1] / eps)), static_cast<std::int64_t>(std::floor(p[2] / eps))};
    };
    std::unordered_map<std::array<std::int64_t, 3>, std::vector<std::size_t>, CellHash> grid;
    grid.reserve(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        grid[cellOf(mesh.vertices[list[k]])].push_back(k);
    }
    // Only vertices not used yet are measured, and none of them has moved:
    // finding every pair before moving any gives the pairs of a run that
    // moves each pair as it finds it.
    std::unordered_set<std::uint32_t> used;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if ((i & 4095u) == 4095u && stop && stop()) {
            break; // the pairs found so far are welded
        }
        const std::uint32_t v = list[i];
        if (used.count(v) != 0) {
            continue;
        }
        const Vec3f& pv = mesh.vertices[v];
        const auto c = cellOf(pv);
        float bestDistance = eps * eps;
        std::int64_t best = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == grid.end()) {
                        continue;
                    }
                    for (std::size_t j : it->second) {
                        // Earlier vertices need no second look: had one been within reach of this
                        // vertex, it would have found a partner on its own turn.
                        if (j <= i || used.count(list[j]) != 0) {
                            continue;
                        }
                        const float d = (mesh.vertices[list[j]] - pv).lengthSqr();
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = static_cast<std::int64_t>(j);
                        }
                    }
                }
            }
        }
        if (best >= 0) {
            const std::uint32_t w = list[static_cast<std::size_t>(best)];
            used.insert(v);
            used.insert(w);
            pairs.emplace_back(v, w);
        }
    }
    return pairs;
}

// Moves both vertices of each pair to their midpoint and leaves joining them to one merge at the
// end. The pairs must not share vertices, or a later pair would pull a vertex away from the
// midpoint it was given. They must also be welded before anything renumbers the vertices.
void weldStitchPairs(MeshData& mesh, const std::vector<StitchPair>& pairs, float weldEps)
{
    if (pairs.empty()) {
        return;
    }
    for (const auto& [v, w] : pairs) {
        const Vec3f mid = (mesh.vertices[v] + mesh.vertices[w]) * 0.5f;
        mesh.vertices[v] = mid;
        mesh.vertices[w] = mid;
    }
    mesh.mergeCloseVertices(weldEps > 0.0f ? weldEps : 1e-7f);
}

// Returns the number of pairs found, which after an early stop covers only part of the set.
std::size_t stitchBoundaryVertices(MeshData& mesh, const std::unordered_set<std::uint32_t>& vertexSet, float eps,
    float weldEps, const StopCheck& stop)
{
    const std::vector<StitchPair> pairs = findStitchPairs(mesh, vertexSet, eps, stop);
    weldStitchPairs(mesh, pairs, weldEps);
    return pairs.size();
}

// Closes open boundary chains whose two ends lie within weldEps of each other by moving both ends
// to their midpoint. It returns the number of chains closed; mergeEps is only the tolerance of the
// final merge.
std::size_t recoverOpenBoundaryEndpoints(MeshData& mesh, float weldEps, float mergeEps)
{
    if (!(weldEps > 0.0f)) {
        return 0;
    }
    const std::vector<std::uint64_t> keys = boundaryEdgeKeys(mesh);
    if (keys.empty()) {
        return 0;
    }
    std::vector<std::uint32_t> order;
    const Adjacency adj = boundaryAdjacency(keys, order);
    std::unordered_set<std::uint32_t> marked;
    std::size_t chains = 0;
    for (std::uint32_t s : order) {
        if (marked.count(s) != 0) {
            continue;
        }
        // Gathers one connected piece of the boundary, breadth first; the queue grows while it is
        // being read. Every vertex of the piece is marked, so later starting points inside it are
        // skipped.
        std::vector<std::uint32_t> queue = {s};
        marked.insert(s);
        std::vector<std::uint32_t> ends;
        bool branched = false;
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const auto& nbrs = adj.at(queue[q]);
            branched = branched || nbrs.size() > 2;
            if (nbrs.size() == 1) {
                ends.push_back(queue[q]);
            }
            for (std::uint32_t w : nbrs) {
                if (marked.insert(w).second) {
                    queue.push_back(w);
                }
            }
        }
        // A plain open chain has exactly two vertices with one neighbour and none with more than
        // two. A closed loop has no ends, and in a branched piece it would be unclear which ends
        // belong together.
        if (branched || ends.size() != 2) {
            continue;
        }
        Vec3f& p0 = mesh.vertices[ends[0]];
        Vec3f& p1 = mesh.vertices[ends[1]];
        if ((p0 - p1).lengthSqr() <= weldEps * weldEps) {
            const Vec3f mid = (p0 + p1) * 0.5f;
            p0 = mid;
            p1 = mid;
            ++chains;
        }
    }
    // The merge waits until all chains are handled, because the adjacency refers to vertices by
    // their index in the unmerged mesh.
    if (chains > 0) {
        mesh.mergeCloseVertices(mergeEps > 0.0f ? mergeEps : 1e-7f);
    }
    return chains;
}

// Walks each boundary loop from one of its edges and fills it if its perimeter is at most
// maxPerimeter. The edge list is taken once at the start and stays usable, since filling adds
// triangles but no vertices. Returns the number of loops filled.
std::size_t fillSmallGlobalBoundaryLoops(MeshData& mesh, float maxPerimeter, const StopCheck& stop)
{
    if (!(maxPerimeter > 0.0f)) {
        return 0;
    }
    const std::vector<std::uint64_t> keys = boundaryEdgeKeys(mesh);
    if (keys.empty()) {
        return 0;
    }
    std::vector<std::uint32_t> order;
    const Adjacency adj = boundaryAdjacency(keys, order);
    std::unordered_set<std::uint64_t> consumed;
    std::size_t filled = 0;
    TriangleList tris;
    for (std::size_t ei = 0; ei < keys.size(); ++ei) {
        if ((ei & 1023u) == 1023u && stop && stop()) {
            break;
        }
        const std::uint64_t startKey = keys[ei];
        if (consumed.count(startKey) != 0) {
            continue;
        }
        const std::uint32_t a = lowOf(startKey), b = highOf(startKey);
        std::vector<std::uint32_t> path = {a, b};
        std::vector<std::uint64_t> walk = {startKey};
        std::unordered_set<std::uint64_t> walkSet = {startKey};
        std::uint32_t prev = a, cur = b;
        bool closed = false;
        // Follows the boundary from b until it returns to a. For the edges 3-5, 3-9 and 5-9 it
        // starts with 3, 5, goes on to 9 and then back to 3. The path 3, 5, 9, 3 loses its
        // repeated last vertex below. This needs edgeKey to give the same key for either order of
        // the ends.
        while (true) {
            const auto& nbrs = adj.at(cur);
            // At a chain end there is no way on, and at a junction the choice would be arbitrary,
            // so the walk is given up.
            if (nbrs.size() != 2) {
                break;
            }
            const std::uint32_t next = nbrs[0] != prev ? nbrs[0] : nbrs[1];
            const std::uint64_t e = edgeKey(cur, next);
            if ((consumed.count(e) != 0 || walkSet.count(e) != 0) && next != a) {
                break;
            }
            walk.push_back(e);
            walkSet.insert(e);
            // A loop cannot have more edges than the boundary, so this bounds the walk.
            if (walk.size() > keys.size() + 8) {
                break;
            }
            prev = cur;
            cur = next;
            path.push_back(next);
            if (next == a) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            continue;
        }
        std::vector<std::uint32_t> loop(path.begin(), path.end() - 1);
        if (loop.size() < 3) {
            continue;
        }
        float perimeter = 0.0f;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            perimeter += (mesh.vertices[loop[(i + 1) % loop.size()]] - mesh.vertices[loop[i]]).length();
        }
        if (perimeter > maxPerimeter) {
            continue;
        }
        // Marked before the triangulation is tried, so a loop that fails is not taken up again
        // from its next edge.
        consumed.insert(walk.begin(), walk.end());
        orientLoopForFill(loop, mesh);
        tris.clear();
        // Triangles reach the mesh only from a complete triangulation; a stopped or failed one
        // leaves the hole as it was.
        if (triangulateShortestDiagonal(loop, mesh.vertices, tris, stop)) {
            for (const auto& t : tris) {
                mesh.addTriangle(t[0], t[1], t[2]);
            }
            filled += tris.empty() ? 0 : 1;
        }
    }
    if (filled > 0) {
        mesh.normals.clear();
        Logger::info("Stage 2d: filled " + std::to_string(filled) + " small global boundary loop(s)");
    }
    return filled;
}

// Fits a plane frame to a closed ring of points: the mean point as centroid, a unit normal, two
// axes in the plane and an extent. Callers must check record.valid, because on failure some fields
// may be set already.
void computePatchFrame(PatchFillRecord& record, const std::vector<Vec3f>& positions)
{
    const std::size_t n = positions.size();
    record.valid = false;
    if (n == 0) {
        return;
    }
    Vec3f c(0.0f, 0.0f, 0.0f);
    for (const Vec3f& p : positions) {
        c += p;
    }
    c /= static_cast<float>(n);
    record.centroid = c;
    // Sums over the ring's edges, which also works for rings that are not quite flat. The length
    // is twice the enclosed area: the square (0,0), (1,0), (1,1), (0,1) in the xy plane gives (0,
    // 0, 2), pointing to the side from which the ring runs counter-clockwise.
    Vec3f N(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f& p = positions[i];
        const Vec3f& q = positions[(i + 1) % n];
        N[0] += (p[1] - q[1]) * (p[2] + q[2]);
        N[1] += (p[2] - q[2]) * (p[0] + q[0]);
        N[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    const float len = N.length();
    // Points on one line, or fewer than three, enclose no area and so have no normal.
    if (!(len > 1e-12f)) {
        return;
    }
    record.normal = N / len;
    // The helper axis must not be nearly parallel to the normal, or the cross product would shrink
    // towards zero. X is used unless the normal itself lies close to x, then y.
    const Vec3f r = std::fabs(record.normal[0]) > 0.9f ? Vec3f(0.0f, 1.0f, 0.0f) : Vec3f(1.0f, 0.0f, 0.0f);
    Vec3f u = record.normal.cross(r);
    if (u.length() > 1e-12f) {
        u /= u.length();
    }
    Vec3f v = record.normal.cross(u);
    if (v.length() > 1e-12f) {
        v /= v.length();
    }
    record.axisU = u;
    record.axisV = v;
    float extent = 0.0f;
    for (const Vec3f& p : positions) {
        // Twice the largest distance from the centroid, about 1.414 for the unit square.
        extent = std::max(extent, 2.0f * (p - c).length());
    }
    record.extent = extent;
    record.valid = extent > 1e-8f;
}

// Keeps a copy of each filled loop with its vertex positions and plane frame, so the record does
// not depend on later vertex moves. Loops with an index out of range, too few vertices or no
// usable frame are skipped, so there can be fewer records than filled loops.
void recordFilledPatches(const MeshData& mesh, const std::vector<BoundaryLoop>& loops,
    const std::vector<std::size_t>& filledLoops, std::vector<PatchFillRecord>& records)
{
    for (std::size_t index : filledLoops) {
        if (index >= loops.size()) {
            continue;
        }
        const BoundaryLoop& loop = loops[index];
        PatchFillRecord record;
        record.loop = loop;
        // The loop in the order its fill was triangulated: the clean-up
        // re-triangulates it to find the fill's triangles, and the reversed
        // order would split it along the other diagonal.
        orientLoopForFill(record.loop.vertices, mesh);
        bool inside = true;
        for (std::uint32_t v : record.loop.vertices) {
            if (v >= mesh.vertices.size()) {
                inside = false;
                break;
            }
            record.positions.push_back(mesh.vertices[v]);
        }
        if (!inside || record.loop.vertices.size() < 3) {
            continue;
        }
        computePatchFrame(record, record.positions);
        if (record.valid) {
            records.push_back(std::move(record));
        }
    }
}

} // namespace hlv::detail

namespace hlv {

namespace {

// Holes that no fill closed clean are tried again, wider, once every hole
// has its fill: the wider rim then meets no hole still to fill, and the fill
// left in the hole goes with the ring. A hole made wider keeps no record of
// a flat fill.
struct UncleanFill {
    // Index into the loops given to fillSmallHoles, the same number that filledLoops holds.
    std::size_t loop;
    std::vector<std::uint32_t> rim;
    std::vector<std::array<std::uint32_t, 3>> blocking; // the faces in its way, by their corners
    detail::TriangleList fill;                          // the fill left in it
};

// A hole that no wider rim closes either is filled again in parts along
// its fold, in place of the fill left in it, where that is clean.
bool refillInParts(MeshData& mesh, const UncleanFill& u)
{
    // Sorted for the binary search below. A face matches only with its corners in the order in
    // which they were added: (7, 9, 4) is not taken for (4, 7, 9).
    std::vector<std::array<std::uint32_t, 3>> left = u.fill;
    std::sort(left.begin(), left.end());
    std::vector<std::uint8_t> found(left.size(), 0);
    // The work is done on a copy without the old fill, and the mesh is replaced only on success,
    // so every false return leaves it untouched.
    MeshData candidate;
    candidate.vertices = mesh.vertices;
    candidate.normals = mesh.normals;
    candidate.triangles.reserve(mesh.triangles.size());
    for (const Triangle& t : mesh.triangles) {
        const std::array<std::uint32_t, 3> corners{t.indices[0], t.indices[1], t.indices[2]};
        const auto it = std::lower_bound(left.begin(), left.end(), corners);
        const std::size_t at = static_cast<std::size_t>(it - left.begin());
        if (it != left.end() && *it == corners && !found[at]) {
            found[at] = 1;
            continue;
        }
        candidate.triangles.push_back(t);
    }
    // A wider rim of another hole took some of it: that hole's fill stays.
    if (std::find(found.begin(), found.end(), 0) != found.end()) {
        return false;
    }
    // Built after the old fill is gone, so that the new parts are not tested against the faces
    // they replace.
    const detail::FillGuard guard(candidate);
    detail::TriangleList fill;
    if (!detail::fillLoopInParts(u.rim, candidate, guard, fill)) {
        return false;
    }
    for (const auto& t : fill) {
        candidate.addTriangle(t[0], t[1], t[2]);
    }
    mesh = std::move(candidate);
    return true;
}

// Tries each unclean hole in turn with a wider rim, then in parts, then by cutting back; the first
// that succeeds ends the attempts. A hole that none of them closes better keeps the fill it has.
// Unlike the tools above, it calls stop without testing whether one is set.
void widenUncleanFills(MeshData& mesh, const std::vector<UncleanFill>& unclean, const detail::StopCheck& stop,
    std::vector<std::size_t>* filledLoops)
{
    std::unordered_set<std::uint32_t> open;
    for (std::uint64_t key : detail::boundaryEdgeKeys(mesh)) {
        open.insert(static_cast<std::uint32_t>(key >> 32));
        open.insert(static_cast<std::uint32_t>(key & 0xffffffffu));
    }
    for (const UncleanFill& u : unclean) {
        if (stop()) {
            break;
        }
        bool done = detail::fillWidened(u.rim, u.blocking, mesh, open) || refillInParts(mesh, u);
        detail::CutBack cut;
        if (!done && detail::fillCutBack(u.fill, u.blocking, mesh, open, &cut)) {
            Logger::info(std::string("Stage 2: a fill that ") +
                (cut.nearItsRim ? "left crowded edges or overlapping faces" : "crossed its shell") +
                " cut back: " + std::to_string(cut.facesTaken) + " faces taken out, " +
                std::to_string(cut.rimsFilled) + " rims filled again");
            done = true;
        } else if (!done && !cut.declined.empty()) {
            Logger::info(std::string("Stage 2: a fill that ") +
                (cut.nearItsRim ? "left crowded edges or overlapping faces" : "crossed its shell") +
                " not cut back: " + cut.declined);
        }
        // The fill in this hole has been replaced, so its loop can no longer be recorded as a
        // shortest-diagonal patch.
        if (done && filledLoops != nullptr) {
            filledLoops->erase(std::remove(filledLoops->begin(), filledLoops->end(), u.loop), filledLoops->end());
        }
    }
}

} // namespace

// Fills every loop marked small, then returns to the fills that were not clean. It returns the
// number of loops that got triangles, and filledLoops receives those filled by shortest diagonals.
// Without a deadline it never stops early; once the deadline has passed, the second round is cut
// short as well.
std::size_t WatertightConverter::fillSmallHoles(MeshData& mesh, const std::vector<BoundaryLoop>& loops,
    const Clock::time_point* deadline, std::vector<std::size_t>* filledLoops) const
{
    std::size_t count = 0;
    detail::TriangleList tris;
    const detail::StopCheck stop = [&] { return deadline != nullptr && now() >= *deadline; };
    std::unique_ptr<detail::FillGuard> guard;
    std::vector<UncleanFill> unclean;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (stop()) {
            Logger::warning("Stage 2: fillSmallHoles reached watertight timeout, stop remaining hole fills");
            break;
        }
        const BoundaryLoop& loop = loops[i];
        if (!loop.isSmall || loop.vertices.size() < 3) {
            continue;
        }
        std::vector<std::uint32_t> copy = loop.vertices;
        detail::orientLoopForFill(copy, mesh);
        tris.clear();
        detail::triangulateShortestDiagonal(copy, mesh.vertices, tris, stop);
        // Built at the first loop that needs it, so a mesh without small holes does not pay for
        // it.
        if (!guard) {
            guard = std::make_unique<detail::FillGuard>(mesh);
        }
        // A fill made another way is no flat patch the coplanar clean-up
        // could find again by its shortest diagonals.
        bool clean = true;
        // The second method runs only if the first declines, so clean can become false only
        // through fillLoopClear. Either may replace the triangles in tris.
        const bool other = detail::fillFlatSidesOfFold(copy, mesh, *guard, tris) ||
            detail::fillLoopClear(copy, mesh, *guard, tris, &clean);
        if (!clean) {
            // The faces in the way are gathered before the fill joins the mesh and stored by their
            // corners, since later refills may renumber the triangles.
            std::vector<std::uint32_t> blocking;
            guard->clean(mesh, tris, false, &blocking);
            unclean.push_back({i, copy, detail::faceCorners(mesh, blocking), tris});
        }
        // The guard has to learn of the new triangles before the next loop is tested, or that fill
        // would be checked against an outdated mesh.
        const std::size_t first = mesh.triangles.size();
        for (const auto& t : tris) {
            mesh.addTriangle(t[0], t[1], t[2]);
        }
        guard->added(mesh, first);
        if (!tris.empty()) {
            ++count;
            if (filledLoops != nullptr && !other) {
                filledLoops->push_back(i);
            }
        }
    }
    if (!unclean.empty()) {
        widenUncleanFills(mesh, unclean, stop, filledLoops);
    }
    return count;
}

} // namespace hlv
