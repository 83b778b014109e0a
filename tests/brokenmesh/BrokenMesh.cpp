/*
 * Makes triangle meshes, plants defects in them and reads them from STL or OFF. breakMesh indexes
 * its closed input with Topology, marks faces as removed or reversed, collects added ones and
 * counts each planted defect in the Manifest before it assembles the result. scanDefects and
 * turnCutRims change faces by fixed rules and keep no counts. Faces name their corners by index,
 * and these three functions keep the input's vertex numbers, so edges can be compared between a
 * mesh and its damaged copy.
 */
#include "BrokenMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>

namespace brokenmesh {

namespace {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged, so a face without area gets a zero normal instead of a
// division by zero.
Vec3 unit(Vec3 a)
{
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : a;
}

using Tri = std::array<std::uint32_t, 3>;

// The smaller index goes into the high half, so both directions of an edge share one key: (5, 2)
// and (2, 5) both give 2 << 32 | 5.
std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    return (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
}

// Adjacency of the closed input.
struct Topology
{
    std::vector<std::vector<std::uint32_t>> facesOf; // per vertex
    // Holds the faces on each edge whatever their winding. Two entries mean an ordinary closed
    // edge, one a rim, three or more a branching edge.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> edgeFaces;
    std::vector<Vec3> faceNormal;
    std::vector<Vec3> vertexNormal;
    float meanEdge = 0;

    explicit Topology(const Mesh& m)
    {
        facesOf.resize(m.vertices.size());
        faceNormal.resize(m.triangles.size());
        vertexNormal.assign(m.vertices.size(), Vec3{});
        double edgeSum = 0;
        for (std::uint32_t f = 0; f < m.triangles.size(); ++f) {
            const Tri& t = m.triangles[f];
            // The cross product is as long as twice the face's area. Summed before it is
            // normalised, it makes vertexNormal an average weighted by area, so slivers hardly
            // tilt it.
            const Vec3 n = cross(m.vertices[t[1]] - m.vertices[t[0]], m.vertices[t[2]] - m.vertices[t[0]]);
            faceNormal[f] = unit(n);
            for (int k = 0; k < 3; ++k) {
                facesOf[t[k]].push_back(f);
                edgeFaces[edgeKey(t[k], t[(k + 1) % 3])].push_back(f);
                vertexNormal[t[k]] = vertexNormal[t[k]] + n;
                edgeSum += length(m.vertices[t[(k + 1) % 3]] - m.vertices[t[k]]);
            }
        }
        for (Vec3& n : vertexNormal)
            n = unit(n);
        // Each face adds its three edges, so an edge of a closed mesh is summed twice. Dividing by
        // three per face counts it twice as well, which leaves the mean right.
        meanEdge = m.triangles.empty() ? 0.0f : static_cast<float>(edgeSum / (3.0 * m.triangles.size()));
    }

    // Neighbours of v in ascending order, each once, since the set drops the repeats from adjacent
    // faces. Taking the first entry therefore gives the neighbour with the lowest index.
    std::vector<std::uint32_t> ring(const Mesh& m, std::uint32_t v) const
    {
        std::set<std::uint32_t> r;
        for (std::uint32_t f : facesOf[v])
            for (std::uint32_t u : m.triangles[f])
                if (u != v)
                    r.insert(u);
        return {r.begin(), r.end()};
    }
};

// Möller-Trumbore, both sides; distance along dir or a negative value.
float rayHit(const Mesh& m, std::uint32_t f, Vec3 o, Vec3 dir)
{
    const Tri& t = m.triangles[f];
    const Vec3 p0 = m.vertices[t[0]], e1 = m.vertices[t[1]] - p0, e2 = m.vertices[t[2]] - p0;
    const Vec3 p = cross(dir, e2);
    // A determinant near zero means the ray runs parallel to the face or the face has no area. The
    // test uses the absolute value, so hits from behind the face count too.
    const float det = dot(e1, p);
    if (std::fabs(det) < 1e-12f)
        return -1;
    const float inv = 1.0f / det;
    const Vec3 s = o - p0;
    const float u = dot(s, p) * inv;
    if (u < 0 || u > 1)
        return -1;
    const Vec3 q = cross(s, e1);
    const float v = dot(dir, q) * inv;
    if (v < 0 || u + v > 1)
        return -1;
    // The distance is in units of dir, so it is a length only for a unit dir. It is negative when
    // the face lies behind the origin, which callers can treat like a miss.
    return dot(e2, q) * inv;
}

} // namespace

std::string Manifest::text() const
{
    std::ostringstream s;
    s << "holes=" << holes << "\nhole_points=" << holePoints << "\nflipped_faces=" << flippedFaces
      << "\nflipped_patches=" << flippedPatches << "\npatch_faces=" << patchFaces << "\nduplicate_faces=" << duplicates
      << "\nfins=" << fins << "\ncracks=" << cracks << "\nself_intersections=" << intersections
      << "\nshells=" << shells << "\nboundary_edges=" << boundaryEdges << "\nnon_manifold_edges=" << nonManifoldEdges
      << "\nvertex_shells=" << vertexShells << "\nnon_manifold_edges_all_faces=" << nonManifoldEdgesAllFaces
      << "\ninverted_groups=" << invertedGroups << "\ninverted_faces=" << invertedFaces << "\noutlines=" << outlines
      << "\ntriangles=" << triangles << "\n";
    return s.str();
}

// Wall and caps share no vertices, even where their rims coincide, so by index this is three
// separate open sheets. With 4 wall sides and 6 cap sides it has 8 + 14 = 22 vertices and 8 + 12 =
// 20 triangles.
Mesh cylinderWithCaps(int wallSides, int capSides)
{
    Mesh m;
    const double pi = 3.14159265358979323846;
    const auto ring = [&](int sides, float z) {
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (int k = 0; k < sides; ++k)
            m.vertices.push_back(
                {float(10 * std::cos(2 * pi * k / sides)), float(10 * std::sin(2 * pi * k / sides)), z});
        return first;
    };
    const std::uint32_t low = ring(wallSides, 0), high = ring(wallSides, 20);
    for (int k = 0; k < wallSides; ++k) {
        const std::uint32_t a = k, b = (k + 1) % wallSides;
        m.triangles.push_back({low + a, low + b, high + b});
        m.triangles.push_back({low + a, high + b, high + a});
    }
    for (const float z : {0.0f, 20.0f}) {
        const std::uint32_t rim = ring(capSides, z);
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back({0.0f, 0.0f, z});
        for (int k = 0; k < capSides; ++k) {
            const std::uint32_t a = rim + k, b = rim + (k + 1) % capSides;
            // Corners run counter-clockwise seen from above. The top cap keeps that order to face
            // up; the bottom one swaps two corners to face down.
            if (z > 0)
                m.triangles.push_back({centre, a, b});
            else
                m.triangles.push_back({centre, b, a});
        }
    }
    return m;
}

// Each block is a half-open cell range, the low corner in entries 0 to 2 and the high corner in 3
// to 5. The list must not be empty, as the bounds start from its first block. Blocks may overlap
// or touch, because only sides between an inside and an outside cell become faces. A single block
// {0,0,0,2,1,1} has 10 such sides, giving 20 triangles on 12 vertices.
Mesh blockPart(const std::vector<std::array<int, 6>>& blocks, Vec3 cell)
{
    const auto inside = [&](int i, int j, int k) {
        for (const auto& b : blocks)
            if (i >= b[0] && j >= b[1] && k >= b[2] && i < b[3] && j < b[4] && k < b[5])
                return true;
        return false;
    };
    std::array<int, 3> lo{}, hi{};
    for (int a = 0; a < 3; ++a) {
        lo[a] = blocks.front()[a];
        hi[a] = blocks.front()[a + 3];
        for (const auto& b : blocks) {
            lo[a] = std::min(lo[a], b[a]);
            hi[a] = std::max(hi[a], b[a + 3]);
        }
    }
    Mesh m;
    // Corners are looked up by their integer grid position, so neighbouring cells share vertices
    // exactly and no rounding of the scaled coordinates can split them.
    std::map<std::array<int, 3>, std::uint32_t> ids;
    const auto id = [&](std::array<int, 3> p) {
        const auto [it, fresh] = ids.emplace(p, static_cast<std::uint32_t>(m.vertices.size()));
        if (fresh)
            m.vertices.push_back({p[0] * cell.x, p[1] * cell.y, p[2] * cell.z});
        return it->second;
    };
    // Each side of a cell inside that faces a cell outside: two faces, wound
    // so that they face out of the cell.
    for (int i = lo[0]; i < hi[0]; ++i)
        for (int j = lo[1]; j < hi[1]; ++j)
            for (int k = lo[2]; k < hi[2]; ++k) {
                if (!inside(i, j, k))
                    continue;
                for (int axis = 0; axis < 3; ++axis)
                    for (const int step : {-1, 1}) {
                        std::array<int, 3> n{i, j, k};
                        n[axis] += step;
                        if (inside(n[0], n[1], n[2]))
                            continue;
                        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                        std::array<int, 3> c{i, j, k};
                        // The cell's own index is its low side; the side towards +axis lies one
                        // grid step further.
                        c[axis] += step > 0 ? 1 : 0;
                        std::array<int, 3> p00 = c, p10 = c, p11 = c, p01 = c;
                        p10[u] += 1;
                        p11[u] += 1;
                        p11[v] += 1;
                        p01[v] += 1;
                        const std::uint32_t a = id(p00), b = id(p10), q = id(p11), d = id(p01);
                        // u x v runs along +axis.
                        if (step > 0) {
                            m.triangles.push_back({a, b, q});
                            m.triangles.push_back({a, q, d});
                        } else {
                            m.triangles.push_back({a, q, b});
                            m.triangles.push_back({a, d, q});
                        }
                    }
            }
    return m;
}

// On equal distances the lowest index wins, since only a strictly smaller one replaces it. An
// empty mesh gives 0, which is then no valid index.
std::uint32_t nearestVertex(const Mesh& mesh, Vec3 point)
{
    std::uint32_t best = 0;
    for (std::uint32_t v = 1; v < mesh.vertices.size(); ++v)
        if (length(mesh.vertices[v] - point) < length(mesh.vertices[best] - point))
            best = v;
    return best;
}

// Cuts the holes first, then repeats and turns some of the faces that remain. The mesh needs at
// least one vertex, each hole centre must be a valid index, and repeatEvery and flipEvery must not
// be zero because both are divisors.
Mesh scanDefects(const Mesh& mesh, const std::vector<BallHole>& holes, int repeatEvery, int flipEvery)
{
    std::vector<std::vector<std::uint32_t>> facesOf(mesh.vertices.size());
    for (std::uint32_t f = 0; f < mesh.triangles.size(); ++f)
        for (std::uint32_t v : mesh.triangles[f])
            facesOf[v].push_back(f);
    Vec3 lo = mesh.vertices.front(), hi = lo;
    for (const Vec3& p : mesh.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const double diagonal = length(hi - lo);
    const auto distance = [&](std::uint32_t a, std::uint32_t b) {
        const double dx = double(mesh.vertices[a].x) - mesh.vertices[b].x,
                     dy = double(mesh.vertices[a].y) - mesh.vertices[b].y,
                     dz = double(mesh.vertices[a].z) - mesh.vertices[b].z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    std::vector<unsigned char> gone(mesh.triangles.size(), 0), onRim(mesh.vertices.size(), 0);
    for (const BallHole& hole : holes) {
        // The hole spreads from its centre vertex across faces that share a vertex. A wall that
        // lies inside the ball but is not reached through such faces stays whole. The order in
        // which vertices are taken has no effect on the result.
        std::vector<unsigned char> seen(mesh.vertices.size(), 0);
        std::vector<std::uint32_t> queue{hole.centre};
        seen[hole.centre] = 1;
        while (!queue.empty()) {
            const std::uint32_t v = queue.back();
            queue.pop_back();
            for (std::uint32_t f : facesOf[v]) {
                const Tri& t = mesh.triangles[f];
                double nearest = distance(t[0], hole.centre);
                for (std::uint32_t w : t)
                    nearest = std::min(nearest, distance(w, hole.centre));
                // A face goes as soon as its nearest corner is within reach, so the rim may lie
                // somewhat beyond the radius. The radius is a fraction of the bounding box
                // diagonal: 0.05 on a diagonal of 200 reaches 10 units.
                if (gone[f] || nearest > hole.radius * diagonal)
                    continue;
                gone[f] = 1;
                for (std::uint32_t w : t) {
                    onRim[w] = 1;
                    if (!seen[w]) {
                        seen[w] = 1;
                        queue.push_back(w);
                    }
                }
            }
        }
    }
    Mesh out;
    // All vertices are copied, including those no face uses any more, so the triangles need no
    // renumbering.
    out.vertices = mesh.vertices;
    int kept = 0;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        if (gone[f])
            continue;
        Tri t = mesh.triangles[f];
        // With flipEvery 100, kept faces 50, 150, 250 and so on are turned. One that touches a cut
        // face's corner is left as it is, and no other face is turned in its place.
        if (kept % flipEvery == flipEvery / 2 && !onRim[t[0]] && !onRim[t[1]] && !onRim[t[2]])
            std::swap(t[1], t[2]);
        out.triangles.push_back(t);
        // The copy is made after the turn, so both have the same winding. kept counts source faces
        // and not copies, which keeps the spacing even: with repeatEvery 50 the faces 7, 57 and
        // 107 are doubled.
        if (kept % repeatEvery == 7)
            out.triangles.push_back(t);
        ++kept;
    }
    return out;
}

// Reverses the faces along the cuts, but only on the largest sheet. Both meshes must number their
// vertices alike, because the edges are matched by index.
Mesh turnCutRims(const Mesh& cut, const Mesh& whole)
{
    const auto edgeFaces = [](const Mesh& m) {
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> faces;
        for (std::uint32_t f = 0; f < m.triangles.size(); ++f)
            for (int k = 0; k < 3; ++k)
                faces[edgeKey(m.triangles[f][k], m.triangles[f][(k + 1) % 3])].push_back(f);
        return faces;
    };
    const auto faces = edgeFaces(cut), before = edgeFaces(whole);
    // A union-find forest over the faces: each entry points towards the representative of its
    // sheet, and a face pointing to itself is one. root() shortens the path as it climbs.
    std::vector<std::uint32_t> sheet(cut.triangles.size());
    for (std::uint32_t f = 0; f < sheet.size(); ++f)
        sheet[f] = f;
    const auto root = [&](std::uint32_t f) {
        while (sheet[f] != f)
            f = sheet[f] = sheet[sheet[f]];
        return f;
    };
    // Only edges with exactly two faces join sheets, so pieces that meet at a branching edge or a
    // single vertex stay apart. Winding plays no part.
    for (const auto& [edge, users] : faces)
        if (users.size() == 2)
            sheet[root(users[0])] = root(users[1]);
    std::vector<std::uint32_t> size(sheet.size(), 0);
    for (std::uint32_t f = 0; f < sheet.size(); ++f)
        ++size[root(f)];
    const auto largest = static_cast<std::uint32_t>(std::max_element(size.begin(), size.end()) - size.begin());
    Mesh out = cut;
    for (std::uint32_t f = 0; f < out.triangles.size(); ++f) {
        Tri& t = out.triangles[f];
        bool onCut = false;
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t e = edgeKey(t[k], t[(k + 1) % 3]);
            const auto was = before.find(e);
            // A cut edge has one face now and had two before. Rims that were already open in the
            // whole mesh fail the second test and their faces are not turned on their account.
            onCut = onCut || (faces.at(e).size() == 1 && was != before.end() && was->second.size() == 2);
        }
        if (onCut && root(f) == largest)
            std::swap(t[1], t[2]);
    }
    return out;
}

// Leaves out whole quads, two triangles each, in the middle row. With n 20 and 3 holes, row 10
// loses columns 0, 6 and 12, so 794 of 800 triangles remain. Each pole is a full row of n
// vertices, which keeps id() a plain formula.
Mesh holedSphere(int n, float radius, int holes)
{
    Mesh m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double theta = pi * i / n, phi = 2 * pi * j / n;
            m.vertices.push_back({float(radius * std::sin(theta) * std::cos(phi)),
                float(radius * std::sin(theta) * std::sin(phi)), float(radius * std::cos(theta))});
        }
    }
    // The column wraps round so that the last quad of a row uses the first column's vertices and
    // the seam stays joined.
    const auto id = [n](int i, int j) { return static_cast<std::uint32_t>(i * n + (j % n)); };
    int skipped = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == n / 2 && j % (n / 4 + 1) == 0 && skipped < holes) {
                ++skipped;
                continue;
            }
            m.triangles.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            m.triangles.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    return m;
}

Mesh wavyTorus(std::size_t triangles)
{
    // Tube and ring segments in the ratio of the two circumferences.
    const double R = 40.0, r = 12.0;
    // The count asked for is a target. For 2000, half is 1000, nu is 58 and nv is 17, which makes
    // 1972 triangles. The lower limits keep a tiny request a real torus: 0 gives 9 by 3 segments,
    // 54 triangles.
    const std::size_t half = std::max<std::size_t>(triangles / 2, 24);
    std::size_t nu = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(half) * R / r)));
    nu = std::max<std::size_t>(nu, 8);
    const std::size_t nv = std::max<std::size_t>(half / nu, 3);
    Mesh m;
    m.vertices.reserve(nu * nv);
    for (std::size_t i = 0; i < nu; ++i) {
        const double u = 2 * M_PI * static_cast<double>(i) / static_cast<double>(nu);
        for (std::size_t j = 0; j < nv; ++j) {
            const double v = 2 * M_PI * static_cast<double>(j) / static_cast<double>(nv);
            // The tube radius varies by up to 12 percent. Whole numbers of waves, 5 round the ring
            // and 3 round the tube, make the surface meet itself at both seams.
            const double rr = r * (1.0 + 0.12 * std::sin(5 * u) * std::sin(3 * v));
            const double d = R + rr * std::cos(v);
            m.vertices.push_back({static_cast<float>(d * std::cos(u)), static_cast<float>(d * std::sin(u)),
                                  static_cast<float>(rr * std::sin(v))});
        }
    }
    auto id = [&](std::size_t i, std::size_t j) { return static_cast<std::uint32_t>((i % nu) * nv + (j % nv)); };
    m.triangles.reserve(2 * nu * nv);
    for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t j = 0; j < nv; ++j) {
            m.triangles.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            m.triangles.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return m;
}

// Plants the kinds of defect set in the bit mask and resets man first. The manifest counts what
// was placed, which can be less than the options ask for when no room is left. The input is never
// changed, and all positions and neighbours are taken from it.
Mesh breakMesh(const Mesh& closed, unsigned defects, const Options& o, Manifest& man)
{
    man = Manifest{};
    const Topology topo(closed);
    Mesh out = closed;
    // The same seed, mesh and options repeat the same defects with a given standard library. Each
    // kind draws from this one generator, so adding a kind also moves those planted after it.
    std::mt19937 rng(o.seed);
    std::vector<Vec3> anchors; // centres of planted defects, kept apart
    const float apart = 12.0f * topo.meanEdge;
    // A nonzero mark also tells pick() to keep away. In reversed, 1 means turn the face and 2 only
    // reserves it.
    std::vector<unsigned char> removed(closed.triangles.size(), 0), reversed(closed.triangles.size(), 0);
    std::vector<Tri> added;

    // A vertex whose 2-ring is smooth, closed and far from every defect so far.
    auto pick = [&](std::uint32_t& v) {
        if (closed.vertices.empty())
            return false;
        // The bounds are inclusive, hence the size minus one, which the check for an empty mesh
        // keeps from wrapping round.
        std::uniform_int_distribution<std::uint32_t> any(0, static_cast<std::uint32_t>(closed.vertices.size() - 1));
        for (int attempt = 0; attempt < 2000; ++attempt) {
            const std::uint32_t c = any(rng);
            const Vec3 p = closed.vertices[c];
            bool ok = topo.facesOf[c].size() >= 3;
            for (const Vec3& a : anchors)
                ok = ok && length(a - p) > apart;
            if (!ok)
                continue;
            const Vec3 n = topo.vertexNormal[c];
            std::set<std::uint32_t> twoRing{c};
            for (std::uint32_t u : topo.ring(closed, c)) {
                twoRing.insert(u);
                for (std::uint32_t w : topo.ring(closed, u))
                    twoRing.insert(w);
            }
            for (std::uint32_t u : twoRing)
                for (std::uint32_t f : topo.facesOf[u]) {
                    // Each face around the two rings must be unused and within about 37 degrees of
                    // the centre's normal, as a cosine above 0.8 requires. This keeps defects off
                    // sharp edges and off each other.
                    ok = ok && !removed[f] && !reversed[f] && dot(topo.faceNormal[f], n) > 0.8f;
                    for (int k = 0; k < 3 && ok; ++k) {
                        const Tri& t = closed.triangles[f];
                        ok = topo.edgeFaces.at(edgeKey(t[k], t[(k + 1) % 3])).size() == 2;
                    }
                }
            if (!ok)
                continue;
            v = c;
            return true;
        }
        return false;
    };
    // The face that runs a -> b along the edge, or -1.
    auto faceOnEdge = [&](std::uint32_t a, std::uint32_t b) -> std::int64_t {
        // In a consistently wound closed mesh the two faces of an edge run along it in opposite
        // directions, so at most one of them matches.
        for (std::uint32_t f : topo.edgeFaces.at(edgeKey(a, b))) {
            const Tri& t = closed.triangles[f];
            for (int k = 0; k < 3; ++k)
                if (t[k] == a && t[(k + 1) % 3] == b)
                    return f;
        }
        return -1;
    };

    // Self-intersections first: they need room at both walls.
    if (defects & SelfIntersections)
        for (int i = 0; i < o.intersections; ++i) {
            std::uint32_t v;
            bool done = false;
            for (int attempt = 0; attempt < 50 && !done && pick(v); ++attempt) {
                const Vec3 p = closed.vertices[v];
                const Vec3 inward = topo.vertexNormal[v] * -1.0f;
                std::vector<float> hits;
                // The faces at v contain the ray's origin and would answer with hits at no
                // distance, so they are left out.
                const std::set<std::uint32_t> own(topo.facesOf[v].begin(), topo.facesOf[v].end());
                for (std::uint32_t f = 0; f < closed.triangles.size(); ++f) {
                    if (own.count(f))
                        continue;
                    const float t = rayHit(closed, f, p, inward);
                    if (t > topo.meanEdge)
                        hits.push_back(t);
                }
                std::sort(hits.begin(), hits.end());
                if (hits.empty())
                    continue;
                const float wall = hits[0];
                // The tip goes past the wall by two mean edges or 15 percent of the way, whichever
                // is more. With a mean edge of 1 and the wall at 20, it ends at 23, and a second
                // wall nearer than 25 rules the vertex out.
                const float through = wall + std::max(2.0f * topo.meanEdge, 0.15f * wall);
                // The spike must end before any further wall.
                if (hits.size() > 1 && hits[1] < through + 2.0f * topo.meanEdge)
                    continue;
                const Vec3 exit = p + inward * wall;
                bool far = true;
                for (const Vec3& a : anchors)
                    far = far && length(a - exit) > apart;
                if (!far)
                    continue;
                out.vertices[v] = p + inward * through;
                // The start, the crossing and the tip are all recorded, because the spike disturbs
                // both walls and later defects must avoid each place.
                anchors.push_back(p);
                anchors.push_back(exit);
                anchors.push_back(out.vertices[v]);
                // Keep other defects off the spike's faces.
                for (std::uint32_t f : topo.facesOf[v])
                    reversed[f] = 2;
                ++man.intersections;
                done = true;
            }
        }
    if (defects & Holes)
        for (int i = 0; i < o.holes; ++i) {
            std::uint32_t v;
            if (!pick(v))
                break;
            // Taking out the whole fan round v opens one hole. Its rim has as many edges and
            // points as the fan had faces, so a fan of 6 adds 6 to both counts.
            for (std::uint32_t f : topo.facesOf[v])
                removed[f] = 1;
            anchors.push_back(closed.vertices[v]);
            ++man.holes;
            man.holePoints += static_cast<int>(topo.facesOf[v].size());
            man.boundaryEdges += static_cast<int>(topo.facesOf[v].size());
        }
    if (defects & FlippedFaces)
        for (int i = 0; i < o.flippedFaces; ++i) {
            std::uint32_t v;
            if (!pick(v))
                break;
            reversed[topo.facesOf[v][0]] = 1;
            anchors.push_back(closed.vertices[v]);
            ++man.flippedFaces;
            ++man.invertedGroups;
            ++man.invertedFaces;
        }
    if (defects & FlippedPatches)
        for (int i = 0; i < o.flippedPatches; ++i) {
            std::uint32_t v;
            if (!pick(v))
                break;
            // The whole fan is turned together, so it makes one inverted group of several faces,
            // where a single flipped face is a group of one.
            for (std::uint32_t f : topo.facesOf[v])
                reversed[f] = 1;
            anchors.push_back(closed.vertices[v]);
            ++man.flippedPatches;
            ++man.invertedGroups;
            man.patchFaces += static_cast<int>(topo.facesOf[v].size());
            man.invertedFaces += static_cast<int>(topo.facesOf[v].size());
        }
    if (defects & DuplicateFaces)
        for (int i = 0; i < o.duplicates; ++i) {
            std::uint32_t v;
            if (!pick(v))
                break;
            // The copy keeps the winding of its source and uses the same three vertices.
            added.push_back(closed.triangles[topo.facesOf[v][0]]);
            anchors.push_back(closed.vertices[v]);
            ++man.duplicates;
            // Each of its three edges now has three uses.
            man.nonManifoldEdgesAllFaces += 3;
        }
    if (defects & Fins)
        for (int i = 0; i < o.fins; ++i) {
            std::uint32_t v;
            if (!pick(v))
                break;
            const std::uint32_t w = topo.ring(closed, v)[0];
            const Vec3 mid = (closed.vertices[v] + closed.vertices[w]) * 0.5f;
            const Vec3 apex = mid + topo.vertexNormal[v] * (2.0f * topo.meanEdge);
            out.vertices.push_back(apex);
            // The fin stands on the edge v to w, which then has three faces. Its two other edges
            // meet at the new apex and have one face each, hence two boundary edges.
            added.push_back({v, w, static_cast<std::uint32_t>(out.vertices.size() - 1)});
            anchors.push_back(closed.vertices[v]);
            ++man.fins;
            ++man.nonManifoldEdges;
            ++man.nonManifoldEdgesAllFaces;
            ++man.outlines;
            man.boundaryEdges += 2;
        }
    if (defects & Cracks)
        for (int i = 0; i < o.cracks; ++i) {
            std::uint32_t v;
            if (!pick(v))
                break;
            const std::uint32_t w = topo.ring(closed, v)[0];
            // The face running w -> v gets the middle vertex; the other keeps
            // the long edge.
            const std::int64_t f = faceOnEdge(w, v);
            if (f < 0)
                break;
            const Tri t = closed.triangles[static_cast<std::size_t>(f)];
            // Finds the corner opposite the edge. The starting value only serves to initialise g;
            // the loop replaces it with the corner that is neither v nor w.
            std::uint32_t g = t[0];
            for (std::uint32_t x : t)
                if (x != v && x != w)
                    g = x;
            // Just off the long edge, towards the split face's far corner:
            // a crack as files carry them, found by the check's tolerance
            // and touching no face beyond its corners.
            const Vec3 mid = (closed.vertices[v] + closed.vertices[w]) * 0.5f;
            out.vertices.push_back(mid + (closed.vertices[g] - mid) * 2e-5f);
            const auto m = static_cast<std::uint32_t>(out.vertices.size() - 1);
            removed[static_cast<std::size_t>(f)] = 1;
            // Both halves keep the direction w to v of the face they replace, so the split does
            // not invert anything.
            added.push_back({w, m, g});
            added.push_back({m, v, g});
            anchors.push_back(closed.vertices[v]);
            ++man.cracks;
            // The long edge keeps just its other face, and the two short edges through the new
            // vertex have one face each: three open edges per crack.
            man.boundaryEdges += 3;
        }

    Mesh result;
    result.vertices = out.vertices;
    // Surviving faces keep their order and the added ones follow. Removed faces are skipped before
    // the turn, and only mark 1 turns a face, so the reserved faces of a spike come out unchanged.
    for (std::size_t f = 0; f < closed.triangles.size(); ++f) {
        if (removed[f])
            continue;
        Tri t = closed.triangles[f];
        if (reversed[f] == 1)
            std::swap(t[1], t[2]);
        result.triangles.push_back(t);
    }
    result.triangles.insert(result.triangles.end(), added.begin(), added.end());
    // Takes the input to be one connected surface. A fin hangs on a branching edge and counts as a
    // shell of its own, so two fins give 3, but by shared vertices everything is still one piece.
    man.shells = 1 + man.fins;
    man.vertexShells = result.triangles.empty() ? 0 : 1;
    man.triangles = result.triangles.size();
    return result;
}

// Writes binary STL: an 80-byte header, a 4-byte count and 50 bytes per triangle, so two triangles
// make 184 bytes. Shared corners are written out again for each face.
bool writeStl(const std::string& path, const Mesh& mesh)
{
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    char header[80] = {};
    // Text STL files start with the word "solid"; this header does not, so readers that go by the
    // first word take the file as binary.
    std::snprintf(header, sizeof header, "broken mesh");
    f.write(header, 80);
    const auto count = static_cast<std::uint32_t>(mesh.triangles.size());
    f.write(reinterpret_cast<const char*>(&count), 4);
    std::vector<char> buf(50);
    for (const Tri& t : mesh.triangles) {
        const Vec3 a = mesh.vertices[t[0]], b = mesh.vertices[t[1]], c = mesh.vertices[t[2]];
        const Vec3 n = unit(cross(b - a, c - a));
        const float v[12] = {n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
        std::memcpy(buf.data(), v, 48);
        buf[48] = buf[49] = 0;
        f.write(buf.data(), 50);
    }
    return static_cast<bool>(f);
}

// Accepts triangles only; a face with another corner count fails. On false, mesh may be partly
// filled and must not be used.
bool readOff(const std::string& path, Mesh& mesh)
{
    mesh = Mesh{};
    std::ifstream in(path);
    std::string magic;
    std::size_t vertices = 0, faces = 0, edges = 0;
    if (!(in >> magic >> vertices >> faces >> edges) || magic != "OFF")
        return false;
    mesh.vertices.resize(vertices);
    for (Vec3& v : mesh.vertices)
        in >> v.x >> v.y >> v.z;
    mesh.triangles.resize(faces);
    for (Tri& t : mesh.triangles) {
        int corners = 0;
        in >> corners >> t[0] >> t[1] >> t[2];
        if (corners != 3)
            return false;
    }
    // The indices are checked once all faces are read, so a mesh returned with true can be indexed
    // without further tests.
    for (const Tri& t : mesh.triangles)
        for (std::uint32_t v : t)
            if (v >= vertices)
                return false;
    return static_cast<bool>(in);
}

bool readStl(const std::string& path, Mesh& mesh)
{
    mesh = Mesh{};
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<Vec3> corners;
    bool binary = data.size() >= 84;
    if (binary) {
        std::uint32_t n = 0;
        std::memcpy(&n, data.data() + 80, 4);
        // The format is told by size alone: the file must be exactly as long as its triangle count
        // demands. The header text is no guide, since a binary file may start with "solid" too.
        binary = data.size() == 84 + 50ull * n;
        for (std::uint32_t i = 0; binary && i < n; ++i) {
            float v[12];
            std::memcpy(v, data.data() + 84 + 50ull * i, 48);
            // The first three floats are the stored normal, which is ignored. Corner k starts at
            // float 3 + 3k, so the last one uses floats 9 to 11.
            for (int k = 0; k < 3; ++k)
                corners.push_back({v[3 + 3 * k], v[4 + 3 * k], v[5 + 3 * k]});
        }
    }
    if (!binary) {
        std::istringstream in(data);
        std::string word;
        // For text files only the numbers after each "vertex" are used; all other words are
        // skipped. Three corners in a row make a face, so none at all or a leftover fails.
        while (in >> word)
            if (word == "vertex") {
                Vec3 p;
                in >> p.x >> p.y >> p.z;
                corners.push_back(p);
            }
        if (corners.empty() || corners.size() % 3 != 0)
            return false;
    }
    // STL repeats the corners for each face, so they are merged here by their exact bits. Points
    // that differ by the smallest rounding stay separate, which keeps cracks open, while separate
    // vertices with identical coordinates become one.
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> ids;
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        Tri t;
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = corners[i + static_cast<std::size_t>(k)];
            std::array<std::uint32_t, 3> key;
            std::memcpy(key.data(), &p, 12);
            auto it = ids.emplace(key, static_cast<std::uint32_t>(mesh.vertices.size())).first;
            // The id equals the vertex count only when emplace has just added it, because ids
            // given earlier are all smaller.
            if (it->second == mesh.vertices.size())
                mesh.vertices.push_back(p);
            t[static_cast<std::size_t>(k)] = it->second;
        }
        mesh.triangles.push_back(t);
    }
    return true;
}

} // namespace brokenmesh
