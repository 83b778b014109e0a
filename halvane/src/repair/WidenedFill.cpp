// The ring of faces round a hole goes and the wider rim is filled, tried
// one ring wider at a time.

#include "WidenedFill.h"

#include "CrossingFreeFill.h"
#include "WatertightStages.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace hlv::detail {

namespace {

constexpr int kMaxRings = 3;
// A widened hole stays local: its faces at most this many per rim corner,
constexpr std::size_t kFacesPerRimCorner = 12;
// and its box's diagonal at most this many times the hole's
constexpr float kReach = 3.0f;
// or, round a small hole, this share of the model's diagonal.
constexpr float kModelReach = 0.05f;
// The solid's volume changes by at most this share of it: a fold widened
// into is the hole's own surface, not a piece of the model taken off.
constexpr double kVolumeShare = 5e-4;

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
        std::unordered_map<std::uint32_t, int> incoming;
        for (const auto& [v, to] : next) {
            for (std::uint32_t w : to) {
                ++incoming[w];
            }
        }
        for (const auto& [v, uses] : incoming) {
            if (uses != 1 || next.count(v) == 0) {
                for (std::uint32_t g : around.facesOf[v]) {
                    absorb.push_back(g);
                }
            }
        }
        for (const auto& [v, to] : next) {
            if (to.size() != 1 || incoming.count(v) == 0) {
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

struct Box {
    Vec3f lo, hi;
    float diagonal() const { return (hi - lo).length(); }
};

Box boxOf(const MeshData& mesh, const std::vector<std::uint32_t>& corners)
{
    Box box{mesh.vertices[corners.front()], mesh.vertices[corners.front()]};
    for (std::uint32_t v : corners) {
        box.lo = minComponent(box.lo, mesh.vertices[v]);
        box.hi = maxComponent(box.hi, mesh.vertices[v]);
    }
    return box;
}

// Whether the region stays near the hole: on a coarse mesh a ring of faces
// reaches far, and would take more of the surface than the hole's
// neighbourhood. reach: how far it may reach round a small hole.
bool near(const MeshData& mesh, const std::vector<std::uint32_t>& region, const Box& hole, float reach)
{
    std::vector<std::uint32_t> corners;
    for (std::uint32_t f : region) {
        corners.insert(corners.end(), mesh.triangles[f].indices, mesh.triangles[f].indices + 3);
    }
    return boxOf(mesh, corners).diagonal() <= std::max(kReach * hole.diagonal(), reach);
}

// Whether two corners of the region lie within `distance` of each other:
// copies a weld left apart, whose cracks are the stitching's to close, not
// a fold's.
bool hasCopies(const MeshData& mesh, const std::vector<std::uint32_t>& region, float distance)
{
    std::vector<std::uint32_t> corners;
    for (std::uint32_t f : region) {
        corners.insert(corners.end(), mesh.triangles[f].indices, mesh.triangles[f].indices + 3);
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // Sorted along x, each corner is held against those that follow it
    // within the distance there.
    std::sort(corners.begin(), corners.end(),
        [&](std::uint32_t a, std::uint32_t b) { return mesh.vertices[a][0] < mesh.vertices[b][0]; });
    const float limit = distance * distance;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3f& p = mesh.vertices[corners[i]];
        for (std::size_t j = i + 1; j < corners.size() && mesh.vertices[corners[j]][0] - p[0] <= distance; ++j) {
            if ((mesh.vertices[corners[j]] - p).lengthSqr() <= limit) {
                return true;
            }
        }
    }
    return false;
}

// Six times the signed volume the faces enclose with the origin.
double sixVolume(const std::vector<Vec3f>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    using Exact = openvdb::math::Vec3<double>;
    const Exact x(p[a]), y(p[b]), z(p[c]);
    return x.dot(y.cross(z));
}

// Whether putting the fill in place of the region keeps the solid's volume.
bool keepsVolume(const MeshData& mesh, const std::vector<std::uint8_t>& removed, const TriangleList& fill)
{
    double whole = 0, change = 0;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const Triangle& t = mesh.triangles[f];
        const double v = sixVolume(mesh.vertices, t.indices[0], t.indices[1], t.indices[2]);
        whole += v;
        change -= removed[f] ? v : 0;
    }
    for (const auto& t : fill) {
        change += sixVolume(mesh.vertices, t[0], t[1], t[2]);
    }
    return std::abs(change) <= kVolumeShare * std::abs(whole);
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

std::vector<std::array<std::uint32_t, 3>> faceCorners(const MeshData& mesh, const std::vector<std::uint32_t>& faces)
{
    std::vector<std::array<std::uint32_t, 3>> corners;
    for (std::uint32_t f : faces) {
        const Triangle& t = mesh.triangles[f];
        std::array<std::uint32_t, 3> c{t.indices[0], t.indices[1], t.indices[2]};
        std::sort(c.begin(), c.end());
        corners.push_back(c);
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

bool fillWidened(const std::vector<std::uint32_t>& loop, const std::vector<std::array<std::uint32_t, 3>>& blocking,
    MeshData& mesh, const std::unordered_set<std::uint32_t>& keep)
{
    const FillGuard around(mesh);
    std::vector<std::uint8_t> removed(mesh.triangles.size(), 0);
    std::vector<std::uint32_t> region;
    std::vector<std::uint32_t> ring(loop.begin(), loop.end());
    const Box hole = boxOf(mesh, ring);
    const float reach = kModelReach * mesh.boundingBoxDiagonal();
    for (int rings = 1; rings <= kMaxRings; ++rings) {
        for (std::uint32_t v : ring) {
            for (std::uint32_t f : around.facesOf[v]) {
                if (!removed[f]) {
                    removed[f] = 1;
                    region.push_back(f);
                }
            }
        }
        if (region.empty()) {
            return false;
        }
        std::vector<std::uint32_t> rim;
        const bool simple = rimOf(mesh, around, removed, region, rim);
        if (region.size() > kFacesPerRimCorner * loop.size() || !near(mesh, region, hole, reach) ||
            hasCopies(mesh, region, around.weldDistance)) {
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
        const std::vector<std::array<std::uint32_t, 3>> going = faceCorners(mesh, region);
        if (!std::includes(going.begin(), going.end(), blocking.begin(), blocking.end())) {
            continue;
        }
        MeshData candidate = without(mesh, removed);
        orientLoopForFill(rim, candidate);
        TriangleList fill;
        if (!triangulateShortestDiagonal(rim, candidate.vertices, fill) || fill.empty()) {
            continue;
        }
        const FillGuard guard(candidate);
        bool clean = false;
        fillLoopClear(rim, candidate, guard, fill, &clean);
        // The wider fill reaches past what the rim's neighbourhood holds: it
        // is held against every face near it, another sheet's too.
        if (!clean || !keepsVolume(mesh, removed, fill) || !guard.clean(candidate, fill, true)) {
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
