// Each round takes out the faces every unclean fill crossed and one ring
// round that fill's rim, so that the holes grow towards each other and
// merge where a fill cannot pass between them; pieces of the shell the
// region cuts off go with it.

#include "CutBackFill.h"

#include "ConcurrentUnion.h"
#include "CrossingFreeFill.h"
#include "FoldPartsFill.h"
#include "MeshInspector.h"
#include "RegionRims.h"
#include "WatertightStages.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace hlv::detail {

namespace {

constexpr int kRounds = 8;
// The region takes at most this share of its shell's faces, or, where the
// surface round a large hole is finer than the rest, of its shell's area
// beside the fill (a share of faces there is a far smaller piece of it),
constexpr double kFaceShare = 0.08;
// and the shell's volume changes by at most this share of it.
constexpr double kVolumeShare = 0.15;
// A fill of fewer faces closes a crack, whose faces beside it are the
// mending's to settle.
constexpr std::size_t kFewestFillFaces = 8;

using Corners = std::array<std::uint32_t, 3>;

Corners sortedCorners(const Triangle& t)
{
    Corners c{t.indices[0], t.indices[1], t.indices[2]};
    std::sort(c.begin(), c.end());
    return c;
}

void unite(ConcurrentUnion& pieces, const Triangle& t)
{
    pieces.unite(t.indices[0], t.indices[1], t.indices[2]);
}

// The faces to take out, growing round by round.
class Region {
public:
    Region(const MeshData& mesh, const FillGuard& around) :
        removed(mesh.triangles.size(), 0), mesh_(mesh), around_(around), corners_(mesh.triangles.size()),
        shells_(mesh.vertices.size())
    {
        for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
            corners_[f] = sortedCorners(mesh.triangles[f]);
            unite(shells_, mesh.triangles[f]);
        }
    }

    void take(std::uint32_t f)
    {
        if (!removed[f]) {
            removed[f] = 1;
            faces.push_back(f);
        }
    }
    // Faces by their sorted corners.
    void take(std::vector<Corners> corners)
    {
        std::sort(corners.begin(), corners.end());
        for (std::size_t f = 0; f < corners_.size(); ++f) {
            if (std::binary_search(corners.begin(), corners.end(), corners_[f])) {
                take(static_cast<std::uint32_t>(f));
            }
        }
    }
    void takeRing(const std::vector<std::uint32_t>& rim)
    {
        for (std::uint32_t v : rim) {
            for (std::uint32_t f : around_.facesOf[v]) {
                take(f);
            }
        }
    }
    std::uint32_t shellOf(std::uint32_t v) { return shells_.root(v); }
    const Corners& corners(std::uint32_t f) const { return corners_[f]; }

    // The pieces the region cuts off a shell (all but each shell's largest
    // kept piece) join it: a rim round them would close into a shell of
    // its own. True when any did.
    bool takeCutOff()
    {
        ConcurrentUnion kept(mesh_.vertices.size());
        for (std::size_t f = 0; f < mesh_.triangles.size(); ++f) {
            if (!removed[f]) {
                unite(kept, mesh_.triangles[f]);
            }
        }
        std::unordered_map<std::uint32_t, std::size_t> size;
        for (std::size_t f = 0; f < mesh_.triangles.size(); ++f) {
            if (!removed[f]) {
                ++size[kept.root(mesh_.triangles[f].indices[0])];
            }
        }
        std::unordered_map<std::uint32_t, std::uint32_t> largest; // shell: its largest kept piece
        for (const auto& [piece, n] : size) {
            const auto [it, first] = largest.emplace(shells_.root(piece), piece);
            const std::size_t best = size.at(it->second);
            if (!first && (n > best || (n == best && piece < it->second))) {
                it->second = piece;
            }
        }
        bool took = false;
        for (std::size_t f = 0; f < mesh_.triangles.size(); ++f) {
            const std::uint32_t piece = kept.root(mesh_.triangles[f].indices[0]);
            if (!removed[f] && largest.at(shells_.root(piece)) != piece) {
                take(static_cast<std::uint32_t>(f));
                took = true;
            }
        }
        return took;
    }

    std::vector<std::uint8_t> removed;
    std::vector<std::uint32_t> faces;

private:
    const MeshData& mesh_;
    const FillGuard& around_;
    std::vector<Corners> corners_;
    ConcurrentUnion shells_;
};

// Whether the fill crosses a face none of its corners touch: it passes
// through its shell away from its rim, where no fold at the rim explains it.
bool passesThrough(const std::vector<Corners>& fill, const std::vector<Corners>& blocking)
{
    std::unordered_set<std::uint32_t> corners;
    for (const Corners& t : fill) {
        corners.insert(t.begin(), t.end());
    }
    return std::any_of(blocking.begin(), blocking.end(), [&](const Corners& c) {
        return corners.count(c[0]) == 0 && corners.count(c[1]) == 0 && corners.count(c[2]) == 0;
    });
}

// Whether the fill, as it stands in the mesh, holds an edge of more than
// two faces or overlaps a face, counted by the mesh's own corners: such a
// fill is left to no later step, wherever the faces it meets lie. Corners a
// weld left apart are not one corner here, so a crack's fill between such
// copies is not taken for one. A fill that only crosses faces is not cut
// back for that: the crossing mending after the pass takes such faces out
// and fills again, and keeps the fill where it closes clean.
bool leavesDefects(const std::vector<Corners>& fill, const MeshData& mesh)
{
    // Only faces with two corners of the fill can share an edge with it,
    // and only faces with three can be one of its faces: one pass over the
    // mesh, with no table of every vertex's faces.
    std::vector<std::uint8_t> isCorner(mesh.vertices.size(), 0);
    for (const Corners& c : fill) {
        for (std::uint32_t v : c) {
            isCorner[v] = 1;
        }
    }
    std::vector<std::uint32_t> faces;
    std::vector<std::uint8_t> isFill(mesh.triangles.size(), 0);
    std::vector<std::uint64_t> edges; // among the fill's corners, once per face
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const Triangle& t = mesh.triangles[f];
        const int held = isCorner[t.indices[0]] + isCorner[t.indices[1]] + isCorner[t.indices[2]];
        if (held < 2) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            if (isCorner[a] && isCorner[b]) {
                edges.push_back(edgeKey(a, b));
            }
        }
        if (held == 3 && std::binary_search(fill.begin(), fill.end(), sortedCorners(t))) {
            faces.push_back(static_cast<std::uint32_t>(f));
            isFill[f] = 1;
        }
    }
    if (faces.empty()) {
        return false;
    }
    std::sort(edges.begin(), edges.end());
    const std::vector<Vec3f>& p = mesh.vertices;
    Vec3f lo = p[mesh.triangles[faces.front()].indices[0]], hi = lo;
    for (std::uint32_t f : faces) {
        const Triangle& t = mesh.triangles[f];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
            const auto [first, last] = std::equal_range(edges.begin(), edges.end(), edgeKey(a, b));
            if (last - first > 2) {
                return true;
            }
            lo = minComponent(lo, p[a]);
            hi = maxComponent(hi, p[a]);
        }
    }
    const Vec3f pad = (hi - lo) * 0.01f;
    lo = lo - pad;
    hi = hi + pad;
    // The faces whose boxes meet the fill's, then the fill: pairs of two
    // surface faces are not the fill's.
    MeshData local;
    std::unordered_map<std::uint32_t, std::uint32_t> index;
    const auto add = [&](const Triangle& t) {
        Triangle l;
        for (int k = 0; k < 3; ++k) {
            const auto [it, fresh] = index.try_emplace(t.indices[k], static_cast<std::uint32_t>(local.vertices.size()));
            if (fresh) {
                local.vertices.push_back(p[t.indices[k]]);
            }
            l.indices[k] = it->second;
        }
        local.triangles.push_back(l);
    };
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const Triangle& t = mesh.triangles[f];
        const Vec3f tLo = minComponent(minComponent(p[t.indices[0]], p[t.indices[1]]), p[t.indices[2]]);
        const Vec3f tHi = maxComponent(maxComponent(p[t.indices[0]], p[t.indices[1]]), p[t.indices[2]]);
        const bool meets = tHi[0] >= lo[0] && tHi[1] >= lo[1] && tHi[2] >= lo[2] && hi[0] >= tLo[0] &&
            hi[1] >= tLo[1] && hi[2] >= tLo[2];
        if (meets && !isFill[f]) {
            add(t);
        }
    }
    const auto firstFill = static_cast<std::uint32_t>(local.triangles.size());
    for (std::uint32_t f : faces) {
        add(mesh.triangles[f]);
    }
    TrianglePairList intersecting, overlapping;
    localIntersectingAndOverlappingPairs(local, intersecting, overlapping, firstFill);
    return !overlapping.empty();
}

// The rim's fill as the hole fills make it: the flat sides of a fold, a
// clean fill of the whole rim, or one in parts along its fold.
bool fillRim(const std::vector<std::uint32_t>& rim, const MeshData& mesh, const FillGuard& guard, TriangleList& fill)
{
    if (!triangulateShortestDiagonal(rim, mesh.vertices, fill) || fill.empty()) {
        return false;
    }
    if (fillFlatSidesOfFold(rim, mesh, guard, fill)) {
        return true;
    }
    bool clean = false;
    fillLoopClear(rim, mesh, guard, fill, &clean);
    return clean || fillLoopInParts(rim, mesh, guard, fill);
}

// How the region grows where a fill is still not clean: by a ring round
// that fill's rim, so that the hole widens towards what it crossed, or by
// a ring round the faces it crossed, so that a hole whose rim runs by
// another hole's fill or fold grows into the crossing instead.
enum class Growth { RoundRims, RoundCrossed };

double areaOf(const MeshData& mesh, const Triangle& t)
{
    const Vec3f& a = mesh.vertices[t.indices[0]];
    return 0.5 * static_cast<double>((mesh.vertices[t.indices[1]] - a).cross(mesh.vertices[t.indices[2]] - a).length());
}

// Null when the mesh holds the cut; else why it was not taken.
const char* cutBack(const std::vector<Corners>& left, const std::vector<Corners>& blocking, MeshData& mesh,
    const FillGuard& around, const std::unordered_set<std::uint32_t>& keep, Growth growth, CutBack* done)
{
    Region region(mesh, around);
    region.take(left);
    const std::size_t leftFaces = region.faces.size();
    if (leftFaces == 0) {
        return "another hole's cut took its fill";
    }
    // Only the hole's own shell is cut (checked each round): another that
    // passes through it is the crossing shells' to settle.
    const std::uint32_t shell = region.shellOf(mesh.triangles[region.faces.front()].indices[0]);
    region.take(blocking);
    std::size_t shellFaces = 0;
    double whole = 0; // the shell's volume
    double shellArea = 0;
    for (const Triangle& t : mesh.triangles) {
        if (region.shellOf(t.indices[0]) == shell) {
            ++shellFaces;
            whole += sixVolume(mesh.vertices, t.indices[0], t.indices[1], t.indices[2]);
            shellArea += areaOf(mesh, t);
        }
    }
    const std::size_t most = static_cast<std::size_t>(kFaceShare * static_cast<double>(shellFaces));
    // The faces beside the fill (those after it in the region) are few
    // enough, or hold little enough of the shell's area.
    const auto small = [&] {
        if (region.faces.size() <= most) {
            return true;
        }
        double taken = 0;
        for (std::size_t i = leftFaces; i < region.faces.size(); ++i) {
            taken += areaOf(mesh, mesh.triangles[region.faces[i]]);
        }
        return taken <= kFaceShare * shellArea;
    };
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::vector<std::uint32_t>> rims;
        bool simple = regionRims(mesh, around, region.removed, region.faces, rims, false);
        if (simple && region.takeCutOff()) {
            simple = regionRims(mesh, around, region.removed, region.faces, rims, false);
        }
        if (!simple) {
            return "the region round it has no simple rims";
        }
        if (!small()) {
            return "the region round it grew past its bounds";
        }
        for (std::uint32_t f : region.faces) {
            for (std::uint32_t v : mesh.triangles[f].indices) {
                if (keep.count(v) != 0) {
                    return "the region round it reached an open rim";
                }
                if (region.shellOf(v) != shell) {
                    return "the region round it reached another shell";
                }
            }
        }
        // The largest rim first: the hole itself. The small rims where
        // faces it crossed went are filled round its fill, and grow until
        // they merge with it.
        std::stable_sort(rims.begin(), rims.end(),
            [](const auto& a, const auto& b) { return a.size() > b.size(); });
        MeshData candidate = meshWithout(mesh, region.removed);
        std::vector<std::uint32_t> meshFace; // candidate face: mesh face
        meshFace.reserve(candidate.triangles.size());
        for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
            if (!region.removed[f]) {
                meshFace.push_back(static_cast<std::uint32_t>(f));
            }
        }
        FillGuard guard(candidate);
        std::vector<std::size_t> firstFace; // of each rim's fill in the candidate
        std::vector<std::uint8_t> unclean(rims.size(), 0);
        std::vector<Corners> crossed;
        for (std::size_t r = 0; r < rims.size(); ++r) {
            std::vector<std::uint32_t>& rim = rims[r];
            orientLoopForFill(rim, candidate);
            TriangleList fill;
            const bool filled = fillRim(rim, candidate, guard, fill);
            // The fill reaches past what the rim's neighbourhood holds.
            std::vector<std::uint32_t> block;
            if (!guard.clean(candidate, fill, true, &block) || !filled) {
                unclean[r] = 1;
                for (std::uint32_t b : block) {
                    if (b < meshFace.size()) {
                        crossed.push_back(region.corners(meshFace[b]));
                        continue;
                    }
                    // Another rim's fill: that rim grows too.
                    const auto at = std::upper_bound(firstFace.begin(), firstFace.end(), std::size_t{b});
                    unclean[static_cast<std::size_t>(at - firstFace.begin()) - 1] = 1;
                }
            }
            firstFace.push_back(candidate.triangles.size());
            for (const auto& t : fill) {
                candidate.addTriangle(t[0], t[1], t[2]);
            }
            guard.added(candidate, firstFace.back());
        }
        if (std::find(unclean.begin(), unclean.end(), 1) == unclean.end()) {
            double change = 0;
            for (std::uint32_t f : region.faces) {
                const Triangle& t = mesh.triangles[f];
                change -= sixVolume(mesh.vertices, t.indices[0], t.indices[1], t.indices[2]);
            }
            for (std::size_t f = meshFace.size(); f < candidate.triangles.size(); ++f) {
                const Triangle& t = candidate.triangles[f];
                change += sixVolume(candidate.vertices, t.indices[0], t.indices[1], t.indices[2]);
            }
            if (std::abs(change) > kVolumeShare * std::abs(whole)) {
                return "its fills would change the shell's volume too much";
            }
            if (done != nullptr) {
                done->facesTaken = region.faces.size() - leftFaces;
                done->rimsFilled = rims.size();
            }
            mesh = std::move(candidate);
            return nullptr;
        }
        region.take(crossed);
        if (growth == Growth::RoundCrossed) {
            std::vector<std::uint32_t> corners;
            for (const Corners& c : crossed) {
                corners.insert(corners.end(), c.begin(), c.end());
            }
            region.takeRing(corners);
        }
        for (std::size_t r = 0; r < rims.size(); ++r) {
            if (unclean[r] && (growth == Growth::RoundRims || crossed.empty())) {
                region.takeRing(rims[r]);
            }
        }
    }
    return "no fill of the region's rims was clean";
}

} // namespace

bool fillCutBack(const std::vector<std::array<std::uint32_t, 3>>& fillLeft,
    const std::vector<std::array<std::uint32_t, 3>>& blocking, MeshData& mesh,
    const std::unordered_set<std::uint32_t>& keep, CutBack* done)
{
    if (fillLeft.empty() || blocking.empty()) {
        return false;
    }
    if (fillLeft.size() < kFewestFillFaces) {
        return false;
    }
    std::vector<Corners> left;
    for (Corners c : fillLeft) {
        std::sort(c.begin(), c.end());
        left.push_back(c);
    }
    std::sort(left.begin(), left.end());
    const bool through = passesThrough(fillLeft, blocking);
    if (!through && !leavesDefects(left, mesh)) {
        return false;
    }
    const FillGuard around(mesh);
    if (done != nullptr) {
        done->nearItsRim = !through;
    }
    const char* roundRims = cutBack(left, blocking, mesh, around, keep, Growth::RoundRims, done);
    if (roundRims == nullptr) {
        return true;
    }
    const char* roundCrossed = cutBack(left, blocking, mesh, around, keep, Growth::RoundCrossed, done);
    if (roundCrossed == nullptr) {
        return true;
    }
    if (done != nullptr) {
        done->declined = std::string(roundRims);
        if (std::string(roundCrossed) != roundRims) {
            done->declined += std::string("; grown round what it crossed, ") + roundCrossed;
        }
    }
    return false;
}

} // namespace hlv::detail
