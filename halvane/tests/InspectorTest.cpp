/*
 * Checks the mesh inspector from three sides: small hand-made meshes with counts worked out by
 * hand, an independent oracle (CGAL through meshkernel, a plain loop over pairs, or a hash table
 * of edges), and agreement between the inspector's own combined and separate searches. The helpers
 * build or join indexed meshes, which the tests pass to inspect or to a single detector. Pair
 * lists hold triangle indices, so numbering and order matter wherever two lists are compared
 * unsorted. Random numbers drawn here come from fixed seeds, and counters at the end of several
 * tests make sure the interesting cases came up.
 */
#include "MeshIO.h"
#include "MeshInspector.h"
#include "RepairShapes.h"
#include "TestSupport.h"

#include "meshkernel/SelfIntersections.h"

#include "BrokenMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <unordered_map>

using hlv::MeshData;
using hlv::MeshInspector;
using hlv::Vec3f;

namespace {

// Triangle indices refer to places in v. Equal positions are added again rather than merged, and
// the tables depend on that to tell a shared vertex from a mere shared position.
MeshData fromLists(const std::vector<Vec3f>& v, const std::vector<std::array<unsigned, 3>>& t)
{
    MeshData m;
    for (const auto& p : v) {
        m.addVertex(p);
    }
    for (const auto& f : t) {
        m.addTriangle(f[0], f[1], f[2]);
    }
    return m;
}

// Walks from the shared vertex may or may not close: the start order of
// the walks decides.
constexpr std::uint64_t kAnyHoles = ~std::uint64_t(0);

// Edge counts go by vertex index: a boundary edge has one use, a non-manifold edge three or more.
// A shell is held together by shared vertices, not only by shared edges, so the two triangles
// meeting in one vertex below are one shell of size 2. The reversed list is compared as a vector
// and has to be in ascending order.
struct InspectCase {
    const char* name;
    MeshData mesh;
    std::uint64_t shells;
    std::vector<std::uint64_t> shellSizes;
    std::uint64_t boundary;
    std::uint64_t nonManifold;
    std::uint64_t holes;
    std::vector<std::uint32_t> reversed;
};

} // namespace

TEST(MeshInspector, ReportTable)
{
    const std::vector<Vec3f> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Vec3f> five = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    // Vertex 0 is the origin, so the tetrahedron's signed volume comes only from the face without
    // it. Listed as {1, 2, 3} that face adds 1/6, as {1, 3, 2} it gives -1/6: turning it gets all
    // four reported, while turning {0, 1, 3} leaves the volume positive and only that face is
    // reported. In the same-way pairs the triangle of area 1 is the reference and the one of area
    // 0.5 is reported. The degenerate triangle uses edge 0-1 twice and edge 0-0 once, hence one
    // boundary edge and no hole.
    std::vector<InspectCase> cases = {
        {"single triangle", fromLists(tet, {{0, 1, 2}}), 1, {1}, 3, 0, 1, {}},
        {"closed tetrahedron", fromLists(tet, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}), 1, {4}, 0, 0, 0, {}},
        {"all reversed", fromLists(tet, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}), 1, {4}, 0, 0, 0,
            {0, 1, 2, 3}},
        {"one face turned makes it inside out", fromLists(tet, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 3, 2}}), 1,
            {4}, 0, 0, 0, {0, 1, 2, 3}},
        // Volume stays positive: the seed (triangle 3) reaches the turned
        // triangle across an edge both run the same way.
        {"turned face found by the walk", fromLists(tet, {{0, 2, 1}, {0, 3, 1}, {0, 3, 2}, {1, 2, 3}}), 1, {4}, 0,
            0, 0, {1}},
        {"turned face listed last", fromLists(tet, {{0, 2, 1}, {0, 3, 2}, {1, 2, 3}, {0, 3, 1}}), 1, {4}, 0, 0, 0,
            {3}},
        // Same-way pair: reported whichever triangle is larger.
        {"same-way pair, first larger", fromLists({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, -1, 0}},
                                            {{0, 1, 2}, {0, 1, 3}}),
            1, {2}, 4, 0, 0, {1}},
        {"same-way pair, second larger", fromLists({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -2, 0}},
                                             {{0, 1, 2}, {0, 1, 3}}),
            1, {2}, 4, 0, 0, {0}},
        {"shared vertex only", fromLists({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                                   {{0, 1, 2}, {0, 3, 4}}),
            1, {2}, 6, 0, kAnyHoles, {}},
        // Three sheets on one edge: the third runs it as the first does and
        // against the second, so no winding is compared across it and none
        // is reported.
        {"three on one edge", fromLists(five, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}), 1, {3}, 6, 1, 0, {}},
        {"degenerate triangle", fromLists(tet, {{0, 0, 1}}), 1, {1}, 1, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = MeshInspector::inspect(c.mesh);
        EXPECT_EQ(r.shellCount, c.shells);
        EXPECT_EQ(r.shellSizes, c.shellSizes);
        EXPECT_EQ(r.boundaryEdgeCount, c.boundary);
        EXPECT_EQ(r.nonManifoldEdgeCount, c.nonManifold);
        if (c.holes != kAnyHoles) {
            EXPECT_EQ(r.holeCount, c.holes);
        }
        EXPECT_EQ(r.holeLoops.size(), r.holeCount);
        EXPECT_EQ(r.reversedTriangles, c.reversed);
        EXPECT_EQ(r.reversedTriangleCount, c.reversed.size());
        // 9 occurs as no expected count, so an output left unset would show up.
        std::uint64_t nm = 9, b = 9;
        MeshInspector::detectBadEdges(c.mesh, nm, b);
        EXPECT_EQ(nm, c.nonManifold);
        EXPECT_EQ(b, c.boundary);
    }
}

TEST(MeshInspector, SingleTriangleLoopKeepsWindingOrder)
{
    MeshData m = hlvtest::tetrahedron();
    m.triangles.resize(1); // (0, 2, 1)
    const auto r = MeshInspector::inspect(m);
    ASSERT_EQ(r.holeLoops.size(), 1u);
    auto loop = r.holeLoops[0];
    // A closed loop may be reported from any of its vertices. Turning it until 0 comes first
    // removes that freedom but keeps the direction, so {0, 1, 2} would still fail. If 0 were
    // missing, find would return the end, rotate would change nothing and the comparison would
    // fail.
    std::rotate(loop.begin(), std::find(loop.begin(), loop.end(), 0u), loop.end());
    EXPECT_EQ(loop, (std::vector<std::uint32_t>{0, 2, 1}));
}

TEST(MeshInspector, EmptyMeshGivesZeroReportAndOneWarning)
{
    hlvtest::LogCapture log;
    MeshData noTriangles;
    noTriangles.addVertex(0, 0, 0);
    // Its one triangle names vertices that do not exist, so the emptiness test has to come before
    // any vertex is read.
    MeshData noVertices;
    noVertices.addTriangle(0, 1, 2);
    for (const MeshData* m : {&noTriangles, &noVertices}) {
        const auto r = MeshInspector::inspect(*m);
        EXPECT_EQ(r.shellCount, 0u);
        EXPECT_EQ(r.boundaryEdgeCount, 0u);
        EXPECT_EQ(r.totalTimeMs, 0.0);
        std::uint64_t nm = 7, b = 7;
        MeshInspector::detectBadEdges(*m, nm, b);
        EXPECT_EQ(nm, 0u);
        EXPECT_EQ(b, 0u);
    }
    // Two meshes go through two calls each, yet only two lines are logged: inspect warns and
    // detectBadEdges stays silent.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.has(hlv::LogLevel::Warning, "MeshInspector: empty mesh"));
}

TEST(MeshInspector, ShellsOfAManyPieceMeshAreCountedAndOrientedInParallel)
{
    // 40 spheres, every third one inside out: the inside-out verdict covers
    // whole shells, found by the parallel step.
    MeshData all;
    std::uint64_t expectedReversed = 0;
    for (int i = 0; i < 40; ++i) {
        // Level 1 has 80 triangles and level 2 has 320. With radius 1 and centres 3 apart,
        // neighbours keep a gap of 1 and cannot intersect. The spheres turned over are 0, 3, ...,
        // 39: seven of each level, so 7 * 80 + 7 * 320 = 2800 triangles are expected as reversed.
        MeshData s = hlvtest::icosphere(1 + i % 2, 1.0f, Vec3f(3.0f * i, 0, 0));
        if (i % 3 == 0) {
            s.flipNormals();
            expectedReversed += s.triangles.size();
        }
        const auto base = static_cast<unsigned>(all.vertices.size());
        for (const auto& p : s.vertices) {
            all.addVertex(p);
        }
        for (const auto& t : s.triangles) {
            all.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
        }
    }
    const auto r = MeshInspector::inspect(all);
    EXPECT_EQ(r.shellCount, 40u);
    // Sizes come largest first, not in the order of the input: the first sphere added has 80
    // triangles and the last one 320.
    EXPECT_EQ(r.shellSizes.front(), 320u);
    EXPECT_EQ(r.shellSizes.back(), 80u);
    EXPECT_EQ(r.reversedTriangleCount, expectedReversed);
    EXPECT_TRUE(std::is_sorted(r.reversedTriangles.begin(), r.reversedTriangles.end()));
    EXPECT_EQ(r.selfIntersectionCount, 0u);
}

// ---- exact intersection tests ----

namespace {

// CGAL's answer for two triangles on separate corners.
bool oracleIntersect(const std::array<Vec3f, 6>& p)
{
    float xyz[18];
    for (int i = 0; i < 6; ++i) {
        xyz[3 * i] = p[i][0];
        xyz[3 * i + 1] = p[i][1];
        xyz[3 * i + 2] = p[i][2];
    }
    // Six different indices keep the kernel from seeing a shared vertex where two corners merely
    // coincide, so such a contact is counted as an intersection.
    const std::uint32_t idx[6] = {0, 1, 2, 3, 4, 5};
    return !meshkernel::selfIntersectingPairs(xyz, 6, idx, 2).empty();
}

} // namespace

TEST(TrianglesIntersect, RandomPairsAgreeWithCgal)
{
    std::mt19937 rng(24);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        std::array<Vec3f, 6> p;
        for (auto& v : p) {
            v = Vec3f(d(rng), d(rng), d(rng));
        }
        const bool ours = hlv::detail::trianglesIntersect(p[0], p[1], p[2], p[3], p[4], p[5]);
        ASSERT_EQ(ours, oracleIntersect(p)) << "pair " << i;
        hits += ours ? 1 : 0;
    }
    EXPECT_GT(hits, 1000); // both answers well represented
}

TEST(TrianglesIntersect, AdversarialPairsAgreeWithCgalBeyondSharedCorners)
{
    // Coplanar, touching, grazing and lattice pairs; where the two
    // triangles only meet at a corner position both have, the exact test
    // must say no while CGAL (which counts any contact) says yes.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> g(0, 3);
    int compared = 0, sharedCorner = 0;
    for (int i = 0; i < 20000; ++i) {
        std::array<Vec3f, 6> p;
        // Even rounds put both triangles in z = 0; odd rounds use the layers z = 0 and z = 1. With
        // x and y limited to 0 to 3, corners often coincide or lie on the other triangle's edges.
        const bool flat = i % 2 == 0;
        for (auto& v : p) {
            v = Vec3f(float(g(rng)), float(g(rng)), flat ? 0.0f : float(g(rng) % 2));
        }
        // Skip degenerate triangles: the exact test has no rule for them.
        const auto degenerate = [](const Vec3f& a, const Vec3f& b, const Vec3f& c) {
            // The cross product of small integers is exact in float, so a comparison with 0 finds
            // collinear corners without a tolerance.
            return (b - a).cross(c - a).lengthSqr() == 0.0f;
        };
        if (degenerate(p[0], p[1], p[2]) || degenerate(p[3], p[4], p[5])) {
            continue;
        }
        const bool ours = hlv::detail::trianglesIntersect(p[0], p[1], p[2], p[3], p[4], p[5]);
        const bool swapped = hlv::detail::trianglesIntersect(p[3], p[4], p[5], p[0], p[1], p[2]);
        ASSERT_EQ(ours, swapped) << "pair " << i << " " << p[0] << p[1] << p[2] << p[3] << p[4] << p[5];
        // Counts corners at equal positions. Neither triangle has a repeated corner at this point,
        // so the count runs from 0 to 3.
        int common = 0;
        for (int a = 0; a < 3; ++a) {
            for (int b = 3; b < 6; ++b) {
                common += p[a] == p[b] ? 1 : 0;
            }
        }
        const bool cgal = oracleIntersect(p);
        // Lattice points: the double determinant is exact.
        const auto side = [&](const Vec3f& q) {
            const Vec3f n = (p[1] - p[0]).cross(p[2] - p[0]);
            return n.dot(q - p[0]);
        };
        const bool coplanar = side(p[3]) == 0.0f && side(p[4]) == 0.0f && side(p[5]) == 0.0f;
        if (common > 0 || flat || coplanar) {
            // Contact rules differ (coincident corners, touching coplanar
            // edges); the exact test never claims more than CGAL sees.
            if (ours) {
                ASSERT_TRUE(cgal) << "pair " << i;
            }
            sharedCorner += common > 0 ? 1 : 0;
            continue;
        }
        ASSERT_EQ(ours, cgal) << "pair " << i << " " << p[0] << p[1] << p[2] << p[3] << p[4] << p[5];
        ++compared;
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(sharedCorner, 1000);
}

TEST(TrianglesIntersect, ContactTable)
{
    struct Case {
        const char* name;
        std::array<Vec3f, 6> p;
        bool expected;
    };
    // In different planes a corner touching the other's edge or interior counts, but two corners
    // at one position do not. In one plane the triangles have to share area: contact along the
    // edge from x = 1 to x = 2 is not enough. Two triangles with the same corners also give false
    // here and are left to the overlap search. In the star no corner lies inside the other
    // triangle, so only the crossing edges give it away.
    const std::vector<Case> cases = {
        {"corner on corner only", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 1}, {0, -1, 1}}}, false},
        {"corner on the other's edge", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, -1, 1}, {1, -1, -1}}}, true},
        {"corner in the other's interior",
            {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, {1, 1, 1}}}, true},
        {"edge through interior", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}, {3, 3, 1}}},
            true},
        {"apart", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}, false},
        {"coplanar, corner strictly inside", {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {5, 1, 0}, {1, 5, 0}}},
            true},
        {"coplanar, touching along part of an edge",
            {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {3, 0, 0}, {2, -2, 0}}}, false},
        {"coplanar, touching at a point", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 0, 0}, {4, 0, 0}, {3, -2, 0}}},
            false},
        {"coplanar, same corners", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}}}, false},
        {"coplanar, crossing edges (star)",
            {{{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, {0, 2, 0}, {4, 2, 0}, {2, -1, 0}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& p = c.p;
        EXPECT_EQ(hlv::detail::trianglesIntersect(p[0], p[1], p[2], p[3], p[4], p[5]), c.expected);
    }
}

TEST(MeshInspector, SelfIntersectionAndOverlapTable)
{
    struct Case {
        const char* name;
        MeshData mesh;
        std::size_t intersecting;
        std::size_t overlapping;
    };
    // The two searches answer different questions, and a pair may be in both, one or neither.
    // Triangles sharing an edge are not counted as intersecting, but they overlap when folded to
    // the same side: with the third corner at y = 0.8 they do, at y = -0.8 they do not. Copies
    // under other indices only overlap. A coplanar pair with a corner inside does both. The
    // degenerate triangle is a segment from x = 0 to x = 2 that cuts through the other one in its
    // plane; it intersects but covers no area.
    const std::vector<Case> cases = {
        {"shared edge folded flat", fromLists({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.8f, 0}},
                                        {{0, 1, 2}, {0, 1, 3}}),
            0, 1},
        {"shared edge side by side", fromLists({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, -0.8f, 0}},
                                         {{0, 1, 2}, {0, 1, 3}}),
            0, 0},
        {"shared corner, apart", fromLists({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {0, -1, 1}},
                                     {{0, 1, 2}, {0, 3, 4}}),
            0, 0},
        {"shared corner, crossing elsewhere",
            fromLists({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, -1}, {1, 1, 1}}, {{0, 1, 2}, {0, 3, 4}}), 1, 0},
        {"same positions, other indices",
            fromLists({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {3, 5, 4}}),
            0, 1},
        {"coplanar corner inside", fromLists({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {5, 1, 0}, {1, 5, 0}},
                                       {{0, 1, 2}, {3, 4, 5}}),
            1, 1},
        {"degenerate lower triangle", fromLists({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {2, -1, 0}, {1, 1, 0}},
                                          {{0, 1, 2}, {3, 4, 5}}),
            1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pair (7, 9) cannot come from these two-triangle meshes, so the size checks fail if a
        // search adds to the list instead of replacing it. The last argument 0 sets no limit on
        // the number of pairs.
        hlv::TrianglePairList pairs = {{7, 9}};
        EXPECT_EQ(MeshInspector::detectSelfIntersections(c.mesh, &pairs, 0), c.intersecting);
        EXPECT_EQ(pairs.size(), c.intersecting);
        EXPECT_EQ(MeshInspector::detectOverlappingTriangles(c.mesh, &pairs, 0), c.overlapping);
        EXPECT_EQ(pairs.size(), c.overlapping);
    }
    // Fewer than two triangles: 0 and the list untouched.
    hlv::TrianglePairList kept = {{1, 2}};
    MeshData one = hlvtest::tetrahedron();
    one.triangles.resize(1);
    EXPECT_EQ(MeshInspector::detectSelfIntersections(one, &kept, 0), 0u);
    EXPECT_EQ(kept.size(), 1u);
}

TEST(MeshInspector, WholeMeshesAgreeWithCgalAndLimitsHold)
{
    // Two noisy spheres pushed into each other: many crossing pairs, no
    // shared-edge folds.
    MeshData m = hlvtest::icosphere(3, 1.0f);
    MeshData other = hlvtest::icosphere(3, 1.0f, Vec3f(0.7f, 0.2f, 0.1f));
    const auto base = static_cast<unsigned>(m.vertices.size());
    for (const auto& p : other.vertices) {
        m.addVertex(p);
    }
    for (const auto& t : other.triangles) {
        m.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
    }
    hlvtest::addNoise(m, 0.01f, 3);
    std::vector<float> xyz;
    for (const auto& p : m.vertices) {
        xyz.insert(xyz.end(), {p[0], p[1], p[2]});
    }
    std::vector<std::uint32_t> idx;
    for (const auto& t : m.triangles) {
        idx.insert(idx.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    auto expected = meshkernel::selfIntersectingPairs(xyz.data(), m.vertices.size(), idx.data(), m.triangles.size());
    hlv::TrianglePairList pairs;
    MeshInspector::detectSelfIntersections(m, &pairs, 0);
    std::set<std::pair<std::uint32_t, std::uint32_t>> unique(pairs.begin(), pairs.end());
    EXPECT_EQ(unique.size(), pairs.size());
    for (const auto& [a, b] : pairs) {
        EXPECT_LT(a, b);
    }
    std::sort(pairs.begin(), pairs.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(pairs, expected);

    const auto report = MeshInspector::inspect(m);
    EXPECT_EQ(report.selfIntersectionCount, expected.size());
    std::set<std::uint32_t> tris;
    for (const auto& [a, b] : expected) {
        tris.insert(a);
        tris.insert(b);
    }
    // A triangle is counted once however many pairs it is in. A count strictly below two per pair
    // shows that some triangle is in more than one.
    EXPECT_EQ(report.selfIntersectingTriangleCount, tris.size());
    EXPECT_LT(report.selfIntersectingTriangleCount, 2 * report.selfIntersectionCount);

    hlv::TrianglePairList three;
    // The limit cuts off the returned count as well as the list: 3, although more than 100 pairs
    // exist.
    EXPECT_EQ(MeshInspector::detectSelfIntersections(m, &three, 3), 3u);
    EXPECT_EQ(three.size(), 3u);
}

namespace {

hlv::MeshData fromBroken(const brokenmesh::Mesh& b)
{
    hlv::MeshData m;
    for (const auto& p : b.vertices) {
        m.addVertex(Vec3f(p.x, p.y, p.z));
    }
    for (const auto& t : b.triangles) {
        m.addTriangle(t[0], t[1], t[2]);
    }
    return m;
}

// Adds other behind m with its indices raised by m's old vertex count, which must be read before
// the first vertex is added. other has to be a different mesh, because the loops walk its vectors
// while those of m grow.
void appendMesh(hlv::MeshData& m, const hlv::MeshData& other)
{
    const auto base = static_cast<unsigned>(m.vertices.size());
    for (const auto& p : other.vertices) {
        m.addVertex(p);
    }
    for (const auto& t : other.triangles) {
        m.addTriangle(base + t.indices[0], base + t.indices[1], base + t.indices[2]);
    }
}

// A flat grid of right triangles in z = 0 with step 1, seen from +z.
hlv::MeshData flatGrid(int cells, Vec3f offset)
{
    hlv::MeshData m;
    for (int y = 0; y <= cells; ++y) {
        for (int x = 0; x <= cells; ++x) {
            m.addVertex(offset + Vec3f(float(x), float(y), 0.0f));
        }
    }
    // Vertices are stored row by row, cells + 1 to a row: with 12 cells, at(0, 1) is 13 and the
    // grid has 169 vertices and 288 triangles. Both triangles of a cell run counter-clockwise seen
    // from +z and share the diagonal from its lower left corner.
    const auto at = [cells](int x, int y) { return static_cast<unsigned>(y * (cells + 1) + x); };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            m.addTriangle(at(x, y), at(x + 1, y), at(x + 1, y + 1));
            m.addTriangle(at(x, y), at(x + 1, y + 1), at(x, y + 1));
        }
    }
    return m;
}

} // namespace

TEST(MeshInspector, OneSearchGivesTheListsOfTheSeparateSearches)
{
    struct Case {
        std::string name;
        MeshData mesh;
        // True demands a non-empty list. False demands nothing: the list may still hold pairs, and
        // is compared with the separate search all the same.
        bool expectCrossing;
        bool expectOverlap;
    };
    std::vector<Case> cases;
    for (const char* file : {"stl/Wuson.stl", "stl/Spider_binary.stl", "stl/3DSMaxExport.STL",
             "stl/sphereWithHole.stl", "stl/prusa-shapes/bunny.stl", "stl/prusa-shapes/M3x10_screw.stl"}) {
        MeshData m;
        ASSERT_EQ(hlv::readMesh(hlvtest::dataDir() + "/" + file, m, hlv::Winding::AsStored), 0) << file;
        cases.push_back({file, std::move(m), false, false});
    }
    {
        // Holes, flips, duplicated faces, fins, cracks and walls pushed through.
        brokenmesh::Manifest manifest;
        const auto broken = brokenmesh::breakMesh(
            brokenmesh::wavyTorus(20000), brokenmesh::AllDefects, brokenmesh::Options(), manifest);
        ASSERT_GT(manifest.duplicates, 0);
        ASSERT_GT(manifest.intersections, 0);
        cases.push_back({"broken torus", fromBroken(broken), true, true});
    }
    {
        // Two noisy spheres through each other: crossings only.
        MeshData m = hlvtest::icosphere(3, 1.0f);
        appendMesh(m, hlvtest::icosphere(3, 1.0f, Vec3f(0.7f, 0.2f, 0.1f)));
        hlvtest::addNoise(m, 0.01f, 3);
        cases.push_back({"crossing spheres", std::move(m), true, false});
    }
    {
        // Coplanar sheets shifted by half a cell and by whole cells (shared
        // edges, same positions on other vertices), a sheet folded back over
        // its neighbour, a sheet standing across them, copies of whole
        // triangles with other indices and an infinite corner in the plane.
        MeshData m = flatGrid(12, Vec3f(0, 0, 0));
        appendMesh(m, flatGrid(6, Vec3f(0.5f, 0.5f, 0.0f)));
        appendMesh(m, flatGrid(4, Vec3f(3.0f, 2.0f, 0.0f)));
        const unsigned a = m.addVertex(Vec3f(20, 0, 0)), b = m.addVertex(Vec3f(20, 1, 0));
        // Both third corners lie left of the edge at x = 20, so the two triangles share an edge
        // and cover common area.
        m.addTriangle(a, b, m.addVertex(Vec3f(19.5f, 0.5f, 0)));
        m.addTriangle(a, b, m.addVertex(Vec3f(19.2f, 0.7f, 0)));
        for (unsigned t = 0; t < 10; ++t) {
            // The triangle and its three positions are copied before anything is added, since new
            // vertices may move the vector's storage. Swapping the last two corners below gives
            // each copy the opposite winding.
            const auto tri = m.triangles[7 * t];
            const Vec3f p[3] = {m.vertices[tri.indices[0]], m.vertices[tri.indices[1]], m.vertices[tri.indices[2]]};
            const unsigned c0 = m.addVertex(p[0]), c1 = m.addVertex(p[1]), c2 = m.addVertex(p[2]);
            m.addTriangle(c0, c2, c1);
        }
        const unsigned s0 = m.addVertex(Vec3f(2.2f, 3.3f, -1)), s1 = m.addVertex(Vec3f(9.7f, 4.1f, -1));
        m.addTriangle(s0, s1, m.addVertex(Vec3f(5.1f, 3.9f, 2)));
        const unsigned i0 = m.addVertex(Vec3f(1.5f, 1.5f, 0)), i1 = m.addVertex(Vec3f(2.5f, 1.5f, 0));
        // With an infinite corner, products such as 0 * infinity turn into NaN; the searches have
        // to agree on such a triangle too. The next one is its finite neighbour on the same edge.
        m.addTriangle(i0, i1, m.addVertex(Vec3f(std::numeric_limits<float>::infinity(), 2.5f, 0)));
        m.addTriangle(i0, i1, m.addVertex(Vec3f(2.0f, 2.5f, 0)));
        cases.push_back({"coplanar sheets", std::move(m), true, true});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old entries have to disappear, since the lists are compared whole. No sorting is
        // done: the combined search has to give the pairs in the order of the separate ones.
        hlv::TrianglePairList crossing = {{7, 9}}, overlapping = {{7, 9}};
        MeshInspector::detectCrossingAndOverlappingPairs(c.mesh, crossing, overlapping);
        hlv::TrianglePairList expectedCrossing, expectedOverlapping;
        MeshInspector::detectCrossingPairs(c.mesh, &expectedCrossing);
        MeshInspector::detectOverlappingTriangles(c.mesh, &expectedOverlapping, 0);
        EXPECT_EQ(crossing, expectedCrossing);
        EXPECT_EQ(overlapping, expectedOverlapping);
        // All intersecting pairs (coplanar ones too) with the overlaps, and
        // the inspection that collects the overlaps in its own search: one
        // search each, the lists of the separate searches.
        hlv::TrianglePairList intersecting = {{7, 9}}, overlapping2 = {{7, 9}}, expectedIntersecting;
        MeshInspector::detectSelfIntersections(c.mesh, &expectedIntersecting, 0);
        // The counter is only meaningful as a difference. It is read directly before the call, and
        // again before the second inspection, because the calls in between may search as well.
        std::uint64_t searches = hlv::detail::pairSearchCount();
        MeshInspector::detectIntersectingAndOverlappingPairs(c.mesh, intersecting, overlapping2);
        EXPECT_EQ(hlv::detail::pairSearchCount() - searches, 1u);
        EXPECT_EQ(intersecting, expectedIntersecting);
        EXPECT_EQ(overlapping2, expectedOverlapping);
        const hlv::InspectionReport plain = MeshInspector::inspect(c.mesh);
        hlv::TrianglePairList inspectedOverlaps;
        searches = hlv::detail::pairSearchCount();
        const hlv::InspectionReport withOverlaps = MeshInspector::inspect(c.mesh, &inspectedOverlaps);
        EXPECT_EQ(hlv::detail::pairSearchCount() - searches, 1u);
        EXPECT_EQ(inspectedOverlaps, expectedOverlapping);
        EXPECT_EQ(withOverlaps.selfIntersectionPairs, plain.selfIntersectionPairs);
        EXPECT_EQ(withOverlaps.selfIntersectionCount, plain.selfIntersectionCount);
        EXPECT_EQ(withOverlaps.selfIntersectingTriangleCount, plain.selfIntersectingTriangleCount);
        EXPECT_EQ(withOverlaps.reversedTriangles, plain.reversedTriangles);
        EXPECT_EQ(withOverlaps.holeCount, plain.holeCount);
        EXPECT_EQ(withOverlaps.shellSizes, plain.shellSizes);
        if (c.expectCrossing) {
            EXPECT_FALSE(crossing.empty());
        }
        if (c.expectOverlap) {
            EXPECT_FALSE(overlapping.empty());
        }
        // A fill's check asks only for the pairs of the last faces: those are
        // the whole search's pairs holding one of them, in the same order,
        // wherever the first counted face lies.
        hlv::TrianglePairList localIntersecting, localOverlapping;
        hlv::detail::localIntersectingAndOverlappingPairs(c.mesh, localIntersecting, localOverlapping);
        EXPECT_EQ(localIntersecting, expectedIntersecting);
        EXPECT_EQ(localOverlapping, expectedOverlapping);
        const std::uint32_t faces = static_cast<std::uint32_t>(c.mesh.triangles.size());
        std::size_t leftOut = 0;
        // The starts run from 1, which drops nothing since the higher index of a pair is at least
        // 1, up to faces - 1, which keeps only pairs with the very last face. The subtractions are
        // unsigned, so a mesh added to the cases needs more than three triangles.
        for (const std::uint32_t first : {1u, faces / 3, faces / 2, faces - faces / 8, faces - 3, faces - 1}) {
            const auto holding = [first](const hlv::TrianglePairList& all) {
                hlv::TrianglePairList kept;
                for (const auto& pair : all) {
                    // One of the two faces at or above first is enough: with first = 9 the pair
                    // (2, 9) stays and (2, 5) goes. Filtering in list order keeps the order to
                    // compare.
                    if (std::max(pair.first, pair.second) >= first) {
                        kept.push_back(pair);
                    }
                }
                return kept;
            };
            hlv::TrianglePairList someIntersecting = {{7, 9}}, someOverlapping = {{7, 9}};
            hlv::detail::localIntersectingAndOverlappingPairs(c.mesh, someIntersecting, someOverlapping, first);
            EXPECT_EQ(someIntersecting, holding(expectedIntersecting)) << "from face " << first;
            EXPECT_EQ(someOverlapping, holding(expectedOverlapping)) << "from face " << first;
            leftOut += expectedIntersecting.size() - someIntersecting.size();
        }
        if (c.expectCrossing) {
            EXPECT_GT(leftOut, 0u); // the pairs left out were there to leave out
        }
    }
    // Fewer than two triangles: both lists emptied.
    hlv::TrianglePairList crossing = {{1, 2}}, overlapping = {{1, 2}};
    MeshData one = hlvtest::tetrahedron();
    one.triangles.resize(1);
    MeshInspector::detectCrossingAndOverlappingPairs(one, crossing, overlapping);
    EXPECT_TRUE(crossing.empty());
    EXPECT_TRUE(overlapping.empty());
}

// ---- edge use counts ----

namespace {

// The counts as a table of edge keys gave them, kept as the oracle.
hlv::detail::CornerEdgeUses keyTableUses(const std::vector<hlv::Triangle>& triangles)
{
    // Undirected uses, each triangle counted at its edges 0-1, 1-2 and 0-2, the order in which
    // uses is filled below. edgeKey has to give one key for both directions, since the last edge
    // is counted as 0-2 but looked up later as 2-0.
    std::unordered_map<std::uint64_t, std::int32_t> use;
    for (const hlv::Triangle& t : triangles) {
        ++use[hlv::edgeKey(t.indices[0], t.indices[1])];
        ++use[hlv::edgeKey(t.indices[1], t.indices[2])];
        ++use[hlv::edgeKey(t.indices[0], t.indices[2])];
    }
    // Directed uses: an edge crossed against its winding has its two uses
    // once each way.
    std::unordered_map<std::uint64_t, std::int32_t> directed;
    const auto directedKey = [](std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; };
    for (const hlv::Triangle& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            ++directed[directedKey(t.indices[e], t.indices[(e + 1) % 3])];
        }
    }
    hlv::detail::CornerEdgeUses out;
    for (const hlv::Triangle& t : triangles) {
        out.uses.push_back(use[hlv::edgeKey(t.indices[0], t.indices[1])]);
        out.uses.push_back(use[hlv::edgeKey(t.indices[1], t.indices[2])]);
        out.uses.push_back(use[hlv::edgeKey(t.indices[0], t.indices[2])]);
        // A triangle agrees when each of its edges has exactly one other use, running the other
        // way. An edge used as 4->9 and 9->4 passes; 4->9 twice fails, as do a boundary edge, a
        // third use and an edge from a vertex to itself.
        bool agreeing = true;
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = t.indices[e], b = t.indices[(e + 1) % 3];
            agreeing = agreeing && a != b && use[hlv::edgeKey(a, b)] == 2 && directed[directedKey(a, b)] == 1
                && directed[directedKey(b, a)] == 1;
        }
        out.agreeing.push_back(agreeing ? 1 : 0);
    }
    // The partner across an edge of two uses: the other corner edge with
    // its key.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> users;
    // c numbers corner edges as 3 * triangle + corner, so c = 7 is the edge from corner 1 to
    // corner 2 of triangle 2. With exactly two users, each is the other's partner; any other
    // number gives kNoPartner.
    for (std::uint32_t c = 0; c < 3 * triangles.size(); ++c) {
        const hlv::Triangle& t = triangles[c / 3];
        users[hlv::edgeKey(t.indices[c % 3], t.indices[(c % 3 + 1) % 3])].push_back(c);
    }
    for (std::uint32_t c = 0; c < 3 * triangles.size(); ++c) {
        const hlv::Triangle& t = triangles[c / 3];
        const std::vector<std::uint32_t>& u = users[hlv::edgeKey(t.indices[c % 3], t.indices[(c % 3 + 1) % 3])];
        out.partner.push_back(u.size() != 2 ? hlv::detail::CornerEdgeUses::kNoPartner : u[0] == c ? u[1] : u[0]);
    }
    // The lookups in use above found existing keys only, so none added an entry and the size is
    // still the number of different edges.
    out.distinct = use.size();
    for (const auto& [key, count] : use) {
        out.singles += count == 1 ? 1 : 0;
        out.overcrowded += count >= 3 ? 1 : 0;
    }
    return out;
}

} // namespace

TEST(CornerEdgeUses, MatchTheKeyTable)
{
    struct Case {
        const char* name;
        std::vector<hlv::Triangle> triangles;
        std::size_t vertexCount;
    };
    std::vector<Case> cases;
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(20000);
    // The order matters: the check at the end takes cases[7], the mesh with all defects.
    const std::pair<const char*, unsigned> kinds[] = {{"clean", 0u}, {"holes", brokenmesh::Holes},
        {"flipped patches", brokenmesh::FlippedPatches}, {"duplicated faces", brokenmesh::DuplicateFaces},
        {"fins", brokenmesh::Fins}, {"cracks", brokenmesh::Cracks},
        {"self-intersections", brokenmesh::SelfIntersections}, {"all", brokenmesh::AllDefects}};
    for (const auto& [name, defects] : kinds) {
        brokenmesh::Manifest man;
        const brokenmesh::Mesh m =
            defects == 0 ? torus : brokenmesh::breakMesh(torus, defects, brokenmesh::Options{}, man);
        Case c{name, {}, m.vertices.size()};
        for (const auto& t : m.triangles) {
            c.triangles.push_back(hlv::Triangle{{t[0], t[1], t[2]}});
        }
        cases.push_back(std::move(c));
    }
    // A hub of 40 triangles, some repeated and reversed, and corners
    // repeated within one triangle: the crowded vertex is counted through
    // its sorted list.
    Case hub{"crowded hub with repeats", {}, 42};
    // Vertex 0 is in 40 triangles whose outer corners reach 41, hence 42 vertices. For k = 0, 7,
    // ..., 35 a reversed copy and a same-way copy are added; with k = 0 that gives edge 0-1 three
    // uses, two of them in the same direction.
    for (std::uint32_t k = 0; k < 40; ++k) {
        hub.triangles.push_back(hlv::Triangle{{0, k + 1, k + 2}});
        if (k % 7 == 0) {
            hub.triangles.push_back(hlv::Triangle{{k + 2, k + 1, 0}});
            hub.triangles.push_back(hlv::Triangle{{0, k + 1, k + 2}});
        }
    }
    hub.triangles.push_back(hlv::Triangle{{0, 0, 5}});
    // Its three corner edges share the key 3-3, so a single triangle makes an edge of three uses.
    hub.triangles.push_back(hlv::Triangle{{3, 3, 3}});
    hub.triangles.push_back(hlv::Triangle{{41, 40, 41}});
    cases.push_back(std::move(hub));
    cases.push_back(Case{"no triangles", {}, 5});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hlv::detail::CornerEdgeUses expected = keyTableUses(c.triangles);
        const hlv::detail::CornerEdgeUses got = hlv::detail::cornerEdgeUses(c.triangles, c.vertexCount);
        EXPECT_EQ(got.uses, expected.uses);
        EXPECT_EQ(got.agreeing, expected.agreeing);
        EXPECT_EQ(got.partner, expected.partner);
        // opposed follows from the partner: corner edge e belongs to triangle e / 3 and starts at
        // its corner e % 3. If two partners start at different vertices they run the edge in
        // opposite directions and the flag is 1; if they start at the same vertex, or there is no
        // partner, it is 0.
        std::vector<std::uint8_t> opposed(expected.partner.size(), 0);
        for (std::size_t e = 0; e < opposed.size(); ++e) {
            const std::uint32_t p = expected.partner[e];
            if (p != hlv::detail::CornerEdgeUses::kNoPartner) {
                opposed[e] = c.triangles[e / 3].indices[e % 3] != c.triangles[p / 3].indices[p % 3] ? 1 : 0;
            }
        }
        EXPECT_EQ(got.opposed, opposed);
        EXPECT_EQ(got.distinct, expected.distinct);
        EXPECT_EQ(got.singles, expected.singles);
        EXPECT_EQ(got.overcrowded, expected.overcrowded);
    }
    // The cases reach every kind of count.
    const hlv::detail::CornerEdgeUses all = keyTableUses(cases[7].triangles);
    EXPECT_GT(all.singles, 0u);
    EXPECT_GT(all.overcrowded, 0u);
    EXPECT_GT(std::count(all.agreeing.begin(), all.agreeing.end(), 0), 0);
    EXPECT_GT(std::count(all.agreeing.begin(), all.agreeing.end(), 1), 0);
}

// A shell large enough that its edges are ordered on all cores, with its
// triangles and vertices numbered at random: edges of one vertex pair must
// still meet, so exactly the faces turned over are reported.
TEST(MeshInspector, ReversedFacesOfALargeShuffledShell)
{
    MeshData m = hlvtest::icosphere(6, 1.0f);
    ASSERT_GT(m.triangles.size(), 60000u);
    std::mt19937 rng(57);
    // renumber maps an old vertex number to its new one. The position moves to the new place and
    // each index is translated the same way, so the surface is unchanged; the order of corners
    // within a triangle stays, and with it the winding.
    std::vector<std::uint32_t> renumber(m.vertices.size());
    for (std::uint32_t v = 0; v < renumber.size(); ++v) {
        renumber[v] = v;
    }
    std::shuffle(renumber.begin(), renumber.end(), rng);
    std::vector<Vec3f> vertices(m.vertices.size());
    for (std::size_t v = 0; v < renumber.size(); ++v) {
        vertices[renumber[v]] = m.vertices[v];
    }
    m.vertices = vertices;
    for (auto& t : m.triangles) {
        for (auto& i : t.indices) {
            i = renumber[i];
        }
    }
    std::shuffle(m.triangles.begin(), m.triangles.end(), rng);

    // Turn over faces that share no vertex with one another, and never the
    // largest, from which the walk starts.
    const auto area = [&](const hlv::Triangle& t) {
        const Vec3f& a = m.vertices[t.indices[0]];
        return (m.vertices[t.indices[1]] - a).cross(m.vertices[t.indices[2]] - a).length();
    };
    std::size_t largest = 0;
    for (std::size_t t = 1; t < m.triangles.size(); ++t) {
        largest = area(m.triangles[t]) > area(m.triangles[largest]) ? t : largest;
    }
    // Starting the set with the corners of the largest face keeps that face and its neighbours
    // from being turned.
    std::set<std::uint32_t> used(std::begin(m.triangles[largest].indices), std::end(m.triangles[largest].indices));
    std::vector<std::uint32_t> turned;
    // t only grows, so turned ends up in ascending order, as the report lists its triangles. The
    // random step of 1 to 500 spreads up to 200 faces over the mesh; so few of them leave the
    // volume positive, and the shell as a whole is not taken for inside out.
    for (std::size_t t = 0; t < m.triangles.size() && turned.size() < 200; t += 1 + rng() % 500) {
        auto& tri = m.triangles[t];
        if (used.count(tri.indices[0]) || used.count(tri.indices[1]) || used.count(tri.indices[2])) {
            continue;
        }
        used.insert(std::begin(tri.indices), std::end(tri.indices));
        // Swapping two corners reverses the winding but uses the same three edges, so no boundary
        // or non-manifold edge arises.
        std::swap(tri.indices[1], tri.indices[2]);
        turned.push_back(static_cast<std::uint32_t>(t));
    }
    ASSERT_GT(turned.size(), 100u);
    const hlv::InspectionReport report = MeshInspector::inspect(m);
    EXPECT_EQ(report.shellCount, 1u);
    EXPECT_EQ(report.boundaryEdgeCount, 0u);
    EXPECT_EQ(report.nonManifoldEdgeCount, 0u);
    EXPECT_EQ(report.reversedTriangles, turned);
}

// Pleated fans: every vertex's neighbours folded up and down far more than
// their size, so many triangles sharing one corner cut through each other
// and many only touch there. The search's intersecting pairs must be
// exactly those of the pairwise test over all pairs not sharing an edge.
TEST(MeshInspector, FoldedVertexFansAgreeWithThePairwiseTest)
{
    std::size_t cornerOnly = 0;
    for (const float noise : {0.05f, 0.2f}) {
        SCOPED_TRACE(noise);
        MeshData m = hlvtest::icosphere(3, 1.0f);
        hlvtest::addNoise(m, noise, 11);
        hlv::TrianglePairList expected;
        for (std::uint32_t a = 0; a < m.triangles.size(); ++a) {
            for (std::uint32_t b = a + 1; b < m.triangles.size(); ++b) {
                const auto& A = m.triangles[a].indices;
                const auto& B = m.triangles[b].indices;
                // Vertices are compared by index. Two in common mean a shared edge, which the
                // search leaves out; with one in common the pair counts only if the triangles meet
                // somewhere besides that corner.
                int shared = 0;
                for (std::uint32_t x : A) {
                    shared += (x == B[0] || x == B[1] || x == B[2]) ? 1 : 0;
                }
                if (shared < 2
                    && hlv::detail::trianglesIntersect(m.vertices[A[0]], m.vertices[A[1]], m.vertices[A[2]],
                        m.vertices[B[0]], m.vertices[B[1]], m.vertices[B[2]])) {
                    // With a rising in the outer loop and b in the inner one, expected is already
                    // sorted; only the list of the search needs sorting below.
                    expected.emplace_back(a, b);
                    cornerOnly += shared == 1 ? 1 : 0;
                }
            }
        }
        hlv::TrianglePairList intersecting, overlapping;
        MeshInspector::detectIntersectingAndOverlappingPairs(m, intersecting, overlapping);
        std::sort(intersecting.begin(), intersecting.end());
        EXPECT_EQ(intersecting, expected);
    }
    EXPECT_GT(cornerOnly, 20u);
}
