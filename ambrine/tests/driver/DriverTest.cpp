// The engine's option reader, configuration checks, transparency settings,
// image lists and progress reporting.

#include "driver/AmbrineInst.h"
#include "driver/Export.h"
#include "driver/ImgProcThd.h"
#include "driver/OptParser.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include "common/ConfigParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Ambrine;

namespace {

slicer_config_t defaults()
{
    slicer_config_t cfg;
    ConfigParser(Variant::Engine).set_default(cfg);
    return cfg;
}

// The option reader's help text asks the application for its name.
class OptParserTest : public ::testing::Test {
protected:
    int m_argc = 1;
    char m_name[8] = "Ambrine";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_argc, m_argv};
};

const QStringList kResources{"--rgb", "r.icm", "--cmyk", "c.icc", "--table", "t.txt", "--colorbin", "b.bin"};

} // namespace

TEST_F(OptParserTest, OptionsAndModelLists)
{
    opt_data_t o;
    OptParser p;
    testing::internal::CaptureStdout();
    const bool runs = p.parse(o, QStringList{"Ambrine", "-C", "a.ini", "-C", "b.ini", "-M", "file:x.stl*file:y.slc",
                                             "-M", "file:z.stl", "-X", "job.prx", "-O", "out", "--vdb", "v.json"} +
                                     kResources);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(runs);
    EXPECT_EQ(o.configPath, "b.ini");
    EXPECT_EQ(o.prxPath, "job.prx");
    EXPECT_EQ(o.vdbPath, "v.json");
    EXPECT_EQ(o.colorbinPath, "b.bin");
    ASSERT_EQ(o.models.size(), 3u);
    EXPECT_EQ(o.models[1].path, "y.slc");
    EXPECT_EQ(o.models[1].format, 0) << "a list item is always STL";
    EXPECT_EQ(o.models[2].surfaceColor, QColor(Qt::blue));
    EXPECT_EQ(o.models[2].backgroundColor, 6);
    EXPECT_EQ(o.models[2].infillColor, 6);
}

TEST_F(OptParserTest, RefusalsInOrder)
{
    const struct {
        QStringList args;
        const char* message; // "" for true, "help"/"version" for false
    } cases[] = {
        {{"-H", "-V", "--bogus-free"}, "rejected"},
        {{"-H", "-V"}, "help"},
        {{"-V"}, "version"},
        {{"-O", "o"}, "not specify any RGB ICC profile file.\n"},
        {QStringList{"-O", "o"} + kResources.mid(2), "not specify any RGB ICC profile file.\n"},
        {QStringList{"-O", "o"} + kResources.mid(0, 6), "not specify any colorbin file.\n"},
        {QStringList{"-O", "o"} + kResources, "not specify any models.\n"},
        {QStringList{"-X", "j"} + kResources, "not specify any output.\n"},
        {QStringList{"-M", "file:a*", "-O", "o"} + kResources, "unrecognised model option: \n"},
        {QStringList{"-M", "File:a", "-O", "o"} + kResources, "unrecognised model option: File:a\n"},
        {QStringList{"-M", "file:a", "-O", "o"} + kResources, ""},
        {{"-O"}, "rejected"},
    };
    for (const auto& c : cases) {
        opt_data_t o;
        OptParser p;
        std::string outcome;
        testing::internal::CaptureStdout();
        try {
            const bool runs = p.parse(o, QStringList{"Ambrine"} + c.args);
            outcome = runs ? "" : (c.args.contains("-H") ? "help" : "version");
        } catch (const CommandLineRejected&) {
            outcome = "rejected";
        } catch (const std::runtime_error& e) {
            outcome = e.what();
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(outcome, c.message) << c.args.join(' ').toStdString();
        const std::string expected = c.message;
        if (outcome == "help") {
            EXPECT_NE(out.find("rgb to cmyk table bin file path"), std::string::npos);
        } else if (outcome == "version") {
            EXPECT_EQ(out, "Ambrine vesion: 1.6.0\n");
        } else if (expected.rfind("not specify", 0) == 0 || expected.rfind("unrecog", 0) == 0) {
            EXPECT_EQ(out, "ambrine_error: PARSE_OPTION_FAILED\n");
        }
    }
}

TEST(AmbrineInst, ConfigurationChecks)
{
    const struct {
        const char* name;
        void (*change)(slicer_config_t&);
        bool accepted;
    } cases[] = {
        {"defaults", [](slicer_config_t&) {}, true},
        {"z voxel 0", [](slicer_config_t& c) { c.color.voxelSizeZ = 0; }, false},
        {"z voxel 1 unit", [](slicer_config_t& c) { c.color.voxelSizeZ = 0.0001f; }, false},
        {"z voxel 1 mm in a 1 mm shell",
         [](slicer_config_t& c) {
             c.color.colorThickness = 1.0f;
             c.color.voxelSizeZ = 1.0f;
         },
         true},
        {"z voxel 1 mm in the default shell", [](slicer_config_t& c) { c.color.voxelSizeZ = 1.0f; }, false},
        {"z voxel wider than 1 mm", [](slicer_config_t& c) { c.color.voxelSizeZ = 1.5f; }, false},
        {"x voxel wider than the shell",
         [](slicer_config_t& c) {
             c.color.colorThickness = 0.1f;
             c.color.voxelSizeX = 0.2f;
         },
         false},
        {"nozzles 100", [](slicer_config_t& c) { c.color.nozzleCnt = 100; }, false},
        {"nozzles 8", [](slicer_config_t& c) { c.color.nozzleCnt = 8; }, true},
    };
    for (const auto& k : cases) {
        slicer_config_t cfg = defaults();
        k.change(cfg);
        bool accepted = true;
        try {
            AmbrineInst::validateConfig(cfg);
        } catch (const std::invalid_argument&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, k.accepted) << k.name;
    }
}

TEST(ImgProcThd, TransparencyParameters)
{
    slicer_config_t cfg = defaults();
    OpacityParams p = ImgProcThd::opacityParams(cfg, 9, false);
    EXPECT_FALSE(p.enable);
    EXPECT_FLOAT_EQ(p.opacity, 1.0f);

    cfg.transparent.enable = true;
    cfg.transparent.isInnerColor = true;
    EXPECT_FALSE(ImgProcThd::opacityParams(cfg, 9, false).enable);

    cfg.transparent.isInnerColor = false;
    cfg.transparent.isUniform = true;
    cfg.transparent.transparency = 0.3f;
    p = ImgProcThd::opacityParams(cfg, 9, false);
    EXPECT_TRUE(p.enable);
    EXPECT_NEAR(p.opacity, 0.7f, 1e-6);
    EXPECT_EQ(p.fromChannel, 7);
    EXPECT_EQ(p.toChannel, 6);

    cfg.transparent.isUniform = false;
    p = ImgProcThd::opacityParams(cfg, 9, false);
    EXPECT_EQ(p.rampLayers, 9);
    EXPECT_EQ(p.rampSteps, 1) << "a short run still has one step";
    EXPECT_EQ(p.fromChannel, 6);
    EXPECT_EQ(p.toChannel, 7);
    EXPECT_EQ(ImgProcThd::opacityParams(cfg, 250, false).rampSteps, 25);
}

TEST(ImgProcThd, LayersKeptBelowTheDrawnLayer)
{
    slicer_config_t cfg = defaults();
    cfg.precision.layerHeight = 0.1f;
    cfg.infill.enable = false;
    cfg.support.enable = false;
    EXPECT_EQ(ImgProcThd::keepBelowCount(cfg), 0);
    cfg.infill.enable = true;
    cfg.precision.infillZ = 0.1f;
    cfg.infill.bottomSolidThickness = 1.5f;
    EXPECT_EQ(ImgProcThd::keepBelowCount(cfg), 16);
    cfg.support.enable = true;
    cfg.support.type = support_type_t::Post;
    cfg.precision.supportZ = 0.2f;
    cfg.postSupport.bottomSolidThickness = 2.0f;
    EXPECT_EQ(ImgProcThd::keepBelowCount(cfg), 22);
}

TEST(AmbrineInst, PreProcessingVisitsEveryLayerOnce)
{
    using Groups = std::vector<std::pair<int, int>>;
    EXPECT_EQ(AmbrineInst::preProcGroups(12, 5), (Groups{{11, 6}, {5, 0}}));
    EXPECT_EQ(AmbrineInst::preProcGroups(0, 5), Groups{});
    EXPECT_EQ(AmbrineInst::preProcGroups(3, 1), (Groups{{2, 1}, {0, 0}}));
    for (int layers : {1, 7, 50, 201})
        for (int threads : {1, 2, 7, 15}) {
            std::vector<int> visits(size_t(layers), 0);
            int previousLow = layers;
            for (const auto& [hi, lo] : AmbrineInst::preProcGroups(layers, threads)) {
                EXPECT_EQ(hi, previousLow - 1);
                EXPECT_LE(hi - lo, threads);
                for (int l = lo; l <= hi; ++l)
                    ++visits[size_t(l)];
                previousLow = lo;
            }
            EXPECT_EQ(previousLow, 0);
            for (int v : visits)
                EXPECT_EQ(v, 1);
        }
}

TEST(AmbrineInst, ImageList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("images.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"img_color":["c2","c3","c2b"],"img_tmp":["t2","t3"],"img_box":[[1,2,3,4],[1,2,3],[5,6,7,8]],)"
            R"("img_idx":[2,3,2],"img_w":10,"img_h":10})");
    f.close();
    ImageMap images;
    BoxMap boxes;
    AmbrineInst::getVdbImages(images, boxes, path);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[2], (QStringList{"c2b", ""})) << "a later entry replaces an earlier one";
    EXPECT_EQ(boxes[2], (std::array<int, 4>{5, 6, 7, 8}));
    EXPECT_EQ(boxes[3], (std::array<int, 4>{0, 0, 0, 0})) << "three values make no box";

    ImageMap none;
    BoxMap noBoxes;
    testing::internal::CaptureStdout();
    AmbrineInst::getVdbImages(none, noBoxes, dir.filePath("missing.json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open vdb json failed!");
    EXPECT_TRUE(none.empty());
}

TEST(ProgressMgr, WeightsThresholdsAndAFigureThatNeverGoesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PrintMgr::set_log_dir(dir.path()));
    EXPECT_FALSE(PrintMgr::set_log_dir(dir.path())) << "already open";
    slicer_config_t cfg = defaults();
    cfg.precision.layerHeight = 0.02f; // r = 1: weights 15, 0, 100, 300, 200 and 1000 for the layers
    cfg.size.enable = false;
    opt_data_t options;
    testing::internal::CaptureStdout();
    ProgressMgr::init(options, cfg);
    ProgressMgr::start(0, "load");
    ProgressMgr::finish(0, "load");
    ProgressMgr::start(1, "size");
    ProgressMgr::finish(1, "size");
    ProgressMgr::update(2, "slice", 0.005f); // 0.5/1615 of the total: below the step
    ProgressMgr::update(2, "slice", 0.1f);   // 10/1615 above 15/1615: printed
    ProgressMgr::finish(2, "slice");
    // The colour set-up reports in rounded pieces that may sum past its share.
    ProgressMgr::update(3, "initColor", 0.6f);
    ProgressMgr::update(3, "initColor", 1.04f);
    ProgressMgr::finish(3, "initColor");
    ProgressMgr::start(4, "preProc");
    ProgressMgr::finish(4, "preProc");
    ProgressMgr::start(5, "postProc");
    ProgressMgr::update(5, "postProc", 0.5f);
    ProgressMgr::finish(5, "postProc");
    const std::string out = testing::internal::GetCapturedStdout();
    PrintMgr::close_log();
    EXPECT_NE(out.find("load start!\n"), std::string::npos);
    EXPECT_NE(out.find("progress: 0.00928793\n"), std::string::npos) << out; // 15 / 1615
    EXPECT_NE(out.find("size finished!"), std::string::npos);
    std::vector<double> figures;
    for (size_t at = out.find("progress: "); at != std::string::npos; at = out.find("progress: ", at + 1))
        figures.push_back(std::stod(out.substr(at + 10)));
    // load, size, slice 0.1, slice, initColor 0.6 and 1.04 (held to the
    // stage's end), initColor, preProc, the layers' half and their end.
    ASSERT_EQ(figures.size(), 10u) << out;
    for (size_t i = 1; i < figures.size(); ++i)
        EXPECT_GE(figures[i], figures[i - 1]) << "figure " << i << " goes back\n" << out;
    EXPECT_LT(figures[7], 0.5) << "pre-processing ends well before the layers";
    EXPECT_NE(out.find("progress: 1\npostProc finished!"), std::string::npos) << "the run ends at exactly 1";
    QFile log(dir.filePath("output.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().toStdString(), out) << "every console line also reaches the log";
}

TEST(PrintMgr, QtMessagesGoToTheLogOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PrintMgr::set_log_dir(dir.path()));
    const QtMessageHandler previous = qInstallMessageHandler(print_qt_msg);
    testing::internal::CaptureStdout();
    qWarning("image format not found");
    PrintMgr::printf("slice: %d/%d\n", 0, 3);
    const std::string out = testing::internal::GetCapturedStdout();
    qInstallMessageHandler(previous);
    PrintMgr::close_log();
    EXPECT_EQ(out, "slice: 0/3\n");
    QFile log(dir.filePath("output.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Qt Message: image format not found\nslice: 0/3\n"));
}

TEST(Export, LayersInFlightFollowTheCoresAndTheMemoryBudget)
{
    // The engine's raster: 62 bytes a pixel make about 553 MB a layer.
    const int64_t raster = int64_t(5102) * 1748;
    const uint64_t mb = uint64_t(1) << 20;
    struct Case {
        int64_t pixels;
        int cores;
        uint64_t budget;
        int layers, threads;
    } cases[] = {
        {raster, 8, 4096 * mb, 7, 1},  // the budget holds seven
        {raster, 8, 1200 * mb, 2, 4},  // two, the cores shared between them
        {raster, 8, 1 * mb, 1, 8},     // a small machine: one layer on every core
        {raster, 1, 4096 * mb, 1, 1},  // one core
        {256 * 256, 8, 4096 * mb, 8, 1}, // small layers: one per core, never more
        {raster, 0, 4096 * mb, 1, 1},  // an unknown core count counts as one
    };
    for (const Case& c : cases) {
        const Export::InFlight f = Export::inFlight(c.pixels, c.cores, c.budget);
        EXPECT_EQ(f.layers, c.layers) << c.pixels << " px, " << c.cores << " cores, " << c.budget / mb << " MB";
        EXPECT_EQ(f.threads, c.threads) << c.pixels << " px, " << c.cores << " cores, " << c.budget / mb << " MB";
    }
}

TEST(Export, UnderAnAddressSpaceLimitEveryThreadsStackCountsToo)
{
    // The engine's raster (about 553 MB a layer, 54 MB its drawn images) and
    // stacks of 8 MiB: the room under the limit holds the layers, their
    // images and every thread the plan starts. Without a limit nothing
    // changes.
    const int64_t raster = int64_t(5102) * 1748;
    const uint64_t mb = uint64_t(1) << 20;
    const uint64_t stack = 8 * mb + 4096;
    struct Case {
        int64_t pixels;
        std::optional<uint64_t> room;
        int layers, threads, shared;
    } cases[] = {
        {raster, std::nullopt, 7, 2, 15},  // no limit: as the budget says
        {raster, 100000 * mb, 7, 2, 15},   // a limit far away changes nothing
        {raster, 3000 * mb, 4, 3, 15},     // four layers, fewer threads
        {raster, 1900 * mb, 3, 1, 1},      // layers before threads
        {raster, 900 * mb, 1, 8, 8},       // one layer, its threads shared
        {raster, 600 * mb, 1, 1, 1},       // not even one: one layer, no team
        {256 * 256, 900 * mb, 15, 1, 15},  // small layers: their stacks count
    };
    for (const Case& c : cases) {
        const Export::InFlight f = Export::inFlight(c.pixels, 15, 4096 * mb, c.room, c.room ? stack : 0);
        const std::string at = std::to_string(c.pixels) + " px, room " +
                               (c.room ? std::to_string(*c.room / mb) + " MB" : std::string("none"));
        EXPECT_EQ(f.layers, c.layers) << at;
        EXPECT_EQ(f.threads, c.threads) << at;
        EXPECT_EQ(f.shared, c.shared) << at;
    }
}

TEST(Export, UnderAThreadLimitThePlanHoldsTheThreadsThatMayStart)
{
    // 15 cores, small layers: without a limit one layer per core. Each plan
    // must start no more threads than the room holds.
    const uint64_t mb = uint64_t(1) << 20;
    struct Case {
        std::optional<int> room;
        int layers, threads, shared;
    } cases[] = {
        {std::nullopt, 15, 1, 15},  // no limit
        {1000, 15, 1, 15},          // room to spare
        {30, 14, 1, 1},             // fewer layers, no teams
        {12, 5, 1, 1},
        {8, 3, 1, 1},
        {5, 1, 1, 1},               // one layer
        {2, 1, 1, 1},               // less than a plan needs: one of each
    };
    for (const Case& c : cases) {
        const Export::InFlight f = Export::inFlight(256 * 256, 15, 4096 * mb, std::nullopt, 0, c.room);
        const std::string at = c.room ? std::to_string(*c.room) + " threads" : std::string("no limit");
        EXPECT_EQ(f.layers, c.layers) << at;
        EXPECT_EQ(f.threads, c.threads) << at;
        EXPECT_EQ(f.shared, c.shared) << at;
        if (c.room && *c.room >= 3) {
            EXPECT_LE(Export::threadsOf(f), *c.room) << at;
        }
    }
}
