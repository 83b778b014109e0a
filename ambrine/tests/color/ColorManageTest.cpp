/*
 * Covers the way from RGBA pixels to five ink channels: conversion through ICC profiles, the same
 * conversion by lookup table, tone correction, the white channel, and the seedable random numbers.
 * Pixels go in with a stride of four bytes and come out with five. The loaded lookup table is a
 * static shared by all ColorManage objects, and a lookup loads a file only while that table is
 * empty. Tests that touch it therefore clear it, so that no table leaks into the next test.
 */
#include "color/ColorManage.h"

#include "HalftoneFixture.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

using namespace Ambrine;

namespace {

using halftone_test::kEngineResources;
const std::string kRgb = kEngineResources + "rgb.icm";
const std::string kCmyk = kEngineResources + "cmyk.icc";

struct Cmyka {
    uint8_t c, m, y, k, extra;
};

// Converts one opaque pixel. The fifth output byte is preset to `extra`, so a caller can see
// whether the conversion touched it. A false result is recorded as a test failure, but the bytes
// are still returned.
Cmyka iccConvert(uint8_t r, uint8_t g, uint8_t b, uint8_t extra = 0)
{
    const uint8_t src[4] = {r, g, b, 255};
    uint8_t dst[5] = {0, 0, 0, 0, extra};
    uint32_t n = 1;
    EXPECT_TRUE(ColorManage().rgbaToCMYKA(kRgb.c_str(), kCmyk.c_str(), src, n, dst));
    return {dst[0], dst[1], dst[2], dst[3], dst[4]};
}

// Writes a table file: an 80-byte header with the text at 0, v64 at 64, the count at 68 and the
// data offset at 72, then four bytes per entry. The count and the real number of entries are
// separate arguments, and extraBytes appends zeros, so a file can be made to contradict its
// header. The text must fit in the first 64 bytes.
void writeTable(const std::string& path, const char* text, uint16_t v64, uint32_t n, size_t entries, int extraBytes = 0)
{
    std::vector<char> file(80 + entries * 4 + size_t(extraBytes), 0);
    std::memcpy(file.data(), text, std::strlen(text));
    std::memcpy(file.data() + 64, &v64, 2);
    std::memcpy(file.data() + 68, &n, 4);
    const uint64_t offset = 80;
    std::memcpy(file.data() + 72, &offset, 8);
    // Payload bytes simply count up, so entry 2 holds 8, 9, 10 and 11.
    for (size_t i = 0; i < entries * 4; ++i)
        file[80 + i] = char(i);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // helper returns.
    std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
}

} // namespace

TEST(ColorManageTest, IccRoadGivesSaneInks)
{
    const Cmyka white = iccConvert(255, 255, 255);
    // The bytes are promoted to int before adding, so these sums can pass 255 without wrapping.
    EXPECT_LE(white.c + white.m + white.y + white.k, 6);
    const Cmyka black = iccConvert(0, 0, 0);
    EXPECT_GT(black.k, 150);
    EXPECT_GT(black.c + black.m + black.y + black.k, 500);
    const Cmyka red = iccConvert(255, 0, 0);
    EXPECT_GT(red.m, 180);
    EXPECT_GT(red.y, 180);
    EXPECT_LT(red.c, 40);
    const Cmyka green = iccConvert(0, 255, 0);
    EXPECT_GT(green.c, 150);
    EXPECT_GT(green.y, 180);
    EXPECT_LT(green.m, 60);
    const Cmyka blue = iccConvert(0, 0, 255);
    EXPECT_GT(blue.c, 150);
    EXPECT_GT(blue.m, 150);
    EXPECT_LT(blue.y, 60);
    // Lighter greys take less ink.
    const Cmyka dark = iccConvert(64, 64, 64), light = iccConvert(192, 192, 192);
    EXPECT_GT(dark.c + dark.m + dark.y + dark.k, light.c + light.m + light.y + light.k);
    // The fifth byte is the caller's.
    EXPECT_EQ(iccConvert(10, 20, 30, 77).extra, 77);
}

TEST(ColorManageTest, IccRoadRefusesMissingProfiles)
{
    const uint8_t src[4] = {1, 2, 3, 255};
    uint8_t dst[5] = {};
    uint32_t n = 1;
    ColorManage cm;
    try {
        cm.rgbaToCMYKA("/nonexistent/rgb.icm", kCmyk.c_str(), src, n, dst);
        // Reached only if nothing was thrown; FAIL also leaves the test.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "open iccRgb or iccCmyk failed.");
    }
    EXPECT_THROW(cm.rgbaToCMYKA(kRgb.c_str(), "/nonexistent/cmyk.icc", src, n, dst), std::runtime_error);
}

TEST(ColorManageTest, ShippedTableMatchesIccRoad)
{
    ColorManage cm;
    ASSERT_TRUE(cm.loadBinToMemory(kEngineResources + "rgb_cmyk.bin"));
    // One entry for each 24-bit RGB value, 16777216 in all.
    ASSERT_EQ(ColorManage::cmykCacheData.size(), size_t(1) << 24);
    // The fixed seed makes every run compare the same 500 pixels.
    std::mt19937 gen(3);
    std::vector<uint8_t> src(4 * 500);
    for (auto& b : src)
        b = uint8_t(gen());
    std::vector<uint8_t> viaTable(5 * 500, 0), viaIcc(5 * 500, 0);
    // The path is not opened because the table is already in memory.
    ASSERT_TRUE(cm.rgb2CmykaByAIBin("ignored once loaded", src.data(), 500, viaTable.data()));
    uint32_t n = 500;
    ASSERT_TRUE(cm.rgbaToCMYKA(kRgb.c_str(), kCmyk.c_str(), src.data(), n, viaIcc.data()));
    // The two ways may differ by one step per byte. The fifth bytes are compared too; both buffers
    // start at zero.
    for (size_t i = 0; i < viaIcc.size(); ++i)
        EXPECT_NEAR(viaTable[i], viaIcc[i], 1) << "byte " << i;
    ColorManage::cmykCacheData.clear();
}

TEST(ColorManageTest, ColorTableFileChecks)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/";
    struct Case {
        const char* name;
        const char* text;
        uint16_t v64;
        uint32_t n;
        size_t entries;
        int extra;
        bool loads;
        const char* message;
    } cases[] = {
        {"good", "#Tessaro small", 1, 3, 3, 0, true, ""},
        {"empty", "#Tessaro ", 1, 0, 0, 0, true, ""},
        {"noblank", "#Tessaro", 1, 3, 3, 0, false, "not valid rgb cmyk bin file\n"},
        {"version", "#Tessaro x", 2, 3, 3, 0, false, "not valid rgb cmyk bin file\n"},
        {"long", "#Tessaro x", 1, 3, 3, 1, false, "invalid rgb cmyk bin file\n"},
    };
    // Each case is saved under its own name, and "good" and "empty" are read again further down.
    // The bad files miss the blank after the tag, carry another version number, or are one byte
    // too long; the last has its own message. A table with no entries still loads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTable(base + c.name, c.text, c.v64, c.n, c.entries, c.extra);
        ColorManage cm;
        testing::internal::CaptureStdout();
        EXPECT_EQ(cm.loadBinToMemory(base + c.name), c.loads);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    ColorManage cm;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cm.loadBinToMemory(base + "missing"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open rgb cmyk bin file error\n");

    // Lookup by R * 65536 + G * 256 + B; alpha ignored; beyond N throws.
    ColorManage::cmykCacheData.clear();
    // The first pixel has index 2 and reads bytes 8 to 11, with its alpha of 9 playing no part.
    // The second has index 0, and its output starts at byte 5.
    const uint8_t src[8] = {0, 0, 2, 9, 0, 0, 0, 0};
    uint8_t dst[10] = {};
    ASSERT_TRUE(cm.rgb2CmykaByAIBin(base + "good", src, 2, dst));
    EXPECT_EQ(dst[0], 8);
    EXPECT_EQ(dst[3], 11);
    EXPECT_EQ(dst[4], 0);
    EXPECT_EQ(dst[5], 0);
    // Index 3 is the first one past a table of three entries.
    const uint8_t beyond[4] = {0, 0, 3, 255};
    EXPECT_THROW(cm.rgb2CmykaByAIBin(base + "good", beyond, 1, dst), std::runtime_error);
    // An empty table reloads on every call and fails the first pixel.
    ColorManage::cmykCacheData.clear();
    EXPECT_THROW(cm.rgb2CmykaByAIBin(base + "empty", src, 1, dst), std::runtime_error);
    // With no pixels there is no lookup to fail, so the empty table is good enough here.
    EXPECT_TRUE(cm.rgb2CmykaByAIBin(base + "empty", src, 0, dst));
    testing::internal::CaptureStdout();
    // The file is loaded before any pixel is looked at, so a missing one fails even for zero
    // pixels.
    EXPECT_FALSE(cm.rgb2CmykaByAIBin(base + "missing", src, 0, dst));
    testing::internal::GetCapturedStdout();
    ColorManage::cmykCacheData.clear();
}

TEST(ColorManageTest, ToneTableRows)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, int rows, const char* extraLine = nullptr) {
        std::ofstream out(dir.path().toStdString() + "/" + name);
        for (int i = 0; i < rows; ++i) {
            // Five numbers with an empty field after the first; such a line still counts as a row.
            out << i << ",," << i << "," << i << "," << i << "," << i << "\n";
            if (i == 0 && extraLine)
                out << extraLine << "\n";
        }
        return dir.path() + "/" + name;
    };
    float table[256][5] = {};
    ColorManage cm;
    EXPECT_EQ(cm.loadCMYKLinearTable(write("t255", 255), table), 255);
    // Rows beyond 256 are not counted, which matches the size of the table.
    EXPECT_EQ(cm.loadCMYKLinearTable(write("t257", 257), table), 256);
    // Reading stops at the first line with too few numbers: row 0 counts, the four-number line
    // ends the table, and the nine good rows after it are not reached.
    EXPECT_EQ(cm.loadCMYKLinearTable(write("short", 10, "1,2,3,4"), table), 1);
    EXPECT_EQ(cm.loadCMYKLinearTable(write("word", 1, "x,1,2,3,4"), table), 2);
    // The word was stored as 0. Row 1 held 1 here from the 257-row file, so the zero was really
    // written by this load.
    EXPECT_EQ(table[1][0], 0.0f);
    EXPECT_EQ(table[1][4], 4.0f);
    EXPECT_EQ(cm.loadCMYKLinearTable(dir.path() + "/missing", table), 0);
}

TEST(ColorManageTest, ToneCorrectionInterpolates)
{
    float table[256][5];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 5; ++c)
            table[i][c] = float(i) * 0.5f + float(c);
    // Column 0 is skipped: channel c is corrected by column c + 1, which is why the expected
    // values end in + 1 to + 4.
    ColorManage cm;
    float px[5] = {200.0f, 254.5f, 255.0f, 0.0f, 42.0f};
    cm.cmykAdjustLinear(px, table);
    EXPECT_FLOAT_EQ(px[0], 100.0f + 1.0f);
    // 254.5 falls halfway between rows 254 and 255, giving 127.25 plus the column's 2.
    EXPECT_FLOAT_EQ(px[1], (127.0f + 127.5f) / 2.0f + 2.0f);
    // 255 is the last row, so there is no next row to blend with.
    EXPECT_FLOAT_EQ(px[2], 127.5f + 3.0f);
    EXPECT_FLOAT_EQ(px[3], 4.0f);
    // The fifth channel passes through unchanged.
    EXPECT_FLOAT_EQ(px[4], 42.0f);
}

TEST(ColorManageTest, WhiteChannelFillsTheRest)
{
    // The pixel is adjusted in place, and the 9 in the fifth slot shows that its old value is
    // replaced. In the last case each ink drops from 127.5 to 95.625 and white takes 63.75, so the
    // total is 255 again.
    struct Case {
        float in[5];
        float out[5];
    } cases[] = {
        {{0, 0, 0, 0, 9}, {0, 0, 0, 0, 255}},
        {{255, 0, 0, 0, 9}, {255, 0, 0, 0, 0}},
        {{127.5f, 127.5f, 0, 0, 9}, {95.625f, 95.625f, 0, 0, 63.75f}},
    };
    ColorManage cm;
    for (auto& c : cases) {
        cm.cmykAdjust(c.in, 255.0f, cmInkControl_t());
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(c.in[k], c.out[k], 0.01f) << k;
    }
    // These inks add up to 300, more than the limit; inks and white together must still come to
    // 255.
    float px[5] = {30, 60, 90, 120, 0};
    cm.cmykAdjust(px, 255.0f, cmInkControl_t());
    EXPECT_NEAR(px[0] + px[1] + px[2] + px[3] + px[4], 255.0f, 0.01f);
}

TEST(ColorManageTest, RandomIsUniformInRangeAndSeedable)
{
    // Both bounds are included, so a range of one value returns that value.
    EXPECT_EQ(CMUtils::rand(3, 3), 3);
    CMUtils::seed(11);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i)
        a.push_back(CMUtils::rand(0, 7));
    // The generator is shared state: seeding it again with the same number must replay the same 20
    // draws.
    CMUtils::seed(11);
    for (int i = 0; i < 20; ++i)
        b.push_back(CMUtils::rand(0, 7));
    EXPECT_EQ(a, b);
    for (int v : a) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 7);
    }
}
