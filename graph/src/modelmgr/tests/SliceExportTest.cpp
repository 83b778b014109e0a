// The print-job road of the manager against the stand-in engine.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ModelManagerImpl.h"
#include "TestScene.h"
#include "graph/GraphFactory.h"
#include "logging/PrivateTempDir.h"
#include "logging/SliceJob.h"
#include "slice/PrxParam.h"

namespace graph::test {
namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "modelmgr_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class SliceExportTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ensureApp();
        std::string error;
        const auto base = tes::log::privateTempDir(error);
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "sliceexport-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
        param.paths.enginePath = TES_FAKE_ENGINE;
        param.paths.pathDir = QFileInfo(TES_FAKE_ENGINE).absolutePath();
        param.paths.resourceDir = dir->path();
        param.paths.outputDir = dir->path();
        param.paths.sliceDir = dir->path();
        param.paths.jobFile = dir->filePath("job.prx");
        param.taskId = "job";
    }

    // The stand-in engine plays the job file as its script.
    void script(const QByteArray& text)
    {
        QFile file(param.paths.jobFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    void touch(const QString& name)
    {
        QFile f(dir->filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    std::unique_ptr<ModelManager> mgr{GraphFactory().createModelManager()};
    std::unique_ptr<QTemporaryDir> dir;
    PrxParam param;
};

TEST_F(SliceExportTest, EngineControlBeforeAnySlice)
{
    EXPECT_EQ(mgr->abortSlice(), 1);
    int layer = -5;
    EXPECT_EQ(mgr->getCurrLayer(layer), 1);
    mgr->clearCurrLayer();
    std::vector<std::int64_t> usage{7};
    std::vector<int> channels{8}, intervals{9};
    EXPECT_EQ(mgr->getEstimateResult(usage, channels, intervals), -1);
    EXPECT_EQ(usage, std::vector<std::int64_t>{7});
    SliceInfo info;
    EXPECT_EQ(mgr->savePrintInfo(info, param, {}, nullptr, nullptr), 0);
    std::pair<std::shared_ptr<bramesh::Mesh>, bramesh::Matrix4> meshInfo;
    EXPECT_EQ(mgr->getMeshInfo(meshInfo, nullptr), -1);
    auto cube = addCube(3.0f);
    cube->translate({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(mgr->getMeshInfo(meshInfo, cube), 0);
    EXPECT_FALSE(meshInfo.first);
    expectMatrixNear(meshInfo.second, cube->fullTransformedMatrix());
}

TEST_F(SliceExportTest, ExistingJobSlicesAndClearsOldArchives)
{
    script("progress 4\nexit 0\n");
    for (const char* name : {"cm-3.zip", "cm-10.zip", "CM-3.zip", "other.zip"})
        touch(name);
    ASSERT_TRUE(QDir(dir->path()).mkdir("cm-dir.zip"));
    std::vector<int> reports;
    const auto record = [](int p, void* user) { static_cast<std::vector<int>*>(user)->push_back(p); };
    EXPECT_EQ(mgr->saveZqx(param, {}, false, record, &reports), 0);
    EXPECT_FALSE(QFile::exists(dir->filePath("cm-3.zip")));
    EXPECT_FALSE(QFile::exists(dir->filePath("cm-10.zip")));
    EXPECT_TRUE(QFile::exists(dir->filePath("CM-3.zip")));
    EXPECT_TRUE(QFile::exists(dir->filePath("other.zip")));
    EXPECT_TRUE(QFileInfo(dir->filePath("cm-dir.zip")).isDir());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    int layer = 0;
    EXPECT_GE(mgr->getCurrLayer(layer), 0);
    std::vector<std::int64_t> usage;
    std::vector<int> channels, intervals;
    EXPECT_EQ(mgr->getEstimateResult(usage, channels, intervals), 0);
}

TEST_F(SliceExportTest, EngineFailureIsReturned)
{
    script("exit 4\n");
    EXPECT_NE(mgr->saveZqx(param, {}, false, nullptr, nullptr), 0);
}

TEST_F(SliceExportTest, AbortReachesTheEngine)
{
    script("hang\n");
    std::atomic<int> result{-100};
    std::thread slicer([&] { result = mgr->saveZqx(param, {}, false, nullptr, nullptr); });
    // Until the engine exists abortSlice answers 1; then the engine answers.
    int answer = 1;
    for (int i = 0; i < 600 && answer == 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answer = mgr->abortSlice();
    }
    slicer.join();
    EXPECT_NE(answer, 1);
    EXPECT_NE(result.load(), 0);
}

TEST_F(SliceExportTest, DitherJobRunsTheVoxelStepBeforeTheEngine)
{
    script("exit 0\n");
    param.sliceConfig.dither.enable = true;
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    // A job without voxel groups stops in the voxel step.
    EXPECT_EQ(mgr->saveZqx(param, {}, false, nullptr, nullptr), -1);
    EXPECT_EQ(job->firstFailure.value("reason").toString(), QStringLiteral("EMPTY_VOXEL_INPUT"));
    // The engine never ran.
    EXPECT_EQ(mgr->abortSlice(), 1);
}

} // namespace
} // namespace graph::test
