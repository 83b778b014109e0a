// Whether the seam stitching left a hole's rim that the fills still close.
// Stitching is meant to join the two sides of a crack; where a rim passes
// within its reach of itself, a weld can instead pinch the rim so that three
// faces meet on an edge and open edges run in no loop, which no fill
// closes. The rims are matched across the weld by position: a welded pair
// sits at its midpoint, every other vertex where it was.
#include "WatertightStages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace hlv::detail {

namespace {

struct PositionHash {
    std::size_t operator()(const std::array<std::uint32_t, 3>& k) const
    {
        return static_cast<std::size_t>(k[0] * 73856093ull ^ k[1] * 19349663ull ^ k[2] * 83492791ull);
    }
};
using PositionSet = std::unordered_set<std::array<std::uint32_t, 3>, PositionHash>;

std::array<std::uint32_t, 3> positionKey(const Vec3f& p)
{
    std::array<std::uint32_t, 3> k{};
    for (int a = 0; a < 3; ++a) {
        const float c = p[a] + 0.0f; // -0 and +0 alike
        std::memcpy(&k[static_cast<std::size_t>(a)], &c, sizeof c);
    }
    return k;
}

std::uint64_t undirectedKey(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Ends of the open edges that no loop takes.
void addUntracedEnds(const std::vector<Vec3f>& positions, const std::vector<BoundaryLoop>& loops,
    const std::vector<std::uint64_t>& openEdges, PositionSet& ends)
{
    std::unordered_set<std::uint64_t> traced;
    for (const BoundaryLoop& l : loops) {
        for (std::size_t i = 0; i < l.vertices.size(); ++i) {
            traced.insert(undirectedKey(l.vertices[i], l.vertices[(i + 1) % l.vertices.size()]));
        }
    }
    for (std::uint64_t e : openEdges) {
        if (traced.count(e) == 0) {
            ends.insert(positionKey(positions[static_cast<std::uint32_t>(e >> 32)]));
            ends.insert(positionKey(positions[static_cast<std::uint32_t>(e & 0xffffffffu)]));
        }
    }
}

// Ends of the edges of three or more faces at a welded point: every face of
// such an edge has a corner there, so counting those faces counts it whole.
void addCrowdedEnds(const MeshData& stitched, const PositionSet& welded, PositionSet& bad)
{
    std::vector<char> isWelded(stitched.vertices.size(), 0);
    for (std::size_t v = 0; v < stitched.vertices.size(); ++v) {
        isWelded[v] = welded.count(positionKey(stitched.vertices[v])) != 0 ? 1 : 0;
    }
    std::unordered_map<std::uint64_t, int> uses;
    for (const Triangle& t : stitched.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            if (isWelded[a] != 0 || isWelded[b] != 0) {
                ++uses[undirectedKey(a, b)];
            }
        }
    }
    for (const auto& [e, n] : uses) {
        if (n >= 3) {
            bad.insert(positionKey(stitched.vertices[static_cast<std::uint32_t>(e >> 32)]));
            bad.insert(positionKey(stitched.vertices[static_cast<std::uint32_t>(e & 0xffffffffu)]));
        }
    }
}

// The rims each point lies on, of the simple rims only: those each of whose
// points is on two open edges.
using RimsOf = std::unordered_map<std::uint32_t, std::vector<std::size_t>>;
RimsOf simpleRimsOf(const std::vector<BoundaryLoop>& rims, const std::vector<std::uint64_t>& openEdges)
{
    std::unordered_map<std::uint32_t, int> openDegree;
    for (std::uint64_t e : openEdges) {
        ++openDegree[static_cast<std::uint32_t>(e >> 32)];
        ++openDegree[static_cast<std::uint32_t>(e & 0xffffffffu)];
    }
    RimsOf rimsOf;
    for (std::size_t r = 0; r < rims.size(); ++r) {
        const std::vector<std::uint32_t>& rim = rims[r].vertices;
        if (std::all_of(rim.begin(), rim.end(), [&](std::uint32_t v) { return openDegree[v] == 2; })) {
            for (std::uint32_t v : rim) {
                rimsOf[v].push_back(r);
            }
        }
    }
    return rimsOf;
}

// Each rim a pair of its own points lies on.
std::vector<std::size_t> selfWeldedRims(const RimsOf& rimsOf, const StitchPair& p)
{
    std::vector<std::size_t> shared;
    const auto a = rimsOf.find(p.first), b = rimsOf.find(p.second);
    if (a != rimsOf.end() && b != rimsOf.end()) {
        for (std::size_t r : a->second) {
            if (std::find(b->second.begin(), b->second.end(), r) != b->second.end()) {
                shared.push_back(r);
            }
        }
    }
    return shared;
}

} // namespace

bool weldsASimpleRimToItself(const std::vector<BoundaryLoop>& rims, const std::vector<std::uint64_t>& openEdges,
    const std::vector<StitchPair>& pairs)
{
    const RimsOf rimsOf = simpleRimsOf(rims, openEdges);
    return std::any_of(
        pairs.begin(), pairs.end(), [&](const StitchPair& p) { return !selfWeldedRims(rimsOf, p).empty(); });
}

std::vector<StitchPair> pairsOnClosingRims(const std::vector<Vec3f>& unstitched,
    const std::vector<BoundaryLoop>& rims, const std::vector<std::uint64_t>& beforeOpenEdges,
    const std::vector<StitchPair>& pairs, const MeshData& stitched,
    const WatertightDiagnosis& after, const std::vector<std::uint64_t>& afterOpenEdges)
{
    std::unordered_map<std::uint32_t, Vec3f> moved;
    PositionSet welded;
    for (const auto& [v, w] : pairs) {
        const Vec3f mid = (unstitched[v] + unstitched[w]) * 0.5f;
        moved[v] = mid;
        moved[w] = mid;
        welded.insert(positionKey(mid));
    }
    // Open edges no loop took before the weld are no doing of it.
    PositionSet bad, before;
    addUntracedEnds(unstitched, rims, beforeOpenEdges, before);
    addUntracedEnds(stitched.vertices, after.boundaryLoops, afterOpenEdges, bad);
    for (const auto& k : before) {
        bad.erase(k);
    }
    addCrowdedEnds(stitched, welded, bad);
    if (bad.empty()) {
        return pairs;
    }
    // A simple rim is taken back where a pair of its own points welded into
    // such a place: the pieces of a soup or of a branched boundary welded
    // together, and the sides of a crack, are the stitching's own work.
    const RimsOf rimsOf = simpleRimsOf(rims, beforeOpenEdges);
    std::vector<char> pinched(rims.size(), 0);
    bool any = false;
    for (const StitchPair& p : pairs) {
        if (bad.count(positionKey(moved[p.first])) != 0) {
            for (std::size_t r : selfWeldedRims(rimsOf, p)) {
                pinched[r] = 1;
                any = true;
            }
        }
    }
    if (!any) {
        return pairs;
    }
    const auto onPinchedRim = [&](std::uint32_t v) {
        const auto it = rimsOf.find(v);
        return it != rimsOf.end()
            && std::any_of(it->second.begin(), it->second.end(), [&](std::size_t r) { return pinched[r] != 0; });
    };
    std::vector<StitchPair> kept;
    for (const StitchPair& p : pairs) {
        if (!onPinchedRim(p.first) && !onPinchedRim(p.second)) {
            kept.push_back(p);
        }
    }
    return kept;
}

} // namespace hlv::detail
