#include "MeshInspector.h"

#include "ConcurrentUnion.h"
#include "EdgeBuckets.h"
#include "EdgeCounter.h"
#include "Logger.h"
#include "ShellOrientation.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <unordered_map>

namespace hlv {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count())
        / 1e6;
}


// Closed: no edge of the shell's triangles is used by one triangle alone.
bool isClosedShell(const std::vector<std::uint32_t>& shell, const detail::OverwriteVector<std::int32_t>& use)
{
    return std::all_of(shell.begin(), shell.end(), [&](std::uint32_t t) {
        const std::size_t at = 3 * std::size_t(t);
        return use[at] != 1 && use[at + 1] != 1 && use[at + 2] != 1;
    });
}

const Vec3f& cornerOf(const MeshData& mesh, std::uint32_t t, int i)
{
    return mesh.vertices[mesh.triangles[t].indices[i]];
}

// cavity holds one byte per face of the mesh, 1 on the faces of closed
// shells that bound a cavity: those rightly face into the solid, so their
// volume counts with the opposite sign.
float signedShellVolume(const MeshData& mesh, const std::vector<std::uint32_t>& shell,
    const std::vector<std::uint8_t>& cavity)
{
    float volume = 0.0f;
    for (std::uint32_t t : shell) {
        const float term = cornerOf(mesh, t, 0).dot(cornerOf(mesh, t, 1).cross(cornerOf(mesh, t, 2))) / 6.0f;
        volume += cavity[t] ? -term : term;
    }
    return volume;
}

struct ShellAreas {
    std::vector<float> area;  // per shell triangle
    std::uint32_t largest = 0; // the first of the largest
};

ShellAreas shellAreas(const MeshData& mesh, const std::vector<std::uint32_t>& shell)
{
    const std::size_t n = shell.size();
    ShellAreas out;
    out.area.resize(n);
    float bestArea = 0.0f;
    for (std::uint32_t m = 0; m < n; ++m) {
        const std::uint32_t t = shell[m];
        out.area[m] = (cornerOf(mesh, t, 1) - cornerOf(mesh, t, 0)).cross(cornerOf(mesh, t, 2) - cornerOf(mesh, t, 0))
                          .length()
            / 2.0f;
        if (out.area[m] > bestArea) {
            bestArea = out.area[m];
            out.largest = m;
        }
    }
    return out;
}

// The walk crosses only edges that exactly two triangles use: on a
// non-manifold edge (a fin, a repeated face, two solids along one edge)
// one neighbour's winding says nothing about another's, and crossing
// there split a consistently wound shell into two halves reported
// against each other. Each piece the walk cannot reach is judged from
// its own largest triangle. Triangles sharing an edge share its corners,
// so an edge's partner lies in the same shell; `place` gives each
// triangle's position in its shell. An edge of two users is run by each
// once, so a neighbour runs it as c does exactly where the two corner edges
// are not opposed.
class WindingWalk {
public:
    WindingWalk(const std::vector<std::uint32_t>& shell, const detail::CornerEdgeUses& edges,
        const std::vector<std::uint32_t>& place)
        : m_shell(shell), m_partner(edges.partner), m_opposed(edges.opposed), m_place(place), m_visited(shell.size(), 0),
          m_flipped(shell.size(), 0)
    {
    }

    bool isVisited(std::uint32_t m) const { return m_visited[m] != 0; }
    const std::vector<char>& flipped() const { return m_flipped; }

    // Marks every triangle reached from `from` that is wound against it.
    void walkFrom(std::uint32_t from)
    {
        m_visited[from] = 1;
        m_queue.clear();
        m_queue.push_back(from);
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const std::uint32_t c = m_queue[head];
            for (int i = 0; i < 3; ++i) {
                const std::size_t corner = 3 * std::size_t(m_shell[c]) + std::size_t(i);
                const std::uint32_t other = m_partner[corner];
                if (other == detail::CornerEdgeUses::kNoPartner) {
                    continue;
                }
                const std::uint32_t m = m_place[other / 3];
                if (m == c || m_visited[m]) {
                    continue;
                }
                m_visited[m] = 1;
                m_flipped[m] = static_cast<char>(m_flipped[c] ^ (m_opposed[corner] ? 0 : 1));
                m_queue.push_back(m);
            }
        }
    }

private:
    const std::vector<std::uint32_t>& m_shell;
    const detail::OverwriteVector<std::uint32_t>& m_partner;
    const std::vector<std::uint8_t>& m_opposed;
    const std::vector<std::uint32_t>& m_place;
    std::vector<char> m_visited, m_flipped;
    std::vector<std::uint32_t> m_queue; // breadth first, read from the front
};

// The pieces the first walk did not reach, larger first; among equal areas
// the earlier triangle.
void walkUnreachedPieces(WindingWalk& walk, const std::vector<float>& area)
{
    std::vector<std::uint32_t> rest;
    for (std::uint32_t m = 0; m < area.size(); ++m) {
        if (!walk.isVisited(m)) {
            rest.push_back(m);
        }
    }
    std::stable_sort(rest.begin(), rest.end(), [&](std::uint32_t a, std::uint32_t b) { return area[a] > area[b]; });
    for (std::uint32_t m : rest) {
        if (!walk.isVisited(m)) {
            walk.walkFrom(m);
        }
    }
}

std::vector<std::uint32_t> reversedInShell(const MeshData& mesh, const std::vector<std::uint32_t>& shell,
    const detail::CornerEdgeUses& edges, const std::vector<std::uint8_t>& cavity, const std::vector<std::uint32_t>& place)
{
    if (isClosedShell(shell, edges.uses)) {
        if (signedShellVolume(mesh, shell, cavity) < 0.0f) {
            return shell;
        }
        // Every edge crossed against its winding: the walk would turn none.
        if (std::all_of(shell.begin(), shell.end(), [&](std::uint32_t t) { return edges.agreeing[t] != 0; })) {
            return {};
        }
    }
    const ShellAreas areas = shellAreas(mesh, shell);
    WindingWalk walk(shell, edges, place);
    walk.walkFrom(areas.largest);
    walkUnreachedPieces(walk, areas.area);
    std::vector<std::uint32_t> answer;
    answer.reserve(shell.size() / 8 + 1);
    for (std::uint32_t m = 0; m < shell.size(); ++m) {
        if (walk.flipped()[m]) {
            answer.push_back(shell[m]);
        }
    }
    return answer;
}

} // namespace

namespace detail {

namespace {

struct EdgeTally {
    std::size_t distinct = 0, singles = 0, overcrowded = 0;

    EdgeTally& operator+=(const EdgeTally& o)
    {
        distinct += o.distinct;
        singles += o.singles;
        overcrowded += o.overcrowded;
        return *this;
    }
};

// One edge, its corner edges at entries[first, last): their use count and
// partners, and whether its two users run it opposite ways.
template <typename From>
void settleEdge(CornerEdgeUses& out, const EdgeBuckets::Entry* entries,
    std::uint64_t first, std::uint64_t last, const From& from, EdgeTally& tally)
{
    const auto count = static_cast<std::int32_t>(last - first);
    for (std::uint64_t i = first; i < last; ++i) {
        out.uses[entries[i].id] = count;
        out.partner[entries[i].id] = CornerEdgeUses::kNoPartner;
    }
    if (count == 2) {
        const std::uint64_t one = entries[first].id, two = entries[first + 1].id;
        out.partner[one] = static_cast<std::uint32_t>(two);
        out.partner[two] = static_cast<std::uint32_t>(one);
        if (from(one) != from(two)) {
            out.opposed[one] = 1;
            out.opposed[two] = 1;
        }
    }
    ++tally.distinct;
    tally.singles += count == 1 ? 1 : 0;
    tally.overcrowded += count >= 3 ? 1 : 0;
}

void agreeingTriangles(CornerEdgeUses& out)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, out.agreeing.size(), 16384),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                out.agreeing[t] = out.opposed[3 * t] & out.opposed[3 * t + 1] & out.opposed[3 * t + 2];
            }
        });
}

} // namespace

// The corner edges in buckets by lower vertex: the uses of one edge lie
// side by side, found without a table of keys, and each bucket is settled
// on its own core.
CornerEdgeUses cornerEdgeUses(const std::vector<Triangle>& triangles, std::size_t vertexCount)
{
    if (triangles.empty()) {
        return CornerEdgeUses{};
    }
    // Corner edge e runs from corner e to the next (edge 2 from corner 2
    // back to corner 0).
    const EdgeBuckets buckets =
        bucketEdges(vertexCount, 3 * triangles.size(), [&](std::uint64_t c, std::uint32_t& a, std::uint32_t& b) {
            a = triangles[c / 3].indices[c % 3];
            b = triangles[c / 3].indices[(c % 3 + 1) % 3];
        });
    return cornerEdgeUses(triangles, buckets);
}

CornerEdgeUses cornerEdgeUses(const std::vector<Triangle>& triangles, const EdgeBuckets& buckets)
{
    CornerEdgeUses out;
    const std::size_t corners = 3 * triangles.size();
    // Every slot is written once, each a fresh page: ask for large pages.
    reserveHuge(out.uses, corners);
    reserveHuge(out.partner, corners);
    reserveHuge(out.opposed, corners);
    reserveHuge(out.agreeing, triangles.size());
    out.uses.resize(corners);
    out.partner.resize(corners);
    out.opposed.assign(corners, 0);
    out.agreeing.resize(triangles.size());
    if (corners == 0) {
        return out;
    }
    const auto from = [&](std::uint64_t c) { return triangles[c / 3].indices[c % 3]; };
    const EdgeTally total = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, bucketCount(buckets), 4096), EdgeTally{},
        [&](const tbb::blocked_range<std::size_t>& r, EdgeTally t) {
            edgesInBuckets(buckets, r.begin(), r.end(), [&](std::uint64_t first, std::uint64_t last) {
                settleEdge(out, buckets.entries.get(), first, last, from, t);
            });
            return t;
        },
        [](EdgeTally a, const EdgeTally& b) { return a += b; });
    agreeingTriangles(out);
    out.distinct = total.distinct;
    out.singles = total.singles;
    out.overcrowded = total.overcrowded;
    return out;
}

} // namespace detail

void MeshInspector::detectBadEdges(const MeshData& mesh, std::uint64_t& nonManifold, std::uint64_t& boundary)
{
    nonManifold = 0;
    boundary = 0;
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        return;
    }
    const detail::EdgeUseTally tally = detail::tallyEdgeUses(mesh.triangles, mesh.vertices.size());
    nonManifold = tally.overcrowded;
    boundary = tally.singles;
}

namespace {

// Union-find over vertex numbers, by rank with path halving.
class VertexUnion {
public:
    explicit VertexUnion(std::size_t count) : m_parent(count), m_rank(count, 0)
    {
        for (std::size_t i = 0; i < m_parent.size(); ++i) {
            m_parent[i] = static_cast<std::int32_t>(i);
        }
    }

    std::int32_t find(std::int32_t v)
    {
        while (m_parent[v] != v) {
            m_parent[v] = m_parent[m_parent[v]];
            v = m_parent[v];
        }
        return v;
    }

    void unite(std::int32_t a, std::int32_t b)
    {
        a = find(a);
        b = find(b);
        if (a == b) {
            return;
        }
        if (m_rank[a] < m_rank[b]) {
            m_parent[a] = b;
        } else {
            m_parent[b] = a;
            if (m_rank[a] == m_rank[b]) {
                ++m_rank[a];
            }
        }
    }

private:
    std::vector<std::int32_t> m_parent, m_rank;
};

// Each shell's triangles in listing order, shells in the order of their
// first triangle.
using ShellTriangles = std::vector<std::vector<std::uint32_t>>;

// Shells: vertices joined through their triangles.
ShellTriangles trianglesByShell(const MeshData& mesh)
{
    VertexUnion joined(mesh.vertices.size());
    for (const Triangle& t : mesh.triangles) {
        joined.unite(static_cast<std::int32_t>(t.indices[0]), static_cast<std::int32_t>(t.indices[1]));
        joined.unite(static_cast<std::int32_t>(t.indices[1]), static_cast<std::int32_t>(t.indices[2]));
    }
    constexpr std::uint32_t kNoShell = 0xFFFFFFFFu;
    std::vector<std::uint32_t> shellOfRoot(mesh.vertices.size(), kNoShell);
    ShellTriangles shells;
    for (std::uint32_t t = 0; t < mesh.triangles.size(); ++t) {
        std::uint32_t& s = shellOfRoot[joined.find(static_cast<std::int32_t>(mesh.triangles[t].indices[0]))];
        if (s == kNoShell) {
            s = static_cast<std::uint32_t>(shells.size());
            shells.emplace_back();
        }
        shells[s].push_back(t);
    }
    return shells;
}

std::vector<std::uint64_t> shellSizesLargestFirst(const ShellTriangles& shells)
{
    std::vector<std::uint64_t> sizes;
    sizes.reserve(shells.size());
    for (const auto& list : shells) {
        sizes.push_back(list.size());
    }
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    return sizes;
}

// Per vertex, the far ends of the boundary edges leaving it as their
// triangles run them.
using BoundarySuccessors = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;

BoundarySuccessors boundarySuccessors(const MeshData& mesh, const detail::CornerEdgeUses& edges)
{
    BoundarySuccessors successors;
    successors.reserve(edges.distinct / 2 + 1);
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const Triangle& t = mesh.triangles[f];
        for (int i = 0; i < 3; ++i) {
            // Edge i runs corner i to corner i + 1: edge 2 is the 0-2 one.
            const std::uint32_t a = t.indices[i], b = t.indices[(i + 1) % 3];
            if (edges.uses[3 * f + std::size_t(i)] == 1) {
                successors[a].push_back(b);
            }
        }
    }
    return successors;
}

// Follows the boundary from `start`, each step to the first successor not
// yet visited, into `loop`; true when the walk comes back to `start` after
// three points or more.
bool walkClosesLoop(std::uint32_t start, const BoundarySuccessors& successors, std::vector<char>& visited,
    std::vector<std::uint32_t>& loop)
{
    std::uint32_t u = start;
    while (true) {
        loop.push_back(u);
        visited[u] = 1;
        const auto it = successors.find(u);
        if (it == successors.end()) {
            return false;
        }
        bool found = false;
        std::uint32_t next = 0;
        for (std::uint32_t w : it->second) {
            if (w == start && loop.size() >= 3) {
                return true;
            }
            if (!visited[w]) {
                next = w;
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        u = next;
    }
}

// Holes: walks along the boundary edges as their triangles run them.
std::vector<std::vector<std::uint32_t>> holeLoops(const MeshData& mesh, const detail::CornerEdgeUses& edges)
{
    const BoundarySuccessors successors = boundarySuccessors(mesh, edges);
    std::vector<char> visited(mesh.vertices.size(), 0);
    std::vector<std::vector<std::uint32_t>> loops;
    loops.reserve(successors.size() / 8 + 1);
    for (const auto& [s, firstList] : successors) {
        if (visited[s]) {
            continue;
        }
        std::vector<std::uint32_t> loop;
        if (walkClosesLoop(s, successors, visited, loop)) {
            loops.push_back(std::move(loop));
        }
    }
    return loops;
}

// Each triangle's position in its shell's list.
std::vector<std::uint32_t> placesInShells(std::size_t triangleCount,
    const std::vector<const std::vector<std::uint32_t>*>& shells)
{
    std::vector<std::uint32_t> place(triangleCount);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, shells.size()), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const std::vector<std::uint32_t>& shell = *shells[i];
            for (std::size_t m = 0; m < shell.size(); ++m) {
                place[shell[m]] = static_cast<std::uint32_t>(m);
            }
        }
    });
    return place;
}

// Ascending: the triangles with an edge of one use or of three and more.
std::vector<std::uint32_t> trianglesOnBadEdges(const detail::CornerEdgeUses& edges)
{
    std::vector<std::uint32_t> out;
    for (std::size_t c = 0; c < edges.uses.size(); c += 3) {
        if (edges.uses[c] != 2 || edges.uses[c + 1] != 2 || edges.uses[c + 2] != 2) {
            out.push_back(static_cast<std::uint32_t>(c / 3));
        }
    }
    return out;
}

// Whether face t cannot lie in a closed sheet: two equal corners, or an
// edge not shared with exactly one other face.
bool isOpenFace(const MeshData& mesh, const detail::CornerEdgeUses& edges, std::size_t t)
{
    const auto& idx = mesh.triangles[t].indices;
    if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2]) {
        return true;
    }
    for (std::size_t c = 3 * t; c < 3 * t + 3; ++c) {
        if (edges.uses[c] != 2 || edges.partner[c] / 3 == t) {
            return true;
        }
    }
    return false;
}

// A cavity is a closed sheet inside another, and the sheets are the pieces
// joined across edges of exactly two faces (no collapsed one). Counting the
// pieces without an open face bounds the closed sheets from above, at the
// cost of a union of faces rather than a walk of the sheets in order.
bool mayHoldTwoClosedSheets(const MeshData& mesh, const detail::CornerEdgeUses& edges)
{
    const std::size_t T = mesh.triangles.size();
    detail::ConcurrentUnion pieces(T);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, 3 * T, 1 << 15), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t c = r.begin(); c != r.end(); ++c) {
            const std::uint32_t p = edges.partner[c];
            const auto& idx = mesh.triangles[c / 3].indices;
            if (p != detail::CornerEdgeUses::kNoPartner && c < p && p / 3 != c / 3 &&
                idx[c % 3] != idx[(c % 3 + 1) % 3]) {
                pieces.unite(static_cast<std::uint32_t>(c / 3), p / 3);
            }
        }
    });
    std::vector<std::uint8_t> openPiece(T, 0);
    for (std::size_t t = 0; t < T; ++t) {
        if (isOpenFace(mesh, edges, t)) {
            openPiece[pieces.root(static_cast<std::uint32_t>(t))] = 1;
        }
    }
    std::size_t closed = 0;
    for (std::size_t t = 0; t < T && closed < 2; ++t) {
        closed += pieces.isRoot(static_cast<std::uint32_t>(t)) && !openPiece[t] ? 1 : 0;
    }
    return closed >= 2;
}

// cavityFaces where a closed shell reads them (its volume), empty where
// none is closed. buckets: the mesh's corner edges, as the edge uses came
// from them.
std::vector<std::uint8_t> cavitiesForClosedShells(const MeshData& mesh, const ShellTriangles& shells,
    const detail::CornerEdgeUses& edges, const detail::EdgeBuckets& buckets)
{
    bool anyClosed = edges.singles == 0;
    for (auto it = shells.begin(); it != shells.end() && !anyClosed; ++it) {
        anyClosed = isClosedShell(*it, edges.uses);
    }
    if (!anyClosed) {
        return {};
    }
    if (!mayHoldTwoClosedSheets(mesh, edges)) {
        return std::vector<std::uint8_t>(mesh.triangles.size(), 0);
    }
    return cavityFaces(mesh, buckets);
}

// Reversed triangles, one shell per task, ascending. A closed shell inside
// an odd number of others bounds a cavity and is judged facing inward, as
// the repair interface's defect collection judges it.
std::vector<std::uint32_t> reversedTriangles(const MeshData& mesh, const ShellTriangles& shellTriangles,
    const detail::CornerEdgeUses& edges, const detail::EdgeBuckets& buckets)
{
    const std::vector<std::uint8_t> cavity = cavitiesForClosedShells(mesh, shellTriangles, edges, buckets);
    std::vector<const std::vector<std::uint32_t>*> shells;
    shells.reserve(shellTriangles.size());
    for (const auto& list : shellTriangles) {
        shells.push_back(&list);
    }
    const std::vector<std::uint32_t> place = placesInShells(mesh.triangles.size(), shells);
    std::vector<std::vector<std::uint32_t>> results(shells.size());
    if (!shells.empty()) {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, shells.size(), 1),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) {
                    results[i] = reversedInShell(mesh, *shells[i], edges, cavity, place);
                }
            },
            tbb::auto_partitioner());
    }
    std::vector<std::uint32_t> reversed;
    for (const auto& r : results) {
        reversed.insert(reversed.end(), r.begin(), r.end());
    }
    std::sort(reversed.begin(), reversed.end());
    return reversed;
}

void findSelfIntersections(const MeshData& mesh, TrianglePairList* overlapping, InspectionReport& report)
{
    if (overlapping != nullptr) {
        MeshInspector::detectIntersectingAndOverlappingPairs(mesh, report.selfIntersectionPairs, *overlapping);
        report.selfIntersectionCount = report.selfIntersectionPairs.size();
    } else {
        report.selfIntersectionCount = MeshInspector::detectSelfIntersections(mesh, &report.selfIntersectionPairs, 0);
    }
    std::set<std::uint32_t> involved;
    for (const auto& [a, b] : report.selfIntersectionPairs) {
        involved.insert(a);
        involved.insert(b);
    }
    report.selfIntersectingTriangleCount = involved.size();
}

} // namespace

InspectionReport MeshInspector::inspect(const MeshData& mesh, TrianglePairList* overlapping)
{
    InspectionReport report;
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        Logger::warning("MeshInspector: empty mesh");
        return report;
    }
    Logger::debug("MeshInspector: " + std::to_string(mesh.vertices.size()) + " vertices, "
        + std::to_string(mesh.triangles.size()) + " triangles");
    const Clock::time_point total = Clock::now();

    Clock::time_point step = Clock::now();
    {
        // One bucketing of the edges serves the edge uses and the cavity check.
        // It, the edge uses and the shells are let go before the pair search,
        // whose tables then take their pages instead of fresh ones.
        auto buckets = std::make_unique<detail::EdgeBuckets>(detail::bucketTriangleEdges(mesh));
        const detail::CornerEdgeUses edges = detail::cornerEdgeUses(mesh.triangles, *buckets);
        const ShellTriangles shells = trianglesByShell(mesh);
        report.shellSizes = shellSizesLargestFirst(shells);
        report.shellCount = report.shellSizes.size();
        report.shellTimeMs = msSince(step);

        step = Clock::now();
        report.nonManifoldEdgeCount = edges.overcrowded;
        report.boundaryEdgeCount = edges.singles;
        report.badEdgeTriangles = trianglesOnBadEdges(edges);
        report.badEdgeTimeMs = msSince(step);

        step = Clock::now();
        report.holeLoops = holeLoops(mesh, edges);
        report.holeCount = report.holeLoops.size();
        report.holeTimeMs = msSince(step);

        step = Clock::now();
        report.reversedTriangles = reversedTriangles(mesh, shells, edges, *buckets);
        report.reversedTriangleCount = report.reversedTriangles.size();
        report.reversedTimeMs = msSince(step);
    }

    step = Clock::now();
    findSelfIntersections(mesh, overlapping, report);
    report.selfIntersectionTimeMs = msSince(step);

    report.totalTimeMs = msSince(total);
    Logger::debug("MeshInspector: inspection complete in " + std::to_string(static_cast<long long>(report.totalTimeMs))
        + " ms");
    return report;
}

} // namespace hlv
