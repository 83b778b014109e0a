/*
 * Checks texture sampling, the conversion between meshes and level sets, and a per-thread depth
 * counter. The texture tests sample small images made on the spot and compare colours through
 * expectColour. The converter tests send meshes through meshToLevelSet and check the grid, its
 * voxel size or the log; the round trip and the empty field also go through levelSetToMesh. A null
 * grid is how a refused or interrupted conversion shows.
 */
#include "MemoryApiDepth.h"
#include "RepairShapes.h"
#include "SceneData.h"
#include "TestSupport.h"
#include "VoxelConverter.h"

#include "VdbGrids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using hlv::MeshData;
using hlv::Vec3f;
using hlv::VoxelConverter;
using hlv::VoxelParams;

namespace {

// 2 x 2 RGBA8 image: red, green / blue, white.
hlv::TextureData quad()
{
    hlv::TextureData t;
    t.width = 2;
    t.height = 2;
    t.format = hlv::RGBA8;
    // The bytes are the pixels (0, 0), (1, 0), (0, 1) and (1, 1), with the first row at v = 0.
    // Along each axis the pixel centres lie at 0.25 and 0.75.
    t.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return t;
}

void expectColour(const hlv::Vec4f& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.x, r, 1e-5f);
    EXPECT_NEAR(c.y, g, 1e-5f);
    EXPECT_NEAR(c.z, b, 1e-5f);
    EXPECT_NEAR(c.w, a, 1e-5f);
}

} // namespace

TEST(TextureData, SampleTable)
{
    struct Case {
        const char* name;
        std::int32_t wrap;
        float u, v;
        float r, g, b, a;
    };
    // In pixels a coordinate is u * 2 - 0.5, so 0.25 hits pixel 0 and 0.5 blends both halves
    // equally. Repeat turns -0.75 into 0.25, and mirroring turns 1.25 into 0.75. Wrapping applies
    // to the coordinate and not to the neighbours: at u = 0 the left neighbour is clamped to pixel
    // 0, so the result is red without any green.
    const std::vector<Case> cases = {
        {"pixel centre", hlv::Repeat, 0.25f, 0.25f, 1, 0, 0, 1},
        {"first row is v = 0", hlv::Repeat, 0.25f, 0.75f, 0, 0, 1, 1},
        {"halfway between red and green", hlv::Repeat, 0.5f, 0.25f, 0.5f, 0.5f, 0, 1},
        {"centre of all four", hlv::Repeat, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1},
        {"repeat wraps", hlv::Repeat, 1.25f, -0.75f, 1, 0, 0, 1},
        {"clamp holds the edge", hlv::ClampToEdge, 7.0f, -3.0f, 0, 1, 0, 1},
        {"mirror on odd floor", hlv::MirroredRepeat, 1.25f, 0.25f, 0, 1, 0, 1},
        {"mirror on even floor", hlv::MirroredRepeat, 2.25f, 0.25f, 1, 0, 0, 1},
        {"edge pixels are clamped", hlv::Repeat, 0.0f, 0.25f, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // Failures inside expectColour point at its own lines, so the trace has to name the row.
        SCOPED_TRACE(c.name);
        hlv::TextureData t = quad();
        t.wrapS = c.wrap;
        t.wrapT = c.wrap;
        expectColour(t.sample(c.u, c.v), c.r, c.g, c.b, c.a);
    }
}

TEST(TextureData, FormatsAndFaultyImages)
{
    hlv::TextureData rgb16;
    rgb16.width = 1;
    rgb16.height = 1;
    rgb16.format = hlv::RGB16;
    const std::uint16_t px[3] = {65535, 0, 32768};
    rgb16.pixels.resize(6);
    // pixels holds raw bytes, so the wider channels are copied in: three of two bytes make 6. A
    // format without alpha reads as opaque.
    std::memcpy(rgb16.pixels.data(), px, 6);
    expectColour(rgb16.readPixel(0, 0), 1, 0, 32768.0f / 65535.0f, 1);

    hlv::TextureData f32;
    f32.width = 1;
    f32.height = 1;
    f32.format = hlv::RGBA32F;
    const float pf[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    f32.pixels.resize(16);
    std::memcpy(f32.pixels.data(), pf, 16);
    expectColour(f32.sample(0.3f, 0.9f), 0.25f, 0.5f, 0.75f, 0.5f);

    hlv::TextureData empty;
    expectColour(empty.sample(0.5f, 0.5f), 0, 0, 0, 1);
    const hlv::TextureData q = quad();
    // readPixel gives opaque black outside the image; the clamping to the edge seen in the table
    // belongs to sample.
    expectColour(q.readPixel(-1, 0), 0, 0, 0, 1);
    expectColour(q.readPixel(2, 0), 0, 0, 0, 1);
    // Fewer bytes than the size promises: black there, nothing read past.
    hlv::TextureData shortImage = quad();
    // Eight bytes hold the first row only: (1, 0) uses bytes 4 to 7, while (1, 1) would need bytes
    // 12 to 15.
    shortImage.pixels.resize(8);
    expectColour(shortImage.readPixel(1, 1), 0, 0, 0, 1);
    expectColour(shortImage.readPixel(1, 0), 0, 1, 0, 1);
    // A NaN coordinate ends up at column 0, which is red in the first row.
    expectColour(q.sample(std::nanf(""), 0.25f), 1, 0, 0, 1);
}

TEST(VoxelConverter, SphereRoundTripIsClosedWithItsVolume)
{
    const MeshData sphere = hlvtest::icosphere(4, 10.0f);
    VoxelParams params;
    params.voxelSize = 0.2f;
    hlvtest::LogCapture log;
    const hlv::FloatGridPtr grid = VoxelConverter::meshToLevelSet(sphere, params);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->getName(), "MeshLevelSet");
    EXPECT_EQ(grid->getGridClass(), openvdb::GRID_LEVEL_SET);
    EXPECT_NEAR(grid->voxelSize()[0], 0.2, 1e-7);
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "Converting mesh to level set (voxel size: 0.2)"));
    EXPECT_TRUE(log.hasPrefix(hlv::LogLevel::Info, "Level set created with "));
    // The field is negative inside the surface, and the origin lies within the sphere.
    EXPECT_LT(grid->tree().getValue(openvdb::Coord(0, 0, 0)), 0.0f);

    MeshData out;
    out.addVertex(1, 2, 3);
    VoxelConverter::levelSetToMesh(*grid, out, 0.0);
    ASSERT_GT(out.triangles.size(), 1000u);
    // Without boundary edges the mesh is closed, which signedVolume needs below to give a true
    // volume.
    EXPECT_EQ(out.countBoundaryEdges(), 0u);
    EXPECT_TRUE(log.hasPrefix(hlv::LogLevel::Info, "Extracted mesh: "));
    // The extraction winds inward; its volume is the sphere's within 1 %.
    const double volume = -hlvtest::signedVolume(out);
    EXPECT_NEAR(volume, hlvtest::signedVolume(sphere), 0.01 * hlvtest::signedVolume(sphere));
}

TEST(VoxelConverter, VoxelSizeChoices)
{
    // Diagonal 200 with the default fraction: voxels of 0.2.
    MeshData big = hlvtest::tetrahedron();
    for (auto& p : big.vertices) {
        // The factor takes the diagonal from the square root of 3 to 200; voxels of 0.2 then mean
        // a default fraction of 0.001.
        p *= 200.0f / std::sqrt(3.0f);
    }
    auto grid = VoxelConverter::meshToLevelSet(big, VoxelParams());
    ASSERT_TRUE(grid);
    EXPECT_NEAR(grid->voxelSize()[0], 0.2, 1e-5);

    // Per-axis sizes win over voxelSize.
    VoxelParams aniso;
    aniso.voxelSize = 5.0f;
    aniso.voxelSizeX = 0.1f;
    aniso.voxelSizeY = 0.1f;
    aniso.voxelSizeZ = 0.05f;
    hlvtest::LogCapture log;
    grid = VoxelConverter::meshToLevelSet(hlvtest::tetrahedron(), aniso);
    ASSERT_TRUE(grid);
    EXPECT_NEAR(grid->voxelSize()[0], 0.1, 1e-7);
    EXPECT_NEAR(grid->voxelSize()[2], 0.05, 1e-7);
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "Converting mesh to level set (anisotropic: 0.1 x 0.1 x 0.05 mm)"));

    // All vertices on one point: diagonal 0 gives voxels of 1.
    MeshData point;
    // A fraction of a zero diagonal would be a voxel size of 0, which no grid can use, hence the
    // fixed fallback.
    for (int i = 0; i < 3; ++i) {
        point.addVertex(1, 1, 1);
    }
    point.addTriangle(0, 1, 2);
    grid = VoxelConverter::meshToLevelSet(point, VoxelParams());
    ASSERT_TRUE(grid);
    EXPECT_NEAR(grid->voxelSize()[0], 1.0, 1e-7);
}

TEST(VoxelConverter, EmptyInputsAndEmptyFields)
{
    hlvtest::LogCapture log;
    MeshData noTriangles;
    noTriangles.addVertex(0, 0, 0);
    MeshData noVertices;
    // The triangle names vertices that do not exist, so the mesh has to be refused before an index
    // is followed.
    noVertices.addTriangle(0, 1, 2);
    EXPECT_FALSE(VoxelConverter::meshToLevelSet(noTriangles, VoxelParams()));
    EXPECT_FALSE(VoxelConverter::meshToLevelSet(noVertices, VoxelParams()));
    EXPECT_EQ(log.count(hlv::LogLevel::Error), 2);
    EXPECT_TRUE(log.has(hlv::LogLevel::Error, "Cannot convert empty mesh to level set"));

    // The two refused calls above cannot be relied on to have set OpenVDB up, so it is done before
    // this test creates a grid itself.
    hlv::detail::initializeOpenVdb();
    const auto empty = openvdb::FloatGrid::create(3.0f);
    // Starts filled, so that the empty result proves the old content is cleared.
    MeshData out = hlvtest::tetrahedron();
    VoxelConverter::levelSetToMesh(*empty, out, 0.0);
    EXPECT_TRUE(out.vertices.empty());
    EXPECT_TRUE(out.triangles.empty());
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "Extracted mesh: 0 vertices, 0 triangles"));
}

TEST(VoxelConverter, InterruptionAbandonsTheField)
{
    const MeshData sphere = hlvtest::icosphere(3, 10.0f);
    VoxelParams params;
    params.voxelSize = 0.1f;
    // The same input converts when the callback returns false, so the null grid here is due to the
    // interruption alone.
    EXPECT_FALSE(VoxelConverter::meshToLevelSet(sphere, params, [] { return true; }));
    EXPECT_TRUE(VoxelConverter::meshToLevelSet(sphere, params, [] { return false; }));
}

TEST(MemoryApiDepth, ScopedRaiserIsPerThread)
{
    EXPECT_EQ(hlv::detail::memoryApiDepth, 0);
    {
        hlv::detail::ScopedMemoryApiDepth outer;
        hlv::detail::ScopedMemoryApiDepth inner;
        EXPECT_EQ(hlv::detail::memoryApiDepth, 2);
        int seen = -1;
        // The new thread sees its own counter at 0 while this one stands at 2. The join makes seen
        // ready to read, and a remaining -1 would mean that the thread never wrote it.
        std::thread([&] { seen = hlv::detail::memoryApiDepth; }).join();
        EXPECT_EQ(seen, 0);
    }
    // Both raisers end with the block, and each takes back its own step.
    EXPECT_EQ(hlv::detail::memoryApiDepth, 0);
}
