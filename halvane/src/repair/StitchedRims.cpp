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

} // namespace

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
    // Only a simple rim (each of its points on two open edges) welded to
    // itself is taken back: the pieces of a soup or a branched boundary
    // welded together are the stitching's own work.
    std::unordered_map<std::uint32_t, int> openDegree;
    for (std::uint64_t e : beforeOpenEdges) {
        ++openDegree[static_cast<std::uint32_t>(e >> 32)];
        ++openDegree[static_cast<std::uint32_t>(e & 0xffffffffu)];
    }
    std::unordered_map<std::uint32_t, std::size_t> rimOf;
    for (std::size_t r = 0; r < rims.size(); ++r) {
        bool simple = true;
        for (std::uint32_t v : rims[r].vertices) {
            simple = simple && openDegree[v] == 2;
        }
        for (std::uint32_t v : rims[r].vertices) {
            if (simple) {
                rimOf.emplace(v, r);
            }
        }
    }
    std::vector<char> selfWelded(rims.size(), 0);
    for (const auto& [v, w] : pairs) {
        const auto a = rimOf.find(v), b = rimOf.find(w);
        if (a != rimOf.end() && b != rimOf.end() && a->second == b->second) {
            selfWelded[a->second] = 1;
        }
    }
    std::vector<char> pinched(rims.size(), 0), checked(rims.size(), 0);
    const auto pinchedRim = [&](std::uint32_t v) {
        const auto it = rimOf.find(v);
        if (it == rimOf.end() || selfWelded[it->second] == 0) {
            return false;
        }
        const std::size_t r = it->second;
        if (checked[r] == 0) {
            checked[r] = 1;
            for (std::uint32_t u : rims[r].vertices) {
                const auto m = moved.find(u);
                pinched[r] = pinched[r] != 0 || bad.count(positionKey(m != moved.end() ? m->second : unstitched[u])) != 0;
            }
        }
        return pinched[r] != 0;
    };
    std::vector<StitchPair> kept;
    for (const StitchPair& p : pairs) {
        const bool a = pinchedRim(p.first), b = pinchedRim(p.second);
        if (!a && !b) {
            kept.push_back(p);
        }
    }
    return kept;
}

} // namespace hlv::detail
