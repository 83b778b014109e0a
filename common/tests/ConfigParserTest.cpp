/*
 * Checks how ConfigParser reads, clamps, reports and writes slicer settings in its Program and
 * Engine variants. Two tables of short texts drive the parameterised tests, one for loaded values
 * and one for reported fallbacks; the remaining tests cover errors, files and the exact written
 * text. Most of them compare against defaults(), which asks the parser itself, so literal values
 * are checked alongside to pin it down. Each helper builds a fresh parser, and no state passes
 * between tests. The last two tests also tie the shipped profile to the defaults in the code.
 */
#include "common/ConfigParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using Ambrine::ConfigParser;
using Ambrine::slicer_config_t;
using Ambrine::Variant;

namespace {

constexpr Variant P = Variant::Program;
constexpr Variant E = Variant::Engine;

// The record does not start from set_default, so the variant's defaults that appear for missing
// keys were put there by load.
slicer_config_t loadText(Variant variant, const std::string& text)
{
    std::istringstream in(text);
    slicer_config_t cfg{};
    ConfigParser(variant).load(in, cfg);
    return cfg;
}

slicer_config_t defaults(Variant variant)
{
    slicer_config_t cfg{};
    ConfigParser(variant).set_default(cfg);
    return cfg;
}

std::string saveText(Variant variant, const slicer_config_t& cfg)
{
    std::ostringstream out;
    ConfigParser(variant).save(out, cfg);
    return out.str();
}

// One row is a text, the variant that loads it, and the single field to look at afterwards. The
// field comes back as a double so that floats, integers, booleans and enums all fit the same
// column: true is 1, and an enum is its numeric value.
struct LoadCase {
    const char* name;
    Variant variant;
    std::string text;
    std::function<double(const slicer_config_t&)> field;
    double expected;
};

// Makes a small reader for one member, so a row can name a nested field directly. The functional
// cast is what lets enum members through as well.
#define FIELD(path) [](const slicer_config_t& c) { return double(c.path); }

const LoadCase s_loadCases[] = {
    // precision: ranges and the cross rules
    {"layerHeight below range", P, "[precision]\nlayerHeight = 0.0001\n", FIELD(precision.layerHeight), 0.001},
    {"general capped by support", P, "[precision]\ngeneral = 0.4\nsupport = 0.05\ninfill = 0.1\n", FIELD(precision.general), 0.05},
    {"general capped by infill", E, "[precision]\ngeneral = 0.4\nsupport = 0.3\nhollow = 0.4\ninfill = 0.1\n", FIELD(precision.general), 0.1},
    {"support capped by hollow", P, "[precision]\nsupport = 0.3\nhollow = 0.2\n", FIELD(precision.support), 0.2},
    {"nan layerHeight program", P, "[precision]\nlayerHeight = nan\n", FIELD(precision.layerHeight), 0.015},
    {"nan layerHeight engine", E, "[precision]\nlayerHeight = nan\n", FIELD(precision.layerHeight), 0.01},
    {"inf supportZ", P, "[precision]\nsupportZ = inf\n", FIELD(precision.supportZ), 0.1},
    {"-inf hollow", E, "[precision]\nhollow = -inf\n", FIELD(precision.hollow), 0.2},
    {"trailing junk keeps default", P, "[precision]\ninfillZ = 0.3mm\n", FIELD(precision.infillZ), 0.1},
    {"comment after number", P, "[precision]\ninfillZ = 0.3 # finer\n", FIELD(precision.infillZ), 0.3},
    // fixOpenPoly: word booleans
    {"yes reads false", P, "[fixOpenPoly]\nenable = yes\n", FIELD(fixOpenPoly.enable), 0},
    {"empty bool keeps default", P, "[fixOpenPoly]\nenable =\n", FIELD(fixOpenPoly.enable), 1},
    {"TRUE reads false", E, "[fixOpenPoly]\nenable = TRUE\n", FIELD(fixOpenPoly.enable), 0},
    {"maxGapRatio above range", P, "[fixOpenPoly]\nmaxGapRatio = 5\n", FIELD(fixOpenPoly.maxGapRatio), 1},
    {"nan maxGapDist", E, "[fixOpenPoly]\nmaxGapDist = nan\n", FIELD(fixOpenPoly.maxGapDist), 1},
    // size
    {"true with comment", E, "[size]\nenable = true # on\n", FIELD(size.enable), 1},
    {"engine size default off", E, "", FIELD(size.enable), 0},
    {"scaleX above range", P, "[size]\nscaleX = 3\n", FIELD(size.scaleX), 2},
    {"scaleY below range", E, "[size]\nscaleY = 0.1\n", FIELD(size.scaleY), 0.5},
    {"engine scaleZ default", E, "", FIELD(size.scaleZ), 1},
    // infill: enum names, integers
    {"fillType rectGrid", P, "[infill]\nfillType = rectGrid\n", FIELD(infill.fillType), 0},
    {"fillType supportGrid", E, "[infill]\nfillType = supportGrid\n", FIELD(infill.fillType), 2},
    {"fillType wrong case", P, "[infill]\nfillType = Support\nrectSize = 2\n", FIELD(infill.fillType), 1},
    {"roofPreCalcCnt above range", P, "[infill]\nroofPreCalcCnt = 500\n", FIELD(infill.roofPreCalcCnt), 100},
    {"int with junk keeps default", E, "[infill]\nroofPreCalcCnt = 12abc\n", FIELD(infill.roofPreCalcCnt), 10},
    {"int with decimals keeps default", E, "[infill]\nroofPreCalcCnt = 12.0\n", FIELD(infill.roofPreCalcCnt), 10},
    {"insideSolidInterval below range", P, "[infill]\ninsideSolidInterval = 0\n", FIELD(infill.insideSolidInterval), 0.01},
    {"bool prefix true", P, "[infill]\nenable = truest\n", FIELD(infill.enable), 1},
    // support
    {"support type capital S", P, "[support]\ntype = Solid\n", FIELD(support.type), 0},
    {"support type grid", E, "[support]\ntype = grid\n", FIELD(support.type), 2},
    {"support type post", P, "[support]\ntype = post\n", FIELD(support.type), 1},
    {"tiltAngle above range", P, "[support]\ntiltAngle = 90\n", FIELD(support.tiltAngle), 45},
    {"inf overlayMarginZ program", P, "[support]\noverlayMarginZ = inf\n", FIELD(support.overlayMarginZ), 2},
    {"inf overlayMarginZ engine", E, "[support]\noverlayMarginZ = inf\n", FIELD(support.overlayMarginZ), 0},
    {"engine tiltAngle default", E, "", FIELD(support.tiltAngle), 5},
    // postSupport
    {"postSpace above range", P, "[postSupport]\npostSpace = 1\n", FIELD(postSupport.postSpace), 0.5},
    {"gapRatio below range", E, "[postSupport]\ngapRatio = -1\n", FIELD(postSupport.gapRatio), 0},
    {"negative count clamps", P, "[postSupport]\nroofPreCalcCnt = -5\n", FIELD(postSupport.roofPreCalcCnt), 0},
    // gridSupport
    {"insideSolidInterval above range", E, "[gridSupport]\ninsideSolidInterval = 5000\n", FIELD(gridSupport.insideSolidInterval), 1000},
    {"rectSize below range", P, "[gridSupport]\nrectSize = 0\n", FIELD(gridSupport.rectSize), 0.1},
    // raft: the integer reader's edges
    {"layerCnt above range", P, "[raft]\nlayerCnt = 2000\n", FIELD(raft.layerCnt), 1000},
    {"layerCnt plus sign", E, "[raft]\nlayerCnt = +7\n", FIELD(raft.layerCnt), 7},
    {"layerCnt int32 minimum", P, "[raft]\nlayerCnt = -2147483648\n", FIELD(raft.layerCnt), 0},
    {"layerCnt overflow keeps default", P, "[raft]\nlayerCnt = 2147483648\n", FIELD(raft.layerCnt), 100},
    {"layerCnt lone sign", E, "[raft]\nlayerCnt = -\n", FIELD(raft.layerCnt), 0},
    {"engine raft default", E, "", FIELD(raft.layerCnt), 0},
    // poly2img
    {"pixelX below range", P, "[poly2img]\npixelX = 100\n", FIELD(poly2img.pixelX), 256},
    {"engine pixelY default", E, "", FIELD(poly2img.pixelY), 874},
    {"supportGapPixel above range", E, "[poly2img]\nsupportGapPixel = 11\n", FIELD(poly2img.supportGapPixel), 10},
    {"sizeZ nan", P, "[poly2img]\nsizeZ = nan\n", FIELD(poly2img.sizeZ), 100},
    // color: the variants differ most here
    {"dpiX below range", P, "[color]\ndpiX = 100\n", FIELD(color.dpiX), 180},
    {"dpiX above range", P, "[color]\ndpiX = 2000\n", FIELD(color.dpiX), 1200},
    {"dpiX not an integer", P, "[color]\ndpiX = 300.5\n", FIELD(color.dpiX), 480},
    {"engine dpiX default", E, "[color]\ndpiX = 300.5\n", FIELD(color.dpiX), 720},
    {"actualLayerHeight unclamped in program", P, "[color]\nactualLayerHeight = 5\n", FIELD(color.actualLayerHeight), 5},
    {"actualLayerHeight clamped in engine", E, "[color]\nactualLayerHeight = 5\n", FIELD(color.actualLayerHeight), 0.5},
    {"nozzleCnt program range", P, "[color]\nnozzleCnt = 8000\n", FIELD(color.nozzleCnt), 8000},
    {"nozzleCnt engine range", E, "[color]\nnozzleCnt = 8000\n", FIELD(color.nozzleCnt), 5000},
    {"isCreateTiff ignored by program", P, "[color]\nisCreateTiff = true\n", FIELD(color.isCreateTiff), 0},
    {"isCreateTiff read by engine", E, "[color]\nisCreateTiff = false\n", FIELD(color.isCreateTiff), 0},
    {"engine isCreateTiff default", E, "", FIELD(color.isCreateTiff), 1},
    {"voxelSizeZ has no range", E, "[color]\nvoxelSizeZ = 5\n", FIELD(color.voxelSizeZ), 5},
    {"voxelSizeZ nan", P, "[color]\nvoxelSizeZ = nan\n", FIELD(color.voxelSizeZ), 0.01},
    {"colorThickness engine default", E, "", FIELD(color.colorThickness), 0.7},
    {"colorThickness below range", P, "[color]\ncolorThickness = 0.01\n", FIELD(color.colorThickness), 0.1},
    // ContourCompensate: the engine does not know the group
    {"contour x clamped", P, "[ContourCompensate]\nx = 3\n", FIELD(ContourCompensate.x), 2},
    {"contour x ignored by engine", E, "[ContourCompensate]\nx = 1\nenable = true\n", FIELD(ContourCompensate.x), 0},
    {"contour enable", P, "[ContourCompensate]\nenable = true\n", FIELD(ContourCompensate.enable), 1},
    // dither
    {"ditherCoefficient above range", P, "[dither]\nditherCoefficient = 11\n", FIELD(dither.ditherCoefficient), 10},
    {"dither enable", E, "[dither]\nenable = true\n", FIELD(dither.enable), 1},
    // transparent
    {"opacity inf", P, "[transparent]\nopacity = inf\n", FIELD(transparent.opacity), 0.02f},
    {"opacity nan", P, "[transparent]\nopacity = nan\n", FIELD(transparent.opacity), 0.02f},
    {"opacity above range", P, "[transparent]\nopacity = 2\n", FIELD(transparent.opacity), 1},
    {"opacity ignored by engine", E, "[transparent]\nopacity = 0.5\n", FIELD(transparent.opacity), 0.02f},
    {"transparency inf", P, "[transparent]\ntransparency = inf\n", FIELD(transparent.transparency), 1},
    {"transparency -inf", E, "[transparent]\ntransparency = -inf\n", FIELD(transparent.transparency), 1},
    // colorManager
    {"colorManager AI", E, "[colorManager]\ntype = AI\n", FIELD(colorManager.type), 1},
    {"colorManager lower case", P, "[colorManager]\ntype = ai\n", FIELD(colorManager.type), 0},
    // placement of keys
    {"key outside any section", P, "layerHeight = 0.3\n[size]\nscaleX = 1\n", FIELD(precision.layerHeight), 0.015},
    {"unknown key and section", P, "[precision]\nfoo = 1\n[bar]\nlayerHeight = 0.3\n", FIELD(precision.layerHeight), 0.015},
    {"comments and blank lines", E, "; top\n\n[precision]\n# note\nlayerHeight = 0.02\n", FIELD(precision.layerHeight), 0.02},
};

#undef FIELD

// Each row of s_loadCases runs as a test of its own, so one failing row does not hide the others.
class ConfigLoadCase : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ConfigLoadCase, LoadsClampsAndMaps)
{
    const LoadCase& c = GetParam();
    const slicer_config_t cfg = loadText(c.variant, c.text);
    // Both sides are narrowed to float before comparing. A float field holding 0.3 widens to about
    // 0.300000012, which is not the double 0.3, so comparing as doubles would fail on correct
    // values.
    EXPECT_FLOAT_EQ(float(c.field(cfg)), float(c.expected)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(AllSections, ConfigLoadCase, ::testing::ValuesIn(s_loadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. The index in front keeps two rows apart even if their
                             // cleaned names match: row 4, "nan layerHeight program", becomes
                             // 4_nan_layerHeight_program.
                             std::string name = std::to_string(info.index) + "_" + info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(ConfigParser, EmptyTextGivesTheDefaultsOfEachVariant)
{
    for (Variant v : {P, E}) {
        EXPECT_EQ(loadText(v, ""), defaults(v));
        slicer_config_t clamped = defaults(v);
        // Clamping must not move a default. Otherwise loading an empty text and asking for the
        // defaults could disagree, and a save would write something other than the default.
        ConfigParser(v).set_range(clamped);
        EXPECT_EQ(clamped, defaults(v)) << "defaults must already be in range";
    }
    // The loop above only compares the parser's results with one another, so a few literal values
    // are checked here too.
    const slicer_config_t p = defaults(P);
    EXPECT_FLOAT_EQ(p.precision.layerHeight, 0.015f);
    EXPECT_EQ(p.ContourCompensate.z, 0.0f);
    EXPECT_FALSE(p.color.isCreateTiff);
}

// The texts repeat a section, repeat a key, leave a header unclosed and hold a line without '='.
// In the first two a valid layerHeight comes before the fault, so values already read must not
// reach the caller's record when load throws.
TEST(ConfigParser, MalformedTextFailsAndLeavesTheRecordUntouched)
{
    const char* texts[] = {
        "[precision]\nlayerHeight = 0.02\n[precision]\ngeneral = 0.02\n",
        "[precision]\nlayerHeight = 0.02\nlayerHeight = 0.03\n",
        "[precision\nlayerHeight = 0.02\n",
        "[precision]\njust words\n",
    };
    for (const char* text : texts) {
        for (Variant v : {P, E}) {
            slicer_config_t cfg = defaults(v);
            // 555 is the default of neither variant (100 and 0), so the comparison would also
            // catch a load that resets the record before it fails.
            cfg.raft.layerCnt = 555;
            const slicer_config_t before = cfg;
            std::istringstream in(text);
            EXPECT_THROW(ConfigParser(v).load(in, cfg), std::runtime_error) << text;
            EXPECT_EQ(cfg, before);
        }
    }
}

// Non-finite values go to the default, not to the nearest bound. An infinite scaleX becomes 0.987,
// whereas the finite 3 in the load table is clamped to 2.
TEST(ConfigParser, SetRangeReplacesNonFiniteValuesWithDefaults)
{
    slicer_config_t cfg = defaults(P);
    cfg.color.voxelSizeZ = NAN;
    cfg.size.scaleX = INFINITY;
    cfg.transparent.opacity = -INFINITY;
    ConfigParser(P).set_range(cfg);
    EXPECT_FLOAT_EQ(cfg.color.voxelSizeZ, 0.01f);
    EXPECT_FLOAT_EQ(cfg.size.scaleX, 0.987f);
    EXPECT_FLOAT_EQ(cfg.transparent.opacity, 0.02f);
}

TEST(ConfigParser, ValueBytesFollowTheValuesTheVariantReads)
{
    // Spacing, comments, key order and keys the engine does not read leave
    // the bytes alone; a value it reads, even one of a key it reads but
    // never writes, changes them.
    const std::string text = "[precision]\nlayerHeight = 0.02\n[color]\nnozzleCnt = 256\n";
    const std::string bytes = ConfigParser(E).valueBytes(loadText(E, text));
    // The first text changes the order, the spacing and the spelling of a number, since 0.020 and
    // 0.02 read as the same float. The second adds only keys that the engine skips.
    const std::string alike[] = {
        "; written elsewhere\n[color]\nnozzleCnt=256\n\n[precision]\nlayerHeight=0.020\n",
        text + "[ContourCompensate]\nenable = true\nx = 0.5\n[transparent]\nopacity = 0.5\n",
    };
    for (const std::string& other : alike)
        EXPECT_EQ(ConfigParser(E).valueBytes(loadText(E, other)), bytes) << other;
    // nozzleCnt matters here because the engine reads it but leaves it out of the text it saves.
    // Bytes taken from the saved text alone would be the same for 256 and 264.
    const std::string different[] = {
        "[precision]\nlayerHeight = 0.03\n[color]\nnozzleCnt = 256\n",
        "[precision]\nlayerHeight = 0.02\n[color]\nnozzleCnt = 264\n",
        text + "[support]\ntype = grid\n",
    };
    for (const std::string& other : different)
        EXPECT_NE(ConfigParser(E).valueBytes(loadText(E, other)), bytes) << other;
}

// Each test gets a temporary folder of its own, which QTemporaryDir deletes with its contents when
// the fixture is destroyed.
class ConfigFiles : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
};

TEST_F(ConfigFiles, MissingFileThrowsAndLeavesTheRecordUntouched)
{
    for (Variant v : {P, E}) {
        slicer_config_t cfg = defaults(v);
        // 3 differs from both defaults, so a record reset to defaults would be noticed.
        cfg.raft.layerCnt = 3;
        // Standard output is captured and dropped, so anything printed on the way to the failure
        // stays out of the test log.
        testing::internal::CaptureStdout();
        EXPECT_THROW(ConfigParser(v).load(m_dir.filePath("absent.cfg"), cfg), std::runtime_error);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(cfg.raft.layerCnt, 3);
    }
}

TEST_F(ConfigFiles, SaveIntoMissingFolderThrows)
{
    testing::internal::CaptureStdout();
    // The parent folders do not exist, and save must report that with an exception instead of
    // creating them or returning quietly.
    EXPECT_THROW(ConfigParser(E).save(m_dir.filePath("no/such/config"), defaults(E)), std::runtime_error);
    testing::internal::GetCapturedStdout();
}

// A record away from every default, in range, so the round trip shows
// each key is written and read back.
slicer_config_t unusual(Variant v)
{
    slicer_config_t c = defaults(v);
    // These lists fill members by position, so reordering or inserting a member of slicer_config_t
    // shifts the values. Each value must also be in range and respect the cap on
    // precision.general, because save writes a clamped copy and the round trip would then return
    // something else.
    c.precision = {0.02f, 0.03f, 0.04f, 0.3f, 0.2f, 0.05f, 0.25f};
    c.fixOpenPoly = {false, 2.5f, 0.5f};
    // The engine's default for enable is off, so true is the value that differs from it; the
    // program gets false.
    c.size = {v == P ? false : true, 1.25f, 0.75f, 1.5f};
    c.infill = {true, 2, 3, 4, Ambrine::infill_fill_type_t::SupportGrid, 2, 3, 30, 20, 40, 5};
    c.support = {false, Ambrine::support_type_t::Post, 7, 1.5f, 12};
    c.postSupport = {2, 1, 0.5f, 2, 0.3f, 0.4f, 45, 30, 50, 100, 2};
    c.gridSupport = {2, 1, 2, 3, 4, 20, 30, 500, 3};
    c.raft.layerCnt = 37;
    c.poly2img = {200, 150, 90, 6000, 2000, 16, 3};
    c.color = {2, 1, 0.2f, 0.3f, 0.02f, 4, 600, 400, 2, true, false, true, false, 3, v == E ? false : false, 0.008f, 300};
    c.ContourCompensate = {true, 0.5f, -0.25f, 0};
    c.dither = {true, 1.5f};
    c.transparent = {true, 0.5f, 0.25f, true, false};
    c.colorManager.type = Ambrine::colorManager_type_t::AI;
    return c;
}

// Saves an unusual record to a file, loads it into a blank one and compares the whole. A key that
// is written but not read back, or the other way round, would show up as a default in place of the
// unusual value.
TEST_F(ConfigFiles, WriteBackRoundTripsBothVariants)
{
    for (Variant v : {P, E}) {
        const slicer_config_t original = unusual(v);
        const QString path = m_dir.filePath(v == P ? "program.cfg" : "engine.cfg");
        ConfigParser(v).save(path, original);
        slicer_config_t back{};
        ConfigParser(v).load(path, back);

        // The expectation starts as an exact copy and is loosened only for the engine, so the
        // program must return each field unchanged.
        slicer_config_t expected = original;
        if (v == E) {
            // Not written by the engine, so they read back as its defaults;
            // the contour group and opacity are unknown to it.
            expected.color.actualLayerHeight = 0.07f;
            expected.color.nozzleCnt = 176;
            // Taking these values from the loaded record removes them from the comparison:
            // whatever the engine left there is accepted.
            expected.ContourCompensate = back.ContourCompensate;
            expected.transparent.opacity = back.transparent.opacity;
        }
        EXPECT_EQ(back, expected) << saveText(v, original);
    }
}

TEST(ConfigParser, WrittenTextHasEverySectionInOrder)
{
    const std::string program = saveText(P, defaults(P));
    // rfind with position 0 can match only at the start of the text, so this checks the opening
    // lines and not merely that they occur somewhere.
    EXPECT_EQ(program.rfind("[precision]\nlayerHeight = 0.015\ngeneral = 0.02\n", 0), 0u) << program;
    // The two line breaks before the header check the blank line between sections as well as the
    // header itself.
    EXPECT_NE(program.find("\n\n[fixOpenPoly]\nenable = true\n"), std::string::npos);
    EXPECT_NE(program.find("\ncolorMaterialType = 0\nisCreateTiff = false\nactualLayerHeight = 0.007\nnozzleCnt = 128\n"),
              std::string::npos);
    EXPECT_NE(program.find("insideSolidInterval = 1000\n"), std::string::npos);
    // The expected ending is 26 characters long: 15 for the section line with its line break and
    // 11 for the type line. A longer last section needs another number here.
    EXPECT_EQ(program.substr(program.size() - 26), "[colorManager]\ntype = ICC\n");

    // pred returns a bool, which adds 0 or 1, so n ends as the number of matching lines.
    auto count = [](const std::string& text, auto pred) {
        std::istringstream in(text);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += pred(line);
        return n;
    };
    auto isSection = [](const std::string& l) { return !l.empty() && l[0] == '['; };
    // The spaces around '=' are part of the match, so a change in how keys are written would drop
    // the count too.
    auto isKey = [](const std::string& l) { return l.find(" = ") != std::string::npos; };
    // The totals catch a key or section that was added or lost without a check of its own; adding
    // one to the format means updating them. The engine has one section fewer because it leaves
    // out ContourCompensate.
    EXPECT_EQ(count(program, isSection), 14);
    EXPECT_EQ(count(program, isKey), 86);

    const std::string engine = saveText(E, defaults(E));
    EXPECT_EQ(count(engine, isSection), 13);
    EXPECT_EQ(count(engine, isKey), 80);
    // The search covers the whole text, so these names may not occur anywhere in the engine's
    // output, in whatever section.
    EXPECT_EQ(engine.find("ContourCompensate"), std::string::npos);
    EXPECT_EQ(engine.find("opacity"), std::string::npos);
    EXPECT_EQ(engine.find("nozzleCnt"), std::string::npos);
    EXPECT_NE(engine.find("isCreateTiff = true\n"), std::string::npos);
    EXPECT_NE(engine.find("\n\n[dither]\n"), std::string::npos);
}

TEST(ConfigParser, SaveWritesAClampedCopyAndForcesIsCreateTiffOffInTheProgram)
{
    slicer_config_t cfg = defaults(P);
    // 5000 lies above the upper bound of 1200, so the text and the record must end up different:
    // 1200 is written while the caller keeps 5000.
    cfg.color.dpiX = 5000;
    // The program's default is already false, so only a record set to true can show that the
    // writer forces the value.
    cfg.color.isCreateTiff = true;
    const std::string text = saveText(P, cfg);
    EXPECT_NE(text.find("dpiX = 1200\n"), std::string::npos);
    EXPECT_NE(text.find("isCreateTiff = false\n"), std::string::npos);
    EXPECT_EQ(cfg.color.dpiX, 5000) << "the caller's record is not changed";
}

// Text goes to the stream as the settings are visited, so an enum value without a name fails
// midway. What was written before it stays, and the output ends right after "type = ".
TEST(ConfigParser, UnnamedEnumValueStopsTheWriteAfterTheKey)
{
    for (Variant v : {P, E}) {
        slicer_config_t cfg = defaults(v);
        // No support type has the value 7, and the clamping done by save does not replace it, so
        // it reaches the name lookup.
        cfg.support.type = static_cast<Ambrine::support_type_t>(7);
        std::ostringstream out;
        try {
            ConfigParser(v).save(out, cfg);
            // FAIL leaves the test function at once; it is reached only if save returns without
            // throwing.
            FAIL() << "saved an unnamed support type";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "bimap<>: invalid key");
        }
        const std::string text = out.str();
        const std::string tail = "[support]\nenable = true\ntype = ";
        // Without this guard a shorter text would make the subtraction below wrap around, and
        // substr would throw instead of giving a readable failure.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
}

// A row pairs a text with the reports expected from it, in order. Each report names the setting as
// section.key, gives the value as written without its comment, and gives the value used instead.
struct FallbackCase {
    const char* name;
    std::string text;
    std::vector<Ambrine::ConfigFallback> expected;
};

// A report is due whenever the value used is not the one written, whether it was clamped, capped
// or unreadable. pixelY = 2000000000 fits an int and is clamped to 25600, while pixelX =
// 99999999999 does not fit and takes the default 5102. "Solid" is reported even though the result
// is solid, because only the lower-case name counts as written. Missing keys and unknown names are
// not reported.
const FallbackCase s_fallbackCases[] = {
    {"zero layer height", "[precision]\nlayerHeight = 0\n", {{"precision.layerHeight", "0", "0.001"}}},
    {"negative layer height", "[precision]\nlayerHeight = -0.02\n", {{"precision.layerHeight", "-0.02", "0.001"}}},
    {"tiny layer height", "[precision]\nlayerHeight = 1e-9\n", {{"precision.layerHeight", "1e-9", "0.001"}}},
    {"nan layer height", "[precision]\nlayerHeight = nan\n", {{"precision.layerHeight", "nan", "0.01"}}},
    {"text layer height", "[precision]\nlayerHeight = fine # best\n", {{"precision.layerHeight", "fine", "0.01"}}},
    {"empty layer height", "[precision]\nlayerHeight =\n", {{"precision.layerHeight", "", "0.01"}}},
    {"general above support", "[precision]\ngeneral = 0.4\nsupport = 0.05\n", {{"precision.general", "0.4", "0.05"}}},
    {"mirrored scale", "[size]\nscaleX = -1\n", {{"size.scaleX", "-1", "0.5"}}},
    {"infinite size", "[poly2img]\nsizeX = inf\n", {{"poly2img.sizeX", "inf", "180"}}},
    {"pixels", "[poly2img]\npixelX = 0\npixelY = 2000000000\n",
     {{"poly2img.pixelX", "0", "256"}, {"poly2img.pixelY", "2000000000", "25600"}}},
    {"pixels past int", "[poly2img]\npixelX = 99999999999\n", {{"poly2img.pixelX", "99999999999", "5102"}}},
    {"zero dpi", "[color]\ndpiX = 0\n", {{"color.dpiX", "0", "180"}}},
    {"fractional dpi", "[color]\ndpiX = 300.5\n", {{"color.dpiX", "300.5", "720"}}},
    {"boolean word", "[support]\nenable = yes\n", {{"support.enable", "yes", "false"}}},
    {"enum in capitals", "[support]\ntype = Solid\n", {{"support.type", "Solid", "solid"}}},
    {"values as written", "[precision]\nlayerHeight = 0.02 # fine\n[support]\nenable = true\ntype = grid\n"
                          "[color]\ndpiX = 300\n[poly2img]\nsizeX = 325\n", {}},
    {"missing keys and unknown ones", "[precision]\nthickness = 0\n[nowhere]\nlayerHeight = 0\n", {}},
};

class ConfigFallbackCase : public ::testing::TestWithParam<FallbackCase> {};

// Runs the engine variant alone, so defaults such as 0.01 for layerHeight and 720 for dpiX are the
// engine's.
TEST_P(ConfigFallbackCase, EngineNamesEveryValueItDidNotTakeAsWritten)
{
    const FallbackCase& c = GetParam();
    std::istringstream in(c.text);
    slicer_config_t cfg{};
    std::vector<Ambrine::ConfigFallback> found;
    ConfigParser(E).load(in, cfg, &found);
    // This has to be an ASSERT: it stops the test on a mismatch, so the loop below never indexes
    // past the end of the expected list.
    ASSERT_EQ(found.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Reports are matched by position, so their order is checked too: in the "pixels" row
        // pixelX must come before pixelY.
        EXPECT_EQ(found[i].key, c.expected[i].key);
        EXPECT_EQ(found[i].text, c.expected[i].text);
        EXPECT_EQ(found[i].used, c.expected[i].used);
    }
    // Reporting changes nothing of what is loaded.
    EXPECT_EQ(cfg, loadText(E, c.text));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ConfigFallbackCase, ::testing::ValuesIn(s_fallbackCases),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             // There is no index in front here, so the names in the table must
                             // stay different after cleaning, as "pixels" and "pixels past int"
                             // do.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Both variants must take each value in the profile exactly as written. A value outside either
// one's range, or spelled in a way one of them cannot read, fails here.
TEST(ConfigParser, ShippedProfileNeedsNoFallbackInEitherVariant)
{
    for (const Variant variant : {P, E}) {
        slicer_config_t cfg{};
        std::vector<Ambrine::ConfigFallback> found;
        ConfigParser(variant).load(QStringLiteral(TES_RESOURCES_DIR "/engine/ambrine.cfg"), cfg, &found);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(found.empty()) << found.front().key;
    }
}

// Keeps the profile and the code in step: changing a program default means saving the profile
// again, and editing the profile by hand means changing the default.
TEST(ConfigParser, ShippedProfileIsTheProgramDefaults)
{
    QFile shipped(QStringLiteral(TES_SOURCE_DIR "/resources/engine/ambrine.cfg"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // This compares bytes, so spacing, key order and number formatting count as well as the
    // values.
    EXPECT_EQ(shipped.readAll().toStdString(), saveText(P, defaults(P)));

    slicer_config_t cfg{};
    // The copy in the resources folder is loaded as well and compared by value, so it too must
    // give the program's defaults.
    ConfigParser(P).load(QStringLiteral(TES_RESOURCES_DIR "/engine/ambrine.cfg"), cfg);
    EXPECT_EQ(cfg, defaults(P));
}

} // namespace
