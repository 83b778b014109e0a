#include "SurfaceMending.h"

#include "CoplanarRims.h"
#include "CornerKey.h"
#include "EdgeBuckets.h"
#include "EdgeRuns.h"
#include "FinStrips.h"
#include "HugePages.h"
#include "ShellOrientation.h"
#include "StandingShells.h"
#include "Logger.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>

namespace hlv {

namespace {

using Vec3d = openvdb::math::Vec3<double>;

Vec3d at(const MeshData& mesh, std::uint32_t v) { return Vec3d(mesh.vertices[v]); }

using EdgeUse = detail::FaceEdgeUse;
using EdgeUses = detail::EdgeUseList;

// Calls visit(begin, end) for each run of uses of one edge.
template <typename Visit>
void forEachEdge(const EdgeUses& uses, Visit&& visit)
{
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t j = i + 1;
        while (j < uses.size() && uses[j].key == uses[i].key) {
            ++j;
        }
        visit(i, j);
        i = j;
    }
}

std::size_t useCount(const EdgeUses& uses, std::uint64_t key)
{
    const auto range = std::equal_range(uses.begin(), uses.end(), EdgeUse{key, 0},
        [](const EdgeUse& a, const EdgeUse& b) { return a.key < b.key; });
    return static_cast<std::size_t>(range.second - range.first);
}

// True when face f runs from a to b (rather than from b to a).
bool runs(const Triangle& t, std::uint32_t a, std::uint32_t b)
{
    for (int k = 0; k < 3; ++k) {
        if (t.indices[k] == a && t.indices[(k + 1) % 3] == b) {
            return true;
        }
    }
    return false;
}

std::uint32_t third(const Triangle& t, std::uint32_t a, std::uint32_t b)
{
    for (std::uint32_t v : t.indices) {
        if (v != a && v != b) {
            return v;
        }
    }
    return t.indices[0];
}

using detail::keepFaces;

// Zero-area faces: a repeated corner, or a corner within a hair of the line
// through the other two. Such a face bounds nothing; where it closed a crack
// along a split edge, the stitching below closes that crack properly.
std::uint64_t dropDegenerateFaces(MeshData& mesh, double tolerance, std::vector<std::uint32_t>* origin)
{
    std::vector<std::uint8_t> keep(mesh.triangles.size(), 1);
    std::uint64_t dropped = 0;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const std::uint32_t* i = mesh.triangles[f].indices;
        bool degenerate = i[0] == i[1] || i[1] == i[2] || i[2] == i[0];
        if (!degenerate) {
            const Vec3d p[3] = {at(mesh, i[0]), at(mesh, i[1]), at(mesh, i[2])};
            double longest = 0;
            for (int k = 0; k < 3; ++k) {
                longest = std::max(longest, (p[(k + 1) % 3] - p[k]).length());
            }
            const double twiceArea = (p[1] - p[0]).cross(p[2] - p[0]).length();
            degenerate = longest <= tolerance || twiceArea <= tolerance * longest;
        }
        if (degenerate) {
            keep[f] = 0;
            ++dropped;
        }
    }
    // A mesh of nothing but such faces is left to the callers' own errors.
    if (dropped == mesh.triangles.size()) {
        return 0;
    }
    if (dropped) {
        keepFaces(mesh, keep, origin);
    }
    return dropped;
}

// Faces on the same three corners. Copies of one winding are one face too
// many; a face met by its reverse is a double wall, dropped whole where the
// edges around it close without it (two solids pressed together, or a free
// double-sided sheet), else one copy stays: the one wound like its
// neighbours.
std::uint64_t dropDuplicateFaces(MeshData& mesh, std::vector<std::uint32_t>* origin)
{
    const std::size_t T = mesh.triangles.size();
    detail::OverwriteVector<detail::CornerKey> order;
    detail::reserveHuge(order, T);
    order.resize(T);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, T, 1 << 14), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t f = r.begin(); f != r.end(); ++f) {
            const std::uint32_t* i = mesh.triangles[f].indices;
            order[f].corners = {i[0], i[1], i[2]};
            std::sort(order[f].corners.begin(), order[f].corners.end());
            order[f].face = static_cast<std::uint32_t>(f);
        }
    });
    tbb::parallel_sort(order.begin(), order.end());
    const bool any = T > 1 &&
        tbb::parallel_reduce(
            tbb::blocked_range<std::size_t>(1, T, 1 << 14), false,
            [&](const tbb::blocked_range<std::size_t>& r, bool found) {
                for (std::size_t i = r.begin(); i != r.end() && !found; ++i) {
                    found = order[i].corners == order[i - 1].corners;
                }
                return found;
            },
            [](bool a, bool b) { return a || b; });
    if (!any) {
        return 0;
    }
    const EdgeUses uses = detail::sortedEdgeUses(mesh);
    std::vector<std::uint8_t> keep(mesh.triangles.size(), 1);
    std::uint64_t dropped = 0;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && order[j].corners == order[i].corners) {
            ++j;
        }
        if (j - i > 1) {
            const Triangle& first = mesh.triangles[order[i].face];
            bool bothWindings = false;
            for (std::size_t k = i + 1; k < j; ++k) {
                bothWindings = bothWindings ||
                    !runs(mesh.triangles[order[k].face], first.indices[0], first.indices[1]);
            }
            const std::size_t copies = j - i;
            bool closesWithout = bothWindings;
            bool freeSheet = bothWindings;
            for (int e = 0; e < 3; ++e) {
                const std::uint32_t a = first.indices[e], b = first.indices[(e + 1) % 3];
                const std::size_t others = useCount(uses, edgeKey(a, b)) - copies;
                closesWithout = closesWithout && others == 2;
                freeSheet = freeSheet && others == 0;
            }
            std::size_t best = i;
            if (!(closesWithout || freeSheet)) {
                // The copy whose edges its neighbours run the other way.
                int bestScore = -1;
                for (std::size_t k = i; k < j; ++k) {
                    const Triangle& t = mesh.triangles[order[k].face];
                    int score = 0;
                    for (int e = 0; e < 3; ++e) {
                        const std::uint32_t a = t.indices[e], b = t.indices[(e + 1) % 3];
                        const auto range = std::equal_range(uses.begin(), uses.end(), EdgeUse{edgeKey(a, b), 0},
                            [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });
                        for (auto u = range.first; u != range.second; ++u) {
                            const Triangle& n = mesh.triangles[u->face];
                            std::array<std::uint32_t, 3> s = {n.indices[0], n.indices[1], n.indices[2]};
                            std::sort(s.begin(), s.end());
                            if (s != order[i].corners && runs(n, b, a)) {
                                ++score;
                            }
                        }
                    }
                    if (score > bestScore) {
                        bestScore = score;
                        best = k;
                    }
                }
            }
            for (std::size_t k = i; k < j; ++k) {
                if (closesWithout || freeSheet || k != best) {
                    keep[order[k].face] = 0;
                    ++dropped;
                }
            }
        }
        i = j;
    }
    keepFaces(mesh, keep, origin);
    return dropped;
}

// Where two solids were pressed together on a flat face meshed differently
// on each side, each side's wall is a flat patch bounded by edges of four
// faces. A wall met by a wall of the other winding on the same outline and
// the same area is inside the joined solid: both go, and the outline's
// edges close between the solids' outer faces.
std::uint64_t dropSharedWalls(
    MeshData& mesh, const EdgeUses& uses, double tolerance, std::vector<std::uint32_t>* origin)
{
    const std::size_t faces = mesh.triangles.size();
    std::vector<std::uint32_t> parent(faces);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&parent](std::uint32_t f) {
        while (parent[f] != f) {
            f = parent[f] = parent[parent[f]];
        }
        return f;
    };
    forEachEdge(uses, [&](std::size_t b, std::size_t e) {
        if (e - b == 2) {
            parent[root(uses[b].face)] = root(uses[b + 1].face);
        }
    });
    struct Patch {
        std::vector<std::uint64_t> outline; // edges of more than two faces, sorted
        Vec3d normal{0, 0, 0};              // area-weighted
        double area = 0;
        bool wall = true;                   // flat and bounded by crowded edges only
        std::vector<std::uint32_t> faces;
    };
    std::unordered_map<std::uint32_t, Patch> patches;
    for (std::uint32_t f = 0; f < faces; ++f) {
        Patch& patch = patches[root(f)];
        patch.faces.push_back(f);
        const std::uint32_t* i = mesh.triangles[f].indices;
        const Vec3d n = (at(mesh, i[1]) - at(mesh, i[0])).cross(at(mesh, i[2]) - at(mesh, i[0]));
        patch.normal += n;
        patch.area += 0.5 * n.length();
        for (int k = 0; k < 3 && patch.wall; ++k) {
            const std::uint64_t key = edgeKey(i[k], i[(k + 1) % 3]);
            const std::size_t count = useCount(uses, key);
            if (count == 1) {
                patch.wall = false;
            } else if (count > 2) {
                patch.outline.push_back(key);
            }
        }
    }
    // Walls by outline; a flat patch's outline holds each of its edges once.
    std::map<std::vector<std::uint64_t>, std::vector<std::uint32_t>> byOutline;
    for (auto& [id, patch] : patches) {
        if (!patch.wall || patch.outline.empty() || patch.area <= 0) {
            continue;
        }
        std::sort(patch.outline.begin(), patch.outline.end());
        const Vec3d n = patch.normal / (2 * patch.area);
        // Flat: the faces' normals sum to a unit normal, and every corner
        // lies on the plane.
        bool flat = std::abs(n.length() - 1) <= 1e-6;
        const Vec3d p0 = at(mesh, mesh.triangles[patch.faces[0]].indices[0]);
        for (std::size_t k = 0; k < patch.faces.size() && flat; ++k) {
            for (std::uint32_t v : mesh.triangles[patch.faces[k]].indices) {
                flat = flat && std::abs(n.dot(at(mesh, v) - p0)) <= tolerance;
            }
        }
        if (flat) {
            patch.normal = n;
            byOutline[patch.outline].push_back(id);
        }
    }
    std::vector<std::uint8_t> keep(faces, 1);
    std::uint64_t dropped = 0;
    for (auto& [outline, ids] : byOutline) {
        std::vector<std::uint8_t> paired(ids.size(), 0);
        for (std::size_t a = 0; a < ids.size(); ++a) {
            for (std::size_t b = a + 1; b < ids.size() && !paired[a]; ++b) {
                const Patch& x = patches[ids[a]];
                const Patch& y = patches[ids[b]];
                if (paired[b] || x.normal.dot(y.normal) > -1 + 1e-6 ||
                    std::abs(x.area - y.area) > 1e-6 * std::max(x.area, y.area)) {
                    continue;
                }
                paired[a] = paired[b] = 1;
                for (const Patch* wall : {&x, &y}) {
                    for (std::uint32_t f : wall->faces) {
                        keep[f] = 0;
                        ++dropped;
                    }
                }
            }
        }
    }
    if (dropped) {
        keepFaces(mesh, keep, origin);
    }
    return dropped;
}

// A single face hanging off an edge of a closed surface: its other edges are
// open, and without it every edge it shares keeps two faces. It bounds
// nothing; closing it would only make a double sheet of it.
std::uint64_t dropFins(MeshData& mesh, std::vector<std::uint32_t>* origin)
{
    const EdgeUses uses = detail::sortedEdgeUses(mesh);
    const std::size_t faces = mesh.triangles.size();
    // A face with an open edge whose other edges all carry two more faces.
    std::vector<std::uint8_t> candidate(faces, 0);
    bool any = false;
    for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t* i = mesh.triangles[f].indices;
        int open = 0, crowded = 0;
        for (int k = 0; k < 3; ++k) {
            const std::size_t others = useCount(uses, edgeKey(i[k], i[(k + 1) % 3])) - 1;
            open += others == 0 ? 1 : 0;
            crowded += others >= 2 ? 1 : 0;
        }
        candidate[f] = open > 0 && crowded > 0 && open + crowded == 3;
        any = any || candidate[f];
    }
    if (!any) {
        return 0;
    }
    // Several fins may hang off one edge: each shared edge must keep
    // exactly two faces that are not fins.
    std::vector<std::uint8_t> keep(faces, 1);
    std::uint64_t dropped = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        if (!candidate[f]) {
            continue;
        }
        const std::uint32_t* i = mesh.triangles[f].indices;
        bool closes = true;
        for (int k = 0; k < 3 && closes; ++k) {
            const std::uint64_t key = edgeKey(i[k], i[(k + 1) % 3]);
            const auto range = std::equal_range(uses.begin(), uses.end(), EdgeUse{key, 0},
                [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });
            if (range.second - range.first == 1) {
                continue;
            }
            std::size_t solid = 0;
            for (auto u = range.first; u != range.second; ++u) {
                solid += candidate[u->face] ? 0 : 1;
            }
            closes = solid == 2;
        }
        if (closes) {
            keep[f] = 0;
            ++dropped;
        }
    }
    if (dropped) {
        keepFaces(mesh, keep, origin);
    }
    return dropped;
}

struct Pieces {
    std::vector<std::uint32_t> ofFace;
    std::vector<std::uint32_t> faces;
    std::vector<std::uint8_t> open;
    std::vector<std::uint8_t> inner; // has a vertex off its open rim
    std::vector<std::uint8_t> onRim; // per vertex: on an open edge
};

Pieces piecesOf(const MeshData& mesh, const EdgeUses& uses)
{
    std::vector<std::uint32_t> parent(mesh.vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&parent](std::uint32_t v) {
        while (parent[v] != v) {
            v = parent[v] = parent[parent[v]];
        }
        return v;
    };
    for (const Triangle& t : mesh.triangles) {
        parent[root(t.indices[1])] = root(t.indices[0]);
        parent[root(t.indices[2])] = root(t.indices[0]);
    }
    Pieces pieces;
    std::vector<std::uint32_t> id(mesh.vertices.size(), UINT32_MAX);
    pieces.ofFace.resize(mesh.triangles.size());
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        std::uint32_t& piece = id[root(mesh.triangles[f].indices[0])];
        if (piece == UINT32_MAX) {
            piece = static_cast<std::uint32_t>(pieces.faces.size());
            pieces.faces.push_back(0);
        }
        pieces.ofFace[f] = piece;
        ++pieces.faces[piece];
    }
    pieces.open.assign(pieces.faces.size(), 0);
    pieces.onRim.assign(mesh.vertices.size(), 0);
    forEachEdge(uses, [&](std::size_t b, std::size_t e) {
        if (e - b == 1) {
            pieces.open[pieces.ofFace[uses[b].face]] = 1;
            pieces.onRim[uses[b].key >> 32] = 1;
            pieces.onRim[uses[b].key & 0xFFFFFFFFu] = 1;
        }
    });
    pieces.inner.assign(pieces.faces.size(), 0);
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        for (std::uint32_t v : mesh.triangles[f].indices) {
            pieces.inner[pieces.ofFace[f]] |= pieces.onRim[v] ? 0 : 1;
        }
    }
    return pieces;
}

// Small open pieces stuck through the wall of the largest piece: their open
// rim lies inside it, some of their surface outside. Closed, each would cut
// through that wall; only a union could keep the part outside.
// stray: the pieces that go already.
std::vector<std::uint8_t> stuckThroughLargest(const MeshData& mesh, const Pieces& pieces, std::uint32_t largestPiece,
    std::uint32_t limit, const std::vector<std::uint8_t>& stray)
{
    std::vector<std::uint8_t> stuck(pieces.faces.size(), 0);
    std::vector<std::uint8_t> candidate(pieces.faces.size(), 0);
    bool any = false;
    for (std::size_t p = 0; p < pieces.faces.size(); ++p) {
        candidate[p] = pieces.open[p] && !stray[p] && pieces.faces[p] <= limit && p != largestPiece ? 1 : 0;
        any = any || candidate[p];
    }
    if (!any) {
        return stuck;
    }
    std::vector<std::uint32_t> largest;
    largest.reserve(pieces.faces[largestPiece]);
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        if (pieces.ofFace[f] == largestPiece) {
            largest.push_back(static_cast<std::uint32_t>(f));
        }
    }
    // Each vertex of a candidate once, with its winding round the largest
    // piece; the work stays bounded on a large model.
    std::vector<std::uint32_t> pieceOf(mesh.vertices.size(), UINT32_MAX);
    std::size_t vertices = 0;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        if (candidate[pieces.ofFace[f]]) {
            for (std::uint32_t v : mesh.triangles[f].indices) {
                vertices += pieceOf[v] == UINT32_MAX ? 1 : 0;
                pieceOf[v] = pieces.ofFace[f];
            }
        }
    }
    constexpr double kMaxWork = 4e6;
    if (double(vertices) * double(largest.size()) > kMaxWork) {
        return stuck;
    }
    std::vector<std::uint8_t> rimOutside(pieces.faces.size(), 0), someOutside(pieces.faces.size(), 0);
    for (std::size_t v = 0; v < pieceOf.size(); ++v) {
        if (pieceOf[v] == UINT32_MAX) {
            continue;
        }
        const Vec3f& p = mesh.vertices[v];
        const double q[3] = {p[0], p[1], p[2]};
        const bool inside = std::abs(windingNumberAbout(mesh, largest, nullptr, q)) > 0.5;
        if (!inside) {
            someOutside[pieceOf[v]] = 1;
            rimOutside[pieceOf[v]] |= pieces.onRim[v];
        }
    }
    for (std::size_t p = 0; p < stuck.size(); ++p) {
        stuck[p] = candidate[p] && someOutside[p] && !rimOutside[p] ? 1 : 0;
    }
    return stuck;
}

// Small open pieces beside a larger piece: a face or a few adrift, or a
// strip or fan of faces every vertex of which lies on its open rim (cards
// of hair, scraps of sheet). They bound nothing; closing them would only
// turn each into a double sheet. Small open pieces stuck through the
// largest piece's wall go too.
std::uint64_t dropStrayPieces(MeshData& mesh, const EdgeUses& uses, std::vector<std::uint32_t>* origin)
{
    const Pieces pieces = piecesOf(mesh, uses);
    if (pieces.faces.size() < 2) {
        return 0;
    }
    const auto largestAt = std::max_element(pieces.faces.begin(), pieces.faces.end());
    const std::uint32_t largest = *largestAt;
    const std::uint32_t limit = std::max<std::uint32_t>(2, largest / 1000);
    const std::uint32_t scrapLimit = std::max<std::uint32_t>(2, largest / 100);
    std::vector<std::uint8_t> stray(pieces.faces.size(), 0);
    for (std::size_t p = 0; p < stray.size(); ++p) {
        const std::uint32_t small = pieces.inner[p] ? limit : scrapLimit;
        stray[p] = pieces.open[p] && pieces.faces[p] <= small && pieces.faces[p] < largest ? 1 : 0;
    }
    const std::vector<std::uint8_t> stuck = stuckThroughLargest(mesh, pieces,
        static_cast<std::uint32_t>(largestAt - pieces.faces.begin()), std::max<std::uint32_t>(2, largest / 20), stray);
    std::vector<std::uint8_t> keep(mesh.triangles.size(), 1);
    std::uint64_t dropped = 0;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const std::uint32_t p = pieces.ofFace[f];
        if (stray[p] || stuck[p]) {
            keep[f] = 0;
            ++dropped;
        }
    }
    if (dropped) {
        keepFaces(mesh, keep, origin);
    }
    return dropped;
}

// Cracks where one side of a seam has a vertex the other side's edge runs
// past (a T-junction): the long edge's face is split at that vertex, so both
// sides meet on the same corners. Only open edges and open vertices take
// part; a vertex counts as on an edge within the tolerance.
class TJunctionStitch {
public:
    struct Open {
        std::uint32_t face, a, b; // the face runs from a to b
    };

    TJunctionStitch(MeshData& mesh, double tolerance, double inside)
        : m_mesh(mesh), m_tolerance(tolerance), m_inside(inside)
    {
    }

    // known: the mesh's edge uses when already sorted (null otherwise).
    std::uint64_t run(std::vector<std::uint32_t>* origin, const EdgeUses* known)
    {
        std::vector<std::uint8_t> onBoundary(m_mesh.vertices.size(), 0);
        std::vector<Open> open = openEdges(known, onBoundary);
        if (open.size() < 3) {
            return 0;
        }
        double total = 0;
        for (const Open& o : open) {
            total += (at(m_mesh, o.b) - at(m_mesh, o.a)).length();
        }
        m_cell = std::max(total / open.size(), 4 * m_tolerance);
        gridOpenVertices(onBoundary);
        return splitAlong(std::move(open), origin);
    }

private:
    using Cell = std::array<std::int64_t, 3>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<std::int64_t>()(c[0] * 73856093 ^ c[1] * 19349663 ^ c[2] * 83492791);
        }
    };

    MeshData& m_mesh;
    double m_tolerance;
    // Near an end a vertex is a copy left unwelded, the boundary stitching's
    // to join, not a T-junction.
    double m_inside;
    double m_cell = 0;
    std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> m_grid;

    Cell cellOf(const Vec3d& p) const
    {
        return Cell{static_cast<std::int64_t>(std::floor(p[0] / m_cell)),
            static_cast<std::int64_t>(std::floor(p[1] / m_cell)), static_cast<std::int64_t>(std::floor(p[2] / m_cell))};
    }

    std::vector<Open> openEdges(const EdgeUses* known, std::vector<std::uint8_t>& onBoundary) const
    {
        std::vector<Open> open;
        EdgeUses sorted;
        if (!known) {
            sorted = detail::sortedEdgeUses(m_mesh);
        }
        const EdgeUses& uses = known ? *known : sorted;
        forEachEdge(uses, [&](std::size_t b, std::size_t e) {
            if (e - b != 1) {
                return;
            }
            const Triangle& t = m_mesh.triangles[uses[b].face];
            const std::uint32_t lo = static_cast<std::uint32_t>(uses[b].key >> 32);
            const std::uint32_t hi = static_cast<std::uint32_t>(uses[b].key);
            const bool forward = runs(t, lo, hi);
            open.push_back({uses[b].face, forward ? lo : hi, forward ? hi : lo});
            onBoundary[lo] = onBoundary[hi] = 1;
        });
        return open;
    }

    void gridOpenVertices(const std::vector<std::uint8_t>& onBoundary)
    {
        for (std::uint32_t v = 0; v < onBoundary.size(); ++v) {
            if (onBoundary[v]) {
                m_grid[cellOf(at(m_mesh, v))].push_back(v);
            }
        }
    }

    // Of the vertices in one grid cell, the one nearest to a that lies
    // inside the segment a-b, if nearer than bestT (as a fraction of it).
    void nearestInCell(const std::vector<std::uint32_t>& cellVertices, std::uint32_t a, std::uint32_t b,
        std::uint32_t c, const Vec3d& pa, const Vec3d& d, double length, double& bestT, std::uint32_t& best) const
    {
        for (std::uint32_t v : cellVertices) {
            if (v == a || v == b || v == c) {
                continue;
            }
            const Vec3d w = at(m_mesh, v) - pa;
            const double along = w.dot(d) / length;
            if (along <= m_inside || along >= length - m_inside || along < 0.01 * length || along > 0.99 * length) {
                continue;
            }
            const double off = (w - d * (along / length)).length();
            const double t = along / length;
            if (off <= m_tolerance && t < bestT) {
                bestT = t;
                best = v;
            }
        }
    }

    // The vertex nearest to a that lies inside the segment a-b.
    std::uint32_t firstOnEdge(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
    {
        const Vec3d pa = at(m_mesh, a), pb = at(m_mesh, b);
        const Vec3d d = pb - pa;
        const double length = d.length();
        std::uint32_t best = UINT32_MAX;
        double bestT = 2;
        if (length <= 2 * m_inside) {
            return best;
        }
        const int steps = static_cast<int>(std::ceil(length / m_cell));
        std::vector<Cell> seen;
        for (int s = 0; s <= steps; ++s) {
            const Cell centre = cellOf(pa + d * (static_cast<double>(s) / steps));
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        const Cell key{centre[0] + dx, centre[1] + dy, centre[2] + dz};
                        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                            continue;
                        }
                        seen.push_back(key);
                        const auto found = m_grid.find(key);
                        if (found != m_grid.end()) {
                            nearestInCell(found->second, a, b, c, pa, d, length, bestT, best);
                        }
                    }
                }
            }
        }
        return best;
    }

    static std::uint64_t directed(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

    // Each split leaves the far half open on the same line, so it goes back
    // on the work list for the next vertex along.
    std::uint64_t splitAlong(std::vector<Open> work, std::vector<std::uint32_t>* origin)
    {
        // A face with two open edges (a coarse face between finer ones) is
        // split along one while the other waits: that one then lies in
        // whichever half took it, which this map follows.
        std::unordered_map<std::uint64_t, std::uint32_t> faceOf;
        faceOf.reserve(work.size());
        for (const Open& o : work) {
            faceOf.emplace(directed(o.a, o.b), o.face);
        }
        std::uint64_t splits = 0;
        while (!work.empty()) {
            const Open o = work.back();
            work.pop_back();
            const std::uint32_t face = faceOf.at(directed(o.a, o.b));
            const std::uint32_t c = third(m_mesh.triangles[face], o.a, o.b);
            const std::uint32_t v = firstOnEdge(o.a, o.b, c);
            if (v == UINT32_MAX) {
                continue;
            }
            m_mesh.triangles[face] = Triangle{{o.a, v, c}};
            const std::uint32_t added = static_cast<std::uint32_t>(m_mesh.triangles.size());
            m_mesh.triangles.push_back(Triangle{{v, o.b, c}});
            if (origin) {
                origin->push_back((*origin)[face]);
            }
            ++splits;
            const auto moved = faceOf.find(directed(o.b, c));
            if (moved != faceOf.end()) {
                moved->second = added;
            }
            faceOf[directed(v, o.b)] = added;
            work.push_back({added, v, o.b});
        }
        return splits;
    }
};

// Far from the origin the float grid is coarser than a hair of a small
// model's size: a vertex on a rotated edge lies off it by a few steps of the
// grid there, whatever the model's size.
double floatGridTolerance(const MeshData& mesh)
{
    float largest = 0;
    for (const Vec3f& p : mesh.vertices) {
        for (int a = 0; a < 3; ++a) {
            if (std::isfinite(p[a])) {
                largest = std::max(largest, std::abs(p[a]));
            }
        }
    }
    return 4.0 * (double(std::nextafter(largest, std::numeric_limits<float>::infinity())) - largest);
}

// known: the mesh's edge uses when already sorted (null otherwise).
// hair: the weld's tolerance at the model's size; floatGrid: a few steps of
// the float grid where the model lies. A vertex counts as on an edge within
// the larger of the two; near an end it is a copy left unwelded. Far out a
// step is a sizeable share of a small part (0.0625 mm 1 km out), so the
// ends' margin there is one grid tolerance, as far as the grid moves a copy
// of the end: a 1.3 mm side of a finely capped cylinder spans 21 steps, and
// its cap's vertices lie 7 steps from its corners.
std::uint64_t stitchTJunctions(MeshData& mesh, double hair, double floatGrid, std::vector<std::uint32_t>* origin,
    const EdgeUses* known)
{
    const double inside = std::max(64 * hair, floatGrid);
    return TJunctionStitch(mesh, std::max(hair, floatGrid), inside).run(origin, known);
}

// Where more than two faces meet on an edge, or the faces around a vertex
// fall apart into separate fans, the sheets are given vertices of their own.
// Around such an edge the faces are paired across the solid between them
// (in angular order, a face with its neighbour that runs the edge the other
// way); an edge whose faces do not alternate so is left as it is. Corners
// joined across an edge fall into one fan (a union-find over corners).
class SheetSplit {
public:
    SheetSplit(MeshData& mesh, const EdgeUses& uses)
        : m_mesh(mesh), m_uses(uses), m_corners(mesh.triangles.size() * 3), m_parent(m_corners)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0u);
    }

    std::uint64_t run()
    {
        forEachEdge(m_uses, [&](std::size_t begin, std::size_t end) { joinAcrossEdge(begin, end); });
        return giveFansOwnVertices();
    }

    // The vertices that were split and their copies, one per sheet.
    std::vector<std::uint32_t> takeSplit() { return std::move(m_split); }

private:
    struct Around {
        double angle;
        std::uint32_t face;
        bool forward;
    };

    MeshData& m_mesh;
    const EdgeUses& m_uses;
    std::size_t m_corners;
    std::vector<std::uint32_t> m_parent;
    std::vector<std::uint32_t> m_split;

    std::uint32_t root(std::uint32_t c)
    {
        while (m_parent[c] != c) {
            c = m_parent[c] = m_parent[m_parent[c]];
        }
        return c;
    }

    std::uint32_t cornerOf(std::uint32_t face, std::uint32_t v) const
    {
        const std::uint32_t* i = m_mesh.triangles[face].indices;
        return 3 * face + (i[0] == v ? 0 : i[1] == v ? 1 : 2);
    }

    void join(std::uint32_t f, std::uint32_t g, std::uint32_t a, std::uint32_t b)
    {
        m_parent[root(cornerOf(f, a))] = root(cornerOf(g, a));
        m_parent[root(cornerOf(f, b))] = root(cornerOf(g, b));
    }

    // An edge left as it is keeps all its faces on the same corners.
    void keepTogether(std::size_t begin, std::size_t end, std::uint32_t a, std::uint32_t b)
    {
        for (std::size_t k = begin + 1; k < end; ++k) {
            join(m_uses[begin].face, m_uses[k].face, a, b);
        }
    }

    // The faces on edge a-b by their angle around the axis a -> b.
    std::vector<Around> facesAround(std::size_t begin, std::size_t end, std::uint32_t a, std::uint32_t b) const
    {
        const Vec3d pa = at(m_mesh, a), axis = at(m_mesh, b) - pa;
        Vec3d u = axis.cross(std::abs(axis[0]) < std::abs(axis[1]) ? Vec3d(1, 0, 0) : Vec3d(0, 1, 0));
        u.normalize();
        Vec3d w = axis.cross(u);
        w.normalize();
        std::vector<Around> around;
        for (std::size_t k = begin; k < end; ++k) {
            const Triangle& t = m_mesh.triangles[m_uses[k].face];
            const Vec3d d = at(m_mesh, third(t, a, b)) - pa;
            around.push_back({std::atan2(d.dot(w), d.dot(u)), m_uses[k].face, runs(t, a, b)});
        }
        std::sort(around.begin(), around.end(), [](const Around& x, const Around& y) { return x.angle < y.angle; });
        return around;
    }

    // Pairs each face with its neighbour across the solid and joins them;
    // false, joining nothing, where the faces do not alternate. A face that
    // runs b -> a has its solid at growing angles; the next face there must
    // run a -> b.
    bool joinAlternating(const std::vector<Around>& around, std::uint32_t a, std::uint32_t b)
    {
        const std::size_t n = around.size();
        if (n % 2 != 0) {
            return false;
        }
        std::size_t start = 0;
        while (start < n && around[start].forward) {
            ++start;
        }
        if (start == n) {
            return false;
        }
        for (std::size_t k = 0; k < n; k += 2) {
            const Around& x = around[(start + k) % n];
            const Around& y = around[(start + k + 1) % n];
            if (x.forward || !y.forward) {
                return false;
            }
        }
        for (std::size_t k = 0; k < n; k += 2) {
            join(around[(start + k) % n].face, around[(start + k + 1) % n].face, a, b);
        }
        return true;
    }

    void joinAcrossEdge(std::size_t begin, std::size_t end)
    {
        const std::uint32_t a = static_cast<std::uint32_t>(m_uses[begin].key >> 32);
        const std::uint32_t b = static_cast<std::uint32_t>(m_uses[begin].key);
        if (end - begin == 2) {
            join(m_uses[begin].face, m_uses[begin + 1].face, a, b);
            return;
        }
        if (end - begin < 2) {
            return;
        }
        if (!joinAlternating(facesAround(begin, end, a, b), a, b)) {
            keepTogether(begin, end, a, b);
        }
    }

    std::vector<std::uint8_t> openVertices() const
    {
        std::vector<std::uint8_t> open(m_mesh.vertices.size(), 0);
        forEachEdge(m_uses, [&](std::size_t begin, std::size_t end) {
            if (end - begin == 1) {
                open[m_uses[begin].key >> 32] = 1;
                open[static_cast<std::uint32_t>(m_uses[begin].key)] = 1;
            }
        });
        return open;
    }

    // One vertex per fan: the first fan keeps the vertex, each other fan
    // takes a copy of it. A vertex on an open edge stays whole: its fans
    // fall apart at a crack or a hole, which the hole filling closes.
    std::uint64_t giveFansOwnVertices()
    {
        std::vector<std::uint32_t> fanOwner(m_mesh.vertices.size(), UINT32_MAX);
        const std::vector<std::uint8_t> open = openVertices();
        std::unordered_map<std::uint32_t, std::uint32_t> copyOfFan;
        std::uint64_t added = 0;
        for (std::uint32_t c = 0; c < m_corners; ++c) {
            std::uint32_t& v = m_mesh.triangles[c / 3].indices[c % 3];
            if (open[v]) {
                continue;
            }
            const std::uint32_t fan = root(c);
            if (fanOwner[v] == UINT32_MAX) {
                fanOwner[v] = fan;
                continue;
            }
            if (fanOwner[v] == fan) {
                continue;
            }
            const auto found = copyOfFan.find(fan);
            if (found != copyOfFan.end()) {
                v = found->second;
                continue;
            }
            const std::uint32_t copy = static_cast<std::uint32_t>(m_mesh.vertices.size());
            m_mesh.vertices.push_back(m_mesh.vertices[v]);
            if (!m_mesh.normals.empty()) {
                m_mesh.normals.push_back(m_mesh.normals[v]);
            }
            if (m_split.empty() || m_split.back() != v) {
                m_split.push_back(v);
            }
            m_split.push_back(copy);
            copyOfFan.emplace(fan, copy);
            v = copy;
            ++added;
        }
        return added;
    }
};

// Copies at one position are one vertex again to anything that welds by
// position (an STL file, most checks and slicers): each sheet's copy is moved
// into its own sheet's side, by far less than a printer resolves, so the
// sheets stay apart once written. A copy whose faces lie all around it has
// no side to move to and stays.
void separateSheetCopies(MeshData& mesh, std::vector<std::uint32_t> split, double distance)
{
    std::sort(split.begin(), split.end());
    split.erase(std::unique(split.begin(), split.end()), split.end());
    std::vector<Vec3d> towards(split.size(), Vec3d(0, 0, 0));
    const auto slot = [&](std::uint32_t v) {
        const auto found = std::lower_bound(split.begin(), split.end(), v);
        return found != split.end() && *found == v ? static_cast<std::size_t>(found - split.begin()) : split.size();
    };
    for (const Triangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::size_t s = slot(t.indices[k]);
            if (s == split.size()) {
                continue;
            }
            const Vec3d p = at(mesh, t.indices[k]);
            for (int o = 1; o < 3; ++o) {
                const Vec3d d = at(mesh, t.indices[(k + o) % 3]) - p;
                const double length = d.length();
                if (length > 0) {
                    towards[s] += d / length;
                }
            }
        }
    }
    for (std::size_t s = 0; s < split.size(); ++s) {
        const double length = towards[s].length();
        if (length < 1e-3) {
            continue;
        }
        const Vec3d moved = at(mesh, split[s]) + towards[s] * (distance / length);
        mesh.vertices[split[s]] = Vec3f(static_cast<float>(moved[0]), static_cast<float>(moved[1]),
            static_cast<float>(moved[2]));
    }
}

// known: the mesh's edge uses when already sorted (null otherwise).
// separation: how far each sheet's copy of a split vertex moves into its
// own side.
std::uint64_t splitSheets(MeshData& mesh, const EdgeUses* known, double separation)
{
    EdgeUses sorted;
    if (!known) {
        sorted = detail::sortedEdgeUses(mesh);
    }
    SheetSplit split(mesh, known ? *known : sorted);
    const std::uint64_t added = split.run();
    if (added != 0) {
        separateSheetCopies(mesh, split.takeSplit(), separation);
    }
    return added;
}

void dropUnusedVertices(MeshData& mesh)
{
    std::vector<std::uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
    for (const Triangle& t : mesh.triangles) {
        for (std::uint32_t v : t.indices) {
            remap[v] = 0;
        }
    }
    std::uint32_t next = 0;
    for (std::size_t v = 0; v < remap.size(); ++v) {
        if (remap[v] == 0) {
            mesh.vertices[next] = mesh.vertices[v];
            if (!mesh.normals.empty()) {
                mesh.normals[next] = mesh.normals[v];
            }
            remap[v] = next++;
        }
    }
    if (next == mesh.vertices.size()) {
        return;
    }
    mesh.vertices.resize(next);
    if (!mesh.normals.empty()) {
        mesh.normals.resize(next);
    }
    for (Triangle& t : mesh.triangles) {
        for (std::uint32_t& v : t.indices) {
            v = remap[v];
        }
    }
}

} // namespace

SurfaceMendStats mendSurface(MeshData& mesh, std::vector<std::uint32_t>* faceOrigin, double gridStep)
{
    SurfaceMendStats stats;
    if (mesh.triangles.empty()) {
        return stats;
    }
    // A hair of the model's size: the float grid of a point on a rotated edge
    // lies far inside it, a real feature far outside.
    const double tolerance = std::max(1e-6 * mesh.boundingBoxDiagonal(), 1e-12);
    stats.degenerateFaces = dropDegenerateFaces(mesh, tolerance, faceOrigin);
    stats.duplicateFaces = dropDuplicateFaces(mesh, faceOrigin);
    // The sorted edge uses serve each later step for as long as no step has
    // changed a face.
    EdgeUses uses = detail::sortedEdgeUses(mesh);
    {
        // Shared walls and fins both stand on edges of more than two faces;
        // a mesh without such an edge skips both.
        bool crowded = false;
        forEachEdge(uses, [&](std::size_t b, std::size_t e) { crowded = crowded || e - b > 2; });
        if (crowded) {
            stats.wallFaces = dropSharedWalls(mesh, uses, tolerance, faceOrigin);
            if (stats.wallFaces) {
                uses = detail::sortedEdgeUses(mesh);
            }
        }
        stats.strayFaces = dropStrayPieces(mesh, uses, faceOrigin);
        if (crowded) {
            stats.finFaces = dropFins(mesh, faceOrigin);
            stats.finFaces += dropFinStrips(mesh, faceOrigin);
        }
    }
    const std::uint64_t standing = joinStandingShells(mesh, tolerance, faceOrigin);
    stats.wallFaces += standing;
    bool usesValid = stats.strayFaces + stats.finFaces + standing == 0;
    // A mesh re-centred from far out keeps the seams its own grid left there.
    const double floatGrid = std::max(floatGridTolerance(mesh), 4.0 * gridStep);
    stats.edgeSplits = stitchTJunctions(mesh, tolerance, floatGrid, faceOrigin, usesValid ? &uses : nullptr);
    usesValid = usesValid && stats.edgeSplits == 0;
    // The rims and the sheet split read the same uses: counted once for both.
    if (!usesValid) {
        uses = detail::sortedEdgeUses(mesh);
    }
    stats.rimFaces = closeCoplanarRims(mesh, std::max(tolerance, floatGrid), faceOrigin, &uses);
    usesValid = stats.rimFaces == 0;
    // Well clear of the welds at a hair of the model's size, and of the
    // float grid's step where the model lies.
    const double separation = 16 * std::max(tolerance, floatGrid / 4);
    stats.splitVertices = splitSheets(mesh, usesValid ? &uses : nullptr, separation);
    if (stats.degenerateFaces + stats.wallFaces + stats.strayFaces + stats.finFaces + stats.rimFaces != 0) {
        dropUnusedVertices(mesh);
    }
    if (stats.changed()) {
        Logger::info("Mended surface: " + std::to_string(stats.degenerateFaces) + " zero-area, "
            + std::to_string(stats.duplicateFaces) + " repeated, " + std::to_string(stats.wallFaces)
            + " shared-wall, " + std::to_string(stats.strayFaces) + " stray and " + std::to_string(stats.finFaces)
            + " fin faces dropped, " + std::to_string(stats.rimFaces) + " faces of flat patches closed with a rim they cross, "
            + std::to_string(stats.edgeSplits) + " faces split at T-junctions, "
            + std::to_string(stats.splitVertices) + " vertices split between sheets");
    }
    return stats;
}

float mendingWeldTolerance(const MeshData& mesh)
{
    const float eps = 1e-6f * mesh.boundingBoxDiagonal();
    return eps > 0.0f ? eps : 1e-7f;
}

SurfaceMendStats mendWeldedCopy(MeshData& mesh)
{
    MeshData copy;
    copy.vertices = mesh.vertices;
    copy.triangles = mesh.triangles;
    copy.mergeCloseVertices(mendingWeldTolerance(mesh));
    return mendWeldedCopy(mesh, std::move(copy));
}

SurfaceMendStats mendWeldedCopy(MeshData& mesh, MeshData&& welded)
{
    const SurfaceMendStats stats = mendSurface(welded);
    if (stats.changed() && !welded.triangles.empty()) {
        mesh = std::move(welded);
    }
    return stats;
}

} // namespace hlv
