/*
 * Checks how coloured meshes are sampled into voxels. Triangles add weighted points, and each
 * voxel sums the weights, positions and four colour bytes of the points that fall in it. The tests
 * build small meshes whose sums can be computed by hand, run them through GetColorPointData or
 * ProcTriColor, and compare whole cells. init_vals() sets the voxel size and callback before
 * sampling, and each sampling call then gets the mesh, the height band and the progress step.
 */
#include "color/ColorMeshAdapter.h"
#include "color/ColorPointData.h"

#include "ModelData.h"
#include "TriMesh.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>

using namespace Ambrine;

namespace {

const int32_t kVoxel[3] = {100, 100, 100};

VoxelKey key(short x, short y, short z) { return VoxelKey{x, y, z}; }

// Copies the result into an ordered map for lookup by voxel. If a key were listed twice, only its
// last item would remain.
std::map<VoxelKey, color_point_data_t> collect(const ColorPointItems& items)
{
    std::map<VoxelKey, color_point_data_t> out;
    for (uint32_t i = 0; i < items.size; ++i)
        out[items[i].first] = items[i].second;
    return out;
}

int64_t totalWeight(const std::map<VoxelKey, color_point_data_t>& m)
{
    int64_t w = 0;
    for (const auto& [key, d] : m)
        w += d.count;
    return w;
}

// Holds the raw arrays of a test mesh; mesh() puts them into a single face group. Colour and
// texture indices are attached only on request, because a group without them is sampled
// differently.
struct MeshFixture {
    std::vector<ColorPos3i> vertices;
    std::vector<uint32_t> colors;
    std::vector<TexCoord> uvs;
    std::vector<Triple> faces, colorIdx, uvIdx;
    ColorMesh mesh(std::vector<ColorMaterial> materials, bool withColors = false, bool withUvs = false)
    {
        ColorMesh m;
        m.vertices = vertices;
        m.colors = colors;
        m.tex_coords = uvs;
        ColorFaceGroup g;
        g.vertex_indices = faces;
        if (withColors)
            g.color_indices = colorIdx;
        if (withUvs)
            g.tex_coord_indices = uvIdx;
        g.materials = std::move(materials);
        m.face_groups.push_back(std::move(g));
        return m;
    }
};

// Type 0 paints the whole face in one colour. The lowest byte is the first channel, so 0x11223344
// adds 0x44 to sum_c0 and 0x11 to sum_c3.
ColorMaterial solid(uint32_t color)
{
    ColorMaterial m;
    m.type = 0;
    m.color = color;
    return m;
}

} // namespace

TEST(ColorPointDataTest, SmallTrianglesGiveTheirVerticesOnly)
{
    MeshFixture f;
    // The longest edge is about 71, shorter than the voxel side of 100, so no edge is split.
    f.vertices = {{10, 10, 10}, {60, 10, 10}, {10, 60, 10}};
    f.faces = {{0, 1, 2}};
    GetColorPointData sampler;
    sampler.init_vals(kVoxel, nullptr, nullptr);
    const auto cells = collect(sampler.get_mesh_color_point_data(f.mesh({solid(0x11223344)}), 0, 1000, 0.0));
    ASSERT_EQ(cells.size(), 1u);
    const color_point_data_t& d = cells.begin()->second;
    EXPECT_EQ(d.count, 6); // three vertices of weight 2
    EXPECT_EQ(d.sum_c0, 6 * 0x44);
    EXPECT_EQ(d.sum_c3, 6 * 0x11);
    // Positions are weighted like the colours: 2 * 80 = 160.
    EXPECT_FLOAT_EQ(d.sum_x, 2.0f * (10 + 60 + 10));

    // Outside the band: nothing at all.
    EXPECT_EQ(sampler.get_mesh_color_point_data(f.mesh({solid(1)}), 11, 1000, 0.0).size, 0u);
    // The points lie at z = 10, so the upper end of the band is exclusive.
    EXPECT_EQ(sampler.get_mesh_color_point_data(f.mesh({solid(1)}), -50, 10, 0.0).size, 0u);
}

TEST(ColorPointDataTest, EdgesOfOneVoxelAreSplit)
{
    GetColorPointData sampler;
    sampler.init_vals(kVoxel, nullptr, nullptr);
    MeshFixture f;
    f.vertices = {{0, 0, 0}, {100, 0, 0}, {50, 50, 0}}; // only AB reaches a voxel
    f.faces = {{0, 1, 2}};
    const auto cells = collect(sampler.get_mesh_color_point_data(f.mesh({solid(7)}), 0, 1000, 0.0));
    // Three vertices of weight 2 and one midpoint of weight 1 make 7. AB is exactly 100 long, so
    // reaching the voxel size is enough for a split.
    EXPECT_EQ(totalWeight(cells), 3 * 2 + 1); // one midpoint at (50, 0, 0)

    // Cells truncate toward zero: -99 and 99 share cell 0, -100 is cell -1.
    ProcTriColor proc(kVoxel, -1000, 1000, nullptr, nullptr);
    ColorPointMap map;
    proc.add_color_point(map, {-99, 0, 0}, 1, 1);
    proc.add_color_point(map, {99, 0, 0}, 1, 1);
    proc.add_color_point(map, {-100, 0, 0}, 1, 1);
    proc.add_color_point(map, {0, 0, 1000}, 1, 1); // at z_max: outside
    // Four points leave two cells: the first two merge and the last is dropped.
    EXPECT_EQ(map.item_count, 2);
    EXPECT_EQ(map.find({0, 0, 0})->count, 2);
    EXPECT_EQ(map.find({-1, 0, 0})->count, 1);
}

TEST(ColorPointDataTest, LargeTrianglesCoverTheirVoxelsWithOneColour)
{
    GetColorPointData sampler;
    sampler.init_vals(kVoxel, nullptr, nullptr);
    MeshFixture f;
    f.vertices = {{0, 0, 0}, {2000, 0, 0}, {0, 0, 2000}, {2000, 0, 2000}};
    f.faces = {{0, 1, 2}, {1, 3, 2}};
    double progress = 0;
    // The callback captures nothing, so it reaches the local counter through a static pointer.
    static double* s_progress = nullptr;
    s_progress = &progress;
    sampler.init_vals(kVoxel, [](double step, ColorData*) { *s_progress += step; }, nullptr);
    const auto cells = collect(sampler.get_mesh_color_point_data(f.mesh({solid(0xFF0000FF)}), 0, 5000, 0.25));
    EXPECT_DOUBLE_EQ(progress, 0.5); // once per triangle
    // Every voxel of the 20 x 20 square (y = 0) holds samples, all red.
    EXPECT_GE(cells.size(), 400u);
    for (const auto& [key, d] : cells) {
        EXPECT_EQ(key[1], 0);
        // Colours are added with the same weight as the count, so dividing by the count gives the
        // colour back.
        EXPECT_EQ(d.sum_c0, 255 * d.count);
        EXPECT_EQ(d.sum_c1, 0);
    }
    // A band keeps only its samples.
    const auto band = collect(sampler.get_mesh_color_point_data(f.mesh({solid(1)}), 500, 1000, 0.0));
    // The mean height of a cell's samples must lie in that cell: a mean of 640 belongs to key 6.
    for (const auto& [key, d] : band)
        EXPECT_EQ(key[2], short(d.sum_z / float(d.count) / 100.0f));
    EXPECT_FALSE(band.empty());
}

TEST(ColorPointDataTest, ColourSourcesOfAGroup)
{
    GetColorPointData sampler;
    sampler.init_vals(kVoxel, nullptr, nullptr);
    MeshFixture f;
    // Two small triangles far enough apart to fill one voxel each, (0, 0, 0) and (5, 5, 0), so
    // each face can be checked alone.
    f.vertices = {{10, 10, 10}, {60, 10, 10}, {10, 60, 10}, {500, 500, 10}, {550, 500, 10}, {500, 550, 10}};
    f.faces = {{0, 1, 2}, {3, 4, 5}};
    f.colors = {0x000000FF, 0x0000FF00, 0x00FF0000};
    f.colorIdx = {{0, 0, 0}, {1, 1, 2}};
    f.uvs = {{0.125f, 0.5f}, {0.875f, 0.5f}};
    f.uvIdx = {{0, 0, 0}, {1, 1, 1}};

    // Vertex colours: each vertex its own.
    ColorMaterial vertexColour;
    vertexColour.type = 1;
    auto cells = collect(sampler.get_mesh_color_point_data(f.mesh({vertexColour}, true), 0, 1000, 0.0));
    ASSERT_EQ(cells.size(), 2u);
    // Indexing the map creates an empty cell for a missing key, so a lost voxel shows up as a sum
    // of 0.
    EXPECT_EQ(cells[key(0, 0, 0)].sum_c0, 6 * 255);
    EXPECT_EQ(cells[key(5, 5, 0)].sum_c1, 4 * 255); // two vertices green, one blue
    EXPECT_EQ(cells[key(5, 5, 0)].sum_c2, 2 * 255);

    // A surface colour mode overrides the materials.
    ColorMesh solidMesh = f.mesh({vertexColour}, true);
    solidMesh.surface_color_mode = 1;
    solidMesh.surface_color = 0x00000080;
    cells = collect(sampler.get_mesh_color_point_data(solidMesh, 0, 1000, 0.0));
    // Without the override this cell would have only green and blue, and a first channel of 0.
    EXPECT_EQ(cells[key(5, 5, 0)].sum_c0, 6 * 0x80);

    // Texture: a 2 x 1 texture, left texel red, right texel blue.
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    ColorMaterial texture;
    texture.type = 2;
    // Two texels of four bytes make a row of 8 bytes.
    texture.texture = {2, 1, 8, texels, 0, 0};
    cells = collect(sampler.get_mesh_color_point_data(f.mesh({texture}, false, true), 0, 1000, 0.0));
    // u = 0.125 lands in the left texel (0.25 of 2) and u = 0.875 in the right one (1.75 of 2).
    EXPECT_EQ(cells[key(0, 0, 0)].sum_c0, 6 * 255);
    EXPECT_EQ(cells[key(5, 5, 0)].sum_c2, 6 * 255);

    // Blend without colour or texture indices: split midpoints only.
    cells = collect(sampler.get_mesh_color_point_data(f.mesh({solid(1), solid(2)}), 0, 1000, 0.0));
    // With no edge long enough to split there are no midpoints either, so nothing remains.
    EXPECT_TRUE(cells.empty());
    // Blend with vertex colours: vertices weigh in, blended.
    ColorMaterial over = solid(0x80FFFFFF);
    over.blend_method = 2; // multiply by white keeps the vertex colour
    cells = collect(sampler.get_mesh_color_point_data(f.mesh({vertexColour, over}, true), 0, 1000, 0.0));
    EXPECT_EQ(cells[key(0, 0, 0)].count, 6);
    EXPECT_EQ(cells[key(0, 0, 0)].sum_c0, 6 * 255);
}

TEST(ColorPointDataTest, MiddleColourFloorsEachByte)
{
    EXPECT_EQ(ProcTriColor::get_middle_color(0x01020304, 0x02030405), 0x01020304u);
    // 0xFF and 0 average to 127.5, floored to 0x7F. Each byte is halved by itself, with no carry
    // into its neighbour.
    EXPECT_EQ(ProcTriColor::get_middle_color(0xFF00FF00, 0xFFFF0000), 0xFF7F7F00u);
}

TEST(ColorPointDataTest, LoadedMeshesAreReadInPlace)
{
    // Two triangles, one vertex-coloured group and one textured group whose
    // image is not RGBA8888 yet; the reference is placed by an offset.
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    std::vector<tri_face_group_t> groups(2);
    groups[0].faces = {{0, 1, 2}};
    groups[0].colorIdx = {{0, 0, 0}};
    groups[0].materials.resize(1);
    groups[0].materials[0].type = 1;
    groups[1].faces = {{3, 4, 5}};
    groups[1].texIdx = {{0, 0, 0}};
    groups[1].materials.resize(1);
    groups[1].materials[0].type = 2;
    groups[1].materials[0].texture.image = std::make_shared<QImage>(image);
    auto data = std::make_shared<TriMeshData>(std::vector<uint32_t>{0x0000FF00},
                                              std::vector<std::pair<float, float>>{{0.875f, 0.5f}}, groups);
    std::vector<Point3i32> vertices = {{10, 10, 10}, {60, 10, 10}, {10, 60, 10},
                                       {500, 500, 10}, {550, 500, 10}, {500, 550, 10}};
    tri_mesh_ref_t ref;
    ref.mesh = std::make_shared<TriMesh>(vertices, data);
    ref.offsetX = 1000;

    // The view points at vertices owned by ref.mesh, so the mesh has to stay alive while the view
    // is in use.
    const ColorMeshView view = colorMeshOf(ref);
    EXPECT_EQ(view.mesh.vertices.data(), ref.mesh->vertices.data()) << "no copy of the vertices";
    // Only the textured group has an image, so one converted copy is expected.
    EXPECT_EQ(view.converted.size(), 1u);
    GetColorPointData sampler;
    sampler.init_vals(kVoxel, nullptr, nullptr);
    auto cells = collect(sampler.get_mesh_color_point_data(view.mesh, 0, 1000, 0.0));
    ASSERT_EQ(cells.size(), 2u);
    // 10 + 1000 gives cell 10, and 500 + 1000 gives cell 15. The stored vertices stay unshifted;
    // the offset is applied while sampling.
    EXPECT_EQ(cells[key(10, 0, 0)].sum_c1, 6 * 255); // green vertices, shifted by the offset
    EXPECT_EQ(cells[key(15, 5, 0)].sum_c2, 6 * 255); // blue texel
}
