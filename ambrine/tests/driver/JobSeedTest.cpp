// The run's halftoning seed follows the printed content, not how the run
// holds it: meshes, their data and textures shared or copied draw alike,
// while any change of what is printed draws anew.

#include "TriMesh.h"
#include "driver/RunFiles.h"
#include "driver/RunRecords.h"

#include "common/ConfigParser.h"
#include "common/SlicerConfig.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Ambrine;

namespace {

// Each call allocates a new image, so two calls with the same value give equal pixels in separate
// objects. The value is read as alpha, red, green, blue: 0xff4080c0 is an opaque (64, 128, 192).
std::shared_ptr<QImage> texture(uint32_t rgba)
{
    auto image = std::make_shared<QImage>(4, 4, QImage::Format_RGBA8888);
    image->fill(QColor::fromRgba(rgba));
    return image;
}

// A textured tetrahedron in two face groups, each group its own material
// on `first` and `second`.
std::shared_ptr<const TriMeshData> meshData(const std::shared_ptr<QImage>& first,
                                            const std::shared_ptr<QImage>& second)
{
    std::vector<tri_face_group_t> groups(2);
    groups[0].faces = {{0, 2, 1}, {0, 1, 3}};
    groups[1].faces = {{1, 2, 3}, {0, 3, 2}};
    for (int g = 0; g < 2; ++g) {
        // The corner numbers serve as texture coordinate indices too, which works because there
        // are four coordinates for the four vertices: corner 3 takes (1, 1).
        groups[size_t(g)].texIdx = groups[size_t(g)].faces;
        material_t m;
        m.type = 2;
        // Only the pointer is copied, so passing one image as both arguments makes the two groups
        // share it.
        m.texture.image = g == 0 ? first : second;
        groups[size_t(g)].materials.push_back(m);
    }
    return std::make_shared<const TriMeshData>(std::vector<uint32_t>{},
                                               std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                               std::move(groups));
}

// Vertices belong to the mesh and faces and materials to the data, so two meshes can be built on
// one data object.
std::shared_ptr<TriMesh> mesh(const std::shared_ptr<const TriMeshData>& data)
{
    std::vector<Point3i32> vertices{{0, 0, 0}, {20000, 0, 0}, {0, 20000, 0}, {0, 0, 20000}};
    return std::make_shared<TriMesh>(vertices, data);
}

tri_mesh_ref_t placed(const std::shared_ptr<TriMesh>& m, int32_t offsetX)
{
    tri_mesh_ref_t ref;
    ref.mesh = m;
    ref.offsetX = offsetX;
    return ref;
}

// Configuration and options are set to the same defaults on each call, which leaves the models as
// the only input that differs between two seeds.
uint64_t seedOf(const model_data_t& models)
{
    slicer_config_t config;
    ConfigParser(Variant::Engine).set_default(config);
    return jobSeed(config, models, opt_data_t{});
}

// Two placements of one textured mesh, all stored once.
model_data_t storedOnce()
{
    // Everything is built anew on each call, so a caller may alter its result without touching the
    // baseline or another case.
    const auto image = texture(0xff4080c0u);
    const auto shared = mesh(meshData(image, image));
    model_data_t models;
    models.meshRefs = {placed(shared, -30000), placed(shared, 30000)};
    return models;
}

// Equal content shared or copied gives one seed; any change of what is
// printed another.
TEST(JobSeed, FollowsThePrintedContentOnly)
{
    const uint64_t once = seedOf(storedOnce());
    struct Alike {
        const char* name;
        std::function<model_data_t()> make;
    };
    // The cases share less and less: first the mesh data, then only the image within each mesh,
    // and last nothing, with four separate images of equal pixels.
    const Alike alike[] = {
        {"one mesh data under two meshes",
         [] {
             const auto image = texture(0xff4080c0u);
             const auto data = meshData(image, image);
             model_data_t models;
             models.meshRefs = {placed(mesh(data), -30000), placed(mesh(data), 30000)};
             return models;
         }},
        {"two equal meshes, one texture",
         [] {
             const auto image = texture(0xff4080c0u);
             model_data_t models;
             models.meshRefs = {placed(mesh(meshData(image, image)), -30000),
                                placed(mesh(meshData(image, image)), 30000)};
             return models;
         }},
        {"two equal meshes, a texture each time",
         [] {
             model_data_t models;
             models.meshRefs = {
                 placed(mesh(meshData(texture(0xff4080c0u), texture(0xff4080c0u))), -30000),
                 placed(mesh(meshData(texture(0xff4080c0u), texture(0xff4080c0u))), 30000)};
             return models;
         }},
    };
    for (const Alike& c : alike) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seedOf(c.make()), once);
    }
    struct Change {
        const char* name;
        std::function<void(model_data_t&)> change;
    };
    // The baseline's two placements point at one mesh, so editing it in place would change both.
    // The content cases therefore give the second placement a mesh of its own. The remaining cases
    // alter the list itself: order counts, and so does a repeat of the first placement at the same
    // offset.
    const Change changes[] = {
        {"a texel of the second placement's texture",
         [](model_data_t& m) {
             const auto image = texture(0xff4080c0u);
             // One texel of sixteen changes, and only in the second face group; the first group
             // gets an unchanged image.
             image->setPixelColor(1, 2, QColor(10, 20, 30));
             m.meshRefs[1] = placed(mesh(meshData(texture(0xff4080c0u), image)), 30000);
         }},
        {"a vertex of the second placement",
         [](model_data_t& m) {
             const auto image = texture(0xff4080c0u);
             auto moved = mesh(meshData(image, image));
             // The smallest possible step, from 20000 to 20001, must already show in the seed.
             moved->vertices[3].z += 1;
             m.meshRefs[1] = placed(moved, 30000);
         }},
        {"the second placement", [](model_data_t& m) { m.meshRefs[1].offsetX += 1; }},
        {"the placements swapped", [](model_data_t& m) { std::swap(m.meshRefs[0], m.meshRefs[1]); }},
        {"a third placement", [](model_data_t& m) { m.meshRefs.push_back(m.meshRefs[0]); }},
        {"one placement fewer", [](model_data_t& m) { m.meshRefs.pop_back(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case keeps the changes from adding up. Each seed is compared with
        // the baseline only, not with those of the other changes.
        model_data_t models = storedOnce();
        c.change(models);
        EXPECT_NE(seedOf(models), once);
    }
}

} // namespace
