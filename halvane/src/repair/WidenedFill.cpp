// The ring of faces round a hole goes and the wider rim is filled, tried
// one ring wider at a time.

#include "WidenedFill.h"

#include "CrossingFreeFill.h"
#include "RegionRims.h"
#include "WatertightStages.h"

#include <algorithm>
#include <cmath>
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
        std::vector<std::vector<std::uint32_t>> rims;
        const bool simple = regionRims(mesh, around, removed, region, rims, true);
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
        std::vector<std::uint32_t>& rim = rims.front();
        ring = rim;
        const std::vector<std::array<std::uint32_t, 3>> going = faceCorners(mesh, region);
        if (!std::includes(going.begin(), going.end(), blocking.begin(), blocking.end())) {
            continue;
        }
        MeshData candidate = meshWithout(mesh, removed);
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
