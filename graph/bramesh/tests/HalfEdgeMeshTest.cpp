/*
 * Pins how indexed triangles become paired directed sides, how those sides join coplanar facets
 * into planes, and which plane a mesh is laid on. Small meshes are checked against hand-worked
 * results, and larger pseudo-random ones against a reference pairing rebuilt inside the test. The
 * plane tests follow the order of the search: build the half-edge mesh, collect planes, drop the
 * small ones, merge coplanar ones, then pick one that supports the mesh. The sort is tested on its
 * own because ranking planes by nearly equal areas is not a consistent ordering.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "bramesh/IntroSort.h"
#include "MeshFixtures.h"
#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/MeshLevelHEM.h"

using namespace bramesh;
using bramesh::test::RawMesh;

TEST(HalfEdgeMesh, TetrahedronIsClosed)
{
    const RawMesh t = test::tetrahedron();
    const HalfEdgeMesh hem(t.vertices, t.indices);
    ASSERT_EQ(hem.edges.size(), 12u);
    ASSERT_EQ(hem.facets.size(), 4u);
    for (std::uint32_t h = 0; h < 12; ++h) {
        const HEMEdge& e = hem.edges[h];
        // Has to stop the test, since the next line uses the partner as an index.
        ASSERT_NE(e.pair, HEMEdge::none);
        EXPECT_EQ(hem.edges[e.pair].pair, h);
        EXPECT_EQ(e.facet, h / 3);
        // Facet f owns sides 3f to 3f + 2 and the last wraps to the first: for h = 5, 3 * 1 + 6 %
        // 3 = 3.
        EXPECT_EQ(e.next, 3 * (h / 3) + (h + 1) % 3);
    }
    for (const HEMVertex& v : hem.vertices)
        EXPECT_EQ(v.outEdges.size(), 3u);
    EXPECT_TRUE(hem.isClosedAndOriented());
    // Twice the area, by the winding: the bottom face points down.
    EXPECT_EQ(hem.getFacetRawNormal(0), Vector3(0, 0, -1));
}

TEST(HalfEdgeMesh, OpenOrMisorientedIsNotClosed)
{
    RawMesh missing = test::tetrahedron();
    // Drops the fourth triangle, so one side of each remaining triangle loses its opposite.
    missing.indices.resize(9);
    RawMesh flipped = test::tetrahedron();
    // Reverses the last triangle: its sides now run the same way as its neighbours' sides, so none
    // of them finds an opposite.
    std::swap(flipped.indices[10], flipped.indices[11]);
    RawMesh trailing = test::tetrahedron();
    trailing.indices.push_back(0); // an incomplete triple is ignored
    RawMesh doubled = test::tetrahedron();
    doubled.append(test::tetrahedron());
    // With four vertices left, the remainder below folds the second copy's corners onto the
    // first's, for instance 5 onto 1.
    doubled.vertices.resize(4);
    for (auto& i : doubled.indices)
        i %= 4; // the same tetrahedron twice: directed sides used twice

    struct Case { const char* name; const RawMesh* mesh; bool closed; };
    const Case cases[] = {
        {"missing face", &missing, false},
        {"flipped face", &flipped, false},
        {"trailing index", &trailing, true},
        {"doubled", &doubled, false},
    };
    for (const Case& c : cases) {
        const HalfEdgeMesh hem(c.mesh->vertices, c.mesh->indices);
        EXPECT_EQ(hem.isClosedAndOriented(), c.closed) << c.name;
    }
    const HalfEdgeMesh trailingHem(trailing.vertices, trailing.indices);
    // Edges are counted per index but facets per whole triple: 13 indices give 13 edges and 13 / 3
    // = 4 facets.
    EXPECT_EQ(trailingHem.edges.size(), 13u);
    EXPECT_EQ(trailingHem.facets.size(), 4u);
}

// Sides shared by three or four triangles, both directions, and triangles
// with a repeated corner pair greedily in creation order, exactly as when
// each vertex kept a growing list of its sides.
TEST(HalfEdgeMesh, NonManifoldSidesPairInCreationOrder)
{
    // Small, and large enough to be paired on several threads.
    for (const auto& [faceCount, vertexCount] : {std::pair {400, 6}, std::pair {110000, 300}}) {
        // Six vertices allow 36 ordered corner pairs for 1200 sides, about 33 sides each; 300
        // vertices allow 90000 for 330000 sides, still more than three each.
        SCOPED_TRACE(faceCount);
        // Pairing depends on the indices alone, so every vertex can keep its default position.
        const std::vector<Vector3> vertices(static_cast<std::size_t>(vertexCount));
        std::vector<std::uint32_t> indices;
        std::uint32_t seed = 12345;
        for (int n = 0; n < 3 * faceCount; ++n) {
            // Unsigned overflow wraps by definition, so each run draws the same corners. The shift
            // below discards the low bits, which repeat with short periods in this kind of
            // generator.
            seed = seed * 1103515245u + 12345u;
            indices.push_back((seed >> 8) % std::uint32_t(vertexCount));
        }
        const HalfEdgeMesh hem(vertices, indices);

        std::vector<std::vector<std::uint32_t>> out(vertices.size());
        std::vector<std::uint32_t> pair(indices.size(), HEMEdge::none);
        for (std::uint32_t h = 0; h < indices.size(); ++h) {
            const std::uint32_t from = indices[h];
            const std::uint32_t to = indices[3 * (h / 3) + (h + 1) % 3];
            // Listed before the scan, so a side whose two corners are the same vertex meets itself
            // there; cand != h keeps it from becoming its own partner.
            out[from].push_back(h);
            // The earliest free side coming back wins: if sides 0 and 3 both run from a to b, the
            // first side from b to a takes 0 and the next one takes 3.
            for (std::uint32_t cand : out[to]) {
                const std::uint32_t candTo = indices[3 * (cand / 3) + (cand + 1) % 3];
                if (cand != h && candTo == from && pair[cand] == HEMEdge::none) {
                    pair[cand] = h;
                    pair[h] = cand;
                    break;
                }
            }
        }
        // The bare adjacency pairs the same way.
        const std::vector<std::uint32_t> bare = pairOppositeSides(vertices.size(), indices);
        for (std::uint32_t h = 0; h < indices.size(); ++h) {
            ASSERT_EQ(hem.edges[h].pair, pair[h]) << h;
            ASSERT_EQ(bare[h], pair[h]) << h;
        }
        for (std::uint32_t v = 0; v < vertices.size(); ++v)
            EXPECT_TRUE(std::equal(out[v].begin(), out[v].end(), hem.vertices[v].outEdges.begin(),
                                   hem.vertices[v].outEdges.end()));
    }
}

TEST(LevelPlane, BoxPlanesAndBottom)
{
    const RawMesh b = test::box({0, 0, 0}, {10, 20, 5});
    const auto normals = b.unitNormals();
    const HalfEdgeMesh hem(b.vertices, b.indices);
    std::vector<MeshLevelHEM::PlaneInfo> planes;
    MeshLevelHEM::getPlanes(hem, normals, planes);
    // The two triangles of each box face have to join across their diagonal, giving 6 planes and
    // not 12.
    ASSERT_EQ(planes.size(), 6u);
    std::vector<float> areas;
    for (const auto& p : planes)
        areas.push_back(p.area);
    // Faces of 10 x 20, 10 x 5 and 20 x 5, in the order they are found: nothing has sorted them by
    // area yet.
    EXPECT_EQ(areas, (std::vector<float>{200, 200, 50, 50, 100, 100}));
    EXPECT_EQ(planes[0].plane.normal, Vector3(0, 0, -1));
    EXPECT_EQ(planes[0].plane.d, 0.0f);
    EXPECT_EQ(planes[1].plane.normal, Vector3(0, 0, 1));
    // d is minus the normal dotted with a point of the plane, so the top at z = 5 gives -5.
    EXPECT_EQ(planes[1].plane.d, -5.0f);
    // The total is 700, so the threshold is max(min(7, 25), 1.4) = 7 and even the faces of 50
    // stay.
    MeshLevelHEM::selLargePlanes(planes);
    EXPECT_EQ(planes.size(), 6u); // threshold 7

    Plane level({9, 9, 9}, Vector3::zero);
    // Bottom and top tie at 200 and both support the box; the lower normal z decides for the
    // bottom.
    ASSERT_TRUE(MeshLevelHEM::getLevelPlane(hem, normals, level));
    EXPECT_EQ(level.normal, Vector3(0, 0, -1));
    EXPECT_EQ(level.d, 0.0f);
}

TEST(LevelPlane, Cases)
{
    RawMesh twoBoxes = test::box({0, 0, 0}, {10, 10, 5});
    twoBoxes.append(test::box({20, 0, 0}, {30, 10, 5}));

    // Wedge: flat bottom 100, slanted top 103.1 (< 5% more).
    const float h = std::sqrt(10.31f * 10.31f - 100.0f);
    // 103.1 is within 1.05 * 100 = 105, so the areas count as equal and the normals decide: z is
    // -1 below and about 0.97 on the slope.
    RawMesh wedge;
    wedge.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, h}, {10, 10, h}};
    wedge.indices = {0, 2, 1, 0, 3, 2, 0, 4, 5, 0, 5, 3, 1, 2, 5, 1, 5, 4, 0, 1, 4, 3, 5, 2};

    // A large upward shelf with a box standing above it: the shelf is the
    // largest region but does not support the mesh.
    RawMesh shelf;
    // The shelf covers 50 x 50 = 2500 at z = 1, but the box top at z = 5 lies 4 in front of it, so
    // the search has to go on to the box's own faces of 100.
    shelf.vertices = {{-20, -20, 1}, {30, -20, 1}, {30, 30, 1}, {-20, 30, 1}};
    shelf.indices = {0, 1, 2, 0, 2, 3};
    shelf.append(test::box({0, 0, 0}, {10, 10, 5}));

    // Only degenerate faces: no plane at all.
    RawMesh flat{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 1, 2}};

    struct Case { const char* name; const RawMesh* mesh; bool found; Vector3 normal; float d; };
    const Case cases[] = {
        {"two boxes share the bottom", &twoBoxes, true, {0, 0, -1}, 0},
        {"wedge prefers the downward face", &wedge, true, {0, 0, -1}, 0},
        {"unsupported shelf skipped", &shelf, true, {0, 0, -1}, 0},
        {"degenerate", &flat, false, {7, 7, 7}, 7},
    };
    for (const Case& c : cases) {
        const HalfEdgeMesh hem(c.mesh->vertices, c.mesh->indices);
        Plane out({7, 7, 7}, Vector3::zero);
        // The constructor derives d from the point, so d is set separately. The degenerate case
        // expects these sevens back: a failed search leaves the output untouched.
        out.d = 7;
        EXPECT_EQ(MeshLevelHEM::getLevelPlane(hem, c.mesh->unitNormals(), out), c.found) << c.name;
        EXPECT_EQ(out.normal, c.normal) << c.name;
        EXPECT_FLOAT_EQ(out.d, c.d) << c.name;
        // Bare triangles, normals worked out on the way: the same plane.
        Plane bare({7, 7, 7}, Vector3::zero);
        bare.d = 7;
        EXPECT_EQ(MeshLevelHEM::getLevelPlane(c.mesh->vertices, c.mesh->indices, bare), c.found) << c.name;
        EXPECT_EQ(bare.normal, out.normal) << c.name;
        EXPECT_EQ(bare.d, out.d) << c.name;
    }

    // The two bottoms (and tops) merge into one plane each.
    const HalfEdgeMesh hem(twoBoxes.vertices, twoBoxes.indices);
    std::vector<MeshLevelHEM::PlaneInfo> planes;
    MeshLevelHEM::getPlanes(hem, twoBoxes.unitNormals(), planes);
    MeshLevelHEM::selLargePlanes(planes);
    MeshLevelHEM::mergePlanes(planes);
    ASSERT_GE(planes.size(), 2u);
    // Each box contributes 100 to a shared plane. Reading the first two entries relies on merging
    // also sorting by falling area.
    EXPECT_FLOAT_EQ(planes[0].area, 200);
    EXPECT_FLOAT_EQ(planes[1].area, 200);
}

TEST(LevelPlane, SelAndMergeThresholds)
{
    auto info = [](float area, Vector3 n, float d) {
        MeshLevelHEM::PlaneInfo p;
        p.plane.normal = n;
        p.plane.d = d;
        p.area = area;
        return p;
    };
    // Total 10000: threshold max(min(100, 25), 20) = 25.
    std::vector<MeshLevelHEM::PlaneInfo> planes{info(9950, Vector3::unitZ, 0), info(25, Vector3::unitX, 0),
                                                info(24.9f, Vector3::unitY, 0)};
    // The comparison is strict: a region of exactly 25 stays and 24.9 goes.
    MeshLevelHEM::selLargePlanes(planes);
    EXPECT_EQ(planes.size(), 2u);

    // Five planes become three: the offsets 0 and 0.00005 merge, 0.001 is too far away, and the
    // plane without area is dropped.
    planes = {info(1, Vector3::unitZ, 0), info(5, Vector3::unitX, 0), info(2, Vector3::unitZ, 0.00005f),
              info(3, Vector3::unitZ, 0.001f), info(0, Vector3::unitY, 0)};
    MeshLevelHEM::mergePlanes(planes);
    ASSERT_EQ(planes.size(), 3u);
    EXPECT_FLOAT_EQ(planes[0].area, 5);
    // 1 + 2 merged, keeping the first plane's d; ties have no set order.
    const auto merged = std::find_if(planes.begin(), planes.end(), [](const auto& p) { return p.plane.d == 0.0f && p.plane.normal == Vector3::unitZ; });
    ASSERT_NE(merged, planes.end());
    EXPECT_FLOAT_EQ(merged->area, 3);
    EXPECT_FLOAT_EQ(planes[1].area, 3);
    EXPECT_FLOAT_EQ(planes[2].area, 3);
}

TEST(IntroSort, MatchesStdSortAndSurvivesIntransitiveOrders)
{
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 5, 16, 17, 40, 300, 5000}) {
        std::vector<std::pair<int, int>> a(static_cast<std::size_t>(n));
        // The second member records the starting position and takes no part in the comparison, so
        // comparing whole pairs afterwards reveals how ties were ordered.
        for (int i = 0; i < n; ++i)
            a[static_cast<std::size_t>(i)] = {static_cast<int>(rng() % 50), i};
        auto b = a;
        auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
        std::sort(a.begin(), a.end(), byKey);
        introSort(b.begin(), b.end(), byKey);
        EXPECT_EQ(a, b) << n; // same permutation, ties included
    }
    // The level-plane order on a chain of near-equal areas: no overrun.
    std::vector<float> areas;
    // Nearly equal is not transitive here. With areas 100, 104, 108 and z values -1, 0, 1, the
    // first precedes the second and the second the third, yet the third precedes the first because
    // 108 > 105. std::sort has undefined behaviour on such an order.
    for (int i = 0; i < 2000; ++i)
        areas.push_back(100.0f + static_cast<float>(rng() % 1000) * 0.01f);
    std::vector<float> zs(areas.size());
    for (auto& z : zs)
        z = static_cast<float>(rng() % 200) / 100.0f - 1.0f;
    std::vector<std::size_t> order(areas.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    introSort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return areas[x] > 1.05f * areas[y] || (areas[y] <= 1.05f * areas[x] && zs[x] < zs[y]);
    });
    // No particular order can be expected, only a permutation: sorted back, the indices must be 0
    // to 1999 with none lost or repeated.
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], i);
}
