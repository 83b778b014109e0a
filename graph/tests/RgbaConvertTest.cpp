/*
 * Checks the colour converter from three sides: real ICC profiles with the shipped tone table,
 * small resource folders built for one test, and the ink arithmetic on its own through the static
 * pixel function. Most tests point a converter at a folder, let it overwrite RGBA bytes in place,
 * and compare both the return value and the bytes. Failure cases matter as much as success,
 * because a refused conversion has to leave the caller's colours as they were. The closing test
 * recomputes the result with an external tool and skips itself if that tool gives no rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <atomic>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "graph/Color.h"
#include "graph/RgbaConvert.h"

namespace graph {
namespace {

QString shippedResources()
{
    return QString(TES_RESOURCES_DIR);
}

// A resources folder with the shipped profiles and a tone table of our own.
class ToneTableDir
{
public:
    // The folders are made first, since neither QFile::copy nor std::ofstream creates them. The
    // stream is a temporary, so the table is flushed and closed before the constructor returns and
    // a converter can read it.
    explicit ToneTableDir(const std::string& table)
    {
        QDir(m_dir.path()).mkpath("engine/iccprofile");
        for (const char* name : {"sRGB Color Space Profile.icm", "cmyk.icm"})
            QFile::copy(shippedResources() + "/engine/iccprofile/" + name,
                        m_dir.path() + "/engine/iccprofile/" + name);
        std::ofstream(m_dir.path().toStdString() + "/engine/toneTable.txt") << table;
    }
    QString path() const { return m_dir.path(); }

private:
    // Deletes the folder on destruction, so this object has to outlive the converters that read
    // from its path.
    QTemporaryDir m_dir;
};

// Row i holds i in five columns, so a lookup changes nothing. With suffix "," row 7 reads
// "7,7,7,7,7,".
std::string identityRows(int n, const std::string& suffix = "")
{
    std::ostringstream out;
    for (int i = 0; i < n; ++i)
        out << i << ',' << i << ',' << i << ',' << i << ',' << i << suffix << '\n';
    return out.str();
}

TEST(RgbaConvert, ShipsTheProfilesWhereTheEngineLooks)
{
    RgbaConvert convert(shippedResources());
    EXPECT_TRUE(QFile::exists(convert.srgbProfilePath())) << convert.srgbProfilePath().toStdString();
    EXPECT_TRUE(QFile::exists(convert.cmykProfilePath()));
    EXPECT_TRUE(convert.srgbProfilePath().endsWith("engine/iccprofile/sRGB Color Space Profile.icm"));
    EXPECT_TRUE(convert.isToneTableLoaded());
    // The default construction finds the same bundle folder from the program's own folder.
    EXPECT_EQ(QDir(RgbaConvert::resourcesDir()).canonicalPath(), QDir(shippedResources()).canonicalPath());
}

TEST(RgbaConvert, ToneTableNeedsExactly256Rows)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool loaded;
    };
    // In the six-number case, skipping the bad row would still leave 100 + 156 = 256 good ones, so
    // the expected false shows that reading stops there. In the last case the odd row has to
    // count, or only 255 would remain.
    const Case cases[] = {
        {"255 rows", identityRows(255), false},
        {"256 rows and more", identityRows(256) + identityRows(10), true},
        {"trailing comma still five parts", identityRows(256, ","), true},
        {"six numbers end the table", identityRows(100) + "1,2,3,4,5,6\n" + identityRows(156), false},
        {"not a number reads as 0", "x,1,2,3,4\n" + identityRows(255), true},
    };
    for (const auto& c : cases) {
        ToneTableDir dir(c.text);
        RgbaConvert convert(dir.path());
        EXPECT_EQ(convert.isToneTableLoaded(), c.loaded) << c.name;
        std::vector<unsigned char> px = {10, 20, 30, 255};
        // The profiles are present in each case, so a refused conversion here comes from the table
        // alone.
        EXPECT_EQ(convert.convert(px), c.loaded) << c.name;
    }
}

TEST(RgbaConvert, InkRuleAndToneTable)
{
    // An identity table, so that any change in the values comes from the ink rule.
    RgbaConvert::ToneTable table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = {float(i), float(i), float(i), float(i), float(i)};
    struct Case
    {
        unsigned char in[5];
        unsigned char out[5];
    };
    // Clamps, then rounds to nearest by adding 0.5 before the cast. For black 230, 100 * (1 - 0.4
    // * 230 / 255) is 63.92 and becomes 64. For black 225, the 0.25 factor gives 77.94, which
    // becomes 78.
    const auto f = [](float v) { return (unsigned char)(std::min(255.0f, std::max(0.0f, v)) + 0.5f); };
    const Case cases[] = {
        // Black above 225: colours thinned by 0.4 k/255, black unchanged.
        {{100, 50, 0, 230, 7}, {f(100 * (1 - 0.4f * 230 / 255)), f(50 * (1 - 0.4f * 230 / 255)), 0, 230, 7}},
        // At 225: 0.25 factors, black thinned by the strongest colour.
        {{100, 50, 0, 225, 0},
         {f(100 * (1 - 0.25f * 225 / 255)), f(50 * (1 - 0.25f * 225 / 255)), 0, f(225 * (1 - 0.25f * 100 / 255)), 0}},
        {{0, 0, 0, 0, 128}, {0, 0, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        unsigned char p[5];
        std::copy(std::begin(c.in), std::end(c.in), p);
        RgbaConvert::processPixel(p, table, true);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p[i], c.out[i]) << "channel " << i;
    }
    // The table maps each channel through its own column.
    table[100][1] = 50;
    // The value picks the row and the first channel reads column 1, so 100 finds the 50 set above.
    // With black at 0 the thinning factor is 1 and leaves it alone.
    unsigned char p[5] = {100, 0, 0, 0, 0};
    RgbaConvert::processPixel(p, table, true);
    EXPECT_EQ(p[0], 50);
}

TEST(RgbaConvert, EmptyArrayAndFailuresHandBackTheInput)
{
    RgbaConvert convert(shippedResources());
    // Starts non-empty, to show that an empty input clears old results and still counts as
    // success.
    std::vector<std::uint32_t> out{1, 2, 3};
    EXPECT_TRUE(convert.convertFromColorArray({}, out));
    EXPECT_TRUE(out.empty());

    QTemporaryDir empty;
    RgbaConvert missing(empty.path());
    // Starts at 0, so finding the input here afterwards proves the failing call wrote it.
    std::uint32_t packed = 0;
    EXPECT_FALSE(missing.convertFromUniform(0x80112233u, packed));
    EXPECT_EQ(packed, 0x80112233u);

    // Tone table present, profiles missing: false and the colour unchanged.
    QTemporaryDir noProfiles;
    QDir(noProfiles.path()).mkpath("engine");
    std::ofstream(noProfiles.path().toStdString() + "/engine/toneTable.txt") << identityRows(256);
    RgbaConvert noIcc(noProfiles.path());
    ASSERT_TRUE(noIcc.isToneTableLoaded());
    std::vector<std::uint32_t> in{0xff0000ffu};
    EXPECT_FALSE(noIcc.convertFromColorArray(in, out));
    EXPECT_EQ(out, in);
}

TEST(RgbaConvert, TransparentPixelKeepsAlphaAndImagesConvert)
{
    RgbaConvert convert(shippedResources());
    std::vector<unsigned char> px = {200, 30, 30, 0};
    ASSERT_TRUE(convert.convert(px));
    EXPECT_EQ(px[3], 0);
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30, 255));
    QImage out;
    ASSERT_TRUE(convert.convertFromImage(image, out));
    EXPECT_EQ(out.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(out.size(), image.size());
    std::vector<unsigned char> one = {200, 30, 30, 255};
    ASSERT_TRUE(convert.convert(one));
    // Compares the last pixel of the last row, which goes wrong if rows or columns are miscounted.
    EXPECT_EQ(out.pixelColor(2, 1), QColor(one[0], one[1], one[2], one[3]));
}

TEST(RgbaConvert, ReplacedProfilesTakeEffectOnTheNextCall)
{
    // A private copy of the resources, because this test deletes and replaces a profile.
    ToneTableDir dir(identityRows(256));
    RgbaConvert convert(dir.path());
    std::vector<unsigned char> first = {40, 90, 160, 255};
    ASSERT_TRUE(convert.convert(first));
    const QString cmyk = dir.path() + "/engine/iccprofile/cmyk.icm";
    const QString other = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
    if (!QFile::exists(other))
        GTEST_SKIP() << "no second CMYK profile";
    // QFile::copy does not overwrite an existing file, so the old profile has to go first.
    QFile::remove(cmyk);
    ASSERT_TRUE(QFile::copy(other, cmyk));
    std::vector<unsigned char> second = {40, 90, 160, 255};
    ASSERT_TRUE(convert.convert(second));
    EXPECT_NE(first, second);
    QFile::remove(cmyk);
    // With the profile gone the next call must fail, even though the same converter succeeded just
    // before.
    std::vector<unsigned char> third = {40, 90, 160, 255};
    EXPECT_FALSE(convert.convert(third));
    EXPECT_EQ(third, (std::vector<unsigned char>{40, 90, 160, 255}));
}

TEST(RgbaConvert, ConcurrentCallsAgree)
{
    RgbaConvert convert(shippedResources());
    std::vector<unsigned char> expected = {10, 200, 60, 255, 240, 20, 20, 128};
    ASSERT_TRUE(convert.convert(expected));
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // A fresh buffer each round, since convert overwrites its argument.
                std::vector<unsigned char> px = {10, 200, 60, 255, 240, 20, 20, 128};
                if (!convert.convert(px) || px != expected)
                    ++mismatches;
            }
        });
    // The threads use locals of this test by reference, so they must end before the count is read
    // and the locals go away.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}

// transicc (Little CMS's own tool) on the same profiles, with the ink rule
// applied between its two runs, must agree with the converter.
std::vector<std::vector<double>> runTransicc(const QString& in, const QString& out, const std::string& input)
{
    // An empty result means the program could not be started or printed no numbers; the caller
    // turns that into a skip.
    QProcess p;
    p.start("transicc", {"-i", in, "-o", out, "-t", "0", "-n"});
    if (!p.waitForStarted())
        return {};
    p.write(input.c_str());
    // End of input tells the tool that no more colours follow; without it the wait below would run
    // into its timeout.
    p.closeWriteChannel();
    p.waitForFinished();
    std::vector<std::vector<double>> rows;
    std::istringstream text(p.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        std::vector<double> values;
        double v;
        // Stops at the first field that is not a number, so a line starting with text gives no
        // row.
        while (fields >> v)
            values.push_back(v);
        if (!values.empty())
            rows.push_back(values);
    }
    return rows;
}

TEST(RgbaConvert, AgreesWithTransicc)
{
    RgbaConvert convert(shippedResources());
    const std::vector<std::array<int, 3>> colours = {
        {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {128, 128, 128}, {250, 240, 200}, {40, 90, 160}};
    std::string forwardInput;
    for (const auto& c : colours)
        forwardInput += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    const auto cmyk = runTransicc(convert.srgbProfilePath(), convert.cmykProfilePath(), forwardInput);
    if (cmyk.empty())
        GTEST_SKIP() << "transicc not available";
    // Rows and colours are matched by index from here on, so the counts must agree.
    ASSERT_EQ(cmyk.size(), colours.size());

    RgbaConvert::ToneTable identity(256);
    for (int i = 0; i < 256; ++i)
        identity[i] = {float(i), float(i), float(i), float(i), float(i)};
    std::string backInput;
    for (const auto& row : cmyk) {
        unsigned char p[5];
        for (int i = 0; i < 4; ++i)
            p[i] = (unsigned char)std::lround(row[i] * 2.55);
        // The pixel function takes five channels, so the fifth needs a value, though only four are
        // sent back.
        p[4] = 255;
        RgbaConvert::processPixel(p, identity, true);
        for (int i = 0; i < 4; ++i)
            backInput += std::to_string(p[i] / 2.55) + (i < 3 ? " " : "\n");
    }
    const auto rgb = runTransicc(convert.cmykProfilePath(), convert.srgbProfilePath(), backInput);
    ASSERT_EQ(rgb.size(), colours.size());

    for (std::size_t i = 0; i < colours.size(); ++i) {
        std::vector<unsigned char> px = {(unsigned char)colours[i][0], (unsigned char)colours[i][1],
                                         (unsigned char)colours[i][2], 255};
        ASSERT_TRUE(convert.convert(px));
        // A tolerance of 4 levels leaves room for the byte rounding between the two runs.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(px[ch], rgb[i][ch], 4.0) << "colour " << i << " channel " << ch;
        EXPECT_EQ(px[3], 255);
    }
}

} // namespace
} // namespace graph
