// The engine's option reader, configuration checks, transparency settings,
// image lists and progress reporting.

#include "color/ErrorDiffusion.h"
#include "color/RotatedDiffusion.h"
#include "driver/AmbrineInst.h"
#include "driver/Export.h"
#include "driver/ImgProcThd.h"
#include "driver/OptParser.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include "common/ConfigParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sched.h>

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
    // A layer that touches 500 MB and whose every worker keeps 100 MB of
    // diffusion: the budget holds the layers with their workers.
    const uint64_t mb = uint64_t(1) << 20;
    const Export::LayerCost cost{600 * mb, 500 * mb, 100 * mb};
    const Export::LayerCost small{1 * mb, 1 * mb, 1 * mb};
    struct Case {
        Export::LayerCost cost;
        int cores;
        uint64_t budget;
        int layers, threads;
    } cases[] = {
        {cost, 8, 4096 * mb, 6, 1},  // the budget holds six
        {cost, 8, 1400 * mb, 2, 2},  // two, with the workers the budget holds
        {cost, 8, 1 * mb, 1, 1},     // not even one: one layer, one worker
        {cost, 1, 4096 * mb, 1, 1},  // one core
        {small, 8, 4096 * mb, 8, 1}, // small layers: one per core, never more
        {small, 2, 4096 * mb, 2, 1},
        {cost, 0, 4096 * mb, 1, 1},  // an unknown core count counts as one
    };
    for (const Case& c : cases) {
        const Export::InFlight f = Export::inFlight(c.cost, c.cores, c.budget);
        EXPECT_EQ(f.layers, c.layers) << c.cores << " cores, " << c.budget / mb << " MB";
        EXPECT_EQ(f.threads, c.threads) << c.cores << " cores, " << c.budget / mb << " MB";
    }
}

TEST(Export, ALayerCountsItsColourStageAndTheBoxItsModelsCover)
{
    // The engine's raster: a layer maps the halftoner's raster state and its
    // drawn images whatever the models cover; what it touches and what each
    // worker's diffusion keeps follow the box.
    const Export::Footprint tray{5102, 1748, 5102, 1748};
    const Export::Footprint small{5102, 1748, 700, 400};
    const Export::LayerCost full = Export::layerCost(tray), part = Export::layerCost(small);
    const uint64_t raster = uint64_t(5102) * 1748;
    EXPECT_GE(full.mapped, raster * (ErrorDiffusion::rasterBytesPerPixel() + 6));
    EXPECT_EQ(part.mapped - uint64_t(700) * 400 * ErrorDiffusion::boxBytesPerPixel(),
              full.mapped - raster * ErrorDiffusion::boxBytesPerPixel());
    EXPECT_EQ(full.perThread, RotatedDiffusion::bytesFor(5102, 1748));
    EXPECT_EQ(part.perThread, RotatedDiffusion::bytesFor(700, 400));
    // A part over the whole tray: its diffusion takes more than the
    // halftoner's own state, which the count once left out.
    EXPECT_GT(full.perThread, raster * 64);
    EXPECT_LE(full.resident, full.mapped);
    EXPECT_LT(part.resident * 10, full.resident);
    // An empty box counts as the whole raster.
    EXPECT_EQ(Export::layerCost({5102, 1748, 0, 0}).resident, full.resident);
}

TEST(Export, UnderAnAddressSpaceLimitEveryThreadsStackCountsToo)
{
    // A layer that maps 700 MB, of which 600 MB are touched, 100 MB a worker,
    // and stacks of 8 MiB: the room under the limit holds the layers, their
    // workers and every thread the plan starts. Without a limit nothing
    // changes.
    const uint64_t mb = uint64_t(1) << 20;
    const uint64_t stack = 8 * mb + 4096;
    const Export::LayerCost cost{700 * mb, 600 * mb, 100 * mb};
    struct Case {
        Export::LayerCost cost;
        std::optional<uint64_t> room;
        int layers, threads, shared;
    } cases[] = {
        {cost, std::nullopt, 5, 2, 15},  // no limit: as the budget says
        {cost, 100000 * mb, 5, 2, 15},   // a limit far away changes nothing
        {cost, 3000 * mb, 3, 2, 9},      // fewer layers, fewer threads
        {cost, 1900 * mb, 2, 1, 15},     // layers before threads
        {cost, 1500 * mb, 1, 5, 11},     // one layer, its threads shared
        {cost, 700 * mb, 1, 1, 1},       // not even one: one layer, no team
        {{1 * mb, 1 * mb, 0}, 900 * mb, 15, 1, 15}, // small layers: their stacks count
    };
    for (const Case& c : cases) {
        const Export::InFlight f = Export::inFlight(c.cost, 15, 4096 * mb, c.room, c.room ? stack : 0);
        const std::string at = "room " + (c.room ? std::to_string(*c.room / mb) + " MB" : std::string("none"));
        EXPECT_EQ(f.layers, c.layers) << at;
        EXPECT_EQ(f.threads, c.threads) << at;
        EXPECT_EQ(f.shared, c.shared) << at;
    }
}

// The plan in a memory control group (a /proc and a group tree of the
// test's own, on two cores): as many layers as the group's room holds with
// what the run keeps aside, a budget variable no more than the group allows,
// and out of memory, before any layer, where not even one layer fits.
TEST(Export, ThePlanHoldsTheLayersToTheControlGroupsRoom)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2)
        GTEST_SKIP() << "needs two cores to run on";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int core = 0, picked = 0; picked < 2; ++core)
        if (CPU_ISSET(core, &allowed)) {
            CPU_SET(core, &two);
            ++picked;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    limits::SystemRoots roots;
    roots.proc = dir.filePath("proc");
    roots.cgroup = dir.filePath("cgroup");
    write(roots.proc + "/meminfo", "MemTotal:       24000000 kB\nMemAvailable:   20000000 kB\n");
    write(roots.proc + "/self/statm", "25600 3000 1000 200 0 5000 0\n");
    write(roots.proc + "/self/cgroup", "4:memory:/engine\n");
    const uint64_t mb = uint64_t(1) << 20, used = 300 * mb;
    write(roots.cgroup + "/memory/engine/memory.usage_in_bytes", QByteArray::number(qulonglong(used)));
    // The shipped raster, a plate over all of it.
    const Export::Footprint tray{5102, 1748, 5102, 1748};
    const Export::LayerCost cost = Export::layerCost(tray);
    const uint64_t aside = Export::reserveResident(tray);
    const uint64_t layer = cost.resident + cost.perThread;
    struct Case {
        const char* name;
        uint64_t limit;
        const char* budget; // AMBRINE_MEMORY_BUDGET_MB, nullptr unset
        int layers; // 0: out of memory
        int threads;
    } cases[] = {
        {"room for two layers", used + aside + 2 * layer + 10 * mb, nullptr, 2, 1},
        {"room for one layer and its two workers", used + aside + layer + cost.perThread + 10 * mb, nullptr, 1, 2},
        {"room for one layer", used + aside + layer + 10 * mb, nullptr, 1, 1},
        {"a budget of 4 GiB in room for one layer", used + aside + layer + 10 * mb, "4096", 1, 1},
        {"no room for one layer", used + aside + layer - 10 * mb, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(roots.cgroup + "/memory/engine/memory.limit_in_bytes", QByteArray::number(qulonglong(c.limit)));
        if (c.budget)
            qputenv("AMBRINE_MEMORY_BUDGET_MB", c.budget);
        else
            qunsetenv("AMBRINE_MEMORY_BUDGET_MB");
        Export::reset();
        if (c.layers == 0) {
            try {
                Export::plan(tray, roots);
                ADD_FAILURE() << "planned a layer the group cannot hold";
            } catch (const limits::OutOfRoom& e) {
                EXPECT_NE(std::string(e.what()).find("control group leaves"), std::string::npos) << e.what();
            }
        } else {
            const Export::InFlight f = Export::plan(tray, roots);
            EXPECT_EQ(f.layers, c.layers);
            EXPECT_EQ(f.threads, c.threads);
        }
    }
    qunsetenv("AMBRINE_MEMORY_BUDGET_MB");
    Export::reset();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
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
        {5, 1, 1, 2},               // one layer
        {2, 1, 1, 1},               // less than a plan needs: one of each
    };
    for (const Case& c : cases) {
        const Export::InFlight f =
            Export::inFlight(Export::LayerCost{1 * mb, 1 * mb, 1 * mb}, 15, 4096 * mb, std::nullopt, 0, c.room);
        const std::string at = c.room ? std::to_string(*c.room) + " threads" : std::string("no limit");
        EXPECT_EQ(f.layers, c.layers) << at;
        EXPECT_EQ(f.threads, c.threads) << at;
        EXPECT_EQ(f.shared, c.shared) << at;
        if (c.room && *c.room >= 3) {
            EXPECT_LE(Export::threadsOf(f), *c.room) << at;
        }
    }
}
