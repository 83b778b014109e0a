// The voxel export's set-up: the resource configuration with its comment
// rule, the checks of supportMethod and blueSize, the voxel size and the
// blue-noise table.
#include "TestApp.h"

#include "Grid.h"

#include "common/ConfigParser.h"
#include "common/SlicerConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs Grid::init on a temporary resource folder and checks the configuration, the voxel size and
// the blue-noise samples it leaves behind. Grid holds these as static state shared by the tests,
// so SetUp points it at a new folder and TearDown takes that setting back. SetUp writes a valid 32
// table but no default.cfg; a test writes its own text before calling init(), which also returns
// the printed messages.
class GridConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
        Grid::setResourceFolder(m_dir.path());
        Ambrine::ConfigParser().set_default(m_config);
        // These give the voxel sizes expected later: 100 / 1000 = 0.1 in x, 50 / 250 = 0.2 in y,
        // and the layer height 0.03 in z.
        m_config.poly2img.sizeX = 100.0f;
        m_config.poly2img.pixelX = 1000;
        m_config.poly2img.sizeY = 50.0f;
        m_config.poly2img.pixelY = 250;
        m_config.precision.layerHeight = 0.03f;
        writeTable(32, 32 * 32 * 32);
    }
    void TearDown() override { Grid::setResourceFolder(QString()); }

    void writeConfig(const std::string& text)
    {
        QFile f(m_dir.filePath("default.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
    }
    // n goes only into the file name and floats sets the length, so a test can write a table too
    // short for its name: writeTable(32, 1000) gives 4000 bytes instead of 131072.
    void writeTable(int n, std::size_t floats)
    {
        std::vector<float> values(floats);
        // The samples repeat after 1000 and stay below 1, so sample 1001 is 0.001.
        for (std::size_t i = 0; i < floats; ++i)
            values[i] = float(i % 1000) / 1000.0f;
        QFile f(m_dir.filePath(QStringLiteral("blue_noise_%1_1.1_1.bin").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(values.data()), qint64(values.size() * sizeof(float)));
    }
    // Nothing between the start of the captures and their end may return early, or the streams
    // would stay redirected. The text has stdout before stderr, whatever the order of printing.
    bool init(std::string* printed = nullptr)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool ok = Grid::init(m_config);
        const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        if (printed)
            *printed = out;
        return ok;
    }

    QTemporaryDir m_dir;
    Ambrine::slicer_config_t m_config{};
};

const char* kBase = "[dither]\nblueSize=32\nsupportMethod=0\n";

TEST_F(GridConfigTest, ChecksOfSupportMethodAndBlueSize)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* line;
    };
    // The text in line has to appear in the output for accepted and refused configurations alike.
    // A missing supportMethod is accepted, a missing blueSize is not.
    const std::vector<Case> cases = {
        {"plain", kBase, true, "blueSize=32"},
        {"no blueSize", "[dither]\nsupportMethod=0\n", false, "blueSize should be 32 or 128"},
        {"blueSize 64", "[dither]\nblueSize=64\n", false, "blueSize should be 32 or 128"},
        {"blueSize 128", "[dither]\nblueSize=128\n", true, "Loaded blue noise with 2097152 samples"},
        {"supportMethod -1", "[dither]\nblueSize=32\nsupportMethod=-1\n", false, "supportMethod should be 0 or 1"},
        {"supportMethod 2", "[dither]\nblueSize=32\nsupportMethod=2\n", false, "supportMethod should be 0 or 1"},
        {"supportMethod 1", "[dither]\nblueSize=32\nsupportMethod=1\n", true, "Loaded blue noise with 32768"},
        {"supportMethod missing", "[dither]\nblueSize=32\n", true, "Loaded blue noise with 32768 samples"},
        {"blueSize after a comment", "[dither]\nblueSize=32 # the small table\n", true, "blueSize=32"},
    };
    // The blueSize 128 case needs this table, as SetUp writes only the 32 one; 128 cubed is the
    // 2097152 samples in its message.
    writeTable(128, std::size_t(128) * 128 * 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig(c.text);
        std::string printed;
        EXPECT_EQ(init(&printed), c.ok);
        EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
    }
}

TEST_F(GridConfigTest, CommentsEndAtTheLineUnlessTheSignFollowsAQuote)
{
    // The sign after true starts a comment, while the one directly after the quote belongs to the
    // value.
    writeConfig("# settings\n[dither]\nblueSize=32\nhalvePixel=true # not false\ninputDir=\"#side\"\n"
                "[poly2img]\nhalvePixelYOnly=true\n");
    ASSERT_TRUE(init());
    EXPECT_TRUE(Grid::cfg.halvePixel);
    EXPECT_TRUE(Grid::cfg.halvePixelYOnly);
    EXPECT_EQ(Grid::cfg.inputDir, QStringLiteral("#side"));
    // Not set in the text above, so this is the value used when the key is absent.
    EXPECT_EQ(Grid::cfg.nearestFaceNormalMethod, 1);
    EXPECT_EQ(Grid::cfg.blueSizeSquared, 1024);
}

TEST_F(GridConfigTest, HalvePixelPairsAndVoxelSize)
{
    struct Case {
        bool halve, yOnly;
        float x;
    };
    // The x size doubles from 0.1 to 0.2 only when both switches are on; y and z keep their values
    // in all four cases.
    for (const Case& c : {Case{false, false, 0.1f}, Case{true, false, 0.1f}, Case{false, true, 0.1f},
                          Case{true, true, 0.2f}}) {
        SCOPED_TRACE(std::to_string(c.halve) + "/" + std::to_string(c.yOnly));
        // kBase ends inside [dither], so halvePixel lands in that section and the second switch
        // needs its own header.
        writeConfig(std::string(kBase) + "halvePixel=" + (c.halve ? "true" : "false") +
                    "\n[poly2img]\nhalvePixelYOnly=" + (c.yOnly ? "true" : "false") + "\n");
        ASSERT_TRUE(init());
        EXPECT_FLOAT_EQ(Grid::voxelSize_[0], c.x);
        EXPECT_FLOAT_EQ(Grid::voxelSize_[1], 0.2f);
        EXPECT_FLOAT_EQ(Grid::voxelSize_[2], 0.03f);
    }
    EXPECT_EQ(Grid::cfg.resolutionX, 254);
    // Still the full count, although the last case doubled the voxel width.
    EXPECT_EQ(Grid::cfg.pixelX, 1000);
    EXPECT_EQ(Grid::cfg.raftLayerOffset, -m_config.raft.layerCnt);
}

TEST_F(GridConfigTest, BlueNoiseTableLoadsWholeOrNotAtAll)
{
    writeConfig(kBase);
    ASSERT_TRUE(init());
    // Stops here on a wrong size, as the next line reads sample 1001.
    ASSERT_EQ(Grid::blueNoise_.size(), 32768u);
    EXPECT_FLOAT_EQ(Grid::blueNoise_[1001], 0.001f);

    // A short table fails and leaves nothing of an earlier run behind.
    writeTable(32, 1000);
    std::string printed;
    EXPECT_FALSE(init(&printed));
    EXPECT_NE(printed.find("Failed to read blue noise."), std::string::npos);
    EXPECT_NE(printed.find("Grid::init load 32 blue noise failed"), std::string::npos);
    EXPECT_TRUE(Grid::blueNoise_.empty());

    // With the file gone the failure is in opening, not in reading, and carries a different
    // message.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("blue_noise_32_1.1_1.bin")));
    EXPECT_FALSE(init(&printed));
    EXPECT_NE(printed.find("Failed to open file: "), std::string::npos);
    EXPECT_NE(printed.find("Grid::init load 32 blue noise failed, blueNoisePath = "), std::string::npos);
}

TEST_F(GridConfigTest, MissingConfigurationFails)
{
    std::string printed;
    // SetUp wrote no default.cfg and this test adds none, so the open fails.
    EXPECT_FALSE(init(&printed));
    EXPECT_NE(printed.find("Grid::readConfig open file failed path:"), std::string::npos);
}

TEST_F(GridConfigTest, ShippedConfigurationAndTablesLoad)
{
    // Drops the folder from SetUp, so that init reads the shipped resources.
    Grid::setResourceFolder(QString());
    EXPECT_EQ(Grid::resourceFolder(), QDir::cleanPath(QStringLiteral(TES_RESOURCES_DIR)));
    ASSERT_TRUE(init());
    EXPECT_EQ(Grid::cfg.blueSize, 32);
    EXPECT_EQ(Grid::cfg.supportMethod, 0);
    EXPECT_EQ(Grid::blueNoise_.size(), 32768u);
    // Stops at the first sample outside 0 to 1, with 1 itself excluded; a NaN fails both
    // comparisons and is caught too.
    for (float v : Grid::blueNoise_)
        ASSERT_TRUE(v >= 0.0f && v < 1.0f);
}

} // namespace
