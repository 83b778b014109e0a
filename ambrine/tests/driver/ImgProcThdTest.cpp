// The layer image thread against a driver that stops early or outpaces a
// failing export: the thread always ends, and the driver learns how.

#include "ColorSource.h"
#include "ModelData.h"
#include "SliceUtils.h"
#include "driver/Export.h"
#include "driver/ImgProcThd.h"
#include "driver/RunRecords.h"
#include "driver/SliceRunState.h"

#include "common/ConfigParser.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

using namespace Ambrine;

namespace {

class ImgProcThdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigParser(Variant::Engine).set_default(m_run.data.config);
        m_run.data.config.poly2img.pixelX = 256;
        m_run.data.config.poly2img.pixelY = 256;
        m_run.data.config.support.enable = false;
        const QString r = QStringLiteral(TES_RESOURCES_DIR) + "/engine/";
        m_options.rgbPath = r + "rgb.icm";
        m_options.cmykPath = r + "cmyk.icc";
        m_options.tablePath = r + "toneTable.txt";
        m_options.colorbinPath = r + "rgb_cmyk.bin";
        m_options.outputDir = m_dir.path();
        Export::reset();
    }
    void TearDown() override { Export::reset(); }
    // The layer store is sized once.
    void initLayers(int n)
    {
        m_run.data.layers.init(n);
        m_run.data.layers.set_cached_layer(0, n);
    }

    SliceRunState m_run;
    model_data_t m_models;
    opt_data_t m_options;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ImgProcThdTest, StopsWhenTheDriverAbandonsTheRun)
{
    initLayers(6);
    ImgProcThd thread(m_models, m_run.data, m_options);
    testing::internal::CaptureStdout();
    thread.start();
    thread.set_ready_layer(0);
    EXPECT_TRUE(thread.wait_proc());
    thread.requestStop();
    const bool ended = thread.wait(60000);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended) << "the thread must not wait for layers that never come";
    EXPECT_FALSE(thread.succeeded());
}

TEST_F(ImgProcThdTest, FailingExportStopsTheDriverAtItsNextWait)
{
    // Far more layers than the driver may run ahead and than can be in
    // flight: the failure of the first shows while the driver is still
    // handing layers over.
    m_options.outputDir = m_dir.filePath("missing/folder"); // no layer file can be written
    ImgProcThd thread(m_models, m_run.data, m_options);
    const int layers = 4 * thread.maxLead + 8;
    initLayers(layers);
    testing::internal::CaptureStdout();
    thread.start();
    bool keptUp = true;
    for (int layer = 0; layer < layers && keptUp; ++layer) {
        thread.set_ready_layer(layer);
        keptUp = thread.wait_proc();
    }
    const bool ended = thread.wait(60000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(keptUp);
    EXPECT_FALSE(thread.succeeded());
    EXPECT_NE(out.find("ambrine_error: SAVE_TZL_FAILED"), std::string::npos) << out;
    EXPECT_EQ(out.find("ambrine_error:"), out.rfind("ambrine_error:")) << "layers in flight behind the failed one stay silent\n"
                                                                        << out;
}

TEST_F(ImgProcThdTest, EmptyLayersMakeACompleteRun)
{
    initLayers(6);
    ImgProcThd thread(m_models, m_run.data, m_options);
    testing::internal::CaptureStdout();
    thread.start();
    for (int layer = 0; layer < 6; ++layer) {
        thread.set_ready_layer(layer);
        ASSERT_TRUE(thread.wait_proc());
    }
    ASSERT_TRUE(thread.wait(120000));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(thread.succeeded());
    for (int i = 0; i <= 5; ++i)
        EXPECT_NE(out.find("slice: " + std::to_string(i) + "/5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CMImageEnd\n"), std::string::npos);
}

TEST_F(ImgProcThdTest, StopWithLayersInFlightLeavesOnlyWholeLeadingArchives)
{
    // Layers drawn and in flight when the driver gives up: the thread ends,
    // and what it leaves is a run of whole archives from the first layer on,
    // none half-written or after a gap.
    const int layers = int(std::thread::hardware_concurrency()) + 8;
    initLayers(layers);
    ImgProcThd thread(m_models, m_run.data, m_options);
    testing::internal::CaptureStdout();
    thread.start();
    bool keptUp = true;
    for (int layer = 0; layer < layers / 2 && keptUp; ++layer) {
        thread.set_ready_layer(layer);
        keptUp = thread.wait_proc();
    }
    thread.requestStop();
    const bool ended = thread.wait(60000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(keptUp) << out;
    EXPECT_FALSE(thread.succeeded());
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    int archives = 0;
    for (const QString& f : files) {
        EXPECT_FALSE(f.endsWith(".part")) << f.toStdString();
        archives += f.endsWith(".zip");
    }
    for (int i = 0; i < archives; ++i)
        EXPECT_TRUE(files.contains(QString("cm-%1.zip").arg(i))) << i;
}

namespace {

// One colour everywhere, every height in one cell: the image thread draws
// as many layers at once as it may.
class OneCellColours : public ColorSource {
public:
    void prepare_color_data(const model_data_t&, int) override {}
    int64_t colourCell(int) const override { return 0; }
    bool get_color(int, const Point3i32&, int& mode, uint32_t& color) const override
    {
        mode = 1;
        color = 0xff336699u;
        return true;
    }
};

} // namespace

TEST_F(ImgProcThdTest, ACraftFailureInOneLayerEndsTheRunWithNothingWrittenAfterIt)
{
    // Every layer holds a model square; layer k's part lacks its outline, so
    // drawing it throws while the layers around it are drawn and earlier
    // ones are halftoned. The run ends with that error once, and the
    // archives left are whole and all below k.
    OneCellColours colours;
    m_run.data.colorData = &colours;
    m_models.meshRefs.emplace_back();
    ImgProcThd thread(m_models, m_run.data, m_options);
    const int layers = 4 * thread.maxLead + 8;
    const int k = thread.maxLead + thread.drawAtOnce / 2 + 1;
    initLayers(layers);
    const Paths square{{{-20000, -20000}, {20000, -20000}, {20000, 20000}, {-20000, 20000}}};
    for (int n = 0; n < layers; ++n)
        SliceUtils::insertVolume(m_run.data, n, square, volume_type_t::model,
                                 n == k ? part_poly_type_t::interior : part_poly_type_t::outline);
    testing::internal::CaptureStdout();
    thread.start();
    bool keptUp = true;
    for (int layer = 0; layer < layers && keptUp; ++layer) {
        thread.set_ready_layer(layer);
        keptUp = thread.wait_proc();
    }
    const bool ended = thread.wait(120000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(keptUp) << "the driver hears of the failure";
    EXPECT_FALSE(thread.succeeded());
    const std::string error = "invalid FlatMap<K, T> key.";
    EXPECT_NE(out.find(error), std::string::npos) << out;
    EXPECT_EQ(out.find(error), out.rfind(error)) << out;
    EXPECT_EQ(out.find("slice: " + std::to_string(k) + "/"), std::string::npos) << out;
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    int archives = 0;
    for (const QString& f : files) {
        EXPECT_FALSE(f.endsWith(".part")) << f.toStdString();
        const auto m = QRegularExpression("^cm-(\\d+)\\.zip$").match(f);
        if (m.hasMatch()) {
            ++archives;
            EXPECT_LT(m.captured(1).toInt(), k) << f.toStdString();
        }
    }
    for (int i = 0; i < archives; ++i)
        EXPECT_TRUE(files.contains(QString("cm-%1.zip").arg(i))) << i;
}
