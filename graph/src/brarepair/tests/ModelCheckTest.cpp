// The check on real model files and on generated broken meshes whose
// defects are known, self-intersections measured against exact arithmetic.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <bramesh/Mesh.h>
#include <graph/RenderMesh.h>
#include <logging/PrivateTempDir.h>
#include <meshkernel/SelfIntersections.h>

#include "BrokenMesh.h"
#include "PlainCounts.h"
#include <graph_model/RenderMeshConvert.h>
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>
#include "brarepair/ModelRepairImpl.h"
#include "brarepair/RepairModel.h"

namespace brarepair {
namespace {

namespace fs = std::filesystem;

// Both loaders end here: readStl passes its parsed data and the 3MF test passes each placed mesh,
// so STL and 3MF input reach the check by the same conversion. The data goes through a render mesh
// first, and initRepair runs before the mesh is handed on to a Checked.
std::shared_ptr<bramesh::Mesh> toMesh(const graph::model::MeshData& data)
{
    graph::RenderMesh render;
    graph::model::MaterialCache materials;
    graph::model::toRenderMesh(data, render, materials);
    auto mesh = render.toMesh();
    mesh->initRepair();
    return mesh;
}

// A load status of 0 means success; anything else gives a null pointer, which tests can assert on
// before they build a Checked.
std::shared_ptr<bramesh::Mesh> readStl(const std::string& path)
{
    graph::model::MeshData data;
    if (graph::model::StlFormat::load(path, data, nullptr, nullptr) != 0)
        return nullptr;
    return toMesh(data);
}

// Holds one mesh together with the model that checks it and the figures of the latest check. The
// constructor already runs the check, so result and impl() can be read at once. The tests compare
// these figures with a manifest, with plain counts or with the exact reference.
struct Checked
{
    std::shared_ptr<bramesh::Mesh> mesh;
    RepairModel model;
    bramesh::meshCheck_t result;

    explicit Checked(std::shared_ptr<bramesh::Mesh> m) : mesh(std::move(m)) { run(); }
    // May be called again after repairs on the same object. It starts from an empty result and a
    // cleared model, so figures from the earlier check can't mix with the new ones.
    void run()
    {
        result = bramesh::meshCheck_t{};
        // Keeps the check's printing out of the test log. GoogleTest allows one stdout capture at
        // a time, so each capture must be ended before the next begins; a caller must not hold one
        // open while calling run().
        testing::internal::CaptureStdout();
        model.clear();
        model.setMeshPtr(mesh, true);
        model.checkModel(result, 0, false, nullptr, nullptr, 0, 100);
        testing::internal::GetCapturedStdout();
    }
    ModelRepairImpl& impl() { return model.impl(); }
    // The tests pair the types with the manifest: 1 with planted holes, 2 with cracks, 0 with
    // outlines.
    int holesOfType(int type) const
    {
        return static_cast<int>(std::count_if(result.holes.begin(), result.holes.end(),
                                              [type](const bramesh::hole_t& h) { return h.type == type; }));
    }
    // antiNormalFaces is a list of face groups, so its own size counts groups. This adds up the
    // members: groups of 3 and 5 faces give 8 here, while antiNormalFaces.size() gives 2.
    int invertedFaces() const
    {
        int n = 0;
        for (const auto& g : result.antiNormalFaces)
            n += static_cast<int>(g.size());
        return n;
    }
    // A set drops order and repeats, so the result compares directly with exactIntersecting().
    std::set<int> intersecting()
    {
        return {impl().intersectFaceIds.begin(), impl().intersectFaceIds.end()};
    }
    // Faces the exact reference finds crossing a face of their own shell.
    std::set<int> exactIntersecting()
    {
        // The coordinates are passed as one flat array starting at the first vertex's x, so the
        // mesh needs at least one vertex. Three indices make a triangle: 12 indices are passed as
        // 4 triangles.
        const auto& v = mesh->m_vertices;
        const auto pairs = meshkernel::selfIntersectingPairs(&v[0].x, v.size(), mesh->m_indices.data(),
                                                             mesh->m_indices.size() / 3);
        // The returned pairs number triangles by their place in m_indices, and those numbers index
        // the repair mesh's faces directly. Both must keep the same face order, or the filter
        // below looks at the wrong faces.
        const auto& faces = impl().repairMesh.faces;
        std::set<int> out;
        for (const auto& [a, b] : pairs) {
            // Narrows the reference to what the check is compared on. A pair (4, 9) with face 4 in
            // shell 0 and face 9 in shell 1 adds nothing; with both in shell 0 it adds 4 and 9.
            if (faces[a].isDeleted() || faces[b].isDeleted() || faces[a].shellId != faces[b].shellId)
                continue;
            out.insert(static_cast<int>(a));
            out.insert(static_cast<int>(b));
        }
        return out;
    }
};

fs::path scratchDir()
{
    std::string error;
    const fs::path base = tes::log::privateTempDir(error);
    EXPECT_FALSE(base.empty()) << error;
    // The process id keeps test processes running side by side out of each other's files. Within
    // one process each call gives the same path, and create_directories accepts a directory that
    // already exists.
    const fs::path dir = base / ("brarepair-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Plants one kind of defect at a time, then the full mix, and holds the check to the manifest the
// generator fills in. Each mesh travels through an STL file, which stores loose triangles, so
// shared vertices have to be found again on reading.
TEST(BrokenMeshes, CheckFindsEveryPlantedDefect)
{
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(100000);
    // The generator may stay below the requested count, but by no more than 5 percent.
    ASSERT_LE(torus.triangles.size(), 100000u);
    ASSERT_GE(torus.triangles.size(), 95000u);
    const fs::path dir = scratchDir();
    struct Set
    {
        const char* name;
        unsigned defects;
    };
    const Set sets[] = {
        {"clean", 0},
        {"holes", brokenmesh::Holes},
        {"flipped", brokenmesh::FlippedFaces},
        {"patches", brokenmesh::FlippedPatches},
        {"duplicates", brokenmesh::DuplicateFaces},
        {"fins", brokenmesh::Fins},
        {"cracks", brokenmesh::Cracks},
        {"intersections", brokenmesh::SelfIntersections},
        {"all", brokenmesh::AllDefects},
    };
    for (const Set& set : sets) {
        brokenmesh::Manifest man;
        const brokenmesh::Mesh broken = brokenmesh::breakMesh(torus, set.defects, brokenmesh::Options{}, man);
        const brokenmesh::Options asked;
        // Makes sure the generator planted as many as asked. Without this, a generator that
        // planted nothing would agree with a check that found nothing.
        if (set.defects & brokenmesh::Holes) {
            EXPECT_EQ(man.holes, asked.holes) << set.name;
        }
        if (set.defects & brokenmesh::SelfIntersections) {
            EXPECT_EQ(man.intersections, asked.intersections) << set.name;
        }
        if (set.defects & brokenmesh::Cracks) {
            EXPECT_EQ(man.cracks, asked.cracks) << set.name;
        }
        const std::string path = (dir / (std::string(set.name) + ".stl")).string();
        ASSERT_TRUE(brokenmesh::writeStl(path, broken));
        auto mesh = readStl(path);
        ASSERT_TRUE(mesh) << set.name;
        Checked c(mesh);
        const auto& r = c.result;
        EXPECT_EQ(static_cast<int>(r.shells.size()), man.shells) << set.name;
        EXPECT_EQ(c.holesOfType(1), man.holes) << set.name;
        EXPECT_EQ(c.holesOfType(2), man.cracks) << set.name;
        EXPECT_EQ(c.holesOfType(0), man.outlines) << set.name;
        int holePoints = 0;
        // Adds up border points of type 1 holes alone: two such holes with 6 and 8 points plus a
        // type 2 hole with 20 give 14.
        for (const auto& h : r.holes)
            holePoints += h.type == 1 ? static_cast<int>(h.points.size()) : 0;
        EXPECT_EQ(holePoints, man.holePoints) << set.name;
        EXPECT_EQ(static_cast<int>(c.impl().boundaryEdges.size()), man.boundaryEdges) << set.name;
        EXPECT_EQ(static_cast<int>(c.impl().multiFaceEdges.size()), man.nonManifoldEdges) << set.name;
        // First the number of inverted groups, then the faces in them; a wrong split into groups
        // can show in the first while the second still agrees.
        EXPECT_EQ(static_cast<int>(r.antiNormalFaces.size()), man.invertedGroups) << set.name;
        EXPECT_EQ(c.invertedFaces(), man.invertedFaces) << set.name;
        EXPECT_EQ(static_cast<int>(r.deletedFaces.size()), man.duplicates) << set.name;
        EXPECT_TRUE(r.isolatedFaces.empty()) << set.name;
        EXPECT_EQ(static_cast<std::size_t>(r.faceCount), man.triangles) << set.name;
        const std::set<int> found = c.intersecting();
        EXPECT_EQ(found, c.exactIntersecting()) << set.name;
        // Two empty sets would also pass the comparison above, so the manifest decides whether
        // there must be crossings at all.
        EXPECT_EQ(found.empty(), man.intersections == 0) << set.name;
        // Duplicates are dropped by the repair mesh, but the file still holds
        // them: they grade like any other defect that is no hole or crossing.
        const unsigned graded = set.defects;
        // Worked through: "clean" gives 0, "fins" and "duplicates" give 1, "holes" and
        // "intersections" give 2, and "all" gives 2 because one severe kind is enough.
        const int level = graded == 0 ? 0 : (graded & (brokenmesh::Holes | brokenmesh::SelfIntersections)) ? 2 : 1;
        EXPECT_EQ(r.errLevel, level) << set.name;

        if (set.defects == brokenmesh::AllDefects) {
            // The repair road, then a fresh check.
            testing::internal::CaptureStdout();
            // The order decides what each step meets: stitching runs before filling, so filling
            // gets what stitching left open, and crossings come last, after the filling has added
            // its faces.
            c.model.repairShells(nullptr, nullptr);
            c.model.repairAllAntiNormals(nullptr, nullptr);
            c.model.repairStitch(nullptr, nullptr);
            c.model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, nullptr, nullptr);
            c.model.repairIntersectFace(true, nullptr, nullptr);
            testing::internal::GetCapturedStdout();
            // Checks the mesh anew, since result still holds the figures from before the repairs.
            // The capture above has to be closed by now because run() opens its own.
            c.run();
            // The mix must come out as one shell without inverted groups, cracks, crossings or
            // non-manifold edges. Type 0 and type 1 holes are not asserted here.
            EXPECT_EQ(c.result.shells.size(), 1u);
            EXPECT_TRUE(c.result.antiNormalFaces.empty());
            EXPECT_EQ(c.holesOfType(2), 0);
            EXPECT_TRUE(c.intersecting().empty());
            EXPECT_TRUE(c.impl().multiFaceEdges.empty());
        }
    }
    fs::remove_all(dir);
}

// Every count of the check against plain counts of the check's own
// definitions (repeated faces dropped first, shells joined only across edges
// two faces share), alone and mixed, small and at the benchmarks' 1M size.
TEST(BrokenMeshes, CountsAgreeWithPlainCounts)
{
    namespace plain = brokenmesh::plain;
    const fs::path dir = scratchDir();
    for (const plain::CountCase& c : plain::kCountCases) {
        // Adds the case name to each failure in this pass, so the expectations below don't carry
        // it themselves.
        SCOPED_TRACE(c.name);
        brokenmesh::Manifest man;
        const std::string path = (dir / "counted.stl").string();
        ASSERT_TRUE(brokenmesh::writeStl(
            path, brokenmesh::breakMesh(brokenmesh::wavyTorus(c.triangles), c.defects, brokenmesh::Options{}, man)));
        brokenmesh::Mesh read;
        // The same file is read twice: here by the generator's own reader for the plain counts,
        // and below by the STL loader for the check. The two sides share the file but not the
        // counting code.
        ASSERT_TRUE(brokenmesh::readStl(path, read));
        const auto live = plain::liveFaces(read);
        const plain::EdgeCounts edges = plain::countEdges(read, live);
        const auto shells = plain::edgeShells(read, live);

        auto mesh = readStl(path);
        ASSERT_TRUE(mesh);
        Checked check(mesh);
        const auto& r = check.result;
        // faceCount includes the dropped repeats. A file of 1000 triangles with 10 repeats has 990
        // live faces, and must give a faceCount of 1000 and 10 deleted faces.
        EXPECT_EQ(static_cast<std::size_t>(r.faceCount), read.triangles.size());
        EXPECT_EQ(r.deletedFaces.size(), read.triangles.size() - live.size());
        EXPECT_EQ(check.impl().boundaryEdges.size(), edges.boundary);
        EXPECT_EQ(check.impl().multiFaceEdges.size(), edges.nonManifold);
        std::vector<std::size_t> sizes;
        for (const auto& s : r.shells)
            sizes.push_back(static_cast<std::size_t>(s.faceCount));
        // Compares vectors, so the order of the shells counts too: sizes 900, 90 don't match 90,
        // 900.
        EXPECT_EQ(sizes, shells);
        // Holes of whatever type count here, against the border loops found shell by shell.
        EXPECT_EQ(r.holes.size(), plain::shellBoundaryLoops(read, live));
        // A planted reversed face turns against all its neighbours; nothing
        // else in these meshes folds, so the inverted faces are exactly those.
        EXPECT_EQ(check.invertedFaces(), man.invertedFaces);
        EXPECT_TRUE(r.isolatedFaces.empty());
        EXPECT_EQ(check.intersecting(), check.exactIntersecting());

        // The manifest carries the same figures under this definition.
        EXPECT_EQ(static_cast<std::size_t>(man.shells), shells.size());
        EXPECT_EQ(static_cast<std::size_t>(man.boundaryEdges), edges.boundary);
        EXPECT_EQ(static_cast<std::size_t>(man.nonManifoldEdges), edges.nonManifold);
        EXPECT_EQ(man.duplicates, static_cast<int>(read.triangles.size() - live.size()));
    }
    fs::remove_all(dir);
}

// Two runs from the same torus with default options must agree in manifest and triangles, so
// nothing may carry over from one breakMesh call to the next. Failures in the tests above can then
// be reproduced.
TEST(BrokenMeshes, SameSeedSameMesh)
{
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(20000);
    brokenmesh::Manifest a, b;
    const auto m1 = brokenmesh::breakMesh(torus, brokenmesh::AllDefects, brokenmesh::Options{}, a);
    const auto m2 = brokenmesh::breakMesh(torus, brokenmesh::AllDefects, brokenmesh::Options{}, b);
    EXPECT_EQ(a.text(), b.text());
    EXPECT_EQ(m1.triangles, m2.triangles);
}

// Copied into the test data with their licence; read in place otherwise.
std::string assimpModel(const char* name)
{
    const std::string copy = std::string(TES_TEST_DATA_DIR "/stl/") + name;
    // The fallback path is returned without a look at whether it exists; StlFiles tests for that
    // itself.
    return fs::exists(copy) ? copy : std::string("/usr/share/assimp/models/STL/") + name;
}

TEST(RealModels, StlFiles)
{
    // The expected figures for one file. minShells is a lower bound, while edge and hole counts of
    // 0 or more are matched exactly.
    struct Case
    {
        std::string path;
        int minShells;
        int boundaryEdges;    // -1: some
        int nonManifoldEdges; // -1: some
        bool degenerate;      // deleted faces expected
        int typeOneHoles;     // -1: not checked
    };
    const std::string data = TES_TEST_DATA_DIR "/stl/";
    const Case cases[] = {
        {data + "Spider_ascii.stl", 2, -1, 0, true, -1},
        {data + "Spider_binary.stl", 2, -1, 0, true, -1},
        // The hole's border passes twice through two of its vertices: the
        // loop search returns it as three loops of three.
        {data + "sphereWithHole.stl", 1, 9, 0, false, 3},
        {assimpModel("Wuson.stl"), 2, -1, 0, false, -1},
        {assimpModel("3DSMaxExport.STL"), 20, 0, 16, false, 0},
    };
    for (const Case& c : cases) {
        if (!fs::exists(c.path)) {
            // A missing file fails the test but the loop goes on, so the remaining models still
            // get checked.
            ADD_FAILURE() << "missing " << c.path;
            continue;
        }
        auto mesh = readStl(c.path);
        ASSERT_TRUE(mesh) << c.path;
        Checked run(mesh);
        EXPECT_GE(static_cast<int>(run.result.shells.size()), c.minShells) << c.path;
        const int boundary = static_cast<int>(run.impl().boundaryEdges.size());
        const int multi = static_cast<int>(run.impl().multiFaceEdges.size());
        if (c.boundaryEdges < 0) {
            EXPECT_GT(boundary, 0) << c.path;
        } else {
            EXPECT_EQ(boundary, c.boundaryEdges) << c.path;
        }
        if (c.nonManifoldEdges < 0) {
            EXPECT_GT(multi, 0) << c.path;
        } else {
            EXPECT_EQ(multi, c.nonManifoldEdges) << c.path;
        }
        // False means that deleted faces are not looked at, not that there must be none.
        if (c.degenerate) {
            EXPECT_FALSE(run.result.deletedFaces.empty()) << c.path;
        }
        if (c.typeOneHoles >= 0) {
            EXPECT_EQ(run.holesOfType(1), c.typeOneHoles) << c.path;
        }
        // Each listed model has some defect, so none may grade as 0, not even 3DSMaxExport, which
        // has no open edge but 16 non-manifold ones.
        EXPECT_GT(run.result.errLevel, 0) << c.path;
    }
}

TEST(RealModels, PrusaShapesAreClosed)
{
    const std::string dir = TES_TEST_DATA_DIR "/stl/prusa-shapes/";
    for (const char* name : {"M3_hex_nut", "box", "bunny", "cone", "cylinder", "pyramid", "sphere", "torus"}) {
        auto mesh = readStl(dir + name + ".stl");
        ASSERT_TRUE(mesh) << name;
        Checked run(mesh);
        EXPECT_TRUE(run.impl().boundaryEdges.empty()) << name;
        EXPECT_TRUE(run.impl().multiFaceEdges.empty()) << name;
        EXPECT_EQ(run.result.shells.size(), 1u) << name;
        EXPECT_TRUE(run.result.holes.empty()) << name;
        // These shapes aren't required to be free of crossings; the check just has to report the
        // same faces as the exact reference.
        EXPECT_EQ(run.intersecting(), run.exactIntersecting()) << name;
    }
}

TEST(RealModels, PrusaShapesBroken)
{
    // The generator on a real closed shape: every planted hole, crack and fin
    // is found.
    const std::string dir = TES_TEST_DATA_DIR "/stl/prusa-shapes/";
    for (const char* name : {"bunny", "sphere", "torus"}) {
        brokenmesh::Mesh closed;
        ASSERT_TRUE(brokenmesh::readStl(dir + name + ".stl", closed)) << name;
        brokenmesh::Options few;
        few.holes = 1;
        few.cracks = 1;
        few.fins = 1;
        brokenmesh::Manifest man;
        const auto broken = brokenmesh::breakMesh(
            closed, brokenmesh::Holes | brokenmesh::Cracks | brokenmesh::Fins, few, man);
        // Created anew for each shape, as the end of the loop body removes the whole directory.
        const fs::path scratch = scratchDir();
        const std::string path = (scratch / (std::string(name) + ".stl")).string();
        ASSERT_TRUE(brokenmesh::writeStl(path, broken));
        Checked run(readStl(path));
        EXPECT_EQ(run.holesOfType(1), man.holes) << name;
        EXPECT_EQ(run.holesOfType(2), man.cracks) << name;
        EXPECT_EQ(static_cast<int>(run.impl().multiFaceEdges.size()), man.nonManifoldEdges) << name;
        EXPECT_EQ(static_cast<int>(run.impl().boundaryEdges.size()), man.boundaryEdges) << name;
        fs::remove_all(scratch);
    }
}

TEST(RealModels, ThreeMfSamples)
{
    const fs::path dir = TES_TEST_DATA_DIR "/3mf";
    int meshes = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".3mf")
            continue;
        std::vector<graph::model::PlacedMesh> placed;
        // A sample that doesn't load is passed over, as is a placed entry without a mesh; the
        // minimum at the end keeps such skips from emptying the test.
        if (graph::model::ThreeMfFormat::load(entry.path().string(), placed, nullptr, nullptr) != 0)
            continue;
        for (const auto& p : placed) {
            if (!p.mesh)
                continue;
            Checked run(toMesh(*p.mesh));
            ++meshes;
            // Oriented closed meshes have no open edges; sharp folds (gear
            // teeth) may still split them into normal groups.
            if (p.manifoldAndOriented) {
                EXPECT_TRUE(run.impl().boundaryEdges.empty()) << entry.path();
                EXPECT_TRUE(run.impl().multiFaceEdges.empty()) << entry.path();
            }
            // Holds for each checked mesh, closed or not: the conversion and the check may neither
            // lose nor add a facet.
            EXPECT_EQ(run.result.faceCount, static_cast<int>(p.mesh->facetCount())) << entry.path();
        }
    }
    // Counts meshes, not files, since one 3MF file can place several.
    EXPECT_GE(meshes, 8);
}

} // namespace
} // namespace brarepair
