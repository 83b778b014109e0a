#include "StandingShells.h"

#include "EdgeRuns.h"

#include "meshkernel/ConstrainedTriangulation.h"
#include "meshkernel/ExactPredicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

namespace hlv {

namespace {

using Vec3d = openvdb::math::Vec3<double>;
using Point2 = std::array<double, 2>;

struct Region {
    std::uint32_t piece = 0;
    Vec3d normal;
    double offset = 0; // normal . x on the plane
    std::vector<std::uint32_t> faces;
};

// The region's outline, in the direction its faces run it; empty unless
// the region is a disc whose inner corners no other face uses.
std::vector<std::uint32_t> outlineOf(
    const MeshData& mesh, const Region& region, const std::vector<std::uint32_t>& vertexUses)
{
    std::map<std::uint32_t, std::uint32_t> next;
    std::map<std::uint32_t, std::uint32_t> uses; // by the region's faces
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::uint32_t f : region.faces) {
        const std::uint32_t* i = mesh.triangles[f].indices;
        for (int k = 0; k < 3; ++k) {
            ++directed[{i[k], i[(k + 1) % 3]}];
            ++uses[i[k]];
        }
    }
    for (const auto& [edge, n] : directed) {
        if (directed.count({edge.second, edge.first}) == 0) {
            if (n != 1 || !next.emplace(edge.first, edge.second).second) {
                return {};
            }
        }
    }
    if (next.size() < 3) {
        return {};
    }
    std::vector<std::uint32_t> loop;
    std::uint32_t v = next.begin()->first;
    do {
        loop.push_back(v);
        const auto it = next.find(v);
        if (it == next.end() || loop.size() > next.size()) {
            return {};
        }
        v = it->second;
    } while (v != loop.front());
    if (loop.size() != next.size()) {
        return {}; // more than one outline: the region has holes
    }
    // Inner corners go with the region; one used by another face would be
    // left standing in the new triangulation.
    for (const auto& [vertex, n] : uses) {
        if (next.count(vertex) == 0 && vertexUses[vertex] != n) {
            return {};
        }
    }
    return loop;
}

bool strictlyInside(const Point2& p, const std::vector<Point2>& polygon, double tolerance)
{
    bool inside = false;
    for (std::size_t k = 0, j = polygon.size() - 1; k < polygon.size(); j = k++) {
        const Point2& a = polygon[j];
        const Point2& b = polygon[k];
        // Too near the outline counts as on it.
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a[0] + t * dx - p[0], ey = a[1] + t * dy - p[1];
        if (ex * ex + ey * ey <= tolerance * tolerance) {
            return false;
        }
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * dx / dy) {
            inside = !inside;
        }
    }
    return inside;
}

bool outlinesCross(const std::vector<Point2>& x, const std::vector<Point2>& y)
{
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double* a = x[i].data();
        const double* b = x[(i + 1) % x.size()].data();
        for (std::size_t j = 0; j < y.size(); ++j) {
            const double* c = y[j].data();
            const double* d = y[(j + 1) % y.size()].data();
            const int abc = meshkernel::orient2d(a, b, c), abd = meshkernel::orient2d(a, b, d);
            const int cda = meshkernel::orient2d(c, d, a), cdb = meshkernel::orient2d(c, d, b);
            if (abc * abd <= 0 && cda * cdb <= 0) {
                return true; // crossing or touching: not strictly nested
            }
        }
    }
    return false;
}

struct Join {
    std::uint32_t larger, smaller;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Shells by shared corners.
detail::Sets shellsByCorners(const MeshData& mesh)
{
    detail::Sets shells(mesh.vertices.size());
    for (const Triangle& t : mesh.triangles) {
        shells.join(t.indices[1], t.indices[0]);
        shells.join(t.indices[2], t.indices[0]);
    }
    return shells;
}

bool hasSeveralShells(const MeshData& mesh, detail::Sets& shells)
{
    const std::uint32_t first = shells.root(mesh.triangles.empty() ? 0 : mesh.triangles[0].indices[0]);
    for (std::size_t f = 1; f < mesh.triangles.size(); ++f) {
        if (shells.root(mesh.triangles[f].indices[0]) != first) {
            return true;
        }
    }
    return false;
}

// Every edge is used by exactly two faces: not open, not crowded.
bool isClosedEdgeManifold(const detail::EdgeUseList& uses)
{
    for (std::size_t b = 0; b < uses.size();) {
        const std::size_t e = detail::runEnd(uses, b);
        if (e - b != 2) {
            return false;
        }
        b = e;
    }
    return true;
}

// False when a face has no area to give it a normal.
bool unitNormals(const MeshData& mesh, std::vector<Vec3d>& normal)
{
    const std::size_t faces = mesh.triangles.size();
    normal.resize(faces);
    for (std::size_t f = 0; f < faces; ++f) {
        const std::uint32_t* i = mesh.triangles[f].indices;
        const Vec3d a(mesh.vertices[i[0]]), b(mesh.vertices[i[1]]), c(mesh.vertices[i[2]]);
        const Vec3d n = (b - a).cross(c - a);
        const double length = n.length();
        if (!(length > 0)) {
            return false;
        }
        normal[f] = n / length;
    }
    return true;
}

constexpr double kParallel = 1e-9;

// Flat regions: faces joined across edges where they lie in one plane.
std::vector<Region> flatRegions(const MeshData& mesh, const detail::EdgeUseList& uses,
    const std::vector<Vec3d>& normal, detail::Sets& shells)
{
    const std::size_t faces = mesh.triangles.size();
    detail::Sets flat(faces);
    for (std::size_t b = 0; b < uses.size(); b += 2) {
        const std::uint32_t f = uses[b].face, g = uses[b + 1].face;
        if (normal[f].dot(normal[g]) > 1 - kParallel) {
            flat.join(f, g);
        }
    }
    std::vector<Region> regions;
    std::vector<std::uint32_t> index(faces, UINT32_MAX);
    for (std::size_t f = 0; f < faces; ++f) {
        std::uint32_t& r = index[flat.root(static_cast<std::uint32_t>(f))];
        if (r == UINT32_MAX) {
            r = static_cast<std::uint32_t>(regions.size());
            regions.emplace_back();
            regions.back().piece = shells.root(mesh.triangles[f].indices[0]);
            regions.back().normal = normal[f];
            regions.back().offset = normal[f].dot(Vec3d(mesh.vertices[mesh.triangles[f].indices[0]]));
        }
        regions[r].faces.push_back(static_cast<std::uint32_t>(f));
    }
    return regions;
}

// Candidate pairs: opposite normals, one plane, different shells. The
// regions are bucketed by their normal so that a pair is found without
// comparing every region with every other. Counts each region's matches.
std::vector<std::pair<std::uint32_t, std::uint32_t>> facingPairs(
    const std::vector<Region>& regions, double tolerance, std::vector<std::uint32_t>& matches)
{
    constexpr double kCell = 1e-4;
    const auto cell = [](double c) { return static_cast<std::uint64_t>(std::lround(c / kCell) + 16384); };
    const auto cellOf = [&cell](const Vec3d& n) { return std::array<std::uint64_t, 3>{cell(n.x()), cell(n.y()), cell(n.z())}; };
    const auto keyOf = [](std::uint64_t x, std::uint64_t y, std::uint64_t z) { return x << 32 | y << 16 | z; };
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byNormal;
    for (std::uint32_t r = 0; r < regions.size(); ++r) {
        const auto c = cellOf(regions[r].normal);
        byNormal[keyOf(c[0], c[1], c[2])].push_back(r);
    }
    // Within a cell by plane offset, so that only regions of one plane are
    // compared.
    const auto byOffset = [&regions](std::uint32_t a, std::uint32_t b) {
        return regions[a].offset != regions[b].offset ? regions[a].offset < regions[b].offset : a < b;
    };
    for (auto& [key, list] : byNormal) {
        std::sort(list.begin(), list.end(), byOffset);
    }
    matches.assign(regions.size(), 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::uint32_t r = 0; r < regions.size(); ++r) {
        const auto c = cellOf(-regions[r].normal);
        for (std::uint64_t x = c[0] - 1; x <= c[0] + 1; ++x) {
            for (std::uint64_t y = c[1] - 1; y <= c[1] + 1; ++y) {
                for (std::uint64_t z = c[2] - 1; z <= c[2] + 1; ++z) {
                    const auto found = byNormal.find(keyOf(x, y, z));
                    if (found == byNormal.end()) {
                        continue;
                    }
                    const std::vector<std::uint32_t>& list = found->second;
                    const double want = -regions[r].offset;
                    auto first = std::lower_bound(list.begin(), list.end(), want - tolerance,
                        [&regions](std::uint32_t q, double value) { return regions[q].offset < value; });
                    for (; first != list.end() && regions[*first].offset <= want + tolerance; ++first) {
                        const std::uint32_t s = *first;
                        const Region& a = regions[r];
                        const Region& b = regions[s];
                        if (s <= r || a.piece == b.piece || a.normal.dot(b.normal) > -1 + kParallel ||
                            std::abs(a.offset + b.offset) > tolerance) {
                            continue;
                        }
                        pairs.emplace_back(r, s);
                        ++matches[r];
                        ++matches[s];
                    }
                }
            }
        }
    }
    return pairs;
}

std::vector<std::uint32_t> cornerUses(const MeshData& mesh)
{
    std::vector<std::uint32_t> vertexUses(mesh.vertices.size(), 0);
    for (const Triangle& t : mesh.triangles) {
        for (std::uint32_t v : t.indices) {
            ++vertexUses[v];
        }
    }
    return vertexUses;
}

bool allStrictlyInside(const std::vector<Point2>& inner, const std::vector<Point2>& outer, double tolerance)
{
    for (const Point2& p : inner) {
        if (!strictlyInside(p, outer, tolerance)) {
            return false;
        }
    }
    return true;
}

// The smaller shell must stand on the outside of the larger face, not
// reach through it.
bool standsOutside(const MeshData& mesh, const Region& big, std::uint32_t smallPiece, detail::Sets& shells,
    const std::vector<std::uint32_t>& vertexUses, double tolerance)
{
    bool outside = true;
    for (std::size_t v = 0; v < mesh.vertices.size() && outside; ++v) {
        if (vertexUses[v] != 0 && shells.root(static_cast<std::uint32_t>(v)) == smallPiece) {
            outside = big.normal.dot(Vec3d(mesh.vertices[v])) - big.offset >= -tolerance;
        }
    }
    return outside;
}

// The ring between the outer and the hole outline, back on the corners and
// wound to face as the larger region did; false when the triangulation is
// not the plain ring or has a flat triangle.
bool triangulateRing(const std::vector<std::uint32_t>& outer, const std::vector<std::uint32_t>& hole,
    const std::vector<Point2>& outer2, const std::vector<Point2>& hole2, double side, Join& join)
{
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::string error;
    if (!meshkernel::triangulatePolygonWithHoles({outer2, hole2}, triangles, error) ||
        triangles.size() != outer.size() + hole.size()) {
        return false;
    }
    const auto corner = [&](std::uint32_t k) { return k < outer.size() ? outer[k] : hole[k - outer.size()]; };
    const auto point = [&](std::uint32_t k) { return k < outer.size() ? outer2[k] : hole2[k - outer.size()]; };
    for (const auto& t : triangles) {
        const Point2 a = point(t[0]), b = point(t[1]), c = point(t[2]);
        const int turn = meshkernel::orient2d(a.data(), b.data(), c.data());
        if (turn == 0) {
            return false;
        }
        const bool keep = (turn > 0) == (side > 0);
        join.triangles.push_back(keep ? std::array<std::uint32_t, 3>{corner(t[0]), corner(t[1]), corner(t[2])}
                                      : std::array<std::uint32_t, 3>{corner(t[0]), corner(t[2]), corner(t[1])});
    }
    return true;
}

// Joins the regions r and s when one outline lies strictly inside the
// other and the smaller shell stands outside the larger face: both regions
// go, and a ring of triangles takes the larger region's place.
bool planJoin(const MeshData& mesh, const std::vector<Region>& regions, std::uint32_t r, std::uint32_t s,
    detail::Sets& shells, const std::vector<std::uint32_t>& vertexUses, double tolerance, Join& join)
{
    const std::vector<std::uint32_t> loopR = outlineOf(mesh, regions[r], vertexUses);
    const std::vector<std::uint32_t> loopS = outlineOf(mesh, regions[s], vertexUses);
    if (loopR.empty() || loopS.empty()) {
        return false;
    }
    // Project on the plane, seen from the side r faces.
    const Vec3d n = regions[r].normal;
    const Vec3d u = (std::abs(n.x()) < 0.6 ? Vec3d(1, 0, 0) : Vec3d(0, 1, 0)).cross(n).unit();
    const Vec3d w = n.cross(u);
    const Vec3d o(mesh.vertices[loopR[0]]);
    const auto project = [&](const std::vector<std::uint32_t>& loop) {
        std::vector<Point2> points;
        for (std::uint32_t v : loop) {
            const Vec3d p = Vec3d(mesh.vertices[v]) - o;
            points.push_back({p.dot(u), p.dot(w)});
        }
        return points;
    };
    const std::vector<Point2> pr = project(loopR), ps = project(loopS);
    std::uint32_t larger = r, smaller = s;
    if (allStrictlyInside(ps, pr, tolerance)) {
    } else if (allStrictlyInside(pr, ps, tolerance)) {
        std::swap(larger, smaller);
    } else {
        return false;
    }
    if (outlinesCross(pr, ps) ||
        !standsOutside(mesh, regions[larger], regions[smaller].piece, shells, vertexUses, tolerance)) {
        return false;
    }
    const bool rIsLarger = larger == r;
    join = Join{larger, smaller, {}};
    const double side = rIsLarger ? 1 : -1; // the projection was seen from r's side
    return triangulateRing(rIsLarger ? loopR : loopS, rIsLarger ? loopS : loopR, rIsLarger ? pr : ps,
        rIsLarger ? ps : pr, side, join);
}

// Drops both regions of every join and appends the rings, each ring
// taking the origin of its larger region's first face.
std::uint64_t applyJoins(MeshData& mesh, const std::vector<Region>& regions, const std::vector<Join>& joins,
    std::vector<std::uint32_t>* origin)
{
    const std::size_t faces = mesh.triangles.size();
    std::vector<std::uint8_t> keep(faces, 1);
    std::uint64_t removed = 0;
    for (const Join& j : joins) {
        for (std::uint32_t region : {j.larger, j.smaller}) {
            for (std::uint32_t f : regions[region].faces) {
                keep[f] = 0;
                ++removed;
            }
        }
    }
    std::vector<Triangle> out;
    std::vector<std::uint32_t> outOrigin;
    out.reserve(faces);
    for (std::size_t f = 0; f < faces; ++f) {
        if (keep[f]) {
            out.push_back(mesh.triangles[f]);
            if (origin) {
                outOrigin.push_back((*origin)[f]);
            }
        }
    }
    for (const Join& j : joins) {
        const std::uint32_t source = regions[j.larger].faces.front();
        for (const auto& t : j.triangles) {
            Triangle tri;
            tri.indices[0] = t[0];
            tri.indices[1] = t[1];
            tri.indices[2] = t[2];
            out.push_back(tri);
            if (origin) {
                outOrigin.push_back((*origin)[source]);
            }
        }
    }
    mesh.triangles = std::move(out);
    if (origin) {
        *origin = std::move(outOrigin);
    }
    return removed;
}

} // namespace

std::uint64_t joinStandingShells(MeshData& mesh, double tolerance, std::vector<std::uint32_t>* origin)
{
    // One shell has nothing to stand on.
    detail::Sets shells = shellsByCorners(mesh);
    if (!hasSeveralShells(mesh, shells)) {
        return 0;
    }
    const detail::EdgeUseList uses = detail::sortedEdgeUses(mesh);
    std::vector<Vec3d> normal;
    if (!isClosedEdgeManifold(uses) || !unitNormals(mesh, normal)) {
        return 0;
    }
    const std::vector<Region> regions = flatRegions(mesh, uses, normal, shells);
    std::vector<std::uint32_t> matches;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = facingPairs(regions, tolerance, matches);
    const std::vector<std::uint32_t> vertexUses = cornerUses(mesh);
    std::vector<Join> joins;
    for (const auto& [r, s] : pairs) {
        // A region met more than once would need several holes, or is
        // itself the smaller of two: left to the rebuild.
        if (matches[r] != 1 || matches[s] != 1) {
            continue;
        }
        Join join;
        if (planJoin(mesh, regions, r, s, shells, vertexUses, tolerance, join)) {
            joins.push_back(std::move(join));
        }
    }
    if (joins.empty()) {
        return 0;
    }
    return applyJoins(mesh, regions, joins, origin);
}

} // namespace hlv
