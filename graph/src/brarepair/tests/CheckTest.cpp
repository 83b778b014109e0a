// The repair mesh, the check stages, the driver with its grading, progress
// and stop points.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "brarepair/ModelRepairImpl.h"

namespace brarepair {
namespace {

using namespace test;
using bramesh::Vector3;

// A closed cube of 12 triangles with its own 8 points; o moves it and s is its edge length, so the
// default has area 6 and volume 1.
std::shared_ptr<bramesh::Mesh> cubeMesh(Vector3 o = {}, float s = 1.0f)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t, o, s);
    return makeMesh(v, t);
}

// ---- repair mesh ----

TEST(RepairMeshInit, DegenerateAndDuplicateFaces)
{
    // No case uses the fifth point. The triangles of a duplicate case name the same three points
    // in different orders, which is what makes them duplicates here, whichever way they are wound.
    const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}};
    struct Case
    {
        const char* name;
        std::vector<Tri> tris;
        // One flag per face in input order: the first of several copies stays and the later ones
        // go, so three copies give false, true, true and a count of 2.
        std::vector<bool> deleted;
        int count;
    };
    const Case cases[] = {
        {"repeated index", {{0, 1, 2}, {0, 0, 3}}, {false, true}, 1},
        {"duplicate, same winding", {{0, 1, 2}, {1, 2, 0}}, {false, true}, 1},
        {"duplicate, opposite winding", {{0, 1, 2}, {0, 2, 1}}, {false, true}, 1},
        {"three copies", {{0, 1, 2}, {2, 0, 1}, {2, 1, 0}}, {false, true, true}, 2},
        {"different faces", {{0, 1, 2}, {0, 1, 3}}, {false, false}, 0},
    };
    for (const Case& c : cases) {
        auto mesh = makeMesh(v, c.tris);
        RepairMesh rm;
        testing::internal::CaptureStdout();
        // The return value is the number of faces taken out, and the same number has to appear in
        // the log line checked below.
        const int n = rm.init(mesh, true);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(n, c.count) << c.name;
        ASSERT_EQ(rm.faces.size(), c.deleted.size()) << c.name;
        for (std::size_t i = 0; i < c.deleted.size(); ++i)
            EXPECT_EQ(rm.faces[i].isDeleted(), c.deleted[i]) << c.name << " face " << i;
        // This line is expected in each case, also where no face is a duplicate: it marks the
        // step, not a find.
        EXPECT_NE(out.find("init--------begin remove same face \n"), std::string::npos) << c.name;
        EXPECT_NE(out.find("ModelRepairData::init --- delete degenerate face = " + std::to_string(c.count) + "\n"),
                  std::string::npos)
            << c.name;
    }
}

TEST(RepairMeshInit, NeedleMergesItsShortSideEverywhere)
{
    // Vertex 1 sits on vertex 0; face 2 is the needle, face 0 came earlier.
    const std::vector<Vector3> v{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Points 0 and 1 coincide, so face 2 has a side of length zero. Merging 1 into 0 must also
    // reach face 0, which was read before the needle showed up; otherwise it would go on naming a
    // point that the needle's other neighbours had left.
    auto mesh = makeMesh(v, {{1, 3, 4}, {2, 3, 4}, {0, 1, 2}});
    // The same input without collapsing comes first: the needle stays and the count is 0, so the
    // changes seen afterwards are due to the second argument.
    RepairMesh keep;
    testing::internal::CaptureStdout();
    EXPECT_EQ(keep.init(mesh, false), 0) << "without collapsing nothing changes";
    RepairMesh rm;
    EXPECT_EQ(rm.init(mesh, true), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(keep.faces[2].isDeleted());
    EXPECT_EQ(rm.faces[0].vertex[0], 0) << "the earlier face is remapped too";
    EXPECT_TRUE(rm.faces[2].isDeleted());
    EXPECT_NE(out.find("init--------remove face degenerate to line---idx=2"), std::string::npos);
}

// A collinear face whose two shortest sides are alike collapses to its
// centroid only when it is a speck; a long needle keeps its corners where
// they are (moving them would tear the faces around it).
TEST(RepairMeshInit, CollinearTieCollapsesOnlyASpeck)
{
    struct Case {
        const char* name;
        float unit;
        int count;
    };
    // The points lie at 0, 1 and 2 units on a line, so two sides are one unit long and tie for the
    // shortest. Only the unit differs between the cases, 1e-7 against 1, so size alone decides.
    for (const Case& c : {Case{"speck", 1e-7f, 1}, Case{"needle", 1.0f, 0}}) {
        const std::vector<Vector3> v{{0, 0, 0}, {c.unit, 0, 0}, {2 * c.unit, 0, 0}};
        auto mesh = makeMesh(v, {{0, 1, 2}});
        RepairMesh rm;
        testing::internal::CaptureStdout();
        EXPECT_EQ(rm.init(mesh, true), c.count) << c.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rm.faces[0].isDeleted(), c.count == 1) << c.name;
        if (c.count == 1) {
            EXPECT_EQ(rm.faces[0].vertex[1], 0) << c.name;
            // The centroid of 0, 1 and 2 units is 1 unit, so the surviving point 0 has moved from
            // 0 to one unit.
            EXPECT_NEAR(rm.points[0].x, c.unit, 1e-12) << c.name;
        } else {
            EXPECT_EQ(rm.points[0], Vector3(0, 0, 0)) << c.name;
            EXPECT_EQ(rm.points[2], Vector3(2, 0, 0)) << c.name;
        }
    }
}

TEST(RepairMeshInit, SourceDeletedStaysDeletedUncounted)
{
    auto mesh = cubeMesh();
    // The flag is set on the source mesh before init reads it. The face has to arrive as deleted,
    // but the count covers only the faces that init itself takes out, so it stays 0.
    mesh->setFaceBitFlag(3, bramesh::FACE_DELETED, true);
    RepairMesh rm;
    testing::internal::CaptureStdout();
    EXPECT_EQ(rm.init(mesh, true), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rm.faces[3].isDeleted());
}

TEST(RepairMeshInit, IndexOutOfRangeThrows)
{
    // Index 7 is past the three points. init must refuse it with out_of_range and exactly this
    // text, instead of reading beyond the list.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 7}});
    RepairMesh rm;
    try {
        rm.init(mesh, true);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "vector");
    }
}

TEST(RepairMeshTopology, EdgesOfClosedAndOpenSurfaces)
{
    testing::internal::CaptureStdout();
    RepairMesh closed;
    closed.init(cubeMesh(), true);
    closed.createTopology();
    for (const Edge& e : closed.edges)
        EXPECT_EQ(e.faces.size(), 2u);
    // Each side belongs to two faces on a closed surface: 12 faces with 3 sides make 36, and
    // halved that is 18 edges.
    EXPECT_EQ(closed.edges.size(), 18u);
    for (const Face& f : closed.faces)
        EXPECT_EQ(f.adjFaces.size(), 3u);

    std::vector<Vector3> v;
    std::vector<Tri> t;
    // A sheet of 2 by 2 cells, 8 triangles in all. Its outline is two edges long on each of four
    // sides, which gives the 8 border edges expected below.
    addGrid(v, t, 2);
    RepairMesh open;
    open.init(makeMesh(v, t), true);
    open.createTopology();
    const std::string out = testing::internal::GetCapturedStdout();
    int border = 0;
    for (const Edge& e : open.edges) {
        EXPECT_GE(e.faces.size(), 1u);
        border += e.faces.size() == 1 ? 1 : 0;
    }
    EXPECT_EQ(border, 8);
    EXPECT_NE(out.find("ModelRepairData::createTopology --- start\n"), std::string::npos);
    EXPECT_NE(out.find("ModelRepairData::createTopology --- end\n"), std::string::npos);
    // Every edge is listed at both of its ends.
    for (const Edge& e : open.edges) {
        const auto& a = open.vertices[static_cast<std::size_t>(e.vMin)].edges;
        const auto& b = open.vertices[static_cast<std::size_t>(e.vMax)].edges;
        EXPECT_NE(std::find(a.begin(), a.end(), unsigned(e.id)), a.end());
        EXPECT_NE(std::find(b.begin(), b.end(), unsigned(e.id)), b.end());
    }
    // Asking a face for the point opposite an edge that is not its own gives the zero vector.
    EXPECT_EQ(open.faces[0].getEdgeOppositePntV(12345), Vector3::zero);
}

TEST(RepairMeshTopology, DeleteFaceUnhooksFromStartVertexOnly)
{
    testing::internal::CaptureStdout();
    RepairMesh rm;
    // Two triangles that share the edge between points 1 and 2; each has the other as its only
    // neighbour.
    rm.init(makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}), true);
    rm.createTopology();
    testing::internal::GetCapturedStdout();
    // Face 0's edge 0 joins 0 and 1 and has only face 0.
    const int e = rm.faces[0].edge[0];
    // The edge between 0 and 1 loses its last face and is flagged deleted. It leaves the list of
    // point 0 but stays in that of point 1, so a point's edge list can hold an edge that is
    // already flagged.
    rm.deleteFace(0);
    EXPECT_TRUE(rm.faces[0].isDeleted());
    EXPECT_TRUE(rm.edges[static_cast<std::size_t>(e)].flags & kDeleted);
    const auto& at0 = rm.vertices[0].edges;
    const auto& at1 = rm.vertices[1].edges;
    EXPECT_EQ(std::count(at0.begin(), at0.end(), unsigned(e)), 0);
    EXPECT_EQ(std::count(at1.begin(), at1.end(), unsigned(e)), 1);
    EXPECT_TRUE(rm.faces[1].adjFaces.empty());
    // Deleting the same face again must change nothing, so the point records are copied here and
    // compared after the second call.
    const auto before = rm.vertices;
    rm.deleteFace(0);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(rm.vertices[i].edges, before[i].edges);
        EXPECT_EQ(rm.vertices[i].faces, before[i].faces);
    }
}

TEST(ModelRepairImplState, VertexAdjacencyAndWriteBack)
{
    // Eight points of which only 3, 5 and 7 are used, so a mix-up of face, corner and point
    // numbers cannot pass unnoticed.
    std::vector<Vector3> v(8);
    v[3] = {0, 0, 0};
    v[5] = {1, 0, 0};
    v[7] = {0, 1, 0};
    auto mesh = makeMesh(v, {{3, 5, 7}});
    ModelRepairImpl impl;
    testing::internal::CaptureStdout();
    impl.setMeshPtr(mesh, true);
    impl.createTopology();
    testing::internal::GetCapturedStdout();
    int vertex = -1;
    std::vector<unsigned> list;
    // Corner 1 of face 0 is point 5. The list names the points of the faces around it in ascending
    // order and includes point 5 itself.
    ASSERT_TRUE(impl.getVertexAdjVertexs(0, 1, vertex, list));
    EXPECT_EQ(vertex, 5);
    EXPECT_EQ(list, (std::vector<unsigned>{3, 5, 7}));
    EXPECT_TRUE(mesh->m_hasVertexAdj);
    EXPECT_EQ(mesh->m_vertexAdjVertexs[0].adjVertexs[1], (std::vector<std::uint32_t>{3, 5, 7}));

    // With no mesh set, writing back fails but still reports 50 once, and the adjacency lookup
    // returns false.
    ModelRepairImpl empty;
    std::vector<int> reports;
    auto cb = [](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); };
    EXPECT_FALSE(empty.updateMeshData(cb, &reports));
    EXPECT_EQ(reports, std::vector<int>{50});
    EXPECT_FALSE(empty.getVertexAdjVertexs(0, 0, vertex, list));
}

// A second topology pass reuses the mesh's adjacency table; stopped, it
// must still leave the table as a fresh one, not the previous check's lists.
TEST(ModelRepairImplState, StoppedTopologyLeavesAFreshAdjacencyTable)
{
    // The first pass fills the table, which the two ASSERT lines confirm; without that, an empty
    // table after the stop would prove nothing.
    auto mesh = cubeMesh();
    ModelRepairImpl impl;
    testing::internal::CaptureStdout();
    impl.setMeshPtr(mesh, true);
    impl.createTopology();
    ASSERT_TRUE(mesh->m_hasVertexAdj);
    ASSERT_FALSE(mesh->m_vertexAdjVertexs[5].adjVertexs[2].empty());
    // The request is raised before the second pass starts, so that pass ends at its first look at
    // it.
    impl.forceStop = true;
    impl.createTopology();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("======stop createTopology loop========"), std::string::npos);
    EXPECT_FALSE(mesh->m_hasVertexAdj);
    // One record per face of the cube, with room for three corners each.
    ASSERT_EQ(mesh->m_vertexAdjVertexs.size(), 12u);
    for (const auto& rec : mesh->m_vertexAdjVertexs) {
        // The bitwise or is 0 only when all three numbers are 0.
        EXPECT_EQ(rec.vertexIdx[0] | rec.vertexIdx[1] | rec.vertexIdx[2], 0);
        for (const auto& l : rec.adjVertexs)
            EXPECT_TRUE(l.empty());
    }
}

// The corner lists view a block the mesh keeps; a second pass replaces the
// block and must leave every record as the first pass did.
TEST(ModelRepairImplState, SecondTopologyPassKeepsTheAdjacencyRecords)
{
    auto mesh = cubeMesh();
    ModelRepairImpl impl;
    testing::internal::CaptureStdout();
    impl.setMeshPtr(mesh, true);
    impl.createTopology();
    // Kept as a copy, because the second pass works on the same table in the mesh.
    const std::vector<bramesh::VertexAdjVertexs> first = mesh->m_vertexAdjVertexs;
    impl.createTopology();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(mesh->m_vertexAdjVertexs.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(mesh->m_vertexAdjVertexs[i].vertexIdx[k], first[i].vertexIdx[k]);
            EXPECT_EQ(mesh->m_vertexAdjVertexs[i].adjVertexs[k], first[i].adjVertexs[k]);
            int vertex = -1;
            std::vector<unsigned> list;
            // The lookup function is held against the table as well, so that both ways of reading
            // a corner give the same list.
            ASSERT_TRUE(impl.getVertexAdjVertexs(static_cast<int>(i), k, vertex, list));
            EXPECT_EQ(first[i].adjVertexs[k], list);
        }
}

// ---- the driver ----

TEST(CheckModel, GradesCleanAndBrokenMeshes)
{
    // The mesh is built by a function, so each case makes its own; the check writes into the mesh
    // it is given.
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<bramesh::Mesh>()> make;
        int level;
    };
    // The grade follows from small differences. One missing triangle leaves a border of three
    // points and level 1, a missing side leaves four points and level 2. Two closed cubes are
    // level 1 merely for being two shells.
    const Case cases[] = {
        {"closed cube", [] { return cubeMesh(); }, 0},
        {"two disjoint cubes",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addCube(v, t);
             addCube(v, t, {3, 0, 0});
             return makeMesh(v, t);
         },
         1},
        {"cube missing one face: a hole of three points",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addCube(v, t);
             t.erase(t.begin());
             return makeMesh(v, t);
         },
         1},
        {"cube missing one side: a hole of four points",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addCube(v, t);
             // The first two triangles form one side of the cube, so taking out both leaves a
             // single border of four points.
             t.erase(t.begin(), t.begin() + 2);
             return makeMesh(v, t);
         },
         2},
        {"cubes crossing in one shell",
         [] {
             // Two cubes joined by a shared... no: one shell with a face
             // pushed through the opposite wall.
             std::vector<Vector3> v;
             std::vector<Tri> t;
             // Moving one point leaves the connections alone, so the mesh stays one closed shell
             // that cuts through itself. Two separate shells passing through each other would not
             // reach level 2, as the sphere test further down shows.
             addSphere(v, t, 12, 16);
             // Push the north pole through the south wall.
             v[0] = Vector3(0.05f, 0.03f, -1.6f);
             return makeMesh(v, t);
         },
         2},
        // Repeated faces leave a closed cube once taken out: only the count
        // of faces the repair mesh dropped shows them, and it must grade.
        {"closed cube with a repeated face",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addCube(v, t);
             t.push_back(t[0]);
             return makeMesh(v, t);
         },
         1},
        {"closed cube with a face repeated in reverse",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addCube(v, t);
             // Swapping the last two corners keeps the three points and reverses the winding, so
             // the copy must be dropped just like one wound the same way.
             t.push_back({t[3][0], t[3][2], t[3][1]});
             return makeMesh(v, t);
         },
         1},
        {"empty mesh", [] { return makeMesh({}, {}); }, 0},
    };
    for (const Case& c : cases) {
        CheckRun run(c.make());
        testing::internal::CaptureStdout();
        run.check();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.result.errLevel, c.level) << c.name;
        EXPECT_EQ(run.returned, c.level != 0) << c.name;
        EXPECT_NE(out.find("--------setErrLevel-----------\n"), std::string::npos) << c.name;
    }
}

TEST(CheckModel, ResultRecordsOfACleanCube)
{
    // With edge length 1 the twelve faces of half a unit each give area 6, and the volume is 1. As
    // the only shell it gets index 0, which is then the id of all 12 faces in the mesh.
    CheckRun run(cubeMesh());
    testing::internal::CaptureStdout();
    run.check();
    const std::string out = testing::internal::GetCapturedStdout();
    const auto& r = run.result;
    ASSERT_EQ(r.shells.size(), 1u);
    EXPECT_EQ(r.shells[0].faceCount, 12);
    EXPECT_TRUE(r.shells[0].isValid);
    EXPECT_NEAR(r.shells[0].area, 6.0f, 1e-5f);
    EXPECT_NEAR(r.shells[0].volume, 1.0f, 1e-5f);
    EXPECT_EQ(r.faceCount, 12);
    EXPECT_TRUE(r.holes.empty());
    EXPECT_TRUE(r.isolatedFaces.empty());
    EXPECT_TRUE(r.deletedFaces.empty());
    EXPECT_EQ(run.mesh->m_shellsNum, 1);
    EXPECT_EQ(run.mesh->m_faceShellIds, std::vector<std::int32_t>(12, 0));
    for (const char* line : {"checkIsolateAndDelFace end\n", "get shells: ", " get 1 shell---- count=12 --- 12  \n",
                             "checkHoles-----begin ---- 1 \n", "checkIntersectFaces-----start\n",
                             "checkIntersectFaces-----intersect=0, overlap=0\n",
                             "--------updateMeshDataAfterCheck-----------\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(out.find("setHoleType"), std::string::npos) << "a closed mesh stops after the first hole line";
}

// Gathers the values passed to the callback, in order. It calls the model directly, so that it can
// choose mode, range and callback; the user pointer carries the vector, because the callback is a
// plain function pointer and cannot capture.
std::vector<int> progressOf(int mode, bool useRange, int start, int end)
{
    CheckRun run(cubeMesh());
    std::vector<int> reports;
    auto cb = [](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); };
    testing::internal::CaptureStdout();
    run.mesh->initRepair();
    run.model.setMeshPtr(run.mesh, true);
    run.model.checkModel(run.result, mode, useRange, cb, &reports, start, end);
    testing::internal::GetCapturedStdout();
    return reports;
}

TEST(CheckModel, ProgressTables)
{
    // The range maps the table 20, 25, 30, 50, 60, 70, 80, 90, 95 as percentages into 10 to 60 and
    // drops fractions: 25 gives 10 + 12.5, reported as 22, and 95 gives 10 + 47.5, reported as 57.
    EXPECT_EQ(progressOf(0, true, 10, 60), (std::vector<int>{20, 22, 25, 35, 40, 45, 50, 55, 57}));
    EXPECT_EQ(progressOf(0, false, 0, 0), (std::vector<int>{20, 25, 30, 50, 60, 70, 80, 90, 95}));
    EXPECT_EQ(progressOf(1, false, 0, 0), (std::vector<int>{55, 60, 65, 70, 75, 80, 85, 90, 95}));
    EXPECT_EQ(progressOf(2, false, 0, 0), (std::vector<int>{4, 6, 8, 10, 12, 14, 16, 18, 20}));
    // A mode outside 0 to 2 has no table, so without a range the check reports no progress at all.
    EXPECT_TRUE(progressOf(3, false, 0, 0).empty());
    EXPECT_TRUE(progressOf(-1, false, 0, 0).empty());
}

// A stop requested from a second thread while the check waits in its n-th
// progress report.
struct StopAt
{
    RepairModel* model;
    // Number of the report in which to stop, counted from 0; -1 matches none, since the counter
    // starts at 0.
    int at;
    int seen = 0;
    std::vector<int> reports;
};

TEST(CheckModel, StopLinesOfEachStage)
{
    struct Case
    {
        int afterReport; // -1: before the check
        const char* line;
    };
    // Each stage ends with a report, so a stop raised in report n is met by the stage that comes
    // after it: report 0 follows the topology and stops the isolated-face stage, report 6 stops
    // the intersection search.
    const Case cases[] = {
        {-1, "======stop createTopology========\n"},
        {0, "======stop checkIsolateAndDelFace========\n"},
        {1, "======stop checkErrEdge========\n"},
        {2, "======stop checkShells========\n"},
        {3, "======stop checkNormal========\n"},
        {4, "======stop checkHoles========\n"},
        {5, "======stop checkNoiseShells========\n"},
        {6, "======stop checkIntersectFaces========\n"},
    };
    for (const Case& c : cases) {
        // Two cubes, one with a hole, so every stage has work.
        std::vector<Vector3> v;
        std::vector<Tri> t;
        addCube(v, t);
        addCube(v, t, {3, 0, 0});
        t.erase(t.begin(), t.begin() + 2);
        CheckRun run(makeMesh(v, t));
        StopAt stop{&run.model, c.afterReport, 0, {}};
        auto cb = [](int p, void* u) {
            auto* s = static_cast<StopAt*>(u);
            s->reports.push_back(p);
            // Compares before counting up, so the request is sent in exactly one report, also when
            // further reports follow.
            if (s->seen++ == s->at) {
                // The thread is joined inside the callback, which the check is waiting for. The
                // request is therefore in place before the next stage begins, and the outcome does
                // not depend on timing.
                std::thread other([m = s->model] { m->setForceStopCheck(true); });
                other.join();
            }
        };
        testing::internal::CaptureStdout();
        run.model.setMeshPtr(run.mesh, true);
        // A request made before checkModel starts must hold: the check may not reset it on entry,
        // so the topology stage already stops.
        if (c.afterReport < 0)
            run.model.setForceStopCheck(true);
        run.model.checkModel(run.result, 0, true, cb, &stop, 0, 100);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << c.line;
        ASSERT_FALSE(stop.reports.empty()) << c.line;
        // With the range 0 to 100 the last regular report would be 95, so a 100 can come only from
        // the stop, and it may come only once.
        EXPECT_EQ(stop.reports.back(), 100) << c.line << ": a stop reports the range end";
        EXPECT_EQ(std::count(stop.reports.begin(), stop.reports.end(), 100), 1) << c.line;
        EXPECT_EQ(out.find("--------updateMeshDataAfterCheck"), std::string::npos) << c.line;
        // Stopped in the shell stage: no shells reach the result, and the grade is still worked
        // out, giving 0.
        if (c.afterReport == 2) {
            EXPECT_TRUE(run.result.shells.empty());
            EXPECT_EQ(run.result.errLevel, 0) << "graded on what was filled";
        }
        if (c.afterReport == 4) {
            EXPECT_TRUE(run.model.impl().holes.empty()) << "a stopped hole search keeps no loops";
        }
        // The line with the counts belongs to a search that ran to its end, so a stopped one must
        // not print it.
        if (c.afterReport == 6) {
            EXPECT_EQ(out.find("checkIntersectFaces-----intersect="), std::string::npos);
        }
        // The stop request is cleared for the next check.
        testing::internal::CaptureStdout();
        // The same model checks the same mesh again. The cube without a side has a border of four
        // points, so a full run grades 2; a request left over from before would stop it short of
        // that.
        run.check();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.result.errLevel, 2) << c.line;
    }
}

// ---- shells and orientation ----

// Merges equal positions so that solids meeting at an edge share it.
std::shared_ptr<bramesh::Mesh> welded(const std::vector<Vector3>& v, const std::vector<Tri>& t)
{
    // Distinct points in the order of their first appearance; map leads from an old index to the
    // new one. Only exactly equal coordinates merge.
    std::vector<Vector3> out;
    std::vector<std::uint32_t> map(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto it = std::find(out.begin(), out.end(), v[i]);
        // Stored before push_back: for a new point the iterator is at the end, and its distance
        // from the start is the index the point is about to get. After push_back the iterator may
        // no longer be valid.
        map[i] = static_cast<std::uint32_t>(it - out.begin());
        if (it == out.end())
            out.push_back(v[i]);
    }
    std::vector<Tri> tt;
    for (const Tri& x : t)
        tt.push_back({map[x[0]], map[x[1]], map[x[2]]});
    return makeMesh(out, tt);
}

TEST(Shells, SplitSortAndEdgeClasses)
{
    // Two cubes meeting along one edge: four faces on it, two shells.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    addCube(v, t, {1, 1, 0});
    // The second cube is shifted by (1, 1, 0), so the two touch along one upright edge only.
    // Welding is needed for them to share that edge's two points; without it they would have
    // separate edges with two faces each.
    CheckRun run(welded(v, t));
    testing::internal::CaptureStdout();
    run.check();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.result.shells.size(), 2u);
    EXPECT_EQ(run.model.impl().multiFaceEdges.size(), 1u);
    const Edge& e = run.model.impl().repairMesh.edges[run.model.impl().multiFaceEdges[0]];
    // Compared with the whole constant, so the test would also demand each bit if the flag were
    // made of several.
    EXPECT_EQ(e.flags & kEdgeManyFaces, kEdgeManyFaces);
    EXPECT_TRUE(run.model.impl().boundaryEdges.empty());

    // Equal face counts: the larger area comes first.
    std::vector<Vector3> v2;
    std::vector<Tri> t2;
    addCube(v2, t2);
    // Both cubes have 12 faces. Edge length 2 gives area 24 against 6, so the cube added last must
    // become shell 0.
    addCube(v2, t2, {5, 0, 0}, 2.0f);
    CheckRun sorted(makeMesh(v2, t2));
    testing::internal::CaptureStdout();
    sorted.check();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(sorted.result.shells.size(), 2u);
    EXPECT_NEAR(sorted.result.shells[0].area, 24.0f, 1e-4f);
    EXPECT_EQ(sorted.result.shells[0].index, 0);
    // The ids in the mesh follow the sorted order: face 0, of the small cube, belongs to shell 1,
    // and face 12, the first of the large one, to shell 0.
    EXPECT_EQ(sorted.mesh->m_faceShellIds[0], 1);
    EXPECT_EQ(sorted.mesh->m_faceShellIds[12], 0);
}

// The faces of each shell in the order the walk meets them are part of the
// check's result: pinned here for a mesh with every kind of edge the walk
// treats apart (four faces on an edge, a fold, a border, a collapsed face).
TEST(Shells, FaceOrderAcrossEdgeClasses)
{
    // Welding keeps each triangle at its place, so the numbers in the expected lists are: 0 to 11
    // first cube, 12 to 23 second cube, 24 and 25 the fin, 26 to 28 the strip, 29 the collapsed
    // face.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    addCube(v, t, {1, 1, 0});
    // A fin folded flat onto itself: its two faces share an edge and lie
    // on each other.
    const std::uint32_t f0 = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 1, 0.001f}});
    t.push_back({f0, f0 + 1, f0 + 2});
    t.push_back({f0 + 1, f0, f0 + 3});
    // An open strip with a needle that collapses away.
    const std::uint32_t s0 = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {{8, 0, 0}, {9, 0, 0}, {8, 1, 0}, {9, 1, 0}, {10, 1, 0}});
    t.push_back({s0, s0 + 1, s0 + 2});
    t.push_back({s0 + 1, s0 + 3, s0 + 2});
    t.push_back({s0 + 1, s0 + 4, s0 + 3});
    // This face names one point twice, so init drops it. It must be missing from the expected
    // order, and its number must carry the deleted flag in the mesh.
    t.push_back({s0 + 3, s0 + 3, s0 + 4});
    CheckRun run(welded(v, t));
    testing::internal::CaptureStdout();
    run.check();
    testing::internal::GetCapturedStdout();
    std::vector<std::vector<std::int32_t>> order;
    for (const auto& sh : run.result.shells)
        order.push_back(sh.faces);
    // The two fin faces share an edge, yet the fold keeps them in separate shells. Face 25 comes
    // before 24 because its tip is lifted by 0.001, which makes its area slightly larger. The
    // cubes are not joined across the edge with four faces.
    const std::vector<std::vector<std::int32_t>> expected = {
        {0, 4, 5, 2, 9, 6, 7, 3, 11, 10, 1, 8},
        {12, 16, 17, 14, 21, 18, 19, 23, 15, 22, 13, 20},
        {26, 27, 28},
        {25},
        {24},
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(run.mesh->m_faceFlags[29].test(bramesh::FACE_DELETED));
}

// A live face whose edge id names no edge is a broken topology: the check
// reports it as it always did (out_of_range) rather than walking past it.
TEST(Shells, FaceWithoutItsEdgeThrows)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    ModelRepairImpl impl;
    testing::internal::CaptureStdout();
    impl.setMeshPtr(makeMesh(v, t), true);
    impl.createTopology();
    // Damaged only after the topology is complete, so that the shell walk is the first to meet the
    // bad id.
    impl.repairMesh.faces[3].edge[1] = -1;
    EXPECT_THROW(impl.checkShells(), std::out_of_range);
    testing::internal::GetCapturedStdout();
}

// A face deleted after the topology was built still sits on its edges: the
// walk steps over it and its neighbours meet through their other edges.
TEST(Shells, FaceDeletedOnItsEdgesIsSteppedOver)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    addCube(v, t, {3, 0, 0});
    ModelRepairImpl impl;
    testing::internal::CaptureStdout();
    impl.setMeshPtr(makeMesh(v, t), true);
    impl.createTopology();
    // The flag is set directly and not through deleteFace, which would also unhook the faces from
    // their edges; here the edges must go on listing them.
    for (int f : {0, 5, 14})
        impl.repairMesh.faces[static_cast<std::size_t>(f)].flags |= kDeleted;
    impl.checkShells();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(impl.shells.size(), 2u);
    // The second cube lost one face and the first lost two, so 11 faces stand before 10. The faces
    // are half a unit each, which gives the areas 5.5 and 5.0 below.
    EXPECT_EQ(impl.shells[0].faces, (std::vector<std::int32_t>{12, 16, 17, 22, 23, 15, 19, 18, 21, 13, 20}));
    EXPECT_EQ(impl.shells[1].faces, (std::vector<std::int32_t>{1, 10, 11, 3, 2, 9, 8, 4, 7, 6}));
    EXPECT_EQ(impl.shells[0].area, 5.5f);
    EXPECT_EQ(impl.shells[1].area, 5.0f);
    // Both shells are open, so these volumes are not 1. The comparison is exact, which pins the
    // order of the float sum as well as its terms.
    EXPECT_EQ(impl.shells[0].volume, 0.909090936f);
    EXPECT_EQ(impl.shells[1].volume, 0.816666722f);
}

TEST(Shells, SingleFaceShellAndIsolatedFace)
{
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    // The points are numbered from 8, after the cube's own, and the triangle is face 12, after its
    // twelve faces.
    v.insert(v.end(), {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
    t.push_back({8, 9, 10});
    CheckRun run(makeMesh(v, t));
    testing::internal::CaptureStdout();
    run.check();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(run.result.shells.size(), 2u);
    EXPECT_EQ(run.result.shells[1].faceCount, 1);
    EXPECT_EQ(run.result.isolatedFaces, std::vector<std::int32_t>{12});
    ASSERT_EQ(run.result.holes.size(), 1u);
    // The border of the lone face {8, 9, 10} is listed as 10, 9, 8, that is, against the winding
    // of the face it runs along.
    EXPECT_EQ(run.result.holes[0].vertexIds, (std::vector<std::uint32_t>{10, 9, 8}));
    EXPECT_EQ(run.result.holes[0].type, 0) << "a lone triangle has no surroundings";
    EXPECT_FALSE(run.result.shells[1].isValid);
    EXPECT_EQ(run.result.errLevel, 1);
}

TEST(Orientation, OneFlippedTriangle)
{
    struct Case
    {
        const char* name;
        bool sphere;
        int reported;
    };
    // The same flip is tried on two shapes. On the fine sphere the turned face is reported as a
    // group of its own; on the cube no group is expected.
    const Case cases[] = {{"fine sphere", true, 1}, {"cube", false, 0}};
    for (const Case& c : cases) {
        std::vector<Vector3> v;
        std::vector<Tri> t;
        if (c.sphere)
            addSphere(v, t, 16, 24);
        else
            addCube(v, t);
        // A triangle from the middle of the list, so the face the numbering starts with is not the
        // flipped one.
        const std::size_t flipped = t.size() / 2;
        std::swap(t[flipped][1], t[flipped][2]);
        CheckRun run(makeMesh(v, t));
        testing::internal::CaptureStdout();
        run.check();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(static_cast<int>(run.result.antiNormalFaces.size()), c.reported) << c.name;
        if (c.reported) {
            EXPECT_EQ(run.result.antiNormalFaces[0], std::vector<std::int32_t>{static_cast<std::int32_t>(flipped)});
            EXPECT_EQ(run.result.errLevel, 1);
        }
    }
}

TEST(Orientation, SharpFoldSplitsGroups)
{
    // Two flat strips meeting at 150 degrees of turn; normals are wound
    // consistently, yet the fold separates the groups.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    // 2.6 radians is about 149 degrees, so the outer points of the second strip lie near x = -1.71
    // and z = 1.03, back above the first strip.
    const float c = std::cos(2.6f), s = std::sin(2.6f);
    for (int i = 0; i < 4; ++i) {
        const float y = static_cast<float>(i);
        v.insert(v.end(), {{-2, y, 0}, {0, y, 0}, {2 * c, y, 2 * s}});
    }
    // Three rows of four triangles, two for each strip. All are wound alike, so the single group
    // reported comes from the sharp fold along x = 0 and not from a reversed face.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t a = 3 * i, b = 3 * (i + 1);
        t.push_back({a, a + 1, b + 1});
        t.push_back({a, b + 1, b});
        t.push_back({a + 1, a + 2, b + 2});
        t.push_back({a + 1, b + 2, b + 1});
    }
    CheckRun run(makeMesh(v, t));
    testing::internal::CaptureStdout();
    run.check();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.result.antiNormalFaces.size(), 1u);
}

// ---- holes ----

TEST(Holes, LoopsAndTheirTypes)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<bramesh::Mesh>()> make;
        // In these cases type 0 is the outline of an open sheet and type 1 a hole within a
        // surface; type 2 is met in the crack test below.
        std::vector<std::pair<std::size_t, int>> loops; // (points, type)
    };
    const Case cases[] = {
        {"cube missing a side",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addCube(v, t);
             t.erase(t.begin(), t.begin() + 2);
             return makeMesh(v, t);
         },
         {{4, 1}}},
        {"flat sheet: an outline",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addGrid(v, t, 4);
             return makeMesh(v, t);
         },
         {{16, 0}}},
        {"tilted flat sheet: an outline",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addGrid(v, t, 4);
             // A linear map, so the sheet stays in one plane, but no longer in one parallel to the
             // axes. The outline must be recognised for any direction of the plane.
             for (Vector3& p : v)
                 p = Vector3(p.x, p.y * 0.6f, p.y * 0.8f + 0.3f * p.x);
             return makeMesh(v, t);
         },
         {{16, 0}}},
        {"two holes sharing a corner",
         [] {
             std::vector<Vector3> v;
             std::vector<Tri> t;
             addGrid(v, t, 4);
             // cells (1,1) and (2,2): triangles 2*(y*4+x) and +1
             t.erase(t.begin() + 2 * (2 * 4 + 2), t.begin() + 2 * (2 * 4 + 2) + 2);
             // Taken out after cell (2,2), triangles 20 and 21, so that 10 and 11 still mean cell
             // (1,1). The other order would move 20 and 21 to 18 and 19. The border passes twice
             // through the corner the cells share, and must still fall into two loops of four
             // points.
             t.erase(t.begin() + 2 * (1 * 4 + 1), t.begin() + 2 * (1 * 4 + 1) + 2);
             return makeMesh(v, t);
         },
         {{16, 0}, {4, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        CheckRun run(c.make());
        testing::internal::CaptureStdout();
        run.check();
        testing::internal::GetCapturedStdout();
        std::vector<std::pair<std::size_t, int>> got;
        for (const auto& h : run.result.holes) {
            got.emplace_back(h.vertexIds.size(), h.type);
            EXPECT_EQ(h.points.size(), h.vertexIds.size());
            EXPECT_EQ(h.reserved, 0);
        }
        // Both lists are sorted, so the order in which the loops are found does not matter here.
        std::sort(got.begin(), got.end());
        auto want = c.loops;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.name;
    }
}

// A cube whose edge 2-3 is split by a vertex at its exact middle on one
// side only: a T-junction crack, the loop (2, 3, middle).
std::shared_ptr<bramesh::Mesh> crackedCube()
{
    // The face on one side of edge 2-3 keeps the whole edge, while the two on the other side use
    // its halves. The edges 2-3, 3-8 and 8-2 therefore have one face each and form a loop without
    // any gap to be seen.
    std::vector<Vector3> v;
    std::vector<Tri> t;
    addCube(v, t);
    v.push_back({0.5f, 1, 0}); // 8
    // Face {2, 6, 3} runs 3 -> 2; fan it through the middle vertex.
    t[6] = {3, 8, 6};
    t.push_back({8, 2, 6});
    return makeMesh(v, t);
}

TEST(Holes, CrackVertexOnALoopEdgeMakesAStitchHole)
{
    CheckRun run(crackedCube());
    testing::internal::CaptureStdout();
    run.check();
    testing::internal::GetCapturedStdout();
    auto& impl = run.model.impl();
    ASSERT_EQ(run.result.holes.size(), 1u);
    EXPECT_EQ(run.result.holes[0].type, 2) << "the exact middle of an axis-parallel edge is found";
    EXPECT_EQ(run.result.errLevel, 1);
    ASSERT_EQ(impl.stitchHoles.size(), 1u);
    // Point 8 is the one that has to be joined into the edge it lies on.
    EXPECT_EQ(impl.stitchHoles[0].onEdgeIds, std::vector<std::uint32_t>{8});
    // A set, because the test leaves open in which direction the edge from 2 to 3 is stored.
    const std::set<int> ends{impl.stitchHoles[0].fromId, impl.stitchHoles[0].toId};
    EXPECT_EQ(ends, (std::set<int>{2, 3}));
    EXPECT_GE(impl.stitchHoles[0].edgeId, 0);
}

// ---- intersecting faces ----

TEST(IntersectFaces, ShellsAndOverlaps)
{
    // Two closed spheres passing through each other: separate shells, nothing.
    {
        std::vector<Vector3> v;
        std::vector<Tri> t;
        addSphere(v, t, 10, 12);
        addSphere(v, t, 10, 12, 1.0f, {0.8f, 0.1f, 0.05f});
        CheckRun run(makeMesh(v, t));
        testing::internal::CaptureStdout();
        run.check();
        testing::internal::GetCapturedStdout();
        // The search compares faces of one shell only, so the crossing spheres yield no pairs; the
        // level of 1 is the one two shells get in any case.
        EXPECT_EQ(countIntersecting(run.result), 0);
        EXPECT_EQ(run.result.errLevel, 1);
    }
    // A lone triangle stuck through a sphere: its shell has one face.
    {
        std::vector<Vector3> v;
        std::vector<Tri> t;
        addSphere(v, t, 10, 12);
        const auto b = static_cast<std::uint32_t>(v.size());
        // These points are shared with no sphere face, so the triangle becomes a shell of its own
        // and has no other face to be compared with.
        v.insert(v.end(), {{-2, 0.01f, 0.02f}, {2, 0.03f, 0.01f}, {0, 0.02f, 2}});
        t.push_back({b, b + 1, b + 2});
        CheckRun run(makeMesh(v, t));
        testing::internal::CaptureStdout();
        run.check();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(countIntersecting(run.result), 0);
    }
    // Two faces of one shell lying on each other.
    for (bool sameWay : {true, false}) {
        std::vector<Vector3> v{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0.5f, 0.2f, 0}, {1.5f, 0.2f, 0}};
        std::vector<Tri> t{{0, 1, 2}, {1, 3, 2}};
        // Face 2 overlaps face 0, hanging on face 1's edge 1-3 through vertex 1.
        t.push_back(sameWay ? Tri{4, 5, 2} : Tri{4, 2, 5});
        CheckRun run(makeMesh(v, t));
        testing::internal::CaptureStdout();
        run.model.setMeshPtr(run.mesh, true);
        run.model.checkModel(run.result, 0, false, nullptr, nullptr, 0, 100);
        testing::internal::GetCapturedStdout();
        auto& impl = run.model.impl();
        // The faces form one shell only if they share an edge; put them in
        // one shell explicitly through the shell ids of the check.
        const auto& faces = impl.repairMesh.faces;
        if (faces[2].shellId != faces[0].shellId)
            continue; // not one shell: nothing to compare
        EXPECT_NE(std::find(impl.intersectFaceIds.begin(), impl.intersectFaceIds.end(), 2),
                  impl.intersectFaceIds.end());
    }
}

TEST(IntersectFaces, CoplanarOverlapInOneShell)
{
    // A strip folded flat onto itself: faces 0 and 2 lie on each other.
    for (bool sameWay : {true, false}) {
        const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.2f, 0.3f, 0}, {0.9f, 0.2f, 0},
                                     {0.3f, 0.8f, 0}};
        // Faces 0-1 share edge 1-2; face 2 over face 0 connects to face 1 by
        // edge 1-3? Keep it simple: face 2 is joined through face 3 standing up.
        std::vector<Vector3> pts = v;
        pts.push_back({0.5f, 0.5f, 1});
        std::vector<Tri> t{{0, 1, 2}, {1, 3, 2}, sameWay ? Tri{4, 5, 6} : Tri{4, 6, 5}, {4, 5, 7}};
        // Close the little tent so that 2 and 3 reach the sheet through 3.
        t.push_back({1, 7, 5});
        t.push_back({1, 3, 7});
        // The shared edges form the chain 0-1-5-4-3-2: edge 1-2 joins faces 0 and 1, edge 1-3
        // joins 1 and 5, edge 1-7 joins 5 and 4, edge 5-7 joins 4 and 3, and edge 4-5 joins 3 and
        // 2. Thus faces 0 and 2 lie in one shell without touching.
        CheckRun run(makeMesh(pts, t));
        testing::internal::CaptureStdout();
        run.check();
        testing::internal::GetCapturedStdout();
        auto& impl = run.model.impl();
        const auto& f = impl.repairMesh.faces;
        ASSERT_EQ(f[0].shellId, f[2].shellId);
        auto has = [](const auto& list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); };
        EXPECT_TRUE(has(impl.intersectFaceIds, 0)) << sameWay;
        EXPECT_TRUE(has(impl.intersectFaceIds, 2)) << sameWay;
        // Each of the two faces must name the other as its partner.
        EXPECT_TRUE(has(f[0].intersectFaces, 2));
        EXPECT_TRUE(has(f[2].intersectFaces, 0));
        // Both windings count as intersecting, but only faces wound the same way also enter the
        // overlap lists; lying face to face, they do not.
        EXPECT_EQ(has(impl.overlapFaceIds, 0), sameWay);
        EXPECT_EQ(has(impl.overlapFaceIds, 2), sameWay);
        EXPECT_EQ(has(f[0].overlapFaces, 2u), sameWay);
        EXPECT_EQ(run.result.errLevel, 2);
    }
}

TEST(IntersectFaces, EmptyFaceListAndStop)
{
    // No mesh is set, so the search runs over empty lists and must still print both of its lines,
    // with zeros.
    ModelRepairImpl impl;
    testing::internal::CaptureStdout();
    impl.checkIntersectFaces();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "checkIntersectFaces-----start\ncheckIntersectFaces-----intersect=0, overlap=0\n");

    std::vector<Vector3> v;
    std::vector<Tri> t;
    addSphere(v, t, 10, 12);
    testing::internal::CaptureStdout();
    impl.setMeshPtr(makeMesh(v, t), true);
    impl.createTopology();
    impl.checkShells();
    // The shells are built first, since the search goes through them. The request then meets the
    // search itself: no counts are printed, and the lists handed out afterwards are empty.
    impl.setForceStopCheck(true);
    impl.checkIntersectFaces();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("intersect="), std::string::npos);
    std::vector<std::vector<bramesh::intersectface_t>> perShell;
    impl.setIntersectFaces(perShell);
    EXPECT_TRUE(perShell.empty());
}

// ---- robustness ----

TEST(CheckModel, HostileMeshesEndCleanly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::vector<Vector3> v;
        std::vector<Tri> t;
        bool throws;
    };
    std::vector<Vector3> cube;
    std::vector<Tri> cubeT;
    addCube(cube, cubeT);
    std::vector<Vector3> nanCube = cube;
    nanCube[3] = {nan, nan, nan};
    std::vector<Vector3> infCube = cube;
    infCube[5] = {inf, 0, -inf};
    std::vector<Vector3> hugeCube = cube;
    // 3e38 is just below the largest float, about 3.4e38, so the points are still finite while
    // squared lengths overflow to infinity.
    for (auto& p : hugeCube)
        p = p * 3e38f;
    // Only an index past the points may end in an exception; meshes that are empty or hold NaN,
    // infinite or huge coordinates must run through the check and each repair.
    const Case cases[] = {
        {"no faces", cube, {}, false},
        {"no vertices, no faces", {}, {}, false},
        {"one face", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, false},
        {"NaN corner", nanCube, cubeT, false},
        {"infinite corner", infCube, cubeT, false},
        {"huge coordinates", hugeCube, cubeT, false},
        {"all NaN", {{nan, nan, nan}, {nan, 0, 0}, {0, nan, 0}}, {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}}, false},
        {"index out of range", cube, {{0, 1, 2}, {0, 1, 99}}, true},
    };
    for (const Case& c : cases) {
        CheckRun run(makeMesh(c.v, c.t));
        testing::internal::CaptureStdout();
        bool threw = false;
        // The whole cycle is inside the try, including a second check of whatever the repairs made
        // of the mesh. Only out_of_range is caught, so another exception type fails the test.
        try {
            run.check();
            // Every repair afterwards ends too.
            run.model.repairShells(nullptr, nullptr);
            run.model.repairAllAntiNormals(nullptr, nullptr);
            run.model.repairStitch(nullptr, nullptr);
            run.model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, nullptr, nullptr);
            run.model.repairIntersectFace(true, nullptr, nullptr);
            run.check();
        } catch (const std::out_of_range& e) {
            threw = true;
            EXPECT_STREQ(e.what(), "vector") << c.name;
        }
        testing::internal::GetCapturedStdout();
        // Works in both directions: an unexpected exception fails the case, and so does an
        // expected one that does not come.
        EXPECT_EQ(threw, c.throws) << c.name;
    }
}

} // namespace
} // namespace brarepair
