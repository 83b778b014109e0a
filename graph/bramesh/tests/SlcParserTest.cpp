/*
 * Checks loading and saving of SLC layer files against real files in a temporary directory.
 * SlcBytes assembles a stream, valid or damaged, the fixture writes it out, and the loader's
 * result code and layer data are compared with what went in. Saving is tested by loading the
 * result back, so those tests rely on the loader being right. The merged-save tests then compare
 * several models in one file with the layers expected at each height.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bramesh/Matrix4.h"
#include "bramesh/SlcParser.h"

using namespace bramesh;
namespace fs = std::filesystem;

namespace {

// Builds SLC byte streams piece by piece.
class SlcBytes
{
public:
    // The terminator is three bytes, CR LF 0x1A. Passing false leaves it out, either to test its
    // absence or because the text already carries its own.
    SlcBytes& header(const std::string& text, bool terminate = true)
    {
        append(text.data(), text.size());
        if (terminate)
            append("\r\n\x1a", 3);
        return *this;
    }
    // Writes 256 filler bytes, the sample count and one sample of four floats, 273 bytes in all.
    // The count is written as given, but one sample follows regardless, so a count of 2 is refused
    // before the missing sample matters.
    SlcBytes& table(float minZ, float thickness, std::uint8_t count = 1)
    {
        bytes.insert(bytes.end(), 256, '\0');
        bytes.push_back(static_cast<char>(count));
        return f(minZ).f(thickness).f(0).f(0);
    }
    // Layout is height, contour count, then for each contour its vertex count, gap count and x, y
    // pairs. Both counts come from the real sizes; a test that needs a false count writes it with
    // u instead.
    SlcBytes& layer(float z, const std::vector<std::vector<Vector2>>& contours, std::uint32_t gaps = 0)
    {
        f(z).u(static_cast<std::uint32_t>(contours.size()));
        for (const auto& c : contours) {
            u(static_cast<std::uint32_t>(c.size())).u(gaps);
            for (const Vector2& v : c)
                f(v.x).f(v.y);
        }
        return *this;
    }
    // The end marker looks like one more layer: a height, then 0xFFFFFFFF where the contour count
    // would stand.
    SlcBytes& end(float z) { return f(z).u(0xFFFFFFFFu); }
    // Copies the four bytes as they lie in memory, so the stream has the byte order of the machine
    // running the test.
    SlcBytes& f(float v) { return append(&v, 4); }
    SlcBytes& u(std::uint32_t v) { return append(&v, 4); }
    SlcBytes& append(const void* p, std::size_t n)
    {
        bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
        return *this;
    }
    std::vector<char> bytes;
};

// Closed: the last vertex repeats the first, so four corners take five entries.
const std::vector<Vector2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
const std::string kMm = "-SLCVER 2.0 -UNIT MM -TYPE PART ";

class SlcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // tmpl holds the real directory name afterwards. A fresh directory per test keeps equal
        // file names apart.
        std::string tmpl = (fs::temp_directory_path() / "slc-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const SlcBytes& b, const std::string& name = "in.slc")
    {
        const std::string path = (m_dir / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(path, std::ios::binary).write(b.bytes.data(), static_cast<std::streamsize>(b.bytes.size()));
        return path;
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// The callback is a plain function pointer, so the recorder travels through the user argument and
// must outlive the call it is passed to.
struct Recorder
{
    std::vector<int> percents;
    static void cb(int p, void* user) { static_cast<Recorder*>(user)->percents.push_back(p); }
};

} // namespace

// Codes by stage: -1 the file can't be opened, -2 header text, -3 sample table, -4 gaps in a
// contour, -5 counts or heights that can't be real, -6 bad coordinates. A version word may be
// absent, but a unit is required.
TEST_F(SlcTest, ResultCodes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; SlcBytes bytes; int rc; };
    // The coordinate limit is 1000000 mm, inclusive, and applies after scaling: 50000 inches is
    // below it as a number but becomes 1270000 mm and is refused. Layers at 0 and 1e30 with
    // thickness 0.1 would call for about 1e31 filler layers, hence -5.
    const std::vector<Case> cases = {
        {"valid", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {kSquare}).end(0.1f), 0},
        {"lower case", SlcBytes().header("-slcver 2.0 -unit mm -type support").table(0, 0.1f).end(0), 0},
        {"other words skipped", SlcBytes().header("HELLO -UNIT MM WORLD").table(0, 0.1f).end(0), 0},
        {"version", SlcBytes().header("-SLCVER 1.0 -UNIT MM").table(0, 0.1f).end(0), -2},
        {"unit last", SlcBytes().header("-SLCVER 2.0 -UNIT").table(0, 0.1f).end(0), -2},
        {"unknown unit", SlcBytes().header("-UNIT CM").table(0, 0.1f).end(0), -2},
        {"no words", SlcBytes().header("   ").table(0, 0.1f).end(0), -2},
        {"no terminator in 2048 bytes", SlcBytes().header(std::string(2100, 'A') + " \r\n\x1a", false), -2},
        {"short file, no terminator", SlcBytes().header("-UNIT MM", false), -2},
        {"sample count", SlcBytes().header(kMm).table(0, 0.1f, 2).end(0), -3},
        {"zero thickness", SlcBytes().header(kMm).table(0, 0).layer(0, {kSquare}).end(0), -3},
        {"negative thickness", SlcBytes().header(kMm).table(0, -0.1f).end(0), -3},
        {"NaN thickness", SlcBytes().header(kMm).table(0, nan).end(0), -3},
        {"infinite thickness", SlcBytes().header(kMm).table(0, inf).end(0), -3},
        {"gaps", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {kSquare}, 1).end(0), -4},
        {"boundary count beyond the file", SlcBytes().header(kMm).table(0, 0.1f).f(0).u(0x40000000u).end(0), -5},
        {"vertex count beyond the file", SlcBytes().header(kMm).table(0, 0.1f).f(0).u(1).u(0x7fffffffu).u(0).end(0), -5},
        {"gap beyond any stack", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {}).layer(1e30f, {}).end(0), -5},
        {"NaN point", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {kSquare, {{0, 0}, {nan, 1}, {1, 1}}}).end(0), -6},
        {"infinite point", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {{{0, 0}, {1, -inf}, {1, 1}}}).end(0), -6},
        {"point beyond a kilometre", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {{{0, 0}, {2e6f, 0}, {0, 1}}}).end(0), -6},
        {"point a kilometre out", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {{{0, 0}, {-1e6f, 0}, {0, 1e6f}}}).end(0), 0},
        {"inch point beyond a kilometre", SlcBytes().header("-UNIT INCH").table(0, 0.1f).layer(0, {{{0, 0}, {0, 5e4f}, {1, 0}}}).end(0), -6},
        {"bad point in a later layer", SlcBytes().header(kMm).table(0, 0.1f).layer(0, {kSquare}).layer(0.1f, {{{nan, nan}}}).end(0), -6},
    };
    for (const Case& c : cases) {
        // A new slc_data_t for each case, because loading appends to the layers already held.
        slc_data_t data;
        EXPECT_EQ(SlcParser::loadSlc(data, write(c.bytes), nullptr, nullptr), c.rc) << c.name;
    }
    slc_data_t data;
    // Standard output is captured because the failure is also printed, and the exact text with the
    // path is part of the check.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SlcParser::loadSlc(data, path("missing.slc"), nullptr, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fail To Open slc File(" + path("missing.slc") + ")!\n");
}

TEST_F(SlcTest, MissingEndMarkerRaisesStreamError)
{
    slc_data_t data;
    const std::string p = write(SlcBytes().header(kMm).table(0, 0.1f).layer(0, {kSquare}).layer(0.1f, {kSquare}));
    // After the second layer the loader still expects a height, so running out of bytes surfaces
    // as a stream exception, not as a result code. Callers must be ready for both.
    EXPECT_THROW(SlcParser::loadSlc(data, p, nullptr, nullptr), std::ios_base::failure);
    EXPECT_EQ(data.layers.size(), 2u); // what was read stays
}

TEST_F(SlcTest, InchFileIsScaled)
{
    slc_data_t data;
    // The table says minZ 1 but the first layer is at 2. The expected 50.8 is 2 * 25.4, so the
    // layer wins; the table would have given 25.4.
    const std::string p = write(SlcBytes().header("-SLCVER 2.0 -TYPE PART").table(1, 0.01f)
                                    .layer(2, {{{1, 2}, {3, 4}}}).layer(2.01f, {}).end(2.02f));
    ASSERT_EQ(SlcParser::loadSlc(data, p, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(data.thickness, 0.254f);
    EXPECT_FLOAT_EQ(data.minZ, 50.8f); // the first layer's height
    ASSERT_EQ(data.layers.size(), 2u);
    EXPECT_EQ(data.layers[0][0][1], Vector2(3 * 25.4f, 4 * 25.4f));
}

TEST_F(SlcTest, GapsKeepLayerHeights)
{
    struct Case { const char* name; std::vector<float> heights; std::vector<bool> filled; };
    // From 0.125 to 0.5 is three thicknesses, so two empty layers fill 0.25 and 0.375. The values
    // 0.125 and 0.1875 are exact in binary, so the second case is a true 1.5 and tests the tie
    // itself, while 0.2 / 0.125 = 1.6 lies just past it.
    const Case cases[] = {
        {"gap of three thicknesses", {0, 0.125f, 0.5f}, {true, true, false, false, true}},
        {"one and a half thicknesses inserts nothing", {0, 0.1875f}, {true, true}},
        {"1.6 thicknesses insert one", {0, 0.2f}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SlcBytes b;
        b.header(kMm).table(0, 0.125f);
        for (float h : c.heights)
            b.layer(h, {kSquare});
        slc_data_t data;
        ASSERT_EQ(SlcParser::loadSlc(data, write(b.end(1)), nullptr, nullptr), 0) << c.name;
        ASSERT_EQ(data.layers.size(), c.filled.size()) << c.name;
        for (std::size_t i = 0; i < c.filled.size(); ++i)
            EXPECT_EQ(!data.layers[i].empty(), c.filled[i]) << c.name << " layer " << i;
    }
}

TEST_F(SlcTest, LoadAppendsAndReportsProgress)
{
    slc_data_t data;
    data.minZ = 42;
    // One empty layer is already present, so 50 loaded layers make 51, and the preset minZ of 42
    // must be replaced by the table's 3.
    data.layers.resize(1);
    SlcBytes b;
    b.header(kMm).table(3, 0.5f);
    for (int i = 0; i < 50; ++i)
        b.layer(3 + 0.5f * static_cast<float>(i), {kSquare});
    // The heights run from 3 to 27.5 in steps of one thickness, so no filler layers disturb the
    // count, and the end marker at 28 is the top of the last layer.
    Recorder rec;
    ASSERT_EQ(SlcParser::loadSlc(data, write(b.end(28)), &Recorder::cb, &rec), 0);
    EXPECT_EQ(data.layers.size(), 51u);
    EXPECT_FLOAT_EQ(data.minZ, 3); // from the table: layers was not empty
    ASSERT_FALSE(rec.percents.empty());
    EXPECT_EQ(rec.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(rec.percents.begin(), rec.percents.end()));
}

TEST_F(SlcTest, SaveLoadRoundTrip)
{
    slc_data_t model;
    model.minZ = 1.5f;
    model.thickness = 0.1f;
    // Mixes closed and open contours with an empty layer in the middle: an open contour must come
    // back without an added closing vertex, and the empty layer must keep its place.
    model.layers = {{kSquare, {{2, 2}, {3, 2}, {2, 3}}}, {}, {{{5, 5}, {6, 5}, {6, 6}}}};
    const std::string p = path("out.slc");
    Recorder rec;
    ASSERT_EQ(SlcParser::saveSlc(p, model, Matrix4::identity, &Recorder::cb, &rec), 0);
    // After a successful save no file with the .part suffix may remain beside the result.
    EXPECT_FALSE(fs::exists(p + ".part"));
    EXPECT_EQ(rec.percents.front(), 93);
    EXPECT_EQ(rec.percents.back(), 100);

    slc_data_t back;
    ASSERT_EQ(SlcParser::loadSlc(back, p, nullptr, nullptr), 0);
    EXPECT_EQ(back.layers, model.layers);
    EXPECT_FLOAT_EQ(back.minZ, model.minZ);
    EXPECT_FLOAT_EQ(back.thickness, model.thickness);
    EXPECT_EQ(back.fileName, p);

    // The header as written.
    std::ifstream in(p, std::ios::binary);
    // The header text has 32 characters, including its trailing space, and the terminator adds 3.
    std::string head(35, '\0');
    in.read(head.data(), 35);
    EXPECT_EQ(head, "-SLCVER 2.0 -UNIT MM -TYPE PART \r\n\x1a");

    testing::internal::CaptureStdout();
    EXPECT_EQ(SlcParser::saveSlc(path("no/such/dir.slc"), model, Matrix4::identity, nullptr, nullptr), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Fail To Open slc File("), std::string::npos);
}

TEST_F(SlcTest, SaveWithMirroredZWritesLastFirst)
{
    slc_data_t model;
    model.minZ = 0;
    model.thickness = 0.5f;
    model.layers = {{{{0, 0}, {1, 0}, {1, 1}}}, {{{0, 0}, {2, 0}, {2, 2}}}};
    // z -> -z + 10, x moved by 5.
    const Matrix4 m{1, 0, 0, 5, 0, 1, 0, 0, 0, 0, -1, 10, 0, 0, 0, 1};
    const std::string p = path("mirror.slc");
    ASSERT_EQ(SlcParser::saveSlc(p, model, m, nullptr, nullptr), 0);
    slc_data_t back;
    ASSERT_EQ(SlcParser::loadSlc(back, p, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(back.minZ, 9);
    EXPECT_FLOAT_EQ(back.thickness, 0.5f);
    ASSERT_EQ(back.layers.size(), 2u);
    // The last layer first, its vertex order kept.
    EXPECT_EQ(back.layers[0][0], (SlcContour{{5, 0}, {7, 0}, {7, 2}}));
    EXPECT_EQ(back.layers[1][0], (SlcContour{{5, 0}, {6, 0}, {6, 1}}));
}

TEST_F(SlcTest, MergedSave)
{
    auto a = std::make_shared<slc_data_t>();
    a->minZ = 0;
    a->thickness = 1;
    a->layers = {{{{0, 0}, {1, 0}, {0, 1}}}, {{{0, 0}, {1, 0}, {0, 1}}}};
    auto b = std::make_shared<slc_data_t>();
    b->minZ = 0;
    b->thickness = 1;
    b->layers = {{{{0, 0}, {2, 0}, {0, 2}}}, {{{0, 0}, {3, 0}, {0, 3}}}};
    // b is mirrored in z and lifted to 3..5: no overlap with a's 0..2.
    const Matrix4 lift{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 5, 0, 0, 0, 1};
    const std::string p = path("merged.slc");
    Recorder rec;
    ASSERT_EQ(SlcParser::saveSlcs(p, {a, b}, {Matrix4::identity, lift}, &Recorder::cb, &rec), 0);
    EXPECT_EQ(rec.percents.back(), 100);

    slc_data_t back;
    ASSERT_EQ(SlcParser::loadSlc(back, p, nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(back.thickness, 1);
    // The merged stack spans 0 to 5 at thickness 1, so layer 2, from z 2 to 3, belongs to neither
    // model and must still be there.
    ASSERT_EQ(back.layers.size(), 5u);
    EXPECT_EQ(back.layers[0].size(), 1u);
    EXPECT_EQ(back.layers[1].size(), 1u);
    EXPECT_TRUE(back.layers[2].empty()); // between the two models
    // b flipped: its last layer first, each contour reversed.
    ASSERT_EQ(back.layers[3].size(), 1u);
    // Unlike the single save, which keeps the vertex order under a mirrored z, the merged save
    // reverses it: (0,0), (3,0), (0,3) reads backwards here.
    EXPECT_EQ(back.layers[3][0], (SlcContour{{0, 3}, {3, 0}, {0, 0}}));
    EXPECT_EQ(back.layers[4][0], (SlcContour{{0, 2}, {2, 0}, {0, 0}}));
}

// One model saved alone and merged must give the same layers: the merged
// save counts and indexes layers in single precision, as the heights are.
TEST_F(SlcTest, MergedSaveOfOneModelMatchesTheSingleSave)
{
    // Most of these have no exact binary form, so height divided by thickness can fall just beside
    // a whole number; one step of rounding would then add, drop or shift a layer. The larger
    // counts let such errors grow.
    const float thicknesses[] = {0.015f, 0.05f, 0.1f, 0.3f, 1.0f};
    const std::size_t counts[] = {1, 2, 3, 7, 10, 15, 33, 49, 100, 1000, 5000};
    for (const float t : thicknesses) {
        for (const std::size_t n : counts) {
            auto model = std::make_shared<slc_data_t>();
            model->minZ = 0;
            model->thickness = t;
            for (std::size_t k = 0; k < n; ++k) {
                const float w = static_cast<float>(k + 1); // each layer told apart by its size
                model->layers.push_back({{{0, 0}, {w, 0}, {0, w}}});
            }
            const std::string single = path("single.slc");
            const std::string merged = path("merged.slc");
            ASSERT_EQ(SlcParser::saveSlc(single, *model, Matrix4::identity, nullptr, nullptr), 0);
            ASSERT_EQ(SlcParser::saveSlcs(merged, {model}, {Matrix4::identity}, nullptr, nullptr), 0);
            slc_data_t a;
            slc_data_t b;
            ASSERT_EQ(SlcParser::loadSlc(a, single, nullptr, nullptr), 0);
            ASSERT_EQ(SlcParser::loadSlc(b, merged, nullptr, nullptr), 0);
            // Both sizes are asserted before the loop, which indexes the two stacks by the same k.
            ASSERT_EQ(a.layers.size(), n) << "thickness " << t << ", " << n << " layers";
            ASSERT_EQ(b.layers.size(), n) << "thickness " << t << ", " << n << " layers";
            for (std::size_t k = 0; k < n; ++k)
                EXPECT_EQ(b.layers[k], a.layers[k]) << "thickness " << t << ", " << n << " layers, layer " << k;
        }
    }
}

// A second model lifted by whole layers joins the first layer for layer.
TEST_F(SlcTest, MergedSaveKeepsALiftedModelOnItsLayers)
{
    for (const float t : {0.015f, 0.05f, 0.3f}) {
        const std::size_t n = 400;
        const std::size_t lift = 7;
        auto a = std::make_shared<slc_data_t>();
        auto b = std::make_shared<slc_data_t>();
        for (auto* m : {a.get(), b.get()}) {
            m->thickness = t;
            for (std::size_t k = 0; k < n; ++k) {
                const float w = static_cast<float>(k + 1);
                m->layers.push_back({{{0, 0}, {w, 0}, {0, w}}});
            }
        }
        Matrix4 up = Matrix4::identity;
        // Row 2, column 3 is the z translation. The product is rounded to float, so the lift is
        // close to seven thicknesses but need not be exact.
        up.m[2][3] = static_cast<float>(lift) * t;
        const std::string p = path("two.slc");
        ASSERT_EQ(SlcParser::saveSlcs(p, {a, b}, {Matrix4::identity, up}, nullptr, nullptr), 0);
        slc_data_t back;
        ASSERT_EQ(SlcParser::loadSlc(back, p, nullptr, nullptr), 0);
        ASSERT_EQ(back.layers.size(), n + lift) << t;
        for (std::size_t k = 0; k < n + lift; ++k) {
            std::vector<SlcContour> want;
            // Layers below 7 hold the first model alone, those from 400 on the second alone. In
            // between both appear, in argument order: layer 10 has widths 11 and 4.
            if (k < n)
                want.push_back(a->layers[k][0]);
            if (k >= lift)
                want.push_back(b->layers[k - lift][0]);
            EXPECT_EQ(back.layers[k], want) << "thickness " << t << ", layer " << k;
        }
    }
}

TEST_F(SlcTest, UnwritableThicknessIsRefused)
{
    slc_data_t model;
    model.thickness = 0;
    // Two empty layers are enough, as the refusal concerns the thickness, not the contours.
    model.layers.resize(2);
    EXPECT_EQ(SlcParser::saveSlc(path("zero.slc"), model, Matrix4::identity, nullptr, nullptr), -3);
    EXPECT_EQ(SlcParser::saveSlcs(path("zero.slc"), {std::make_shared<slc_data_t>(model)}, {Matrix4::identity},
                                  nullptr, nullptr), -3);
    // Both saves share this path, so one check shows that neither left a file behind when it
    // refused.
    EXPECT_FALSE(fs::exists(path("zero.slc")));
}
