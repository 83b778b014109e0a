// The print-job road of the manager against the stand-in engine.

#include <atomic>
#include <cerrno>
#include <memory>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ModelManagerImpl.h"
#include "TestScene.h"
#include "graph/GraphFactory.h"
#include "logging/PrivateTempDir.h"
#include "logging/SliceJob.h"
#include "common/ConfigParser.h"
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

    // The task file lies beside the slice folder, not in it.
    void TearDown() override
    {
        const QString folder = dir->path();
        dir.reset();
        QFile::remove(folder + ".tsk");
        const QFileInfo info(folder);
        EXPECT_TRUE(info.dir().entryList({info.fileName() + "*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
            << "the test's files stay in the private temporary folder";
        SceneTest::TearDown();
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

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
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

// The engine child of a finished run is gone: killed and reaped.
void expectChildGone(const tes::slice::JobPtr& job)
{
    ASSERT_EQ(job->processes.size(), 1);
    const QJsonObject record = job->processes[0].toObject();
    EXPECT_TRUE(record["stop_requested"].toBool());
    const auto pid = static_cast<pid_t>(record["pid"].toDouble());
    ASSERT_GT(pid, 0);
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// The stand-in engine waits until it is killed: a stop that were lost would
// hang the run, never end it wrongly.
TEST_F(SliceExportTest, AbortThroughTheManagerStopsARunningEngine)
{
    script("hang\n");
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    // The first report comes from the engine's poll, so the child runs.
    const auto stop = [](int, void* user) { static_cast<ModelManager*>(user)->abortSlice(); };
    EXPECT_EQ(mgr->saveZqx(param, {}, false, stop, mgr.get()), 1);
    expectChildGone(job);
}

// The task's stop flag ends the run whenever it is raised: before the manager
// starts or while the engine child runs; the engine, reused, then takes the
// next run.
TEST_F(SliceExportTest, TaskStopFlagEndsTheRunAtAnyMoment)
{
    std::atomic<bool> stop{false};
    mgr->setSliceAbortFlag(&stop);
    {
        // Raised before the run: no engine child is started at all.
        script("hang\n");
        stop = true;
        auto job = tes::slice::create({});
        tes::slice::Scope scope(job);
        EXPECT_EQ(mgr->saveZqx(param, {}, false, nullptr, nullptr), 1);
        EXPECT_EQ(job->processes.size(), 0);
    }
    {
        // A run that ends well leaves the engine in place for the next one.
        stop = false;
        script("exit 0\n");
        EXPECT_EQ(mgr->saveZqx(param, {}, false, nullptr, nullptr), 0);
    }
    {
        // Raised while the child runs (from its first progress report).
        script("progress 2\nhang\n");
        auto job = tes::slice::create({});
        tes::slice::Scope scope(job);
        const auto raise = [](int, void* user) { static_cast<std::atomic<bool>*>(user)->store(true); };
        EXPECT_EQ(mgr->saveZqx(param, {}, false, raise, &stop), 1);
        expectChildGone(job);
    }
    mgr->setSliceAbortFlag(nullptr);
}

TEST_F(SliceExportTest, DitherJobRunsTheVoxelStepBeforeTheEngine)
{
    script("exit 0\n");
    param.sliceConfig.dither.enable = true;
    // A temporary folder of this test's own: other tests fill the voxel
    // step's folder in the shared one meanwhile.
    QTemporaryDir temp(dir->filePath("tmp-XXXXXX"));
    ASSERT_TRUE(temp.isValid());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    // A job without voxel groups stops in the voxel step.
    EXPECT_EQ(mgr->saveZqx(param, {}, false, nullptr, nullptr), -1);
    qputenv("TMPDIR", savedTemp);
    EXPECT_EQ(job->firstFailure.value("reason").toString(), QStringLiteral("EMPTY_VOXEL_INPUT"));
    // The engine never ran, and the refused job left no folder behind.
    EXPECT_EQ(mgr->abortSlice(), 1);
    const QDir privateTemp(temp.path() + QStringLiteral("/.Tessaro-") + QString::number(::geteuid()));
    EXPECT_FALSE(privateTemp.exists(QStringLiteral("voxelResult")))
        << privateTemp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    EXPECT_FALSE(QDir(dir->path()).exists(QStringLiteral("voxelResult")));
}

// The whole print-job road with the real engine: the manager writes the job
// file for the models on the tray and the engine slices it into the folder.
TEST_F(SliceExportTest, RealEngineSlicesTheTrayIntoTheJobFolder)
{
    Ambrine::slicer_config_t config{};
    Ambrine::ConfigParser().load(QStringLiteral(TES_RESOURCES_DIR) + "/engine/ambrine.cfg", config);
    ASSERT_GT(config.poly2img.sizeX, 0);
    std::vector<ModelPtr> models;
    bool isError = false;
    ASSERT_EQ(mgr->loadModel(models, isError, QStringLiteral(TES_TEST_DATA_DIR "/3mf/pyramid_vertexcolor.3mf"), nullptr,
                             nullptr, 0, 100, {}),
              0);
    ASSERT_FALSE(models.empty());
    // A low job standing in the middle of the print area.
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& m : models)
        box.merge(m->aabb());
    const float factor = 0.5f / box.getSize().z;
    for (const auto& m : models)
        m->scale(bramesh::Vector3(factor, factor, factor), ScalePolicy::GivenPoint, box.getCenter());
    box = bramesh::AABB::invalid;
    for (const auto& m : models)
        box.merge(m->aabb());
    const bramesh::Vector3 offset(config.poly2img.sizeX / 2 - box.getCenter().x,
                                  config.poly2img.sizeY / 2 - box.getCenter().y, -box.min.z);
    for (const auto& m : models)
        m->translate(offset);

    param = PrxParam{};
    param.sliceConfig = config;
    param.taskId = "pyramid";
    param.machineType = "Standard";
    param.printModeName = "standard";
    param.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
    param.thumbnail.fill(Qt::darkCyan);
    param.previewImage = QImage(800, 600, QImage::Format_ARGB32);
    param.previewImage.fill(Qt::gray);
    param.sliceDir = dir->filePath("slices");
    param.paths.sliceDir = param.sliceDir;
    param.paths.outputDir = param.sliceDir + "/pyramid";
    param.paths.jobFile = param.sliceDir + "/pyramid.prx";
    param.paths.colorJson = param.paths.outputDir + "/cm.json";
    param.paths.imageListJson = param.paths.jobFile + ".images.json";
    param.paths.enginePath = QStringLiteral(TES_RUNTIME_DIR) + "/Ambrine";
    param.paths.pathDir = QStringLiteral(TES_RUNTIME_DIR);
    param.paths.resourceDir = QStringLiteral(TES_RESOURCES_DIR) + "/engine";
    ASSERT_TRUE(QDir().mkpath(param.paths.outputDir));
    // An archive of an earlier slice of this job goes; other files stay.
    for (const char* name : {"cm-9999.zip", "notes.txt"}) {
        QFile f(param.paths.outputDir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    std::vector<int> reports;
    const auto record = [](int p, void* user) { static_cast<std::vector<int>*>(user)->push_back(p); };
    auto job = tes::slice::create({});
    int result = -1;
    {
        tes::slice::Scope scope(job);
        result = mgr->saveZqx(param, models, false, record, &reports);
    }
    ASSERT_EQ(result, 0) << QJsonDocument(job->firstFailure).toJson().toStdString();
    EXPECT_TRUE(QFileInfo::exists(param.paths.jobFile));
    EXPECT_FALSE(QFileInfo::exists(param.paths.outputDir + "/cm-9999.zip"));
    EXPECT_TRUE(QFileInfo::exists(param.paths.outputDir + "/notes.txt"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i], reports[i - 1]);
    int current = -1;
    const int layers = mgr->getCurrLayer(current);
    EXPECT_GT(layers, 0);
    std::vector<std::int64_t> usage;
    std::vector<int> channels, intervals;
    EXPECT_EQ(mgr->getEstimateResult(usage, channels, intervals), 0);
    // The engine wrote a layer archive for every layer into the job folder.
    const QStringList archives = QDir(param.paths.outputDir).entryList({"cm-*.zip"}, QDir::Files);
    EXPECT_GE(archives.size(), layers);
    EXPECT_LE(archives.size(), layers + 1);
    EXPECT_TRUE(archives.contains(QStringLiteral("cm-0.zip")));
    EXPECT_TRUE(archives.contains(QStringLiteral("cm-%1.zip").arg(layers - 1)));
}

} // namespace
} // namespace graph::test
