// The background estimate report against the stand-in engine.
#include "TestApp.h"

#include "slice/EstimateReport.h"
#include "slice/PrxParam.h"

#include "graph/BaseFrame.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

#include "common/ConfigParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace graph;

namespace {

// Drives runEstimateReport against a shell wrapper that starts a fake engine, and checks the
// returned status, the result fields, the progress reports and the cancel flag. The fixture resets
// the shared Scene, fills m_param and writes the wrapper. A test then writes the engine's script
// before a run, since the wrapper hands over only the script's path. The statuses expected here
// are 0 for success, 1 for a cancelled run and 3, 4 or 5 for engine failures. The snapshot test
// stands apart from the fixture and looks at how models and their group are copied.
std::shared_ptr<MeshModel> tetra()
{
    auto mesh = std::make_shared<RenderMesh>();
    mesh->vertices() = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 5}};
    auto sub = mesh->createSubMesh();
    // Four triangles over the four vertices, wound so that the normals point outwards: 0, 2, 1 is
    // the floor and faces down.
    sub->facets() = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    sub->setColorMode(ColorMode::Uniform);
    mesh->updateBoundingBox();
    return std::make_shared<MeshModel>(mesh);
}

class EstimateReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
        Scene* scene = Singleton<Scene>::getInstance();
        // The scene is a singleton that outlives a test, so models left by an earlier one have to
        // go first.
        scene->clearModel();
        scene->setFrame(new BaseFrame(MachineType::Standard, {180, 120, 100}, NozzleArea{}, 17.574f, 17.574f, 7, scene));
        // The defaults come first, so that the values set below stay in force.
        Ambrine::ConfigParser().set_default(m_param.sliceConfig);
        m_param.sliceConfig.color.actualLayerHeight = 0.0125f;
        m_param.sliceConfig.precision.layerHeight = 0.025f;
        m_param.sliceConfig.color.dpiX = 600;
        m_param.machineType = "TS270";
        m_param.paths.outputDir = m_dir.filePath("report");
        QDir().mkpath(m_param.paths.outputDir);
        m_param.paths.jobFile = m_dir.filePath("report/report.prx");
        m_param.paths.resourceDir = m_dir.path();
        // The stand-in plays its script, named in front of the real job file.
        const QString wrapper = m_dir.filePath("engine.sh");
        QFile w(wrapper);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        // exec replaces the shell, so the process the caller started is the engine itself and a
        // kill reaches it. The quoted "$@" passes the job's arguments on unchanged.
        w.write("#!/bin/sh\nexec \"" TES_FAKE_ENGINE "\" -X \"" + m_dir.filePath("script").toUtf8() + "\" \"$@\"\n");
        w.close();
        // A newly written file is not executable, and without this bit the engine could not be
        // started.
        QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_param.paths.enginePath = wrapper;
        m_param.paths.pathDir = m_dir.path();
    }

    // Replaces the whole script. The file is closed on return, so the next engine start reads the
    // new text.
    void script(const QByteArray& text)
    {
        QFile f(m_dir.filePath("script"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Static, so it can be passed as a plain function pointer; user has to be the vector that
    // collects the percentages.
    static void record(int percent, void* user) { static_cast<std::vector<int>*>(user)->push_back(percent); }

    QTemporaryDir m_dir;
    PrxParam m_param;
    std::vector<int> m_progress;
};

TEST_F(EstimateReportTest, SuccessCarriesTheEngineStatistics)
{
    // The statistics are numbers joined by dashes, and two of the lists end in a dash. The exact
    // comparison with {8, 9} below shows that a trailing dash adds no extra entry.
    script("progress 12\nout CMYKWTSResult: 1-2-3-4-5-6-7\nout ChannelTotals: 2\nout ChannelResult: 8-9-\n"
           "out ChannelIntervalResult: 1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-\nexit 0\n");
    std::atomic<bool> cancel{false};
    EstimateReportResult result;
    const int status = runEstimateReport(m_param, {tetra()}, cancel, result, record, &m_progress);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(result.cmykwtsResult, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(result.channelResult, (std::vector<std::int32_t>{8, 9}));
    EXPECT_GE(result.channelIntervalResult.size(), 20u);
    EXPECT_EQ(result.channelIntervalResult[19], 20);
    // The layer total is the number from the script's "progress 12" line.
    EXPECT_EQ(result.totalLayers, 12);
    // From here to the machine type, the values are the settings from SetUp, carried into the
    // result.
    EXPECT_FLOAT_EQ(result.actualLayerHeight, 0.0125f);
    EXPECT_FLOAT_EQ(result.layerHeight, 0.025f);
    EXPECT_EQ(result.dpiX, 600);
    EXPECT_EQ(result.machineType, QStringLiteral("TS270"));
    // Guards the index below. The reports start with 0 and 2 and end with 100.
    ASSERT_GE(m_progress.size(), 3u);
    EXPECT_EQ(m_progress.front(), 0);
    EXPECT_EQ(m_progress[1], 2);
    EXPECT_EQ(m_progress.back(), 100);
    EXPECT_TRUE(QFileInfo::exists(m_param.paths.jobFile));
}

TEST_F(EstimateReportTest, EngineFailuresAreReturned)
{
    struct Case {
        const char* name;
        QByteArray script;
        int result;
    };
    // Both scripts exit with 255, so it is the word after ambrine_error that decides between 4 and
    // 5.
    const Case cases[] = {
        {"configuration", "out ambrine_error: LOAD_CONFIG_FAILED\nexit 255\n", 4},
        {"model", "out ambrine_error: LOAD_MODEL_FAILED\nexit 255\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(c.script);
        // A new flag and result for each round, so nothing from the previous case can satisfy the
        // checks.
        std::atomic<bool> cancel{false};
        EstimateReportResult result;
        EXPECT_EQ(runEstimateReport(m_param, {tetra()}, cancel, result, nullptr, nullptr), c.result);
        EXPECT_TRUE(result.cmykwtsResult.empty());
        EXPECT_EQ(result.totalLayers, 0);
    }
    // Nothing was written under this name, so the engine cannot start, which has a status of its
    // own.
    m_param.paths.enginePath = m_dir.filePath("no-engine");
    std::atomic<bool> cancel{false};
    EstimateReportResult result;
    EXPECT_EQ(runEstimateReport(m_param, {tetra()}, cancel, result, nullptr, nullptr), 3);
}

TEST_F(EstimateReportTest, CancelBeforeDuringWritingAndWhileTheEngineRuns)
{
    script("exit 0\n");
    {
        // With the flag set beforehand the run writes no job file and reports no progress, yet the
        // settings such as machine type and dpiX are still filled in.
        std::atomic<bool> cancel{true};
        EstimateReportResult result;
        EXPECT_EQ(runEstimateReport(m_param, {tetra()}, cancel, result, record, &m_progress), 1);
        EXPECT_EQ(result.machineType, QStringLiteral("TS270"));
        EXPECT_EQ(result.dpiX, 600);
        EXPECT_TRUE(m_progress.empty());
        EXPECT_FALSE(QFileInfo::exists(m_param.paths.jobFile));
    }
    {
        // Raises the flag from inside the progress callback, so the cancel arrives in the middle
        // of the call without a second thread.
        struct Stop {
            std::atomic<bool> cancel{false};
            static void at2(int percent, void* user)
            {
                if (percent >= 2)
                    static_cast<Stop*>(user)->cancel = true;
            }
        } stop;
        EstimateReportResult result;
        EXPECT_EQ(runEstimateReport(m_param, {tetra(), tetra()}, stop.cancel, result, &Stop::at2, &stop), 1);
    }
    {
        // The wait below takes invocation.txt as the sign that the engine is up, and hang keeps it
        // running until the cancel.
        script("dump\nhang\n");
        std::atomic<bool> cancel{false};
        // None of the checks expects -100, so a status that was never assigned would show.
        std::atomic<int> status{-100};
        EstimateReportResult result;
        std::thread worker([&] { status = runEstimateReport(m_param, {tetra()}, cancel, result, nullptr, nullptr); });
        const QString started = m_param.paths.outputDir + "/invocation.txt";
        // Waits for at least 30 seconds (6000 times 5 ms) before giving up.
        for (int i = 0; i < 6000 && !QFileInfo::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // An EXPECT, not an ASSERT: leaving the test here would destroy a joinable thread and
        // terminate the program. The cancel and the join have to be reached.
        EXPECT_TRUE(QFileInfo::exists(started));
        cancel = true;
        worker.join();
        EXPECT_EQ(status.load(), 1);
        EXPECT_TRUE(result.cmykwtsResult.empty());
    }
}

TEST(EstimateSnapshot, GroupedModelsShareOneGroupCopy)
{
    ensureTestApp();
    auto group = std::make_shared<ModelGroup>("pair", 3);
    group->assembledRoot = true;
    group->assembledGroup = true;
    auto a = tetra(), b = tetra(), loose = tetra();
    a->setModelGroup(group);
    b->setModelGroup(group);
    a->setFileName("a.stl");
    a->setAssemblyPartPriority(2);
    // A hidden model is still copied and keeps its hidden state, hence three copies below.
    b->setVisible(false);
    const auto copies = snapshotEstimateModels({a, b, loose});
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_NE(copies[0], a);
    EXPECT_EQ(copies[0]->fileName(), "a.stl");
    EXPECT_EQ(copies[0]->assemblyPartPriority(), 2);
    EXPECT_FALSE(copies[1]->isVisible());
    const auto copiedGroup = copies[0]->modelGroup();
    ASSERT_TRUE(copiedGroup);
    EXPECT_NE(copiedGroup, group);
    // Both members must point to the same new group; one group copy per model would break the pair
    // apart.
    EXPECT_EQ(copies[1]->modelGroup(), copiedGroup);
    EXPECT_EQ(copiedGroup->name(), "pair");
    EXPECT_EQ(copiedGroup->sequence(), 3);
    EXPECT_TRUE(copiedGroup->assembledRoot);
    EXPECT_TRUE(copiedGroup->assembledGroup);
    EXPECT_FALSE(copiedGroup->parent);
    EXPECT_EQ(copiedGroup->childModels.size(), 2u);
    EXPECT_FALSE(copies[2]->modelGroup());
    // The copies own their meshes: the source can change afterwards.
    auto sourceMesh = a->getModelMesh();
    auto copyMesh = std::static_pointer_cast<MeshModel>(copies[0])->getModelMesh();
    EXPECT_NE(sourceMesh, copyMesh);
    EXPECT_EQ(copyMesh->vertices().size(), sourceMesh->vertices().size());
}

} // namespace
