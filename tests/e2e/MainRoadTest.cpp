// The headless main road, end to end: a 3MF file read into models, put on a
// tray, written as a print job with its task file and thumbnail, and sliced
// by the real engine program through the engine client into layer archives.

#include <graph_model/ModelParsers.h>

#include "slice/BraEngine.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"
#include "slice/PrxTaskFile.h"

#include "graph/BaseFrame.h"
#include "graph/GLWrapper.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"

#include "common/ConfigParser.h"
#include "logging/SliceJob.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unzip.h>

#include <algorithm>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The engine client finds the program folder through the application object.
void ensureApp()
{
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static. The application is made once and shared by the cases that follow.
    static int argc = 1;
    static char name[] = "e2e_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

// The scene draws the job's pictures off-screen: a 3.3 core context on an
// off-screen surface, the shaders and the scene's camera and frame, once.
bool ensureDrawing()
{
    // The static initialiser runs on the first call only, and its result is kept: after a failure
    // later calls return false without another attempt.
    static const bool ready = [] {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        // Surface and context are not deleted here, because the context has to stay current on
        // this surface while later cases draw.
        auto* surface = new QOffscreenSurface;
        surface->setFormat(format);
        surface->create();
        auto* context = new QOpenGLContext;
        context->setFormat(format);
        if (!context->create() || !context->makeCurrent(surface))
            return false;
        // GL functions can be resolved only with a current context, so this follows makeCurrent
        // and comes before the shaders and the scene are set up.
        graph::initOpenGLFunctions();
        graph::Singleton<graph::ShaderManager>::getInstance()->initialize();
        graph::Singleton<graph::Scene>::getInstance()->initialize(
            graph::MachineType::Standard, bramesh::Vector3(400, 300, 200), graph::NozzleArea{}, 17.574f, 14.556f, 6);
        return true;
    }();
    return ready;
}

// Progress of the whole job, writer and engine on one scale.
struct Progress {
    // Guards reports while callbacks come in, from whichever thread. The test reads the list
    // without the lock, but only after savePrx and slice have returned.
    std::mutex mutex;
    std::vector<int> reports;

    // Static, so that it can be passed as a plain function pointer. `user` must be the address of
    // a Progress that outlives the calls.
    static void callback(int percent, void* user)
    {
        auto* self = static_cast<Progress*>(user);
        std::lock_guard lock(self->mutex);
        self->reports.push_back(percent);
    }
};

// Every entry of the archive inflated to its end; minizip checks the CRC-32
// against the central directory when the entry is closed.
bool zipIsSound(const QString& path, int& entries, std::string& why)
{
    entries = 0;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        why = "not a zip archive";
        return false;
    }
    bool sound = true;
    std::vector<char> buffer(1 << 16);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK && sound; status = unzGoToNextFile(zip)) {
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            why = "entry does not open";
            sound = false;
            break;
        }
        int read = 0;
        // The bytes are thrown away, but the entry must be read to its end: minizip compares the
        // checksum on closing only when everything was read.
        while ((read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        }
        // Closed before the read result is judged, so that an entry that failed to inflate is
        // closed too. A negative read then takes precedence when the reason is chosen.
        const int closed = unzCloseCurrentFile(zip);
        if (read < 0 || closed != UNZ_OK) {
            why = read < 0 ? "inflate failed" : "CRC-32 mismatch";
            sound = false;
        }
        ++entries;
    }
    unzClose(zip);
    if (sound && entries == 0)
        why = "no entries";
    return sound && entries > 0;
}

// The file is looked up in the 3mf folder of the test data. Its base name also names the job and
// the test instance, so it has to differ between cases.
struct RoadCase {
    const char* file;
    float heightMm; // the tray's models scaled to this height: few layers
};

// Names the case in test listings instead of its bytes.
void PrintTo(const RoadCase& road, std::ostream* out)
{
    *out << road.file << " at " << road.heightMm << " mm";
}

class MainRoad : public ::testing::TestWithParam<RoadCase> {
protected:
    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(m_scratch.isValid());
        m_scene = graph::Singleton<graph::Scene>::getInstance();
        // The scene is a singleton that outlives the fixture, so whatever an earlier test left in
        // it would be loaded, scaled and sliced along with this case's models.
        m_scene->clearModel();
        m_scene->clearTrays();
        m_tray = std::make_shared<graph::Tray>("Tray");
        m_scene->addTray(m_tray);
        m_scene->setCurrentTray(m_tray);
    }

    void TearDown() override
    {
        m_scene->clearModel();
        m_scene->clearTrays();
    }

    // The shipped default profile, as the main program reads it.
    static Ambrine::slicer_config_t defaultProfile()
    {
        Ambrine::slicer_config_t config{};
        Ambrine::ConfigParser().load(QStringLiteral(TES_RESOURCES_DIR) + "/engine/ambrine.cfg", config);
        return config;
    }

    // Returns the scene's own model list, which SetUp has emptied beforehand. The parser's status
    // is checked with EXPECT because ASSERT cannot be used in a function that returns a value; the
    // caller stops on an empty list.
    std::vector<std::shared_ptr<graph::Model>> loadOntoTray(const RoadCase& road)
    {
        std::vector<std::shared_ptr<graph::MeshModel>> loaded;
        graph::_3mfParser parser;
        const int status = parser.loadModels(loaded, std::string(TES_TEST_DATA_DIR) + "/3mf/" + road.file, nullptr, nullptr);
        EXPECT_EQ(status, 0);
        // Copied into a vector of base pointers, since a vector of MeshModel pointers does not
        // convert to one of Model pointers.
        std::vector<std::shared_ptr<graph::Model>> models(loaded.begin(), loaded.end());
        m_scene->addModels(models);
        m_scene->setModelToCurrentTray(models);
        return m_scene->getModel();
    }

    // Joins the models' boxes into one, so that several models are measured and moved as a group.
    // An empty list gives back AABB::invalid.
    static bramesh::AABB boxOf(const std::vector<std::shared_ptr<graph::Model>>& models)
    {
        bramesh::AABB box = bramesh::AABB::invalid;
        for (const auto& model : models)
            box.merge(model->aabb());
        return box;
    }

    // Scales the models together to `heightMm` and stands them on the middle
    // of the print area.
    void placeOnTray(const std::vector<std::shared_ptr<graph::Model>>& models, float heightMm,
                     const Ambrine::slicer_config_t& config)
    {
        const bramesh::AABB before = boxOf(models);
        // One factor for all three axes and one common centre keep the models' shapes and their
        // arrangement. A group 20 mm tall brought to 0.5 mm gets 0.5 / 20 = 0.025. The group's
        // height must not be zero.
        const float factor = heightMm / before.getSize().z;
        const bramesh::Vector3 centre = before.getCenter();
        for (const auto& model : models)
            model->scale(bramesh::Vector3(factor, factor, factor), graph::ScalePolicy::GivenPoint, centre);
        // Measured again because scaling about the centre lifts the underside: a 20 mm group
        // standing at z = 0 ends at z = 9.75 to 10.25, so the offset must take it down by 9.75.
        const bramesh::AABB scaled = boxOf(models);
        const bramesh::Vector3 target(config.poly2img.sizeX / 2, config.poly2img.sizeY / 2, 0);
        const bramesh::Vector3 offset(target.x - scaled.getCenter().x, target.y - scaled.getCenter().y,
                                      -scaled.min.z);
        for (const auto& model : models)
            model->translate(offset);
    }

    // Fills in the record that the writer and the engine client both work from. For the name
    // cube_gears the job file is slices/cube_gears.prx and the output folder slices/cube_gears,
    // both inside the scratch folder.
    graph::PrxParam jobRecord(const Ambrine::slicer_config_t& config, const QString& name) const
    {
        graph::PrxParam param;
        param.sliceConfig = config;
        param.taskId = name;
        param.machineType = "Standard";
        param.printModeName = "standard";
        // A new QImage has undefined pixels, hence the fill. The test replaces both grey pictures
        // with drawn ones before the job is written.
        param.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
        param.thumbnail.fill(Qt::gray);
        param.previewImage = QImage(800, 600, QImage::Format_ARGB32);
        param.previewImage.fill(Qt::gray);
        param.sliceDir = m_scratch.filePath("slices");
        param.paths.sliceDir = param.sliceDir;
        param.paths.outputDir = param.sliceDir + "/" + name;
        param.paths.jobFile = param.sliceDir + "/" + name + ".prx";
        param.paths.colorJson = param.paths.outputDir + "/cm.json";
        param.paths.imageListJson = param.paths.jobFile + ".images.json";
        param.paths.enginePath = QStringLiteral(TES_RUNTIME_DIR) + "/Ambrine";
        param.paths.pathDir = QStringLiteral(TES_RUNTIME_DIR);
        param.paths.resourceDir = QStringLiteral(TES_RESOURCES_DIR) + "/engine";
        // Makes the slices folder on the way to the output folder. The job file goes into the
        // first, and the engine program does not create the second.
        QDir().mkpath(param.paths.outputDir);
        return param;
    }

    // Holds the files of one case. The folder is removed with the fixture, and each case gets a
    // new one.
    QTemporaryDir m_scratch;
    graph::Scene* m_scene = nullptr;
    std::shared_ptr<graph::Tray> m_tray;
};

// Takes one model file through loading, placing, drawing, writing and slicing, then checks what
// each stage left behind. ASSERT guards results that later steps rely on, EXPECT the ones that can
// fail without spoiling the rest.
TEST_P(MainRoad, ModelFileBecomesLayerArchives)
{
    const RoadCase road = GetParam();
    const Ambrine::slicer_config_t config = defaultProfile();
    const auto models = loadOntoTray(road);
    ASSERT_FALSE(models.empty());
    placeOnTray(models, road.heightMm, config);
    const bramesh::AABB box = boxOf(models);
    ASSERT_NEAR(box.min.z, 0.0f, 1e-3f);
    ASSERT_NEAR(box.getSize().z, road.heightMm, 1e-3f);

    const QString name = QFileInfo(road.file).completeBaseName();
    graph::PrxParam param = jobRecord(config, name);
    // Has to come before getModelImage, which needs the current context and the initialised
    // shaders and scene.
    ASSERT_TRUE(ensureDrawing());
    param.thumbnail = m_scene->getModelImage(models, 280, 280, 0.9f, false);
    param.previewImage = m_scene->getModelImage(models, 800, 600, 0.9f, true);
    ASSERT_EQ(param.thumbnail.size(), QSize(280, 280));
    ASSERT_EQ(param.previewImage.size(), QSize(800, 600));
    // The models show: a good share of the thumbnail is not the white
    // background.
    int drawn = 0;
    for (int y = 0; y < 280; y += 4)
        for (int x = 0; x < 280; x += 4)
            drawn += param.thumbnail.pixel(x, y) != QColor(Qt::white).rgba() ? 1 : 0;
    // Every fourth pixel each way gives 280 / 4 = 70 samples a side, 4,900 in all. More than 245
    // of them, 5 %, must differ from white.
    EXPECT_GT(drawn, 70 * 70 / 20);
    // Shared by writer and engine, so their reports form one sequence. Declared before both, it is
    // also destroyed after them.
    Progress progress;
    graph::PrxParser writer(&Progress::callback, &progress);
    const auto written = writer.savePrx(param, models);
    EXPECT_EQ(written.size(), models.size());
    ASSERT_TRUE(QFileInfo::exists(param.paths.jobFile));
    EXPECT_TRUE(QImage(graph::PrxTaskFile::thumbnailPath(param)).size() == QSize(280, 280));
    const QString taskFile = graph::PrxTaskFile::taskFilePath(param);
    ASSERT_TRUE(QFileInfo::exists(taskFile));

    tes::slice::JobPtr job = tes::slice::create({});
    Ambrine::BraEngine engine;
    engine.setCallback(&Progress::callback, &progress, 10, 100);
    int result = -1;
    {
        // The block ends this scope as soon as slice returns, before the job's records are
        // examined; result is declared outside so that it survives.
        tes::slice::Scope scope(job);
        result = engine.slice(param.paths);
    }
    ASSERT_EQ(result, 0) << "engine failure: "
                         << QJsonDocument(job->firstFailure).toJson().toStdString();

    // Writer 2 to 10, engine 10 to 100, never backwards.
    ASSERT_FALSE(progress.reports.empty());
    EXPECT_EQ(progress.reports.front(), 2);
    EXPECT_EQ(progress.reports.back(), 100);
    // Equal neighbours pass, so a percentage may be reported twice, for example 10 at the handover
    // from writer to engine.
    EXPECT_TRUE(std::is_sorted(progress.reports.begin(), progress.reports.end()));

    // The call sets layer through its argument, and -1 could not equal a positive total if it were
    // left alone. The total is the index of the last layer, not a count: 50 layers give 49.
    int layer = -1;
    const int total = engine.sliceCurrentLayer(layer);
    EXPECT_GT(total, 0);
    EXPECT_EQ(layer, total);
    ASSERT_EQ(job->processes.size(), 1);
    EXPECT_EQ(job->processes[0].toObject()["exit_code"].toInt(), 0);
    // 5 is the value of QProcess::UnknownError, which QProcess::error() also returns when no error
    // has occurred.
    EXPECT_EQ(job->processes[0].toObject()["process_error_code"].toInt(), 5) << "no process error";
    EXPECT_TRUE(job->firstFailure.isEmpty());

    // The archives are numbered from 0 without a gap; each one is sound.
    const QDir out(param.paths.outputDir);
    // Only the size of this list is used. Its name order would put cm-10 before cm-2, so the loop
    // builds each name from i; with files 0, 1 and 3 it would stop at the absent cm-2.
    const QStringList archives = out.entryList({"cm-*.zip"}, QDir::Files);
    for (int i = 0; i < archives.size(); ++i) {
        const QString path = out.filePath(QString("cm-%1.zip").arg(i));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        int entries = 0;
        std::string why;
        EXPECT_TRUE(zipIsSound(path, entries, why)) << path.toStdString() << ": " << why;
    }
    EXPECT_EQ(archives.size(), total + 1) << "layers 0 to " << total;

    // Colour and support reached the engine through the job file.
    std::vector<std::int64_t> cmykwts;
    std::vector<std::int32_t> channels, intervals;
    engine.getEstimateResult(cmykwts, channels, intervals);
    // The order is C, M, Y, K, W, T, S: entries 0 to 2 are the coloured inks and entry 6 is the
    // support. The size is asserted because the next checks index into the list.
    ASSERT_EQ(cmykwts.size(), 7u);
    EXPECT_GT(cmykwts[0] + cmykwts[1] + cmykwts[2], 0) << "no colour ink";
    EXPECT_GT(cmykwts[6], 0) << "no support";

    QSettings task(taskFile, QSettings::IniFormat);
    // The codec has to be set before any value is read; otherwise Qt 5 would not decode the file
    // as UTF-8.
    task.setIniCodec("UTF-8");
    EXPECT_EQ(task.value("printtask/taskId").toString(), name);
    EXPECT_EQ(task.value("printtask/modeStyle").toString(), param.printModeName);

    // The engine's effective configuration is the shipped profile.
    ASSERT_TRUE(QFileInfo::exists(out.filePath("config")));
    Ambrine::slicer_config_t effective{};
    Ambrine::ConfigParser(Ambrine::Variant::Engine).load(out.filePath("config"), effective);
    // The height has been through configuration files, so it may differ by a few float steps; the
    // pixel count must match exactly.
    EXPECT_FLOAT_EQ(effective.precision.layerHeight, config.precision.layerHeight);
    EXPECT_EQ(effective.poly2img.pixelX, config.poly2img.pixelX);
    QFile log(out.filePath("output.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // arg() replaces both %1 marks, so a total of 49 looks for "slice: 49/49", the line of the
    // last layer.
    EXPECT_TRUE(log.readAll().contains(QString("slice: %1/%1\n").arg(total).toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(ThreeMf, MainRoad,
                         ::testing::Values(RoadCase{"rhombicuboctahedron_color.3mf", 0.5f},
                                           RoadCase{"cube_gears.3mf", 0.5f}, RoadCase{"sphere_logo.3mf", 0.5f}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names. completeBaseName drops just the last suffix, so a file
                             // a.b.3mf would give a.b and then a_b.
                             return QFileInfo(info.param.file).completeBaseName().replace('.', '_').toStdString();
                         });

} // namespace
