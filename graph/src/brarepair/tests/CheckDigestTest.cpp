// Everything the check leaves behind (the result record, the lists of the
// check state, every vertex, edge and face record with its adjacency, the
// adjacency, shell ids and flags written into the mesh) and the mesh after
// the whole classic repair road, reduced to one digest per model and held
// against the digest of the reference implementation. Speed work on the
// check must leave every one of them as it was; the counts beside each
// digest say which part moved when one does not match.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <bramesh/Mesh.h>
#include <logging/PrivateTempDir.h>

#include "BrokenMesh.h"
#include "CheckDigest.h"
#include <graph_model/StlFormat.h>
#include "brarepair/ModelRepairImpl.h"
#include "brarepair/RepairModel.h"

namespace brarepair {
namespace {

namespace fs = std::filesystem;

using digest::checkDigest;
using digest::meshDigest;

// Builds the mesh the way each test here feeds it to the check: one point list, one index list,
// then normals and repair state. A load that returns anything but 0 gives a null pointer, which
// the callers test before use.
std::shared_ptr<bramesh::Mesh> readDigestStl(const std::string& path)
{
    graph::model::MeshData data;
    if (graph::model::StlFormat::load(path, data, nullptr, nullptr) != 0)
        return nullptr;
    auto mesh = std::make_shared<bramesh::Mesh>();
    mesh->m_vertices = std::move(data.vertices);
    // The facets of all sub-meshes are appended unshifted, so their indices refer to the one
    // shared point list, and face numbers run on from one sub-mesh to the next.
    for (const auto& sub : data.subMeshes)
        mesh->m_indices.insert(mesh->m_indices.end(), sub.facets.begin(), sub.facets.end());
    // Both calls come after the loop because they work on the finished point and index lists.
    mesh->generateNormal();
    mesh->initRepair();
    return mesh;
}

// One reference row per model. The counts help to locate a difference, the two digests decide
// whether there is one; the digest of the second check sits in a separate array at the same
// position.
struct Expected
{
    std::string name;
    int shells;
    int holes;
    int boundaryEdges;
    int multiFaceEdges;
    int inverted;
    int intersecting;
    int deleted;
    // Digest of the first check, taken before any repair.
    std::uint64_t check;
    // Digest of the mesh alone once the five repairs have run.
    std::uint64_t repaired;
};

// Everything starts at zero, so a model that fails to load comes back with zeros, which no row of
// the table matches.
struct Found
{
    int shells = 0, holes = 0, boundaryEdges = 0, multiFaceEdges = 0, inverted = 0, intersecting = 0, deleted = 0;
    std::uint64_t check = 0, repaired = 0, recheck = 0;
};

// Runs one model through check, repairs and second check. The order is part of the result: the
// check digest is taken before the first repair, the mesh digest after the last, and the second
// check starts from the repaired mesh.
Found run(const std::string& path)
{
    Found out;
    auto mesh = readDigestStl(path);
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one; the early return below does their work.
    EXPECT_TRUE(mesh) << path;
    if (!mesh)
        return out;
    RepairModel model;
    bramesh::meshCheck_t r;
    testing::internal::CaptureStdout();
    model.clear();
    model.setMeshPtr(mesh, true);
    model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
    // This has to come before the repairs, which rewrite the mesh that the digest reads.
    out.check = checkDigest(r, model.impl(), *mesh);
    // The reference digest belongs to this sequence of repairs with these arguments; swapping two
    // of them can change the resulting mesh.
    model.repairShells(nullptr, nullptr);
    model.repairAllAntiNormals(nullptr, nullptr);
    model.repairStitch(nullptr, nullptr);
    model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, nullptr, nullptr);
    model.repairIntersectFace(true, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    out.repaired = meshDigest(*mesh);
    out.shells = static_cast<int>(r.shells.size());
    out.holes = static_cast<int>(r.holes.size());
    // These two counts are read from the check state after the repairs have run, while the digest
    // above took the same lists before them. They have to be read before the clear below starts a
    // new cycle.
    out.boundaryEdges = static_cast<int>(model.impl().boundaryEdges.size());
    out.multiFaceEdges = static_cast<int>(model.impl().multiFaceEdges.size());
    // Counts faces, not groups: two groups of 3 and 4 faces give 7.
    for (const auto& g : r.antiNormalFaces)
        out.inverted += static_cast<int>(g.size());
    out.deleted = static_cast<int>(r.deletedFaces.size());
    // Adds up the records of each shell, one per face that has partners, so a crossing pair of
    // faces counts as two.
    for (const auto& perShell : r.intersectFaces)
        out.intersecting += static_cast<int>(perShell.size());
    // The model manager's next check of the repaired mesh: the same mesh,
    // so its adjacency table is taken over, on a fresh repair mesh.
    testing::internal::CaptureStdout();
    model.clear();
    model.setMeshPtr(mesh, true);
    bramesh::meshCheck_t again;
    model.checkModel(again, 0, false, nullptr, nullptr, 0, 100);
    out.recheck = checkDigest(again, model.impl(), *mesh);
    testing::internal::GetCapturedStdout();
    return out;
}

// The process id in the name keeps test programs running at the same time apart. Tests of one
// process share the directory, and each removes it at its end; creating it again is no error.
fs::path digestScratchDir()
{
    std::string error;
    const fs::path base = tes::log::privateTempDir(error);
    EXPECT_FALSE(base.empty()) << error;
    const fs::path dir = base / ("brarepair-digest-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(CheckDigest, RealAndBrokenMeshesKeepTheirResults)
{
    const fs::path scratch = digestScratchDir();
    std::vector<std::pair<std::string, std::string>> files;
    const std::string data = TES_TEST_DATA_DIR "/stl/";
    for (const char* name : {"Spider_binary.stl", "sphereWithHole.stl", "3DSMaxExport.STL", "prusa-shapes/bunny.stl"})
        files.emplace_back(name, data + name);
    // One torus is the base of each defect set, so the rows of the sets can be compared with each
    // other.
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(30000);
    struct Set
    {
        const char* name;
        unsigned defects;
    };
    // The sets are matched to the reference rows by position, after the four files above. A new
    // set goes in at the same place in the expected table and in the recheck array.
    for (const Set& s : {Set{"torus-all", brokenmesh::AllDefects}, Set{"torus-intersections", brokenmesh::SelfIntersections},
                         Set{"torus-holes-cracks-fins", brokenmesh::Holes | brokenmesh::Cracks | brokenmesh::Fins},
                         Set{"torus-flipped", brokenmesh::FlippedFaces | brokenmesh::FlippedPatches | brokenmesh::DuplicateFaces}}) {
        brokenmesh::Options opts;
        // The pinned digests depend on this option. Both sets that include self-intersections
        // expect 54 intersecting faces.
        opts.intersections = 6;
        brokenmesh::Manifest man;
        const auto broken = brokenmesh::breakMesh(torus, s.defects, opts, man);
        const std::string path = (scratch / (std::string(s.name) + ".stl")).string();
        ASSERT_TRUE(brokenmesh::writeStl(path, broken));
        files.emplace_back(s.name, path);
    }

    // The torus rows support each other: torus-all repeats the 7 holes, 28 boundary edges and 2
    // many-face edges of torus-holes-cracks-fins, the 15 inverted and 3 deleted faces of
    // torus-flipped, and the 54 intersecting faces of torus-intersections.
    const Expected expected[] = {
        {"Spider_binary.stl", 18, 6, 72, 0, 2, 0, 56, 0x6608B80E3C6AE4A6ull, 0x0EBB3E16871FD25Full},
        {"sphereWithHole.stl", 1, 3, 9, 0, 0, 0, 0, 0xB95F498B4DD0579Cull, 0x2EA90C30D4233553ull},
        {"3DSMaxExport.STL", 28, 0, 0, 16, 0, 0, 0, 0x1927FA443191A0FCull, 0x25E7B5C51977A626ull},
        {"prusa-shapes/bunny.stl", 1, 0, 0, 0, 0, 0, 0, 0x088B4D2035A75FCBull, 0x8FDBA5A4AA417960ull},
        {"torus-all", 3, 7, 28, 2, 15, 54, 3, 0xB5B34A244C74DC30ull, 0x6C90A7C383746E0Bull},
        {"torus-intersections", 1, 0, 0, 0, 0, 54, 0, 0xE32A0298CCAB180Aull, 0xD6F4A988C5F360DFull},
        {"torus-holes-cracks-fins", 3, 7, 28, 2, 0, 0, 0, 0xE9B1CDDE11FFDFECull, 0x73F7034250C0D19Full},
        {"torus-flipped", 1, 0, 0, 0, 15, 0, 3, 0x4ABE0E1874B59899ull, 0x1021BBC79B3AA049ull},
    };
    // The records of a second check, of each repaired mesh.
    const std::uint64_t recheck[] = {
        0x80B79F407B4EB542ull, 0x613E9604D65FA0E1ull, 0x1927FA443191A0FCull, 0x088B4D2035A75FCBull,
        0x16EB56BEA57E7924ull, 0x9C1245FEA2D455D2ull, 0xE84ECD3E6201B8F8ull, 0x50D3FDF08F7BC28Full,
    };
    // The loop below uses one index for the files, the expected rows and the recheck digests, so a
    // differing length has to end the test here.
    ASSERT_EQ(std::size(expected), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Expected& e = expected[i];
        // Stops at a row that stands at the wrong position, before its numbers are held against
        // another model.
        ASSERT_EQ(e.name, files[i].first);
        const Found f = run(files[i].second);
        // Prints the found digest as it would stand in the array. For the third and fourth models
        // the reference equals that of the first check, so there the repairs leave the check's
        // records as they were.
        if (f.recheck != recheck[i])
            std::printf("recheck %s: 0x%016llXull,\n", e.name.c_str(), static_cast<unsigned long long>(f.recheck));
        EXPECT_EQ(f.recheck, recheck[i]) << e.name << ": the second check's records differ";
        const bool same = f.check == e.check && f.repaired == e.repaired;
        // Prints the whole row in the table's own form, so that an intended change can be carried
        // over by copying the line.
        if (!same)
            std::printf("{\"%s\", %d, %d, %d, %d, %d, %d, %d, 0x%016llXull, 0x%016llXull},\n", e.name.c_str(), f.shells,
                    f.holes, f.boundaryEdges, f.multiFaceEdges, f.inverted, f.intersecting, f.deleted,
                    static_cast<unsigned long long>(f.check), static_cast<unsigned long long>(f.repaired));
        // EXPECT lets the remaining counts and models run after a mismatch, which shows which
        // parts moved together.
        EXPECT_EQ(f.shells, e.shells) << e.name;
        EXPECT_EQ(f.holes, e.holes) << e.name;
        EXPECT_EQ(f.boundaryEdges, e.boundaryEdges) << e.name;
        EXPECT_EQ(f.multiFaceEdges, e.multiFaceEdges) << e.name;
        EXPECT_EQ(f.inverted, e.inverted) << e.name;
        EXPECT_EQ(f.intersecting, e.intersecting) << e.name;
        EXPECT_EQ(f.deleted, e.deleted) << e.name;
        EXPECT_EQ(f.check, e.check) << e.name << ": the check's records differ";
        EXPECT_EQ(f.repaired, e.repaired) << e.name << ": the repaired mesh differs";
    }
    fs::remove_all(scratch);
}


// The intersection search decides most neighbour pairs by its own route;
// with the reference setting every pair goes to the general routine. Both
// must leave the same records, partner lists in the same order, on tori
// with each defect kind alone and all together.
TEST(CheckDigest, NeighbourRouteLeavesTheRoutinesRecords)
{
    const fs::path scratch = digestScratchDir();
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(40000);
    // Kind 0 stands for the undamaged torus, which is written as it is, without going through
    // breakMesh.
    const unsigned kinds[] = {0u,
                              brokenmesh::Holes,
                              brokenmesh::FlippedFaces,
                              brokenmesh::FlippedPatches,
                              brokenmesh::DuplicateFaces,
                              brokenmesh::Fins,
                              brokenmesh::Cracks,
                              brokenmesh::SelfIntersections,
                              brokenmesh::AllDefects};
    int intersecting = 0;
    for (unsigned kind : kinds) {
        SCOPED_TRACE("defects " + std::to_string(kind));
        brokenmesh::Options opts;
        opts.intersections = 6;
        brokenmesh::Manifest man;
        const auto broken = kind ? brokenmesh::breakMesh(torus, kind, opts, man) : torus;
        const std::string path = (scratch / ("kind" + std::to_string(kind) + ".stl")).string();
        ASSERT_TRUE(brokenmesh::writeStl(path, broken));
        std::uint64_t digests[2];
        std::string lines[2];
        // Pass 0 takes the search's own route, pass 1 the general routine. Each pass reads the
        // file again, because a check writes adjacency, shell ids and flags into its mesh and the
        // second pass must not start from them.
        for (int general = 0; general < 2; ++general) {
            auto mesh = readDigestStl(path);
            ASSERT_TRUE(mesh);
            RepairModel model;
            bramesh::meshCheck_t r;
            testing::internal::CaptureStdout();
            model.clear();
            // Set between clear and setMeshPtr, so that the choice is in place before the repair
            // mesh is filled and searched.
            model.impl().repairMesh.inTurn = general != 0;
            model.setMeshPtr(mesh, true);
            model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
            const std::string out = testing::internal::GetCapturedStdout();
            digests[general] = checkDigest(r, model.impl(), *mesh);
            // Keeps the log from the start of the intersection stage. If that line is missing,
            // find returns npos and substr throws, so the test fails instead of comparing two
            // empty strings.
            lines[general] = out.substr(out.find("checkIntersectFaces-----start"), 200);
            if (general)
                for (const auto& perShell : r.intersectFaces)
                    intersecting += static_cast<int>(perShell.size());
        }
        EXPECT_EQ(digests[0], digests[1]);
        // The first line, "checkIntersectFaces-----start", is 29 characters long, so its line
        // break is at index 29. Searching from 40 passes over it and ends at the break after the
        // following line, which brings the printed intersect and overlap counts into the
        // comparison.
        EXPECT_EQ(lines[0].substr(0, lines[0].find('\n', 40)), lines[1].substr(0, lines[1].find('\n', 40)));
    }
    // The defects give the search pairs to find.
    EXPECT_GT(intersecting, 10);
    fs::remove_all(scratch);
}

// The orientation walk over its neighbour table against the walk over the
// face records it replaced, and each large shell's area and volume (their
// terms read on all cores) against the plain sums in the shell's order, on tori large enough
// for one shell to take the parallel sum, with and without the defects
// (non-manifold fins, repeated faces) that send faces to the record walk.
TEST(CheckDigest, TableWalksMatchTheRecordWalks)
{
    const fs::path scratch = digestScratchDir();
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(200000);
    struct Set
    {
        const char* name;
        unsigned defects;
    };
    for (const Set& s : {Set{"clean", 0u}, Set{"all", brokenmesh::AllDefects},
                         Set{"flipped-fins", brokenmesh::FlippedFaces | brokenmesh::FlippedPatches | brokenmesh::Fins |
                                                 brokenmesh::DuplicateFaces}}) {
        brokenmesh::Manifest man;
        const auto broken = s.defects ? brokenmesh::breakMesh(torus, s.defects, brokenmesh::Options{}, man) : torus;
        const std::string path = (scratch / (std::string(s.name) + ".stl")).string();
        ASSERT_TRUE(brokenmesh::writeStl(path, broken));
        // Index 0 holds what the table walk found, index 1 what the record walk found.
        std::vector<std::vector<std::int32_t>> groups[2];
        std::vector<std::uint32_t> flags[2];
        for (int recordWalk = 0; recordWalk < 2; ++recordWalk) {
            auto mesh = readDigestStl(path);
            ASSERT_TRUE(mesh);
            RepairModel model;
            bramesh::meshCheck_t r;
            testing::internal::CaptureStdout();
            model.clear();
            // Selects the walk for this pass; everything else in the two passes is alike, so a
            // difference in groups or flags comes from the walk.
            model.impl().orientationRecordWalk = recordWalk == 1;
            model.setMeshPtr(mesh, true);
            // true: defects found
            const bool defective = model.checkModel(r, 0, false, nullptr, nullptr, 0, 100);
            testing::internal::GetCapturedStdout();
            // The undamaged torus must grade 0, and each damaged one must be reported.
            EXPECT_EQ(defective, s.defects != 0) << s.name;
            groups[recordWalk] = r.antiNormalFaces;
            // The groups name only the faces that were reported; the flags of each face also show
            // a difference that leaves the groups equal.
            for (const Face& f : model.impl().repairMesh.faces)
                flags[recordWalk].push_back(f.flags);
            bool large = false;
            for (const auto& shell : r.shells) {
                // A shell of at least 65536 faces must turn up in each set, otherwise the parallel
                // sum would go untested; the flag is checked after the loop.
                large = large || shell.faces.size() >= 65536;
                bramesh::Vector3 sum;
                float area = 0.0f;
                // Adds in the order of the shell's face list. Float addition depends on order, and
                // the comparisons below are exact, so a sum in another order could differ in its
                // last bits.
                for (std::int32_t id : shell.faces) {
                    const Face& f = model.impl().repairMesh.faces[static_cast<std::size_t>(id)];
                    area += f.area;
                    for (int k = 0; k < 3; ++k)
                        sum += f.getFacePointVal(k);
                }
                EXPECT_EQ(shell.area, area) << s.name << " shell " << shell.index;
                // The reference point is the mean of all face corners. There are three corners per
                // face, and a point shared by six faces counts six times.
                const bramesh::Vector3 c = sum / static_cast<float>(3 * shell.faceCount);
                float volume = 0.0f;
                // This needs a second pass over the faces, since the reference point is known only
                // once all corners are summed.
                for (std::int32_t id : shell.faces)
                    volume += model.impl().repairMesh.faces[static_cast<std::size_t>(id)].calSignedVolume(c);
                EXPECT_EQ(shell.volume, volume) << s.name << " shell " << shell.index;
            }
            EXPECT_TRUE(large) << s.name;
        }
        EXPECT_EQ(groups[0], groups[1]) << s.name;
        EXPECT_EQ(flags[0], flags[1]) << s.name;
        // Two empty lists would also compare equal, so the sets with flipped patches must report
        // at least one group.
        if (s.defects & brokenmesh::FlippedPatches) {
            EXPECT_FALSE(groups[0].empty()) << s.name;
        }
    }
    fs::remove_all(scratch);
}

} // namespace
} // namespace brarepair
