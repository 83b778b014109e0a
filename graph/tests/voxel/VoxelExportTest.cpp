// Both roads of the voxel dither export: in process through the repair
// library, and through the helper program (the real Ostrel and a scripted
// stand-in); the layer images they leave for the engine.
#include "TestApp.h"

#include "Grid.h"
#include "LoadedLibrary.h"
#include <graph_model/ModelParsers.h>
#include "SliceImageCodec.h"

#include "slice/BraEngine.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include "graph/BaseFrame.h"
#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

#include "common/ConfigParser.h"
#include "common/ZipImpl.h"
#include "logging/PrivateTempDir.h"
#include "logging/SliceJob.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <thread>

#include <unistd.h>

using namespace graph;

namespace {

// The corners may be negative, so a box can be centred on the origin in x and y and still stand on
// z = 0.
std::shared_ptr<RenderMesh> boxMesh(bramesh::Vector3 lo, bramesh::Vector3 hi)
{
    auto mesh = std::make_shared<RenderMesh>();
    mesh->vertices() = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    auto sub = mesh->createSubMesh();
    sub->facets() = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                     1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    sub->setColorMode(ColorMode::Uniform);
    mesh->updateBoundingBox();
    mesh->generateNormal();
    return mesh;
}

// A decoded layer image. Rows start `stride` bytes apart, which can be more than width * channels,
// so pixels have to be reached through at(). It does no range check.
struct Decoded {
    int width = 0, height = 0, channels = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
    const std::uint8_t* at(int x, int y) const { return pixels.data() + std::size_t(y) * stride + x * channels; }
};

// Problems are recorded with EXPECT because a function that returns a value cannot use ASSERT. The
// caller then gets whatever was decoded, possibly an empty image.
Decoded decode(const QString& path)
{
    Decoded d;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    Ambrine::SliceImageCodec codec;
    EXPECT_TRUE(codec.decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
                             d.width, d.height, d.channels, d.stride, d.pixels))
        << path.toStdString();
    return d;
}

// An unreadable or invalid file gives an empty object. Lookups in it yield empty arrays, so the
// callers' size checks fail in place of a crash.
QJsonObject readJson(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Matches the parser's callback form; `user` must be the vector passed along with it to
// setProcessCB and has to outlive the export.
void recordProgress(int percent, void* user) { static_cast<std::vector<int>*>(user)->push_back(percent); }

// Prepares a job in a temporary folder of its own, with a raster whose numbers are easy to check
// by hand, and offers a scripted helper in place of the real one.
class VoxelExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
        // Each test its own private temporary folder, so the helper's fixed
        // result folder is not shared between test processes.
        m_oldTmp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("tmp"));
        qputenv("TMPDIR", m_dir.filePath("tmp").toUtf8());
        // Checked after TMPDIR is changed, so a private folder that cannot be had stops the test
        // here and not later as a puzzling export failure.
        ASSERT_FALSE(tes::log::privateTempPath().isEmpty());
        Scene* scene = Singleton<Scene>::getInstance();
        scene->clearModel();
        scene->setScaleRatio(bramesh::Vector3(1, 1, 1));
        // Without a build plate the group transform gets no channel shift, so models are painted
        // exactly where their world coordinates say.
        scene->setFrame(nullptr);
        Ambrine::ConfigParser().set_default(m_param.sliceConfig);
        auto& c = m_param.sliceConfig;
        c.dither.enable = true;
        c.dither.ditherCoefficient = 0.0f;
        // 25.6 mm over 256 pixels gives 0.1 mm per pixel in x and y, equal to the layer height
        // below, so the voxels are cubes.
        c.poly2img.sizeX = 25.6f;
        c.poly2img.pixelX = 256;
        c.poly2img.sizeY = 25.6f;
        c.poly2img.pixelY = 256;
        // No blank columns: the images are then exactly 256 pixels wide and world x = 0 falls on
        // column 128.
        c.poly2img.extraBlankPixel = 0;
        c.precision.layerHeight = 0.1f;
        // The coloured skin is three voxels deep. A sample 0.05 mm inside a face is in the skin,
        // and one at the centre of the 4 mm box is infill.
        c.color.colorThickness = 0.3f;
        c.color.isWhiteToTransparent = false;
        c.color.isEstimate = false;
        c.ContourCompensate.enable = false;
        c.size.enable = false;
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("job"));
        m_param.paths.jobFile = m_dir.filePath("job/job.prx");
        m_param.paths.outputDir = m_dir.filePath("job");
        m_param.paths.imageListJson = m_dir.filePath("job/job.prx.images.json");
        // The parser keeps this pointer, so a test clears the vector between exports when it wants
        // to see one export's progress alone.
        m_parser.setProcessCB(recordProgress, &m_progress);
    }
    void TearDown() override
    {
        // The helper folder is static and would carry over to the next test's parser.
        PrxParser::setHelperFolder(QString());
        // A variable set to an empty string is not the same as one that is not set, so an empty
        // old value is turned back into no variable.
        qputenv("TMPDIR", m_oldTmp);
        if (m_oldTmp.isEmpty())
            qunsetenv("TMPDIR");
    }

    // A red box of 4 x 4 x 2 mm standing on the origin, at (x, y).
    std::shared_ptr<MeshModel> redBox(float x, float y)
    {
        // The mesh is made once and shared, so boxes of the same colour from this function join
        // one voxel group with offsets.
        if (!m_mesh)
            m_mesh = boxMesh({-2, -2, 0}, {2, 2, 2});
        auto m = std::make_shared<MeshModel>(m_mesh);
        m->setColor(Color(1, 0, 0, 1), 0);
        m->setInfillColorIndex(1);
        m->translate(bramesh::Vector3(x, y, 0));
        return m;
    }

    // Asked anew on each call and not stored, because one test points TMPDIR elsewhere halfway
    // through.
    QString privateFolder() const { return tes::log::privateTempPath(); }
    // The helper road's working folder: beside the job's image list.
    QString voxelFolder() const { return m_dir.filePath("job/voxelResult"); }

    // A helper folder holding the stand-in as "Ostrel", playing `script`.
    void fakeHelper(const QByteArray& script, bool executable = true)
    {
        // Sets up the folder, the program and its script, then points the parser there. It can be
        // called again within a test to change the script.
        const QString folder = m_dir.filePath("helper");
        QDir().mkpath(folder);
        const QString program = folder + "/Ostrel";
        // QFile::copy does not overwrite an existing file, so a second call would fail without
        // this removal.
        QFile::remove(program);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TES_FAKE_OSTREL), program));
        // Without the execute permission the program exists but cannot be started, which is a
        // different failure from a program that is not there.
        QFile::setPermissions(program, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  : QFile::ReadOwner | QFile::WriteOwner);
        QFile s(m_dir.filePath("script"));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(script);
        // The script's path travels in the environment, which the child process inherits, so the
        // helper's argument list stays as the parser made it.
        qputenv("FAKE_OSTREL_SCRIPT", m_dir.filePath("script").toUtf8());
        PrxParser::setHelperFolder(folder);
    }

    // The arguments the scripted helper wrote with its "dump" command, one per line. The list is
    // empty while the file does not exist, so it also tells whether the helper has started.
    QStringList dumpedArguments() const
    {
        QFile f(m_dir.filePath("args"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
    PrxParam m_param;
    PrxParser m_parser;
    std::vector<int> m_progress;
    std::shared_ptr<RenderMesh> m_mesh;
};

TEST_F(VoxelExportTest, InProcessPaintsEveryLayerWhereTheEngineDrawsIt)
{
    auto first = redBox(0, 0), right = redBox(6, 0), up = redBox(0, 6);
    // Three boxes of one mesh and colour make a single group, so the three painted places come
    // from one voxel grid and its offsets.
    m_parser.getVdbInfo(m_param, {first, right, up});
    ASSERT_EQ(m_param.vdbInfo.groupCount, 1);
    // OpenVDB and the repair library come with the first export, not before.
    EXPECT_FALSE(tes::test::isLoaded("libopenvdb"));
    // This holds in a process where no export has run yet, since a library loaded by an earlier
    // test would still be there.
    EXPECT_FALSE(tes::test::isLoaded("libHalvane"));
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    ASSERT_EQ(m_parser.saveShapeDitherResult(m_param, false), 0);
    EXPECT_TRUE(tes::test::isLoaded("libgraph_voxel_vdb"));
    EXPECT_TRUE(job->firstFailure.isEmpty());
    // This road reports 5 twice before 10; the helper road reports 5 once.
    EXPECT_EQ(m_progress, (std::vector<int>{5, 5, 10}));
    // The temporary grid folder is gone.
    EXPECT_TRUE(QDir(privateFolder()).entryList({"halvane-*"}, QDir::Dirs).isEmpty());

    const QJsonObject list = readJson(m_param.paths.imageListJson);
    const QJsonArray idx = list["img_idx"].toArray();
    // The box is 2 mm high and a layer 0.1 mm, which makes at least 20 layers.
    ASSERT_GE(idx.size(), 20);
    EXPECT_EQ(idx.first().toInt(), 0);
    // Layer numbers rise by one without gaps. The other arrays in the list run parallel to this
    // one, so position 10 is also layer 10.
    for (int k = 1; k < idx.size(); ++k)
        EXPECT_EQ(idx[k].toInt(), idx[k - 1].toInt() + 1);
    ASSERT_EQ(list["img_color"].toArray().size(), idx.size());
    EXPECT_EQ(list["img_color"].toArray()[10].toString(), m_dir.filePath("job/part/rle_color_10"));
    EXPECT_EQ(list["img_tmp"].toArray()[10].toString(), m_dir.filePath("job/part/rle_tmp_10"));

    const Decoded colour = decode(m_dir.filePath("job/part/rle_color_10"));
    const Decoded type = decode(m_dir.filePath("job/part/rle_tmp_10"));
    ASSERT_EQ(colour.width, 256);
    ASSERT_EQ(colour.height, 256);
    ASSERT_EQ(colour.channels, 4);
    ASSERT_EQ(type.channels, 1);
    // The engine's raster puts world (x, y) at column x / 0.1 + 128 and row
    // 128 - y / 0.1; the voxel rows are counted the same way.
    const auto column = [](float x) { return int(std::floor(x / 0.1f + 128.0f)); };
    // Row 0 is the top of the picture, so y counts downwards. Samples are taken 0.05 mm off the
    // grid to hit pixel centres: y = 0.05 gives 127.5 and so row 127, x = 0.05 gives 128.5 and so
    // column 128.
    const auto row = [](float y) { return int(std::floor(128.0f - y / 0.1f)); };
    for (const bramesh::Vector3 at : {bramesh::Vector3(0, 0, 0), bramesh::Vector3(6, 0, 0), bramesh::Vector3(0, 6, 0)}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        // Deep inside: the infill type of an ordinary infill index 1.
        EXPECT_EQ(*type.at(column(at.x + 0.05f), row(at.y + 0.05f)), 80);
        // In the coloured skin: the surface colour.
        const int c = column(at.x - 1.95f), r = row(at.y + 0.05f);
        // x = -1.95 relative to the box gives 108.5, so column 108, half a pixel inside the left
        // face at -2.
        EXPECT_EQ(*type.at(c, r), 255);
        EXPECT_EQ(colour.at(c, r)[0], 255);
        EXPECT_EQ(colour.at(c, r)[1], 0);
        EXPECT_EQ(colour.at(c, r)[3], 255);
        // Outside the box nothing.
        EXPECT_EQ(*type.at(column(at.x + 2.5f), row(at.y + 0.05f)), 0);
        // The faces are 2 mm from the centre, so 2.5 mm is five pixels outside, well past any
        // rounding of the boundary.
        EXPECT_EQ(*type.at(column(at.x + 0.05f), row(at.y + 2.5f)), 0);
    }
    // Nothing where a copy mirrored in y would be.
    EXPECT_EQ(*type.at(column(0.05f), row(-5.95f)), 0);
    const QJsonArray box = list["img_box"].toArray()[10].toArray();
    // The painted area of all three copies grown by one pixel (the voxel
    // boundary may fall a voxel either way of the box faces).
    EXPECT_NEAR(box[0].toInt(), column(-2.0f) - 1, 1);
    EXPECT_NEAR(box[1].toInt(), column(7.95f) + 1, 1);
    EXPECT_NEAR(box[2].toInt(), row(7.95f) - 1, 1);
    EXPECT_NEAR(box[3].toInt(), row(-2.0f) + 1, 1);
    // Layers above the box are blank with the empty box.
    const int top = idx.last().toInt();
    EXPECT_GT(top, 20);
    const QJsonArray topBox = list["img_box"].toArray().last().toArray();
    EXPECT_EQ(topBox, (QJsonArray{0, 0, 0, 0}));
}

TEST_F(VoxelExportTest, BothRoadsPaintTheSameImages)
{
    auto first = redBox(0, 0), second = redBox(-6, 3);
    // Another colour puts the second box in its own group, so the comparison also covers several
    // grids painted into one picture.
    second->setColor(Color(0, 0, 1, 1), 0);
    m_parser.getVdbInfo(m_param, {first, second});
    ASSERT_EQ(m_param.vdbInfo.groupCount, 2);
    ASSERT_EQ(m_parser.saveShapeDitherResult(m_param, false), 0);
    const QJsonObject inProcess = readJson(m_param.paths.imageListJson);

    // The folder of the real helper program, in contrast to the scripted one used by most tests
    // here.
    PrxParser::setHelperFolder(QFileInfo(QStringLiteral(TES_OSTREL)).absolutePath());
    PrxParam helperJob = m_param;
    // A list file of its own keeps the first road's list readable. The images do not clash either:
    // one road writes to job/part and the other to voxelResult/voxelImage.
    helperJob.paths.imageListJson = m_dir.filePath("job/helper.images.json");
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    m_progress.clear();
    ASSERT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(helperJob, false), 0)
        << job->firstFailure.value("details").toObject().value("stderr_tail").toString().toStdString();
    EXPECT_EQ(m_progress, (std::vector<int>{5, 10}));
    const QJsonObject helper = readJson(helperJob.paths.imageListJson);
    // Equal index lists also mean equal layer counts, which lets the loop below walk both lists
    // with one counter.
    EXPECT_EQ(helper["img_idx"], inProcess["img_idx"]);
    EXPECT_EQ(helper["img_box"], inProcess["img_box"]);
    const QJsonArray a = inProcess["img_color"].toArray(), b = helper["img_color"].toArray();
    const QJsonArray at = inProcess["img_tmp"].toArray(), bt = helper["img_tmp"].toArray();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(b[0].toString().startsWith(voxelFolder() + "/voxelImage/"));
    for (int k = 0; k < a.size(); ++k) {
        SCOPED_TRACE(k);
        // Decoded pixels are compared and not file bytes, so the roads have to agree on the
        // picture but not on its encoding.
        EXPECT_EQ(decode(a[k].toString()).pixels, decode(b[k].toString()).pixels);
        EXPECT_EQ(decode(at[k].toString()).pixels, decode(bt[k].toString()).pixels);
    }
    // The task folder is gone; the helper's configuration stays for reading.
    EXPECT_TRUE(QDir(voxelFolder()).entryList({"ostrel-task-*"}, QDir::Dirs).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(voxelFolder() + "/voxelConfig.json"));
}

TEST_F(VoxelExportTest, HelperOutcomes)
{
    // One run of the helper and what the caller sees of it. `missing` points the parser at a
    // folder that does not exist, `executable` sets the permission bit, and `started` says whether
    // the helper got as far as writing its arguments.
    struct Case {
        const char* name;
        QByteArray script;
        bool missing;
        bool executable;
        int result;
        const char* reason; // empty: no failure
        bool started;
    };
    // The dump comes first in each script, so even a helper that then fails or crashes leaves
    // proof that it ran.
    const QByteArray dump = "dump " + m_dir.filePath("args").toUtf8() + "\n";
    // A helper that ran and failed gives result 1. One that could not be run gives
    // HelperUnavailable, so a caller can tell the two apart without reading the reason.
    const Case cases[] = {
        {"success", dump + "out working\nexit 0\n", false, true, 0, "", true},
        {"exit 3", dump + "err bad input\nexit 3\n", false, true, 1, "ENGINE_FAILED", true},
        {"crash", dump + "crash\n", false, true, 1, "PROCESS_CRASHED", true},
        // Not a stop: the user is told the program is missing.
        {"missing", dump, true, true, PrxParser::HelperUnavailable, "PROCESS_EXECUTABLE_MISSING", false},
        {"not starting", dump, false, false, PrxParser::HelperUnavailable, "PROCESS_START_FAILED", false},
    };
    m_parser.getVdbInfo(m_param, {redBox(0, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arguments left by the previous case would make a helper that did not start look as if it
        // had.
        QFile::remove(m_dir.filePath("args"));
        fakeHelper(c.script, c.executable);
        if (c.missing)
            PrxParser::setHelperFolder(m_dir.filePath("nowhere"));
        auto job = tes::slice::create({});
        tes::slice::Scope scope(job);
        m_progress.clear();
        EXPECT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), c.result);
        EXPECT_EQ(job->firstFailure.value("reason").toString(), QString::fromLatin1(c.reason));
        // Progress is reported for the successful run alone; each failing case leaves the list
        // empty.
        EXPECT_EQ(m_progress.empty(), c.result != 0);
        // A start that was tried and failed is still recorded as a process. With no program to be
        // found, nothing is recorded.
        EXPECT_EQ(job->processes.isEmpty(), c.missing);
        const QStringList args = dumpedArguments();
        // The helper takes five arguments: the task file, the parent's process id, the voxel
        // configuration, the image list to write and the folder for the images.
        EXPECT_EQ(args.size() == 5, c.started);
        if (args.size() == 5) {
            EXPECT_TRUE(args[0].endsWith("/task_index.dat"));
            // The task folder is removed after failures and crashes too, not just after success.
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(args[0]).absolutePath())) << "task folder left behind";
            EXPECT_EQ(args[1].toLongLong(), QCoreApplication::applicationPid());
            EXPECT_EQ(args[2], voxelFolder() + "/voxelConfig.json");
            EXPECT_EQ(args[3], m_param.paths.imageListJson);
            EXPECT_EQ(args[4], voxelFolder() + "/voxelImage");
            EXPECT_TRUE(QFileInfo(args[4]).isDir());
        }
        EXPECT_TRUE(QDir(voxelFolder()).entryList({"ostrel-task-*"}, QDir::Dirs).isEmpty());
    }
}

TEST_F(VoxelExportTest, AbortEndsTheHelperWithinItsPollInterval)
{
    m_parser.getVdbInfo(m_param, {redBox(0, 0)});
    // The helper writes its arguments and then does not end by itself, so the export can return
    // only through the abort.
    fakeHelper("dump " + m_dir.filePath("args").toUtf8() + "\nhang\n");
    auto job = tes::slice::create({});
    // The starting value is no result used here, so a thread that did not finish its work cannot
    // pass for one that returned 1.
    std::atomic<int> result{-100};
    std::atomic<qint64> returnedAt{0};
    QElapsedTimer clock;
    clock.start();
    std::thread exporter([&] {
        tes::slice::Scope scope(job);
        result = m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false);
        returnedAt = clock.elapsed();
    });
    // Wait until the helper runs (it has written its arguments).
    for (int i = 0; i < 6000 && dumpedArguments().size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait above gives up after 6000 rounds of 5 ms, about 30 seconds. Aborting before the
    // helper runs would test a different path.
    ASSERT_EQ(dumpedArguments().size(), 5);
    const qint64 abortedAt = clock.elapsed();
    m_parser.abortPrx(true);
    exporter.join();
    // The abort stays in force until it is cleared. Clearing it before the join could let the
    // exporter miss it and wait on the hanging helper.
    m_parser.abortPrx(false);
    EXPECT_EQ(result.load(), 1);
    // The 100 ms poll, the kill and the wait for the killed child.
    EXPECT_LT(returnedAt.load() - abortedAt, 3000);
    // An abort returns 1 just as a failed helper does. The difference is here: no failure is
    // recorded, and the process entry carries the stop request instead.
    EXPECT_TRUE(job->firstFailure.isEmpty());
    ASSERT_EQ(job->processes.size(), 1);
    EXPECT_TRUE(job->processes[0].toObject().value("stop_requested").toBool());
    // The task folder is removed on this path as well, although the helper was killed and could
    // not tidy up.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dumpedArguments()[0]).absolutePath()));
}

TEST_F(VoxelExportTest, VoxelConfigurationOffsetsAndThickness)
{
    auto& c = m_param.sliceConfig;
    // 12.8 mm over 256 pixels is 0.05 mm per voxel in x and 25.6 over 256 is 0.1 in y, so a mix-up
    // of the axes would show in the offsets.
    c.poly2img.sizeX = 12.8f;   // 0.05 mm voxels
    c.poly2img.sizeY = 25.6f;   // 0.1 mm
    c.precision.layerHeight = 0.05f;
    c.color.isWhiteToTransparent = true;
    m_parser.getVdbInfo(m_param, {redBox(0, 0)});
    // Offsets are set by hand in millimetres and written in voxels: 12.5 / 0.05 = 250, -7.4 / 0.1
    // = -74 and, with layers of 0.05 mm, 0.1 / 0.05 = 2.
    m_param.vdbInfo.offsets[0] = {{0, 0, 0}, {12.5f, 0, 0}, {0, -7.4f, 0.1f}};
    m_param.vdbInfo.names[0] = "/some/folder/part.3mf";
    fakeHelper("exit 0\n");
    ASSERT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), 0);
    const QJsonObject config = readJson(voxelFolder() + "/voxelConfig.json");
    const QJsonObject group = config["modelConfig"].toArray()[0].toObject();
    EXPECT_EQ(group["id"].toInt(), 0);
    EXPECT_EQ(group["name"].toString(), QStringLiteral("part.3mf"));
    // White-to-transparent forces infill 7 over the model's own index 1, and the surface index 0
    // is written as 1.
    EXPECT_EQ(group["infill"].toInt(), 7);
    EXPECT_EQ(group["surface"].toInt(), 1);
    EXPECT_EQ(group["transparent"].toBool(), false);
    EXPECT_EQ(group["offset"].toArray(), (QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{250, 0, 0}, QJsonArray{0, -74, 2}}));
    // The settings ask for a colour thickness of 0.3 mm, but infill 7 brings it down to 0.05. The
    // literal is a float widened to double, because the double 0.05 is a slightly different
    // number.
    EXPECT_EQ(config["color_thickness"].toDouble(), double(0.05f));
    EXPECT_EQ(config["thickness"].toDouble(), double(0.05f));
    EXPECT_EQ(config["dither_seed"].toInt(), 1);
    EXPECT_EQ(config["highlight_wrap"].toInt(), 0);
    EXPECT_EQ(config["pixel_x"].toInt(), 256);
    EXPECT_EQ(config["size_x"].toDouble(), double(12.8f));
    // 0.125 / 0.05 is about 2.5 voxels. Halves are rounded away from zero, to 3 and -3, so offsets
    // to either side are treated alike.
    EXPECT_EQ(voxelOffset(0.125f, 0.05f), 3);
    EXPECT_EQ(voxelOffset(-0.125f, 0.05f), -3);
}

TEST_F(VoxelExportTest, GroupsOfDifferentThicknessGoInProcess)
{
    auto thin = redBox(0, 0);
    // Infill 7 gives this group a colour thickness of 0.05 mm, while the other keeps 0.3. The
    // helper's configuration has one color_thickness for all groups, so it cannot describe this
    // job.
    thin->setInfillColorIndex(7);
    auto plain = redBox(6, 0);
    plain->setColor(Color(0, 1, 0, 1), 0);
    m_parser.getVdbInfo(m_param, {thin, plain});
    ASSERT_EQ(m_param.vdbInfo.groupCount, 2);
    fakeHelper("exit 3\n"); // would fail if it ran
    ASSERT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), 0);
    // No configuration was written, and the images are in the in-process road's folder: the helper
    // was passed over, not tried first.
    EXPECT_FALSE(QFileInfo::exists(voxelFolder() + "/voxelConfig.json"));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("job/part/rle_tmp_5")));
    // The thin shell's inside is the thin-shell type.
    const Decoded type = decode(m_dir.filePath("job/part/rle_tmp_10"));
    // Column 128, row 127 is the middle of the box at the origin, where an ordinary box has type
    // 80.
    EXPECT_EQ(*type.at(128, 127), 50);
}

TEST_F(VoxelExportTest, HelperRoadFailuresBeforeTheHelperRuns)
{
    m_parser.getVdbInfo(m_param, {redBox(0, 0)});
    fakeHelper("dump " + m_dir.filePath("args").toUtf8() + "\n");
    // A folder in the way of the configuration file.
    ASSERT_TRUE(QDir().mkpath(voxelFolder() + "/voxelConfig.json/x"));
    auto job = tes::slice::create({});
    {
        tes::slice::Scope scope(job);
        EXPECT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), 1);
    }
    // The failure is found before a process is started, so the reason names the file and not the
    // helper.
    EXPECT_EQ(job->firstFailure.value("reason").toString(), QStringLiteral("FILE_IO_FAILED"));
    EXPECT_TRUE(dumpedArguments().isEmpty());

    // No voxel group.
    PrxParam empty = m_param;
    // The job is otherwise complete; just its groups are gone. The result is -1, whereas the
    // in-process road answers the same input with 5.
    empty.vdbInfo = VdbInfo();
    auto second = tes::slice::create({});
    tes::slice::Scope scope(second);
    EXPECT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(empty, false), -1);
    EXPECT_EQ(second->firstFailure.value("reason").toString(), QStringLiteral("EMPTY_VOXEL_INPUT"));
}

TEST_F(VoxelExportTest, RefusedPrivateFolderStopsTheInProcessRoad)
{
    m_parser.getVdbInfo(m_param, {redBox(0, 0)});
    fakeHelper("dump " + m_dir.filePath("args").toUtf8() + "\nexit 0\n");
    // Someone else's link where the private folder belongs.
    const QString base = m_dir.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(base + "/elsewhere"));
    // The folder name carries the user's id, so the link sits exactly where the application looks
    // for its private folder.
    ASSERT_TRUE(QFile::link(base + "/elsewhere", base + QStringLiteral("/.Tessaro-%1").arg(getuid())));
    qputenv("TMPDIR", base.toUtf8());
    // The lookup refuses a link in that place and returns an empty path, which is what the
    // in-process road has to act on.
    ASSERT_TRUE(privateFolder().isEmpty());
    // Result 2 is this road's answer when it has no private folder for its grids; the check after
    // it shows that nothing was written through the link.
    EXPECT_EQ(m_parser.saveShapeDitherResult(m_param, false), 2);
    EXPECT_TRUE(QDir(base + "/elsewhere").isEmpty());
    // The helper road works in the job's own folder and never goes there.
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    EXPECT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), 0);
    EXPECT_EQ(dumpedArguments().value(4), voxelFolder() + "/voxelImage");
    EXPECT_TRUE(QDir(base + "/elsewhere").isEmpty());
}

TEST_F(VoxelExportTest, InProcessFailures)
{
    m_parser.getVdbInfo(m_param, {redBox(0, 0)});
    {
        // No voxel group.
        PrxParam empty = m_param;
        // Each block below has its own scope and puts back what it changed, because all of them
        // use the same parser and job.
        empty.vdbInfo = VdbInfo();
        auto job = tes::slice::create({});
        tes::slice::Scope scope(job);
        EXPECT_EQ(m_parser.saveShapeDitherResult(empty, false), 5);
        EXPECT_EQ(job->firstFailure.value("reason").toString(), QStringLiteral("EMPTY_VOXEL_INPUT"));
    }
    {
        // No resources.
        Grid::setResourceFolder(m_dir.filePath("nowhere"));
        auto job = tes::slice::create({});
        tes::slice::Scope scope(job);
        EXPECT_EQ(m_parser.saveShapeDitherResult(m_param, false), -1);
        // The resource folder is a static setting, so it is put back at once; the later blocks
        // need the real resources to get past this stage.
        Grid::setResourceFolder(QString());
        EXPECT_EQ(job->firstFailure.value("reason").toString(), QStringLiteral("VOXEL_INIT_FAILED"));
    }
    {
        // Aborted when painting starts: no image list, no grid folder.
        struct Abort {
            PrxParser* parser;
            // Calls abortPrx from inside the progress callback, so the stop comes at a fixed point
            // of the export with no second thread or timing involved.
            static void at5(int percent, void* user)
            {
                if (percent == 5)
                    static_cast<Abort*>(user)->parser->abortPrx(true);
            }
        } abort{&m_parser};
        m_parser.setProcessCB(&Abort::at5, &abort);
        EXPECT_EQ(m_parser.saveShapeDitherResult(m_param, false), 1);
        // A standing abort would end the exports of the following blocks before they reach the
        // failure they are meant to show.
        m_parser.abortPrx(false);
        // The callback's user pointer refers to a local object, so it has to be dropped before
        // this block ends.
        m_parser.setProcessCB(nullptr, nullptr);
        EXPECT_FALSE(QFileInfo::exists(m_param.paths.imageListJson));
        EXPECT_TRUE(QDir(privateFolder()).entryList({"halvane-*"}, QDir::Dirs).isEmpty());
    }
    {
        // A layer file that cannot be written.
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("job/part/rle_tmp_3/x")));
        // A folder with content sits where the type image of layer 3 belongs, so that file cannot
        // be created. The image list must not exist afterwards, or the engine could take an
        // incomplete set for a finished one.
        EXPECT_EQ(m_parser.saveShapeDitherResult(m_param, false), -1);
        EXPECT_FALSE(QFileInfo::exists(m_param.paths.imageListJson));
        // Clears the name "part", which the next block needs for a plain file.
        QDir(m_dir.filePath("job/part")).removeRecursively();
    }
    {
        // The part folder cannot be made.
        QFile blocker(m_dir.filePath("job/part"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // This case throws where the others return a code, so callers have to be ready for both.
        // The grid folder is still removed while the exception passes through.
        EXPECT_THROW(m_parser.saveShapeDitherResult(m_param, false), std::runtime_error);
        EXPECT_TRUE(QDir(privateFolder()).entryList({"halvane-*"}, QDir::Dirs).isEmpty());
    }
}

TEST_F(VoxelExportTest, TexturesLandWhereTheirCoordinatesPutThem)
{
    // A box whose side faces take v from its height: the material holds its
    // picture with the first row at the bottom (v = 0), blue there and red
    // in the upper half, so the lower layers show blue and the upper red.
    auto mesh = boxMesh({-2, -2, 0}, {2, 2, 2});
    // Coordinates are added one per vertex in vertex order, with v = z / 2: 0 at the bottom and 1
    // at the top of the 2 mm box.
    mesh->coords().clear();
    for (const auto& v : mesh->vertices())
        mesh->coords().push_back({0.5f, v.z / 2.0f});
    auto sub = mesh->subMeshes()[0];
    // Since coordinates and vertices correspond one to one, the facet indices serve for both.
    sub->coordsIndices() = sub->facets();
    sub->setColorMode(ColorMode::Texture);
    auto picture = std::make_shared<QImage>(4, 8, QImage::Format_RGBA8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            picture->setPixelColor(x, y, y < 4 ? QColor(0, 0, 255) : QColor(255, 0, 0));
    auto material = std::make_shared<Material>();
    material->setTexture(picture);
    sub->setMaterial(material);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setColorMode(ColorMode::Texture, false);
    model->setInfillColorIndex(1);
    m_parser.getVdbInfo(m_param, {model});
    ASSERT_EQ(m_parser.saveShapeDitherResult(m_param, false), 0);
    // The same skin pixel as in the first test: column 108, just inside the left face, and row
    // 127.
    const int c = int(std::floor(-1.95f / 0.1f + 128.0f)), r = 127;
    // Layer 4 lies at about 0.4 mm, v about 0.2, in the blue half. Layer 15 lies at about 1.5 mm,
    // v about 0.8, in the red half. Both are well away from the change at v = 0.5.
    const Decoded low = decode(m_dir.filePath("job/part/rle_color_4"));
    const Decoded high = decode(m_dir.filePath("job/part/rle_color_15"));
    EXPECT_EQ(*decode(m_dir.filePath("job/part/rle_tmp_4")).at(c, r), 255);
    // Limits and not exact values, which leaves room for some blending in the texture lookup.
    EXPECT_LT(low.at(c, r)[0], 64);
    EXPECT_GT(low.at(c, r)[2], 192);
    EXPECT_GT(high.at(c, r)[0], 192);
    EXPECT_LT(high.at(c, r)[2], 64);
}

// The coloured and textured samples on the shipped profile: the helper's
// images drive the real engine, which writes a layer archive per layer.
class VoxelEngineTest : public VoxelExportTest {
protected:
    // Loads a sample, scales it evenly to `height` and stands it on z = 0, centred on the origin
    // in x and y. The steps use the bounds of all its models together, so the parts of a sample
    // keep their places relative to one another.
    std::vector<std::shared_ptr<Model>> loadSample(const char* name, float height)
    {
        std::vector<std::shared_ptr<MeshModel>> loaded;
        EXPECT_EQ(_3mfParser().loadModels(loaded, std::string(TES_TEST_DATA_DIR) + "/3mf/" + name, nullptr, nullptr),
                  0);
        std::vector<std::shared_ptr<Model>> models(loaded.begin(), loaded.end());
        bramesh::AABB box = bramesh::AABB::invalid;
        for (const auto& m : models)
            box.merge(m->aabb());
        const float f = height / box.getSize().z;
        // One common centre for all parts; scaled about their own centres they would drift apart
        // or overlap.
        for (const auto& m : models)
            m->scale(bramesh::Vector3(f, f, f), ScalePolicy::GivenPoint, box.getCenter());
        // The bounds are measured again because scaling about the centre lifts or lowers the base:
        // a sample from z = 0 to 10 scaled to 6 would stand at z = 2.
        box = bramesh::AABB::invalid;
        for (const auto& m : models)
            box.merge(m->aabb());
        for (const auto& m : models)
            m->translate(bramesh::Vector3(-box.getCenter().x, -box.getCenter().y, -box.min.z));
        return models;
    }

    void useShippedProfile(int extraBlankPixel)
    {
        // Loading the profile writes over the small raster from SetUp, so the settings a test
        // needs are applied after this.
        Ambrine::ConfigParser().load(QStringLiteral(TES_SOURCE_DIR) + "/resources/engine/ambrine.cfg",
                                     m_param.sliceConfig);
        m_param.sliceConfig.dither.enable = true;
        m_param.sliceConfig.poly2img.extraBlankPixel = extraBlankPixel;
        m_param.paths.enginePath = QStringLiteral(TES_AMBRINE);
        m_param.paths.pathDir = QFileInfo(QStringLiteral(TES_AMBRINE)).absolutePath();
        m_param.paths.resourceDir = QStringLiteral(TES_RESOURCES_DIR) + "/engine";
        m_param.paths.colorJson = m_param.paths.outputDir + "/cm.json";
        // A new QImage has undefined pixels, so both pictures are filled to give the job file the
        // same content on each run.
        m_param.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
        m_param.thumbnail.fill(Qt::gray);
        m_param.previewImage = QImage(800, 600, QImage::Format_ARGB32);
        m_param.previewImage.fill(Qt::gray);
        m_param.taskId = "voxel";
        PrxParser::setHelperFolder(QFileInfo(QStringLiteral(TES_OSTREL)).absolutePath());
    }

    // Runs the real engine on the job's paths. The job file and the layer images must have been
    // written before.
    int slice()
    {
        Ambrine::BraEngine engine;
        return engine.slice(m_param.paths);
    }
};

// Every byte the in-process export leaves for the engine, pinned: a textured
// sphere twice, a coloured solid and a box with a copy, dithered, on a small
// raster. Speed work on the grids, the colour lookup or the layer images
// must leave these files exactly as they were.
TEST_F(VoxelEngineTest, InProcessLayerFilesKeepTheirBytes)
{
    auto models = loadSample("sphere_logo.3mf", 6.0f);
    auto solid = loadSample("rhombicuboctahedron_color.3mf", 4.0f);
    // Moves the solid beside the sphere, so that the models do not paint over each other.
    for (const auto& m : solid)
        m->translate(bramesh::Vector3(-5.0f, 2.0f, 0.0f));
    models.insert(models.end(), solid.begin(), solid.end());
    // The sphere is read from its file a second time and not copied from the loaded models, so the
    // two do not share mesh objects.
    auto copy = loadSample("sphere_logo.3mf", 6.0f);
    for (const auto& m : copy)
        m->translate(bramesh::Vector3(6.0f, -4.0f, 0.0f));
    models.insert(models.end(), copy.begin(), copy.end());
    models.push_back(redBox(-6.0f, -7.0f));
    models.push_back(redBox(0.0f, -8.0f));
    m_param.sliceConfig.dither.ditherCoefficient = 0.6f;
    // With 0.2 mm layers the 6 mm sphere makes about 30, enough for the check for more than 25
    // below.
    m_param.sliceConfig.precision.layerHeight = 0.2f;
    m_parser.getVdbInfo(m_param, models);
    ASSERT_GE(m_param.vdbInfo.groupCount, 3);
    ASSERT_EQ(m_parser.saveShapeDitherResult(m_param, false), 0);

    const QJsonObject list = readJson(m_param.paths.imageListJson);
    const QJsonArray idx = list["img_idx"].toArray();
    ASSERT_GT(idx.size(), 25);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int k = 0; k < idx.size(); ++k) {
        // For each layer the hash takes the number, the painted box, the colour file and the type
        // file, in that order. File paths are left out, as they change with the temporary folder.
        hash.addData(QByteArray::number(idx[k].toInt()));
        // The comma keeps neighbouring numbers apart: without it 1 followed by 23 would hash the
        // same as 12 followed by 3.
        for (const QJsonValue v : list["img_box"].toArray()[k].toArray())
            hash.addData(QByteArray::number(v.toInt()) + ',');
        for (const char* key : {"img_color", "img_tmp"}) {
            QFile f(list[key].toArray()[k].toString());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            // The encoded file goes in, not the decoded pixels, so a change in the encoding alone
            // changes the digest too.
            hash.addData(f.readAll());
        }
    }
    EXPECT_EQ(hash.result().toHex().toStdString(), "b9371198a547556619554d5f3ff5d17fe411620a890ccbb942d9d8aef5c6b925");
}

TEST_F(VoxelEngineTest, ColourAndTextureSamplesSliceFromTheHelpersImages)
{
    useShippedProfile(0);
    // A height of 0.3 mm keeps the number of layers small, since each image here covers the full
    // raster of the profile.
    auto models = loadSample("rhombicuboctahedron_color.3mf", 0.3f);
    auto logo = loadSample("sphere_logo.3mf", 0.3f);
    for (const auto& m : logo)
        m->translate(bramesh::Vector3(3.0f, 0.0f, 0.0f));
    models.insert(models.end(), logo.begin(), logo.end());
    PrxParser writer;
    // The voxel groups are built from the list the writer returns and not from the loaded models,
    // so the groups follow what went into the job file.
    const ModelList written = writer.savePrx(m_param, models);
    m_parser.getVdbInfo(m_param, written);
    ASSERT_GE(m_param.vdbInfo.groupCount, 2);
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    ASSERT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), 0)
        << QJsonDocument(job->firstFailure).toJson().toStdString();
    const QJsonObject list = readJson(m_param.paths.imageListJson);
    ASSERT_GT(list["img_idx"].toArray().size(), 10);
    // Real colours reach the type image: some surface pixels of each model.
    const Decoded type = decode(list["img_tmp"].toArray()[8].toString());
    EXPECT_EQ(type.width, 5102);
    EXPECT_EQ(type.height, 1748);
    // Rows are padded to 5104 bytes; the padding is written as zeros.
    ASSERT_EQ(type.stride, 5104);
    // With one channel, at(5102, y) and at(5103, y) address the two bytes after the last pixel of
    // a row. Their sum over all rows is zero only if each of them is zero.
    int padding = 0;
    for (int y = 0; y < type.height; ++y)
        padding += type.at(5102, y)[0] + type.at(5103, y)[0];
    EXPECT_EQ(padding, 0);
    // Type 255 marks the coloured surface. The count is a low limit that shows colour arrived, not
    // a measure of the shape.
    int surface = 0;
    for (std::uint8_t v : type.pixels)
        surface += v == 255;
    EXPECT_GT(surface, 20);

    // The in-process road paints the same images.
    PrxParam inProcess = m_param;
    // The second export gets its own list file, so m_param still names the helper's images when
    // the engine runs below.
    inProcess.paths.imageListJson = m_dir.filePath("job/in-process.images.json");
    ASSERT_EQ(m_parser.saveShapeDitherResult(inProcess, false), 0);
    const QJsonObject other = readJson(inProcess.paths.imageListJson);
    EXPECT_EQ(other["img_idx"], list["img_idx"]);
    EXPECT_EQ(other["img_box"], list["img_box"]);
    // Each third layer is compared. At 5102 x 1748 one colour image is about 36 MB of pixels, and
    // four images are decoded per step.
    for (int k = 0; k < list["img_idx"].toArray().size(); k += 3) {
        SCOPED_TRACE(k);
        EXPECT_EQ(decode(other["img_color"].toArray()[k].toString()).pixels,
                  decode(list["img_color"].toArray()[k].toString()).pixels);
        EXPECT_EQ(decode(other["img_tmp"].toArray()[k].toString()).pixels,
                  decode(list["img_tmp"].toArray()[k].toString()).pixels);
    }

    ASSERT_EQ(slice(), 0);
    const QStringList archives = QDir(m_param.paths.outputDir).entryList({"cm-*.zip"}, QDir::Files);
    EXPECT_GE(archives.size(), 20);
    for (const QString& name : archives) {
        QFile zip(m_param.paths.outputDir + "/" + name);
        ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
        // Zip files begin with the letters PK, which a file left empty by a failed write would
        // lack.
        EXPECT_EQ(zip.read(2), QByteArray("PK")) << name.toStdString();
    }
    QFile log(m_param.paths.outputDir + "/output.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The engine drew layers from the voxel images and read every one.
    EXPECT_TRUE(text.contains("minx:"));
    EXPECT_FALSE(text.contains("read color image failed"));
}

TEST_F(VoxelEngineTest, BlankColumnsWidenTheImagesAndTheEngineStillUsesThem)
{
    useShippedProfile(2);
    auto models = loadSample("rhombicuboctahedron_color.3mf", 0.2f);
    PrxParser writer;
    const ModelList written = writer.savePrx(m_param, models);
    m_parser.getVdbInfo(m_param, written);
    ASSERT_EQ(m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false), 0);
    const QJsonObject list = readJson(m_param.paths.imageListJson);
    const Decoded colour = decode(list["img_color"].toArray()[5].toString());
    // A setting of 2 widens the image by 4 pixels in all, from 5102 to 5106.
    EXPECT_EQ(colour.width, 5102 + 4);
    ASSERT_EQ(slice(), 0);
    QFile log(m_param.paths.outputDir + "/output.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("minx:"));
    EXPECT_FALSE(text.contains("read color image failed"));
}

TEST_F(VoxelEngineTest, ThinTintedShellGoesInProcessAtItsOwnThickness)
{
    useShippedProfile(0);
    auto models = loadSample("rhombicuboctahedron_color.3mf", 0.2f);
    auto shell = loadSample("sphere_logo.3mf", 0.2f);
    for (const auto& m : shell) {
        m->translate(bramesh::Vector3(3.0f, 0.0f, 0.0f));
        // Infill index 7 is what marks these models as the thin tinted shell; the other sample
        // keeps its own infill.
        m->setInfillColorIndex(7);
    }
    models.insert(models.end(), shell.begin(), shell.end());
    ASSERT_TRUE(PrxParser::hasThinTintedShell(models));
    // Adjusts the job's settings to the models, and so comes before both the job file and the
    // voxel groups are made from them.
    PrxParser::configureTransparency(m_param, models);
    PrxParser writer;
    const ModelList written = writer.savePrx(m_param, models);
    m_parser.getVdbInfo(m_param, written);
    fakeHelper("exit 3\n"); // the helper must not run
    ::testing::internal::CaptureStdout();
    // The result is kept and checked later: an ASSERT that failed here would leave the test with
    // standard output still captured.
    const int result = m_parser.saveShapeDitherResult_VoxelBlock_Proxy(m_param, false);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0);
    // The shell's group at 0.05 mm, the other at the profile's thickness.
    EXPECT_NE(printed.find("thick: 0.050000"), std::string::npos);
    // Two thicknesses in one export show that each group is painted with its own, and not all of
    // them with the thinner one.
    EXPECT_NE(printed.find("thick: 0.500000"), std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("job/part/rle_color_3")));
    ASSERT_EQ(slice(), 0);
}

// The layers of a job folder: per layer archive, a digest of its entries'
// names and bytes (the archives' own bytes carry the files' times).
std::map<QString, QByteArray> layerDigests(const QString& folder, const QString& scratch)
{
    std::map<QString, QByteArray> digests;
    for (const QString& name : QDir(folder).entryList({"cm-*.zip"}, QDir::Files)) {
        const QString out = scratch + "/" + name;
        // Each archive is unpacked into a folder of its own, so entries with the same name in two
        // layers cannot mix.
        EXPECT_TRUE(QDir().mkpath(out));
        EXPECT_EQ(Ambrine::ZipImpl().uncompress((folder + "/" + name).toStdString(), out.toStdString(), ""), 0);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QStringList entries;
        for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            entries << it.next();
        // QDirIterator gives no fixed order, and the hash depends on order, so the entries are
        // sorted first.
        entries.sort();
        for (const QString& entry : entries) {
            QFile f(entry);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            // The path is cut to its part below the unpacking folder, which makes digests from
            // different scratch folders comparable. The zero byte separates the name from the
            // content.
            hash.addData(entry.mid(out.size()).toUtf8() + '\0');
            hash.addData(f.readAll());
        }
        digests[name] = hash.result().toHex();
        // Emptied straight away, so that a later call with the same scratch folder finds no
        // entries from an earlier archive of the same name.
        QDir(out).removeRecursively();
    }
    return digests;
}

// Two windows slicing different coloured models at once: each job's voxel
// export (the real helper) and engine run in a run folder of its own, and
// every layer is byte for byte the layer of the same job sliced alone.
TEST_F(VoxelEngineTest, TwoJobsAtOnceSliceAsEachAlone)
{
    useShippedProfile(0);
    const char* const samples[] = {"rhombicuboctahedron_color.3mf", "dodeca_chain_loop_color.3mf"};
    // The job of sample `k` in the run folder `run`, as the print road
    // names its paths.
    const auto prepare = [&](int k, const QString& run) {
        // Starts from the shared settings and replaces the job's output and working paths, so that
        // two jobs write to no common file.
        PrxParam job = m_param;
        EXPECT_TRUE(QDir().mkpath(run + "/job"));
        job.paths.outputDir = run + "/job";
        job.paths.jobFile = run + "/job/job.prx";
        job.paths.colorJson = run + "/job/cm.json";
        // The helper road works in a folder beside this list. Placing the list in the run folder
        // therefore gives each job its own voxelResult as well.
        job.paths.imageListJson = run + "/imgResult.json";
        job.paths.workDir = run;
        auto models = loadSample(samples[k], 0.3f);
        PrxParser writer;
        const ModelList written = writer.savePrx(job, models);
        PrxParser().getVdbInfo(job, written);
        EXPECT_GE(job.vdbInfo.groupCount, 1);
        return job;
    };
    // Exports the jobs' voxels, each on a thread of its own; the engines
    // start only when every export is done, so each reads its images after
    // the other job has written its own.
    const auto run = [](std::vector<PrxParam>& jobs) {
        // Counts one arrival per job, and no thread passes it before all have arrived.
        std::latch exported(std::ptrdiff_t(jobs.size()));
        // Sized before the threads start, so each can write its own element without a lock and
        // without the vector moving.
        std::vector<int> results(jobs.size(), -100);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < jobs.size(); ++i)
            threads.emplace_back([&, i] {
                auto diagnostic = tes::slice::create({});
                tes::slice::Scope scope(diagnostic);
                // One parser per thread, since a parser carries the state of its export, such as
                // the abort flag and the progress callback.
                PrxParser parser;
                results[i] = parser.saveShapeDitherResult_VoxelBlock_Proxy(jobs[i], false);
                // Reached after a failed export as well; a thread that left earlier would keep the
                // other waiting for good.
                exported.arrive_and_wait();
                // A failed export keeps its own code in the result, and its engine is not started
                // on incomplete images.
                if (results[i] == 0)
                    results[i] = Ambrine::BraEngine().slice(jobs[i].paths);
            });
        // The threads hold references to the latch, the results and the jobs, so they have to end
        // before this function returns.
        for (std::thread& t : threads)
            t.join();
        return results;
    };

    std::vector<std::map<QString, QByteArray>> alone;
    for (int k = 0; k < 2; ++k) {
        // The single job goes through the same function with a latch of one, so the reference
        // differs from the paired run only in having no neighbour.
        std::vector<PrxParam> one{prepare(k, m_dir.filePath(QStringLiteral("alone-%1").arg(k)))};
        ASSERT_EQ(run(one), std::vector<int>{0});
        alone.push_back(layerDigests(one[0].paths.outputDir, m_dir.filePath("unpacked")));
        ASSERT_GE(alone.back().size(), 10u);
    }
    // If both samples gave the same layers, a job that picked up the other's images would go
    // unnoticed in the comparison below.
    EXPECT_NE(alone[0], alone[1]);

    std::vector<PrxParam> both{prepare(0, m_dir.filePath("both-0")), prepare(1, m_dir.filePath("both-1"))};
    // Each job's layers are compared even when one failed: what it lacks counts.
    EXPECT_EQ(run(both), (std::vector<int>{0, 0}));
    // Layer blocks the engines put aside (when they do) went to the runs'
    // folders, not to the one every run of the user shares.
    EXPECT_TRUE(QDir(privateFolder()).entryList({".Ambrine*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(samples[k]);
        const auto together = layerDigests(both[k].paths.outputDir, m_dir.filePath("unpacked"));
        int differing = 0;
        // Walks the layers of the job sliced alone, so one absent from the paired run counts as
        // differing. Surplus layers would not be met here; the size check after the loop finds
        // those.
        for (const auto& [name, digest] : alone[k]) {
            const auto it = together.find(name);
            const bool same = it != together.end() && it->second == digest;
            differing += same ? 0 : 1;
            // Prints the first 16 digits of both digests for each layer, so a failed run shows
            // which layers changed and whether they lie together.
            std::printf("%s %s alone %s together %s\n", samples[k], qPrintable(name), digest.left(16).constData(),
                        it != together.end() ? it->second.left(16).constData() : "missing");
        }
        std::printf("%s: %d of %zu layers differ from the job alone\n", samples[k], differing, alone[k].size());
        EXPECT_EQ(together.size(), alone[k].size());
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
