// Hole fills that keep clear of the surface they close: a fill is tried
// against the faces around its hole, and where it would cross or overlap
// them, run along an edge the surface already has, or fold onto itself, the
// loop is filled again: by the least-area triangulation that avoids the
// surface's own edges, or by the one that folds least against itself and
// the surface round it; the first clean one holds.
#include "CrossingFreeFill.h"

#include "MeshInspector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace hlv::detail {

namespace {

std::uint64_t undirected(std::uint32_t a, std::uint32_t b)
{
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

Vec3f boxMin(const Vec3f& a, const Vec3f& b) { return minComponent(a, b); }
Vec3f boxMax(const Vec3f& a, const Vec3f& b) { return maxComponent(a, b); }

bool boxesMeet(const Vec3f& aMin, const Vec3f& aMax, const Vec3f& bMin, const Vec3f& bMax)
{
    for (int k = 0; k < 3; ++k) {
        if (aMax[k] < bMin[k] || bMax[k] < aMin[k]) {
            return false;
        }
    }
    return true;
}

// Weight of a triangulation: faces that must not be (a repeated corner, a
// surface edge used again, no area) count first, area after.
struct Weight {
    std::uint32_t bad = 0;
    double area = 0.0;
    bool operator<(const Weight& o) const { return bad != o.bad ? bad < o.bad : area < o.area; }
    Weight operator+(const Weight& o) const { return {bad + o.bad, area + o.area}; }
    // The parts' areas rarely settle a k before its face is weighed: no
    // k is passed over.
    static bool noLighter(const Weight&, const Weight&, const Weight&) { return false; }
};

// For each of the given corners, the smallest of the given corners lying
// within eps of it (chained): one number per position.
std::unordered_map<std::uint32_t, std::uint32_t> joinByPosition(
    const std::vector<Vec3f>& p, std::vector<std::uint32_t> corners, float eps)
{
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    std::unordered_map<std::uint32_t, std::uint32_t> parent;
    for (std::uint32_t v : corners) {
        parent[v] = v;
    }
    const auto root = [&](std::uint32_t v) {
        std::uint32_t r = v;
        while (parent[r] != r) {
            r = parent[r];
        }
        while (parent[v] != r) {
            const std::uint32_t next = parent[v];
            parent[v] = r;
            v = next;
        }
        return r;
    };
    const auto cellOf = [&](std::uint32_t v) {
        std::array<std::int64_t, 3> c{};
        for (int k = 0; k < 3; ++k) {
            c[k] = static_cast<std::int64_t>(std::floor(double(p[v][k]) / eps));
        }
        return c;
    };
    const auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return (std::uint64_t(x) * 73856093u) ^ (std::uint64_t(y) * 19349663u) ^ (std::uint64_t(z) * 83492791u);
    };
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
    for (std::uint32_t v : corners) {
        const auto c = cellOf(v);
        cells[key(c[0], c[1], c[2])].push_back(v);
    }
    const double eps2 = double(eps) * eps;
    for (std::uint32_t v : corners) {
        const auto c = cellOf(v);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells.find(key(c[0] + dx, c[1] + dy, c[2] + dz));
                    if (it == cells.end()) {
                        continue;
                    }
                    for (std::uint32_t w : it->second) {
                        double d2 = 0.0;
                        for (int k = 0; k < 3; ++k) {
                            const double d = double(p[v][k]) - p[w][k];
                            d2 += d * d;
                        }
                        if (w != v && d2 <= eps2) {
                            const std::uint32_t a = root(v), b = root(w);
                            parent[std::max(a, b)] = std::min(a, b);
                        }
                    }
                }
            }
        }
    }
    std::unordered_map<std::uint32_t, std::uint32_t> out;
    for (std::uint32_t v : corners) {
        out[v] = root(v);
    }
    return out;
}

// Edges the surface already has between corners of the loop.
std::unordered_set<std::uint64_t> surfaceEdgesAmong(const std::vector<std::uint32_t>& loop, const MeshData& mesh,
    const FillGuard& guard)
{
    std::unordered_set<std::uint64_t> surfaceEdges;
    std::unordered_set<std::uint32_t> corners(loop.begin(), loop.end());
    for (std::uint32_t v : corners) {
        if (v >= guard.facesOf.size()) {
            continue;
        }
        for (std::uint32_t f : guard.facesOf[v]) {
            const Triangle& t = mesh.triangles[f];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = t.indices[k], b = t.indices[(k + 1) % 3];
                if (corners.count(a) != 0 && corners.count(b) != 0) {
                    surfaceEdges.insert(undirected(a, b));
                }
            }
        }
    }
    return surfaceEdges;
}

// The faces of a triangulation from its table of splits (split[i * n + j]:
// the corner the part from i to j is closed at), the first part first.
void appendSplits(const std::vector<std::uint32_t>& loop, const std::vector<std::uint32_t>& split, TriangleList& out)
{
    const std::size_t n = loop.size();
    std::vector<std::pair<std::size_t, std::size_t>> pending = {{0, n - 1}};
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        if (j < i + 2) {
            continue;
        }
        const std::size_t k = split[i * n + j];
        out.push_back({loop[i], loop[k], loop[j]});
        pending.push_back({k, j});
        pending.push_back({i, k});
    }
}

// The search both triangulations share: for each part of the loop from
// corner i to corner j, the corner k it is closed at whose weight (the two
// parts' and the face i k j, from weigh) is least, with diagonalBad (i, j)
// added for the part's own diagonal; split takes the corners. False when
// every triangulation of the whole loop is bad. A k whose two parts alone
// already weigh no less than the best so far (W::noLighter) cannot win, and
// its face is not weighed.
template <typename W, typename Weigh, typename DiagonalBad>
bool searchSplits(std::size_t n, const Weigh& weigh, const DiagonalBad& diagonalBad, std::vector<std::uint32_t>& split)
{
    W none{};
    none.bad = std::numeric_limits<std::uint32_t>::max() / 4;
    std::vector<W> best(n * n, none);
    split.assign(n * n, 0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        best[i * n + i + 1] = W{};
    }
    for (std::size_t gap = 2; gap < n; ++gap) {
        for (std::size_t i = 0; i + gap < n; ++i) {
            const std::size_t j = i + gap;
            const std::uint32_t edgeBad = diagonalBad(i, j);
            W b = none;
            std::uint32_t s = 0;
            for (std::size_t k = i + 1; k < j; ++k) {
                if (W::noLighter(best[i * n + k], best[k * n + j], b)) {
                    continue;
                }
                const W w = weigh(i, k, j, best);
                if (w < b) {
                    b = w;
                    s = static_cast<std::uint32_t>(k);
                }
            }
            b.bad += edgeBad;
            best[i * n + j] = b;
            split[i * n + j] = s;
        }
    }
    return best[n - 1].bad == 0;
}

} // namespace

FillGuard::FillGuard(const MeshData& mesh)
    : weldDistance(std::max(1e-6f, 1e-5f * mesh.boundingBoxDiagonal()))
{
    facesOf.resize(mesh.vertices.size());
    added(mesh, 0);
}

void FillGuard::added(const MeshData& mesh, std::size_t firstNew)
{
    if (facesOf.size() < mesh.vertices.size()) {
        facesOf.resize(mesh.vertices.size());
    }
    for (std::size_t t = firstNew; t < mesh.triangles.size(); ++t) {
        for (std::uint32_t v : mesh.triangles[t].indices) {
            facesOf[v].push_back(static_cast<std::uint32_t>(t));
        }
    }
}

bool FillGuard::clean(const MeshData& mesh, const TriangleList& fill, bool everyFace,
    std::vector<std::uint32_t>* blocking) const
{
    if (fill.empty()) {
        return true;
    }
    const std::vector<Vec3f>& p = mesh.vertices;
    Vec3f lo = p[fill[0][0]], hi = lo;
    for (const auto& t : fill) {
        for (std::uint32_t v : t) {
            lo = boxMin(lo, p[v]);
            hi = boxMax(hi, p[v]);
        }
    }
    const Vec3f pad = (hi - lo) * 0.01f;
    lo = lo - pad;
    hi = hi + pad;

    // The faces reached from the loop's corners over shared corners while
    // their boxes meet the fill's; with everyFace, every face whose box
    // does (a fill that leaves its rim's span may meet surface that the
    // rim's neighbourhood does not reach).
    std::vector<std::uint32_t> near;
    std::unordered_set<std::uint32_t> seenFaces, seenVertices;
    std::vector<std::uint32_t> queue;
    for (const auto& t : fill) {
        for (std::uint32_t v : t) {
            if (seenVertices.insert(v).second) {
                queue.push_back(v);
            }
        }
    }
    const auto meets = [&](const Triangle& t) {
        const Vec3f fLo = boxMin(boxMin(p[t.indices[0]], p[t.indices[1]]), p[t.indices[2]]);
        const Vec3f fHi = boxMax(boxMax(p[t.indices[0]], p[t.indices[1]]), p[t.indices[2]]);
        return boxesMeet(lo, hi, fLo, fHi);
    };
    if (everyFace) {
        for (std::uint32_t f = 0; f < mesh.triangles.size(); ++f) {
            if (meets(mesh.triangles[f])) {
                near.push_back(f);
            }
        }
    }
    for (std::size_t q = 0; q < queue.size() && !everyFace; ++q) {
        const std::uint32_t v = queue[q];
        if (v >= facesOf.size()) {
            continue;
        }
        for (std::uint32_t f : facesOf[v]) {
            if (!seenFaces.insert(f).second) {
                continue;
            }
            const Triangle& t = mesh.triangles[f];
            if (!meets(t)) {
                continue;
            }
            near.push_back(f);
            for (std::uint32_t w : t.indices) {
                if (seenVertices.insert(w).second) {
                    queue.push_back(w);
                }
            }
        }
    }

    // An edge of the fill the surface or the fill already holds twice
    // would no longer be manifold. Corners are told apart by position, so
    // that copies a weld left apart count as one corner: a fill that would
    // doubly cover a face held by such copies uses its edges again too.
    std::vector<std::uint32_t> corners;
    for (std::uint32_t f : near) {
        corners.insert(corners.end(), mesh.triangles[f].indices, mesh.triangles[f].indices + 3);
    }
    for (const auto& t : fill) {
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
            return false;
        }
        corners.insert(corners.end(), t.begin(), t.end());
    }
    const std::unordered_map<std::uint32_t, std::uint32_t> same = joinByPosition(p, corners, weldDistance);
    const auto at = [&](std::uint32_t v) { return same.at(v); };
    std::unordered_map<std::uint64_t, int> uses;
    const auto count = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const std::uint32_t ra = at(a), rb = at(b), rc = at(c);
        for (const auto& [x, y] : {std::pair{ra, rb}, std::pair{rb, rc}, std::pair{rc, ra}}) {
            if (x != y) {
                ++uses[undirected(x, y)];
            }
        }
    };
    for (std::uint32_t f : near) {
        const Triangle& t = mesh.triangles[f];
        count(t.indices[0], t.indices[1], t.indices[2]);
    }
    for (const auto& t : fill) {
        count(t[0], t[1], t[2]);
    }
    bool isClean = true;
    for (const auto& t : fill) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = at(t[k]), b = at(t[(k + 1) % 3]);
            if (a == b || uses[undirected(a, b)] <= 2) {
                continue;
            }
            if (blocking == nullptr) {
                return false;
            }
            isClean = false;
            for (std::uint32_t f : near) {
                const Triangle& n = mesh.triangles[f];
                int held = 0;
                for (std::uint32_t v : n.indices) {
                    held += at(v) == a || at(v) == b ? 1 : 0;
                }
                if (held >= 2) {
                    blocking->push_back(f);
                }
            }
        }
    }

    // The near faces and the fill as one small mesh for the pair search:
    // pairs that hold a fill face are what the fill would bring.
    MeshData local;
    std::unordered_map<std::uint32_t, std::uint32_t> index;
    const auto localOf = [&](std::uint32_t v) {
        const auto [it, fresh] = index.try_emplace(v, static_cast<std::uint32_t>(local.vertices.size()));
        if (fresh) {
            local.vertices.push_back(p[v]);
        }
        return it->second;
    };
    for (std::uint32_t f : near) {
        const Triangle& t = mesh.triangles[f];
        Triangle l;
        for (int k = 0; k < 3; ++k) {
            l.indices[k] = localOf(t.indices[k]);
        }
        local.triangles.push_back(l);
    }
    const std::uint32_t firstFill = static_cast<std::uint32_t>(local.triangles.size());
    for (const auto& t : fill) {
        Triangle l;
        for (int k = 0; k < 3; ++k) {
            l.indices[k] = localOf(t[k]);
        }
        local.triangles.push_back(l);
    }
    TrianglePairList intersecting, overlapping;
    // Pairs of two surface faces are not the fill's: left out of the search.
    localIntersectingAndOverlappingPairs(local, intersecting, overlapping, firstFill);
    for (const auto* list : {&intersecting, &overlapping}) {
        for (const auto& [a, b] : *list) {
            if (a < firstFill && b < firstFill) {
                continue;
            }
            if (blocking == nullptr) {
                return false;
            }
            isClean = false;
            for (const std::uint32_t l : {a, b}) {
                if (l < firstFill) {
                    blocking->push_back(near[l]);
                }
            }
        }
    }
    return isClean;
}

bool triangulateLeastArea(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& out)
{
    const std::size_t n = loop.size();
    if (n < 3 || n > kLeastAreaLoopLimit) {
        return false;
    }
    // The corners in loop order, in doubles: the search reads each of them
    // for a cubic count of faces.
    std::vector<std::array<double, 3>> p(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3f& v = mesh.vertices[loop[i]];
        p[i] = {double(v[0]), double(v[1]), double(v[2])};
    }
    const std::unordered_set<std::uint64_t> surfaceEdges = surfaceEdgesAmong(loop, mesh, guard);
    const auto diagonalBad = [&](std::size_t i, std::size_t j) {
        if (j == i + 1 || (i == 0 && j == n - 1)) {
            return 0u; // a side of the loop
        }
        return loop[i] == loop[j] || surfaceEdges.count(undirected(loop[i], loop[j])) != 0 ? 1u : 0u;
    };
    const auto face = [&](std::size_t i, std::size_t k, std::size_t j) {
        Weight w;
        if (loop[i] == loop[k] || loop[k] == loop[j] || loop[i] == loop[j]) {
            w.bad = 1;
            return w;
        }
        const std::array<double, 3>& a = p[i];
        const std::array<double, 3>& b = p[k];
        const std::array<double, 3>& c = p[j];
        const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double x[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
        const double twice = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        const double longest = std::max({ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2],
            ac[0] * ac[0] + ac[1] * ac[1] + ac[2] * ac[2],
            (ab[0] - ac[0]) * (ab[0] - ac[0]) + (ab[1] - ac[1]) * (ab[1] - ac[1]) + (ab[2] - ac[2]) * (ab[2] - ac[2])});
        // A face of (almost) no area against its longest side is a needle
        // the check would count as degenerate.
        w.bad = twice <= 1e-6 * longest ? 1u : 0u;
        w.area = 0.5 * twice;
        return w;
    };
    std::vector<std::uint32_t> split;
    const auto weigh = [&](std::size_t i, std::size_t k, std::size_t j, const std::vector<Weight>& best) {
        return best[i * n + k] + best[k * n + j] + face(i, k, j);
    };
    if (!searchSplits<Weight>(n, weigh, diagonalBad, split)) {
        return false;
    }
    appendSplits(loop, split, out);
    return true;
}

std::vector<std::int64_t> facesBeyondSides(const std::vector<std::uint32_t>& loop, const MeshData& mesh,
    const FillGuard& guard)
{
    const std::size_t n = loop.size();
    std::vector<std::int64_t> beyond(n, -1);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t a = loop[k], b = loop[(k + 1) % n];
        if (a >= guard.facesOf.size()) {
            continue;
        }
        for (std::uint32_t f : guard.facesOf[a]) {
            const Triangle& t = mesh.triangles[f];
            const bool holds = t.indices[0] == b || t.indices[1] == b || t.indices[2] == b;
            if (!holds) {
                continue;
            }
            for (std::uint32_t c : t.indices) {
                if (c != a && c != b) {
                    beyond[k] = c;
                }
            }
            if (beyond[k] >= 0) {
                break;
            }
        }
    }
    return beyond;
}

namespace {

struct Vec3d {
    double x = 0, y = 0, z = 0;
};
Vec3d at(const MeshData& mesh, std::uint32_t v)
{
    const Vec3f& p = mesh.vertices[v];
    return {p[0], p[1], p[2]};
}
Vec3d minus(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d crossOf(const Vec3d& a, const Vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dotOf(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double lengthOf(const Vec3d& a) { return std::sqrt(dotOf(a, a)); }

// Normal of the face a b c, unit length; zero for a face of no area.
Vec3d unitNormal(const Vec3d& a, const Vec3d& b, const Vec3d& c)
{
    const Vec3d n = crossOf(minus(b, a), minus(c, a));
    const double l = lengthOf(n);
    return l > 0 ? Vec3d{n.x / l, n.y / l, n.z / l} : Vec3d{};
}

// The fold between a face with unit normal n running the edge a -> b and
// the face b a o beyond it (unit normal m = unitNormal(b, a, o)): 0 flat, 2
// folded right back.
double foldAgainst(const Vec3d& n, const Vec3d& m) { return 1.0 - dotOf(n, m); }

// Weight of a triangulation by its folds: faces that must not be first,
// then the sharpest fold between two of its faces or one of them and the
// surface, then area.
struct FoldWeight {
    std::uint32_t bad = 0;
    double fold = 0.0;
    double area = 0.0;
    bool operator<(const FoldWeight& o) const
    {
        if (bad != o.bad) {
            return bad < o.bad;
        }
        return fold != o.fold ? fold < o.fold : area < o.area;
    }
    // As Weight::noLighter: a face raises the parts' sharpest fold, bad
    // count and area, never lowers them.
    static bool noLighter(const FoldWeight& left, const FoldWeight& right, const FoldWeight& best)
    {
        const std::uint32_t bad = left.bad + right.bad;
        if (bad != best.bad) {
            return bad > best.bad;
        }
        const double fold = std::max(left.fold, right.fold);
        const double area = left.area + right.area;
        return fold > best.fold || (fold == best.fold && !(area < best.area));
    }
};

} // namespace

bool triangulateLeastFold(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& out)
{
    const std::size_t n = loop.size();
    if (n < 3 || n > kLeastAreaLoopLimit) {
        return false;
    }
    const std::unordered_set<std::uint64_t> surfaceEdges = surfaceEdgesAmong(loop, mesh, guard);
    const std::vector<std::int64_t> beyond = facesBeyondSides(loop, mesh, guard);
    std::vector<Vec3d> p(n);
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = at(mesh, loop[i]);
    }
    std::vector<std::uint32_t> split;
    // The normal of the face beyond each side of the loop and of the face
    // each part i..k was closed with, found once: the search weighs every
    // face (i, k, j) against both, a cubic count of the same few normals.
    // A part's normal is asked only after its split is settled.
    std::vector<Vec3d> beyondNormal(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (beyond[i] >= 0) {
            beyondNormal[i] = unitNormal(p[(i + 1) % n], p[i], at(mesh, static_cast<std::uint32_t>(beyond[i])));
        }
    }
    std::vector<Vec3d> partNormal(n * n);
    std::vector<std::uint8_t> partKnown(n * n, 0);
    // The fold of face (i, k, j) across its side i -> k: against the
    // surface where that side is the loop's, else against the face the
    // part i..k was closed with.
    const auto foldOn = [&](const Vec3d& normal, std::size_t i, std::size_t k) {
        if (k == i + 1) {
            return beyond[i] >= 0 ? foldAgainst(normal, beyondNormal[i]) : 0.0;
        }
        const std::size_t part = i * n + k;
        if (partKnown[part] == 0) {
            partNormal[part] = unitNormal(p[k], p[i], p[split[part]]);
            partKnown[part] = 1;
        }
        return foldAgainst(normal, partNormal[part]);
    };
    const auto weigh = [&](std::size_t i, std::size_t k, std::size_t j, const std::vector<FoldWeight>& best) {
        const FoldWeight& left = best[i * n + k];
        const FoldWeight& right = best[k * n + j];
        FoldWeight w;
        w.bad = left.bad + right.bad;
        w.area = left.area + right.area;
        w.fold = std::max(left.fold, right.fold);
        const Vec3d x = crossOf(minus(p[k], p[i]), minus(p[j], p[i]));
        const double twice = lengthOf(x);
        const double longest = std::max({dotOf(minus(p[k], p[i]), minus(p[k], p[i])),
            dotOf(minus(p[j], p[i]), minus(p[j], p[i])), dotOf(minus(p[j], p[k]), minus(p[j], p[k]))});
        if (loop[i] == loop[k] || loop[k] == loop[j] || loop[i] == loop[j] || twice <= 1e-6 * longest) {
            w.bad += 1;
            return w;
        }
        const Vec3d normal{x.x / twice, x.y / twice, x.z / twice};
        w.fold = std::max({w.fold, foldOn(normal, i, k), foldOn(normal, k, j)});
        if (i == 0 && j == n - 1) {
            // The closing side n-1 -> 0 runs j -> i.
            const double last = beyond[n - 1] >= 0 ? foldAgainst(normal, beyondNormal[n - 1]) : 0.0;
            w.fold = std::max(w.fold, last);
        }
        w.area += 0.5 * twice;
        return w;
    };
    const auto diagonalBad = [&](std::size_t i, std::size_t j) {
        const bool side = i == 0 && j == n - 1;
        return !side && (loop[i] == loop[j] || surfaceEdges.count(undirected(loop[i], loop[j])) != 0) ? 1u : 0u;
    };
    if (!searchSplits<FoldWeight>(n, weigh, diagonalBad, split)) {
        return false;
    }
    appendSplits(loop, split, out);
    return true;
}

bool fillLoopClear(const std::vector<std::uint32_t>& loop, const MeshData& mesh, const FillGuard& guard,
    TriangleList& fill, bool* clean)
{
    bool ignored = false;
    bool& isClean = clean != nullptr ? *clean : ignored;
    isClean = true;
    if (guard.clean(mesh, fill)) {
        return false;
    }
    TriangleList least;
    if (triangulateLeastArea(loop, mesh, guard, least) && guard.clean(mesh, least)) {
        fill = std::move(least);
        return true;
    }
    // A fill that folds away from its rim may reach surface the rim's
    // neighbourhood does not: it is checked against every face near it.
    TriangleList other;
    if (triangulateLeastFold(loop, mesh, guard, other) && guard.clean(mesh, other, true)) {
        fill = std::move(other);
        return true;
    }
    isClean = false;
    return false;
}

} // namespace hlv::detail
