// Whole engine runs through the program's command line: generated solid,
// vertex-coloured and textured models, from STL lists and from job files,
// with the layer archives decoded back and checked against the console.

#include "JobFile.h"
#include "LayerImages.h"
#include "MemoryJobs.h"
#include "ThreadFault.h"
#include "TzlDecoder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sched.h>
#include <unistd.h>
#include <map>
#include <thread>

using namespace enginetest;

namespace {

// The engine's default head.
constexpr int kNozzleCnt = 176;

struct EngineRun {
    int exitCode = -1;
    bool exitedNormally = false;
    QStringList lines;
    QString errors;
    bool has(const QString& line) const { return lines.contains(line); }
};

QStringList resourceArgs()
{
    const QString r = QStringLiteral(TES_RESOURCES_DIR) + "/engine/";
    return {"--rgb", r + "rgb.icm", "--cmyk", r + "cmyk.icc", "--table", r + "toneTable.txt", "--colorbin",
            r + "rgb_cmyk.bin"};
}

// env: extra environment entries ("NAME=value"); launcher: a program and
// its arguments that start the engine (its path and `args` follow them).
EngineRun runEngine(const QStringList& args, const QStringList& env = {}, const QStringList& launcher = {})
{
    QProcess p;
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : env)
            e.insert(entry.section('=', 0, 0), entry.section('=', 1));
        p.setProcessEnvironment(e);
    }
    const QString engine = QStringLiteral(TES_RUNTIME_DIR) + "/Ambrine";
    if (launcher.isEmpty())
        p.start(engine, args);
    else
        p.start(launcher.front(), launcher.mid(1) + QStringList{engine} + args);
    EngineRun run;
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "engine did not end";
        return run;
    }
    run.exitedNormally = p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    run.lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n');
    run.errors = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

std::vector<uint8_t> stlCube(float s, float ox, float oy)
{
    const float v[8][3] = {{0, 0, 0}, {s, 0, 0}, {0, s, 0}, {s, s, 0}, {0, 0, s}, {s, 0, s}, {0, s, s}, {s, s, s}};
    const JobMesh m = cubeMesh(1, {0, 0, 0});
    std::vector<uint8_t> out(84, 0);
    const uint32_t n = uint32_t(m.groups[0].faces.size());
    std::memcpy(out.data() + 80, &n, 4);
    for (const Tri& t : m.groups[0].faces) {
        float rec[12] = {};
        for (int k = 0; k < 3; ++k) {
            rec[3 + 3 * k] = v[t[size_t(k)]][0] + ox;
            rec[4 + 3 * k] = v[t[size_t(k)]][1] + oy;
            rec[5 + 3 * k] = v[t[size_t(k)]][2];
        }
        const auto* b = reinterpret_cast<const uint8_t*>(rec);
        out.insert(out.end(), b, b + sizeof rec);
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

// The layer files of a complete run, decoded.
struct LayerSet {
    std::vector<TzlLayer> layers; // by file number
    int64_t totals[8] = {};
};

// Statistics block as printed.
struct Statistics {
    std::vector<int64_t> cmykwts;
    int channelTotals = -1;
    QStringList channelResult;
};

class EngineRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.filePath("out");
        QDir().mkpath(m_out);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // A vertex-coloured cube: its layers are halftoned.
    QString colouredCubeJob()
    {
        JobMesh mesh = cubeMesh(5, {10, 10, 0});
        mesh.groups[0].materialType = 1;
        mesh.colors.assign(8, 0xff0000ffu);
        mesh.groups[0].colorIdx = mesh.groups[0].faces;
        return writeFile("coloured.prx", jobFile(configText(), {JobEntry{}}, {mesh}, {}));
    }

    // A small print area keeps the layers light: 256 x 256 pixels over 30 mm.
    static std::string configText(const std::string& extra = "")
    {
        // Supports stay off unless the extra text has its own section.
        const bool ownSupport = extra.find("[support]") != std::string::npos;
        return "[precision]\nlayerHeight=0.1\n[poly2img]\nsizeX=30\nsizeY=30\npixelX=256\npixelY=256\n" +
               std::string(ownSupport ? "" : "[support]\nenable=false\n") + extra;
    }

    QString writeConfig(const std::string& extra = "")
    {
        return writeFile("cfg.ini", QByteArray::fromStdString(configText(extra)));
    }

    QString writeStl(const QString& name, float size = 5, float ox = 10, float oy = 10)
    {
        const std::vector<uint8_t> b = stlCube(size, ox, oy);
        return writeFile(name, QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())));
    }

    EngineRun runModel(const QString& config, const QString& models)
    {
        return runEngine(QStringList{"-C", config, "-M", models, "-O", m_out} + resourceArgs());
    }

    EngineRun runJob(const QString& job, const QStringList& env = {})
    {
        return runEngine(QStringList{"-X", job, "-O", m_out} + resourceArgs(), env);
    }

    // Console protocol and files of a run that ended well; decodes every
    // layer archive.
    void checkCompleteRun(const EngineRun& run, LayerSet& set, Statistics& stats, bool writesLayers = true)
    {
        ASSERT_TRUE(run.exitedNormally);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        static const QRegularExpression sliceLine("^slice: (\\d+)/(\\d+)$");
        int expected = 0, total = -1;
        bool sawProgress = false;
        for (const QString& line : run.lines) {
            sawProgress |= line.startsWith("progress: ");
            const auto m = sliceLine.match(line);
            if (!m.hasMatch())
                continue;
            EXPECT_EQ(m.captured(1).toInt(), expected++);
            if (total < 0)
                total = m.captured(2).toInt();
            EXPECT_EQ(m.captured(2).toInt(), total);
        }
        EXPECT_TRUE(sawProgress);
        ASSERT_GE(total, 0);
        EXPECT_EQ(expected, total + 1) << "the last slice line shows the total";
        readStatistics(run, stats);
        ASSERT_EQ(stats.cmykwts.size(), 7u);
        EXPECT_TRUE(QFileInfo::exists(m_out + "/config"));
        QFile log(m_out + "/output.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromLocal8Bit(log.readAll());
        EXPECT_TRUE(logText.startsWith("main thread: "));
        EXPECT_TRUE(logText.contains(QString("slice: %1/%1\n").arg(total)));
        EXPECT_TRUE(logText.contains("CMImageEnd\n"));
        EXPECT_FALSE(QFileInfo::exists(m_out + QString("/cm-%1.zip").arg(total + 1)));
        if (!writesLayers) {
            EXPECT_FALSE(QFileInfo::exists(m_out + "/cm-0.zip")) << "an estimate only counts";
            return;
        }
        for (int i = 0; i <= total; ++i) {
            const QString zip = m_out + QString("/cm-%1.zip").arg(i);
            std::string name, why;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(readOnlyZipEntry(zip.toStdString(), name, bytes)) << zip.toStdString();
            EXPECT_EQ(name, QString("cm-%1.tzl").arg(i).toStdString());
            TzlLayer layer;
            ASSERT_TRUE(decodeTzl(bytes, kNozzleCnt, 1, layer, why)) << why;
            for (int c = 0; c < 8; ++c)
                set.totals[c] += layer.bitCounts[c];
            set.layers.push_back(std::move(layer));
        }
        QProcess unzip;
        unzip.start("unzip", {"-tq", m_out + QString("/cm-%1.zip").arg(total)});
        if (unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
        }
    }

    static void readStatistics(const EngineRun& run, Statistics& stats)
    {
        for (int i = 0; i < run.lines.size(); ++i) {
            const QString& line = run.lines[i];
            if (line.startsWith("CMYKWTSResult: ")) {
                for (const QString& v : line.mid(15).split('-'))
                    stats.cmykwts.push_back(v.toLongLong());
                ASSERT_LT(i + 5, run.lines.size());
                EXPECT_TRUE(run.lines[i + 1].startsWith("ChannelTotals: "));
                stats.channelTotals = run.lines[i + 1].mid(15).toInt();
                stats.channelResult = run.lines[i + 2].mid(15).split('-');
                EXPECT_TRUE(run.lines[i + 3].startsWith("IntervalCnt: "));
                EXPECT_TRUE(run.lines[i + 4].startsWith("ChannelIntervalResult: "));
                EXPECT_EQ(run.lines[i + 5], "CMImageEnd");
            }
        }
    }

    // Every coloured pixel carries exactly one ink, and the inks of all files
    // add up to the printed usage (C, M, Y, K, W, T, S).
    static void checkInksMatchStatistics(const LayerSet& set, const Statistics& stats)
    {
        for (const TzlLayer& layer : set.layers)
            for (uint8_t m : layer.materials)
                ASSERT_NE(m, 255) << "two channels fired on one pixel";
        const int codes[7] = {2, 3, 4, 5, 6, 7, 1};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(set.totals[codes[i]], stats.cmykwts[size_t(i)]) << "channel " << i;
        ASSERT_GE(stats.channelTotals, 0);
        EXPECT_EQ(stats.channelResult.size(), stats.channelTotals + 1); // trailing '-'
    }

    // Pixels with any material in one layer file.
    static int64_t printedPixels(const TzlLayer& layer)
    {
        int64_t n = 0;
        for (uint8_t m : layer.materials)
            n += m != 0;
        return n;
    }

    QTemporaryDir m_dir;
    QString m_out;
};

} // namespace

TEST_F(EngineRunTest, SolidCubeFromModelList)
{
    const EngineRun run = runModel(writeConfig(), "file:" + writeStl("cube.stl"));
    LayerSet set;
    Statistics stats;
    checkCompleteRun(run, set, stats);
    ASSERT_EQ(set.layers.size(), 50u); // 5 mm of 0.1 mm layers, no raft
    checkInksMatchStatistics(set, stats);
    EXPECT_GT(stats.cmykwts[0], 0); // blue: cyan and magenta
    EXPECT_GT(stats.cmykwts[1], 0);
    EXPECT_EQ(stats.cmykwts[6], 0); // no support
    // A middle layer covers the cube's 5 mm square: (5 / 30 * 256)^2 pixels
    // at the raster's resolution.
    const TzlLayer& mid = set.layers[25];
    ASSERT_EQ(int64_t(mid.materials.size()), int64_t(mid.width) * mid.height);
    const double side = 5.0 / 30.0 * 256.0;
    const double expected = side * side * double(mid.width) * mid.height / (256.0 * 256.0);
    EXPECT_NEAR(double(printedPixels(mid)), expected, expected * 0.08);
    EXPECT_TRUE(run.has("CMImage: 0/49"));
    EXPECT_TRUE(run.has("slice layers: 50"));
}

TEST_F(EngineRunTest, TwoModelsAndRepeatedRaft)
{
    // Raft layers without supports are repeats of the bottom layer.
    const QString cfg = writeConfig("[raft]\nlayerCnt=3\n");
    const QString models = "file:" + writeStl("a.stl", 2, 4, 4) + "*file:" + writeStl("b.stl", 3, 15, 15);
    const EngineRun run = runModel(cfg, models);
    LayerSet set;
    Statistics stats;
    checkCompleteRun(run, set, stats);
    checkInksMatchStatistics(set, stats);
    ASSERT_GE(set.layers.size(), 31u);
    const int repeats = int(set.layers.size()) - 30;
    for (int i = 1; i < repeats; ++i)
        EXPECT_EQ(printedPixels(set.layers[size_t(i)]), printedPixels(set.layers[0]));
}

TEST_F(EngineRunTest, VertexColouredAndTexturedJobs)
{
    struct Case {
        const char* name;
        int materialType;
        int inkExpected;  // index in C, M, Y, K
        int inkAbsent;
    };
    // Red vertices: magenta and yellow, little cyan; a green texture: cyan
    // and yellow, little magenta.
    const Case cases[] = {{"vertex", 1, 1, 0}, {"texture", 2, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        JobMesh mesh = cubeMesh(5, {10, 10, 0});
        JobGroup& g = mesh.groups[0];
        g.materialType = c.materialType;
        std::vector<QByteArray> textures;
        if (c.materialType == 1) {
            mesh.colors.assign(8, 0xff0000ffu); // R = 255, A = 255
            g.colorIdx = g.faces;
        } else {
            for (int i = 0; i < 8; ++i)
                mesh.uvs.push_back({0.25f + 0.5f * float(i & 1), 0.25f + 0.5f * float((i >> 1) & 1)});
            g.uvIdx = g.faces;
            textures.push_back(pngImage(4, 4, 0xff00ff00u));
        }
        const QString job = writeFile(QString("%1.prx").arg(c.name),
                                      jobFile(configText(), {JobEntry{}}, {mesh}, textures));
        const EngineRun run = runJob(job);
        LayerSet set;
        Statistics stats;
        checkCompleteRun(run, set, stats);
        checkInksMatchStatistics(set, stats);
        EXPECT_GT(stats.cmykwts[size_t(c.inkExpected)], 10 * stats.cmykwts[size_t(c.inkAbsent)] + 10);
        EXPECT_GT(stats.cmykwts[2], 0); // yellow in both
    }
}

TEST_F(EngineRunTest, EstimateRunWritesPassInformationBesideTheJob)
{
    const QString job = writeFile("est.prx", jobFile(configText("[color]\nisEstimate=true\n"), {JobEntry{}},
                                                     {cubeMesh(2, {5, 5, 0})}));
    const EngineRun run = runJob(job);
    LayerSet set;
    Statistics stats;
    checkCompleteRun(run, set, stats, false);
    const QString path = QFileInfo(job).path() + "/passInfo.json";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    ASSERT_FALSE(doc.isNull());
    EXPECT_TRUE(run.has("save passInfo to file: " + path));
    const QByteArray text = doc.toJson();
    for (const char* key : {"layerCnt", "passCnt", "cCnt", "sCnt"})
        EXPECT_TRUE(text.contains(key)) << key;
}

TEST_F(EngineRunTest, JobFileModelsWinOverTheModelList)
{
    const QString job = writeFile("two.prx", jobFile(configText(), {JobEntry{}}, {cubeMesh(2, {5, 5, 0})}));
    const EngineRun run = runEngine(QStringList{"-X", job, "-M", "file:" + writeStl("tall.stl", 8), "-O", m_out} +
                                    resourceArgs());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.has("slice layers: 20")) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.has("slice: 19/19"));
}

TEST_F(EngineRunTest, CommandLineErrors)
{
    const QString cfg = writeConfig();
    const QString stl = "file:" + writeStl("cube.stl");
    const QStringList res = resourceArgs();
    const QStringList noRgb = res.mid(2);
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* errorLine; // "" for none
        const char* messageLine;
    };
    const Case cases[] = {
        {"help wins", QStringList{"-H", "-V"}, 0, "", "Options:"},
        {"short help", QStringList{"-h"}, 0, "", "Options:"},
        {"long help", QStringList{"--help"}, 0, "", "Options:"},
        {"version", QStringList{"-V"}, 0, "", "Ambrine vesion: 1.6.0"},
        {"no rgb profile", QStringList{"-M", stl, "-O", m_out} + noRgb, 255, "ambrine_error: PARSE_OPTION_FAILED",
         "not specify any RGB ICC profile file."},
        {"no models", QStringList{"-O", m_out} + res, 255, "ambrine_error: PARSE_OPTION_FAILED",
         "not specify any models."},
        {"no output", QStringList{"-C", cfg, "-M", stl} + res, 255, "ambrine_error: PARSE_OPTION_FAILED",
         "not specify any output."},
        {"trailing asterisk", QStringList{"-C", cfg, "-M", stl + "*", "-O", m_out} + res, 255,
         "ambrine_error: PARSE_OPTION_FAILED", "unrecognised model option: "},
        {"capital prefix", QStringList{"-C", cfg, "-M", "FILE:x.stl", "-O", m_out} + res, 255,
         "ambrine_error: PARSE_OPTION_FAILED", "unrecognised model option: FILE:x.stl"},
        {"unknown option", QStringList{"--bogus"}, 1, "", ""},
        {"missing value", QStringList{"-O"}, 1, "", ""},
        {"models without config", QStringList{"-M", stl, "-O", m_out} + res, 255,
         "ambrine_error: LOAD_CONFIG_FAILED", ""},
        {"missing model", QStringList{"-C", cfg, "-M", "file:" + m_dir.filePath("none.stl"), "-O", m_out} + res, 255,
         "ambrine_error: LOAD_MODEL_FAILED", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineRun run = runEngine(c.args);
        EXPECT_TRUE(run.exitedNormally);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.lines.join('\n').toStdString();
        if (*c.errorLine) {
            const int at = run.lines.indexOf(c.errorLine);
            ASSERT_GE(at, 0) << run.lines.join('\n').toStdString();
            if (*c.messageLine) {
                ASSERT_LT(at + 2, run.lines.size());
                EXPECT_TRUE(run.lines[at + 1].startsWith(c.messageLine)) << run.lines[at + 1].toStdString();
                EXPECT_EQ(run.lines[at + 2], ""); // the message ends in a newline of its own
            }
        } else if (*c.messageLine) {
            EXPECT_TRUE(run.lines.join('\n').contains(c.messageLine));
        }
        if (c.exitCode == 1) {
            EXPECT_FALSE(run.errors.isEmpty());
        }
        EXPECT_EQ(run.lines.filter("ambrine_error:").size(), *c.errorLine ? 1 : 0);
        EXPECT_FALSE(QFileInfo::exists(m_out + "/cm-0.zip"));
        // Option errors write nothing; a run that reached the driver has its log.
        EXPECT_EQ(QFileInfo::exists(m_out + "/output.log"), c.exitCode == 255 && c.messageLine[0] == '\0');
        QFile::remove(m_out + "/output.log");
    }
}

// Idle OpenMP threads sleep unless the user chose otherwise: the runtime
// shows the spin count it runs with (0: threads sleep at once).
TEST_F(EngineRunTest, IdleOpenMpThreadsSleepUnlessAPolicyIsSet)
{
    struct Case {
        const char* policy; // nullptr: none set
        bool spins;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"passive", false}, Case{"active", true}}) {
        SCOPED_TRACE(c.policy ? c.policy : "unset");
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("OMP_WAIT_POLICY");
        e.remove("GOMP_SPINCOUNT");
        if (c.policy)
            e.insert("OMP_WAIT_POLICY", c.policy);
        e.insert("OMP_DISPLAY_ENV", "verbose");
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(TES_RUNTIME_DIR) + "/Ambrine", {"-V"});
        ASSERT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("Ambrine vesion: 1.6.0"));
        // The runtime of the process that runs the engine speaks last.
        const QStringList shown =
            QString::fromLocal8Bit(p.readAllStandardError()).split('\n').filter("GOMP_SPINCOUNT = ");
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().trimmed() == "GOMP_SPINCOUNT = '0'", !c.spins) << shown.last().toStdString();
    }
}

TEST_F(EngineRunTest, MissingOutputFolderFailsWithoutALog)
{
    // The engine makes no folders: the console still tells everything, and
    // the run fails when it first writes into the folder.
    const QString missing = m_dir.filePath("no/such/folder");
    const EngineRun run =
        runEngine(QStringList{"-C", writeConfig(), "-M", "file:" + writeStl("cube.stl"), "-O", missing} + resourceArgs());
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(run.has("preProc start!"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(EngineRunTest, ConfigurationsTheEngineCannotRunAreRefusedAtLoad)
{
    const QString stl = "file:" + writeStl("cube.stl");
    const char* bad[] = {"[color]\nvoxelSizeZ=0\n", "[color]\nvoxelSizeZ=0.00001\n", "[color]\nvoxelSizeZ=5\n",
                         "[color]\ncolorThickness=0.1\nvoxelSizeY=0.5\n", "[color]\nnozzleCnt=100\n"};
    for (const char* extra : bad) {
        SCOPED_TRACE(extra);
        const EngineRun run = runModel(writeConfig(extra), stl);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_TRUE(run.has("ambrine_error: LOAD_CONFIG_FAILED"));
        EXPECT_FALSE(QFileInfo::exists(m_out + "/config"));
    }
}

TEST_F(EngineRunTest, FailuresOnTheImageThreadEndTheRunWithAnError)
{
    // A layer file that cannot be written (a folder stands in its place) and
    // an unreadable CMYK profile: the run stops with 255, never hangs and
    // never reports success.
    const QString cfg = writeConfig();
    const QString stl = "file:" + writeStl("cube.stl");
    {
        QDir().mkpath(m_out + "/cm-3.tzl");
        const EngineRun run = runModel(cfg, stl);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_TRUE(run.has("ambrine_error: SAVE_TZL_FAILED")) << run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.has("image proecess thread error."));
        EXPECT_FALSE(QFileInfo::exists(m_out + "/cm-49.zip"));
        QDir(m_out + "/cm-3.tzl").removeRecursively();
    }
    {
        QStringList args{"-C", cfg, "-M", stl, "-O", m_out};
        QStringList res = resourceArgs();
        res[3] = writeFile("broken.icc", "not a profile");
        const EngineRun run = runEngine(args + res);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.lines.filter("ambrine_error:").size(), 1) << run.lines.join('\n').toStdString();
        EXPECT_FALSE(run.has("slice: 49/49"));
    }
    {
        // The last layer failing too: one cube of two layers whose second
        // file cannot be written.
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out + "/cm-1.tzl");
        const EngineRun run = runModel(cfg, "file:" + writeStl("thin.stl", 0.2f));
        EXPECT_EQ(run.exitCode, 255) << run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.has("ambrine_error: SAVE_TZL_FAILED"));
    }
}

// A thread the engine cannot start, as with no memory or threads left: the
// run ends with its error code, never with an abort or a wait that does not
// end, whichever of its own starts fails (the image thread, the layer
// drawers, the halftoner's workers).
TEST_F(EngineRunTest, AThreadThatCannotStartEndsTheRunWithAnError)
{
    const QString job = colouredCubeJob();
    const QStringList args = QStringList{"-X", job, "-O", m_out} + resourceArgs();
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const auto withFault = [&](const char* from, long at, const QString& log = {}) {
        return runEngine(args, threadfault::environment(from, at, log));
    };
    const auto startsOf = [&](const char* from) {
        const QString log = threadfault::logIn(logs.path(), from);
        const EngineRun counted = withFault(from, 0, log);
        EXPECT_EQ(counted.exitCode, 0) << from << ": " << counted.lines.join('\n').toStdString();
        return threadfault::startsIn(log);
    };
    const long own = startsOf("bin/Ambrine");
    const long qt = startsOf("libQt5Core");
    const long omp = startsOf("libgomp");
    ASSERT_GE(own, 2) << "a layer drawer and the halftoner's workers";
    ASSERT_GE(qt, 1) << "the image thread";
    ASSERT_GE(omp, 2) << "the OpenMP teams";

    // From the first or second of its own starts on, every later one fails
    // too, the layer drawers' among them: those runs must end in an error.
    // A later start may be one that sizes an OpenMP team to the threads the
    // system lets start; failing from there on, the run may instead end
    // complete with smaller teams.
    struct FaultCase {
        const char* from;
        long at;
        bool mustFail;
    };
    std::vector<FaultCase> cases{{"libQt5Core", 1, true},
                                 {"bin/Ambrine", 1, true},
                                 {"bin/Ambrine", 2, true},
                                 {"bin/Ambrine", (own + 2) / 2, false},
                                 {"bin/Ambrine", own, false},
                                 // The OpenMP runtime's own starts, refused as
                                 // when another process of the user took the
                                 // threads its team was sized to.
                                 {"libgomp", 1, true},
                                 {"libgomp", (omp + 1) / 2, true},
                                 {"libgomp", omp, true}};
    for (const FaultCase& c : cases) {
        const EngineRun run = withFault(c.from, c.at);
        const std::string said = run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.exitedNormally) << c.from << " start " << c.at << ": " << run.errors.toStdString();
        if (c.mustFail || run.exitCode != 0) {
            EXPECT_EQ(run.exitCode, 255) << c.from << " start " << c.at << ": " << said;
            EXPECT_TRUE(run.has("image proecess thread error.") || !run.lines.filter("could not start").isEmpty())
                << c.from << " start " << c.at << ": " << said;
            // The caller can tell the user that memory or threads ran out.
            EXPECT_TRUE(run.has("ambrine_error: BAD_ALLOC")) << c.from << " start " << c.at << ": " << said;
            EXPECT_FALSE(run.has("slice: 49/49")) << c.from << " start " << c.at;
            EXPECT_TRUE(QDir(m_out).entryList({"*.part", "*.tzl"}, QDir::Files).isEmpty())
                << c.from << " start " << c.at;
        } else {
            EXPECT_TRUE(run.has("slice: 49/49")) << c.from << " start " << c.at << ": " << said;
        }
    }
}

// A system that refuses threads beyond a limit, whichever part of the run
// asks (the OpenMP teams of the main thread, the image thread and the layer
// drawers among them): the run ends complete, its teams sized to what could
// start, or with its error code, never with a crash or the OpenMP runtime's
// own exit.
TEST_F(EngineRunTest, UnderAThreadLimitTheRunEndsCompleteOrWithAnError)
{
    const QString job = colouredCubeJob();
    const QStringList args = QStringList{"-X", job, "-O", m_out} + resourceArgs();
    for (const long live : {0L, 1L, 2L, 3L, 5L, 8L, 13L, 21L, 40L}) {
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun run = runEngine(args, threadfault::threadLimit(live));
        const std::string said = run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.exitedNormally) << live << " threads: " << run.errors.toStdString();
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 255) << live << " threads: " << run.exitCode << "\n"
                                                                 << said << run.errors.toStdString();
        if (run.exitCode == 0) {
            EXPECT_TRUE(run.has("slice: 49/49")) << live << " threads: " << said;
        }
        EXPECT_TRUE(QDir(m_out).entryList({"*.part"}, QDir::Files).isEmpty()) << live << " threads";
    }
}

// The system's own thread limit (RLIMIT_NPROC), which counts every thread
// of the user, held ones and ones the kernel has not yet released after
// their join among them: a run ends complete, or with its out-of-memory
// code; never in the OpenMP runtime ("Thread creation failed", exit 1) or
// without a code. Root is above the limit: as root the engine runs as a
// user id of the test's own (from its process id, so no other test shares
// its count); otherwise in a user namespace of its own, which counts its
// threads alone.
TEST_F(EngineRunTest, UnderTheSystemsThreadLimitTheRunEndsCompleteOrOutOfMemory)
{
    // A folder of the test's own that the other user may reach: the private
    // temporary folder is closed to it, and so may be the build's folders
    // (under /root), where the existence checks the engine makes with the
    // real user's rights fail even for a reader let past them.
    QTemporaryDir shared(QStringLiteral("/var/tmp/tessaro-engine-thread-limit-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    const bool isRoot = geteuid() == 0;
    const uint userId = 200000u + uint(getpid());
    const QString out = shared.filePath("out");
    QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const QString job = shared.filePath("coloured.prx");
    QFile::copy(colouredCubeJob(), job);
    const auto launcher = [&](int limit) {
        const QStringList shell{"/bin/bash", "-c", QString("ulimit -u %1 && exec \"$0\" \"$@\"").arg(limit)};
        if (isRoot)
            // Reading past folders closed to others (a build under /root)
            // exempts from no limit: the thread limit still holds.
            return QStringList{"setpriv", QString("--reuid=%1").arg(userId), QString("--regid=%1").arg(userId),
                               "--clear-groups", "--inh-caps=+dac_override,+dac_read_search",
                               "--ambient-caps=+dac_override,+dac_read_search"} +
                   shell;
        return QStringList{"unshare", "-Ur"} + shell;
    };
    {
        QProcess probe;
        probe.start(launcher(64).front(), launcher(64).mid(1) + QStringList{"/bin/true"});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            GTEST_SKIP() << "cannot run as another user or in a user namespace here";
    }
    for (const int limit : {12, 16, 20, 24, 28, 32, 40}) {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
        const EngineRun run = runEngine(QStringList{"-X", job, "-O", out} + resourceArgs(), {}, launcher(limit));
        const std::string said = run.lines.join('\n').toStdString() + run.errors.toStdString();
        EXPECT_TRUE(run.exitedNormally) << limit << " threads: " << said;
        EXPECT_FALSE(run.errors.contains("libgomp")) << limit << " threads: " << said;
        if (run.exitCode == 0) {
            EXPECT_TRUE(run.has("slice: 49/49")) << limit << " threads: " << said;
        } else {
            EXPECT_EQ(run.exitCode, 255) << limit << " threads: " << said;
            EXPECT_TRUE(run.has("ambrine_error: BAD_ALLOC")) << limit << " threads: " << said;
            EXPECT_FALSE(run.has("slice: 49/49")) << limit << " threads";
        }
        EXPECT_TRUE(QDir(out).entryList({"*.part"}, QDir::Files).isEmpty()) << limit << " threads";
    }
}

namespace {

// Every layer's drops lie inside the raster's columns, none on its first or
// last one, where a model the raster cuts ends (the example once lay at
// columns 4,729 to 5,101 of 5,102, two thirds of it cut away). Every fourth
// layer is decoded, the lowest and the highest among them.
// The shipped profile's head.
constexpr int kShippedNozzleCnt = 128;

void expectWithinTheRaster(const QString& out, int layers)
{
    int first = std::numeric_limits<int>::max(), last = -1;
    int width = 0;
    int64_t drops = 0;
    std::vector<int> sampled;
    for (int i = 0; i < layers; i += 4)
        sampled.push_back(i);
    if (sampled.back() != layers - 1)
        sampled.push_back(layers - 1);
    for (const int i : sampled) {
        std::string name, why;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readOnlyZipEntry((out + QString("/cm-%1.zip").arg(i)).toStdString(), name, bytes));
        TzlLayer layer;
        ASSERT_TRUE(decodeTzl(bytes, kShippedNozzleCnt, 1, layer, why)) << why;
        width = layer.width;
        for (size_t p = 0; p < layer.materials.size(); ++p)
            if (layer.materials[p] != 0) {
                const int column = int(p % size_t(layer.width));
                first = std::min(first, column);
                last = std::max(last, column);
                ++drops;
            }
    }
    ASSERT_GT(drops, 0);
    EXPECT_GT(first, 0) << "of " << width << " columns";
    EXPECT_LT(last, width - 1) << "of " << width << " columns";
    // The 20 mm foot about the origin: the middle columns of the raster.
    EXPECT_NEAR((first + last) / 2.0, width / 2.0, width / 100.0);
}

} // namespace

// The shipped example (a layer of the shipped profile's raster maps about
// 600 MB) under an address-space limit of 1 GiB, and on one core: the
// default budget and the threads follow what the process may use, and the
// run writes the layers of a run without limits.
TEST_F(EngineRunTest, TheShippedExampleCompletesUnderAnAddressSpaceLimitAndOnOneCore)
{
    const QString res = QStringLiteral(TES_RESOURCES_DIR);
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int core = 0;
    while (!CPU_ISSET(core, &allowed))
        ++core;
    struct Case {
        const char* name;
        QStringList launcher;
        const char* plan; // the log's line, "" for any
    };
    const Case cases[] = {
        {"no limit", {}, ""},
        {"1 GiB of address space", {"/bin/bash", "-c", "ulimit -v 1048576 && exec \"$0\" \"$@\""}, ""},
        {"one core", {"taskset", "-c", QString::number(core)}, "layers in flight: 1, threads each: 1\n"},
    };
    QByteArray reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun run = runEngine(QStringList{"-C", res + "/engine/ambrine.cfg", "-M",
                                                    "file:" + res + "/example/frustum.stl", "-O", m_out} +
                                            resourceArgs(),
                                        // the default budget, whatever the caller set
                                        {"AMBRINE_MEMORY_BUDGET_MB="}, c.launcher);
        // Its layers are not decoded: each one's pixels take 9 MB.
        ASSERT_TRUE(run.exitedNormally);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        const QStringList slices = run.lines.filter(QRegularExpression("^slice: "));
        ASSERT_GT(slices.size(), 400);
        EXPECT_EQ(slices.last(), QString("slice: %1/%1").arg(slices.size() - 1));
        EXPECT_EQ(QDir(m_out).entryList({"cm-*.zip"}, QDir::Files).size(), slices.size());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int i = 0; i < slices.size(); ++i) {
            std::string name;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(readOnlyZipEntry((m_out + QString("/cm-%1.zip").arg(i)).toStdString(), name, bytes));
            hash.addData(name.data(), int(name.size()) + 1);
            hash.addData(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
        }
        if (reference.isEmpty())
            reference = hash.result();
        EXPECT_EQ(hash.result().toHex().toStdString(), reference.toHex().toStdString()) << "the layers differ";
        QFile log(m_out + "/output.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray logText = log.readAll();
        EXPECT_TRUE(logText.contains(c.plan));
        EXPECT_FALSE(logText.contains("reaches outside the raster")) << "the example lies on the raster";
        if (c.launcher.isEmpty())
            expectWithinTheRaster(m_out, slices.size());
    }
}

namespace {

// A plate over the whole tray of the shipped profile: a 170 x 110 x 0.06 mm
// box of 12 triangles about the origin, the raster's centre. What a layer
// takes follows from the raster and the plate's outline, not from its
// height: four layers of it cover the raster as twenty did, and the first
// of them is where a plan that does not fit ends out of memory.
QByteArray fullTrayPlate()
{
    const float x0 = -85, x1 = 85, y0 = -55, y1 = 55, z1 = 0.06f;
    const float v[8][3] = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0},
                           {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}};
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    QByteArray out(80, '\0');
    const uint32_t n = 12;
    out.append(reinterpret_cast<const char*>(&n), 4);
    for (const auto& f : faces) {
        float rec[12] = {};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                rec[3 + 3 * k + a] = v[f[k]][a];
        out.append(reinterpret_cast<const char*>(rec), sizeof rec);
        out.append(2, '\0');
    }
    return out;
}

// The first two cores the test may run on, "" when it has fewer.
QString twoCores()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return {};
    QStringList picked;
    for (int core = 0; picked.size() < 2; ++core)
        if (CPU_ISSET(core, &allowed))
            picked << QString::number(core);
    return picked.join(',');
}

// A memory control group of the test's own inside the one it runs in, with
// a limit; invalid (with the reason) where the system does not let it make
// one. Removed when it goes; its process must have ended by then.
class MemoryGroup {
public:
    explicit MemoryGroup(uint64_t limit)
    {
        QFile own("/proc/self/cgroup");
        if (!own.open(QIODevice::ReadOnly)) {
            m_reason = "no /proc/self/cgroup";
            return;
        }
        QString parent;
        for (const QByteArray& line : own.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(':');
            if (parts.size() < 3)
                continue;
            const QString path = QString::fromUtf8(line.mid(parts[0].size() + parts[1].size() + 2));
            if (parts[1].split(',').contains("memory")) {
                parent = "/sys/fs/cgroup/memory" + (path == "/" ? QString() : path);
                m_v1 = true;
            } else if (parts[0] == "0" && parts[1].isEmpty() && parent.isEmpty()) {
                parent = "/sys/fs/cgroup" + (path == "/" ? QString() : path);
            }
        }
        if (parent.isEmpty()) {
            m_reason = "no memory control group";
            return;
        }
        static int count = 0;
        m_path = QString("%1/tessaro-engine-test-%2-%3").arg(parent).arg(getpid()).arg(++count);
        if (!QDir().mkdir(m_path)) {
            m_reason = "cannot make a control group in " + parent.toStdString();
            m_path.clear();
            return;
        }
        QFile max(m_path + (m_v1 ? "/memory.limit_in_bytes" : "/memory.max"));
        if (!max.open(QIODevice::WriteOnly) || max.write(QByteArray::number(qulonglong(limit))) <= 0 ||
            !max.flush()) {
            m_reason = "cannot set a control group's memory limit in " + parent.toStdString();
            return;
        }
        m_valid = true;
    }
    ~MemoryGroup()
    {
        if (!m_path.isEmpty())
            QDir().rmdir(m_path);
    }
    bool isValid() const { return m_valid; }
    const std::string& reason() const { return m_reason; }
    // Starts the engine (its path and arguments follow) inside the group.
    QStringList launcher(const QString& cores) const
    {
        return {"/bin/sh", "-c",
                QString("echo $$ > '%1/cgroup.procs' && exec taskset -c %2 \"$0\" \"$@\"").arg(m_path, cores)};
    }
    // The most the group's processes held at once, in bytes.
    uint64_t peak() const
    {
        QFile f(m_path + (m_v1 ? "/memory.max_usage_in_bytes" : "/memory.peak"));
        return f.open(QIODevice::ReadOnly) ? uint64_t(f.readAll().trimmed().toULongLong()) : 0;
    }
    // Times the kernel killed a process of the group for want of memory.
    long oomKills() const
    {
        QFile f(m_path + (m_v1 ? "/memory.oom_control" : "/memory.events"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("oom_kill "))
                return line.mid(9).trimmed().toLong();
        return 0;
    }

private:
    QString m_path;
    bool m_v1 = false;
    bool m_valid = false;
    std::string m_reason;
};

QString shippedProfile() { return QStringLiteral(TES_RESOURCES_DIR) + "/engine/ambrine.cfg"; }

// The layers of a model in a profile (the shipped one by default), with a
// launcher, the default memory budget whatever the caller set.
EngineRun runModelFile(const QString& model, const QString& out, const QStringList& launcher,
                            const QString& profile = shippedProfile())
{
    return runEngine(QStringList{"-C", profile, "-M", "file:" + model, "-O", out} + resourceArgs(),
                     {"AMBRINE_MEMORY_BUDGET_MB="}, launcher);
}

// The shipped profile with a support overlay of 0.1 mm instead of 2: seven
// light support layers over the plate where there were 134, which only
// added to the run's time; raster, head, raft and colour stay as shipped.
QByteArray plateProfile()
{
    QFile f(shippedProfile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = f.readAll();
    const QByteArray from = "\noverlayMarginZ = 2\n";
    if (!text.contains(from))
        return {};
    return text.replace(from, "\noverlayMarginZ = 0.1\n");
}

// The layer archives' entries of a complete run, in layer order, as a digest.
QByteArray layersDigest(const QString& out, int count)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < count; ++i) {
        std::string name;
        std::vector<uint8_t> bytes;
        if (!readOnlyZipEntry((out + QString("/cm-%1.zip").arg(i)).toStdString(), name, bytes))
            return {};
        hash.addData(name.data(), int(name.size()) + 1);
        hash.addData(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }
    return hash.result();
}

int sliceLines(const EngineRun& run) { return run.lines.filter(QRegularExpression("^slice: ")).size(); }

} // namespace

// Runs a model in memory control groups of 64 MiB, 1 GiB and 2 GiB, on two
// cores, without a budget variable: each run writes the layers of a run
// without a limit (`layers`, `reference`), or ends at once as out of memory
// with what it needed and what was left and no layer file behind; the
// kernel never kills it (it once did, at every one of these sizes). For the
// plate, 64 MiB refuses the colour data, 1 GiB its one layer, and 2 GiB
// holds the layer.
class EngineInMemoryGroupTest : public EngineRunTest {
protected:
    void runInGroups(const QString& model, const QString& profile, const QString& cores, int layers,
                     const QByteArray& reference)
    {
        for (const uint64_t mib : {64, 1024, 2048}) {
            SCOPED_TRACE(QFileInfo(model).fileName().toStdString() + " in " + std::to_string(mib) + " MiB");
            QDir(m_out).removeRecursively();
            QDir().mkpath(m_out);
            const MemoryGroup group(mib << 20);
            ASSERT_TRUE(group.isValid()) << group.reason();
            const EngineRun run = runModelFile(model, m_out, group.launcher(cores), profile);
            const std::string said = run.lines.join('\n').toStdString();
            EXPECT_TRUE(run.exitedNormally) << said;
            EXPECT_EQ(group.oomKills(), 0) << said;
            if (run.exitCode == 0) {
                EXPECT_EQ(sliceLines(run), layers);
                EXPECT_EQ(layersDigest(m_out, layers).toHex().toStdString(), reference.toHex().toStdString());
                continue;
            }
            EXPECT_EQ(run.exitCode, 255) << said;
            EXPECT_TRUE(run.has("ambrine_error: BAD_ALLOC")) << said;
            EXPECT_FALSE(
                run.lines.filter(QRegularExpression("^not enough memory for .*: it needs \\d+ MiB")).isEmpty())
                << said;
            EXPECT_TRUE(QDir(m_out).entryList({"*.part", "*.tzl"}, QDir::Files).isEmpty());
        }
    }

    // Why no group runs here, "" where they can.
    static std::string groupsMissing()
    {
        const MemoryGroup probe(uint64_t(1) << 30);
        return probe.isValid() ? std::string() : probe.reason();
    }
};

// The full-tray plate on two cores, against one run without a limit: under
// an address-space limit of 2.5 GiB the plan counts what a layer takes, its
// colour stage included, and the run writes the layers of a run without a
// limit (it once planned two layers that did not fit and ended out of
// memory halfway: such a plan ends at the plate's first layer, after the
// raft; at 3 GiB today's largest plan on two cores fits whatever it
// counts); then in the memory groups, where the system lets the test make
// them.
TEST_F(EngineInMemoryGroupTest, AFullTrayPlateCompletesUnderAnAddressSpaceLimitAndInGroupsOnTwoCores)
{
    const QString cores = twoCores();
    if (cores.isEmpty())
        GTEST_SKIP() << "needs two cores to run on";
    const QByteArray profileText = plateProfile();
    ASSERT_FALSE(profileText.isEmpty()) << "the shipped profile has no support overlay of 2 mm";
    const QString profile = writeFile("plate.cfg", profileText);
    const QString plate = writeFile("plate.stl", fullTrayPlate());
    // The raft's 100 layers, the plate's 4 and the overlay's 7.
    constexpr int kLayers = 111;
    const EngineRun free = runModelFile(plate, m_out, {"taskset", "-c", cores}, profile);
    ASSERT_EQ(free.exitCode, 0) << free.lines.join('\n').toStdString();
    ASSERT_EQ(sliceLines(free), kLayers);
    const QByteArray reference = layersDigest(m_out, kLayers);
    ASSERT_FALSE(reference.isEmpty());
    {
        SCOPED_TRACE("2.5 GiB of address space");
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun run = runModelFile(
            plate, m_out,
            {"/bin/bash", "-c", QString("ulimit -v 2621440 && exec taskset -c %1 \"$0\" \"$@\"").arg(cores)},
            profile);
        ASSERT_TRUE(run.exitedNormally);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        EXPECT_EQ(sliceLines(run), kLayers);
        EXPECT_EQ(layersDigest(m_out, kLayers).toHex().toStdString(), reference.toHex().toStdString());
    }
    const std::string missing = groupsMissing();
    if (!missing.empty())
        GTEST_SKIP() << "the address-space limit passed; no memory groups: " << missing;
    runInGroups(plate, profile, cores, kLayers, reference);
}

TEST_F(EngineInMemoryGroupTest, TheShippedExampleCompletesOrEndsOutOfMemory)
{
    const QString cores = twoCores();
    if (cores.isEmpty())
        GTEST_SKIP() << "needs two cores to run on";
    const std::string missing = groupsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const QString example = QStringLiteral(TES_RESOURCES_DIR) + "/example/frustum.stl";
    const EngineRun free = runModelFile(example, m_out, {"taskset", "-c", cores});
    ASSERT_EQ(free.exitCode, 0) << free.lines.join('\n').toStdString();
    const int layers = sliceLines(free);
    ASSERT_GT(layers, 200);
    runInGroups(example, shippedProfile(), cores, layers, layersDigest(m_out, layers));
}

// Jobs whose memory grows while the layers run, on two cores, in memory
// groups sized from what the job takes without a limit: the run completes
// with the layers of a run without a limit where a plan fits, or ends as
// out of memory, its unfinished layers removed; the kernel never kills it.
class EngineMemoryRoomTest : public EngineRunTest {
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        m_cores = twoCores();
        if (m_cores.isEmpty())
            GTEST_SKIP() << "needs two cores to run on";
        const MemoryGroup probe(uint64_t(1) << 30);
        if (!probe.isValid())
            GTEST_SKIP() << probe.reason();
    }

    // The shipped profile over a small raster, its colour voxels kept.
    static std::string profile(const char* layerHeight = "0.05")
    {
        QFile f(QStringLiteral(TES_RESOURCES_DIR) + "/engine/ambrine.cfg");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return smallRasterProfile(f.readAll().toStdString(), layerHeight);
    }

    EngineRun runIn(const MemoryGroup& group, const QStringList& args)
    {
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        // Each run reads its input as a fresh one does, into its own group.
        for (const QString& path : m_inputs) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            EXPECT_GE(fd, 0) << path.toStdString();
            if (fd < 0)
                continue;
            ::fsync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        return runEngine(args + QStringList{"-O", m_out} + resourceArgs(), {"AMBRINE_MEMORY_BUDGET_MB="},
                         group.launcher(m_cores));
    }

    // A run in a group without a real limit: its layers' digest and its peak.
    void reference(const QStringList& args, int& layers, QByteArray& digest, uint64_t& peak)
    {
        const MemoryGroup free(uint64_t(64) << 30);
        ASSERT_TRUE(free.isValid()) << free.reason();
        const EngineRun run = runIn(free, args);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        layers = sliceLines(run);
        ASSERT_GT(layers, 50);
        digest = layersDigest(m_out, layers);
        peak = free.peak();
        ASSERT_GT(peak, uint64_t(0));
    }

    QString m_cores;
    QStringList m_inputs;
};

// Twelve vertex-coloured spheres over the raster: their colour points are
// made into grids cell after cell as the layers are drawn. A plan made when
// the run had used a fraction of that once took two layers in flight and a
// second grid where the group had room for neither, and the kernel killed
// the run halfway with half-written archives, in groups of 62 and 80 % of
// the peak alike: the first has no room for even one layer, the second for
// one.
TEST_F(EngineMemoryRoomTest, ColourDataThatGrowsDuringTheLayersFitsOrEndsOutOfMemory)
{
    const QString job = writeFile("spheres.prx", spheresJob(profile(), 12, 0, 6, 9));
    const QStringList args{"-X", job};
    int layers = 0;
    QByteArray digest;
    uint64_t peak = 0;
    reference(args, layers, digest, peak);
    struct Case {
        double share; // of the peak without a limit
        bool completes;
    };
    for (const Case c : {Case{0.62, false}, Case{0.8, true}}) {
        const uint64_t limit = uint64_t(double(peak) * c.share);
        SCOPED_TRACE(std::to_string(limit >> 20) + " MiB of " + std::to_string(peak >> 20));
        const MemoryGroup group(limit);
        ASSERT_TRUE(group.isValid()) << group.reason();
        const EngineRun run = runIn(group, args);
        const std::string said = run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.exitedNormally) << said;
        EXPECT_EQ(group.oomKills(), 0) << said;
        EXPECT_TRUE(QDir(m_out).entryList({"*.part", "*.tzl"}, QDir::Files).isEmpty());
        if (c.completes) {
            EXPECT_EQ(run.exitCode, 0) << said;
            EXPECT_EQ(sliceLines(run), layers);
            EXPECT_EQ(layersDigest(m_out, layers).toHex().toStdString(), digest.toHex().toStdString());
            continue;
        }
        EXPECT_EQ(run.exitCode, 255) << said;
        EXPECT_TRUE(run.has("ambrine_error: BAD_ALLOC")) << said;
        EXPECT_FALSE(run.lines.filter(QRegularExpression("^not enough memory for .*: it needs \\d+ MiB")).isEmpty())
            << said;
    }
}

// A dense bumpy ellipsoid as binary STL: slicing once counted every face as
// a contour point of every layer it touched, over three times what slicing
// takes, and refused the job in groups it completes in.
TEST_F(EngineMemoryRoomTest, ADenseMeshCompletesInAGroupOfItsPeakAndMore)
{
    // 1.2 M faces, 12 mm tall in layers of 0.015 mm, its STL of 60 MB: the
    // old count needed 332 MiB where the group left 236.
    const QString stl = writeFile("dense.stl", bumpyEllipsoidStl(30, 20, 12, 250, 2400));
    m_inputs << stl;
    const QStringList args{"-C", writeFile("profile.cfg", QByteArray::fromStdString(profile("0.015"))), "-M",
                           "file:" + stl};
    int layers = 0;
    QByteArray digest;
    uint64_t peak = 0;
    reference(args, layers, digest, peak);
    const MemoryGroup group(uint64_t(double(peak) * 1.6));
    ASSERT_TRUE(group.isValid()) << group.reason();
    const EngineRun run = runIn(group, args);
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    EXPECT_EQ(group.oomKills(), 0);
    EXPECT_EQ(sliceLines(run), layers);
    EXPECT_EQ(layersDigest(m_out, layers).toHex().toStdString(), digest.toHex().toStdString());
}

// Memory that runs out while layers are drawn, halftoned or packed, made so
// by the preloaded fault library failing the engine's large allocations (the
// layer images among them) from a chosen one on: the run ends as out of
// memory, never with a crash, and leaves no half-written layer archive.
TEST_F(EngineRunTest, MemoryThatRunsOutEndsTheRunAsOutOfMemory)
{
    const QString job = colouredCubeJob();
    const QStringList args = QStringList{"-X", job, "-O", m_out} + resourceArgs();
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const auto withFault = [&](long at, const QString& log = {}) {
        QStringList env{QStringLiteral("LD_PRELOAD=" TES_ALLOC_FAULT_LIB),
                        QStringLiteral("TES_ALLOC_FAULT_FROM=bin/Ambrine:libQt5Gui"),
                        QStringLiteral("TES_ALLOC_FAULT_MIN=262144"), QStringLiteral("TES_ALLOC_FAULT_AT=%1").arg(at)};
        if (!log.isEmpty())
            env << QStringLiteral("TES_ALLOC_FAULT_LOG=") + log;
        return runEngine(args, env);
    };
    const QString log = logs.filePath("allocations");
    const EngineRun counted = withFault(0, log);
    ASSERT_EQ(counted.exitCode, 0) << counted.lines.join('\n').toStdString();
    QFile file(log);
    const long calls = file.open(QIODevice::ReadOnly) ? long(file.readAll().count('\n')) : 0L;
    ASSERT_GE(calls, 8) << "the layer images of a run";
    for (const long at : {1L, 2L, calls / 4, calls / 2, calls - 2}) {
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun run = withFault(at);
        const std::string said = run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.exitedNormally) << "allocation " << at << ": " << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 255) << "allocation " << at << ": " << said;
        EXPECT_TRUE(run.has("ambrine_error: BAD_ALLOC")) << "allocation " << at << ": " << said;
        EXPECT_FALSE(run.has("slice: 49/49")) << "allocation " << at;
        EXPECT_TRUE(QDir(m_out).entryList({"*.part"}, QDir::Files).isEmpty()) << "allocation " << at;
    }
}

TEST_F(EngineRunTest, PrecomputedLayerImagesFromTheThirdLayerOn)
{
    // The image list paints a red square on every layer; the two bottom
    // layers are still drawn from the blue cube's contours.
    QImage colour(256, 256, QImage::Format_RGBA8888);
    colour.fill(QColor(255, 0, 0));
    QImage type(256, 256, QImage::Format_Grayscale8);
    type.fill(0);
    for (int y = 100; y < 140; ++y)
        std::memset(type.scanLine(y) + 100, 200, 40);
    const QString colourPath = m_dir.filePath("colour.img"), typePath = m_dir.filePath("type.img");
    ASSERT_TRUE(writeLayerImage(colour, colourPath));
    ASSERT_TRUE(writeLayerImage(type, typePath));
    QJsonArray colours, types, boxes, indexes;
    for (int l = 0; l < 50; ++l) {
        colours.append(colourPath);
        types.append(typePath);
        boxes.append(QJsonArray{0, 255, 0, 255});
        indexes.append(l);
    }
    const QJsonObject list{{"img_color", colours}, {"img_tmp", types}, {"img_box", boxes},
                           {"img_idx", indexes}, {"img_w", 256}, {"img_h", 256}};
    const QString listPath = writeFile("images.json", QJsonDocument(list).toJson());
    const QString cfg = writeConfig("[dither]\nenable=true\n");
    const EngineRun run = runEngine(QStringList{"-C", cfg, "-M", "file:" + writeStl("cube.stl"), "-O", m_out,
                                                "--vdb", listPath} +
                                    resourceArgs());
    LayerSet set;
    Statistics stats;
    checkCompleteRun(run, set, stats);
    checkInksMatchStatistics(set, stats);
    ASSERT_EQ(set.layers.size(), 50u);
    EXPECT_EQ(set.layers[0].bitCounts[4], 0) << "blue: no yellow";
    EXPECT_EQ(set.layers[1].bitCounts[4], 0);
    EXPECT_GT(set.layers[2].bitCounts[4], 0) << "red: yellow";
    EXPECT_GT(set.layers[30].bitCounts[4], 0);
    const TzlLayer& l = set.layers[30];
    const double expected = 1600.0 * double(l.width) * l.height / (256.0 * 256.0);
    EXPECT_NEAR(double(printedPixels(l)), expected, expected * 0.08);
}

TEST_F(EngineRunTest, HelpSpellingsPrintOneText)
{
    const EngineRun reference = runEngine({"-H"});
    ASSERT_EQ(reference.exitCode, 0);
    for (const char* spelling : {"-h", "--help"}) {
        const EngineRun run = runEngine({spelling});
        EXPECT_EQ(run.exitCode, 0) << spelling;
        EXPECT_EQ(run.lines, reference.lines) << spelling;
    }
}

TEST_F(EngineRunTest, ProgressFollowsTheLayersAndNeverGoesBack)
{
    // Several colour groups, a texture among them: the colour set-up reports
    // its progress in many pieces from many threads.
    JobMesh mesh = cubeMesh(6, {8, 8, 0});
    const size_t faces = mesh.groups[0].faces.size();
    std::vector<JobGroup> groups(3);
    for (size_t f = 0; f < faces; ++f)
        groups[f % 3].faces.push_back(mesh.groups[0].faces[f]);
    groups[0].materialType = 0;
    groups[0].color = 0xff00ff00u;
    groups[1].materialType = 1;
    groups[1].colorIdx = groups[1].faces;
    groups[2].materialType = 2;
    groups[2].uvIdx = groups[2].faces;
    for (int i = 0; i < 8; ++i) {
        mesh.colors.push_back(i % 2 ? 0xff0000ffu : 0xffff0000u);
        mesh.uvs.push_back({0.25f + 0.5f * float(i & 1), 0.25f + 0.5f * float((i >> 1) & 1)});
    }
    mesh.groups = groups;
    const QString job = writeFile("groups.prx", jobFile(configText(), {JobEntry{}}, {mesh},
                                                        {pngImage(4, 4, 0xff20a0e0u)}));
    const EngineRun run = runJob(job);
    LayerSet set;
    Statistics stats;
    checkCompleteRun(run, set, stats);
    std::vector<double> figures;
    int lastSlice = -1, lastFigure = -1;
    for (int i = 0; i < run.lines.size(); ++i) {
        const QString& line = run.lines[i];
        if (line.startsWith("progress: ")) {
            figures.push_back(line.mid(10).toDouble());
            lastFigure = i;
        } else if (line.startsWith("slice: ")) {
            lastSlice = i;
            EXPECT_FALSE(!figures.empty() && figures.back() >= 1.0) << "progress reached 1 before layer " << line.toStdString();
        }
        EXPECT_FALSE(line.isEmpty() && i + 1 < run.lines.size()) << "blank console line at " << i;
        EXPECT_FALSE(line.contains("color manager type") || line.contains("start to gen color image") ||
                     line.contains("total time for layer"))
            << line.toStdString();
    }
    ASSERT_FALSE(figures.empty());
    for (size_t i = 1; i < figures.size(); ++i)
        EXPECT_GE(figures[i], figures[i - 1]) << "progress goes back at figure " << i;
    EXPECT_EQ(run.lines[lastFigure], "progress: 1");
    EXPECT_GT(lastFigure, lastSlice) << "progress ends with the layers";
    int midway = 0;
    for (double f : figures)
        midway += f > 0.5 && f < 1.0;
    EXPECT_GT(midway, 0) << "the layer phase reports progress as it goes";
    QFile log(m_out + "/output.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains("color manager type: 0")) << "the per-layer lines stay in the log";
    EXPECT_TRUE(logText.contains("start to gen color image"));
}

TEST_F(EngineRunTest, EstimateAndSliceOfATransparentJobReportTheSameInk)
{
    // A clear interior under uniform transparency: the slice turns a share of
    // the clear pixels white, and the estimate must count the same way.
    JobEntry entry;
    entry.backgroundColor = 7;
    entry.infillColor = 7;
    const std::string transparent = "[transparent]\nenable=true\nisUniform=true\ntransparency=0.3\n";
    Statistics results[2];
    for (int estimate = 0; estimate < 2; ++estimate) {
        SCOPED_TRACE(estimate ? "estimate" : "slice");
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const std::string cfg = configText(transparent + "[color]\nactualLayerHeight=0.1\nisEstimate=" +
                                           (estimate ? "true" : "false") + "\n");
        const QString job = writeFile("clear.prx", jobFile(cfg, {entry}, {cubeMesh(4, {8, 8, 0})}));
        const EngineRun run = runJob(job, {"AMBRINE_SEED=11"});
        LayerSet set;
        checkCompleteRun(run, set, results[estimate], !estimate);
        if (!estimate)
            checkInksMatchStatistics(set, results[0]);
    }
    EXPECT_GT(results[0].cmykwts[4], 0) << "white from the converted clear";
    EXPECT_GT(results[0].cmykwts[5], 0) << "clear left";
    EXPECT_EQ(results[1].cmykwts, results[0].cmykwts);
    EXPECT_EQ(results[1].channelResult, results[0].channelResult);
}

namespace {

// An archive's bytes with the entry's modification time and date masked:
// they are the layer file's own, which differ from run to run.
QByteArray archiveWithoutTimes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    const auto mask = [&](const char* signature, int offset) {
        for (int at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            if (at + offset + 4 <= bytes.size())
                bytes.replace(at + offset, 4, QByteArray(4, '\0'));
    };
    mask("PK\x03\x04", 10);
    mask("PK\x01\x02", 12);
    return bytes;
}

QStringList statisticsBlock(const QStringList& lines)
{
    const int from = lines.indexOf(QRegularExpression("^CMYKWTSResult: .*"));
    return from < 0 ? QStringList() : lines.mid(from, 6);
}

} // namespace

TEST_F(EngineRunTest, OneLayerInFlightOrManyWriteTheSameFiles)
{
    // The same job with one layer file in flight and with one per core: the
    // same archives, configuration, pass information and console figures.
    // Seed 8 gives two layers whose part is halftoned unrotated (angle a
    // multiple of 90), the others rotated.
    struct Case {
        const char* name;
        int materialType; // -1: an STL from the model list
        std::string extraConfig;
        float lift; // mm above the tray: supports below
        bool estimate;
    };
    const Case cases[] = {
        {"solid", -1, "", 0, false},
        {"vertex colours", 1, "", 0, false},
        {"texture", 2, "", 0, false},
        {"raft and supports", 0, "[raft]\nlayerCnt=3\n[support]\nenable=true\ntype=solid\n", 1.0f, false},
        {"estimate", 2, "[color]\nisEstimate=true\nactualLayerHeight=0.1\n", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString job, stl;
        if (c.materialType < 0) {
            stl = "file:" + writeStl("solid.stl", 3, 10, 10);
        } else {
            JobMesh mesh = cubeMesh(3, {10, 10, c.lift});
            JobGroup& g = mesh.groups[0];
            g.materialType = c.materialType;
            std::vector<QByteArray> textures;
            if (c.materialType == 1) {
                for (int i = 0; i < 8; ++i)
                    mesh.colors.push_back(0xff000000u | uint32_t(i * 30) << 16 | uint32_t(255 - i * 30));
                g.colorIdx = g.faces;
            } else if (c.materialType == 2) {
                for (int i = 0; i < 8; ++i)
                    mesh.uvs.push_back({0.1f + 0.8f * float(i & 1), 0.1f + 0.8f * float((i >> 2) & 1)});
                g.uvIdx = g.faces;
                QImage texture(8, 8, QImage::Format_ARGB32);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        texture.setPixel(x, y, qRgb(x * 32, y * 32, 128));
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                texture.save(&buffer, "PNG");
                textures.push_back(png);
            }
            job = writeFile("job.prx", jobFile(configText(c.extraConfig), {JobEntry{}}, {mesh}, textures));
        }
        const QString passInfo = m_dir.filePath("passInfo.json");
        std::map<QString, QByteArray> files[2];
        QStringList consoles[2];
        QString logs[2];
        for (int many = 0; many < 2; ++many) {
            QDir(m_out).removeRecursively();
            QDir().mkpath(m_out);
            QFile::remove(passInfo);
            QStringList env{"AMBRINE_SEED=8"};
            if (!many)
                env << "AMBRINE_MEMORY_BUDGET_MB=1";
            const EngineRun run = stl.isEmpty() ? runJob(job, env)
                                                : runEngine(QStringList{"-C", writeConfig(c.extraConfig), "-M", stl,
                                                                        "-O", m_out} + resourceArgs(),
                                                            env);
            LayerSet set;
            Statistics stats;
            checkCompleteRun(run, set, stats, !c.estimate);
            if (c.lift > 0) {
                EXPECT_GT(stats.cmykwts[6], 0) << "support under the lifted cube";
            }
            for (const QFileInfo& f : QDir(m_out).entryInfoList(QDir::Files)) {
                if (f.fileName() == "output.log")
                    continue;
                files[many][f.fileName()] =
                    f.suffix() == "zip" ? archiveWithoutTimes(f.filePath()) : [&] {
                        QFile in(f.filePath());
                        in.open(QIODevice::ReadOnly);
                        return in.readAll();
                    }();
            }
            if (c.estimate) {
                QFile in(passInfo);
                EXPECT_TRUE(in.open(QIODevice::ReadOnly));
                files[many]["passInfo.json"] = in.readAll();
            }
            consoles[many] = statisticsBlock(run.lines) + run.lines.filter(QRegularExpression("^slice: "));
            QFile log(m_out + "/output.log");
            log.open(QIODevice::ReadOnly);
            logs[many] = QString::fromLocal8Bit(log.readAll());
        }
        EXPECT_TRUE(logs[0].contains("layers in flight: 1,")) << logs[0].toStdString();
        static const QRegularExpression severalDrawn("draw starts beside [1-9]");
        EXPECT_FALSE(logs[0].contains(severalDrawn)) << "one layer drawn at a time";
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_FALSE(logs[1].contains("layers in flight: 1,")) << "several layers in flight";
            EXPECT_TRUE(logs[1].contains(severalDrawn)) << "several layers drawn at once";
        }
        ASSERT_EQ(files[0].size(), files[1].size());
        EXPECT_TRUE(files[0].count("config"));
        for (const auto& [name, bytes] : files[0]) {
            ASSERT_TRUE(files[1].count(name)) << name.toStdString();
            EXPECT_TRUE(bytes == files[1][name]) << name.toStdString() << " differs";
        }
        EXPECT_EQ(consoles[0], consoles[1]);
        EXPECT_FALSE(consoles[0].isEmpty());
    }
}

TEST_F(EngineRunTest, AFailedLayerLeavesNoLaterArchive)
{
    // Layer 5's file cannot be written while later layers are in flight: the
    // run fails with the save error, and no archive after it (or temporary
    // one) is left as if it were whole.
    struct Case {
        const char* name;
        bool (*block)(const QString& path);
    };
    const Case cases[] = {
        {"folder in the way", [](const QString& path) { return QDir().mkpath(path); }},
        {"full disk", [](const QString& path) { return QFile::link("/dev/full", path); }},
    };
    const QString stl = "file:" + writeStl("cube.stl", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        ASSERT_TRUE(c.block(m_out + "/cm-5.tzl"));
        const EngineRun run = runModel(writeConfig(), stl);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.lines.filter("ambrine_error:"), QStringList{"ambrine_error: SAVE_TZL_FAILED"})
            << run.lines.join('\n').toStdString();
        EXPECT_FALSE(run.has("slice: 5/39"));
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(QFileInfo::exists(m_out + QString("/cm-%1.zip").arg(i))) << i;
        for (const QFileInfo& f : QDir(m_out).entryInfoList(QDir::Files)) {
            const QString name = f.fileName();
            EXPECT_FALSE(name.endsWith(".part")) << name.toStdString();
            static const QRegularExpression archive("^cm-(\\d+)\\.zip$");
            const auto m = archive.match(name);
            if (m.hasMatch()) {
                EXPECT_LT(m.captured(1).toInt(), 5) << name.toStdString();
            }
        }
    }
}

TEST_F(EngineRunTest, AFailedRunLeavesNoPartialLayerFileOrArchive)
{
    // Files of 8 KiB at most, as on a disk that fills up: the bigger layer
    // files fail part-way (EFBIG, with SIGXFSZ ignored). And a folder
    // holding an archive's temporary name: that layer's file is written
    // whole but cannot be packed.
    struct Case {
        const char* name;
        QStringList launcher;
        const char* blocked;
    };
    const Case cases[] = {
        {"file size limit", {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\""}, nullptr},
        {"archive name taken", {}, "cm-5.zip.part"},
    };
    const QString stl = "file:" + writeStl("cube.stl", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        if (c.blocked) {
            ASSERT_TRUE(QDir().mkpath(m_out + "/" + c.blocked));
        }
        const EngineRun run =
            runEngine(QStringList{"-C", writeConfig(), "-M", stl, "-O", m_out} + resourceArgs(), {}, c.launcher);
        EXPECT_EQ(run.exitCode, 255) << run.lines.join('\n').toStdString();
        EXPECT_TRUE(run.has("ambrine_error: SAVE_TZL_FAILED")) << run.lines.join('\n').toStdString();
        for (const QFileInfo& f : QDir(m_out).entryInfoList(QDir::Files)) {
            const QString name = f.fileName();
            EXPECT_FALSE(name.endsWith(".tzl")) << name.toStdString();
            EXPECT_FALSE(name.endsWith(".part")) << name.toStdString();
        }
    }
}

TEST_F(EngineRunTest, ProfileValuesItCannotUseAreNamedOnStandardErrorAndInTheLog)
{
    // The run goes on with the values it falls back to; each one is said
    // with its key, the text read and the value used, never on stdout, the
    // main program's protocol.
    {
        const QString cfg = writeFile("bad.ini", "[precision]\nlayerHeight=0\n[size]\nscaleX=-1\n"
                                                 "[poly2img]\nsizeX=inf\npixelX=0\n[color]\ndpiX=0\n");
        const EngineRun run = runModel(cfg, "file:" + m_dir.filePath("missing.stl"));
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_TRUE(run.has("ambrine_error: LOAD_MODEL_FAILED"));
        const QStringList expected = {
            "ambrine_warning: config precision.layerHeight: read \"0\", used 0.001",
            "ambrine_warning: config size.scaleX: read \"-1\", used 0.5",
            "ambrine_warning: config poly2img.sizeX: read \"inf\", used 180",
            "ambrine_warning: config poly2img.pixelX: read \"0\", used 256",
            "ambrine_warning: config color.dpiX: read \"0\", used 180",
        };
        EXPECT_EQ(run.errors.split('\n').filter("ambrine_warning"), expected) << run.errors.toStdString();
        QFile log(m_out + "/output.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLocal8Bit(log.readAll()).split('\n').filter("ambrine_warning"), expected);
        EXPECT_TRUE(run.lines.filter("ambrine_warning").isEmpty());
    }
    {
        // From a job file: unreadable text keeps the engine's own default.
        const std::string ini = "[precision]\nlayerHeight=fine\n[poly2img]\nsizeX=30\nsizeY=30\npixelX=256\n"
                                "pixelY=256\n[support]\nenable=false\n";
        const QString job = writeFile("job.prx", jobFile(ini, {JobEntry{}}, {cubeMesh(0.05f, {10, 10, 0})}));
        const EngineRun run = runJob(job);
        EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        EXPECT_EQ(run.errors.split('\n').filter("ambrine_warning"),
                  QStringList{"ambrine_warning: config precision.layerHeight: read \"fine\", used 0.01"});
        EXPECT_TRUE(run.has("slice layers: 5"));
    }
}

TEST_F(EngineRunTest, TheSameJobGivesTheSameFilesWithoutAFixedSeed)
{
    // The halftoning's random draws come from the job itself: two runs of
    // one job write the same layer files and figures; AMBRINE_SEED still
    // decides when it is set.
    qunsetenv("AMBRINE_SEED");
    JobMesh mesh = cubeMesh(3, {10, 10, 0});
    mesh.groups[0].materialType = 1;
    for (int i = 0; i < 8; ++i)
        mesh.colors.push_back(0xff000000u | uint32_t(i * 30) << 16 | uint32_t(255 - i * 30));
    mesh.groups[0].colorIdx = mesh.groups[0].faces;
    const QString job = writeFile("job.prx", jobFile(configText(), {JobEntry{}}, {mesh}));
    struct Run {
        std::map<QString, QByteArray> archives;
        QStringList figures;
    };
    const auto run = [&](const QStringList& env) {
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun engine = runJob(job, env);
        LayerSet set;
        Statistics stats;
        checkCompleteRun(engine, set, stats);
        Run r;
        r.figures = statisticsBlock(engine.lines);
        for (const QFileInfo& f : QDir(m_out).entryInfoList({"cm-*.zip"}, QDir::Files))
            r.archives[f.fileName()] = archiveWithoutTimes(f.filePath());
        return r;
    };
    const Run first = run({});
    const Run second = run({});
    ASSERT_FALSE(first.archives.empty());
    EXPECT_TRUE(first.archives == second.archives) << "the layer files differ between two runs of one job";
    EXPECT_EQ(first.figures, second.figures);
    EXPECT_FALSE(first.figures.isEmpty());

    const Run seeded = run({"AMBRINE_SEED=8"});
    const Run otherSeed = run({"AMBRINE_SEED=9"});
    EXPECT_FALSE(seeded.archives == otherSeed.archives) << "the set seed decides";
    EXPECT_FALSE(seeded.archives == first.archives);
}

TEST_F(EngineRunTest, TheSameJobCopiedToTwoFoldersGivesTheSameFiles)
{
    // The GUI slices every estimate and every print into a folder of its
    // own: where a job lies must not change its halftone. A job file, and a
    // model list with its configuration and precomputed layer images, each
    // copied to two folders and run without a fixed seed.
    qunsetenv("AMBRINE_SEED");
    JobMesh mesh = cubeMesh(3, {10, 10, 0});
    mesh.groups[0].materialType = 1;
    for (int i = 0; i < 8; ++i)
        mesh.colors.push_back(0xff000000u | uint32_t(i * 30) << 16 | uint32_t(255 - i * 30));
    mesh.groups[0].colorIdx = mesh.groups[0].faces;
    const QByteArray job = jobFile(configText(), {JobEntry{}}, {mesh});
    const std::vector<uint8_t> stl = stlCube(4, 10, 10);
    QImage colour(256, 256, QImage::Format_RGBA8888);
    colour.fill(QColor(40, 160, 220));
    QImage type(256, 256, QImage::Format_Grayscale8);
    type.fill(0);
    for (int y = 100; y < 140; ++y)
        std::memset(type.scanLine(y) + 100, 200, 40);

    // Writes the case's files into `folder` and returns the engine's
    // arguments without the output folder and the resources.
    const auto place = [&](bool fromJobFile, const QString& folder) {
        QDir().mkpath(folder);
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(folder + "/" + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            return f.fileName();
        };
        if (fromJobFile)
            return QStringList{"-X", write("job.prx", job)};
        const QString colourPath = folder + "/colour.img", typePath = folder + "/type.img";
        EXPECT_TRUE(writeLayerImage(colour, colourPath));
        EXPECT_TRUE(writeLayerImage(type, typePath));
        QJsonArray colours, types, boxes, indexes;
        for (int l = 0; l < 40; ++l) {
            colours.append(colourPath);
            types.append(typePath);
            boxes.append(QJsonArray{0, 255, 0, 255});
            indexes.append(l);
        }
        const QJsonObject list{{"img_color", colours}, {"img_tmp", types}, {"img_box", boxes},
                               {"img_idx", indexes}, {"img_w", 256}, {"img_h", 256}};
        return QStringList{"-C", write("cfg.ini", QByteArray::fromStdString(configText("[dither]\nenable=true\n"))),
                           "-M", "file:" + write("cube.stl", QByteArray(reinterpret_cast<const char*>(stl.data()),
                                                                        int(stl.size()))),
                           "--vdb", write("images.json", QJsonDocument(list).toJson())};
    };
    const auto run = [&](const QStringList& args) {
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun engine = runEngine(args + QStringList{"-O", m_out} + resourceArgs());
        LayerSet set;
        Statistics stats;
        checkCompleteRun(engine, set, stats);
        std::map<QString, QByteArray> archives;
        for (const QFileInfo& f : QDir(m_out).entryInfoList({"cm-*.zip"}, QDir::Files))
            archives[f.fileName()] = archiveWithoutTimes(f.filePath());
        return std::make_pair(archives, statisticsBlock(engine.lines));
    };
    for (const bool fromJobFile : {true, false}) {
        SCOPED_TRACE(fromJobFile ? "job file" : "model list with layer images");
        const auto first = run(place(fromJobFile, m_dir.filePath("first")));
        const auto second = run(place(fromJobFile, m_dir.filePath("elsewhere/second")));
        ASSERT_FALSE(first.first.empty());
        ASSERT_EQ(first.first.size(), second.first.size());
        for (const auto& [name, bytes] : first.first)
            EXPECT_TRUE(bytes == second.first.at(name)) << name.toStdString() << " differs between the folders";
        EXPECT_FALSE(first.second.isEmpty());
        EXPECT_EQ(first.second, second.second);
    }
}

TEST_F(EngineRunTest, WhatTheEngineDoesNotReadChangesNoLayerNorFigure)
{
    // The main program writes its pictures, the print information (the
    // print mode's text, the printer's and the material's names) into the
    // job file beside the models; an estimate report's job and a print's of
    // one scene differ there, and a printer connected changes the text; its
    // configuration text holds keys of its own. The estimate and the print
    // of every such copy give the first copy's figures and layer files.
    qunsetenv("AMBRINE_SEED");
    JobMesh mesh = cubeMesh(3, {10, 10, 0});
    mesh.groups[0].materialType = 1;
    for (int i = 0; i < 8; ++i)
        mesh.colors.push_back(0xff000000u | uint32_t(i * 30) << 16 | uint32_t(255 - i * 30));
    mesh.groups[0].colorIdx = mesh.groups[0].faces;
    const auto printInfo = [](const std::string& machine, const std::string& material, const std::string& mode) {
        return "[general]\nmagic = 4.0\nmachineType = " + machine + "\nmodelMaterialName = " + material +
               "\nprintModeName = " + mode + "\npassCnt = 2\n";
    };
    const JobExtras first{pngImage(28, 28, 0xff208080u), pngImage(80, 60, 0xff808080u),
                          printInfo("Standard", "VeroClear", "Standard mode")};
    struct Copy {
        const char* name;
        JobExtras extras;
        std::string configText; // appended to the configuration's text
    };
    std::vector<Copy> copies{{"first", first, ""}};
    copies.push_back({"print mode text", first, ""});
    copies.back().extras.printInfo = printInfo("Standard", "VeroClear", "High quality mode, printer connected");
    copies.push_back({"thumbnail", first, ""});
    copies.back().extras.thumbnail = pngImage(28, 28, 0xffc02040u);
    copies.push_back({"preview", first, ""});
    copies.back().extras.preview = pngImage(120, 90, 0xff402080u);
    copies.push_back({"names", first, ""});
    copies.back().extras.printInfo = printInfo("Tessaro Studio", "Agilus White", "Standard mode");
    copies.push_back({"no pictures nor print information", JobExtras{}, ""});
    // The main program's configuration text holds keys of its own.
    copies.push_back({"configuration text", first, "; the program's own keys\n[ContourCompensate]\nx = 0.5\n"});

    struct Result {
        QStringList figures;
        QByteArray passInfo;
        std::map<QString, QByteArray> archives;
    };
    for (const bool estimate : {true, false}) {
        SCOPED_TRACE(estimate ? "estimate" : "print");
        std::vector<Result> results;
        for (const Copy& copy : copies) {
            SCOPED_TRACE(copy.name);
            const std::string config = configText(estimate ? "[color]\nisEstimate=true\n" : "") + copy.configText;
            const QString folder = m_dir.filePath(QString("%1-%2").arg(estimate).arg(results.size()));
            QDir().mkpath(folder);
            QFile job(folder + "/job.prx");
            ASSERT_TRUE(job.open(QIODevice::WriteOnly));
            job.write(jobFile(config, {JobEntry{}}, {mesh}, {}, copy.extras));
            job.close();
            QDir(m_out).removeRecursively();
            QDir().mkpath(m_out);
            const EngineRun run = runJob(job.fileName());
            LayerSet set;
            Statistics stats;
            checkCompleteRun(run, set, stats, !estimate);
            Result r;
            r.figures = statisticsBlock(run.lines);
            QFile passInfo(folder + "/passInfo.json");
            if (estimate && passInfo.open(QIODevice::ReadOnly))
                r.passInfo = passInfo.readAll();
            for (const QFileInfo& f : QDir(m_out).entryInfoList({"cm-*.zip"}, QDir::Files))
                r.archives[f.fileName()] = archiveWithoutTimes(f.filePath());
            results.push_back(std::move(r));
        }
        ASSERT_FALSE(results[0].figures.isEmpty());
        if (estimate)
            ASSERT_FALSE(results[0].passInfo.isEmpty());
        else
            ASSERT_FALSE(results[0].archives.empty());
        for (size_t i = 1; i < results.size(); ++i) {
            SCOPED_TRACE(copies[i].name);
            EXPECT_EQ(results[i].figures.join('\n').toStdString(), results[0].figures.join('\n').toStdString());
            EXPECT_TRUE(results[i].passInfo == results[0].passInfo) << "the pass information differs";
            EXPECT_TRUE(results[i].archives == results[0].archives) << "the layer files differ";
        }
    }
}

namespace {

// A 3 mm vertex-coloured cube centred on the origin.
JobMesh colouredCube()
{
    JobMesh mesh = cubeMesh(3, {-1.5f, -1.5f, 0});
    mesh.groups[0].materialType = 1;
    for (int i = 0; i < 8; ++i)
        mesh.colors.push_back(0xff000000u | uint32_t(i * 30) << 16 | uint32_t(255 - i * 30));
    mesh.groups[0].colorIdx = mesh.groups[0].faces;
    return mesh;
}

// The same cube textured, its faces in two groups on the textures of index
// `first` and `second`.
JobMesh texturedCube(int first, int second)
{
    JobMesh mesh = cubeMesh(3, {-1.5f, -1.5f, 0});
    for (int i = 0; i < 8; ++i)
        mesh.uvs.push_back({0.25f + 0.5f * float(i & 1), 0.25f + 0.5f * float((i >> 1) & 1)});
    JobGroup all = mesh.groups[0];
    all.materialType = 2;
    all.uvIdx = all.faces;
    mesh.groups.assign(2, all);
    for (int g = 0; g < 2; ++g) {
        const auto half = all.faces.begin() + 6 * g;
        mesh.groups[size_t(g)].faces.assign(half, half + 6);
        mesh.groups[size_t(g)].uvIdx.assign(half, half + 6);
        mesh.groups[size_t(g)].texture = g == 0 ? first : second;
    }
    return mesh;
}

JobEntry placedAt(int id, float dx)
{
    JobEntry e;
    e.id = id;
    e.dx = dx;
    return e;
}

} // namespace

TEST_F(EngineRunTest, SharedContentDrawsAsItsEqualCopies)
{
    // The saved job holds a mesh placed twice (a duplicate, a 3MF item used
    // twice) and a texture on two models once; the estimate report's job
    // holds equal copies of each. Both give the same figures, pass
    // information and layer files, estimated and printed.
    qunsetenv("AMBRINE_SEED");
    const JobMesh coloured = colouredCube();
    const QByteArray texture = pngImage(8, 8, 0xff40a0c0u);
    struct Job {
        const char* name;
        std::vector<JobEntry> entries;
        std::vector<JobMesh> meshes;
        std::vector<QByteArray> textures;
    };
    const std::pair<Job, Job> pairs[] = {
        {{"one mesh placed twice", {placedAt(0, -3), placedAt(0, 3)}, {coloured}, {}},
         {"two equal meshes", {placedAt(0, -3), placedAt(1, 3)}, {coloured, coloured}, {}}},
        {{"one texture shared", {placedAt(0, 0)}, {texturedCube(0, 0)}, {texture}},
         {"two equal textures", {placedAt(0, 0)}, {texturedCube(0, 1)}, {texture, texture}}},
    };
    struct Result {
        QStringList figures;
        QStringList layers;
        QByteArray passInfo;
        std::map<QString, QByteArray> archives;
    };
    const auto run = [&](const Job& job, bool estimate) {
        const std::string config = configText(estimate ? "[color]\nisEstimate=true\n" : "");
        const QString folder = m_dir.filePath(QString("%1-%2").arg(job.name).arg(estimate));
        QDir().mkpath(folder);
        QFile file(folder + "/job.prx");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jobFile(config, job.entries, job.meshes, job.textures));
        file.close();
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun engine = runJob(file.fileName());
        LayerSet set;
        Statistics stats;
        checkCompleteRun(engine, set, stats, !estimate);
        Result r;
        r.figures = statisticsBlock(engine.lines);
        r.layers = engine.lines.filter(QRegularExpression("^slice layers: "));
        QFile passInfo(folder + "/passInfo.json");
        if (estimate && passInfo.open(QIODevice::ReadOnly))
            r.passInfo = passInfo.readAll();
        for (const QFileInfo& f : QDir(m_out).entryInfoList({"cm-*.zip"}, QDir::Files))
            r.archives[f.fileName()] = archiveWithoutTimes(f.filePath());
        return r;
    };
    for (const auto& [stored, copied] : pairs) {
        for (const bool estimate : {true, false}) {
            SCOPED_TRACE(std::string(stored.name) + (estimate ? ", estimate" : ", print"));
            const Result once = run(stored, estimate);
            const Result twice = run(copied, estimate);
            ASSERT_FALSE(once.figures.isEmpty());
            ASSERT_FALSE(once.layers.isEmpty());
            if (estimate)
                ASSERT_FALSE(once.passInfo.isEmpty());
            else
                ASSERT_FALSE(once.archives.empty());
            EXPECT_EQ(twice.figures.join('\n').toStdString(), once.figures.join('\n').toStdString());
            EXPECT_EQ(twice.layers, once.layers);
            EXPECT_TRUE(twice.passInfo == once.passInfo) << "the pass information differs";
            EXPECT_TRUE(twice.archives == once.archives) << "the layer files differ";
        }
    }
}

TEST_F(EngineRunTest, ARunClearsWhatAKilledRunLeftInItsFolder)
{
    // A tall job is killed once it has written more archives than a short
    // job has layers; the short job then runs into the same folder and
    // leaves exactly its own archives there.
    const QString tall = "file:" + writeStl("tall.stl", 12, 8, 8);
    const QString config = writeConfig();
    QProcess engine;
    engine.start(QStringLiteral(TES_RUNTIME_DIR) + "/Ambrine",
                 QStringList{"-C", config, "-M", tall, "-O", m_out} + resourceArgs());
    ASSERT_TRUE(engine.waitForStarted(60000));
    const int killAt = 70;
    int written = 0;
    // Polls the folder; a machine fast enough to finish first leaves all
    // the tall job's archives, which serves as well.
    while (engine.state() != QProcess::NotRunning && written < killAt) {
        engine.waitForFinished(20);
        written = QDir(m_out).entryList({"cm-*.zip"}, QDir::Files).size();
    }
    engine.kill();
    engine.waitForFinished(60000);
    written = QDir(m_out).entryList({"cm-*.zip"}, QDir::Files).size();
    ASSERT_GE(written, killAt) << engine.readAllStandardOutput().right(2000).toStdString();
    // What a kill can leave besides: a layer file and a half-packed archive.
    for (const char* name : {"cm-998.tzl", "cm-999.zip.part"}) {
        QFile f(m_out + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left by a killed run");
    }
    QFile::copy(config, m_out + "/notes.txt");

    LayerSet set;
    Statistics stats;
    const EngineRun run = runModel(config, "file:" + writeStl("short.stl", 4));
    checkCompleteRun(run, set, stats);
    ASSERT_FALSE(set.layers.empty());
    QStringList expected;
    for (size_t i = 0; i < set.layers.size(); ++i)
        expected << QString("cm-%1.zip").arg(i);
    expected.sort();
    QStringList left = QDir(m_out).entryList({"cm-*.zip", "cm-*.tzl", "cm-*.part"}, QDir::Files);
    left.sort();
    EXPECT_LT(expected.size(), killAt);
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(m_out + "/notes.txt")) << "only the engine's own files are cleared";
}

TEST_F(EngineRunTest, LayerArchivesKeepTheirBytes)
{
    // Fixed digests of every layer archive's entry (name and bytes; the zip
    // times differ between runs): a plain job of two models of which one
    // ends below the other, and a vertex-coloured cube above a raft and
    // supports. A speed change to the drawing must leave them as they are.
    struct Case {
        const char* name;
        bool coloured;
        const char* digest;
    };
    const Case cases[] = {
        {"plain", false, "da585bdd8f5a32e77e7afa37348af997"},
        {"coloured with raft and supports", true, "cba7a68a9f3f4268a4454897d74edaba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const QStringList env{"AMBRINE_SEED=8"};
        EngineRun run;
        if (!c.coloured) {
            const QString models = "file:" + writeStl("a.stl", 2, 4, 4) + "*file:" + writeStl("b.stl", 3, 12, 12);
            run = runEngine(QStringList{"-C", writeConfig(), "-M", models, "-O", m_out} + resourceArgs(), env);
        } else {
            JobMesh mesh = cubeMesh(3, {10, 10, 1.0f});
            JobGroup& g = mesh.groups[0];
            g.materialType = 1;
            for (int i = 0; i < 8; ++i)
                mesh.colors.push_back(0xff000000u | uint32_t(i * 30) << 16 | uint32_t(255 - i * 30));
            g.colorIdx = g.faces;
            const std::string extra = "[raft]\nlayerCnt=3\n[support]\nenable=true\ntype=solid\n";
            run = runJob(writeFile("job.prx", jobFile(configText(extra), {JobEntry{}}, {mesh}, {})), env);
        }
        LayerSet set;
        Statistics stats;
        checkCompleteRun(run, set, stats);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (size_t i = 0; i < set.layers.size(); ++i) {
            std::string name;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(readOnlyZipEntry((m_out + QString("/cm-%1.zip").arg(i)).toStdString(), name, bytes));
            hash.addData(name.data(), int(name.size()) + 1);
            hash.addData(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
        }
        EXPECT_EQ(hash.result().toHex().left(32).toStdString(), c.digest) << set.layers.size() << " layers";
    }
}

namespace {

// A bumpy ball of `segments` x `rings` quads, 10 mm across about the origin,
// as an exporter that writes every face alone leaves it: the second face of
// each quad has vertices of its own a hair apart from its neighbours', so
// the soup welds to about twice as many vertices as faces and keeps most
// edges open, and reading takes several times the file's bytes.
QByteArray unweldedBall(int segments, int rings)
{
    const auto at = [&](int i, int j, float lift) {
        const double th = M_PI * j / rings, ph = 2 * M_PI * i / segments;
        const double r = 5.0 * (1.0 + 0.02 * std::sin(40 * ph) * std::sin(30 * th)) + lift;
        return std::array<float, 3>{float(r * std::sin(th) * std::cos(ph)), float(r * std::sin(th) * std::sin(ph)),
                                    float(5.0 + r * std::cos(th))};
    };
    QByteArray out(84, '\0');
    uint32_t n = 0;
    const auto face = [&](const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c) {
        float rec[12] = {};
        std::memcpy(rec + 3, a.data(), 12);
        std::memcpy(rec + 6, b.data(), 12);
        std::memcpy(rec + 9, c.data(), 12);
        out.append(reinterpret_cast<const char*>(rec), sizeof rec);
        out.append(2, '\0');
        ++n;
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            face(at(i, j, 0), at(i, j + 1, 0), at(i + 1, j, 0));
            face(at(i + 1, j, 0.001f), at(i, j + 1, 0.001f), at(i + 1, j + 1, 0.001f));
        }
    std::memcpy(out.data() + 80, &n, 4);
    return out;
}

} // namespace

// A model or a texture that takes more memory to read than its limits
// leave, in a memory control group and under an address-space limit just
// above what the file's bytes were once counted at: the run ends at reading
// as out of memory, with the need and the room, instead of being killed by
// the kernel or telling of a broken model (LOAD_MODEL_FAILED, as it did).
TEST_F(EngineRunTest, ReadingMoreThanTheLimitsLeaveEndsOutOfMemoryAtReading)
{
    const QString cores = twoCores();
    if (cores.isEmpty())
        GTEST_SKIP() << "needs two cores to run on";
    // 600,000 faces in a 29 MiB file take about 150 MiB to read.
    const QString stl = writeFile("unwelded.stl", unweldedBall(500, 600));
    // 8192 x 8192 pixels decode to 256 MiB; the file is a few hundred KiB.
    JobMesh cube = cubeMesh(20, {-10, -10, 0});
    cube.groups[0].materialType = 2;
    cube.groups[0].uvIdx = cube.groups[0].faces;
    for (int i = 0; i < 8; ++i)
        cube.uvs.push_back({float(i & 1), float((i >> 1) & 1)});
    const QString job = writeFile("texture.prx", jobFile(configText(), {JobEntry{}}, {cube}, {pngImage(8192, 8192, 0xff3080c0u)}));
    const QStringList stlArgs = QStringList{"-C", writeConfig(), "-M", "file:" + stl, "-O", m_out} + resourceArgs();
    const QStringList jobArgs = QStringList{"-X", job, "-O", m_out} + resourceArgs();
    const auto ulimit = [&](int mib) {
        return QStringList{"/bin/bash", "-c",
                           QString("ulimit -v %1 && exec taskset -c %2 \"$0\" \"$@\"").arg(mib * 1024).arg(cores)};
    };
    struct Case {
        const char* name;
        const QStringList* args;
        int groupMib;   // a memory control group of this size, or
        int addressMib; // an address-space limit
    };
    const Case cases[] = {
        {"unwelded STL in a 96 MiB group", &stlArgs, 96, 0},
        {"unwelded STL under 160 MiB of address space", &stlArgs, 0, 160},
        {"8192 x 8192 texture in a 160 MiB group", &jobArgs, 160, 0},
        {"8192 x 8192 texture under 256 MiB of address space", &jobArgs, 0, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        std::unique_ptr<MemoryGroup> group;
        if (c.groupMib > 0) {
            group = std::make_unique<MemoryGroup>(uint64_t(c.groupMib) << 20);
            if (!group->isValid()) {
                std::printf("skipped %s: %s\n", c.name, group->reason().c_str());
                continue;
            }
        }
        const EngineRun run =
            runEngine(*c.args, {"AMBRINE_MEMORY_BUDGET_MB="}, group ? group->launcher(cores) : ulimit(c.addressMib));
        const std::string said = run.lines.join('\n').toStdString() + run.errors.toStdString();
        EXPECT_TRUE(run.exitedNormally) << said;
        if (group)
            EXPECT_EQ(group->oomKills(), 0) << said;
        EXPECT_EQ(run.exitCode, 255) << said;
        EXPECT_TRUE(run.has("ambrine_error: BAD_ALLOC")) << said;
        EXPECT_FALSE(run.has("ambrine_error: LOAD_MODEL_FAILED")) << said;
        EXPECT_FALSE(
            run.lines.filter(QRegularExpression("^not enough memory for reading the models: it needs \\d+ MiB")).isEmpty())
            << said;
        EXPECT_TRUE(QDir(m_out).entryList({"*.part", "*.tzl", "cm-*.zip"}, QDir::Files).isEmpty());
    }
}

// A model placed partly off the raster (30 mm about the origin here) is
// named in the run's log; one inside it is not. Its layers are made all the
// same, without what lies beyond the raster.
TEST_F(EngineRunTest, AModelReachingOffTheRasterIsNamedInTheLog)
{
    struct Case {
        const char* file;
        float ox, oy;
        bool named;
    };
    const Case cases[] = {
        {"inside.stl", -2.5f, -2.5f, false},
        {"edge.stl", 10, 10, false}, // up to the raster's edge at 15 mm
        {"offside.stl", 12, -2.5f, true},
        {"below.stl", -2.5f, -17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        const EngineRun run = runModel(writeConfig(), "file:" + writeStl(c.file, 5, c.ox, c.oy));
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        QFile log(m_out + "/output.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(log.readAll());
        const QString line = QString("ambrine_warning: model %1 reaches outside the raster").arg(c.file);
        EXPECT_EQ(text.contains(line), c.named) << text.toStdString();
        EXPECT_EQ(run.errors.contains(line), c.named) << run.errors.toStdString();
        EXPECT_GT(sliceLines(run), 40);
    }
}
