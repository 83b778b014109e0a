/*
 * Checks reading a slice configuration from JSON and writing the list of layer images back as
 * JSON. The loading tests build a complete text, change or damage one part of it, and pass it
 * through a temporary file to the loader, comparing the status and the values. The writing test
 * compares the output byte for byte, so key order, spacing and escapes are all fixed by it.
 */
#include "../TestSupport.h"
#include "VoxelSliceExporter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hlv::VoxelSliceConfig;
using hlv::VoxelSliceExporter;

// A complete configuration; a key named in `overrides` takes the place of
// its default.
std::string config(const std::string& models = R"([{"id":0,"surface":3,"infill":6,"offset":[[1,2]]}])",
    const std::string& overrides = "")
{
    std::string text = "{";
    const std::pair<const char*, const char*> keys[] = {{"size_x", "51.02"}, {"size_y", "17.48"},
        {"size_z", "10"}, {"pixel_x", "5102"}, {"pixel_y", "1748"}, {"thickness", "0.05"}, {"highlight_wrap", "3"},
        {"color_thickness", "0.6"}, {"dither_coefficient", "0.5"}, {"dither_seed", "17"}};
    for (const auto& [k, v] : keys) {
        // The quotes are part of the search, so an override of "color_thickness" does not also
        // drop the default of "thickness".
        const std::string key = std::string("\"") + k + "\"";
        if (overrides.find(key) != std::string::npos) {
            continue;
        }
        text += key + ":" + v + ",";
    }
    // The text goes in as it is, directly before the next key, so a non-empty override has to end
    // with a comma.
    text += overrides;
    text += "\"modelConfig\":" + models + ",\"ignored\":\"x\"}";
    return text;
}

int load(const std::string& text, VoxelSliceConfig& out)
{
    hlvtest::TempDir dir;
    hlvtest::writeBytes(dir.file("c.json"), text);
    return VoxelSliceExporter::loadSliceConfig(dir.file("c.json"), out);
}

TEST(SliceConfig, LoadsEveryKeyWithItsConversions)
{
    // The fraction of pixel_x is cut off, 100.9 to 100, and the seed -1 wraps to 4294967295. Only
    // the first two numbers of an offset are kept, so [3,-2,9] becomes (3, -2).
    VoxelSliceConfig c;
    ASSERT_EQ(load(config(R"([{"id":0,"surface":true,"infill":1,"offset":[[3,-2,9],[4,5]]},)"
                          R"({"id":2,"surface":2,"infill":7,"offset":[]},)"
                          R"({"id":0,"surface":5,"infill":6,"offset":[[3,-2,9]]}])",
                      R"("pixel_x":100.9,"dither_seed":-1,)"),
                  c),
        0);
    EXPECT_FLOAT_EQ(c.size_x, 51.02f);
    EXPECT_EQ(c.pixel_x, 100);
    EXPECT_EQ(c.pixel_y, 1748);
    EXPECT_FLOAT_EQ(c.thickness, 0.05f);
    EXPECT_EQ(c.highlight_wrap, 3);
    EXPECT_FLOAT_EQ(c.color_thickness, 0.6f);
    EXPECT_FLOAT_EQ(c.dither_coefficient, 0.5f);
    EXPECT_EQ(c.dither_seed, 4294967295u);
    // Three entries but two ids: entries are found by id, not by position, and the repeated id
    // replaces the earlier offsets instead of adding to them.
    ASSERT_EQ(c.modelConfig.size(), 2u);
    // The repeated id 0 holds the later entry's values.
    EXPECT_EQ(c.modelConfig[0].surface, 5);
    EXPECT_EQ(c.modelConfig[0].infill, 6);
    ASSERT_EQ(c.modelConfig[0].offset.size(), 1u);
    EXPECT_EQ(c.modelConfig[0].offset[0], std::make_pair(3, -2));
    EXPECT_TRUE(c.modelConfig[2].offset.empty());

    // The first text cannot show what "surface":true becomes, because the later entry with id 0
    // replaces it. Here it stands alone and reads as 1.
    ASSERT_EQ(load(config(R"([{"id":1,"surface":true,"infill":1,"offset":[]}])"), c), 0);
    EXPECT_EQ(c.modelConfig[1].surface, 1);
}

TEST(SliceConfig, Rejections)
{
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    const std::string full = config();
    std::string noSeed = full;
    // 17 is the length of the erased text, including its comma, and has to follow the default seed
    // if that changes.
    noSeed.erase(noSeed.find("\"dither_seed\":17,"), 17);
    // Status 2 covers text that does not parse as well as missing keys, wrong types and values out
    // of range. 1e39 is a valid JSON number but exceeds the largest float, about 3.4e38. The two
    // accepted rows mark the limits: a height of exactly one layer and a dither coefficient of 0,
    // both with an empty model list.
    const Case cases[] = {
        {"no dither_seed", noSeed, 2},
        {"not JSON", "{\"size_x\":", 2},
        {"string value", config(R"([])", R"("pixel_y":"1748",)"), 2},
        {"modelConfig not an array", config(R"({"id":0})"), 2},
        {"offset pair of one", config(R"([{"id":0,"surface":1,"infill":1,"offset":[[3]]}])"), 2},
        {"offset not an array", config(R"([{"id":0,"surface":1,"infill":1,"offset":3}])"), 2},
        {"model without infill", config(R"([{"id":0,"surface":1,"offset":[]}])"), 2},
        {"pixel_x 0", config(R"([])", R"("pixel_x":0,)"), 2},
        {"pixel_y -3", config(R"([])", R"("pixel_y":-3,)"), 2},
        {"thickness 0", config(R"([])", R"("thickness":0,)"), 2},
        {"color_thickness -0.1", config(R"([])", R"("color_thickness":-0.1,)"), 2},
        {"size_x overflows a float", config(R"([])", R"("size_x":1e39,)"), 2},
        {"size_z below one layer", config(R"([])", R"("size_z":0.04,)"), 2},
        {"size_z of exactly one layer", config(R"([])", R"("size_z":0.05,)"), 0},
        {"dither off", config(R"([])", R"("dither_coefficient":0,)"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelSliceConfig out;
        // The texts hold other pixel_x values, so 77 surviving a rejected load shows that the
        // caller's configuration is left untouched, even when the bad key is a different one.
        out.pixel_x = 77;
        EXPECT_EQ(load(c.text, out), c.status);
        if (c.status != 0) {
            EXPECT_EQ(out.pixel_x, 77);
        }
    }
    VoxelSliceConfig out;
    EXPECT_EQ(VoxelSliceExporter::loadSliceConfig("/nonexistent/slice.json", out), 1);
}

TEST(SliceConfig, ImageListIsCompactAndOrdered)
{
    hlvtest::TempDir dir;
    hlv::LayerImageInfo a;
    a.color_path = "out/color_3";
    a.type_path = "out/type_3";
    a.box_min_x = 10;
    a.box_max_x = 20;
    a.box_min_y = 30;
    a.box_max_y = 40;
    a.index = 3;
    // The box keeps its default, the largest int as minimum and the smallest as maximum, and is
    // written that way.
    hlv::LayerImageInfo empty; // no coloured pixel
    // A quote, a backslash and a control byte must be escaped in the output, while the valid
    // two-byte UTF-8 letter in the next path is written unescaped.
    empty.color_path = "q\"\\\x01";
    empty.type_path = "t\xc3\xa9";
    empty.index = 4;
    const std::string path = dir.file("list.json");
    // The longer old content shows that the writer replaces the file; overwriting only its start
    // would leave a tail behind.
    hlvtest::writeBytes(path, "old content that is longer than the new one, surely longer");
    ASSERT_EQ(VoxelSliceExporter::writeImageConfig({a, empty}, path), 0);
    EXPECT_EQ(hlvtest::readBytes(path),
        R"({"img_box":[[10,20,30,40],[2147483647,-2147483648,2147483647,-2147483648]],)"
        R"("img_color":["out/color_3","q\"\\\u0001"],"img_idx":[3,4],"img_tmp":["out/type_3","t)"
        "\xc3\xa9"
        R"("]})");

    ASSERT_EQ(VoxelSliceExporter::writeImageConfig({}, path), 0);
    EXPECT_EQ(hlvtest::readBytes(path), R"({"img_box":[],"img_color":[],"img_idx":[],"img_tmp":[]})");

    EXPECT_EQ(VoxelSliceExporter::writeImageConfig({a}, dir.file("missing/list.json")), 4);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    hlv::LayerImageInfo bad = a;
    // These bytes are not valid UTF-8, so the text cannot be formed: status 2, unlike the 4 for a
    // file that cannot be written.
    bad.type_path = "\xff\xfe";
    EXPECT_EQ(VoxelSliceExporter::writeImageConfig({bad}, dir.file("bad.json")), 2);
    // A write that fails after the file opened is reported.
    EXPECT_EQ(VoxelSliceExporter::writeImageConfig({a}, "/dev/full"), 4);
}

} // namespace
