/*
 * Tests the painting of surface, colour and infill into pixel layers, and the export that writes
 * such layers to files with a JSON list. The painter tests call VoxelFieldPainter directly on a
 * small level set; the export tests write a slice JSON, call the C function and, where it
 * succeeds, check the list it leaves, reading two images back with the engine's decoder. Both use
 * a plate of 40 x 40 pixels, 4 units wide with the origin at its centre, so the same pixel
 * positions can be checked in both.
 */
#include "../TestSupport.h"
#include "ColourTestSupport.h"
#include "SceneInputs.h"
#include "VoxelConverter.h"
#include "VoxelFieldPainter.h"

#include "SliceImageCodec.h" // the engine's reader

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using colourtest::ColouredCube;
using colourtest::LibraryLog;

// One pixel covers 4.0 / 40 = 0.1 units, the same as the layer thickness. Only model 0 is
// configured, with surface and infill type 1 and a single stamp at no offset.
hlv::VoxelSliceConfig sliceSettings()
{
    hlv::VoxelSliceConfig c;
    c.size_x = c.size_y = 4.0f;
    c.pixel_x = c.pixel_y = 40;
    c.size_z = 10.0f;
    c.thickness = 0.1f;
    c.color_thickness = 0.3f;
    c.highlight_wrap = 10;
    c.modelConfig[0] = hlv::VoxelModelConfig{1, 1, {{0, 0}}};
    return c;
}

// The same plate as sliceSettings(), as JSON text. models is spliced in unquoted, so it must be a
// complete JSON array.
std::string sliceJson(const std::string& models, float dither = 0.0f)
{
    return R"({"size_x":4,"size_y":4,"size_z":10,"pixel_x":40,"pixel_y":40,"thickness":0.1,"highlight_wrap":10,)"
           R"("color_thickness":0.3,"dither_coefficient":)" +
        std::to_string(dither) + R"(,"dither_seed":5,"modelConfig":)" + models + "}";
}

struct Layer {
    int width = 0, height = 0, channels = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
};

Layer readLayer(const std::string& path)
{
    const std::string bytes = hlvtest::readBytes(path);
    Layer l;
    Ambrine::SliceImageCodec reader;
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(reader.decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), l.width, l.height,
        l.channels, l.stride, l.pixels))
        << path;
    return l;
}

TEST(VoxelFieldPainter, TypeTablesAndSettingErrors)
{
    EXPECT_EQ(hlv::VoxelFieldPainter::getSurfaceTypeValue(1), 255);
    EXPECT_EQ(hlv::VoxelFieldPainter::getSurfaceTypeValue(4), 4);
    EXPECT_EQ(hlv::VoxelFieldPainter::getInfillTypeValue(1), 80);
    EXPECT_EQ(hlv::VoxelFieldPainter::getInfillTypeValue(6), 100);
    EXPECT_EQ(hlv::VoxelFieldPainter::getInfillTypeValue(7), 50);
    for (const int bad : {0, 8}) {
        EXPECT_THROW(hlv::VoxelFieldPainter::getSurfaceTypeValue(bad), std::runtime_error);
    }
    for (const int bad : {2, 5}) {
        EXPECT_THROW(hlv::VoxelFieldPainter::getInfillTypeValue(bad), std::runtime_error);
    }
    // Rounds towards minus infinity, where C++ division drops the fraction: -1 / 3 is 0 but must
    // give -1 here, or the blocks on both sides of zero would merge.
    EXPECT_EQ(hlv::VoxelFieldPainter::floorDiv(-1, 3), -1);
    EXPECT_EQ(hlv::VoxelFieldPainter::floorDiv(-3, 3), -1);
    EXPECT_EQ(hlv::VoxelFieldPainter::floorDiv(-4, 3), -2);
    EXPECT_EQ(hlv::VoxelFieldPainter::floorDiv(5, 3), 1);
    // Block coordinates past 16 bits keep their value.
    EXPECT_EQ(hlv::VoxelFieldPainter::floorDiv(40000 * 3, 3), 40000);

    auto grid = openvdb::FloatGrid::create(1.0f);
    grid->tree().setValue(openvdb::Coord(0, 0, 0), -1.0f);
    const openvdb::CoordBBox box = grid->evalActiveVoxelBoundingBox();
    hlv::VoxelBlockData blocks; // empty: no block on any layer
    hlv::SourceColorSampler sampler;
    // Colour has four bytes per pixel and type has one, hence the row strides of 160 and 40 passed
    // below.
    std::vector<std::uint8_t> color(40 * 4 * 40), type(40 * 40);
    // The box starts inverted, at the largest minimum and smallest maximum, so the first painted
    // pixel sets all four sides. The smallest value is written as a difference because 2147483648
    // does not fit an int.
    std::int32_t x0 = 2147483647, y0 = 2147483647, x1 = -2147483647 - 1, y1 = -2147483647 - 1;
    hlv::VoxelSliceConfig config = sliceSettings();
    const auto surface = [&](int model) {
        hlv::VoxelFieldPainter::paintLayerSurface(grid.get(), box, blocks, sampler, 0, config, model, color.data(),
            160, type.data(), 40, x0, y0, x1, y1);
    };
    try {
        // The config has an entry for model 0 only, so id 3 is refused, and the message must name
        // it.
        surface(3);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid model id, 3");
    }
    config.modelConfig[0].surface = 8;
    EXPECT_THROW(surface(0), std::runtime_error);
    config.modelConfig[0].infill = 3;
    EXPECT_THROW(hlv::VoxelFieldPainter::paintLayerInfill(grid.get(), box, 0, config, 0, type.data(), 40),
        std::runtime_error);
    // Without a grid nothing is checked or painted.
    hlv::VoxelFieldPainter::paintLayerInfill(nullptr, box, 0, config, 7, type.data(), 40);
    // Still the starting value: none of the refused calls touched the box.
    EXPECT_EQ(x0, 2147483647);
}

TEST(VoxelFieldPainter, PaintsSurfaceColourInfillAndOffsets)
{
    hlv::detail::initializeOpenVdb();
    ColouredCube cube;
    hlv::SceneData scene;
    ASSERT_EQ(hlv::buildSceneFromInputs(&cube.part, 1, scene), 0);
    hlv::SourceColorSampler sampler;
    ASSERT_TRUE(sampler.buildView(scene));
    hlv::VoxelParams params;
    // Voxels are as large as pixels, so voxel x falls in column 20 + x and voxel y in pixel row 20
    // + y.
    params.voxelSizeX = params.voxelSizeY = params.voxelSizeZ = 0.1f;
    const auto grid = hlv::VoxelConverter::meshToLevelSet(scene.flattenToSingleMesh().toMeshData(), params);
    ASSERT_TRUE(grid);
    const openvdb::CoordBBox box = grid->evalActiveVoxelBoundingBox();
    hlv::VoxelSliceConfig config = sliceSettings();
    config.modelConfig[0].offset = {{0, 0}, {100, 0}}; // the second stamp falls outside
    hlv::VoxelBlockData blocks;
    hlv::VoxelFieldPainter::getSurfaceCandidateBlockData(grid.get(), box, config, blocks);
    // 0.3f / 0.1f is a hair above 3 in double precision.
    EXPECT_EQ(blocks.block_size, (std::array<std::int32_t, 3>{4, 4, 4}));
    ASSERT_FALSE(blocks.blocks.empty());
    // With z first, then y and x, the blocks of one z lie next to each other in the list.
    EXPECT_TRUE(std::is_sorted(blocks.blocks.begin(), blocks.blocks.end(), [](const auto& a, const auto& b) {
        return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    }));
    std::vector<std::uint8_t> color(40 * 4 * 40, 0), type(40 * 40, 0);
    std::int32_t x0 = 2147483647, y0 = 2147483647, x1 = -2147483647 - 1, y1 = -2147483647 - 1;
    hlv::VoxelFieldPainter::paintLayerSurface(grid.get(), box, blocks, sampler, 0, config, 0, color.data(), 160,
        type.data(), 40, x0, y0, x1, y1);
    // Infill runs second, so the 255 expected below also shows that it leaves surface pixels
    // alone; infill type 1 would have written 80.
    hlv::VoxelFieldPainter::paintLayerInfill(grid.get(), box, 0, config, 0, type.data(), 40);
    // Voxel (9, 0, 0) lies 0.1 inside the +x face (magenta); stored row of
    // pixel row 20 is 19.
    const std::size_t at = 19 * 40 + 29;
    // Column 29 is 20 + 9, and rows are stored bottom up, 39 - 20 = 19. The colour bytes that
    // follow are the +x face's 1, 0, 1, 1 scaled to 255.
    EXPECT_EQ(type[at], 255);
    EXPECT_EQ(color[4 * at], 255);
    EXPECT_EQ(color[4 * at + 1], 0);
    EXPECT_EQ(color[4 * at + 2], 255);
    EXPECT_EQ(color[4 * at + 3], 255);
    // Voxel (9, 5, 0): pixel row 25 is stored as row 14.
    EXPECT_EQ(type[14 * 40 + 29], 255);
    // The centre is infill, without colour.
    EXPECT_EQ(type[19 * 40 + 20], 80);
    EXPECT_EQ(color[4 * (19 * 40 + 20) + 3], 0);
    // Outside the cube nothing.
    EXPECT_EQ(type[19 * 40 + 35], 0);
    // Voxels -9 to 9 fall in columns 11 to 29 and, stored as 39 - row, in rows 10 to 28; the box
    // must reach at least these bounds.
    EXPECT_LE(x0, 11);
    EXPECT_GE(x1, 29);
    EXPECT_LE(y0, 11);
    EXPECT_GE(y1, 28);
}

// Paths for one export inside a temporary directory that this object owns. Only the names are made
// here: a test has to create the image directory and write the slice file before the call.
struct ExportRun {
    hlvtest::TempDir dir;
    std::string images() const { return dir.file("img"); }
    std::string list() const { return dir.file("list.json"); }
    std::string slice() const { return dir.file("slice.json"); }
};

// The result keeps pointers to the cube's part and to the transform, so both must outlive it.
HalvaneScenesInput onTheFloor(const ColouredCube& cube, const float* transform)
{
    return HalvaneScenesInput{&cube.part, 1, transform};
}

// Row by row, with the translation in the fourth column: z + 1 lifts the cube from -1..1 to 0..2.
const float kLift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};

TEST(LayerImageExport, WritesEveryLayerPairAndTheList)
{
    ExportRun run;
    std::filesystem::create_directories(run.images());
    hlvtest::writeBytes(run.slice(), sliceJson(R"([{"id":0,"surface":1,"infill":1,"offset":[[0,0]]}])", 0.5f));
    ColouredCube cube;
    const HalvaneScenesInput scene = onTheFloor(cube, kLift);
    HalvaneDitherExportConfig config{};
    config.structSize = sizeof config;
    LibraryLog log;
    ASSERT_EQ(halvane_export_image_from_multi_scenes_dither(&scene, 1, run.slice().c_str(), run.images().c_str(),
                  run.list().c_str(), &config),
        0);
    // The cube spans z 0..2: layers 0..20, files numbered 10..30.
    std::ifstream in(run.list());
    const nlohmann::json list = nlohmann::json::parse(in);
    // 2.0 / 0.1 = 20 steps, and both end layers count, which makes 21.
    ASSERT_EQ(list["img_idx"].size(), 21u);
    EXPECT_EQ(list["img_idx"][0], 10);
    EXPECT_EQ(list["img_idx"][20], 30);
    for (int i = 0; i <= 20; ++i) {
        const std::string color = list["img_color"][std::size_t(i)];
        // Entry i of each array belongs to the same layer, and the paths carry no extension.
        const std::string type = list["img_tmp"][std::size_t(i)];
        EXPECT_EQ(color, run.images() + "/color_" + std::to_string(10 + i));
        EXPECT_EQ(type, run.images() + "/type_" + std::to_string(10 + i));
        EXPECT_TRUE(std::filesystem::exists(color));
        EXPECT_TRUE(std::filesystem::exists(type));
    }
    // File 20 is layer 10, at height 1.0. That is the middle of the lifted cube, the slice the
    // painter test paints as layer 0, so the same pixels must hold the same values.
    const Layer colour = readLayer(run.images() + "/color_20");
    const Layer type = readLayer(run.images() + "/type_20");
    EXPECT_EQ(colour.channels, 4);
    EXPECT_EQ(type.stride, 40);
    EXPECT_EQ(type.pixels[19 * 40 + 20], 80);
    EXPECT_EQ(type.pixels[19 * 40 + 29], 255);
    // Dithering is on at 0.5, yet a full channel must stay 255 and an empty one 0.
    EXPECT_EQ(colour.pixels[4 * (19 * 40 + 29)], 255);
    EXPECT_EQ(colour.pixels[4 * (19 * 40 + 29) + 1], 0);
    const auto& box = list["img_box"][10];
    EXPECT_LE(box[0].get<int>(), 11);
    EXPECT_GE(box[1].get<int>(), 29);
    EXPECT_TRUE(LibraryLog::hasPrefix("[INFO]  dither time: "));
    EXPECT_TRUE(LibraryLog::hasPrefix("[INFO]  accumulate write time: "));
}

TEST(LayerImageExport, Statuses)
{
    ExportRun run;
    std::filesystem::create_directories(run.images());
    ColouredCube cube;
    const HalvaneScenesInput scene = onTheFloor(cube, kLift);
    const HalvaneScenesInput two[2] = {scene, scene};
    HalvaneDitherExportConfig config{};
    config.structSize = sizeof config;
    // The slice file is read anew on each call, so the last text written to it decides the
    // settings.
    const auto call = [&](const HalvaneScenesInput* s, std::uint32_t n, const std::string& dir) {
        return halvane_export_image_from_multi_scenes_dither(
            s, n, run.slice().c_str(), dir.c_str(), run.list().c_str(), &config);
    };
    hlvtest::writeBytes(run.slice(), sliceJson(R"([{"id":0,"surface":1,"infill":1,"offset":[[0,0]]}])"));
    EXPECT_EQ(call(&scene, 0, run.images()), 8);
    EXPECT_EQ(call(&scene, 1, ""), 8);
    EXPECT_EQ(call(nullptr, 1, run.images()), 8);
    {
        LibraryLog log;
        // The settings know model 0 only, so the second scene, id 1, makes the export throw. The C
        // function turns that into -1 and a log line.
        EXPECT_EQ(call(two, 2, run.images()), -1);
        EXPECT_TRUE(LibraryLog::has("[ERROR] scene assembly dither export exception: invalid model id, 1"));
    }
    EXPECT_EQ(call(&scene, 1, run.dir.file("missing")), 4);
    // None of the failed calls so far may have left a list behind.
    EXPECT_FALSE(std::filesystem::exists(run.list()));
    // Cutting the first three characters, the brace, the quote and the s, leaves text that is not
    // JSON, which gives status 2.
    hlvtest::writeBytes(run.slice(), sliceJson(R"([{"id":0,"surface":1,"infill":1,"offset":[]}])").substr(3));
    EXPECT_EQ(call(&scene, 1, run.images()), 2);
    // A model at or below the floor: no slab, an empty list.
    hlvtest::writeBytes(run.slice(), sliceJson(R"([{"id":0,"surface":1,"infill":1,"offset":[]}])"));
    // z - 1 puts the cube at -2..0, with its top face exactly on the floor.
    const float sink[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1};
    const HalvaneScenesInput below = onTheFloor(cube, sink);
    EXPECT_EQ(call(&below, 1, run.images()), 0);
    // Compared byte for byte: keys in alphabetical order, no spaces, and all four arrays present
    // though empty.
    EXPECT_EQ(hlvtest::readBytes(run.list()), R"({"img_box":[],"img_color":[],"img_idx":[],"img_tmp":[]})");
}

} // namespace
