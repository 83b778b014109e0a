/*
 * Tests the halftoner at several levels, from the choice of ink for one pixel up to packed layer
 * files. Small drawn layers go through genCMImg on a Probe; the tests then read its raster, layer
 * box and usage counters, or unpack the layer file and decode it to compare with the raster. Where
 * results must repeat, the random generators are seeded, and digests pin the exact bytes. The
 * order of calls on one probe matters, because its counters and buffers carry on from layer to
 * layer. The pass list, the colour table cache and the console sink are shared by the whole
 * process, so tests that depend on them clear or reset them.
 */
#include "HalftoneFixture.h"
#include "TzlDecoder.h"

#include "color/CMImgInst.h"
#include "color/ColorManage.h"
#include "color/ColourInkCache.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <tiffio.h>

#include <cstdlib>
#include <stdexcept>

using namespace Ambrine;
using namespace halftone_test;

namespace {

// A layer with several colour parts, a support region and a clear overlay.
LayerImages busyLayer(int w, int h, int variant)
{
    LayerImages img(w, h);
    img.fillDisc(w / 4, h / 3, h / 4, pixel_type::Color, rgba(200, 40, 40));
    img.fillDisc(3 * w / 4, h / 2, h / 3, pixel_type::Color, rgba(30, 140, 220));
    // Just the red of this band depends on variant: 90 + 20 * variant, which fits a byte up to
    // variant 8. Both corners of fillRect are inclusive, so the band is six rows high, h - 8 to h
    // - 3.
    img.fillRect(2, h - 8, w / 2, h - 3, pixel_type::Color, rgba(uint8_t(90 + variant * 20), 200, 90));
    // A Fixed pixel carries its material code in the red byte, which is where
    // expectOneMaterialPerPixel looks for it.
    img.fillRect(w / 2 + 2, h - 8, w - 3, h - 3, pixel_type::Fixed, rgba(material::Support, 0, 0));
    img.fillRect(w / 3, 0, w / 3 + 3, 3, pixel_type::Fixed, rgba(material::Clear, 0, 0));
    img.set(w - 1, 5, pixel_type::Color, rgba(250, 250, 250)); // wraps onto the next row's first pixel
    img.set(0, 6, pixel_type::Color, rgba(10, 10, 10));
    return img;
}

// Judges the raster by the layer's pixel types. A coloured pixel left at Pending fails as well,
// since that is no ink code. The ASSERT macros return from the function they stand in, so this one
// has to be void, and its caller carries on after a failure.
void expectOneMaterialPerPixel(const Probe& probe, const LayerImages& img)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Both arrays are row-major, but the raster has one element per pixel and the image
            // four bytes, hence the extra factor of 4 below.
            const uint8_t m = probe.pixels[size_t(y) * size_t(img.width) + size_t(x)].material;
            const uint8_t t = img.typeAt(x, y);
            if (t == pixel_type::Color)
                ASSERT_TRUE(m >= material::Cyan && m <= material::White) << x << "," << y << " got " << int(m);
            else if (t == pixel_type::Empty)
                ASSERT_EQ(m, material::None);
            else
                ASSERT_EQ(m, img.colors[(size_t(y) * size_t(img.width) + size_t(x)) * 4]);
        }
}

// Gets the reference tone without the halftoner: one pixel goes through the ICC conversion and
// then through cmykAdjust with default ink control. The result is the share of each ink from 0 to
// 1, so an amount of 51 out of 255 gives 0.2.
std::array<double, 5> expectedInks(uint32_t color)
{
    // The lowest byte is taken as red: 0x283CE6 gives {230, 60, 40}. Alpha is set to 255 whatever
    // the colour holds.
    const uint8_t src[4] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 255};
    uint8_t dst[5] = {};
    uint32_t n = 1;
    const std::string rgb = kEngineResources + "rgb.icm", cmyk = kEngineResources + "cmyk.icc";
    ColorManage cm;
    EXPECT_TRUE(cm.rgbaToCMYKA(rgb.c_str(), cmyk.c_str(), src, n, dst));
    // The converter's fifth byte is not carried over. The white channel starts at 0 here, and
    // cmykAdjust alone can raise it.
    float px[5] = {float(dst[0]), float(dst[1]), float(dst[2]), float(dst[3]), 0};
    cm.cmykAdjust(px, 255.0f, cmInkControl_t());
    return {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0, px[3] / 255.0, px[4] / 255.0};
}

} // namespace

class HalftoneRoads : public testing::TestWithParam<int> {};

TEST_P(HalftoneRoads, EveryColourPixelGetsExactlyOneInk)
{
    cmBasicData_t basic = basicData(96, 64);
    // An estimate run leaves no layer file behind, which is why the path given to genCMImg can be
    // any text.
    basic.isEstimate = true;
    Probe probe(basic, cmInkControl_t());
    probe.random().seed(7);
    probe.forcedAngle = GetParam();
    // The pass list outlives a test, so entries left by earlier ones are dropped first.
    PassInfoSingleton::getInstance().clear();
    for (int layer = 0; layer < 5; ++layer) {
        // busyLayer depends on its arguments alone, so next is equal to curr of the following
        // round. That has to hold, because a layer after the first takes its pixels from the
        // previous call's next image.
        const LayerImages curr = busyLayer(96, 64, layer), next = busyLayer(96, 64, layer + 1);
        ASSERT_TRUE(probe.genCMImg(layer, imagesOf(&curr, &next), "unused", OpacityParams(), colorManager_type_t::ICC));
        expectOneMaterialPerPixel(probe, curr);
    }
}

// Halftones a full square of one colour and compares the share of pixels that got each ink with
// expectedInks. The tolerance of 0.03 allows a difference of 588 out of 140 * 140 = 19600 pixels.
TEST_P(HalftoneRoads, InkCoverageTracksTheTone)
{
    const int size = 140;
    cmBasicData_t basic = basicData(size, size);
    basic.isEstimate = true;
    basic.isCalWhite = true; // the five channels then share 255
    for (uint32_t color : {rgba(128, 128, 128), rgba(230, 60, 40), rgba(120, 190, 240), rgba(250, 240, 200)}) {
        Probe probe(basic, cmInkControl_t());
        probe.random().seed(3);
        probe.forcedAngle = GetParam();
        LayerImages img(size, size);
        img.fillRect(0, 0, size - 1, size - 1, pixel_type::Color, color);
        ASSERT_TRUE(probe.genCMImg(0, imagesOf(&img), "unused", OpacityParams(), colorManager_type_t::ICC));
        // The whole raster is coloured, so the materials lie between Cyan and White and the
        // difference is an index from 0 to 4. An empty pixel in the layer would give an index
        // outside the array.
        int64_t counts[5] = {};
        for (const pixel_t& p : probe.pixels)
            ++counts[p.material - material::Cyan];
        const auto expected = expectedInks(color);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(double(counts[k]) / double(size * size), expected[size_t(k)], 0.03)
                << "colour " << std::hex << color << " channel " << k;
    }
}

// Angle 0 diffuses in place, 37 and 200 need a rotated road, and -1 leaves the halftoner its own
// random angles.
INSTANTIATE_TEST_SUITE_P(Angles, HalftoneRoads, testing::Values(0, 90, 37, 200, -1));

TEST(HalftoneTest, SparseRotatedRoadGivesTheInksOfTheBlockRoad)
{
    // The rotated road samples only what decides an ink; the block road
    // (extract, rotate, scan, rotate back, match, write back) is its
    // reference. Boxes holding several parts, already halftoned pixels and
    // fixed white, over many angles and all four scan directions.
    const int w = 120, h = 90;
    cmBasicData_t basic = basicData(w, h);
    basic.isEstimate = true;
    Probe probe(basic, cmInkControl_t());
    // With this set, genCMImg prepares the inks but leaves coloured pixels at Pending, so both
    // roads can be run from the same raster.
    probe.skipsDiffusion = true;
    LayerImages img = busyLayer(w, h, 1);
    img.fillDisc(60, 40, 9, pixel_type::Fixed, rgba(material::White, 0, 0));
    img.fillRect(40, 60, 70, 70, pixel_type::Color, rgba(120, 120, 30));
    ASSERT_TRUE(probe.genCMImg(0, imagesOf(&img), "unused", OpacityParams(), colorManager_type_t::ICC));
    // Some pixels already carry an ink, as after an earlier part.
    for (int i = 0; i < w * h; i += 7)
        if (probe.pixels[size_t(i)].material == material::Pending && i % 3 == 0)
            probe.pixels[size_t(i)].material = uint8_t(material::Cyan + i % 5);
    // The loop above gave an ink to the Pending pixels whose index is a multiple of both 7 and 3:
    // index 21 got Cyan + 1, index 42 got Cyan + 2, and so on through the five inks. Both roads
    // write into probe.pixels, so each run has to start again from this copy.
    const PixelRaster start = probe.pixels;
    // The whole raster, an inner area, the bottom band of busyLayer (rows 90 - 8 = 82 to 87) and
    // one pixel inside the fixed white disc, where there is no ink to choose.
    const ColorBox2i boxes[] = {{0, 0, w - 1, h - 1}, {10, 5, 70, 60}, {3, 82, 60, 87}, {59, 40, 59, 40}};
    int compared = 0;
    for (int layer = 0; layer < 4; ++layer)
        for (int angle = 1; angle < 360; angle += 23)
            for (const ColorBox2i& box : boxes) {
                // The scan direction follows the layer number, so layers 0 to 3 go through the
                // four directions.
                probe.layerIdx = layer;
                probe.pixels = start;
                probe.rotatedDiffuseByBlocks(box, angle);
                const PixelRaster reference = probe.pixels;
                probe.pixels = start;
                probe.rotatedDiffuse(box, angle);
                for (size_t i = 0; i < reference.size(); ++i) {
                    ASSERT_EQ(probe.pixels[i].material, reference[i].material)
                        << "layer " << layer << " angle " << angle << " box " << box.xmin << "," << box.ymin
                        << " pixel " << i;
                    // The values are compared without a tolerance: the sparse road must pass on
                    // exactly the same error, not just end in the same inks.
                    for (int k = 0; k < 5; ++k)
                        ASSERT_EQ(probe.pixels[i].values[k], reference[i].values[k]) << "pixel " << i;
                }
                ++compared;
            }
    // The angles 1, 24 and so on up to 346 are 16 steps, so 4 layers and 4 boxes give 256
    // comparisons. The count would show a loop that ran less often than intended.
    EXPECT_EQ(compared, 4 * 16 * 4);
}

TEST(HalftoneTest, PixelStepPicksTheGreatestChannelAndKeepsErrorInItsPart)
{
    // Equal values go to the lower channel: {10, 20, 20, 0, 0} gives Magenta and not the channel
    // after it, and five zeros give Cyan.
    struct Case {
        float values[5];
        uint8_t material;
    } cases[] = {
        {{0, 0, 0, 0, 0}, material::Cyan},
        {{10, 10, 5, 0, 0}, material::Cyan},
        {{10, 20, 20, 0, 0}, material::Magenta},
        {{0, 0, 0, 0, 1}, material::White},
    };
    for (const Case& c : cases) {
        Probe probe(basicData(8, 8), cmInkControl_t());
        // Index 9 is (1,1) in a raster 8 wide, the one pixel in the box passed to tmpFunction. Its
        // state is set by hand because genCMImg, which would prepare it, is not called.
        probe.pixels[9].material = material::Pending;
        probe.pixels[9].partIdx = 0;
        std::copy_n(c.values, 5, probe.pixels[9].values);
        probe.pixels[10] = probe.pixels[9];
        probe.pixels[10].partIdx = 1; // another part: takes no error
        std::vector<int32_t> part;
        std::vector<int16_t> err;
        probe.tmpFunction(part, {1, 1, 1, 1}, ColorMaterialType::Full0, err);
        EXPECT_EQ(probe.pixels[9].material, c.material);
        // The right-hand neighbour lies outside the box and in another part, so it must stay
        // undecided with its first value unchanged.
        EXPECT_EQ(probe.pixels[10].material, material::Pending);
        EXPECT_EQ(probe.pixels[10].values[0], c.values[0]);
    }
}

TEST(HalftoneTest, PartsAndDistances)
{
    Probe probe(basicData(6, 5), cmInkControl_t());
    // Type 1 pixels form parts, 0 is empty and 2 is a fixed pixel, which belongs to no part. The
    // five parts are (0,0) with (1,1), then (5,0), (3,2), (5,2) and the bottom row.
    std::vector<uint8_t> types = {
        1, 0, 0, 0, 0, 1, //
        0, 1, 0, 0, 0, 0, //
        0, 0, 0, 1, 2, 1, //
        0, 0, 0, 0, 0, 0, //
        1, 1, 1, 1, 1, 1,
    };
    std::vector<std::vector<int32_t>> parts;
    probe.searchSlcImgParts(types, parts);
    // (0,0) touches (1,1) at a corner; the fixed pixel keeps (3,2) apart.
    // Neighbours go by coordinates: (0,0) and (5,0), (5,2) and the bottom
    // row lie at opposite side edges and do not touch.
    ASSERT_EQ(parts.size(), 5u);
    // Indices are y * 6 + x: 7 is (1,1), 15 is (3,2), 17 is (5,2), and 24 and 29 are the two ends
    // of the bottom row.
    EXPECT_EQ(probe.pixels[0].partIdx, probe.pixels[7].partIdx);
    EXPECT_NE(probe.pixels[0].partIdx, probe.pixels[5].partIdx);
    EXPECT_NE(probe.pixels[15].partIdx, probe.pixels[17].partIdx);
    EXPECT_NE(probe.pixels[17].partIdx, probe.pixels[24].partIdx);
    EXPECT_EQ(probe.pixels[24].partIdx, probe.pixels[29].partIdx);

    // The last pixel of a row and the first of the next are far apart on
    // the plate: two parts, each with its own narrow box.
    std::vector<uint8_t> wrap(30, 0);
    // Index 11 is (5,1) and index 12 is (0,2): next to each other in memory, five columns apart on
    // the plate.
    wrap[11] = 1;
    wrap[12] = 1;
    parts.clear();
    probe.searchSlcImgParts(wrap, parts);
    EXPECT_EQ(parts.size(), 2u);

    // With all 49 pixels filled, the nearest outside is beyond the raster's edge. A border pixel
    // therefore has distance 0, (1,1) has 1 and the centre (3,3), at index 24, has 3.
    Probe dist(basicData(7, 7), cmInkControl_t());
    std::vector<uint8_t> block(49, 1);
    dist.calDistanceToOut(dist.pixels, block);
    EXPECT_EQ(dist.pixels[0].distToOut, 0);
    EXPECT_EQ(dist.pixels[8].distToOut, 1);
    EXPECT_EQ(dist.pixels[24].distToOut, 3);
}

TEST(HalftoneTest, ErrorNeverWrapsAcrossTheSideEdges)
{
    // A part whose box spans the whole raster width, halftoned in place: the
    // last pixel of row 0 and the first of row 1 lie at opposite edges of the
    // plate, so neither may take error from the other (row-major indices make
    // them neighbours).
    for (int scanDir = 0; scanDir < 4; ++scanDir) {
        const int w = 6, h = 3;
        Probe probe(basicData(w, h), cmInkControl_t());
        // As in the comparison of the rotated roads, the layer number selects the scan direction.
        probe.layerIdx = scanDir;
        for (int i = 0; i < w * h; ++i)
            probe.pixels[size_t(i)].material = material::Cyan; // already halftoned
        // These are indices 5 and 6, the pixels (5,0) and (0,1). Both are given part 0, so the
        // part number cannot keep their errors apart and the column distance has to.
        for (int i : {w - 1, w}) {
            pixel_t& p = probe.pixels[size_t(i)];
            p.material = material::Pending;
            p.partIdx = 0;
            const float v[5] = {100, 0, 0, 0, 0};
            std::copy_n(v, 5, p.values);
        }
        std::vector<int32_t> part;
        std::vector<int16_t> err;
        probe.tmpFunction(part, {0, 0, w - 1, h - 1}, ColorMaterialType::Full0, err);
        for (int i : {w - 1, w}) {
            EXPECT_EQ(probe.pixels[size_t(i)].material, material::Cyan) << "dir " << scanDir;
            // A value of exactly 100 means that no error arrived. Which of the two is scanned
            // first depends on the direction, so both are checked in each one.
            EXPECT_EQ(probe.pixels[size_t(i)].values[0], 100.0f) << "dir " << scanDir << " pixel " << i;
        }
    }
}

TEST(HalftoneTest, RefusesNozzleLayoutsTheFilesCannotHold)
{
    // The count must be a positive multiple of 8, because the files store nozzles as bits of whole
    // bytes. 12 and 7 are not multiples, while 0 and -8 are but are not positive. The constructor
    // throws, so a halftoner with such a layout cannot come into being.
    for (int nozzles : {12, 0, -8, 7}) {
        cmBasicData_t b = basicData(16, 16);
        b.nozzleCnt = nozzles;
        EXPECT_THROW(ErrorSufaceDiffusion(b, cmInkControl_t()), std::invalid_argument) << nozzles;
    }
    cmBasicData_t b = basicData(16, 16);
    b.nozzleCnt = 16;
    EXPECT_NO_THROW(ErrorSufaceDiffusion(b, cmInkControl_t()));
}

TEST(HalftoneTest, LayerBoxFindsLonePixelsAtEveryColumn)
{
    // The box search skips empty bytes eight at a time: a lone pixel at a
    // word's edge, in a row's tail or at either end of a row is found.
    for (int w : {13, 32, 37}) {
        for (int x : {0, 7, 8, w - 8, w - 2, w - 1}) {
            cmBasicData_t basic = basicData(w, 5);
            basic.isEstimate = true;
            Probe probe(basic, cmInkControl_t());
            LayerImages img(w, 5), none(w, 5);
            // The fixed pixel below mirrors this one at column w - 1 - x, so each run tests both
            // side edges of the box. With w = 13 and x = 7 the pixels are in columns 7 and 5, and
            // the box must span 5 to 7. Fixed pixels widen the box just as coloured ones do.
            img.fillRect(x, 3, x, 3, pixel_type::Color, rgba(10, 200, 30));
            img.fillRect(w - 1 - x, 1, w - 1 - x, 1, pixel_type::Fixed, rgba(material::Support, 0, 0));
            ASSERT_TRUE(probe.genCMImg(1, imagesOf(&img), "", OpacityParams(), colorManager_type_t::ICC));
            EXPECT_EQ(probe.layerBox.xmin, std::min(x, w - 1 - x)) << w << " " << x;
            EXPECT_EQ(probe.layerBox.xmax, std::max(x, w - 1 - x)) << w << " " << x;
            EXPECT_EQ(probe.layerBox.ymin, 1);
            EXPECT_EQ(probe.layerBox.ymax, 3);
            EXPECT_NE(probe.pixels[size_t(3 * w + x)].material, material::Pending);
        }
    }
}

TEST(HalftoneTest, OnlyTheLayerBoxIsWorkedAndTheRestStaysEmpty)
{
    // A large layer, then a small one far from its corner, then an empty
    // one: whatever the earlier boxes held outside the new box is empty.
    cmBasicData_t basic = basicData(32, 32);
    basic.isEstimate = true;
    Probe probe(basic, cmInkControl_t());
    LayerImages a(32, 32), b(32, 32), none(32, 32);
    a.fillRect(0, 0, 25, 25, pixel_type::Color, rgba(255, 0, 0));
    a.fillRect(26, 0, 31, 3, pixel_type::Fixed, rgba(material::Support, 0, 0));
    b.fillRect(10, 10, 20, 20, pixel_type::Color, rgba(0, 0, 255));
    // Counts the pixels that carry a material and checks on the way that those outside the given
    // inclusive box are None. A box of four times -1 contains no pixel, so the whole raster must
    // then be empty.
    const auto printed = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t m = probe.pixels[size_t(y * 32 + x)].material;
                const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                if (!inside) {
                    EXPECT_EQ(m, material::None) << x << "," << y;
                }
                n += m != material::None;
            }
        return n;
    };
    ASSERT_TRUE(probe.genCMImg(0, imagesOf(&a), "", OpacityParams(), colorManager_type_t::ICC));
    // 676 coloured and 24 support pixels. The box also takes in columns 26 to 31 of rows 4 to 25,
    // which hold nothing and do not count.
    EXPECT_EQ(printed(0, 0, 31, 25), 26 * 26 + 6 * 4);
    ASSERT_TRUE(probe.genCMImg(1, imagesOf(&b), "", OpacityParams(), colorManager_type_t::ICC));
    EXPECT_EQ(printed(10, 10, 20, 20), 11 * 11);
    EXPECT_EQ(probe.layerBox.xmin, 10);
    EXPECT_EQ(probe.layerBox.ymax, 20);
    ASSERT_TRUE(probe.genCMImg(2, imagesOf(&none), "", OpacityParams(), colorManager_type_t::ICC));
    EXPECT_EQ(printed(-1, -1, -1, -1), 0);
    // Every pixel of every layer is counted once, the empty ones too.
    int64_t sum = 0;
    for (int64_t v : probe.materialUsage().materialCounts)
        sum += v;
    // Usage adds up over all calls on one probe, so three layers of 1024 pixels give 3072, with
    // empty pixels counted under None. The support count stays at 24, since just the first layer
    // has any.
    EXPECT_EQ(sum, 3 * 32 * 32);
    EXPECT_EQ(probe.materialUsage().materialCounts[material::Support], 6 * 4);
}

TEST(HalftoneTest, ConversionFailuresReportTheirCodes)
{
    // The two conversion roads report failure differently: the ICC road throws, the table road
    // returns false. Code that calls genCMImg has to handle both.
    captureConsole();
    cmBasicData_t basic = basicData(16, 16);
    basic.isEstimate = true;
    basic.iccRgb = "/nonexistent.icm";
    Probe probe(basic, cmInkControl_t());
    LayerImages img(16, 16);
    img.fillRect(2, 2, 5, 5, pixel_type::Color, rgba(1, 2, 3));
    EXPECT_THROW(probe.genCMImg(0, imagesOf(&img), "", OpacityParams(), colorManager_type_t::ICC), std::runtime_error);
    EXPECT_EQ(consoleLines(), "ambrine_error: CONVERT_CMYK_FAILED\n");

    consoleLines().clear();
    // The table cache is static, so a table loaded by an earlier test could otherwise hide that
    // the file is missing.
    ColorManage::cmykCacheData.clear();
    basic.colorBin = "/nonexistent.bin";
    Probe table(basic, cmInkControl_t());
    EXPECT_FALSE(table.genCMImg(0, imagesOf(&img), "", OpacityParams(), colorManager_type_t::AI));
    EXPECT_EQ(consoleLines(), "ambrine_error: rgb2CmykaByAIBin fail\n");
    // The sink is shared by the process. This test has no fixture with a TearDown, so it has to
    // release the sink itself.
    setColorConsoleSink(nullptr);
}

TEST(HalftoneTest, EstimateRunsGatherPassFiguresWithoutFiles)
{
    QTemporaryDir dir;
    cmBasicData_t basic = basicData(64, 40);
    basic.isEstimate = true;
    // Two repeats make three calls for layer 0, and each of them adds its own pass entry.
    basic.raftRepeatedLayerCnt = 2;
    basic.nozzleCnt = 8;
    basic.passCntY = 2; // 16 rows per pass
    Probe probe(basic, cmInkControl_t());
    PassInfoSingleton::getInstance().clear();
    LayerImages empty(64, 40), shape(64, 40);
    // Columns 3 to 40 and rows 5 to 20, both ends included, make 38 * 16 = 608 pixels.
    shape.fillRect(3, 5, 40, 20, pixel_type::Color, rgba(100, 100, 100));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(probe.genCMImg(0, imagesOf(&shape), dir.path() + "/cm-0.tzl", OpacityParams(),
                                   colorManager_type_t::ICC));
    ASSERT_TRUE(probe.genCMImg(1, imagesOf(&empty), dir.path() + "/cm-3.tzl", OpacityParams(),
                               colorManager_type_t::ICC));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/cm-0.zip"));
    const auto entries = PassInfoSingleton::getInstance().entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].layerIdx, 0);
    EXPECT_EQ(entries[2].layerIdx, 2);
    EXPECT_EQ(entries[3].layerIdx, 4); // numbered after the three raft calls
    EXPECT_EQ(entries[0].passCnt, 2);   // rows 5..20 span passes 0 and 1
    EXPECT_EQ(entries[0].passCnt2, 2);
    // Counters 2 to 6 are the five inks. No seed is set, so the split between them is left open
    // and just their sum is checked against the shape's area.
    EXPECT_EQ(entries[0].materialCnt[2] + entries[0].materialCnt[3] + entries[0].materialCnt[4] +
                  entries[0].materialCnt[5] + entries[0].materialCnt[6],
              38 * 16);
    // An empty layer: box (0,0,0,0), one pass, no inked pass.
    EXPECT_EQ(entries[3].passCnt, 1);
    EXPECT_EQ(entries[3].passCnt2, 0);
    EXPECT_EQ(entries[3].passLengthIdx, 0);
    EXPECT_EQ(entries[3].materialCnt[0], 64 * 40);

    const QString json = dir.path() + "/passInfo.json";
    ASSERT_TRUE(PassInfoSingleton::getInstance().writeJson(json));
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(o["layerCnt"].toInt(), 4);
    // The JSON holds one array per figure instead of one object per layer. The arrays must have
    // equal lengths, so that index 3 means the same layer in each of them.
    for (const char* key : {"layerIdx", "passCnt", "passCnt2", "passLengthIdx", "cCnt", "mCnt", "yCnt", "kCnt",
                            "wCnt", "tCnt", "sCnt"})
        EXPECT_EQ(o[key].toArray().size(), 4) << key;
    EXPECT_EQ(o["layerIdx"].toArray()[3].toInt(), 4);
}

// --- layer files --------------------------------------------------------------

class LayerFiles : public testing::Test {
protected:
    // The pass list and the console sink outlast a single test, so each one starts with an empty
    // list and its own capture.
    void SetUp() override
    {
        PassInfoSingleton::getInstance().clear();
        captureConsole();
    }
    void TearDown() override { setColorConsoleSink(nullptr); }

    // Halftones, then reads the archive back and compares it with the raster.
    // Layers after the first take the pixels prepared from the previous
    // call's next image, so a sequence passes `next` along.
    void checkLayer(Probe& probe, int layer, const LayerImages& img, const OpacityParams& opacity,
                    TzlLayer& decoded, const LayerImages* next = nullptr)
    {
        const QString path = m_dir.path() + QString("/cm-%1.tzl").arg(layer);
        // Usage runs on over the probe's whole life. The figures for this one layer are the
        // difference from this snapshot.
        const std::vector<int64_t> before = probe.materialUsage().materialCounts;
        ASSERT_TRUE(probe.genCMImg(layer, imagesOf(&img, next), path, opacity, colorManager_type_t::ICC));
        std::vector<int64_t> counts = probe.materialUsage().materialCounts;
        for (size_t k = 0; k < counts.size(); ++k)
            counts[k] -= before[k];
        EXPECT_FALSE(QFileInfo::exists(path)) << "the layer file is packed and removed";
        const std::string zip = (m_dir.path() + QString("/cm-%1.zip").arg(layer)).toStdString();
        // A second, independent reader tests the archive. The -t option checks the stored data
        // without extracting it and the exit code is 0 on success, so the test needs unzip on the
        // path.
        EXPECT_EQ(std::system(("unzip -tq '" + zip + "' > /dev/null").c_str()), 0);
        std::string name;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readOnlyZipEntry(zip, name, bytes));
        EXPECT_EQ(name, "cm-" + std::to_string(layer) + ".tzl");
        std::string why;
        // The nozzle count and the number of sub-passes come from the fixture's members. They must
        // match what the probe was built with, or the decoder would put rows in the wrong place.
        ASSERT_TRUE(decodeTzl(bytes, 8 * m_nozzleBytes, m_passCntY, decoded, why)) << why;
        EXPECT_EQ(decoded.magic, "Tzl1.1");
        EXPECT_EQ(decoded.width, img.width);
        EXPECT_EQ(decoded.height, img.height);
        // Rows are dealt to the sub-passes in turn, so an offset has to be a whole multiple of
        // their number to leave each row in its sub-pass. With 3 sub-passes, an offset of 6 moves
        // a row by two nozzles.
        EXPECT_EQ(decoded.nozzleOffset % m_passCntY, 0);
        for (int code = 1; code <= 7; ++code) {
            // Bit code - 1 of the mask tells whether the file has a channel for that material. One
            // without a channel still counts in the usage but has no bits in the file, hence the
            // expected 0.
            const bool inSet = (decoded.mask >> (code - 1)) & 1;
            EXPECT_EQ(decoded.bitCounts[code], inSet ? counts[size_t(code)] : 0) << "code " << code;
        }
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t m = probe.pixels[size_t(y) * size_t(img.width) + size_t(x)].material;
                // The range is tested before the shift because None would shift by -1 and a large
                // code by more bits than the mask has.
                const bool inSet = m >= 1 && m <= 7 && ((decoded.mask >> (m - 1)) & 1);
                ASSERT_EQ(decoded.materials[size_t(y) * size_t(img.width) + size_t(x)], inSet ? m : 0)
                    << x << "," << y;
            }
    }

    QTemporaryDir m_dir;
    // Both must agree with the probe: nozzleCnt is 8 * m_nozzleBytes and passCntY is m_passCntY.
    // With these defaults a pass covers 16 * 3 = 48 rows. A test that uses another layout changes
    // them before it calls checkLayer.
    int m_nozzleBytes = 2;
    int m_passCntY = 3;
};

TEST_F(LayerFiles, ArchivesDecodeToTheHalftonedLayer)
{
    cmBasicData_t basic = basicData(90, 70);
    basic.nozzleCnt = 8 * m_nozzleBytes;
    basic.passCntY = m_passCntY;
    basic.isNozzleRandOffset = true;
    Probe probe(basic, cmInkControl_t());
    probe.random().seed(5);
    // Two generators are in use, the probe's own and the one in CMUtils, so both need a seed for a
    // repeatable run.
    CMUtils::seed(5);
    for (int layer = 0; layer < 4; ++layer) {
        const LayerImages img = busyLayer(90, 70, layer), next = busyLayer(90, 70, layer + 1);
        TzlLayer decoded;
        checkLayer(probe, layer, img, OpacityParams(), decoded, &next);
        EXPECT_EQ(decoded.channels, "ymckwts");
        EXPECT_EQ(decoded.mask, 127);
        EXPECT_EQ(decoded.dpiX, 600);
    }
    // Every pixel of every layer is counted once.
    int64_t sum = 0;
    for (int64_t v : probe.materialUsage().materialCounts)
        sum += v;
    EXPECT_EQ(sum, 4 * 90 * 70);
    ASSERT_EQ(PassInfoSingleton::getInstance().entries().size(), 3u); // layer 0 adds none without a raft
    EXPECT_EQ(consoleLines(), "");
}

TEST_F(LayerFiles, ChannelSetsAndOpacity)
{
    // The mask has one bit per material code. The inks c, m, y and k are codes 2 to 5, so 2 + 4 +
    // 8 + 16 = 30, and support, code 1, makes it 31. Type 5 has no channels, so checkLayer then
    // expects a file that decodes to zeros throughout.
    struct Case {
        int type;
        const char* channels;
        int mask;
    } cases[] = {{3, "cmyk", 30}, {4, "cmyks", 31}, {5, "", 0}, {1, "ymckwts", 127}};
    for (const Case& c : cases) {
        cmBasicData_t basic = basicData(40, 30);
        basic.nozzleCnt = 8 * m_nozzleBytes;
        basic.passCntY = m_passCntY;
        basic.colorMaterialType = c.type;
        Probe probe(basic, cmInkControl_t());
        TzlLayer decoded;
        checkLayer(probe, 0, busyLayer(40, 30, 0), OpacityParams(), decoded);
        EXPECT_EQ(decoded.channels, c.channels);
        EXPECT_EQ(decoded.mask, c.mask);
    }
    // A uniform opacity of 1 turns every clear pixel of the layer box white.
    cmBasicData_t basic = basicData(40, 30);
    basic.nozzleCnt = 8 * m_nozzleBytes;
    basic.passCntY = m_passCntY;
    Probe probe(basic, cmInkControl_t());
    OpacityParams opacity;
    opacity.enable = true;
    opacity.opacity = 1.0f;
    TzlLayer decoded;
    const LayerImages img = busyLayer(40, 30, 0);
    checkLayer(probe, 0, img, opacity, decoded);
    EXPECT_EQ(decoded.bitCounts[material::Clear], 0);
    // The clear patch of busyLayer starts at column 40 / 3 = 13 of row 0, where the index is
    // simply the column.
    EXPECT_EQ(decoded.materials[size_t(40 / 3)], material::White);
}

TEST_F(LayerFiles, EmptyLayerAndTheNozzleBitOrder)
{
    cmBasicData_t basic = basicData(16, 20);
    basic.nozzleCnt = 8;
    basic.passCntY = 2;
    // Keeps the fixture in step with the smaller layout of this test: 8 nozzles and 2 sub-passes,
    // 16 rows per pass.
    m_nozzleBytes = 1;
    m_passCntY = 2;
    Probe probe(basic, cmInkControl_t());
    TzlLayer decoded;
    // A layer without pixels still has to give a complete file, with one pass and blocks of one
    // byte.
    checkLayer(probe, 0, LayerImages(16, 20), OpacityParams(), decoded);
    EXPECT_EQ(decoded.firstPass, 0);
    EXPECT_EQ(decoded.lastPass, 0);
    EXPECT_EQ(decoded.blockSize, 1);

    // Pass 0, sub-pass 1, nozzle 3 covers row 7: bit 0x10 of the column's byte.
    LayerImages one(16, 20);
    one.set(0, 7, pixel_type::Fixed, rgba(material::Support, 0, 0));
    // With two sub-passes, the nozzle is row / 2 and the sub-pass row % 2. Bits count down from
    // the top, so nozzle 3 is 0x80 >> 3 = 0x10, and nozzle 0, which covers this row, is 0x80.
    one.set(0, 0, pixel_type::Fixed, rgba(material::Clear, 0, 0));
    Probe fresh(basic, cmInkControl_t());
    // The file number differs from the layer number here. checkLayer builds the name from the
    // layer, so the archive is read directly instead.
    const QString path = m_dir.path() + "/cm-9.tzl";
    ASSERT_TRUE(fresh.genCMImg(0, imagesOf(&one), path, OpacityParams(), colorManager_type_t::ICC));
    std::string name;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readOnlyZipEntry((m_dir.path() + "/cm-9.zip").toStdString(), name, bytes));
    // Both pixels are in column 0, so a block is one column of eight nozzles, one byte. Blocks
    // follow the 96 byte header by sub-pass and then by channel in the order ymckwts, which puts a
    // byte at 96 + 7 * sub-pass + channel.
    ASSERT_EQ(bytes.size(), 96u + 2 * 7); // one pass, two sub-passes, seven one-byte blocks
    EXPECT_EQ(bytes[96 + 7 + 6], 0x10);    // sub-pass 1, channel 's' (last)
    EXPECT_EQ(bytes[96 + 5], 0x80);        // sub-pass 0, channel 't': nozzle 0
}

TEST_F(LayerFiles, WriteErrorsEndInSaveFailure)
{
    cmBasicData_t basic = basicData(16, 16);
    Probe probe(basic, cmInkControl_t());
    const LayerImages img = busyLayer(16, 16, 0);
    // The directory does not exist, so there is no place to create the layer file.
    EXPECT_THROW(probe.genCMImg(0, imagesOf(&img), m_dir.path() + "/missing/cm-1.tzl", OpacityParams(),
                                colorManager_type_t::ICC),
                 std::runtime_error);
    EXPECT_EQ(consoleLines(), "ambrine_error: SAVE_TZL_FAILED\n");
    consoleLines().clear();
    try {
        // On Linux this device opens normally and then fails writes for lack of space, so the
        // error comes from writing and not from opening. The same probe is used again, which also
        // shows that a failed layer does not stop it from working.
        probe.genCMImg(0, imagesOf(&img), "/dev/full", OpacityParams(), colorManager_type_t::ICC);
        FAIL() << "a full disk went unnoticed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "write file failed");
    }
    EXPECT_EQ(consoleLines(), "ambrine_error: SAVE_TZL_FAILED\n");
}

TEST_F(LayerFiles, PreviewsForTheChosenLayers)
{
    cmBasicData_t basic = basicData(24, 18);
    basic.nozzleCnt = 8 * m_nozzleBytes;
    basic.passCntY = m_passCntY;
    basic.isCreateTiff = true;
    basic.lastLayer = 100;
    Probe probe(basic, cmInkControl_t());
    const LayerImages img = busyLayer(24, 18, 0);
    // With lastLayer at 100, previews are expected for 1, 32 and 99 but not for 0, 33 and 100, so
    // neither the first nor the last layer has one.
    for (int layer : {0, 1, 32, 33, 99, 100})
        ASSERT_TRUE(probe.genCMImg(layer, imagesOf(&img, &img), m_dir.path() + QString("/cm-%1.tzl").arg(layer),
                                   OpacityParams(), colorManager_type_t::ICC));
    for (int layer : {1, 32, 99})
        EXPECT_TRUE(QFileInfo::exists(m_dir.path() + QString("/cm-%1.tif").arg(layer))) << layer;
    for (int layer : {0, 33, 100})
        EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QString("/cm-%1.tif").arg(layer))) << layer;
    TIFF* tif = TIFFOpen((m_dir.path() + "/cm-1.tif").toUtf8().constData(), "r");
    ASSERT_NE(tif, nullptr);
    // TIFFGetField is variadic and writes through the pointers it gets, so these types must fit
    // the tags: 32 bits for the width, 16 bits for the other two.
    uint32_t w = 0;
    uint16_t samples = 0, photometric = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    EXPECT_EQ(w, 24u);
    EXPECT_EQ(samples, 5);
    // Separated means that the samples are ink amounts and not RGB, here five for each pixel.
    EXPECT_EQ(photometric, PHOTOMETRIC_SEPARATED);
    TIFFClose(tif);
}

TEST_F(LayerFiles, ColourImageInstanceHalftonesAndReportsUsage)
{
    cmBasicData_t basic = basicData(30, 20);
    basic.nozzleCnt = 8 * m_nozzleBytes;
    basic.passCntY = m_passCntY;
    CMImgInst inst(basic, cmInkControl_t());
    const LayerImages img = busyLayer(30, 20, 1);
    ASSERT_TRUE(inst.genColorMaterialImg(0, imagesOf(&img), m_dir.path() + "/cm-0.tzl", OpacityParams(),
                                         colorManager_type_t::ICC));
    evaluateResult_t usage;
    inst.getMaterialUsage(usage);
    // The eight counters are None and the codes 1 to 7. Since None is included, their sum must be
    // the full 30 * 20 = 600 pixels.
    ASSERT_EQ(usage.materialCounts.size(), 8u);
    int64_t sum = 0;
    for (int64_t v : usage.materialCounts)
        sum += v;
    EXPECT_EQ(sum, 30 * 20);
    EXPECT_EQ(usage.channelIntervalCounts.size(), 20u);
    EXPECT_TRUE(QFileInfo::exists(m_dir.path() + "/cm-0.zip"));
}

TEST_F(LayerFiles, SeededHalftonersWriteIdenticalFiles)
{
    // Two runs with the same seeds: the random angles, nozzle offsets and
    // opacity draws repeat, so the layer files match byte for byte.
    std::vector<uint8_t> first[3];
    // Run 0 stores the bytes and run 1 is compared with them. The probe is built and both
    // generators are seeded anew in each run, because a probe that went on would be further along
    // in its random sequence.
    for (int run = 0; run < 2; ++run) {
        QTemporaryDir dir;
        cmBasicData_t basic = basicData(80, 60);
        basic.nozzleCnt = 16;
        basic.passCntY = 2;
        basic.isNozzleRandOffset = true;
        Probe probe(basic, cmInkControl_t());
        probe.random().seed(42);
        CMUtils::seed(42);
        OpacityParams opacity;
        opacity.enable = true;
        opacity.opacity = 0.5f;
        for (int layer = 0; layer < 3; ++layer) {
            const LayerImages img = busyLayer(80, 60, layer), next = busyLayer(80, 60, layer + 1);
            const QString path = dir.path() + QString("/cm-%1.tzl").arg(layer);
            ASSERT_TRUE(probe.genCMImg(layer, imagesOf(&img, &next), path, opacity, colorManager_type_t::ICC));
            std::string name;
            std::vector<uint8_t> bytes;
            // The packed entry is compared and not the archive itself, since zip headers also have
            // a field for the modification time.
            ASSERT_TRUE(readOnlyZipEntry((dir.path() + QString("/cm-%1.zip").arg(layer)).toStdString(), name, bytes));
            if (run == 0)
                first[layer] = bytes;
            else
                EXPECT_EQ(bytes, first[layer]) << "layer " << layer;
        }
    }
}

namespace {

// Textured discs with white infill and a clear rim, support posts and a
// band, none touching the side edges: the shape of a plate.
LayerImages plateLayer(int w, int h, int variant)
{
    LayerImages img(w, h);
    for (int k = 0; k < 7; ++k) {
        // Seven discs stand 31 columns apart at three heights, with radii from 12 to 20. The last
        // one with variant 5 has its centre at 25 + 6 * 31 = 211 and r = 12 + 35 % 9 = 20, so its
        // post ends at column 236. That fits the width of 240 used by the tests; another size
        // needs these numbers worked out again.
        const int cx = 25 + k * 31, cy = 30 + (k % 3) * 45 + variant, r = 12 + (k * 5 + variant) % 9;
        for (int y = cy - r - 2; y <= cy + r + 2; ++y)
            for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
                // Squared distances keep the shape in whole numbers, free of rounding. The tests
                // run from the inside out, so their order matters: for k = 0 and variant 0, r is
                // 12, and white reaches to 6, colour to 12 and clear to 14 pixels.
                const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 <= (r - 6) * (r - 6))
                    img.set(x, y, pixel_type::Fixed, rgba(material::White, 0, 0));
                else if (d2 <= r * r)
                    img.set(x, y, pixel_type::Color,
                            rgba(uint8_t(40 * k + 3 * x), uint8_t(7 * y + variant * 11), uint8_t(x + y), 255));
                else if (d2 <= (r + 2) * (r + 2))
                    img.set(x, y, pixel_type::Fixed, rgba(material::Clear, 0, 0));
            }
        img.fillRect(cx + r + 3, cy, cx + r + 5, cy + 3, pixel_type::Fixed, rgba(material::Support, 0, 0));
    }
    // Drawn last, so the band takes over where a disc reaches into its rows: with variant 5 the
    // rim of disc 2 comes down to row 145, and the band starts at row 140 of 160. The casts to
    // uint8_t wrap modulo 256, so the colours are well defined for any coordinate.
    for (int y = h - 20; y < h - 4; ++y)
        for (int x = 3; x < w - 3; ++x)
            img.set(x, y, pixel_type::Color, rgba(uint8_t(x), uint8_t(200 - y), uint8_t(variant * 40), 255));
    return img;
}

// Folds the bytes into 64 bits, and their order counts. Unsigned arithmetic wraps, so overflow is
// well defined. The start value and the multiplier are part of the recorded digests: a change to
// either one would make them all useless. No bytes at all give the start value.
uint64_t fnv1a(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

} // namespace

TEST_F(LayerFiles, LayerFilesMatchTheReferenceOutput)
{
    // Digests of the layer files for fixed seeds, each file's generators
    // started from the run's seed and the file's number: faster versions
    // must write the same bytes.
    struct Case {
        int angle; // -1: the halftoner's own random angles
        uint64_t digests[5];
    } cases[] = {
        {-1, {0xc1f6fd5621cf8e6aull, 0x27799e2988d93581ull, 0x83af0d4e5f1abc77ull, 0xcd3934bd86d6f998ull,
              0x8be5b147322ada44ull}},
        {90, {0xdabfdf5e81a71ba2ull, 0xe06fe16d08b5db5dull, 0x890b6168a4d47b27ull, 0x8ba452599d690540ull,
              0x904af81acf3e6a28ull}},
    };
    const int w = 240, h = 160;
    // Without a cache of converted colours, with one per case, and with one
    // shared by both cases (the second finds its colours converted).
    const auto shared = std::make_shared<ColourInkCache>();
    // The three ways of caching are held to the same digests, so a cache may save work but must
    // not change a single ink.
    for (int caching = 0; caching < 3; ++caching)
    for (const Case& c : cases) {
        SCOPED_TRACE(caching);
        QTemporaryDir dir;
        cmBasicData_t basic = basicData(w, h);
        basic.nozzleCnt = 16;
        basic.passCntY = 2;
        basic.isNozzleRandOffset = true;
        basic.isCalWhite = true;
        Probe probe(basic, cmInkControl_t());
        probe.forcedAngle = c.angle;
        const auto cache = caching == 0 ? nullptr : caching == 1 ? std::make_shared<ColourInkCache>() : shared;
        probe.setInkCache(cache);
        // The probe is new and both seeds are set again for each case, so neither the order of the
        // cases nor the kind of cache can shift the random draws.
        probe.random().seed(1234);
        CMUtils::seed(1234);
        probe.loadCMYKLinearTable(QString::fromStdString(kEngineResources + "toneTable.txt"));
        OpacityParams opacity;
        opacity.enable = true;
        opacity.opacity = 0.5f;
        for (int layer = 0; layer < 5; ++layer) {
            const LayerImages img = plateLayer(w, h, layer), next = plateLayer(w, h, layer + 1);
            const QString path = dir.path() + QString("/cm-%1.tzl").arg(layer);
            ASSERT_TRUE(probe.genCMImg(layer, imagesOf(&img, &next), path, opacity, colorManager_type_t::ICC));
            std::string name;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(readOnlyZipEntry((dir.path() + QString("/cm-%1.zip").arg(layer)).toStdString(), name, bytes));
            EXPECT_EQ(fnv1a(bytes), c.digests[layer]) << "angle " << c.angle << " layer " << layer << std::hex
                                                      << " digest 0x" << fnv1a(bytes);
        }
        if (cache) {
            // Shows that colours really went into the cache. Without this check, matching digests
            // could also come from a probe that ignored it.
            EXPECT_GT(cache->size(), 0u);
        }
    }
}

TEST_F(LayerFiles, EachDiffusionRoadKeepsItsPlanes)
{
    // Digests of the halftoned raster (every pixel's material and values)
    // and of the layer files, per road: in place, the sparse rotated road,
    // the whole-block rotated road and the halftoner's own random angles
    // over parallel waves of parts. One halftoner takes a sequence of
    // layers that grow, shrink, move and go missing, so what a layer leaves
    // in reused buffers is exercised too.
    struct Case {
        const char* name;
        int angle;
        bool byBlocks;
        uint64_t digest;
    } cases[] = {
        {"in place", 0, false, 0x8b37c229490d56f6ull},
        {"rotated", 37, false, 0xe9da88d1f3b4eeecull},
        {"rotated by blocks", 200, true, 0x99ae8f3d59bb1893ull},
        {"random angles", -1, false, 0xe60706e48a0335d8ull},
    };
    const int w = 240, h = 160;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        cmBasicData_t basic = basicData(w, h);
        basic.nozzleCnt = 16;
        basic.isNozzleRandOffset = true;
        Probe probe(basic, cmInkControl_t());
        probe.forcedAngle = c.angle;
        probe.byBlocks = c.byBlocks;
        probe.random().seed(77);
        CMUtils::seed(77);
        OpacityParams opacity;
        opacity.enable = true;
        opacity.opacity = 0.5f;
        LayerImages small(w, h);
        small.fillDisc(60, 50, 9, pixel_type::Color, rgba(120, 30, 200));
        small.fillRect(70, 20, 74, 24, pixel_type::Fixed, rgba(material::Support, 0, 0));
        // Large, moved, small, missing and large again. The fourth entry just keeps its place: the
        // loop below replaces its images with an empty set.
        const LayerImages layers[] = {plateLayer(w, h, 0), plateLayer(w, h, 3), small, small, plateLayer(w, h, 1)};
        // Starts and multiplies like fnv1a, but the state runs on through all five layers, so one
        // digest covers the sequence and its order.
        uint64_t digest = 1469598103934665603ull;
        const auto mix = [&](const void* data, size_t n) {
            for (size_t i = 0; i < n; ++i)
                digest = (digest ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
        };
        for (int layer = 0; layer < 5; ++layer) {
            const QString path = dir.path() + QString("/cm-%1.tzl").arg(layer);
            slcColorData_t images = imagesOf(&layers[layer]);
            if (layer == 3)
                images = slcColorData_t{}; // no image: an empty layer
            ASSERT_TRUE(probe.genCMImg(layer, images, path, opacity, colorManager_type_t::ICC));
            // The fields are mixed in one by one, which keeps padding and other members such as
            // partIdx out of the digest. The floats go in as raw bytes, so a difference in the
            // last bit already changes it.
            for (const pixel_t& p : probe.pixels) {
                mix(&p.material, 1);
                mix(p.values, sizeof p.values);
            }
            std::string name;
            std::vector<uint8_t> bytes;
            // The layer without images must leave an archive too, or this read would fail.
            ASSERT_TRUE(readOnlyZipEntry((dir.path() + QString("/cm-%1.zip").arg(layer)).toStdString(), name, bytes));
            mix(bytes.data(), bytes.size());
        }
        EXPECT_EQ(digest, c.digest) << std::hex << "digest 0x" << digest;
    }
}

TEST(HalftoneTest, ColourInkCacheKeepsInksByRoadWhileThereIsRoom)
{
    ColourInkCache cache(16); // room for eight
    const std::vector<uint32_t> colours{0u, 0xff0000ffu, 0xff00ff00u, 0x80ffffffu};
    // Colour i gets the inks 5 * i to 5 * i + 4, so a value read back tells which colour and which
    // channel it belongs to.
    std::vector<float> inks;
    for (size_t i = 0; i < colours.size() * 5; ++i)
        inks.push_back(float(i));
    cache.insert(0, colours.data(), colours.size(), inks.data());
    cache.insert(0, colours.data(), 2, inks.data()); // held already: kept once
    EXPECT_EQ(cache.size(), 4u);

    struct Case {
        uint32_t road;
        std::vector<uint32_t> asked;
        std::vector<char> found;
    } cases[] = {
        {0, {0xff00ff00u, 0x12345678u, 0u}, {1, 0, 1}}, // the zero colour is a colour like any other
        {1, {0xff00ff00u, 0u}, {0, 0}},                 // another road converts otherwise
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        // The fill of -1 is no ink in this test, so it shows that lookup leaves the places of
        // colours it does not hold untouched.
        std::vector<float> out(c.asked.size() * 5, -1.0f);
        std::vector<char> found;
        const size_t held = cache.lookup(c.road, c.asked.data(), c.asked.size(), out.data(), found);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(held, size_t(std::count(c.found.begin(), c.found.end(), 1)));
        for (size_t i = 0; i < c.asked.size(); ++i) {
            // For a colour that was not stored, the search ends at the end and from becomes 20,
            // just past the inks. That index is used only where found is set.
            const auto at = std::find(colours.begin(), colours.end(), c.asked[i]);
            const size_t from = size_t(at - colours.begin()) * 5;
            for (size_t k = 0; k < 5; ++k)
                EXPECT_EQ(out[i * 5 + k], found[i] ? inks[from + k] : -1.0f);
        }
    }

    std::vector<uint32_t> more;
    for (uint32_t v = 1; v <= 10; ++v)
        more.push_back(v * 977u);
    std::vector<float> moreInks(more.size() * 5, 1.0f);
    // Four colours are held and there is room for eight, so four of these ten get in and six are
    // dropped. Nothing is evicted: the lookup below finds four new ones, which leaves the four old
    // ones in place.
    cache.insert(0, more.data(), more.size(), moreInks.data());
    EXPECT_EQ(cache.size(), 8u) << "half the slots at most";
    std::vector<float> out(more.size() * 5);
    std::vector<char> found;
    EXPECT_EQ(cache.lookup(0, more.data(), more.size(), out.data(), found), 4u);
}

TEST(HalftoneTest, ColourTableRoadHalftonesToo)
{
    cmBasicData_t basic = basicData(64, 48);
    basic.isEstimate = true;
    // The table cache is static. It is cleared here so that this test starts without a table, and
    // once more at the end so that later tests do too.
    ColorManage::cmykCacheData.clear();
    Probe probe(basic, cmInkControl_t());
    const LayerImages img = busyLayer(64, 48, 0);
    ASSERT_TRUE(probe.genCMImg(0, imagesOf(&img), "", OpacityParams(), colorManager_type_t::AI));
    expectOneMaterialPerPixel(probe, img);
    ColorManage::cmykCacheData.clear();
}

TEST(HalftoneTest, CodesWithoutACounterCountAsNone)
{
    cmBasicData_t basic = basicData(16, 8);
    basic.isEstimate = true;
    Probe probe(basic, cmInkControl_t());
    LayerImages img(16, 8);
    img.set(3, 3, pixel_type::Fixed, rgba(9, 0, 0));
    img.set(4, 3, pixel_type::Fixed, rgba(200, 0, 0));
    img.set(5, 3, pixel_type::Fixed, rgba(material::Support, 0, 0));
    ASSERT_TRUE(probe.genCMImg(0, imagesOf(&img), "", OpacityParams(), colorManager_type_t::ICC));
    const auto& counts = probe.materialUsage().materialCounts;
    ASSERT_EQ(counts.size(), 8u);
    // Codes 9 and 200 lie beyond the eight counters and join the 125 empty pixels under None,
    // which makes 127. The support pixel alone is counted under its own code.
    EXPECT_EQ(counts[0], 16 * 8 - 1);
    EXPECT_EQ(counts[1], 1);
}

TEST_F(LayerFiles, LayersLowInTheRasterStartAtTheirFirstPass)
{
    cmBasicData_t basic = basicData(30, 90);
    basic.nozzleCnt = 8 * m_nozzleBytes;
    basic.passCntY = m_passCntY; // 48 rows per pass
    Probe probe(basic, cmInkControl_t());
    LayerImages img(30, 90);
    // The disc covers rows 62 to 78 and the support pixel is in row 85. Pass 0 ends at row 47, so
    // everything lies in pass 1 and the file starts there. The support pixel also sets the first
    // column, as the disc begins at column 7.
    img.fillDisc(15, 70, 8, pixel_type::Color, rgba(40, 90, 200));
    img.set(2, 85, pixel_type::Fixed, rgba(material::Support, 0, 0));
    TzlLayer decoded;
    checkLayer(probe, 0, img, OpacityParams(), decoded);
    EXPECT_EQ(decoded.firstPass, 1);
    EXPECT_EQ(decoded.lastPass, 1);
    EXPECT_EQ(decoded.firstColumn, 2);
}

TEST_F(LayerFiles, ShortRunsRampTheirOpacityWithoutDividingByZero)
{
    cmBasicData_t basic = basicData(40, 30);
    basic.nozzleCnt = 8 * m_nozzleBytes;
    basic.passCntY = m_passCntY;
    Probe probe(basic, cmInkControl_t());
    OpacityParams ramp; // a run of 5 layers: no whole ramp step
    ramp.enable = true;
    ramp.isUniform = false;
    ramp.rampLayers = 5;
    // With no steps, a share worked out as layer over steps would have a zero divisor. Layer 0
    // must still turn all its clear pixels white, so no clear bit may be left in the file.
    ramp.rampSteps = 0;
    ramp.fromChannel = material::Clear;
    ramp.toChannel = material::White;
    TzlLayer decoded;
    checkLayer(probe, 0, busyLayer(40, 30, 0), ramp, decoded);
    EXPECT_EQ(decoded.bitCounts[material::Clear], 0); // probability 1 at layer 0
}
