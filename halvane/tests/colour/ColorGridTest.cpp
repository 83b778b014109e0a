#include "../TestSupport.h"
#include "ColorGrid.h"
#include "ColourTestSupport.h"
#include "SceneInputs.h"
#include "VoxelConverter.h"

#include <openvdb/openvdb.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using colourtest::ColouredCube;
using colourtest::LibraryLog;
using openvdb::Coord;

openvdb::FloatGrid::Ptr cubeLevelSet(float vx, float vy = 0.0f, float vz = 0.0f)
{
    hlv::detail::initializeOpenVdb();
    hlv::VoxelParams params;
    if (vy > 0.0f) {
        params.voxelSizeX = vx;
        params.voxelSizeY = vy;
        params.voxelSizeZ = vz;
    } else {
        params.voxelSize = vx;
    }
    return hlv::VoxelConverter::meshToLevelSet(hlvtest::cube(2.0f, hlv::Vec3f(-1, -1, -1)), params);
}

std::uint64_t loggedVoxels()
{
    const std::string line = LibraryLog::firstWithPrefix("[INFO]  Color grid: ");
    const auto at = line.find("voxels=");
    return at == std::string::npos ? ~0ull : std::strtoull(line.c_str() + at + 7, nullptr, 10);
}

TEST(ColorGrid, BandModeWithoutSourcePaintsTheMarker)
{
    auto sdf = cubeLevelSet(0.1f, 0.2f, 0.3f);
    ASSERT_TRUE(sdf);
    LibraryLog log;
    hlv::ColorLayerOptions o;
    o.autoThickness = true;
    o.expandFromSurface = true; // ignored with autoThickness
    const auto color = hlv::buildColorGridFromScene(sdf, nullptr, o);
    ASSERT_TRUE(color);
    EXPECT_EQ(&color->transform(), &sdf->transform());
    EXPECT_EQ(color->background(), openvdb::Vec3f(-1, -1, -1));
    // h = 3 x 0.3f: both sides of the surface.
    const float h = 3.0f * 0.3f;
    std::uint64_t expected = 0;
    bool outside = false;
    for (auto it = sdf->cbeginValueOn(); it; ++it) {
        if (std::fabs(*it) <= h) {
            ++expected;
            outside = outside || *it > 0.0f;
        }
    }
    EXPECT_TRUE(outside);
    EXPECT_EQ(color->activeVoxelCount(), expected);
    for (auto it = color->cbeginValueOn(); it; ++it) {
        EXPECT_NEAR((*it)[0], 0.4392157f, 1e-6f);
        EXPECT_NEAR((*it)[1], 0.1882353f, 1e-6f);
        EXPECT_NEAR((*it)[2], 0.627451f, 1e-6f);
    }
    EXPECT_TRUE(LibraryLog::hasPrefix("[INFO]  Color grid: sampler="));
    EXPECT_NE(LibraryLog::firstWithPrefix("[INFO]  Color grid: ").find("ms, collect="), std::string::npos);
    EXPECT_EQ(loggedVoxels(), expected);
}

TEST(ColorGrid, ExpansionColoursAnInsideLayerFromTheNearestFace)
{
    const float voxel = 0.05f;
    auto sdf = cubeLevelSet(voxel);
    ASSERT_TRUE(sdf);
    ColouredCube cube;
    hlv::SceneData scene;
    ASSERT_EQ(hlv::buildSceneFromInputs(&cube.part, 1, scene), 0);
    LibraryLog log;
    hlv::ColorLayerOptions o;
    o.thickness = 0.2f;
    o.expandFromSurface = true;
    const auto color = hlv::buildColorGridFromScene(sdf, &scene, o);
    EXPECT_EQ(loggedVoxels(), color->activeVoxelCount());
    EXPECT_NE(LibraryLog::firstWithPrefix("[INFO]  Color grid: ").find("ms, seed="), std::string::npos);
    auto sdfAcc = sdf->getConstAccessor();
    std::uint64_t checked = 0;
    for (auto it = color->cbeginValueOn(); it; ++it) {
        const Coord c = it.getCoord();
        EXPECT_LE(sdfAcc.getValue(c), 0.0f); // only inside voxels
        const openvdb::Vec3d p = sdf->indexToWorld(c);
        // Depth below the nearest face, and which face it is.
        double depth[6] = {p.z() + 1, 1 - p.z(), p.y() + 1, 1 - p.y(), p.x() + 1, 1 - p.x()};
        int face = 0;
        for (int f = 1; f < 6; ++f) {
            if (depth[f] < depth[face]) {
                face = f;
            }
        }
        // Path length along voxel steps is at least the straight depth.
        EXPECT_LE(depth[face], 0.2 + 0.05 + 1e-4);
        double second = 10.0;
        for (int f = 0; f < 6; ++f) {
            if (f != face) {
                second = std::min(second, depth[f]);
            }
        }
        if (second - depth[face] > 0.06) {
            ++checked;
            const float* want = ColouredCube::kFaceColors[face];
            EXPECT_NEAR((*it)[0], want[0], 1e-5f);
            EXPECT_NEAR((*it)[1], want[1], 1e-5f);
            EXPECT_NEAR((*it)[2], want[2], 1e-5f);
        }
    }
    EXPECT_GT(checked, 1000u);
    // The deepest voxels of the layer are painted: a voxel 0.15 below the
    // +x face centre.
    const Coord deep = sdf->transform().worldToIndexNodeCentered(openvdb::Vec3d(0.85, 0.0, 0.0));
    EXPECT_TRUE(color->tree().isValueOn(deep));
    const Coord deeper = sdf->transform().worldToIndexNodeCentered(openvdb::Vec3d(0.7, 0.0, 0.0));
    EXPECT_FALSE(color->tree().isValueOn(deeper));
}

TEST(ColorGrid, ThinSolidIsAllSeeds)
{
    // A one-voxel-thick slab: every inside voxel touches the outside.
    auto sdf = openvdb::FloatGrid::create(0.3f);
    sdf->setTransform(openvdb::math::Transform::createLinearTransform(0.1));
    auto acc = sdf->getAccessor();
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
            acc.setValue(Coord(x, y, 0), -0.05f);
            acc.setValue(Coord(x, y, 1), 0.05f);
            acc.setValue(Coord(x, y, -1), 0.05f);
        }
    }
    LibraryLog log;
    hlv::ColorLayerOptions o;
    o.thickness = 1.0f;
    o.expandFromSurface = true;
    const auto color = hlv::buildColorGridFromScene(sdf, nullptr, o);
    EXPECT_EQ(color->activeVoxelCount(), 36u);
    for (auto it = color->cbeginValueOn(); it; ++it) {
        EXPECT_EQ(it.getCoord().z(), 0);
    }
}

} // namespace
