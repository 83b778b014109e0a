// The model manager's print road with a dither job: the voxel step runs
// between the job file and the engine, and an abort stops the voxel step.
#include "TestApp.h"

#include "graph/BaseFrame.h"
#include "graph/MeshModel.h"
#include "graph/ModelManager.h"
#include "modelmgr/ModelManagerImpl.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

#include "common/ConfigParser.h"
#include "logging/SliceJob.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>

using namespace graph;

namespace {

class ModelManagerVoxelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        QDir(m_dir.path()).mkdir("tmp");
        qputenv("TMPDIR", m_dir.filePath("tmp").toUtf8());
        Scene* scene = Singleton<Scene>::getInstance();
        scene->clearModel();
        scene->setFrame(nullptr);
        Ambrine::ConfigParser().set_default(m_param.sliceConfig);
        m_param.sliceConfig.poly2img.sizeX = 25.6f;
        m_param.sliceConfig.poly2img.pixelX = 256;
        m_param.sliceConfig.poly2img.sizeY = 25.6f;
        m_param.sliceConfig.poly2img.pixelY = 256;
        m_param.sliceConfig.precision.layerHeight = 0.1f;
        m_param.paths.enginePath = TES_FAKE_ENGINE;
        m_param.paths.pathDir = QFileInfo(TES_FAKE_ENGINE).absolutePath();
        m_param.paths.resourceDir = m_dir.path();
        m_param.paths.outputDir = m_dir.filePath("out");
        QDir().mkpath(m_param.paths.outputDir);
        m_param.paths.jobFile = m_dir.filePath("job.prx");
        m_param.taskId = "job";

        auto mesh = std::make_shared<RenderMesh>();
        mesh->vertices() = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
        auto sub = mesh->createSubMesh();
        sub->facets() = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
        sub->setColorMode(ColorMode::Uniform);
        mesh->updateBoundingBox();
        m_shell = std::make_shared<MeshModel>(mesh);
        m_shell->setColor(Color(0.2f, 0.4f, 0.9f, 1.0f), 0);
        m_shell->setInfillColorIndex(7); // a thin tinted shell: a voxel job

        const QString folder = m_dir.filePath("helper");
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TES_FAKE_OSTREL), folder + "/Ostrel"));
        PrxParser::setHelperFolder(folder);
        qputenv("FAKE_OSTREL_SCRIPT", m_dir.filePath("script").toUtf8());
    }
    void TearDown() override
    {
        PrxParser::setHelperFolder(QString());
        qputenv("TMPDIR", m_oldTmp);
        if (m_oldTmp.isEmpty())
            qunsetenv("TMPDIR");
    }
    void helperScript(const QByteArray& text)
    {
        QFile f(m_dir.filePath("script"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
    PrxParam m_param;
    std::shared_ptr<MeshModel> m_shell;
    // A manager of its own: the program's one keeps the engine of an
    // earlier job.
    std::unique_ptr<ModelManager> m_mgr{new ModelManagerImpl()};
};

TEST_F(ModelManagerVoxelTest, DitherJobRunsTheVoxelStepThenTheEngine)
{
    helperScript("dump " + m_dir.filePath("args").toUtf8() + "\nexit 0\n");
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    EXPECT_EQ(m_mgr->saveZqx(m_param, {m_shell}, false, nullptr, nullptr), 0);
    EXPECT_TRUE(job->firstFailure.isEmpty());
    QFile args(m_dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    // The image list beside the job file, as the print road names it.
    EXPECT_EQ(lines[3], m_param.paths.jobFile + ".images.json");
    // The engine ran after it.
    int layer = 0;
    EXPECT_GE(m_mgr->getCurrLayer(layer), 0);
    EXPECT_NE(m_mgr->abortSlice(), 1);

    // A failing voxel step ends the job before the engine.
    helperScript("exit 3\n");
    EXPECT_EQ(m_mgr->saveZqx(m_param, {m_shell}, false, nullptr, nullptr), 1);
}

TEST_F(ModelManagerVoxelTest, AbortReachesTheVoxelStep)
{
    helperScript("dump " + m_dir.filePath("args").toUtf8() + "\nhang\n");
    std::atomic<int> result{-100};
    std::thread slicer([&] { result = m_mgr->saveZqx(m_param, {m_shell}, false, nullptr, nullptr); });
    for (int i = 0; i < 6000 && !QFileInfo::exists(m_dir.filePath("args")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(QFileInfo::exists(m_dir.filePath("args")));
    EXPECT_EQ(m_mgr->abortSlice(), 0);
    slicer.join();
    EXPECT_EQ(result.load(), 1);
    // No engine was made, so there is nothing more to stop; the next job
    // starts without the old abort.
    EXPECT_EQ(m_mgr->abortSlice(), 1);
    helperScript("exit 0\n");
    EXPECT_EQ(m_mgr->saveZqx(m_param, {m_shell}, false, nullptr, nullptr), 0);
}

} // namespace
