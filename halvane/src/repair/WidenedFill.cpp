// The ring of faces round a hole goes and the wider rim is filled, tried
// one ring wider at a time.

#include "WidenedFill.h"

#include "CrossingFreeFill.h"
#include "WatertightStages.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace hlv::detail {

namespace {

constexpr int kMaxRings = 3;
// A widened hole stays local: its faces at most this many per rim corner.
constexpr std::size_t kFacesPerRimCorner = 12;

bool holdsEdge(const Triangle& t, std::uint32_t a, std::uint32_t b)
{
    bool hasA = false, hasB = false;
    for (std::uint32_t v : t.indices) {
        hasA = hasA || v == a;
        hasB = hasB || v == b;
    }
    return hasA && hasB;
}

// The rim round the removed faces as one simple loop. Where the rim would
// pinch at a corner, or an edge of the region has more than one face
// beyond it, those faces join the region (at most a few times over); false
// when no simple loop comes of it.
bool rimOf(const MeshData& mesh, const FillGuard& around, std::vector<std::uint8_t>& removed,
    std::vector<std::uint32_t>& region, std::vector<std::uint32_t>& rim)
{
    constexpr int kTidyRounds = 8;
    for (int round = 0; round <= kTidyRounds; ++round) {
        std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> next;
        std::vector<std::uint32_t> absorb; // faces beyond crowded edges and round pinched corners
        std::size_t edges = 0;
        for (std::uint32_t f : region) {
            const Triangle& t = mesh.triangles[f];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
                std::vector<std::uint32_t> beyond;
                for (std::uint32_t g : around.facesOf[a]) {
                    if (!removed[g] && holdsEdge(mesh.triangles[g], a, b)) {
                        beyond.push_back(g);
                    }
                }
                if (beyond.size() > 1) {
                    absorb.insert(absorb.end(), beyond.begin(), beyond.end());
                } else if (beyond.size() == 1) {
                    next[a].push_back(b);
                    ++edges;
                }
            }
        }
        for (const auto& [v, to] : next) {
            if (to.size() != 1) {
                for (std::uint32_t g : around.facesOf[v]) {
                    absorb.push_back(g);
                }
            }
        }
        if (absorb.empty()) {
            if (edges < 3) {
                return false;
            }
            rim.clear();
            std::uint32_t v = next.begin()->first;
            for (std::size_t steps = 0; steps < edges; ++steps) {
                rim.push_back(v);
                v = next.at(v).front();
                if (v == rim.front()) {
                    break;
                }
            }
            return v == rim.front() && rim.size() == edges;
        }
        for (std::uint32_t g : absorb) {
            if (!removed[g]) {
                removed[g] = 1;
                region.push_back(g);
            }
        }
    }
    return false;
}

MeshData without(const MeshData& mesh, const std::vector<std::uint8_t>& removed)
{
    MeshData out;
    out.vertices = mesh.vertices;
    out.normals = mesh.normals;
    out.triangles.reserve(mesh.triangles.size());
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        if (!removed[f]) {
            out.triangles.push_back(mesh.triangles[f]);
        }
    }
    return out;
}

} // namespace

bool fillWidened(const std::vector<std::uint32_t>& loop, MeshData& mesh, const std::unordered_set<std::uint32_t>& keep)
{
    const FillGuard around(mesh);
    std::vector<std::uint8_t> removed(mesh.triangles.size(), 0);
    std::vector<std::uint32_t> region;
    std::vector<std::uint32_t> ring(loop.begin(), loop.end());
    for (int rings = 1; rings <= kMaxRings; ++rings) {
        for (std::uint32_t v : ring) {
            for (std::uint32_t f : around.facesOf[v]) {
                if (!removed[f]) {
                    removed[f] = 1;
                    region.push_back(f);
                }
            }
        }
        std::vector<std::uint32_t> rim;
        const bool simple = rimOf(mesh, around, removed, region, rim);
        if (region.size() > kFacesPerRimCorner * loop.size()) {
            return false;
        }
        for (std::uint32_t f : region) {
            for (std::uint32_t w : mesh.triangles[f].indices) {
                if (keep.count(w) != 0) {
                    return false;
                }
            }
        }
        if (!simple) {
            // The next ring grows from every corner reached so far.
            ring.clear();
            for (std::uint32_t f : region) {
                ring.insert(ring.end(), mesh.triangles[f].indices, mesh.triangles[f].indices + 3);
            }
            continue;
        }
        ring = rim;
        MeshData candidate = without(mesh, removed);
        orientLoopForFill(rim, candidate);
        TriangleList fill;
        if (!triangulateShortestDiagonal(rim, candidate.vertices, fill) || fill.empty()) {
            continue;
        }
        const FillGuard guard(candidate);
        bool clean = false;
        fillLoopClear(rim, candidate, guard, fill, &clean);
        if (!clean) {
            continue;
        }
        for (const auto& t : fill) {
            candidate.addTriangle(t[0], t[1], t[2]);
        }
        mesh = std::move(candidate);
        return true;
    }
    return false;
}

} // namespace hlv::detail
