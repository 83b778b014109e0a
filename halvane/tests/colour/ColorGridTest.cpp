/*
 * Checks the colour grid built over a level set in its two modes: the band on both sides of the
 * surface, and the layer grown inwards from it. Each test makes a signed distance grid, from a
 * mesh or by hand, calls buildColorGridFromScene with or without a coloured scene, and walks the
 * active voxels of the result. Small cases are compared with counts and depths worked out in the
 * test, the larger ones with pinned voxel counts and digests. Tests that read the log create a
 * LibraryLog before the build, since its constructor empties the stored lines.
 */
#include "../TestSupport.h"
#include "ColorGrid.h"
#include "ColourTestSupport.h"
#include "SceneInputs.h"
#include "VoxelConverter.h"

#include "VdbGrids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>
#include <cstdlib>
#include <cstring>

namespace {

using colourtest::ColouredCube;
using colourtest::LibraryLog;
using openvdb::Coord;

// With vy above zero the three sizes are used as given; otherwise vx is the edge on every axis and
// vz is ignored. The cube's faces lie at -1 and 1 on each axis, which the depth sums below rely
// on.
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

// Reads the number after voxels= in the first colour grid line; 7 is the length of that key. If
// the line or the key is absent the result is the largest 64-bit value, so a lost log line fails
// the comparison instead of passing as zero.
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
    // Addresses are compared, not values: both grids must hold the same transform object, and an
    // equal copy would fail.
    EXPECT_EQ(&color->transform(), &sdf->transform());
    EXPECT_EQ(color->background(), openvdb::Vec3f(-1, -1, -1));
    // h = 3 x 0.3f: both sides of the surface.
    const float h = 3.0f * 0.3f;
    // Counted from the level set alone: active voxels at most h from the surface on either side.
    // Of the edges 0.1, 0.2 and 0.3 the largest sets the band, so h is about 0.9.
    std::uint64_t expected = 0;
    bool outside = false;
    for (auto it = sdf->cbeginValueOn(); it; ++it) {
        if (std::fabs(*it) <= h) {
            ++expected;
            outside = outside || *it > 0.0f;
        }
    }
    // Shows that the expected count includes positive distances; without them a band painted on
    // the inside only could match it.
    EXPECT_TRUE(outside);
    EXPECT_EQ(color->activeVoxelCount(), expected);
    for (auto it = color->cbeginValueOn(); it; ++it) {
        // The marker colour is 112/255, 48/255, 160/255.
        EXPECT_NEAR((*it)[0], 0.4392157f, 1e-6f);
        EXPECT_NEAR((*it)[1], 0.1882353f, 1e-6f);
        EXPECT_NEAR((*it)[2], 0.627451f, 1e-6f);
    }
    EXPECT_TRUE(LibraryLog::hasPrefix("[INFO]  Color grid: sampler="));
    // Band mode logs a collect time where the grown layer logs a seed time, so this key tells
    // which path ran although expandFromSurface was set.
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
            // Ties keep the lower index; the margin test below leaves the colour of such voxels
            // unchecked.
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
        // Near the cube's edges either face may supply the colour, so it is checked only where the
        // nearest face wins by more than a voxel. At (0.9, 0.5, 0) the depths are 0.1 and 0.5,
        // which is checked; at (0.9, 0.88, 0) they are 0.1 and 0.12, which is skipped.
        if (second - depth[face] > 0.06) {
            ++checked;
            // depth[] is filled in the face order of kFaceColors, so one index serves both.
            const float* want = ColouredCube::kFaceColors[face];
            EXPECT_NEAR((*it)[0], want[0], 1e-5f);
            EXPECT_NEAR((*it)[1], want[1], 1e-5f);
            EXPECT_NEAR((*it)[2], want[2], 1e-5f);
        }
    }
    // Keeps the loop from passing with hardly any colour compared.
    EXPECT_GT(checked, 1000u);
    // The deepest voxels of the layer are painted: a voxel 0.15 below the
    // +x face centre.
    const Coord deep = sdf->transform().worldToIndexNodeCentered(openvdb::Vec3d(0.85, 0.0, 0.0));
    EXPECT_TRUE(color->tree().isValueOn(deep));
    // At x = 0.7 the depth is 0.3, beyond the 0.2 limit plus one voxel, so growth must have
    // stopped before it.
    const Coord deeper = sdf->transform().worldToIndexNodeCentered(openvdb::Vec3d(0.7, 0.0, 0.0));
    EXPECT_FALSE(color->tree().isValueOn(deeper));
}

TEST(ColorGrid, ThinSolidIsAllSeeds)
{
    // A one-voxel-thick slab: every inside voxel touches the outside.
    auto sdf = openvdb::FloatGrid::create(0.3f);
    sdf->setTransform(openvdb::math::Transform::createLinearTransform(0.1));
    auto acc = sdf->getAccessor();
    // The 6 x 6 plate at z = 0 is inside, with positive voxels above and below it; past its rim
    // the background of 0.3 counts as outside too. That makes 36 inside voxels.
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
            acc.setValue(Coord(x, y, 0), -0.05f);
            acc.setValue(Coord(x, y, 1), 0.05f);
            acc.setValue(Coord(x, y, -1), 0.05f);
        }
    }
    LibraryLog log;
    hlv::ColorLayerOptions o;
    // Ten voxels of thickness, so the limit is not what holds the layer back: it must stay at z =
    // 0 because no other voxel is inside.
    o.thickness = 1.0f;
    o.expandFromSurface = true;
    const auto color = hlv::buildColorGridFromScene(sdf, nullptr, o);
    EXPECT_EQ(color->activeVoxelCount(), 36u);
    for (auto it = color->cbeginValueOn(); it; ++it) {
        EXPECT_EQ(it.getCoord().z(), 0);
    }
}

// A closed UV ellipsoid, wound outward: curved faces make the grown layer's
// float path lengths meet the thickness limit at many voxels.
hlv::MeshData ellipsoid(float rx, float ry, float rz, int rings)
{
    hlv::MeshData m;
    const int segs = 2 * rings;
    const double pi = std::acos(-1.0);
    // Rows run from the bottom pole (phi = 0, z = -rz) to the top one. Each row, the poles
    // included, stores segs vertices, so vertex (r, s) sits at r * segs + s; 40 rings give 41 x 80
    // = 3280 vertices.
    for (int r = 0; r <= rings; ++r) {
        const double phi = pi * r / rings;
        for (int s = 0; s < segs; ++s) {
            const double th = 2 * pi * s / segs;
            m.addVertex(float(rx * std::sin(phi) * std::cos(th)), float(ry * std::sin(phi) * std::sin(th)),
                float(-rz * std::cos(phi)));
        }
    }
    // The column wraps, so the seam shares its vertices: with 80 segments at(2, 80) is 160, the
    // first vertex of row 2, not 240.
    const auto at = [&](int r, int s) { return std::uint32_t(r * segs + (s % segs)); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segs; ++s) {
            // In the bottom row this triangle would have two corners at the pole and no area; the
            // test on r + 1 drops its counterpart at the top. For 40 rings that leaves 2 x 80 x 39
            // = 6240 triangles.
            if (r > 0) {
                m.addTriangle(at(r, s), at(r + 1, s), at(r, s + 1));
            }
            if (r + 1 < rings) {
                m.addTriangle(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
            }
        }
    }
    return m;
}

// Every active voxel of a colour grid (position and colour bits) in the
// tree's own order: equal digests mean equal grids and equal files.
std::uint64_t digest(const hlv::ColorGrid& grid)
{
    // Each step depends on the one before, so order counts as well as content. The start value and
    // the multiplier are part of every pinned digest; changing either invalidates them all.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&](const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ b[i]) * 1099511628211ull;
        }
    };
    for (auto it = grid.cbeginValueOn(); it; ++it) {
        const Coord c = it.getCoord();
        const std::int32_t xyz[3] = {c.x(), c.y(), c.z()};
        mix(xyz, sizeof xyz);
        const openvdb::Vec3f v = *it;
        // The raw bits are hashed, so there is no tolerance: a change in the last bit, or -0 for
        // 0, gives another digest.
        float rgb[3] = {v[0], v[1], v[2]};
        mix(rgb, sizeof rgb);
    }
    return h;
}

// What the grid file holds beyond the active voxels: the node counts, and
// every leaf's place, mask and values, inactive ones included.
std::uint64_t treeDigest(const hlv::ColorGrid& grid)
{
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&](const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ b[i]) * 1099511628211ull;
        }
    };
    // The node counts tell apart two trees that hold the same active voxels in different nodes,
    // where digest() would agree.
    const std::uint64_t counts[2] = {grid.tree().leafCount(), grid.tree().nonLeafCount()};
    mix(counts, sizeof counts);
    for (auto leaf = grid.tree().cbeginLeaf(); leaf; ++leaf) {
        const Coord o = leaf->origin();
        const std::int32_t xyz[3] = {o.x(), o.y(), o.z()};
        mix(xyz, sizeof xyz);
        mix(&leaf->getValueMask(), sizeof(leaf->getValueMask()));
        // SIZE covers the whole leaf, so values left in inactive slots must be repeatable too.
        mix(leaf->buffer().data(), sizeof(openvdb::Vec3f) * leaf->SIZE);
    }
    return h;
}

// The layer grown inwards from the surface, pinned voxel for voxel on
// anisotropic voxels like the printer's: an ellipsoid with the marker
// colour, several thicknesses, and the coloured cube sampled for its
// faces' colours. Speed work on the growth must keep every voxel.
TEST(ColorGrid, GrownLayerKeepsEveryVoxel)
{
    hlv::detail::initializeOpenVdb();
    hlv::VoxelParams params;
    params.voxelSizeX = 0.035f;
    params.voxelSizeY = 0.0686f;
    params.voxelSizeZ = 0.015f;
    auto sdf = hlv::VoxelConverter::meshToLevelSet(ellipsoid(1.3f, 1.1f, 0.6f, 40), params);
    ASSERT_TRUE(sdf);
    struct Case {
        float thickness;
        std::uint64_t voxels;
        std::uint64_t digest;
        std::uint64_t tree;
    };
    // Thickness 0 still colours 19582 voxels, the seeds at the surface. 5.0 exceeds every
    // half-axis, so growth ends when the solid is full: its volume, 4/3 pi x 1.3 x 1.1 x 0.6, over
    // the voxel's, 0.035 x 0.0686 x 0.015, is about 99800, close to the 99423 pinned for the
    // slightly smaller faceted shape. The numbers hold only for this mesh, voxel size and hash.
    for (const Case& c : {Case{0.0f, 19582, 0x2b3c517f07ea80b6ull, 0xfe026d3b200810e1ull},
             Case{0.1f, 38854, 0x5268d77d5285532ull, 0xfe53c3e477960f07ull},
             Case{0.25f, 68696, 0x39d245c1e6af4237ull, 0xeb8d8fb3761614cbull},
             Case{5.0f, 99423, 0x50ea264014eaeb4eull, 0xb82714bfe27435a5ull}}) {
        SCOPED_TRACE(c.thickness);
        hlv::ColorLayerOptions o;
        o.thickness = c.thickness;
        o.expandFromSurface = true;
        const auto color = hlv::buildColorGridFromScene(sdf, nullptr, o);
        EXPECT_EQ(color->activeVoxelCount(), c.voxels);
        EXPECT_EQ(digest(*color), c.digest);
        EXPECT_EQ(treeDigest(*color), c.tree);
    }

    // The same ellipsoid coloured per vertex: deep voxels whose nearest
    // point is a shared vertex or edge keep the colour of the same face.
    const hlv::MeshData shape = ellipsoid(1.3f, 1.1f, 0.6f, 40);
    std::vector<float> positions, colours;
    std::vector<std::uint32_t> indices;
    for (const hlv::Vec3f& v : shape.vertices) {
        positions.insert(positions.end(), {v[0], v[1], v[2]});
        // The factors keep each channel within 0 to 1: red reaches 0.5 + 0.38 x 1.3 = 0.994 at
        // most, and blue 0.5 + 0.8 x 0.6 = 0.98.
        colours.insert(colours.end(), {0.5f + 0.38f * v[0], 0.5f + 0.45f * v[1], 0.5f + 0.8f * v[2], 1.0f});
    }
    for (const hlv::Triangle& t : shape.triangles) {
        indices.insert(indices.end(), {t.indices[0], t.indices[1], t.indices[2]});
    }
    HalvaneSubMeshInput sub{};
    // From here on the inputs point into the vectors, which must not grow or go away before the
    // scene is built.
    sub.vertexIndices = indices.data();
    sub.triangleCount = indices.size() / 3;
    // There is one colour per vertex, so the vertex indices serve as colour indices too.
    sub.colorIndices = indices.data();
    sub.materialIndex = -1;
    HalvaneSceneInput part{};
    part.positions = positions.data();
    part.vertexCount = positions.size() / 3;
    part.colors = colours.data();
    part.colorCount = colours.size() / 4;
    part.subMeshes = &sub;
    part.subMeshCount = 1;
    hlv::SceneData coloured;
    ASSERT_EQ(hlv::buildSceneFromInputs(&part, 1, coloured), 0);
    {
        hlv::ColorLayerOptions o;
        o.thickness = 0.25f;
        o.expandFromSurface = true;
        const auto color = hlv::buildColorGridFromScene(sdf, &coloured, o);
        // The same count as the marker case of thickness 0.25: the source changes the colours, not
        // which voxels are painted, so only the digests differ.
        EXPECT_EQ(color->activeVoxelCount(), 68696u);
        EXPECT_EQ(digest(*color), 0x42a66b94cc833d82ull);
        EXPECT_EQ(treeDigest(*color), 0x1bde07079a2b895aull);
    }

    // 0.07 and 0.03 do not divide the half edge of 1 evenly, so the x and z faces fall between
    // voxel centres.
    params.voxelSizeX = 0.07f;
    params.voxelSizeY = 0.05f;
    params.voxelSizeZ = 0.03f;
    auto cubeSdf = hlv::VoxelConverter::meshToLevelSet(hlvtest::cube(2.0f, hlv::Vec3f(-1, -1, -1)), params);
    ASSERT_TRUE(cubeSdf);
    ColouredCube cube;
    hlv::SceneData scene;
    ASSERT_EQ(hlv::buildSceneFromInputs(&cube.part, 1, scene), 0);
    hlv::ColorLayerOptions o;
    o.thickness = 0.3f;
    o.expandFromSurface = true;
    const auto color = hlv::buildColorGridFromScene(cubeSdf, &scene, o);
    EXPECT_EQ(color->activeVoxelCount(), 56578u);
    EXPECT_EQ(digest(*color), 0xe955edfed1866973ull);
    EXPECT_EQ(treeDigest(*color), 0x89ffeaf37b1a3243ull);
}

} // namespace
