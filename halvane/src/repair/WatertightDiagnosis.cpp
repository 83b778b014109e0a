// Boundary loops and shells of a mesh: how far it is from closed.
#include "EdgeBuckets.h"
#include "HugePages.h"
#include "Logger.h"
#include "WatertightConverter.h"
#include "WatertightStages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace hlv {

namespace detail {

// Each triangle gives three half-edges, so the table has exactly 3 * T entries. Entries with equal
// keys end up side by side, which lets scanEdges count the triangles on an edge by walking runs
// instead of hashing.
void buildEdgeTable(const MeshData& mesh, EdgeTable& table)
{
    // Ordered by key, then triangle: the edge buckets, one a lower vertex,
    // hold the half-edges in that order.
    const std::size_t T = mesh.triangles.size();
    // The buckets are sized by the highest index the triangles use, not by the length of the
    // vertex array. Zero is a neutral start value for the maximum.
    const std::uint32_t highest = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, T, 1 << 14), std::uint32_t(0),
        [&](const tbb::blocked_range<std::size_t>& r, std::uint32_t h) {
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                const auto& i = mesh.triangles[t].indices;
                h = std::max({h, i[0], i[1], i[2]});
            }
            return h;
        },
        [](std::uint32_t x, std::uint32_t y) { return std::max(x, y); });
    // With no triangles, highest is 0 as well, so the empty case has to be told apart from a mesh
    // that uses vertex 0.
    const EdgeBuckets buckets = bucketTriangleEdges(mesh, T == 0 ? 0 : std::size_t(highest) + 1);
    const EdgeBuckets::Entry* in = buckets.entries.get();
    table.entries.clear();
    reserveHuge(table.entries, 3 * T);
    table.entries.resize(3 * T);
    EdgeTable::Entry* out = table.entries.data();
    // Tasks need no locking: the range from start[v] to start[v + 1] belongs to v alone, and each
    // entry is written at the index it is read from.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, bucketCount(buckets), 1 << 12),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t v = r.begin(); v != r.end(); ++v) {
                for (std::uint64_t i = buckets.start[v], last = buckets.start[v + 1]; i < last; ++i) {
                    // The lower vertex fills the top 32 bits and the higher one the bottom 32, so
                    // ascending keys sort by lower vertex first. Half-edge ids run three to a
                    // triangle: id 7 belongs to triangle 2.
                    out[i] = {(std::uint64_t(v) << 32) | in[i].high, static_cast<std::uint32_t>(in[i].id / 3)};
                }
            }
        });
}

// Closed path from b back to a over the remaining edges, without reusing
// the start edge or a vertex already on the path. Depth-first in neighbour
// order with an explicit stack; gives up after `workLeft` steps.
bool searchClosedPath(std::uint32_t a, std::uint32_t b, std::uint64_t startEdge,
    const std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>& adjacency,
    const std::unordered_set<std::uint64_t>& remaining, std::size_t depthLimit, std::vector<std::uint32_t>& path,
    std::size_t& workLeft, const StopCheck& stop)
{
    // One step of the search: next is the neighbour to try when the frame is resumed, and newMark
    // records that this frame put v into onPath and must take it out again.
    struct Frame {
        std::uint32_t v;
        std::size_t depth;
        std::size_t next;
        bool newMark;
    };
    // Both ends count as visited from the start. Reaching a is still allowed, because the
    // neighbour test below exempts it.
    std::unordered_set<std::uint32_t> onPath = {a, b};
    path.assign(1, b);
    std::vector<Frame> stack;
    stack.push_back({b, 1, 0, false});
    static const std::vector<std::uint32_t> none;
    while (!stack.empty()) {
        Frame& f = stack.back();
        // On success path runs from b to a, both included. For boundary edges 1-2, 1-3 and 2-3
        // with start edge 1-2, it ends as 2, 3, 1. If a equals b, this holds at once with path
        // holding b alone.
        if (f.v == a) {
            return true;
        }
        const auto it = adjacency.find(f.v);
        const std::vector<std::uint32_t>& nbrs = it == adjacency.end() ? none : it->second;
        // Backtracking: the vertex leaves onPath, so another branch may pass through it. The
        // bottom frame keeps b in path, since path and stack must stay the same length until that
        // frame is popped.
        if (f.depth > depthLimit || f.next >= nbrs.size()) {
            if (stack.size() > 1) {
                if (f.newMark) {
                    onPath.erase(f.v);
                }
                path.pop_back();
            }
            stack.pop_back();
            continue;
        }
        if (workLeft == 0) {
            return false;
        }
        --workLeft;
        // The stop check is polled once in 4096 steps to keep it cheap. Zeroing workLeft, which
        // the caller shares across searches, also ends the searches for the remaining edges of the
        // component.
        if ((workLeft & 4095u) == 0 && stop && stop()) {
            workLeft = 0;
            return false;
        }
        const std::uint32_t w = nbrs[f.next++];
        const std::uint64_t e = edgeKey(f.v, w);
        // Edges already taken by an earlier loop are gone from remaining, so loops never share an
        // edge. Barring the start edge prevents stepping straight back from b to a.
        if (e == startEdge || remaining.count(e) == 0 || (w != a && onPath.count(w) != 0)) {
            continue;
        }
        path.push_back(w);
        const bool newMark = w != a && onPath.insert(w).second;
        // The depth is read before the push, because push_back may reallocate the stack and leave
        // f dangling.
        const std::size_t depth = f.depth + 1;
        stack.push_back({w, depth, 0, newMark});
    }
    return false;
}

} // namespace detail

namespace {

// The loop must not be empty, since the centroid divides by its length. Area and normal come from
// a fan of triangles around the centroid: a unit square gives four triangles of 0.25, so area 1
// and perimeter 4.
void measureLoop(const MeshData& mesh, BoundaryLoop& loop, float planarityTolerance)
{
    const std::size_t n = loop.vertices.size();
    Vec3f centroid(0.0f, 0.0f, 0.0f);
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f& p = mesh.vertices[loop.vertices[i]];
        const Vec3f& q = mesh.vertices[loop.vertices[(i + 1) % n]];
        perimeter += (q - p).length();
        centroid += p;
    }
    centroid /= static_cast<float>(n);
    float area = 0.0f;
    Vec3f normal(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f c = (mesh.vertices[loop.vertices[i]] - centroid).cross(mesh.vertices[loop.vertices[(i + 1) % n]]
            - centroid);
        area += 0.5f * c.length();
        // Cross products are summed with their direction, so parts of a folded loop that face
        // opposite ways cancel here, while their areas still add up.
        normal += c;
    }
    loop.perimeter = perimeter;
    loop.estimatedArea = area;
    loop.isPlanar = false;
    const float len = normal.length();
    // Without a usable normal there is no plane to measure against, and the loop stays non-planar.
    if (len > 1e-12f) {
        const Vec3f u = normal / len;
        float deviation = 0.0f, extent = 0.0f;
        for (std::uint32_t v : loop.vertices) {
            const Vec3f d = mesh.vertices[v] - centroid;
            deviation = std::max(deviation, std::fabs(u.dot(d)));
            extent = std::max(extent, 2.0f * d.length());
        }
        // Flatness is relative to size: with tolerance 0.1, a loop of extent 2 may leave its plane
        // by less than 0.2. The extent is twice the largest distance from the centroid.
        loop.isPlanar = extent > 0.0f && deviation / extent < planarityTolerance;
    }
}

// Union-find lookup that shortens the chain as it climbs by pointing each visited entry at its
// grandparent. It writes to parent even when only looking up, so concurrent calls on one array
// would race.
std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// Counts boundary and non-manifold edges, marks the triangles on a boundary
// and joins the triangles around every shared edge into one set.
void scanEdges(const detail::EdgeTable& table, WatertightDiagnosis& d, std::vector<std::uint64_t>& boundaryEdges,
    std::vector<char>& openTriangle, std::vector<std::uint32_t>& parent)
{
    // Relies on the table being sorted by key: i to j spans the half-edges of one edge. One entry
    // is a boundary, two an ordinary shared edge, three or more non-manifold.
    for (std::size_t i = 0; i < table.entries.size();) {
        std::size_t j = i;
        while (j < table.entries.size() && table.entries[j].key == table.entries[i].key) {
            ++j;
        }
        const std::size_t count = j - i;
        if (count == 1) {
            ++d.boundaryEdges;
            // Keys are appended in ascending order, which the binary search in traceComponentLoops
            // depends on.
            boundaryEdges.push_back(table.entries[i].key);
            openTriangle[table.entries[i].triangle] = 1;
        } else {
            d.nonManifoldEdges += count >= 3 ? 1 : 0;
            // first stays a root through the inner loop, because only other roots are re-parented,
            // so it need not be looked up again.
            const std::uint32_t first = findRoot(parent, table.entries[i].triangle);
            for (std::size_t k = i + 1; k < j; ++k) {
                const std::uint32_t r = findRoot(parent, table.entries[k].triangle);
                if (r != first) {
                    parent[r] = first;
                }
            }
        }
        i = j;
    }
}

using BoundaryAdjacency = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

// order lists the boundary vertices as they first appear, which fixes the
// order loops are traced in.
void linkBoundaryVertices(const std::vector<std::uint64_t>& boundaryEdges, BoundaryAdjacency& adjacency,
    std::vector<std::uint32_t>& order)
{
    adjacency.reserve(boundaryEdges.size());
    for (std::uint64_t e : boundaryEdges) {
        // Undoes the packing of the edge key: top half the lower vertex, bottom half the higher.
        const auto a = static_cast<std::uint32_t>(e >> 32), b = static_cast<std::uint32_t>(e & 0xffffffffu);
        auto [ia, newA] = adjacency.try_emplace(a);
        ia->second.push_back(b);
        if (newA) {
            order.push_back(a);
        }
        auto [ib, newB] = adjacency.try_emplace(b);
        ib->second.push_back(a);
        if (newB) {
            order.push_back(b);
        }
    }
}

// Breadth-first walk over boundary edges. visited is shared by the calls for one mesh, so each
// component is gathered once.
std::vector<std::uint32_t> boundaryComponent(std::uint32_t start, BoundaryAdjacency& adjacency,
    std::unordered_set<std::uint32_t>& visited)
{
    std::vector<std::uint32_t> component;
    std::vector<std::uint32_t> queue = {start};
    visited.insert(start);
    // Indexed rather than iterated, because the queue grows inside the loop. Vertices are marked
    // when queued, not when reached, so none enters twice.
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::uint32_t v = queue[q];
        component.push_back(v);
        for (std::uint32_t w : adjacency[v]) {
            if (visited.insert(w).second) {
                queue.push_back(w);
            }
        }
    }
    return component;
}

// Splits one component of the boundary graph into closed loops, appended to
// d.boundaryLoops; returns how many it found. branched is set when some
// vertex of the component has other than two boundary edges.
std::size_t traceComponentLoops(const MeshData& mesh, const WatertightConfig& config, const detail::StopCheck& stop,
    const std::vector<std::uint64_t>& boundaryEdges, BoundaryAdjacency& adjacency,
    const std::vector<std::uint32_t>& component, std::vector<std::uint32_t>& path, bool& branched,
    WatertightDiagnosis& d)
{
    // Example: triangles 0-1-2 and 0-3-4 of boundary edges meet at vertex 0, which then has four
    // neighbours, so the component is branched. Start edge 0-1 yields loop 0, 1, 2; the cursor
    // then skips to 0-3, which yields 0, 3, 4.
    branched = false;
    std::unordered_set<std::uint64_t> remaining;
    std::vector<std::uint64_t> startOrder;
    for (std::uint32_t v : component) {
        const auto& nbrs = adjacency[v];
        branched = branched || nbrs.size() != 2;
        for (std::uint32_t w : nbrs) {
            // Each edge is met from both of its ends; only the first insertion records it, so
            // startOrder holds no duplicates.
            if (remaining.insert(edgeKey(v, w)).second) {
                startOrder.push_back(edgeKey(v, w));
            }
        }
    }
    const std::size_t limit = remaining.size();
    // A path visits no vertex twice and includes a, so it has at most component.size() entries and
    // the limit cuts off no valid path.
    const std::size_t depthLimit = component.size() + 1;
    // Work bound of the whole component: long or branched boundaries
    // give up on the edges no path closes instead of hanging.
    std::size_t workLeft = 64 * remaining.size() + 100000;
    std::size_t accepted = 0, cursor = 0;
    while (!remaining.empty() && accepted < limit) {
        // Stopping keeps the loops found so far and leaves the other edges untraced.
        if (stop && stop()) {
            break;
        }
        // Cannot run past the end: edges are only ever removed from remaining, so whatever is left
        // lies at or after the cursor.
        while (remaining.count(startOrder[cursor]) == 0) {
            ++cursor;
        }
        const std::uint64_t e = startOrder[cursor];
        const auto a = static_cast<std::uint32_t>(e >> 32), b = static_cast<std::uint32_t>(e & 0xffffffffu);
        // Once the work is used up, no search starts and the remaining edges are dropped one by
        // one, so the outer loop still ends.
        bool ok = workLeft > 0
            && detail::searchClosedPath(a, b, e, adjacency, remaining, depthLimit, path, workLeft, stop);
        std::vector<std::uint32_t> loop;
        if (ok) {
            loop.push_back(a);
            // The path ends in a, which already opens the loop, so its last entry is left off.
            loop.insert(loop.end(), path.begin(), path.end() - 1);
            // With the start edge barred, a path between distinct ends has a vertex in between;
            // only an edge from a vertex to itself falls short of three.
            ok = loop.size() >= 3;
            for (std::size_t i = 0; ok && i < loop.size(); ++i) {
                ok = std::binary_search(boundaryEdges.begin(), boundaryEdges.end(),
                    edgeKey(loop[i], loop[(i + 1) % loop.size()]));
            }
        }
        if (ok) {
            BoundaryLoop bl;
            bl.vertices = std::move(loop);
            measureLoop(mesh, bl, config.planarityTolerance);
            // Removes the start edge along with the path's edges. A vertex may still serve in a
            // later loop.
            for (std::size_t i = 0; i < bl.vertices.size(); ++i) {
                remaining.erase(edgeKey(bl.vertices[i], bl.vertices[(i + 1) % bl.vertices.size()]));
            }
            d.boundaryLoops.push_back(std::move(bl));
            ++accepted;
        } else {
            // Only the start edge is given up; the other edges the failed search tried stay
            // available to later starts.
            remaining.erase(e);
        }
    }
    return accepted;
}

// Boundary loops, one component of the boundary graph at a time.
void traceBoundaryLoops(const MeshData& mesh, const WatertightConfig& config, const detail::StopCheck& stop,
    const std::vector<std::uint64_t>& boundaryEdges, WatertightDiagnosis& d)
{
    BoundaryAdjacency adjacency;
    std::vector<std::uint32_t> order;
    linkBoundaryVertices(boundaryEdges, adjacency, order);
    std::unordered_set<std::uint32_t> visited;
    std::size_t branchedComponents = 0, branchedLoops = 0;
    std::vector<std::uint32_t> path;
    // One path buffer serves all components to save allocations; searchClosedPath resets it on
    // entry.
    for (std::uint32_t start : order) {
        if (visited.count(start) != 0) {
            continue;
        }
        const std::vector<std::uint32_t> component = boundaryComponent(start, adjacency, visited);
        bool branched = false;
        const std::size_t accepted =
            traceComponentLoops(mesh, config, stop, boundaryEdges, adjacency, component, path, branched, d);
        branchedLoops += branched ? accepted : 0;
        branchedComponents += branched ? 1 : 0;
    }
    if (branchedLoops > 0) {
        Logger::info("Stage 0: decomposed " + std::to_string(branchedComponents)
            + " branched global boundary component(s) into " + std::to_string(branchedLoops) + " loop(s)");
    }
}

// Shells through shared edges, in the order of their first triangle; returns
// the first shell (in shell order) that holds each vertex, -1 for none.
std::vector<std::int32_t> gatherShells(const MeshData& mesh, std::vector<std::uint32_t>& parent,
    const std::vector<char>& openTriangle, WatertightDiagnosis& d)
{
    // Indexed by root triangle; SIZE_MAX means no shell has been opened for that root yet. Shells
    // that touch only at a vertex have different roots and stay separate.
    std::vector<std::size_t> shellOfRoot(mesh.triangles.size(), SIZE_MAX);
    std::vector<std::int32_t> vertexShell(mesh.vertices.size(), -1);
    for (std::uint32_t t = 0; t < mesh.triangles.size(); ++t) {
        const std::uint32_t r = findRoot(parent, t);
        if (shellOfRoot[r] == SIZE_MAX) {
            shellOfRoot[r] = d.shells.size();
            d.shells.emplace_back();
            // Starts as closed, and a single triangle on a boundary edge clears it for good.
            d.shells.back().isClosed = true;
        }
        const std::size_t shell = shellOfRoot[r];
        ShellDiagnosis& s = d.shells[shell];
        s.triangles.push_back(t);
        const Triangle& tri = mesh.triangles[t];
        const Vec3f& P = mesh.vertices[tri.indices[0]];
        const Vec3f& Q = mesh.vertices[tri.indices[1]];
        const Vec3f& R = mesh.vertices[tri.indices[2]];
        s.surfaceArea += 0.5f * (Q - P).cross(R - P).length();
        // Sums signed tetrahedra between each triangle and the origin. Opposite contributions
        // cancel on a closed, consistently turned shell; on an open one the sum depends on where
        // the shell lies relative to the origin.
        s.signedVolume += static_cast<double>(P.dot(Q.cross(R))) / 6.0;
        for (const Vec3f* p : {&P, &Q, &R}) {
            s.bboxMin = minComponent(s.bboxMin, *p);
            s.bboxMax = maxComponent(s.bboxMax, *p);
        }
        s.isClosed = s.isClosed && !openTriangle[t];
        for (int k = 0; k < 3; ++k) {
            // Written once: a vertex keeps the shell of the lowest-numbered triangle that uses it.
            if (vertexShell[tri.indices[k]] < 0) {
                vertexShell[tri.indices[k]] = static_cast<std::int32_t>(shell);
            }
        }
    }
    return vertexShell;
}

// A loop belongs to the first shell (in shell order) that holds its first
// vertex.
void assignLoopsToShells(const std::vector<std::int32_t>& vertexShell, WatertightDiagnosis& d)
{
    // Needs both the traced loops and the gathered shells. A loop without a match keeps shellId -1
    // and is counted nowhere.
    for (BoundaryLoop& loop : d.boundaryLoops) {
        if (!loop.vertices.empty() && vertexShell[loop.vertices[0]] >= 0) {
            loop.shellId = vertexShell[loop.vertices[0]];
            ++d.shells[loop.shellId].boundaryLoopCount;
        }
    }
}

// Large holes want a bridge, single walls a thickening; otherwise only small
// holes are left to fill.
void recommendStrategy(const WatertightConfig& config, WatertightDiagnosis& d)
{
    float total = 0.0f;
    for (ShellDiagnosis& s : d.shells) {
        total += s.surfaceArea;
        // An open shell counts as a single wall when it encloses almost nothing for its surface:
        // with a box diagonal of 10 and area 50, a volume below 0.5. The area test comes first to
        // avoid dividing by zero.
        s.isSingleWall = !s.isClosed && s.surfaceArea > 0.0f
            && std::fabs(s.signedVolume) / s.surfaceArea < 0.001 * (s.bboxMax - s.bboxMin).length();
    }
    float holes = 0.0f;
    bool anyLarge = false;
    for (BoundaryLoop& loop : d.boundaryLoops) {
        holes += loop.estimatedArea;
        // Small is measured against the surface of the whole mesh, not of the loop's own shell:
        // with ratio 0.1 and total area 200, loops up to area 20 are small.
        loop.isSmall = loop.estimatedArea <= config.smallHoleAreaRatio * total;
        anyLarge = anyLarge || !loop.isSmall;
    }
    d.holeAreaRatio = total > 0.0f ? holes / total : 0.0f;
    bool singleWall = false;
    for (const ShellDiagnosis& s : d.shells) {
        singleWall = singleWall || s.isSingleWall;
    }
    // One large loop outranks any single wall. When no loop could be traced, anyLarge stays false
    // and the choice rests on the walls alone.
    d.recommendedStrategy = anyLarge ? WatertightStrategy::BRIDGE
        : singleWall                 ? WatertightStrategy::THICKEN
                                     : WatertightStrategy::SMALL_HOLES_ONLY;
}

} // namespace

// Passes an empty stop check, so no deadline applies and only the work bound of the loop search
// limits the run.
WatertightDiagnosis WatertightConverter::diagnose(const MeshData& mesh) const
{
    return detail::diagnoseMesh(mesh, m_config, {});
}

WatertightDiagnosis detail::diagnoseMesh(const MeshData& mesh, const WatertightConfig& config, const StopCheck& stop,
    std::vector<std::uint64_t>* boundaryKeys)
{
    // Cleared before the early return, so an empty mesh does not leave the caller with keys from
    // an earlier run.
    if (boundaryKeys) {
        boundaryKeys->clear();
    }
    WatertightDiagnosis d;
    if (mesh.triangles.empty()) {
        d.recommendedStrategy = WatertightStrategy::FALLBACK;
        return d;
    }
    EdgeTable table;
    buildEdgeTable(mesh, table);
    std::vector<std::uint64_t> boundaryEdges;
    std::vector<char> openTriangle(mesh.triangles.size(), 0);
    std::vector<std::uint32_t> parent(mesh.triangles.size());
    // Every triangle starts as its own set; scanEdges merges them, and gatherShells needs the
    // finished result.
    std::iota(parent.begin(), parent.end(), 0u);
    scanEdges(table, d, boundaryEdges, openTriangle, parent);
    d.hasNonManifoldEdges = d.nonManifoldEdges > 0;
    // Only boundary edges decide this: a mesh with non-manifold edges but no open ones still
    // counts as watertight.
    d.isWatertight = d.boundaryEdges == 0;
    if (boundaryKeys) {
        *boundaryKeys = boundaryEdges;
    }
    // A closed mesh returns before shells are gathered, so shells and boundaryLoops are empty here
    // and only the edge counts are filled.
    if (d.isWatertight) {
        d.recommendedStrategy = WatertightStrategy::NONE;
        return d;
    }
    traceBoundaryLoops(mesh, config, stop, boundaryEdges, d);
    // The order matters: loops must be traced before they are assigned, and recommendStrategy
    // reads the loop and shell areas that both steps fill in.
    assignLoopsToShells(gatherShells(mesh, parent, openTriangle, d), d);
    recommendStrategy(config, d);
    return d;
}

} // namespace hlv
