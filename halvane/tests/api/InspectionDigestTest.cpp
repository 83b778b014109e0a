// Everything an inspection with pair counts leaves behind, reduced to one
// digest per model and held against recorded values: the mesh as read from
// the STL (welded vertex numbering, face order, winding), the diagnosis with
// its pair counts, the reversed, intersecting and hole lists, and, for a
// per-face copy of each model with its corners jittered about the weld
// distance, the same inspection, the winding fix (of the copy turned inside
// out) and the repaired mesh. Speed work on reading, welding, orientation or
// the pair search must leave every one of them as it was; the counts beside
// each digest say which part moved when one does not match.

#include "ApiTestSupport.h"

#include "BrokenMesh.h"
#include "ByteDigest.h"
#include "MeshData.h"
#include "MeshIO.h"

#include <logging/PrivateTempDir.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace apitest;

namespace {

namespace fs = std::filesystem;

using Digest = brokenmesh::ByteDigest;

std::uint64_t meshDigest(const hlv::MeshData& mesh)
{
    Digest d;
    d.value(static_cast<std::uint64_t>(mesh.vertices.size()));
    for (const auto& p : mesh.vertices) {
        d.value(p[0]), d.value(p[1]), d.value(p[2]);
    }
    d.value(static_cast<std::uint64_t>(mesh.triangles.size()));
    for (const auto& t : mesh.triangles) {
        d.bytes(t.indices, sizeof t.indices);
    }
    return d.get();
}

struct Inspection {
    std::uint64_t digest = 0;
    std::uint64_t reversed = 0, intersecting = 0, holes = 0, intersectingPairs = 0, overlappingPairs = 0;
};

// The inspection with pair counts and defect details (action 1, checks 0x18),
// or with action 0 the repair on the mesh pass alone; either way with the
// vertex merge.
Inspection run(const Mesh& m, std::uint32_t action)
{
    Inspection out;
    Digest d;
    RepairPipelineHandle* h = repair_pipeline_init();
    RepairMeshView part = view(m, 7);
    RepairPipelineInput in = input(&part, 1);
    RepairPipelineOptions opts = options(action);
    opts.checkFlags = action == 1 ? 0x18 : 0x08;
    RepairPipelineResult res = result();
    const int status = repair_pipeline_process(h, &in, &opts, &res);
    d.value(status);
    if (status == 0) {
        d.value(res.reports[0]);
        out.intersectingPairs = res.reports[0].before.intersectingPairs;
        out.overlappingPairs = res.reports[0].before.overlappingPairs;
        if (action == 1) {
            RepairDefectsView v{};
            v.structSize = sizeof(v);
            EXPECT_EQ(repair_pipeline_get_defects(h, 7, &v), 0);
            d.value(v.kinds);
            d.list(v.reversedFaces, v.reversedFaceCount);
            d.list(v.intersectingFaces, v.intersectingFaceCount);
            d.value(v.holeCount);
            for (std::uint32_t i = 0; i < v.holeCount; ++i) {
                d.value(v.holes[i].closed);
                d.list(v.holes[i].edges, v.holes[i].edgeCount);
            }
            out.reversed = v.reversedFaceCount;
            out.intersecting = v.intersectingFaceCount;
            out.holes = v.holeCount;
        } else {
            d.value(res.partCount);
            for (std::uint32_t i = 0; i < res.partCount; ++i) {
                d.list(res.parts[i].positions, 3 * res.parts[i].vertexCount);
                d.list(res.parts[i].indices, 3 * res.parts[i].triangleCount);
            }
        }
    }
    repair_pipeline_deinit(h);
    out.digest = d.get();
    return out;
}

Mesh flat(const hlv::MeshData& mesh)
{
    Mesh m;
    for (const auto& p : mesh.vertices) {
        m.positions.insert(m.positions.end(), {p[0], p[1], p[2]});
    }
    for (const auto& t : mesh.triangles) {
        m.addTriangle(t.indices[0], t.indices[1], t.indices[2]);
    }
    return m;
}

// Every triangle with corners of its own, each moved by up to jitter times
// the box diagonal in a fixed pseudo-random direction. About the weld
// distance (a millionth of the diagonal), some copies weld back, some weld
// elsewhere, some stay apart; well below it, all weld back.
hlv::MeshData jitteredSoup(const hlv::MeshData& mesh, double jitter)
{
    hlv::Vec3f lo, hi;
    mesh.computeBoundingBox(lo, hi);
    const double step = jitter * double((hi - lo).length());
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto unit = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53) - 0.5;
    };
    hlv::MeshData soup;
    for (const auto& t : mesh.triangles) {
        std::uint32_t idx[3];
        for (int k = 0; k < 3; ++k) {
            const hlv::Vec3f& p = mesh.vertices[t.indices[k]];
            const bool exact = (state >> 60) < 6; // many copies land exactly
            const double jx = exact ? 0.0 : unit() * step, jy = exact ? 0.0 : unit() * step,
                         jz = exact ? 0.0 : unit() * step;
            unit();
            idx[k] = soup.addVertex(float(p[0] + jx), float(p[1] + jy), float(p[2] + jz));
        }
        soup.addTriangle(idx[0], idx[1], idx[2]);
    }
    return soup;
}

struct Expected {
    std::string name;
    std::uint64_t reversed, intersecting, holes, intersectingPairs, overlappingPairs;
    std::uint64_t read, inspection, soupInspection, soupWinding, soupRepair;
};

fs::path scratchDir()
{
    std::string error;
    const fs::path base = tes::log::privateTempDir(error);
    EXPECT_FALSE(base.empty()) << error;
    const fs::path dir = base / ("halvane-inspection-digest-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(InspectionDigest, RealAndBrokenMeshesKeepTheirResults)
{
    const fs::path scratch = scratchDir();
    std::vector<std::pair<std::string, std::string>> files;
    const std::string data = TES_TEST_DATA_DIR "/stl/";
    for (const char* name :
        {"Spider_binary.stl", "sphereWithHole.stl", "3DSMaxExport.STL", "Wuson.stl", "prusa-shapes/bunny.stl"}) {
        files.emplace_back(name, data + name);
    }
    const brokenmesh::Mesh torus = brokenmesh::wavyTorus(30000);
    struct Set {
        const char* name;
        unsigned defects;
    };
    for (const Set& s : {Set{"torus-all", brokenmesh::AllDefects}, Set{"torus-intersections", brokenmesh::SelfIntersections},
             Set{"torus-holes-cracks-fins", brokenmesh::Holes | brokenmesh::Cracks | brokenmesh::Fins},
             Set{"torus-flipped",
                 brokenmesh::FlippedFaces | brokenmesh::FlippedPatches | brokenmesh::DuplicateFaces}}) {
        brokenmesh::Options opts;
        opts.intersections = 6;
        brokenmesh::Manifest man;
        const auto broken = brokenmesh::breakMesh(torus, s.defects, opts, man);
        const std::string path = (scratch / (std::string(s.name) + ".stl")).string();
        ASSERT_TRUE(brokenmesh::writeStl(path, broken));
        files.emplace_back(s.name, path);
    }

    const Expected expected[] = {
        {"Spider_binary.stl", 4, 297, 6, 317, 0, 0x18C2673A0136B29Full, 0xA30D73FCD4B14363ull, 0xB9EFCC6AD4FCDEA4ull, 0x3900854361F907E9ull, 0x2469011E4A9472D5ull},
        {"sphereWithHole.stl", 0, 0, 0, 0, 0, 0xFCF2AC42AD814973ull, 0x8BF8735820D8784Full, 0x244DDEAEE909527Dull, 0x81AE013BA2AE21E6ull, 0x94A28906D8C379EDull},
        {"3DSMaxExport.STL", 0, 298, 0, 356, 0, 0xE3A50BFC517D9D40ull, 0xCCB886E3E6D75022ull, 0x04C4567DBB09950Dull, 0x82ADDC6CE5A2DA1Full, 0xA85DCEC994A8DC9Cull},
        {"Wuson.stl", 0, 389, 52, 476, 0, 0x967A855C43999778ull, 0x0119234098F36ED0ull, 0x3F6F4B7C011D9DE9ull, 0x21BDF47E53E2AC05ull, 0x5DD5A804FC7C7A1Eull},
        {"prusa-shapes/bunny.stl", 0, 0, 0, 0, 0, 0xCC3757A1BC3A91DEull, 0x7EDCBDC81778A765ull, 0x55F61A18922F93D2ull, 0x5A3BE877AA93424Aull, 0x01F83A3FC3E7F304ull},
        {"torus-all", 15, 54, 7, 56, 3, 0x5452B385A819237Full, 0x9C7EC7FB775092F8ull, 0x448CE78F5C6AA9B5ull, 0x512EC8B1FB03FC72ull, 0xEFACFA85D0B7136Full},
        {"torus-intersections", 0, 54, 0, 56, 0, 0x98EB829621BE4ABAull, 0xEBE60D8FE1D5261Dull, 0x942730F437410CEDull, 0x252DC7081509C482ull, 0xCEDA4C09044F7A58ull},
        {"torus-holes-cracks-fins", 0, 0, 7, 0, 0, 0x6DFDCF82B942A538ull, 0x9C6E29562549CB68ull, 0x5165A1ACBF8FA5E7ull, 0x1DBC7D2D1692EA26ull, 0x7C75F4AC6312AD5Aull},
        {"torus-flipped", 15, 0, 0, 0, 3, 0x4DD863AEE699397Dull, 0xA8918EF49C848734ull, 0x9F7E4CEACEFFD854ull, 0xF8BFF632970EF3B5ull, 0xDC2780B4B780C801ull},
    };
    ASSERT_EQ(std::size(expected), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Expected& e = expected[i];
        ASSERT_EQ(e.name, files[i].first);
        hlv::MeshData read;
        ASSERT_EQ(hlv::readMesh(files[i].second, read), 0) << e.name;
        const std::uint64_t readDigest = meshDigest(read);
        const Inspection inspection = run(flat(read), 1);
        hlv::MeshData soup = jitteredSoup(read, 1.2e-6);
        const Inspection soupInspection = run(flat(soup), 1);
        const Inspection soupRepair = run(flat(soup), 0);
        // Turned inside out: only the shells the weld closes are turned back.
        soup = jitteredSoup(read, 0.4e-6);
        for (auto& t : soup.triangles) {
            std::swap(t.indices[1], t.indices[2]);
        }
        soup.fixWindingOrder();
        const std::uint64_t soupWinding = meshDigest(soup);
        const bool same = readDigest == e.read && inspection.digest == e.inspection &&
                          soupInspection.digest == e.soupInspection && soupWinding == e.soupWinding &&
                          soupRepair.digest == e.soupRepair;
        if (!same) {
            std::printf("{\"%s\", %llu, %llu, %llu, %llu, %llu, 0x%016llXull, 0x%016llXull, 0x%016llXull, "
                        "0x%016llXull, 0x%016llXull},\n",
                e.name.c_str(), (unsigned long long)inspection.reversed, (unsigned long long)inspection.intersecting,
                (unsigned long long)inspection.holes, (unsigned long long)inspection.intersectingPairs,
                (unsigned long long)inspection.overlappingPairs, (unsigned long long)readDigest,
                (unsigned long long)inspection.digest, (unsigned long long)soupInspection.digest,
                (unsigned long long)soupWinding, (unsigned long long)soupRepair.digest);
        }
        EXPECT_EQ(inspection.reversed, e.reversed) << e.name;
        EXPECT_EQ(inspection.intersecting, e.intersecting) << e.name;
        EXPECT_EQ(inspection.holes, e.holes) << e.name;
        EXPECT_EQ(inspection.intersectingPairs, e.intersectingPairs) << e.name;
        EXPECT_EQ(inspection.overlappingPairs, e.overlappingPairs) << e.name;
        EXPECT_EQ(readDigest, e.read) << e.name << ": the mesh as read differs";
        EXPECT_EQ(inspection.digest, e.inspection) << e.name << ": the inspection differs";
        EXPECT_EQ(soupInspection.digest, e.soupInspection) << e.name << ": the inspection of the welded copy differs";
        EXPECT_EQ(soupWinding, e.soupWinding) << e.name << ": the winding fix of the copy differs";
        EXPECT_EQ(soupRepair.digest, e.soupRepair) << e.name << ": the repair of the copy differs";
    }
    fs::remove_all(scratch);
}

} // namespace
