// The inspection's counts through the C interfaces (the diagnosis and the
// handle's inspect-only run) against plain counts of the inspection's own
// definitions, on generated meshes whose defects are known: every triangle
// as it stands counts, so a repeated face makes its three edges non-manifold,
// and triangles sharing a vertex are one shell, so a fin on an edge is no
// shell of its own.
#include "ApiTestSupport.h"

#include "BrokenMesh.h"
#include "PlainCounts.h"

#include <meshkernel/SelfIntersections.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace apitest;
namespace plain = brokenmesh::plain;

namespace {

Mesh toApiMesh(const brokenmesh::Mesh& m)
{
    Mesh out;
    for (const auto& v : m.vertices) {
        out.positions.insert(out.positions.end(), {v.x, v.y, v.z});
    }
    for (const auto& t : m.triangles) {
        out.addTriangle(t[0], t[1], t[2]);
    }
    return out;
}


TEST(InspectionCounts, GeneratedMeshesAgreeWithPlainCounts)
{
    for (const brokenmesh::plain::CountCase& c : brokenmesh::plain::kCountCases) {
        SCOPED_TRACE(c.name);
        brokenmesh::Manifest man;
        const brokenmesh::Mesh broken =
            brokenmesh::breakMesh(brokenmesh::wavyTorus(c.triangles), c.defects, brokenmesh::Options{}, man);
        const Mesh m = toApiMesh(broken);

        const auto every = plain::allFaces(broken);
        const plain::EdgeCounts edges = plain::countEdges(broken, every);
        const auto shells = plain::vertexShells(broken, every);
        const std::size_t loops = plain::closedBoundaryLoops(broken, every);
        const auto exact = meshkernel::selfIntersectingPairs(m.positions.data(), m.vertexCount(), m.indices.data(),
            m.triangleCount());

        HalvaneDiagnoseResultEx d{};
        ASSERT_EQ(halvane_diagnose_mesh_ex(m.positions.data(), m.vertexCount(), m.indices.data(), m.triangleCount(), &d),
            0);
        EXPECT_EQ(d.triangles, broken.triangles.size());
        EXPECT_EQ(d.shells, shells.size());
        EXPECT_EQ(d.boundaryEdges, edges.boundary);
        EXPECT_EQ(d.nonManifoldEdges, edges.nonManifold);
        EXPECT_EQ(d.badEdges, edges.boundary + edges.nonManifold);
        EXPECT_EQ(d.holes, loops);
        // A planted reversed face runs against all its neighbours; a fin or
        // a repeated face, on edges with three users, has no winding to
        // agree or disagree with, and the torus around them is consistent.
        EXPECT_EQ(d.normalFlipTriangles, std::uint64_t(man.invertedFaces));
        // Crossing and overlapping pairs together are the exact reference's
        // pairs (a repeated face covers its original).
        EXPECT_EQ(d.intersectingPairs + d.overlappingPairs, exact.size());
        EXPECT_EQ(d.overlappingPairs, std::uint64_t(man.duplicates));
        EXPECT_EQ(d.intersectingPairs == 0, man.intersections == 0);
        // Where nothing else is flagged, the related triangles are those on
        // an edge without exactly two users.
        if (d.normalFlipTriangles == 0 && d.intersectingPairs == 0 && d.overlappingPairs == 0 && d.shells == 1) {
            std::map<std::pair<std::uint32_t, std::uint32_t>, int> users;
            const auto edge = [](std::uint32_t a, std::uint32_t b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
            for (const auto& t : broken.triangles) {
                ++users[edge(t[0], t[1])];
                ++users[edge(t[1], t[2])];
                ++users[edge(t[2], t[0])];
            }
            std::uint64_t onBadEdge = 0;
            for (const auto& t : broken.triangles) {
                onBadEdge += users[edge(t[0], t[1])] != 2 || users[edge(t[1], t[2])] != 2 || users[edge(t[2], t[0])] != 2;
            }
            EXPECT_EQ(d.relatedTriangles, onBadEdge);
        }

        // The handle's inspect-only run reports the same counts.
        RepairPipelineHandle* h = repair_pipeline_init();
        const RepairMeshView part = view(m, 3);
        const RepairPipelineInput in = input(&part, 1);
        RepairPipelineOptions opts = options(1);
        opts.checkFlags = 0x08;
        RepairPipelineResult res = result();
        ASSERT_EQ(repair_pipeline_process(h, &in, &opts, &res), 0) << res.message;
        ASSERT_EQ(res.partCount, 1u);
        const RepairDiagnosis& before = res.reports[0].before;
        EXPECT_EQ(before.triangleCount, broken.triangles.size());
        EXPECT_EQ(before.shells, shells.size());
        EXPECT_EQ(before.boundaryEdges, edges.boundary);
        EXPECT_EQ(before.nonManifoldEdges, edges.nonManifold);
        EXPECT_EQ(before.intersectingPairs, d.intersectingPairs);
        EXPECT_EQ(before.overlappingPairs, d.overlappingPairs);
        repair_pipeline_deinit(h);

        // The manifest carries the same figures under this definition.
        EXPECT_EQ(std::size_t(man.vertexShells), shells.size());
        EXPECT_EQ(std::size_t(man.boundaryEdges), edges.boundary);
        EXPECT_EQ(std::size_t(man.nonManifoldEdgesAllFaces), edges.nonManifold);
        EXPECT_EQ(std::size_t(man.holes + man.cracks), loops);
    }
}

// The counts that tell the two definitions apart, on faces small enough to
// count by hand.
TEST(InspectionCounts, RepeatedFacesCountAndSharedVerticesJoin)
{
    struct Small {
        const char* name;
        Mesh mesh;
        std::uint64_t shells, boundary, nonManifold;
    };
    Mesh cubeTwice = cube();
    cubeTwice.addTriangle(0, 2, 1); // the first face again
    Mesh cubeReversedCopy = cube();
    cubeReversedCopy.addTriangle(0, 1, 2);
    Mesh cornerToCorner = cube();
    append(cornerToCorner, cube(1.0f, 1.0f, 1.0f)); // touches at one corner only
    Mesh fin = cube();
    fin.positions.insert(fin.positions.end(), {0.5f, -1.0f, 0.5f});
    fin.addTriangle(0, 1, 8); // a third face on the edge 0-1
    Mesh twoAlongAnEdge = cube();
    append(twoAlongAnEdge, cube(1.0f, 1.0f, 0.0f)); // shares the edge x = y = 1
    const Small smalls[] = {
        {"cube", cube(), 1, 0, 0},
        {"two cubes along one edge", twoAlongAnEdge, 1, 0, 1},
        {"a face twice", cubeTwice, 1, 0, 3},
        {"a face twice, once reversed", cubeReversedCopy, 1, 0, 3},
        {"two cubes at one corner", cornerToCorner, 1, 0, 0},
        {"a fin", fin, 1, 2, 1},
    };
    for (const Small& s : smalls) {
        SCOPED_TRACE(s.name);
        HalvaneDiagnoseResultEx d{};
        ASSERT_EQ(halvane_diagnose_mesh_ex(s.mesh.positions.data(), s.mesh.vertexCount(), s.mesh.indices.data(),
                      s.mesh.triangleCount(), &d),
            0);
        EXPECT_EQ(d.shells, s.shells);
        EXPECT_EQ(d.boundaryEdges, s.boundary);
        EXPECT_EQ(d.nonManifoldEdges, s.nonManifold);
    }
}

// The winding walk on shells with non-manifold edges: a consistently wound
// shell has no reversed face whatever stands on its edges, also when the
// largest triangle (the walk's seed) is a fin; a reversed face is found
// beside one.
TEST(InspectionCounts, NonManifoldEdgesDoNotSplitTheWinding)
{
    struct Wound {
        const char* name;
        Mesh mesh;
        std::uint64_t reversed;
    };
    // A fin on the cube's edge 0-1, larger than every face of the cube.
    Mesh bigFin = cube();
    bigFin.positions.insert(bigFin.positions.end(), {0.5f, -5.0f, -5.0f});
    bigFin.addTriangle(0, 1, 8);
    Mesh bigFinAndFlip = bigFin;
    std::swap(bigFinAndFlip.indices[3 * 6 + 1], bigFinAndFlip.indices[3 * 6 + 2]);
    Mesh twoAlongAnEdge = cube();
    append(twoAlongAnEdge, cube(1.0f, 1.0f, 0.0f));
    Mesh twoAlongAnEdgeFlip = twoAlongAnEdge;
    std::swap(twoAlongAnEdgeFlip.indices[3 * 14 + 1], twoAlongAnEdgeFlip.indices[3 * 14 + 2]);
    const Wound cases[] = {
        {"cube with a large fin", bigFin, 0},
        {"cube with a large fin and a reversed face", bigFinAndFlip, 1},
        {"two cubes along one edge", twoAlongAnEdge, 0},
        {"two cubes along one edge, one face reversed", twoAlongAnEdgeFlip, 1},
    };
    for (const Wound& w : cases) {
        SCOPED_TRACE(w.name);
        HalvaneDiagnoseResultEx d{};
        ASSERT_EQ(halvane_diagnose_mesh_ex(w.mesh.positions.data(), w.mesh.vertexCount(), w.mesh.indices.data(),
                      w.mesh.triangleCount(), &d),
            0);
        EXPECT_EQ(d.nonManifoldEdges, 1u);
        EXPECT_EQ(d.normalFlipTriangles, w.reversed);
    }
}

} // namespace
