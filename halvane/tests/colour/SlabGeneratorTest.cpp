/*
 * Checks how models are divided by height into slabs of layers, and what mesh each slab gets from
 * each model. Columns with known z ranges go into a generator, whose slab table and meshes are
 * compared with fixed values. The generator keeps what is left of each model between calls, so the
 * slabs of one model are built from the bottom up.
 */
#include "../TestSupport.h"
#include "VoxelSlabGenerator.h"

#include <gtest/gtest.h>

namespace {

// A unit-square column from z0 to z1.
hlv::MeshData slab(float z0, float z1)
{
    hlv::MeshData m = hlvtest::cube(1.0f);
    for (hlv::Vec3f& v : m.vertices) {
        // Only z changes and the triangles stay as they are, so the column is as closed as the
        // cube.
        v[2] = v[2] > 0.5f ? z1 : z0;
    }
    return m;
}

hlv::VoxelSliceConfig settings(float colorThickness)
{
    hlv::VoxelSliceConfig c;
    c.size_x = c.size_y = 10.0f;
    c.pixel_x = c.pixel_y = 100;
    c.size_z = 100.0f;
    c.thickness = 0.05f;
    c.color_thickness = colorThickness;
    return c;
}

TEST(SlabGenerator, SlabTables)
{
    struct Case {
        const char* name;
        float colorThickness;
        std::vector<std::pair<float, float>> models;
        std::vector<hlv::VoxelSlabInfo> slabs;
    };
    // A slab holds at most 1024 layers, and its planes reach past them by 4.0 at colour thickness
    // 0.5 and by 5.2 at 5.0. In "two slabs" the lowest z, 2, is layer 2 / 0.05 = 40, so the first
    // slab ends at 40 + 1023 = 1063, with its top at 1064 * 0.05 + 4 = 57.2.
    const Case cases[] = {
        {"one slab", 0.5f, {{0, 20}}, {{0, 400, -4.0f, 24.05f}}},
        {"two slabs", 0.5f, {{2, 10}, {5, 60}}, {{40, 1063, -2.0f, 57.2f}, {1064, 1200, 49.2f, 64.05f}}},
        {"build height limits", 5.0f, {{-3, 120}}, {{0, 1023, -5.2f, 56.4f}, {1024, 1999, 46.0f, 105.2f}}},
        {"all below zero", 0.5f, {{-5, 0}}, {}},
        {"no model", 0.5f, {}, {}},
        {"above the build height", 0.5f, {{150, 160}}, {{3000, 1999, 146.0f, 104.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<hlv::MeshData> meshes;
        for (const auto& [z0, z1] : c.models) {
            meshes.push_back(slab(z0, z1));
        }
        const hlv::VoxelSlabGenerator g(meshes, settings(c.colorThickness));
        ASSERT_EQ(g.slabs.size(), c.slabs.size());
        for (std::size_t i = 0; i < c.slabs.size(); ++i) {
            EXPECT_EQ(g.slabs[i].first_layer, c.slabs[i].first_layer);
            EXPECT_EQ(g.slabs[i].last_layer, c.slabs[i].last_layer);
            EXPECT_NEAR(g.slabs[i].z_bottom, c.slabs[i].z_bottom, 1e-4f);
            EXPECT_NEAR(g.slabs[i].z_top, c.slabs[i].z_top, 1e-4f);
        }
    }
}

bool closed(const hlv::MeshData& m)
{
    // An empty mesh has no boundary edges either, so the triangle test keeps it from passing as
    // closed.
    return !m.triangles.empty() && m.countBoundaryEdges() == 0;
}

TEST(SlabGenerator, SlabMeshesAreClosedCutsOfTheModel)
{
    // A column 60 high: two slabs; each slab mesh is the column between the
    // slab's planes, closed, and the model's own mesh is taken over.
    std::vector<hlv::MeshData> meshes{slab(2.0f, 60.0f), slab(70.0f, 80.0f), slab(0.0f, 1.0f)};
    // The models reach z 80, about layer 1600, hence two slabs. The first one's top is 51.2 + 4 =
    // 55.2 and the second one's bottom 51.2 - 4 = 47.2, so neighbouring slab meshes overlap.
    hlv::VoxelSlabGenerator g(meshes, settings(0.5f));
    ASSERT_EQ(g.slabs.size(), 2u);
    hlvtest::LogCapture log;
    hlv::MeshData out;
    g.buildSlabMesh(0, 0, out);
    EXPECT_TRUE(meshes[0].vertices.empty());
    ASSERT_TRUE(closed(out));
    hlv::Vec3f lo, hi;
    out.computeBoundingBox(lo, hi);
    EXPECT_FLOAT_EQ(lo[2], 2.0f);
    EXPECT_NEAR(hi[2], g.slabs[0].z_top, 1e-4f);
    EXPECT_EQ(out.normals.size(), out.vertices.size());

    g.buildSlabMesh(0, 1, out);
    ASSERT_TRUE(closed(out));
    out.computeBoundingBox(lo, hi);
    EXPECT_NEAR(lo[2], g.slabs[1].z_bottom, 1e-4f);
    EXPECT_FLOAT_EQ(hi[2], 60.0f);

    // The model above the slab's top stays empty there, and the one that
    // ends below the second slab's bottom is empty from then on.
    g.buildSlabMesh(1, 0, out);
    EXPECT_TRUE(out.vertices.empty());
    g.buildSlabMesh(2, 0, out);
    EXPECT_TRUE(closed(out));
    g.buildSlabMesh(2, 1, out);
    EXPECT_TRUE(out.triangles.empty());
    EXPECT_TRUE(g.remains[2].indexs.empty());
    EXPECT_FALSE(log.has(hlv::LogLevel::Info, "repair slab mesh"));
}

TEST(SlabGenerator, OpenSlabMeshIsRepaired)
{
    hlv::MeshData open = slab(0.0f, 1.0f);
    // Dropping one triangle of a closed box leaves a hole with three boundary edges.
    open.triangles.pop_back();
    hlvtest::LogCapture log;
    hlv::VoxelSlabGenerator::repairSlabMesh(open);
    EXPECT_TRUE(log.has(hlv::LogLevel::Info, "repair slab mesh"));
    EXPECT_EQ(open.countBoundaryEdges(), 0u);
}

} // namespace
