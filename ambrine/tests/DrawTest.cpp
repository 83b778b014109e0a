/*
 * Checks how slices become pixels: polygons are filled on a grey canvas, support close to a
 * reference image is cut away, and a drawn layer ends as a type image and a colour image. The free
 * tests drive one drawing step at a time and compare with pixel counts worked out by hand or by a
 * plain reference. The DrawFixture tests put volumes into one slice_data_t, call doCraft and read
 * the images back from it. Those images are reused from draw to draw, so some tests also check
 * what a later draw clears. Lengths are in units of 1/10000 mm, and square takes a centre and half
 * a side.
 */
#include "DrawMain.h"
#include "MakeSupportGap.h"
#include "Poly2Img.h"
#include "Polygon.h"
#include "SliceData.h"
#include "TestModels.h"

#include "common/VoxelMaterialImage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace Ambrine;
using namespace Ambrine::test;

namespace {

// One pixel is 400 mm / 4000 = 0.1 mm, or 1000 units. The 8 blank pixels are added at both left
// and right, so rows are 4016 wide and x = 0 falls at column 2008.
slicer_config_t rasterConfig()
{
    slicer_config_t cfg = engineConfig();
    cfg.poly2img.pixelX = 4000;
    cfg.poly2img.pixelY = 3000;
    cfg.poly2img.extraBlankPixel = 8;
    cfg.poly2img.sizeX = 400;
    cfg.poly2img.sizeY = 300;
    return cfg;
}

// Only exactly 255 counts, and rows are read through constScanLine because they may be padded.
int whitePixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.constScanLine(y)[x] == 255;
    return n;
}

QImage blankCanvas(Poly2Img& r)
{
    QImage canvas;
    r.init_img(canvas, QImage::Format_Grayscale8);
    return canvas;
}

} // namespace

TEST(Poly2Img, GeometryOfTheExample)
{
    Poly2Img r;
    r.init_vals(rasterConfig());
    EXPECT_EQ(r.width(), 4016);
    EXPECT_EQ(r.height(), 3000);
    EXPECT_FLOAT_EQ(r.scaleX(), 0.001f);
    QImage canvas = blankCanvas(r);
    // The square is 20000 units or 20 pixels wide, so 20 * 20 = 400 pixels turn white, in columns
    // 1998 to 2017.
    r.draw_levels(Polygon::split2levels({square(0, 0, 10000)}), canvas);
    EXPECT_EQ(whitePixels(canvas), 400);
    EXPECT_EQ(canvas.constScanLine(1490)[1998], 255);
    EXPECT_EQ(canvas.constScanLine(1509)[2017], 255);
    EXPECT_EQ(canvas.constScanLine(1510)[2017], 0);
    int x0, x1, y0, y1;
    // The range is half open: 2018 and 1510 are one past the last white column and row.
    r.get_aabb_range(AABB2i{-10000, -10000, 10000, 10000}, x0, x1, y0, y1);
    EXPECT_EQ((std::array<int, 4>{x0, x1, y0, y1}), (std::array<int, 4>{1998, 2018, 1490, 1510}));
    r.get_aabb_range(AABB2i{}, x0, x1, y0, y1);
    EXPECT_GT(x0, x1);
    EXPECT_GT(y0, y1);
    // The pixel's centre lies half a pixel, about 500 units, from the origin. Its y is negative,
    // so row numbers rise as y falls.
    const auto pos = r.get_pixel_pos(0, 2008, 1500);
    EXPECT_EQ(pos[0], 499);
    EXPECT_EQ(pos[1], -499);
}

TEST(Poly2Img, RingIslandAndBlankBands)
{
    Poly2Img r;
    r.init_vals(rasterConfig());
    QImage canvas = blankCanvas(r);
    const Paths nested = {square(0, 0, 100000), reversed(square(0, 0, 60000)), square(0, 0, 20000)};
    r.draw_levels(Polygon::split2levels(nested), canvas);
    EXPECT_EQ(canvas.constScanLine(1500)[2008 + 80], 255); // ring
    EXPECT_EQ(canvas.constScanLine(1500)[2008 + 40], 0);   // hole
    EXPECT_EQ(canvas.constScanLine(1500)[2008], 255);      // island
    // Half sides are 100, 60 and 20 pixels, so the ring has 40000 - 14400 = 25600 pixels and the
    // island 1600.
    EXPECT_EQ(whitePixels(canvas), 200 * 200 - 120 * 120 + 40 * 40);

    QImage band = blankCanvas(r);
    // This shape spans -2004 to -2001 pixels in x, which is columns 4 to 6, inside the 8 blank
    // columns at the left where nothing may be drawn.
    r.draw_levels({{{{-2004000, -10000}, {-2001000, -10000}, {-2001000, 10000}, {-2004000, 10000}}}}, band);
    EXPECT_EQ(whitePixels(band), 0);

    QImage odd(10, 10, QImage::Format_Grayscale8);
    odd.fill(7);
    r.init_img(odd, QImage::Format_Grayscale8); // keeps its size, only cleared
    EXPECT_EQ(odd.width(), 10);
    EXPECT_EQ(odd.constScanLine(9)[9], 0);
}

TEST(Poly2Img, FilledPixelsMatchPolygonAreas)
{
    slicer_config_t cfg = rasterConfig();
    Poly2Img r;
    r.init_vals(cfg);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> radius(20000, 400000), angle(0, 2 * M_PI);
    for (int shape = 0; shape < 20; ++shape) {
        // A random star-shaped polygon around the origin.
        Path p;
        const int n = 5 + shape;
        // Equal angle steps keep the vertices in order around the origin, so the outline cannot
        // cross itself whatever radii come up.
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n, rr = radius(rng);
            p.emplace_back(int64_t(rr * std::cos(a)), int64_t(rr * std::sin(a)));
        }
        QImage canvas = blankCanvas(r);
        r.draw_levels(Polygon::split2levels({p}), canvas);
        const double pixels = whitePixels(canvas);
        const double expected = std::fabs(ClipperLib::Area(p)) * 1e-6; // one pixel is 1000 x 1000 units
        const double perimeter = Polygon::length(p, true) * 1e-3;      // in pixels
        // Only pixels cut by the outline can differ from the true area, so the allowance grows
        // with the perimeter, plus 4 pixels for any shape.
        EXPECT_NEAR(pixels, expected, 0.5 * perimeter + 4) << "shape " << shape;
    }
}

TEST(MakeSupportGap, KernelsAndGaps)
{
    slicer_config_t cfg = engineConfig();
    // Gap 2 gives 20 entries: a 5 by 5 block less its centre and four corners. Gap 1 builds no
    // kernel, yet it still clears direct neighbours, as the first run below shows.
    for (auto [g, size] : {std::pair{0, 0}, {1, 0}, {2, 20}, {3, 36}}) {
        cfg.poly2img.supportGapPixel = g;
        MakeSupportGap gap;
        gap.init_vals(cfg);
        EXPECT_EQ(gap.kernel().size(), size_t(size)) << g;
    }
    // Cuts the gap around a single reference pixel in a canvas filled with one value. The lambda
    // changes the shared cfg, so the gap must be set before init_vals on every run.
    auto run = [&](int g, int refX, int refY, uchar supportValue) {
        cfg.poly2img.supportGapPixel = g;
        MakeSupportGap gap;
        gap.init_vals(cfg);
        QImage canvas(8, 8, QImage::Format_Grayscale8), ref(8, 8, QImage::Format_Grayscale8);
        canvas.fill(supportValue);
        ref.fill(0);
        ref.scanLine(refY)[refX] = 2;
        gap.make_support_gap(canvas, ref, 0, 8, 0, 8);
        return canvas;
    };
    const QImage one = run(1, 4, 4, 255);
    EXPECT_EQ(one.constScanLine(4)[3], 0);
    EXPECT_EQ(one.constScanLine(3)[3], 255); // diagonal contact survives
    EXPECT_EQ(one.constScanLine(4)[4], 255); // the pixel itself is not tested
    // With the reference pixel in the corner, most of its disc falls outside the image and has to
    // be skipped.
    const QImage two = run(2, 0, 0, 128);
    EXPECT_EQ(two.constScanLine(2)[0], 0);
    EXPECT_EQ(two.constScanLine(2)[2], 128); // corner (2, 2) outside the disc
    EXPECT_EQ(run(3, 4, 4, 127).constScanLine(4)[5], 127); // 127 is not support
    EXPECT_EQ(run(0, 4, 4, 255).constScanLine(4)[5], 255);
}

namespace {

// Colour data that colours everything right of x = 0 and fails elsewhere.
class HalfColours : public ColorSource {
public:
    void prepare_color_data(const model_data_t&, int z) override { lastZ = z; }
    // On false, mode and color are left untouched, so the caller needs its own fallback. x = 0
    // itself is coloured.
    bool get_color(int, const Point3i32& p, int& mode, uint32_t& color) const override
    {
        if (p.x < 0)
            return false;
        mode = 1;
        color = 0xff112233u;
        return true;
    }
    int lastZ = -1;
};

struct DrawFixture : ::testing::Test {
    void SetUp() override
    {
        data.config = engineConfig();
        data.config.poly2img.pixelX = 200;
        data.config.poly2img.pixelY = 100;
        data.config.poly2img.sizeX = 20;
        data.config.poly2img.sizeY = 10;
        data.config.support.enable = true;
        // With no raft, slice layer 1 is also model layer 1, which the height expected in lastZ
        // relies on.
        data.config.raft.layerCnt = 0;
        data.layers.init(3);
        data.colorData = &colours;
        addMesh(models, meshRef(box(0, 0, 0, 1, 1, 1)));
        models.meshRefs[0].infillColor = 4;
    }
    // Support parts get the same paths under the outline key too. The value passed to insert is a
    // reference into the very map that grows, which works because FlatMap values stay in place on
    // insert.
    void addVolume(int layer, volume_type_t type, part_poly_type_t key, const Paths& paths)
    {
        SliceUtils::insertVolume(data, layer, paths, type, key);
        if (type == volume_type_t::support)
            for (part_data_t& p : data.layers[layer].volumes.back().parts)
                p.polys.insert(part_poly_type_t::outline, p.polys.at(key));
    }
    uchar type(int x, int y) const { return data.images.nextTypeImg.constScanLine(y)[x]; }
    uint32_t colour(int x, int y) const
    {
        uint32_t v;
        std::memcpy(&v, data.images.nextColorImg.constScanLine(y) + 4 * x, 4);
        return v;
    }
    // Draws layer 2 on fresh images, then over layer 1 (as drawn by the
    // test), and expects the same images.
    void expectSecondLayerAsOnFreshImages();
    slice_data_t data;
    model_data_t models;
    HalfColours colours;
};

} // namespace

TEST_F(DrawFixture, ModelOverlayAndSupportPixels)
{
    // Model square from -1 mm to 1 mm; overlay ring up to 2 mm; a support
    // pixel far away. One pixel is 0.1 mm; the image centre is (100, 50).
    addVolume(1, volume_type_t::model, part_poly_type_t::outline, {square(0, 0, 10000)});
    addVolume(1, volume_type_t::surface_overlay, part_poly_type_t::overlay, {square(0, 0, 20000)});
    addVolume(1, volume_type_t::support, part_poly_type_t::raw_support, {square(60000, 0, 500)});
    DrawMain draw(models);
    draw.doCraft(data, 1);
    EXPECT_EQ(colours.lastZ, 1500); // middle of model layer 1 at 0.1 mm
    // Type 1 goes with a full colour from the colour data, type 2 with a small index, and 0 means
    // empty. Columns 105 and 95 lie on either side of x = 0, where HalfColours changes its answer.
    EXPECT_EQ(type(105, 50), 1);    // coloured by the colour data
    EXPECT_EQ(colour(105, 50), 0xff112233u);
    EXPECT_EQ(type(95, 50), 2); // look-up failed: the reference's infill index
    EXPECT_EQ(colour(95, 50), 4u);
    EXPECT_EQ(type(115, 50), 2); // overlay ring
    EXPECT_EQ(colour(115, 50), 7u);
    EXPECT_EQ(type(125, 50), 0);
    // The one-pixel support grew to three by three on the canvas; pixels are
    // typed within the support's own pixel box.
    int grown = 0, support = 0;
    // The support spans 159.5 to 160.5 across and 49.5 to 50.5 down, so its box touches two
    // columns and two rows. That is why only 4 of the 9 grown pixels are typed.
    for (int y = 45; y < 55; ++y)
        for (int x = 155; x < 165; ++x) {
            grown += data.images.canvas.constScanLine(y)[x] == 255;
            support += type(x, y) == 2 && colour(x, y) == 1u;
        }
    EXPECT_EQ(grown, 9);
    EXPECT_EQ(support, 4);
}

TEST_F(DrawFixture, ALayerDrawnOverAnEarlierOneMatchesOneDrawnOnFreshImages)
{
    // Layer 1 covers much of the raster, layer 2 only a small square: the
    // images kept from layer 1 (as they are, or rotated back in by the
    // swaps) must hold nothing of it once layer 2 is drawn.
    addVolume(1, volume_type_t::model, part_poly_type_t::outline, {square(0, 0, 40000)});
    addVolume(1, volume_type_t::surface_overlay, part_poly_type_t::overlay, {square(0, 0, 45000)});
    addVolume(1, volume_type_t::support, part_poly_type_t::raw_support, {square(-70000, 30000, 15000)});
    expectSecondLayerAsOnFreshImages();
}

// Layer 1 stays within columns 15 to 64 and layer 2 starts at column 105, so nothing of layer 2
// can hide a leftover pixel.
TEST_F(DrawFixture, ANarrowEarlierLayerIsClearedToo)
{
    // Layer 1 covers a narrow band of columns at the left (cleared column by
    // column), its support's dilation reaching one pixel further.
    addVolume(1, volume_type_t::model, part_poly_type_t::outline, {square(-60000, 0, 20000)});
    addVolume(1, volume_type_t::surface_overlay, part_poly_type_t::overlay, {square(-60000, 0, 25000)});
    addVolume(1, volume_type_t::support, part_poly_type_t::raw_support, {square(-60000, 35000, 500)});
    expectSecondLayerAsOnFreshImages();
}

// Layer 1 must have its volumes before this is called. One DrawMain serves all the draws, so state
// it keeps between layers is tested as well.
void DrawFixture::expectSecondLayerAsOnFreshImages()
{
    addVolume(2, volume_type_t::model, part_poly_type_t::outline, {square(10000, -10000, 5000)});
    addVolume(2, volume_type_t::support, part_poly_type_t::raw_support, {square(60000, 0, 500)});
    DrawMain draw(models);
    draw.doCraft(data, 2);
    const QImage typeFresh = data.images.nextTypeImg.copy();
    const QImage canvasFresh = data.images.canvas.copy();
    // With 0 swaps layer 2 is drawn straight onto layer 1's images. Three swaps take them from
    // next to current to previous and back to next.
    for (int swaps : {0, 3}) {
        SCOPED_TRACE(swaps);
        data.images = img_data_t{};
        draw.doCraft(data, 1);
        for (int i = 0; i < swaps; ++i)
            DrawMain::swapCurrImg(data.images, false);
        // If next were null here, the draw would start on fresh images and the comparison would
        // prove nothing.
        ASSERT_FALSE(data.images.nextTypeImg.isNull());
        draw.doCraft(data, 2);
        EXPECT_TRUE(data.images.nextTypeImg == typeFresh);
        EXPECT_TRUE(data.images.canvas == canvasFresh);
    }
}

TEST_F(DrawFixture, EmptyLayerSwapAndDisabledSupport)
{
    data.config.support.enable = false;
    addVolume(0, volume_type_t::support, part_poly_type_t::raw_support, {square(0, 0, 10000)});
    DrawMain draw(models);
    draw.doCraft(data, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(type(x, y), 0);
    // Equal addresses after the swaps show that buffers are handed on without copying. constBits
    // does not detach the image, which could change the address.
    const uchar* before = data.images.nextTypeImg.constBits();
    DrawMain::swapCurrImg(data.images, false);
    EXPECT_EQ(data.images.currTypeImg.constBits(), before);
    EXPECT_TRUE(data.images.nextTypeImg.isNull()); // the old previous (null at start)
    DrawMain::swapCurrImg(data.images, true);
    EXPECT_EQ(data.images.prevTypeImg.constBits(), before);
    EXPECT_TRUE(data.images.nextColorImg.isNull());
}

// The square covers columns 65 to 74, left of x = 0, so HalfColours refuses and the reference
// decides. The result 5 is the slc surface colour; 6 would be its infill and 4 the mesh's infill.
TEST_F(DrawFixture, SlcVolumesUseTheirOwnReference)
{
    slc_ref_t slc;
    slc.surfaceColorMode = 2;
    slc.surfaceColor = 5;
    slc.infillColor = 6;
    models.slcRefs.push_back(slc);
    models.slcModels.push_back(opt_model_t{});
    addVolume(1, volume_type_t::model, part_poly_type_t::outline, {}); // mesh reference 0, absent
    addVolume(1, volume_type_t::model, part_poly_type_t::outline, {square(-30000, 0, 5000)});
    data.layers[1].volumes.back().slcRef = 0;
    DrawMain draw(models);
    draw.doCraft(data, 1);
    EXPECT_EQ(type(70, 50), 2);
    EXPECT_EQ(colour(70, 50), 5u);
}

// The colour image comes first in the list and the grey one second. Grey decides the pixel: 90
// gives index 1, 6 stays index 6, and 200 takes the pixel of the colour image.
TEST_F(DrawFixture, VoxelImagesFillModelPixels)
{
    QTemporaryDir dir;
    QImage gray(200, 100, QImage::Format_Grayscale8);
    gray.fill(0);
    gray.scanLine(10)[10] = 90;
    gray.scanLine(10)[11] = 6;
    gray.scanLine(10)[12] = 200;
    QImage rgba(200, 100, QImage::Format_RGBA8888);
    rgba.fill(QColor(10, 20, 30, 255));
    ASSERT_TRUE(graph::saveVoxelMaterialImage(gray, dir.filePath("g")));
    ASSERT_TRUE(graph::saveVoxelMaterialImage(rgba, dir.filePath("c")));
    DrawMain draw(models);
    testing::internal::CaptureStdout();
    draw.doCraft(QStringList{dir.filePath("c"), dir.filePath("g")}, {5, 20, 5, 20}, data, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(type(10, 10), 2);
    EXPECT_EQ(colour(10, 10), 1u);
    EXPECT_EQ(colour(11, 10), 6u);
    EXPECT_EQ(type(12, 10), 1);
    // The bytes 10, 20, 30, 255 form this word in little-endian order, with red lowest.
    EXPECT_EQ(colour(12, 10), 0xff1e140au);

    // A gray image of another size is read but not used: no model pixels.
    QImage narrow(100, 100, QImage::Format_Grayscale8);
    narrow.fill(200);
    ASSERT_TRUE(graph::saveVoxelMaterialImage(narrow, dir.filePath("n")));
    testing::internal::CaptureStdout();
    draw.doCraft(QStringList{dir.filePath("c"), dir.filePath("n")}, {0, 99, 0, 99}, data, 1);
    testing::internal::GetCapturedStdout();
    // Grey 200 would give type 1 if the image were used, and the earlier draw left 1 here, so 0
    // also proves clearing.
    EXPECT_EQ(type(12, 10), 0);
}

namespace {

// The plain whole-canvas dilation, bounds-checked per neighbour: the reference
// the box-limited one must match byte for byte.
void referenceDilate(QImage& image, int iterations)
{
    const int W = image.width(), H = image.height();
    for (int it = 0; it < iterations; ++it) {
        // Each pass reads from a copy; in place, a pixel set in this pass would spread again
        // within it. So n passes grow a pixel to a square of radius n.
        const QImage copy = image.copy();
        const qsizetype s = copy.bytesPerLine();
        const uchar* in = copy.constBits();
        uchar* out = image.bits();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool any = false;
                for (int dy = -1; dy <= 1 && !any; ++dy)
                    for (int dx = -1; dx <= 1 && !any; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        any = nx >= 0 && nx < W && ny >= 0 && ny < H && in[ny * s + nx] != 0;
                    }
                out[y * s + x] = any ? 255 : 0;
            }
    }
}

struct Spot {
    int x, y, w, h;
    uchar value;
};

struct DilateCase {
    const char* name;
    int width, height;
    std::vector<Spot> spots;
    int iterations;
};

} // namespace

// Grayscale8 rows are aligned to 4 bytes, so width 37 takes 40 and leaves 3 bytes of padding. In
// the merge case, columns 10 to 11 and 16 to 17 grow to 7 to 14 and 13 to 20, which overlap.
TEST(DilateWhiteRegions, MatchesWholeCanvasReference)
{
    // Odd widths leave row padding, which neither version may touch.
    const std::vector<DilateCase> cases = {
        {"empty", 37, 23, {}, 3},
        {"radius 0 keeps grey values", 37, 23, {{10, 10, 3, 2, 17}}, 0},
        {"single pixel", 37, 23, {{18, 11, 1, 1, 255}}, 1},
        {"grey becomes white", 37, 23, {{5, 6, 4, 4, 1}, {20, 6, 4, 4, 128}}, 1},
        {"left edge", 37, 23, {{0, 8, 2, 5, 255}}, 2},
        {"right edge", 37, 23, {{35, 8, 2, 5, 255}}, 2},
        {"top edge", 37, 23, {{12, 0, 6, 1, 200}}, 2},
        {"bottom edge", 37, 23, {{12, 22, 6, 1, 200}}, 2},
        {"top-left corner", 37, 23, {{0, 0, 1, 1, 255}}, 1},
        {"top-right corner", 37, 23, {{36, 0, 1, 1, 255}}, 1},
        {"bottom-left corner", 37, 23, {{0, 22, 1, 1, 255}}, 1},
        {"bottom-right corner", 37, 23, {{36, 22, 1, 1, 255}}, 1},
        {"several regions", 61, 41, {{3, 4, 5, 3, 255}, {40, 30, 2, 8, 9}, {55, 2, 1, 1, 255}}, 2},
        {"regions merge", 61, 41, {{10, 10, 2, 2, 255}, {16, 10, 2, 2, 255}}, 3},
        {"radius beyond canvas", 37, 23, {{20, 12, 1, 1, 255}}, 60},
        {"whole canvas set", 9, 7, {{0, 0, 9, 7, 3}}, 1},
        {"one row canvas", 13, 1, {{6, 0, 1, 1, 255}}, 2},
        {"full-size canvas", 5102, 1748, {{2500, 900, 40, 30, 255}, {5101, 1747, 1, 1, 255}}, 1},
    };
    for (const DilateCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img(c.width, c.height, QImage::Format_Grayscale8);
        img.fill(0);
        for (const Spot& s : c.spots)
            for (int y = s.y; y < s.y + s.h; ++y)
                std::memset(img.scanLine(y) + s.x, s.value, size_t(s.w));
        QImage expected = img.copy();
        referenceDilate(expected, c.iterations);
        DrawMain::dilateWhiteRegionsManual(img, c.iterations);
        ASSERT_EQ(img.sizeInBytes(), expected.sizeInBytes());
        // Padding is compared too, so a write past the visible width fails.
        EXPECT_EQ(std::memcmp(img.constBits(), expected.constBits(), size_t(img.sizeInBytes())), 0);
    }
}

TEST(DilateWhiteRegions, RandomCanvasesMatchReference)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const int w = 1 + int(rng() % 50), h = 1 + int(rng() % 40);
        QImage img(w, h, QImage::Format_Grayscale8);
        img.fill(0);
        const int n = int(rng() % 6);
        for (int i = 0; i < n; ++i)
            img.scanLine(int(rng() % unsigned(h)))[rng() % unsigned(w)] = uchar(1 + rng() % 255);
        const int iterations = int(rng() % 4);
        QImage expected = img.copy();
        referenceDilate(expected, iterations);
        // The rows that hold set pixels, told as those of this image (only
        // they are searched) or of another one (ignored: all rows are).
        dirty_rows_t rows;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (img.constScanLine(y)[x] != 0)
                    rows.add(y, y + 1);
        for (int told = 0; told < 3; ++told) {
            QImage out = img.copy();
            dirty_rows_t given = rows;
            // The row range counts only when bits is the address of the image being dilated. That
            // holds for told = 1; for told = 2 the address is img's, and believing its emptied
            // range would miss the set pixels.
            given.bits = told == 1 ? out.constBits() : told == 2 ? img.constBits() : nullptr;
            if (told == 2)
                given.end = given.begin; // wrong, and ignored since it describes another image
            if (told == 0)
                DrawMain::dilateWhiteRegionsManual(out, iterations);
            else
                DrawMain::dilateWhiteRegionsManual(out, iterations, given);
            EXPECT_EQ(std::memcmp(out.constBits(), expected.constBits(), size_t(out.sizeInBytes())), 0)
                << "round " << round << " told " << told;
        }
    }
}

// The white pixel would spread by 2 in a grey image; in a 32-bit one it must not.
TEST(DilateWhiteRegions, OtherFormatUnchanged)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setPixel(4, 4, qRgb(255, 255, 255));
    const QImage before = img.copy();
    DrawMain::dilateWhiteRegionsManual(img, 2);
    EXPECT_EQ(img, before);
}
