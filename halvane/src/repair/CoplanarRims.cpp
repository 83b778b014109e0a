// Crossing rims in one plane, closed together.
#include "CoplanarRims.h"

#include "meshkernel/ConstrainedTriangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

namespace hlv {

// Named: the library's sources are compiled in batches.
namespace coplanarrims {

using Vec3d = openvdb::math::Vec3<double>;
using detail::EdgeUseList;
using detail::FaceEdgeUse;

Vec3d at(const MeshData& mesh, std::uint32_t v) { return Vec3d(mesh.vertices[v]); }

// One rim: its vertices in the order its faces run them, the face on each
// of its edges (edge k from vertices[k] to vertices[k + 1]), and its plane.
struct Rim {
    std::vector<std::uint32_t> vertices;
    std::vector<std::uint32_t> faces;
    Vec3d centre{0, 0, 0};
    Vec3d normal{0, 0, 0};
    Vec3d lo{0, 0, 0}, hi{0, 0, 0};
    double area = 0;
    bool flat = false;
};

// An open edge as its face runs it.
struct OpenEdge {
    std::uint32_t from, to, face;
};

std::uint32_t otherEnd(std::uint64_t key, std::uint32_t v)
{
    const auto lo = static_cast<std::uint32_t>(key >> 32), hi = static_cast<std::uint32_t>(key & 0xffffffffu);
    return v == lo ? hi : lo;
}

// Whether face t runs from a to b.
bool runs(const Triangle& t, std::uint32_t a, std::uint32_t b)
{
    for (int k = 0; k < 3; ++k) {
        if (t.indices[k] == a && t.indices[(k + 1) % 3] == b) {
            return true;
        }
    }
    return false;
}

// The rims, each walked along edges whose faces lie in one piece; a walk
// that meets a choice within its piece, or does not close, gives no rim.
std::vector<Rim> walkRims(const MeshData& mesh, const EdgeUseList& uses)
{
    std::vector<OpenEdge> open;
    for (std::size_t b = 0; b < uses.size();) {
        const std::size_t e = detail::runEnd(uses, b);
        if (e - b == 1) {
            const std::uint32_t lo = static_cast<std::uint32_t>(uses[b].key >> 32);
            const std::uint32_t hi = otherEnd(uses[b].key, lo);
            const Triangle& t = mesh.triangles[uses[b].face];
            open.push_back(runs(t, lo, hi) ? OpenEdge{lo, hi, uses[b].face}
                                           : OpenEdge{hi, lo, uses[b].face});
        }
        b = e;
    }
    std::vector<Rim> rims;
    if (open.size() < 6) {
        return rims;
    }
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> leaving;
    bool branched = false;
    for (std::uint32_t i = 0; i < open.size(); ++i) {
        auto& list = leaving[open[i].from];
        list.push_back(i);
        branched = branched || list.size() > 1;
    }
    // Pieces only where a rim must choose: at a vertex where rims of
    // several pieces meet.
    std::vector<std::uint32_t> piece;
    if (branched) {
        detail::Sets sets(mesh.triangles.size());
        for (std::size_t b = 0; b < uses.size();) {
            const std::size_t e = detail::runEnd(uses, b);
            if (e - b == 2) {
                sets.join(uses[b].face, uses[b + 1].face);
            }
            b = e;
        }
        piece.resize(mesh.triangles.size());
        for (std::uint32_t f = 0; f < piece.size(); ++f) {
            piece[f] = sets.root(f);
        }
    }
    std::vector<std::uint8_t> used(open.size(), 0);
    for (std::uint32_t s = 0; s < open.size(); ++s) {
        if (used[s]) {
            continue;
        }
        Rim rim;
        std::uint32_t cur = s;
        bool closed = false;
        while (true) {
            used[cur] = 1;
            rim.vertices.push_back(open[cur].from);
            rim.faces.push_back(open[cur].face);
            if (open[cur].to == open[s].from) {
                closed = true;
                break;
            }
            const auto it = leaving.find(open[cur].to);
            if (it == leaving.end()) {
                break;
            }
            std::int64_t next = -1;
            int choices = 0;
            for (std::uint32_t c : it->second) {
                if (used[c] || (branched && piece[open[c].face] != piece[open[cur].face])) {
                    continue;
                }
                next = c;
                ++choices;
            }
            if (choices != 1) {
                break;
            }
            cur = static_cast<std::uint32_t>(next);
        }
        if (closed && rim.vertices.size() >= 3) {
            rims.push_back(std::move(rim));
        }
    }
    return rims;
}

// Fits the rim's plane; flat when every vertex lies within eps of it and
// the rim bounds an area of its own: four corners or more, and an outline
// no thinner than a rectangle ten times as long as wide (a crack a weld
// left open is no gap between a wall and a cap).
void fitPlane(const MeshData& mesh, Rim& rim, double eps)
{
    const std::size_t n = rim.vertices.size();
    rim.lo = rim.hi = at(mesh, rim.vertices[0]);
    double perimeter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d p = at(mesh, rim.vertices[i]), q = at(mesh, rim.vertices[(i + 1) % n]);
        rim.centre += p / double(n);
        rim.normal += p.cross(q);
        perimeter += (q - p).length();
        rim.lo = minComponent(rim.lo, p);
        rim.hi = maxComponent(rim.hi, p);
    }
    const double l = rim.normal.length();
    rim.area = l / 2;
    const double pi = 3.14159265358979323846;
    if (n < 4 || !(4 * pi * rim.area >= 0.25 * perimeter * perimeter)) {
        return;
    }
    rim.normal /= l;
    rim.flat = true;
    for (std::uint32_t v : rim.vertices) {
        rim.flat = rim.flat && std::abs((at(mesh, v) - rim.centre).dot(rim.normal)) <= eps;
    }
}

struct Frame {
    Vec3d origin, u, v;
    std::array<double, 2> operator()(const Vec3d& p) const { return {(p - origin).dot(u), (p - origin).dot(v)}; }
};

Frame frameOf(const Rim& rim)
{
    const Vec3d n = rim.normal;
    const Vec3d r = std::abs(n[0]) > 0.9 ? Vec3d(0, 1, 0) : Vec3d(1, 0, 0);
    Vec3d u = n.cross(r);
    u /= u.length();
    return {rim.centre, u, n.cross(u)};
}

double orient(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Whether an edge of one rim crosses an edge of the other in the plane,
// edges that share an end (by index or position) aside.
bool crossIn(const MeshData& mesh, const Rim& a, const Rim& b, const Frame& f)
{
    const auto edgesOf = [&](const Rim& r) {
        std::vector<std::array<std::array<double, 2>, 2>> e;
        for (std::size_t k = 0; k < r.vertices.size(); ++k) {
            e.push_back({f(at(mesh, r.vertices[k])), f(at(mesh, r.vertices[(k + 1) % r.vertices.size()]))});
        }
        return e;
    };
    const auto ea = edgesOf(a), eb = edgesOf(b);
    for (std::size_t i = 0; i < ea.size(); ++i) {
        for (std::size_t j = 0; j < eb.size(); ++j) {
            const auto& [p, q] = ea[i];
            const auto& [r, s] = eb[j];
            if (p == r || p == s || q == r || q == s) {
                continue;
            }
            const double d1 = orient(p, q, r), d2 = orient(p, q, s), d3 = orient(r, s, p), d4 = orient(r, s, q);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
                return true;
            }
        }
    }
    return false;
}

// One group's closure: the faces to drop and those to add.
struct Closure {
    std::vector<std::uint32_t> dropped;
    std::vector<std::array<std::uint32_t, 3>> added;
};

bool closeGroup(const MeshData& mesh, const EdgeUseList& uses, const std::vector<Rim>& rims,
    const std::vector<std::size_t>& group, double eps, std::vector<std::uint8_t>& taken, Closure& out)
{
    const Rim& first = rims[group[0]];
    const auto inPlane = [&](std::uint32_t f) {
        for (std::uint32_t v : mesh.triangles[f].indices) {
            if (std::abs((at(mesh, v) - first.centre).dot(first.normal)) > eps) {
                return false;
            }
        }
        return true;
    };
    std::int64_t wall = -1;
    std::vector<std::size_t> patches;
    for (std::size_t r : group) {
        std::size_t flat = 0;
        for (std::uint32_t f : rims[r].faces) {
            flat += inPlane(f) ? 1 : 0;
        }
        if (flat == rims[r].faces.size()) {
            patches.push_back(r);
        } else if (flat == 0 && wall < 0) {
            wall = static_cast<std::int64_t>(r);
        } else {
            return false;
        }
    }
    if (wall < 0 || patches.empty()) {
        return false;
    }
    // A wall stands out of the plane: a surface that runs on nearly along
    // it round a patch is a patch left unwelded, not a cap on a wall.
    for (std::uint32_t f : rims[static_cast<std::size_t>(wall)].faces) {
        const Triangle& t = mesh.triangles[f];
        const Vec3d a = at(mesh, t.indices[0]);
        Vec3d n = (at(mesh, t.indices[1]) - a).cross(at(mesh, t.indices[2]) - a);
        const double l = n.length();
        if (!(l > 0) || std::abs(n.dot(first.normal)) > 0.7 * l) {
            return false;
        }
    }
    // Rims that border one gap enclose about the same area.
    const double wallArea = rims[static_cast<std::size_t>(wall)].area;
    for (std::size_t r : patches) {
        if (!(rims[r].area <= 2 * wallArea && wallArea <= 2 * rims[r].area)) {
            return false;
        }
    }
    // Each patch: the faces of the plane reached from its rim across
    // two-face edges; its open edges must all be the group's.
    std::unordered_map<std::uint64_t, char> groupEdges;
    for (std::size_t r : patches) {
        const auto& v = rims[r].vertices;
        for (std::size_t k = 0; k < v.size(); ++k) {
            groupEdges[edgeKey(v[k], v[(k + 1) % v.size()])] = 1;
        }
    }
    std::vector<std::uint32_t> stack;
    for (std::size_t r : patches) {
        for (std::uint32_t f : rims[r].faces) {
            if (!taken[f]) {
                taken[f] = 1;
                stack.push_back(f);
                out.dropped.push_back(f);
            }
        }
    }
    while (!stack.empty()) {
        const std::uint32_t f = stack.back();
        stack.pop_back();
        const Triangle& t = mesh.triangles[f];
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t key = edgeKey(t.indices[k], t.indices[(k + 1) % 3]);
            const auto range = std::equal_range(uses.begin(), uses.end(), FaceEdgeUse{key, 0},
                [](const FaceEdgeUse& a, const FaceEdgeUse& b) { return a.key < b.key; });
            const std::size_t n = static_cast<std::size_t>(range.second - range.first);
            if (n == 1) {
                if (groupEdges.count(key) == 0) {
                    return false;
                }
                continue;
            }
            if (n != 2) {
                return false;
            }
            for (auto it = range.first; it != range.second; ++it) {
                if (it->face == f || taken[it->face]) {
                    continue;
                }
                if (!inPlane(it->face)) {
                    return false;
                }
                taken[it->face] = 1;
                stack.push_back(it->face);
                out.dropped.push_back(it->face);
            }
        }
    }
    // The wall's rim, triangulated in its plane.
    const Rim& w = rims[static_cast<std::size_t>(wall)];
    const Frame f = frameOf(w);
    std::vector<std::array<double, 2>> loop;
    for (std::uint32_t v : w.vertices) {
        loop.push_back(f(at(mesh, v)));
    }
    std::vector<std::array<std::uint32_t, 3>> cdt;
    std::string error;
    if (!meshkernel::triangulatePolygonWithHoles({loop}, cdt, error) || cdt.size() + 2 != loop.size()) {
        return false;
    }
    // The wall's faces run its rim from vertices[k] to vertices[k + 1]; the
    // new faces run it the other way.
    bool reverse = false;
    for (const auto& t : cdt) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t[k], b = t[(k + 1) % 3];
            if (b == (a + 1) % w.vertices.size()) {
                reverse = true;
            }
        }
    }
    for (const auto& t : cdt) {
        const std::array<std::uint32_t, 3> c = {w.vertices[t[0]], w.vertices[t[1]], w.vertices[t[2]]};
        out.added.push_back(reverse ? std::array<std::uint32_t, 3>{c[0], c[2], c[1]} : c);
    }
    return true;
}

std::uint64_t run(MeshData& mesh, double tolerance, std::vector<std::uint32_t>* origin, const EdgeUseList* known)
{
    EdgeUseList own;
    if (!known) {
        own = detail::sortedEdgeUses(mesh);
        known = &own;
    }
    const EdgeUseList& uses = *known;
    std::vector<Rim> rims = walkRims(mesh, uses);
    if (rims.size() < 2) {
        return 0;
    }
    const double eps = 16 * tolerance;
    std::vector<std::size_t> flat;
    for (std::size_t r = 0; r < rims.size(); ++r) {
        fitPlane(mesh, rims[r], eps);
        if (rims[r].flat) {
            flat.push_back(r);
        }
    }
    if (flat.size() < 2) {
        return 0;
    }
    detail::Sets sets(rims.size());
    bool any = false;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const Rim& a = rims[flat[i]];
        const Frame f = frameOf(a);
        for (std::size_t j = i + 1; j < flat.size(); ++j) {
            const Rim& b = rims[flat[j]];
            bool apart = std::abs(a.normal.dot(b.normal)) < 1 - 1e-6;
            for (int k = 0; k < 3 && !apart; ++k) {
                apart = a.hi[k] + eps < b.lo[k] || b.hi[k] + eps < a.lo[k];
            }
            for (std::size_t k = 0; k < b.vertices.size() && !apart; ++k) {
                apart = std::abs((at(mesh, b.vertices[k]) - a.centre).dot(a.normal)) > eps;
            }
            if (!apart && crossIn(mesh, a, b, f)) {
                sets.join(static_cast<std::uint32_t>(flat[i]), static_cast<std::uint32_t>(flat[j]));
                any = true;
            }
        }
    }
    if (!any) {
        return 0;
    }
    std::map<std::uint32_t, std::vector<std::size_t>> groups;
    for (std::size_t r : flat) {
        groups[sets.root(static_cast<std::uint32_t>(r))].push_back(r);
    }
    std::vector<std::uint8_t> taken(mesh.triangles.size(), 0);
    Closure all;
    for (const auto& [root, group] : groups) {
        if (group.size() < 2) {
            continue;
        }
        Closure one;
        std::vector<std::uint8_t> trial = taken;
        if (closeGroup(mesh, uses, rims, group, eps, trial, one)) {
            taken = std::move(trial);
            all.dropped.insert(all.dropped.end(), one.dropped.begin(), one.dropped.end());
            all.added.insert(all.added.end(), one.added.begin(), one.added.end());
        }
    }
    if (all.dropped.empty()) {
        return 0;
    }
    // Each new face takes the source of the dropped face nearest to it.
    std::vector<std::uint32_t> sources;
    if (origin) {
        for (const auto& t : all.added) {
            const Vec3d c = (at(mesh, t[0]) + at(mesh, t[1]) + at(mesh, t[2])) / 3.0;
            double best = std::numeric_limits<double>::max();
            std::uint32_t source = 0;
            for (std::uint32_t f : all.dropped) {
                const Triangle& d = mesh.triangles[f];
                const Vec3d e = (at(mesh, d.indices[0]) + at(mesh, d.indices[1]) + at(mesh, d.indices[2])) / 3.0;
                const double dist = (e - c).lengthSqr();
                if (dist < best) {
                    best = dist;
                    source = (*origin)[f];
                }
            }
            sources.push_back(source);
        }
    }
    std::vector<std::uint8_t> keep(mesh.triangles.size(), 1);
    for (std::uint32_t f : all.dropped) {
        keep[f] = 0;
    }
    detail::keepFaces(mesh, keep, origin);
    for (std::size_t i = 0; i < all.added.size(); ++i) {
        mesh.addTriangle(all.added[i][0], all.added[i][1], all.added[i][2]);
        if (origin) {
            origin->push_back(sources[i]);
        }
    }
    mesh.normals.clear();
    return all.dropped.size();
}

} // namespace coplanarrims

std::uint64_t closeCoplanarRims(MeshData& mesh, double tolerance, std::vector<std::uint32_t>* origin,
    const detail::EdgeUseList* known)
{
    return coplanarrims::run(mesh, tolerance, origin, known);
}

} // namespace hlv
