// The classic repairs, each followed by a fresh check.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "brarepair/FillHole.h"
#include "brarepair/ModelRepairImpl.h"

namespace brarepair {
namespace {

using namespace test;
using bramesh::Vector3;

// Progress callback handed to the repair calls. It appends each reported value, so a test can
// compare the whole sequence; u must point to a live std::vector<int>.
void record(int p, void* u)
{
    static_cast<std::vector<int>*>(u)->push_back(p);
}

// Runs the check with its console output swallowed. GoogleTest allows one stdout capture at a
// time, so this must not be called between a test's own CaptureStdout and GetCapturedStdout.
void quietCheck(CheckRun& run)
{
    testing::internal::CaptureStdout();
    run.check();
    testing::internal::GetCapturedStdout();
}

// Every live edge has two faces and the enclosed volume is positive.
void expectClosedOutward(const std::shared_ptr<bramesh::Mesh>& mesh, const char* what)
{
    // A second CheckRun on the same mesh judges what the repair wrote into the mesh, not what the
    // repairing model still holds in memory.
    CheckRun run(mesh);
    quietCheck(run);
    EXPECT_TRUE(run.result.holes.empty()) << what;
    EXPECT_TRUE(run.result.antiNormalFaces.empty()) << what;
    // ASSERT leaves only this helper, not the calling test. It guards the shells[0] access below
    // when no shell was found.
    ASSERT_EQ(run.result.shells.size(), 1u) << what;
    EXPECT_GT(run.result.shells[0].volume, 0.0f) << what;
    EXPECT_EQ(run.result.errLevel, 0) << what;
}

// A prism over a regular n-gon, its top cap (a fan) left out.
std::shared_ptr<bramesh::Mesh> openPrism(int n, float height = 1.0f)
{
    // Points 0 to n-1 form the bottom ring, n to 2n-1 the top ring, and 2n is the bottom centre.
    // With n = 5 that gives 11 points and 15 triangles, and the open top is one loop of 5 points.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(n);
        v.push_back({std::cos(a), std::sin(a), 0});
    }
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(n);
        v.push_back({std::cos(a), std::sin(a), height});
    }
    v.push_back({0, 0, 0});
    const auto c = static_cast<std::uint32_t>(2 * n);
    const auto N = static_cast<std::uint32_t>(n);
    for (std::uint32_t i = 0; i < N; ++i) {
        // The modulo joins the last side to the first: for n = 5 and i = 4, j is 0, and the side
        // triangles are {4, 0, 5} and {4, 5, 9}.
        const std::uint32_t j = (i + 1) % N;
        t.push_back({c, j, i}); // bottom, facing down
        t.push_back({i, j, N + j});
        t.push_back({i, N + j, N + i});
    }
    return makeMesh(v, t);
}

TEST(RepairHoles, CubeSideInBothModes)
{
    for (auto mode : {bramesh::HOLEFIX_MINIMUM_WEIGHT, bramesh::HOLEFIX_ADVANCING_FRONT}) {
        std::vector<Vector3> v;
        std::vector<Tri> t;
        addCube(v, t);
        // The first two triangles from addCube are the z = 0 side. Ten faces remain around a loop
        // of four corners, and the two that the fill adds bring the count back to 12.
        t.erase(t.begin(), t.begin() + 2);
        CheckRun run(makeMesh(v, t));
        quietCheck(run);
        ASSERT_EQ(run.result.errLevel, 2);
        std::vector<int> reports;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(run.model.repairAllHole(mode, record, &reports));
        testing::internal::GetCapturedStdout();
        // The exact progress sequence is pinned, and it is the same for both fill modes.
        EXPECT_EQ(reports, (std::vector<int>{20, 30, 40, 50})) << mode;
        EXPECT_EQ(run.mesh->m_indices.size(), 12u * 3) << mode;
        EXPECT_EQ(run.mesh->m_vertices.size(), 8u) << "four points need no new ones";
        // The new faces joined the shell.
        EXPECT_EQ(run.model.impl().shells[0].faces.size(), 12u);
        expectClosedOutward(run.mesh, "cube side");
    }
}

TEST(RepairHoles, QuadRule)
{
    // The points are the loop in order, and the faces are the expected triangles, with both their
    // corner order and their sequence significant.
    struct Case
    {
        const char* name;
        std::vector<Vector3> pts; // c, d, g, l
        std::vector<Tri> faces;
    };
    // In the second case l lies inside triangle c, d, g. Cutting along c-g gives areas 8 + 5.8,
    // while cutting along d-l gives 1 + 1.2, so the d-l cut is expected. In the square both cuts
    // tie and c-g is expected.
    const Case cases[] = {
        {"planar square: all areas equal", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}},
        {"c, d, g clearly largest",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {3.5f, 0.6f, 0}},
         {{1, 2, 3}, {0, 1, 3}}},
    };
    for (const Case& c : cases) {
        RepairMesh rm;
        rm.points = c.pts;
        // Vertex ids are made equal to point indices, so the corners of the new faces can be
        // compared directly with the expected triples.
        for (std::uint32_t i = 0; i < c.pts.size(); ++i)
            rm.vertices.emplace_back(i, static_cast<std::int32_t>(i));
        // The hole list is empty because the loop is built by hand and passed straight to the fill
        // method.
        FillHole filler(rm, {});
        HoleLoop loop(4);
        for (int i = 0; i < 4; ++i)
            loop[static_cast<std::size_t>(i)].vertexId = i;
        // The second argument ends up as the shell id of each new face, which is why 3 is expected
        // below. Face ids count up from 0 because the mesh starts without faces.
        EXPECT_TRUE(filler.fillHoleMinArea(loop, 3));
        ASSERT_EQ(rm.faces.size(), 2u) << c.name;
        for (std::size_t f = 0; f < 2; ++f) {
            const Tri got{std::uint32_t(rm.faces[f].vertex[0]), std::uint32_t(rm.faces[f].vertex[1]),
                          std::uint32_t(rm.faces[f].vertex[2])};
            EXPECT_EQ(got, c.faces[f]) << c.name;
            EXPECT_EQ(rm.faces[f].shellId, 3);
            EXPECT_EQ(rm.faces[f].id, static_cast<int>(f));
        }
    }
    // Fewer than three points add nothing.
    RepairMesh rm;
    FillHole filler(rm, {});
    HoleLoop two(2);
    EXPECT_TRUE(filler.fillHoleMinArea(two, 0));
    EXPECT_TRUE(rm.faces.empty());
}

TEST(RepairHoles, PentagonByMinimumWeight)
{
    CheckRun run(openPrism(5));
    quietCheck(run);
    ASSERT_EQ(run.result.holes.size(), 1u);
    EXPECT_EQ(run.result.holes[0].type, 1);
    // Counted before the repair, because the new faces are appended and the loop below looks only
    // at indices from here on.
    const std::size_t faces = run.mesh->m_indices.size() / 3;
    testing::internal::CaptureStdout();
    run.model.repairAllHole(bramesh::HOLEFIX_MINIMUM_WEIGHT, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    // A loop of n points closed without new points takes n - 2 triangles, here 5 - 2 = 3. The
    // vertex count stays at 2 * 5 + 1 = 11.
    EXPECT_EQ(run.mesh->m_indices.size() / 3, faces + 3);
    EXPECT_EQ(run.mesh->m_vertices.size(), 11u);
    for (std::size_t f = faces; f < faces + 3; ++f)
        EXPECT_EQ(run.mesh->m_faceShellIds[f], 0);
    expectClosedOutward(run.mesh, "pentagon");
}

TEST(RepairHoles, MinimumWeightStopsAtNinetyNinePoints)
{
    struct Case
    {
        int points;
        bool filled;
    };
    // The two sizes sit on either side of the limit: 99 points are filled with 97 triangles,
    // taking 297 faces to 394, while 100 points leave the mesh as it was.
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        CheckRun run(openPrism(c.points, 0.2f));
        quietCheck(run);
        ASSERT_EQ(run.result.holes.size(), 1u);
        // Confirms that the whole top ring is one hole of exactly the tested size; otherwise the
        // limit would not be what is measured.
        ASSERT_EQ(run.result.holes[0].vertexIds.size(), static_cast<std::size_t>(c.points));
        const std::size_t faces = run.mesh->m_indices.size() / 3;
        testing::internal::CaptureStdout();
        run.model.repairAllHole(bramesh::HOLEFIX_MINIMUM_WEIGHT, nullptr, nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.mesh->m_indices.size() / 3, c.filled ? faces + static_cast<std::size_t>(c.points) - 2 : faces)
            << c.points;
        CheckRun again(run.mesh);
        quietCheck(again);
        // A loop over the limit is left open, and a fresh check must still report it.
        EXPECT_EQ(again.result.holes.empty(), c.filled) << c.points;
    }
}

TEST(RepairHoles, AdvancingFrontAddsPointsAndCloses)
{
    // A sphere with its polar cap removed: a round loop on a curved surface.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addSphere(v, t, 16, 24);
    t.erase(t.begin(), t.begin() + 24 + 48); // the cap fan and the next band
    CheckRun run(makeMesh(v, t));
    quietCheck(run);
    ASSERT_EQ(run.result.holes.size(), 1u);
    ASSERT_EQ(run.result.holes[0].vertexIds.size(), 24u);
    // Taken after the check and before the repair, so that indices from here on are the points the
    // front created. The final loop relies on that.
    const std::size_t vertices = run.mesh->m_vertices.size();
    testing::internal::CaptureStdout();
    std::vector<int> reports;
    run.model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, record, &reports);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports.front(), 20);
    EXPECT_GT(run.mesh->m_vertices.size(), vertices) << "the front made new points";
    // The log line is matched literally, including the space before the newline, so a change to
    // that output format breaks this test.
    EXPECT_NE(out.find("cont = 1 ********** hole size =24 addfaceSize=0 \n"), std::string::npos);
    CheckRun again(run.mesh);
    quietCheck(again);
    EXPECT_TRUE(again.result.holes.empty());
    EXPECT_EQ(countIntersecting(again.result), 0);
    EXPECT_TRUE(again.result.antiNormalFaces.empty());
    // The new points sit near the removed cap, not far off the sphere.
    for (std::size_t i = vertices; i < run.mesh->m_vertices.size(); ++i) {
        // The sphere has radius 1 around the origin, so the length is the distance from its
        // centre. The rim lies at 22.5 degrees from the pole, where a flat lid would dip to about
        // 0.92, well within the bounds.
        const float r = run.mesh->m_vertices[i].length();
        EXPECT_GT(r, 0.7f);
        EXPECT_LT(r, 1.1f);
    }
}

TEST(RepairHoles, AdvancingFrontHonoursAStop)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addSphere(v, t, 16, 24);
    t.erase(t.begin(), t.begin() + 24 + 48);
    CheckRun run(makeMesh(v, t));
    quietCheck(run);
    const std::size_t faces = run.mesh->m_indices.size() / 3;
    // Set only after the check, so the check itself runs to its end and supplies the hole to be
    // filled.
    run.model.setForceStopCheck(true);
    testing::internal::CaptureStdout();
    // A stopped repair still returns true; the unchanged face count is what shows that it stopped.
    EXPECT_TRUE(run.model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, nullptr, nullptr));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.mesh->m_indices.size() / 3, faces) << "stopped before the first face";
    run.model.setForceStopCheck(false);
}

TEST(RepairHoles, TypesZeroAndTwoAreNeverFilled)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addGrid(v, t, 4);
    CheckRun run(makeMesh(v, t));
    quietCheck(run);
    // The flat sheet has a single boundary, its outer rim of 16 points, and the check reports that
    // rim as a hole of type 0.
    ASSERT_EQ(run.result.holes.size(), 1u);
    ASSERT_EQ(run.result.holes[0].type, 0);
    // The filler gets the holes found by the check and must drop this one while being constructed,
    // before any fill call.
    FillHole filler(run.model.impl().repairMesh, run.model.impl().holes);
    EXPECT_TRUE(filler.loops().empty());
}

// ---- stitching ----

std::shared_ptr<bramesh::Mesh> crackedCube(int middles)
{
    // Makes a cube whose edge 2-3 is whole in face 1 but split by extra points on the other side.
    // The split pieces keep the winding of the face they replace, so only the shared edge fails to
    // match.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    // Face {2, 6, 3} runs 3 -> 2 along the edge 2-3 (x from 0 to 1 at y 1, z 0).
    if (middles == 1) {
        v.push_back({0.5f, 1, 0}); // 8
        t[6] = {3, 8, 6};
        t.push_back({8, 2, 6});
    } else {
        v.push_back({0.7f, 1, 0}); // 8, nearer 3
        v.push_back({0.3f, 1, 0}); // 9, nearer 2
        // The first piece takes the old slot and the others go to the end, so face 1 keeps its
        // index, on which the stitch test depends.
        t[6] = {3, 8, 6};
        t.push_back({8, 9, 6});
        t.push_back({9, 2, 6});
    }
    return makeMesh(v, t);
}

TEST(RepairStitch, FansThroughTheCrack)
{
    for (int middles : {1, 2}) {
        CheckRun run(crackedCube(middles));
        quietCheck(run);
        ASSERT_EQ(run.model.impl().stitchHoles.size(), 1u);
        std::vector<int> reports;
        const std::size_t faces = run.mesh->m_indices.size() / 3;
        EXPECT_TRUE(run.model.repairStitch(record, &reports));
        EXPECT_EQ(reports, (std::vector<int>{45, 50}));
        // Face 1 {1, 2, 3} carried the long edge: it runs 2 -> 3 (b = 2,
        // c = 3, g = 1); the middles are taken from 2 outward.
        EXPECT_TRUE(run.mesh->m_faceFlags[1].test(bramesh::FACE_DELETED));
        std::vector<Tri> made;
        // The replaced face is only marked and keeps its place in the index buffer, so the new
        // triangles start at the old face count.
        for (std::size_t f = faces; f < run.mesh->m_indices.size() / 3; ++f)
            made.push_back({run.mesh->m_indices[3 * f], run.mesh->m_indices[3 * f + 1],
                            run.mesh->m_indices[3 * f + 2]});
        if (middles == 1) {
            EXPECT_EQ(made, (std::vector<Tri>{{2, 8, 1}, {8, 3, 1}}));
        } else {
            EXPECT_EQ(made, (std::vector<Tri>{{2, 9, 1}, {9, 8, 1}, {8, 3, 1}}));
        }
        expectClosedOutward(run.mesh, "stitched");
        // Again without a new check: the face is gone, nothing more happens.
        reports.clear();
        const std::size_t after = run.mesh->m_indices.size();
        run.model.repairStitch(record, &reports);
        // This model still holds the crack from its own check, but the marked face makes it skip
        // the work: the 45 is not reported and only the closing 50 arrives.
        EXPECT_EQ(reports, std::vector<int>{50});
        EXPECT_EQ(run.mesh->m_indices.size(), after);
    }
}

// ---- shells, orientation, intersections ----

TEST(RepairShells, OneFaceShellsRemoved)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    // Three points far from the cube carry one triangle, which becomes face 12 and a shell of its
    // own with index 1.
    v.insert(v.end(), {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
    t.push_back({8, 9, 10});
    CheckRun run(makeMesh(v, t));
    quietCheck(run);
    ASSERT_EQ(run.result.errLevel, 1);
    std::vector<int> reports;
    EXPECT_TRUE(run.model.repairShells(record, &reports));
    EXPECT_EQ(reports, (std::vector<int>{0, 25, 50}));
    // The face stays in the mesh, marked, with the shell index it carried.
    EXPECT_EQ(run.mesh->m_indices.size(), 13u * 3);
    EXPECT_TRUE(run.mesh->m_faceFlags[12].test(bramesh::FACE_DELETED));
    EXPECT_EQ(run.mesh->m_faceShellIds[12], 1);
    CheckRun again(run.mesh);
    quietCheck(again);
    EXPECT_EQ(again.result.errLevel, 0);
    // A later check lists the marked face as deleted rather than counting it as a shell again.
    EXPECT_EQ(again.result.deletedFaces, std::vector<std::int32_t>{12});
}

TEST(RepairNormals, FlippedPatchTurnedOver)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addSphere(v, t, 16, 24);
    // A patch of six neighbouring triangles in one band.
    for (std::size_t f = 100; f < 106; ++f)
        std::swap(t[f][1], t[f][2]);
    CheckRun run(makeMesh(v, t));
    quietCheck(run);
    // Faces 72 to 119 form one band, and 100 to 105 are three whole quads in it. They touch one
    // another, so the check reports one group of six.
    ASSERT_EQ(run.result.antiNormalFaces.size(), 1u);
    EXPECT_EQ(run.result.antiNormalFaces[0].size(), 6u);
    std::vector<int> reports;
    EXPECT_TRUE(run.model.repairAllAntiNormals(record, &reports));
    EXPECT_EQ(reports, (std::vector<int>{50, 50}));
    // A copy, not a reference, because the calls below change the index buffer in place.
    const auto repaired = run.mesh->m_indices;
    expectClosedOutward(run.mesh, "flipped patch");
    // Twice without a check turns the patch back.
    run.model.repairAllAntiNormals(nullptr, nullptr);
    run.model.repairAllAntiNormals(nullptr, nullptr);
    EXPECT_EQ(run.mesh->m_indices, repaired);
}

TEST(RepairIntersections, CrossingFacesRemoved)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addSphere(v, t, 12, 16);
    // The 16 triangles of the north fan all use vertex 0, so moving it to z = -1.6 stretches them
    // through the inside of the sphere and out past its south pole at z = -1.
    v[0] = Vector3(0.05f, 0.03f, -1.6f); // the north pole through the south wall
    CheckRun run(makeMesh(v, t));
    quietCheck(run);
    ASSERT_GT(countIntersecting(run.result), 0);
    std::vector<int> reports;
    EXPECT_TRUE(run.model.repairIntersectFace(true, record, &reports));
    EXPECT_EQ(reports, (std::vector<int>{20, 40, 50}));
    CheckRun again(run.mesh);
    quietCheck(again);
    // Only crossings are tested here. Faces have been taken out, so the mesh is not expected to be
    // closed.
    EXPECT_EQ(countIntersecting(again.result), 0);
}

TEST(RepairIntersections, WhoIsDeleted)
{
    // Two faces of one shell crossing without sharing an edge; each has one
    // partner. The one with the larger perimeter goes; the other only with
    // removeAll.
    for (bool removeAll : {false, true}) {
        // The steps are driven by hand on a new object each time, since the fix marks faces as
        // deleted. Perimeters are about 13.7 for face 0 and 5.1 for face 1, so face 0 goes in both
        // passes.
        ModelRepairImpl impl;
        auto mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0.5f, 0.5f, -1}, {1.5f, 0.5f, -1}, {1, 0.6f, 1}},
                             {{0, 1, 2}, {3, 4, 5}});
        testing::internal::CaptureStdout();
        impl.setMeshPtr(mesh, true);
        impl.createTopology();
        // No shell search runs here, so both faces are put into shell 0 by hand, and the shell
        // list needs a matching entry with their count before the crossing check.
        for (Face& f : impl.repairMesh.faces)
            f.shellId = 0;
        impl.shells.resize(1);
        impl.shells[0].faceCount = 2;
        impl.checkIntersectFaces();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(impl.intersectFaceIds.size(), 2u);
        impl.fixIntersectFace(removeAll, nullptr, nullptr);
        EXPECT_TRUE(impl.repairMesh.faces[0].isDeleted());
        EXPECT_EQ(impl.repairMesh.faces[1].isDeleted(), removeAll);
        EXPECT_TRUE(impl.intersectFaceIds.empty());
    }
    ModelRepairImpl empty;
    std::vector<int> reports;
    // With no mesh set, the fix still succeeds and reports the full progress sequence.
    EXPECT_TRUE(empty.fixIntersectFace(false, record, &reports));
    EXPECT_EQ(reports, (std::vector<int>{20, 40, 50}));
}

} // namespace
} // namespace brarepair
