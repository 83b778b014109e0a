// The passes on open boundary pieces: chain closing, local remeshing, tail
// and tiny-edge collapse, fan caps, and the fallback that tries them on
// copies and keeps a copy only when it leaves fewer boundary edges.
#include "Logger.h"
#include "MeshInspector.h"
#include "WatertightStages.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace hlv::detail {

namespace {

// Marks "no vertex" in the boundary walks below. As the starting value of prev it matches no real
// neighbour, so the first step may take whichever neighbour is listed first; as next it means the
// walk has nowhere to go.
constexpr std::uint32_t kNoVertex = 0xffffffffu;

// An empty stop check counts as "never stop", so callers can pass one without a test of their own.
bool stopped(const StopCheck& stop)
{
    return stop && stop();
}

// Path from start along the neighbour lists, never straight back.
std::vector<std::uint32_t> walkChain(const BoundaryAdjacency& adjacency, std::uint32_t start, std::uint32_t target,
    std::size_t n)
{
    // The result may end short of target: at a vertex with no way on, or when the step limit runs
    // out. Callers must therefore compare path.back() with the target before they use the path. At
    // a branch the first listed neighbour other than prev is taken, so the result is the full
    // chain only for components without branches.
    std::vector<std::uint32_t> path;
    std::uint32_t prev = kNoVertex, cur = start;
    std::size_t steps = 0;
    while (true) {
        path.push_back(cur);
        if (cur == target) {
            break;
        }
        const auto it = adjacency.find(cur);
        if (it == adjacency.end()) {
            break;
        }
        std::uint32_t next = kNoVertex;
        for (std::uint32_t w : it->second) {
            if (w != prev) {
                next = w;
                break;
            }
        }
        if (next == kNoVertex) {
            break;
        }
        prev = cur;
        cur = next;
        // Guards against walking round a loop that never meets target. With n = 4 the walk gives
        // up after the fifth vertex has been pushed.
        if (++steps > n) {
            break;
        }
    }
    return path;
}

// Keeps the triangles with no corner in `marked`; returns how many went.
std::size_t removeTrianglesTouching(MeshData& mesh, const std::unordered_set<std::uint32_t>& marked)
{
    // Only triangles go; the vertices stay in their places, so indices held in component lists,
    // adjacency or paths remain valid afterwards. When nothing matches, the mesh keeps its
    // triangle list and its normals.
    std::vector<Triangle> kept;
    kept.reserve(mesh.triangles.size());
    for (const Triangle& t : mesh.triangles) {
        if (marked.count(t.indices[0]) == 0 && marked.count(t.indices[1]) == 0 && marked.count(t.indices[2]) == 0) {
            kept.push_back(t);
        }
    }
    const std::size_t removed = mesh.triangles.size() - kept.size();
    if (removed > 0) {
        mesh.triangles = std::move(kept);
        mesh.normals.clear();
    }
    return removed;
}

// Replaces corners by their targets and drops triangles with two equal
// corners.
void collapseOnto(MeshData& mesh, const std::unordered_map<std::uint32_t, std::uint32_t>& onto)
{
    // Each corner is looked up once and the result is not looked up again, so a target must not
    // itself be a key of the map. With 5 mapped to 2, triangle (5, 7, 9) becomes (2, 7, 9), while
    // (2, 5, 9) becomes (2, 2, 9) and is dropped. Vertex 5 stays in the vertex array, so no index
    // shifts.
    std::vector<Triangle> kept;
    kept.reserve(mesh.triangles.size());
    for (Triangle t : mesh.triangles) {
        for (auto& i : t.indices) {
            const auto it = onto.find(i);
            if (it != onto.end()) {
                i = it->second;
            }
        }
        if (t.indices[0] != t.indices[1] && t.indices[1] != t.indices[2] && t.indices[0] != t.indices[2]) {
            kept.push_back(t);
        }
    }
    mesh.triangles = std::move(kept);
    mesh.normals.clear();
}

// The winner is a changed copy of mesh, and its three arrays must move together because the
// triangles index its vertices. Component lists and adjacency collected from mesh before this call
// no longer describe it and have to be collected again.
void takeOver(MeshData& mesh, MeshData&& winner)
{
    mesh.vertices = std::move(winner.vertices);
    mesh.triangles = std::move(winner.triangles);
    mesh.normals = std::move(winner.normals);
}

std::string num(std::size_t v)
{
    return std::to_string(v);
}

} // namespace

std::vector<OpenBoundaryComponent> collectOpenBoundaryComponents(const MeshData& mesh, BoundaryAdjacency& adjacency)
{
    // Builds the neighbour lists from the boundary edges, then floods them into connected
    // components. Two components never share a vertex, which is why callers can edit one and still
    // rely on the lists of the others. The caller's adjacency is replaced, and it is the map the
    // components refer to.
    adjacency.clear();
    // Vertices in order of first appearance among the edge keys. Seeding the flood from this list
    // and not from the map makes the component order depend on the keys alone.
    std::vector<std::uint32_t> order;
    for (std::uint64_t k : boundaryEdgeKeys(mesh)) {
        // A key holds one end in its upper 32 bits and the other in its lower 32:
        // 0x0000000300000007 is the edge between vertices 3 and 7.
        const auto a = static_cast<std::uint32_t>(k >> 32), b = static_cast<std::uint32_t>(k & 0xffffffffu);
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
    std::vector<OpenBoundaryComponent> components;
    std::unordered_set<std::uint32_t> visited;
    for (std::uint32_t s : order) {
        if (!visited.insert(s).second) {
            continue;
        }
        OpenBoundaryComponent c;
        std::vector<std::uint32_t> queue = {s};
        // Runs by index because the queue grows inside the loop, which would invalidate iterators.
        // A vertex is marked visited when it is queued, not when it is read, so it cannot be
        // queued twice.
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::uint32_t v = queue[q];
            c.vertices.push_back(v);
            for (std::uint32_t w : adjacency[v]) {
                if (visited.insert(w).second) {
                    queue.push_back(w);
                }
            }
        }
        c.boxMin = mesh.vertices[c.vertices[0]];
        c.boxMax = c.boxMin;
        for (std::uint32_t v : c.vertices) {
            const std::size_t degree = adjacency[v].size();
            // Every edge is counted from both ends, so neighbourSum is twice the edge count. The
            // limits in the passes read accordingly: 129 admits up to 64 edges, 193 up to 96 and
            // 2049 up to 1024.
            c.neighbourSum += degree;
            // Degrees classify the piece: a plain closed loop has neither a branch nor an
            // endpoint, a plain open chain has no branch and two endpoints, and a branched piece
            // has a vertex with three or more neighbours.
            c.hasBranch = c.hasBranch || degree >= 3;
            if (degree == 1) {
                c.endpoints.push_back(v);
            }
            c.boxMin = minComponent(c.boxMin, mesh.vertices[v]);
            c.boxMax = maxComponent(c.boxMax, mesh.vertices[v]);
        }
        components.push_back(std::move(c));
    }
    return components;
}

std::uint64_t closeSmallOpenBoundaryChains(MeshData& mesh, float scale, const StopCheck& stop)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // lengths. The other passes that open with this test rely on the same effect.
    if (!(scale > 0.0f)) {
        return 0;
    }
    BoundaryAdjacency adjacency;
    const auto components = collectOpenBoundaryComponents(mesh, adjacency);
    std::uint64_t closed = 0;
    TriangleList tris;
    for (const auto& c : components) {
        if (stopped(stop)) {
            break;
        }
        // No branch and exactly two endpoints means one simple chain, the only shape walkChain can
        // follow from end to end. Three vertices are the least that span a triangle.
        if (c.vertices.size() < 3 || c.hasBranch || c.endpoints.size() != 2 || c.diagonal() > scale
            || c.neighbourSum > 129) {
            continue;
        }
        std::vector<std::uint32_t> path = walkChain(adjacency, c.endpoints[0], c.endpoints[1], c.vertices.size());
        if (path.size() < 3 || path.back() != c.endpoints[1]) {
            continue;
        }
        // The walk starts at whichever endpoint the flood reached first, so its direction says
        // nothing about the winding of the triangles next to it. The path has to be oriented
        // before it is triangulated.
        orientLoopForFill(path, mesh);
        tris.clear();
        // The polygon is closed by a side between the two endpoints that is not one of the chain's
        // edges. If no triangle used that side before, it is left with a single user: a chain of 5
        // boundary edges then shrinks to 1, which the single-edge collapse can take up later. On
        // failure the mesh gets no triangles for this chain.
        if (triangulateShortestDiagonal(path, mesh.vertices, tris, stop)) {
            for (const auto& t : tris) {
                mesh.addTriangle(t[0], t[1], t[2]);
            }
            closed += tris.empty() ? 0 : 1;
        }
    }
    if (closed > 0) {
        mesh.normals.clear();
        Logger::info("Stage 5b fallback: closed " + num(closed) + " small open boundary chain(s)");
    }
    return closed;
}

std::uint64_t remeshSmallBoundaryComponents(MeshData& mesh, float scale, const StopCheck& stop)
{
    if (!(scale > 0.0f)) {
        return 0;
    }
    BoundaryAdjacency adjacency;
    const auto components = collectOpenBoundaryComponents(mesh, adjacency);
    std::unordered_set<std::uint32_t> marked;
    std::uint64_t count = 0;
    for (const auto& c : components) {
        // There is no test on endpoints or branches, so small closed loops and branched pieces are
        // taken as well as open chains. All the selected pieces are cleared together, in one
        // removal.
        if (c.diagonal() <= scale && c.neighbourSum <= 129) {
            marked.insert(c.vertices.begin(), c.vertices.end());
            ++count;
        }
    }
    if (marked.empty()) {
        return 0;
    }
    const std::size_t removed = removeTrianglesTouching(mesh, marked);
    if (removed == 0) {
        return 0;
    }
    // The refill limit is a multiple of scale because the opening left by the removed triangles is
    // wider than the boundary piece that was selected. The removal is made on mesh itself and
    // stands whatever the refill achieves.
    const std::size_t refilled = fillSmallGlobalBoundaryLoops(mesh, 12.0f * scale, stop);
    Logger::info("Stage 2e: local remesh removed " + num(removed) + " triangles in " + num(count)
        + " small boundary component(s), refilled=" + num(refilled));
    // Counts the components selected for removal, not the loops that were refilled.
    return count;
}

namespace {

// One trial iteration loop shared by the two open-component remeshes.
std::uint64_t remeshOpenComponents(MeshData& mesh, float s, bool expanded, const StopCheck& stop)
{
    // A greedy search: each round collects the open components afresh, tries every candidate on
    // its own copy of the mesh, and keeps the single copy with the fewest boundary edges, provided
    // that is fewer than before. Rounds end when nothing improves, no candidate is left, the
    // boundary is closed or the limit is reached.
    if (!(s > 0.0f)) {
        return 0;
    }
    // The expanded mode clears a larger region per candidate, so it gets fewer rounds but a longer
    // refill limit. With s = 0.5 the limits are 8 for expanded and 6 for plain.
    const int iterations = expanded ? 6 : 8;
    const float refillLimit = (expanded ? 16.0f : 12.0f) * s;
    std::uint64_t accepted = 0;
    for (int it = 0; it < iterations; ++it) {
        BoundaryAdjacency adjacency;
        auto components = collectOpenBoundaryComponents(mesh, adjacency);
        if (components.empty()) {
            break;
        }
        struct Candidate {
            std::vector<std::uint32_t> vertices;
            std::uint64_t edges;
            float diagonal;
        };
        std::vector<Candidate> candidates;
        for (auto& c : components) {
            // Requiring an endpoint leaves out plain closed loops. Branched pieces with a loose
            // end do qualify.
            if (!c.endpoints.empty() && c.diagonal() <= s && c.neighbourSum <= 129) {
                candidates.push_back({std::move(c.vertices), c.neighbourSum / 2, c.diagonal()});
            }
        }
        if (candidates.empty()) {
            break;
        }
        // The order decides ties and the early exit, since a later trial must be strictly better
        // to replace an earlier one. The plain mode therefore favours small pieces and the
        // expanded mode large ones, with the diagonal settling equal edge counts.
        std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
            if (a.edges != b.edges) {
                return expanded ? a.edges > b.edges : a.edges < b.edges;
            }
            return expanded ? a.diagonal > b.diagonal : a.diagonal < b.diagonal;
        });
        const std::size_t before = mesh.countBoundaryEdges();
        std::size_t best = before;
        MeshData winner;
        bool haveWinner = false;
        std::size_t winnerRemoved = 0, winnerRefilled = 0;
        for (const Candidate& cand : candidates) {
            if (stopped(stop)) {
                return accepted; // the unfinished iteration is dropped
            }
            std::unordered_set<std::uint32_t> marked(cand.vertices.begin(), cand.vertices.end());
            if (expanded) {
                for (const Triangle& t : mesh.triangles) {
                    if (marked.count(t.indices[0]) || marked.count(t.indices[1]) || marked.count(t.indices[2])) {
                        marked.insert({t.indices[0], t.indices[1], t.indices[2]});
                    }
                }
            }
            std::size_t touching = 0;
            for (const Triangle& t : mesh.triangles) {
                touching += (marked.count(t.indices[0]) || marked.count(t.indices[1]) || marked.count(t.indices[2]))
                    ? 1
                    : 0;
            }
            // Nothing to remove means nothing to try. In expanded mode the marked set grows while
            // the triangle list is being read, so it can spread past the nearest ring of
            // triangles; a region of more than 2000 is passed over.
            if (touching == 0 || (expanded && touching > 2000)) {
                continue;
            }
            MeshData trial(mesh);
            const std::size_t removed = removeTrianglesTouching(trial, marked);
            trial.normals.clear();
            const std::size_t refilled = fillSmallGlobalBoundaryLoops(trial, refillLimit, stop)
                + closeSmallOpenBoundaryChains(trial, s, stop);
            const std::size_t after = trial.countBoundaryEdges();
            // The count covers the whole mesh, so a trial that closes its own piece but opens as
            // many edges elsewhere does not win.
            if (after < best) {
                best = after;
                winner = std::move(trial);
                haveWinner = true;
                winnerRemoved = removed;
                winnerRefilled = refilled;
                if (best == 0) {
                    break;
                }
            }
        }
        if (!haveWinner) {
            break;
        }
        // One winner per round: the remaining candidates were collected on the old triangles, so
        // the next round starts again from fresh components.
        takeOver(mesh, std::move(winner));
        Logger::info(std::string(expanded ? "Stage 5b fallback: accepted expanded open-component remesh, removed "
                                          : "Stage 5b fallback: accepted one open component remesh, removed ")
            + num(winnerRemoved) + " triangles, refilled=" + num(winnerRefilled) + ", boundary " + num(before)
            + " -> " + num(best));
        ++accepted;
        if (best == 0) {
            break;
        }
    }
    return accepted;
}

} // namespace

std::uint64_t remeshSmallOpenBoundaryComponentsIndividually(MeshData& mesh, float s, const StopCheck& stop)
{
    return remeshOpenComponents(mesh, s, false, stop);
}

std::uint64_t remeshSmallOpenBoundaryComponentsExpanded(MeshData& mesh, float s, const StopCheck& stop)
{
    return remeshOpenComponents(mesh, s, true, stop);
}

std::uint64_t collapseTinySingleBoundaryEdges(MeshData& mesh, float s, const StopCheck& stop)
{
    // Works on components that are one lone boundary edge, merging its two ends. Each round tries
    // all such edges on copies and keeps one collapse, the one that leaves the fewest boundary
    // edges, for at most 8 rounds.
    if (!(s > 0.0f)) {
        return 0;
    }
    std::uint64_t accepted = 0;
    for (int it = 0; it < 8; ++it) {
        BoundaryAdjacency adjacency;
        const auto components = collectOpenBoundaryComponents(mesh, adjacency);
        if (components.empty()) {
            break;
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates;
        for (const auto& c : components) {
            if (c.vertices.size() != 2) {
                continue;
            }
            // The lower index survives the merge, whichever end the flood met first.
            const std::uint32_t a = std::min(c.vertices[0], c.vertices[1]), b = std::max(c.vertices[0], c.vertices[1]);
            if (adjacency[a].size() == 1 && adjacency[b].size() == 1
                && (mesh.vertices[a] - mesh.vertices[b]).length() <= s) {
                candidates.emplace_back(a, b);
            }
        }
        if (candidates.empty()) {
            break;
        }
        const std::size_t before = mesh.countBoundaryEdges();
        std::size_t best = before;
        MeshData winner;
        bool haveWinner = false;
        for (const auto& [a, b] : candidates) {
            if (stopped(stop)) {
                return accepted;
            }
            MeshData trial(mesh);
            // Both ends move to the midpoint, so the distortion is shared between the two sides.
            // Triangles with the edge a-b lose it and drop out: for (a, b, c) the sides a-c and
            // b-c become one edge, which the neighbours on either side then share.
            const Vec3f mid = (trial.vertices[a] + trial.vertices[b]) * 0.5f;
            trial.vertices[a] = mid;
            trial.vertices[b] = mid;
            collapseOnto(trial, {{b, a}});
            const std::size_t after = trial.countBoundaryEdges();
            if (after < best) {
                best = after;
                winner = std::move(trial);
                haveWinner = true;
                if (best == 0) {
                    break;
                }
            }
        }
        if (!haveWinner) {
            break;
        }
        takeOver(mesh, std::move(winner));
        Logger::info("Stage 5b fallback: collapsed one tiny single-edge boundary, boundary " + num(before) + " -> "
            + num(best));
        ++accepted;
        if (best == 0) {
            break;
        }
    }
    return accepted;
}

std::uint64_t capPrintFriendlyBoundaryFans(MeshData& mesh, float s, const StopCheck& stop)
{
    // Joins every boundary edge of a component to one new vertex at the component's mean position.
    // A rim vertex with two boundary neighbours gets a spoke shared by two fan triangles, so a
    // plain loop closes fully. An endpoint's spoke has one user and stays open: a chain of 5 edges
    // leaves 2. At a branch of degree 3 the spoke has three users, which makes it non-manifold.
    if (!(s > 0.0f)) {
        return 0;
    }
    // Built once, before any cap is added. Its triangle numbers stay valid because caps are only
    // appended, and its edge uses stay true for later components because those share no vertex
    // with the ones already capped.
    EdgeTable table;
    buildEdgeTable(mesh, table);
    BoundaryAdjacency adjacency;
    const auto components = collectOpenBoundaryComponents(mesh, adjacency);
    if (components.empty()) {
        return 0;
    }
    // Gives the triangle that owns an edge used exactly once, or -1 when the edge is missing or
    // has more users. The entries must be sorted by key: the binary search needs it, and equal
    // keys then lie side by side, so looking at one following entry is enough.
    const auto singleTriangleOf = [&](std::uint64_t key) -> std::int64_t {
        const auto it = std::lower_bound(table.entries.begin(), table.entries.end(), key,
            [](const EdgeTable::Entry& e, std::uint64_t k) { return e.key < k; });
        if (it == table.entries.end() || it->key != key) {
            return -1;
        }
        const auto next = it + 1;
        if (next != table.entries.end() && next->key == key) {
            return -1;
        }
        return it->triangle;
    };
    std::uint64_t capped = 0;
    for (const auto& c : components) {
        if (stopped(stop)) {
            break;
        }
        if (c.vertices.size() < 2 || c.diagonal() > s || c.neighbourSum > 193) {
            continue;
        }
        std::vector<std::uint64_t> edges;
        for (std::uint32_t v : c.vertices) {
            for (std::uint32_t w : adjacency[v]) {
                // The adjacency lists an edge from both ends; this keeps it once, from its lower
                // vertex.
                if (v < w) {
                    edges.push_back(edgeKey(v, w));
                }
            }
        }
        if (edges.empty()) {
            continue;
        }
        Vec3f centre(0.0f, 0.0f, 0.0f);
        for (std::uint32_t v : c.vertices) {
            centre += mesh.vertices[v];
        }
        centre /= static_cast<float>(c.vertices.size());
        const std::uint32_t n = mesh.addVertex(centre);
        bool any = false;
        for (std::uint64_t key : edges) {
            const std::int64_t t = singleTriangleOf(key);
            if (t < 0) {
                continue;
            }
            const auto u = static_cast<std::uint32_t>(key >> 32), v = static_cast<std::uint32_t>(key & 0xffffffffu);
            // tri refers into mesh.triangles, which addTriangle can reallocate, so everything
            // needed from it is read into runsUV before a triangle is appended.
            const Triangle& tri = mesh.triangles[static_cast<std::size_t>(t)];
            bool runsUV = false;
            for (int k = 0; k < 3; ++k) {
                runsUV = runsUV || (tri.indices[k] == u && tri.indices[(k + 1) % 3] == v);
            }
            // The cap must run the shared edge against its owner for the two to agree in winding.
            // With u = 3 and v = 7, an owner (3, 7, 9) gets the cap (7, 3, n).
            if (runsUV) {
                mesh.addTriangle(v, u, n);
            } else {
                mesh.addTriangle(u, v, n);
            }
            any = true;
        }
        capped += any ? 1 : 0;
    }
    if (capped == 0) {
        return 0;
    }
    mesh.normals.clear();
    Logger::info("Stage 5b fallback: print-friendly fan capped " + num(capped) + " boundary component(s)");
    return capped;
}

std::uint64_t collapseSmallBoundaryTails(MeshData& mesh, float scale, const StopCheck& stop)
{
    // A tail is the stretch from a loose end to the first branch vertex. Each round tries pulling
    // one tail at a time onto its branch vertex, refills what that opens, and keeps the one trial
    // that leaves the fewest boundary edges.
    if (!(scale > 0.0f)) {
        return 0;
    }
    std::uint64_t collapses = 0;
    for (int cycle = 0; cycle < 8; ++cycle) {
        BoundaryAdjacency adjacency;
        const auto components = collectOpenBoundaryComponents(mesh, adjacency);
        if (components.empty()) {
            break;
        }
        struct TailCandidate {
            std::vector<std::uint32_t> vertices;
            std::uint32_t anchor;
            float length;
        };
        std::vector<TailCandidate> candidates;
        for (const auto& c : components) {
            if (!c.hasBranch || c.endpoints.empty() || c.diagonal() > scale) {
                continue;
            }
            // Walks from the endpoint through vertices of degree 2. Since the component has a
            // branch, the vertex where the degree differs is that branch and becomes the anchor.
            // For a path 4, 5, 6 with 6 the branch, the candidate is vertices {4, 5} with anchor
            // 6.
            for (std::uint32_t e : c.endpoints) {
                std::vector<std::uint32_t> tail = {e};
                std::uint32_t prev = kNoVertex, cur = e;
                float length = 0.0f;
                std::size_t steps = 0;
                while (true) {
                    // The endpoint itself has degree 1, so without the cur != e test the walk
                    // would end before its first step.
                    if (cur != e && adjacency[cur].size() != 2) {
                        if (tail.size() >= 2 && length <= 2.0f * scale) {
                            candidates.push_back({std::vector<std::uint32_t>(tail.begin(), tail.end() - 1), cur,
                                length});
                        }
                        break;
                    }
                    std::uint32_t next = kNoVertex;
                    for (std::uint32_t w : adjacency[cur]) {
                        if (w != prev) {
                            next = w;
                            break;
                        }
                    }
                    if (next == kNoVertex) {
                        break;
                    }
                    length += (mesh.vertices[next] - mesh.vertices[cur]).length();
                    tail.push_back(next);
                    prev = cur;
                    cur = next;
                    if (++steps >= c.vertices.size()) {
                        break;
                    }
                }
            }
        }
        if (candidates.empty()) {
            break;
        }
        // Shortest first, so that among trials with equal boundary counts the one that moves the
        // least length wins.
        std::sort(candidates.begin(), candidates.end(),
            [](const TailCandidate& a, const TailCandidate& b) { return a.length < b.length; });
        const std::size_t before = mesh.countBoundaryEdges();
        std::size_t best = before;
        MeshData winner;
        bool haveWinner = false;
        for (const auto& cand : candidates) {
            if (stopped(stop)) {
                return collapses;
            }
            MeshData trial(mesh);
            std::unordered_map<std::uint32_t, std::uint32_t> onto;
            for (std::uint32_t v : cand.vertices) {
                onto[v] = cand.anchor;
            }
            // The collapse alone may only reshape the boundary, so the loop and chain fills run on
            // the same trial before it is judged. Their return values are not needed: the boundary
            // count decides.
            collapseOnto(trial, onto);
            fillSmallGlobalBoundaryLoops(trial, 16.0f * scale, stop);
            closeSmallOpenBoundaryChains(trial, scale, stop);
            const std::size_t after = trial.countBoundaryEdges();
            if (after < best) {
                best = after;
                winner = std::move(trial);
                haveWinner = true;
                if (best == 0) {
                    break;
                }
            }
        }
        if (!haveWinner) {
            break;
        }
        takeOver(mesh, std::move(winner));
        Logger::info("Stage 5b fallback: collapsed one branched boundary tail, boundary " + num(before) + " -> "
            + num(best));
        ++collapses;
        if (best == 0) {
            break;
        }
    }
    return collapses;
}

std::uint64_t remeshSmallOpenComponentsLocally(MeshData& mesh, float maxDiagonal, const StopCheck& stop)
{
    BoundaryAdjacency adjacency;
    const auto components = collectOpenBoundaryComponents(mesh, adjacency);
    if (components.empty()) {
        return 0;
    }
    // Marks all small open components and clears them in one removal, where remeshOpenComponents
    // tries them one by one. No comparison is made here, so it relies on its caller to work on a
    // copy and judge the result.
    std::unordered_set<std::uint32_t> marked;
    std::uint64_t selected = 0;
    for (const auto& c : components) {
        if (!c.endpoints.empty() && c.diagonal() <= maxDiagonal && c.neighbourSum <= 129) {
            marked.insert(c.vertices.begin(), c.vertices.end());
            ++selected;
        }
    }
    if (marked.empty()) {
        return 0;
    }
    const std::size_t removed = removeTrianglesTouching(mesh, marked);
    if (removed == 0) {
        return 0;
    }
    const std::size_t refilled = fillSmallGlobalBoundaryLoops(mesh, 12.0f * maxDiagonal, stop);
    Logger::info("Stage 5b fallback: local open-boundary remesh removed " + num(removed) + " triangles in "
        + num(selected) + " small open component(s), refilled=" + num(refilled));
    return selected;
}

std::uint64_t closeNearEndpointOpenBoundaryChains(MeshData& mesh, float maxGap, const StopCheck& stop)
{
    if (!(maxGap > 0.0f)) {
        return 0;
    }
    BoundaryAdjacency adjacency;
    const auto components = collectOpenBoundaryComponents(mesh, adjacency);
    struct Candidate {
        std::vector<std::uint32_t> path;
        std::uint32_t e0, e1;
    };
    // Candidates are gathered in full before the first edit, while the adjacency still matches the
    // mesh. Their paths stay usable during the edits because components share no vertices and
    // merging shifts no index.
    std::vector<Candidate> candidates;
    for (const auto& c : components) {
        // Merging the two ends costs one vertex, so four are needed to leave a triangle.
        if (c.vertices.size() < 4 || c.hasBranch || c.endpoints.size() != 2 || c.neighbourSum > 2049) {
            continue;
        }
        const std::uint32_t e0 = c.endpoints[0], e1 = c.endpoints[1];
        const float gap = (mesh.vertices[e0] - mesh.vertices[e1]).length();
        if (gap > maxGap) {
            continue;
        }
        const float d = c.diagonal();
        // The gap must also be small against the chain itself: with a diagonal of 10 it may be at
        // most 0.2. A diagonal of zero means all vertices coincide, so the ratio says nothing and
        // the chain is let through.
        if (!(d <= 0.0f || gap <= 0.02f * d)) {
            continue;
        }
        auto path = walkChain(adjacency, e0, e1, c.vertices.size());
        if (path.size() >= 4 && path.back() == e1) {
            candidates.push_back({std::move(path), e0, e1});
        }
    }
    std::uint64_t closed = 0;
    TriangleList tris;
    for (const auto& cand : candidates) {
        if (stopped(stop)) {
            break;
        }
        const Vec3f m = (mesh.vertices[cand.e0] + mesh.vertices[cand.e1]) * 0.5f;
        mesh.vertices[cand.e0] = m;
        mesh.vertices[cand.e1] = m;
        collapseOnto(mesh, {{cand.e1, cand.e0}});
        // The path ends in e1, which has just been merged into e0, its first entry. Dropping the
        // last entry gives a closed loop without a repeat: 4, 8, 9, 5 becomes 4, 8, 9. The merge
        // above stays in the mesh even if the triangulation fails, so a caller has to discard the
        // copy when 0 comes back.
        std::vector<std::uint32_t> loop(cand.path.begin(), cand.path.end() - 1);
        if (loop.size() >= 3) {
            orientLoopForFill(loop, mesh);
            tris.clear();
            if (triangulateShortestDiagonal(loop, mesh.vertices, tris, stop)) {
                for (const auto& t : tris) {
                    mesh.addTriangle(t[0], t[1], t[2]);
                }
                closed += tris.empty() ? 0 : 1;
            }
        }
    }
    if (closed > 0) {
        mesh.normals.clear();
        Logger::info("Stage 5b fallback: closed " + num(closed) + " near-endpoint open boundary chain(s)");
    }
    return closed;
}

std::uint64_t runPostFallbackClosedLoopPass(MeshData& mesh, float maxPerimeter, const StopCheck& stop)
{
    // Wraps the loop fill in the signature shared by the passes, so that the table of attempts can
    // hold it.
    if (!(maxPerimeter > 0.0f)) {
        return 0;
    }
    const std::size_t n = fillSmallGlobalBoundaryLoops(mesh, maxPerimeter, stop);
    if (n > 0) {
        Logger::info("Stage 5b fallback: post-fallback closed loop fill patched " + num(n) + " loop(s)");
    }
    return n;
}

std::uint64_t capFansWithLocalCollapse(MeshData& mesh, float limit, const StopCheck& stop)
{
    if (!(limit > 0.0f)) {
        return 0;
    }
    // The follow-up steps run only if a fan was added, since they tidy the open spokes and tails
    // that the caps leave behind.
    const std::uint64_t f = capPrintFriendlyBoundaryFans(mesh, limit, stop);
    if (f == 0) {
        return 0;
    }
    const std::uint64_t t = collapseSmallBoundaryTails(mesh, limit, stop);
    const std::uint64_t c = closeSmallOpenBoundaryChains(mesh, limit, stop);
    const std::uint64_t k = collapseTinySingleBoundaryEdges(mesh, limit, stop);
    const std::uint64_t l = runPostFallbackClosedLoopPass(mesh, 16.0f * limit, stop);
    // The sum mixes components, tails, chains, edges and loops. It tells the caller that something
    // changed and roughly how much, not how many holes were closed.
    return f + t + c + k + l;
}

std::uint64_t runSmallOpenBoundaryFallback(MeshData& mesh, float scale, const StopCheck& stop)
{
    std::size_t current = mesh.countBoundaryEdges();
    if (current == 0 || !(scale > 0.0f)) {
        return 0;
    }
    std::uint64_t total = 0;
    // The wide length for the later attempts. With scale = 0.05, P is 2 and the last loop fill
    // runs with a limit of 32.
    const float P = 40.0f * scale;
    using Pass = std::uint64_t (*)(MeshData&, float, const StopCheck&);
    // The meaning of length depends on the pass: a component diagonal, an edge length or a loop
    // perimeter.
    struct Attempt {
        Pass pass;
        float length;
        const char* label;
    };
    // Order matters, because each attempt starts from what the earlier accepted ones left. The
    // attempts at scale come first, so small local repairs get their chance before those at P,
    // which may alter far larger areas. Passes recur because an accepted change can give an
    // earlier one new work.
    const Attempt attempts[] = {
        {closeSmallOpenBoundaryChains, scale, "open chain closure"},
        {remeshSmallOpenComponentsLocally, scale, "open component remesh"},
        {remeshSmallOpenBoundaryComponentsIndividually, scale, "per-component open remesh"},
        {closeSmallOpenBoundaryChains, scale, "post-remesh open chain closure"},
        {remeshSmallOpenBoundaryComponentsExpanded, scale, "expanded open component remesh"},
        {collapseTinySingleBoundaryEdges, 0.5f * scale, "tiny single-edge collapse"},
        {collapseSmallBoundaryTails, scale, "branched boundary tail collapse"},
        {runPostFallbackClosedLoopPass, 16.0f * scale, "post-fallback closed loop fill"},
        {collapseTinySingleBoundaryEdges, scale, "wide tiny single-edge collapse"},
        {capPrintFriendlyBoundaryFans, P, "print-friendly boundary fan cap"},
        {collapseSmallBoundaryTails, P, "print-friendly branched tail collapse"},
        {capFansWithLocalCollapse, P, "print-friendly fan cap with local collapse"},
        {capPrintFriendlyBoundaryFans, P, "post-tail print-friendly boundary fan cap"},
        {remeshSmallOpenBoundaryComponentsIndividually, P, "print-friendly per-component open remesh"},
        {capFansWithLocalCollapse, P, "post-remesh print-friendly fan cap with local collapse"},
        {capPrintFriendlyBoundaryFans, P, "post-remesh print-friendly boundary fan cap"},
        {remeshSmallOpenBoundaryComponentsExpanded, P, "print-friendly expanded open remesh"},
        {runPostFallbackClosedLoopPass, 16.0f * P, "print-friendly post-remesh closed loop fill"},
    };
    for (const Attempt& attempt : attempts) {
        if (stopped(stop)) {
            return total; // a trial cut short is dropped with its copy
        }
        MeshData candidate(mesh);
        const std::uint64_t count = attempt.pass(candidate, attempt.length, stop);
        if (count == 0) {
            continue;
        }
        // A second check, because a pass interrupted midway can still return a count for what it
        // had done so far.
        if (stopped(stop)) {
            return total;
        }
        const std::size_t after = candidate.countBoundaryEdges();
        // Only a strict drop in boundary edges is accepted, so current falls with every accepted
        // attempt. Non-manifold edges are not looked at here, unlike in the last step below.
        if (after < current) {
            Logger::info(std::string("Stage 5b fallback: accepted ") + attempt.label + ", boundary " + num(current)
                + " -> " + num(after));
            takeOver(mesh, std::move(candidate));
            current = after;
            total += count;
        } else {
            Logger::info(std::string("Stage 5b fallback: rejected ") + attempt.label + ", boundary would be "
                + num(after) + " from " + num(current));
        }
        if (current == 0) {
            return total;
        }
    }
    if (stopped(stop)) {
        return total;
    }
    // Last: long chains whose ends almost meet, judged on non-manifold
    // edges as well.
    MeshData candidate(mesh);
    const std::uint64_t chains = closeNearEndpointOpenBoundaryChains(candidate, 0.14f * scale, stop);
    // A count of 0 can still come with merged endpoints in the candidate, so the copy is dropped
    // here and mesh stays as it was.
    if (chains == 0 || stopped(stop)) {
        return total;
    }
    std::uint64_t nmBefore = 0, bBefore = 0, nmAfter = 0, bAfter = 0;
    MeshInspector::detectBadEdges(mesh, nmBefore, bBefore);
    MeshInspector::detectBadEdges(candidate, nmAfter, bAfter);
    // New non-manifold edges are tolerated only when the boundary closes completely; otherwise
    // their number may not rise at all. With 40 before, the allowance is 32 and up to 72 pass;
    // with 400 it is 100 and up to 500 pass.
    const std::uint64_t budget = std::max<std::uint64_t>(32, nmBefore / 4);
    const bool nmOk = bAfter == 0 ? nmAfter <= nmBefore + budget : nmAfter <= nmBefore;
    const char* label = "final near-endpoint open chain closure";
    if (bAfter < current && nmOk) {
        Logger::info(std::string("Stage 5b fallback: accepted ") + label + ", boundary " + num(current) + " -> "
            + num(bAfter) + ", non-manifold " + num(nmBefore) + " -> " + num(nmAfter));
        takeOver(mesh, std::move(candidate));
        total += chains;
    } else {
        Logger::info(std::string("Stage 5b fallback: rejected ") + label + ", boundary would be " + num(bAfter)
            + " from " + num(current) + ", non-manifold would be " + num(nmAfter) + " from " + num(nmBefore)
            + " (budget +" + num(budget) + ")");
    }
    return total;
}

} // namespace hlv::detail
