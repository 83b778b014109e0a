// The repair pinned byte for byte: holed meshes repaired along the default
// road (the Standard voxel size, the file route the C interface takes) and
// broken ones rebuilt at coarse voxels, each digest held against the value
// the rebuild gave when it was recorded. A faster rebuild must give the same
// bytes; one thread or many must too.
#include "MeshData.h"
#include "RepairPipeline.h"
#include "StlIO.h"
#include "TestSupport.h"

#include "BrokenMesh.h"
#include "BrokenMeshData.h"

#include <tbb/global_control.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = 14695981039346656037ull)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

std::uint64_t meshDigest(const hlv::MeshData& m)
{
    std::uint64_t h = fnv1a(m.vertices.data(), m.vertices.size() * sizeof(hlv::Vec3f));
    h = fnv1a(m.triangles.data(), m.triangles.size() * sizeof(hlv::Triangle), h);
    return fnv1a(m.normals.data(), m.normals.size() * sizeof(hlv::Vec3f), h);
}

brokenmesh::Mesh holedTorus(std::size_t triangles, unsigned defects)
{
    brokenmesh::Options options;
    options.holes = 6;
    brokenmesh::Manifest manifest;
    return brokenmesh::breakMesh(brokenmesh::wavyTorus(triangles), defects, options, manifest);
}

struct FileCase {
    const char* name;
    brokenmesh::Mesh (*make)();
    std::uint64_t bytesDigest;
    std::uint64_t triangles;
};

class RebuildDigest : public ::testing::TestWithParam<FileCase> {};

// quickRepair as the C interface calls it: scene mode, binary STL, Standard.
TEST_P(RebuildDigest, DefaultRoadWritesTheRecordedBytes)
{
    const FileCase& c = GetParam();
    hlvtest::TempDir tmp;
    const std::string in = tmp.file("in.stl"), out = tmp.file("out.stl");
    ASSERT_TRUE(brokenmesh::writeStl(in, c.make()));
    hlv::QuickRepairOptions options;
    options.sceneMode = true;
    options.stlFormat = hlv::StlFormat::Binary;
    const hlv::RepairResult r = hlv::quickRepair(in, out, hlv::Quality::Standard, options);
    ASSERT_EQ(r.status, 0) << r.message;
    const std::string bytes = hlvtest::readBytes(out);
    EXPECT_EQ(r.outputTriangles, c.triangles);
    EXPECT_EQ(fnv1a(bytes.data(), bytes.size()), c.bytesDigest) << std::hex << fnv1a(bytes.data(), bytes.size());
}

// Holes alone are filled in place on this road (about the input's own
// triangles, not millions of voxel triangles); the bytes of that fill are
// pinned here, the rebuild's below.
INSTANTIATE_TEST_SUITE_P(HoledMeshes, RebuildDigest,
    ::testing::Values(
        FileCase{"torus", [] { return holedTorus(20000, brokenmesh::Holes); }, 0x71583cc4387fb6a2ull, 19752},
        FileCase{"sphere", [] { return brokenmesh::holedSphere(60, 5.0f, 12); }, 0xb5260e15a67a13d7ull, 7080}),
    [](const auto& info) { return std::string(info.param.name); });

// The pipeline on broken meshes at coarse voxels, with one thread and with
// all: the same mesh, normals included, to the byte. One test per mesh, so
// the single-thread rebuilds of the two run side by side.
struct CoarseCase {
    const char* name;
    hlv::MeshData (*make)();
    std::uint64_t digest;
};

class RebuildDigestCoarse : public ::testing::TestWithParam<CoarseCase> {};

TEST_P(RebuildDigestCoarse, SameMeshWhateverTheThreadCount)
{
    const CoarseCase& c = GetParam();
    const hlv::MeshData mesh = c.make();
    hlv::RepairConfig config;
    config.voxelParams.voxelSizeFraction = 0.005f;
    hlv::MeshData many, one;
    ASSERT_EQ(hlv::RepairPipeline(config).repair(mesh, many).status, 0);
    {
        tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
        ASSERT_EQ(hlv::RepairPipeline(config).repair(mesh, one).status, 0);
    }
    EXPECT_EQ(meshDigest(many), c.digest) << std::hex << meshDigest(many);
    EXPECT_EQ(meshDigest(one), meshDigest(many));
}

INSTANTIATE_TEST_SUITE_P(BrokenMeshes, RebuildDigestCoarse,
    ::testing::Values(
        CoarseCase{"allDefects", [] { return hlvtest::meshDataOf(holedTorus(20000, brokenmesh::AllDefects)); },
                   0xc6a127cd15da47adull},
        CoarseCase{"holedSphere", [] { return hlvtest::meshDataOf(brokenmesh::holedSphere(80, 20.0f, 12)); }, 0x21b135e8e4684aa2ull}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
