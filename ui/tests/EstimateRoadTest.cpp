// The estimate road end to end: a coloured 3MF sample written as a print job,
// an estimate run of the real engine program, its pass information copied
// into the slice folder as the orchestrator does, then the estimate dialog's
// slots extend it and write estimate.json, the dialog shows the estimate and
// exports the spreadsheet.
#include <graph_model/ModelParsers.h>
#include "slice/BraEngine.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

#include "graph/MeshModel.h"
#include "logging/SliceJob.h"
#include "common/ConfigParser.h"

#include "overlay/MainWndPtr.h"
#include "popup/EstimatePrintDlg.h"
#include "popup/EstimateSources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// A file that won't open and a document that isn't a JSON object both give an empty object. Later
// lookups then yield 0 or an empty array, so a missing file shows up as a failed check in the
// test.
QJsonObject readJsonObject(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

TEST(EstimateRoadTest, EngineEstimateRunFeedsBothFilesAndTheReport)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    Ambrine::slicer_config_t config{};
    Ambrine::ConfigParser().load(QStringLiteral(TES_RESOURCES_DIR) + "/engine/ambrine.cfg", config);
    // Set after the load, so the file can't overwrite it, and before config is copied into
    // param.sliceConfig below.
    config.color.isEstimate = true;

    std::vector<std::shared_ptr<graph::MeshModel>> loaded;
    graph::_3mfParser parser;
    ASSERT_EQ(parser.loadModels(loaded, std::string(TES_TEST_DATA_DIR) + "/3mf/pyramid_vertexcolor.3mf", nullptr,
                                nullptr),
              0);
    ASSERT_FALSE(loaded.empty());
    // The pointers are copied, not the models: scaling and moving through this base-class list
    // changes the loaded meshes themselves.
    std::vector<std::shared_ptr<graph::Model>> models(loaded.begin(), loaded.end());
    // Scale to a low job and stand it in the middle of the print area.
    bramesh::AABB box = bramesh::AABB::invalid;
    for (const auto& m : models)
        box.merge(m->aabb());
    // One factor for all three axes brings the joint height to 0.6 and keeps the proportions; a
    // job 30 high gets 0.02. A flat job of height 0 would divide by zero.
    const float factor = 0.6f / box.getSize().z;
    // Each model scales about the centre of the joint box, not its own, so the models keep their
    // places relative to one another.
    for (const auto& m : models)
        m->scale(bramesh::Vector3(factor, factor, factor), graph::ScalePolicy::GivenPoint, box.getCenter());
    // Measured again because scaling moved the bottom. A job from z 0 to 30 has its centre at 15
    // and now spans 14.7 to 15.3, so the old minimum of 0 would leave it floating.
    box = bramesh::AABB::invalid;
    for (const auto& m : models)
        box.merge(m->aabb());
    // Brings the centre of the job to half the area in x and y and its lowest point to z 0.
    const bramesh::Vector3 offset(config.poly2img.sizeX / 2 - box.getCenter().x,
                                  config.poly2img.sizeY / 2 - box.getCenter().y, -box.min.z);
    for (const auto& m : models)
        m->translate(offset);

    graph::PrxParam param;
    param.sliceConfig = config;
    param.taskId = "pyramid";
    param.machineType = "Standard";
    param.printModeName = "standard";
    param.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
    param.thumbnail.fill(Qt::darkCyan);
    param.previewImage = QImage(800, 600, QImage::Format_ARGB32);
    param.previewImage.fill(Qt::gray);
    param.sliceDir = scratch.filePath("slices");
    param.paths.sliceDir = param.sliceDir;
    // The last folder name repeats taskId and the base name of the job file; the three are written
    // out separately here and have to be changed together.
    param.paths.outputDir = param.sliceDir + "/pyramid";
    param.paths.jobFile = param.sliceDir + "/pyramid.prx";
    param.paths.colorJson = param.paths.outputDir + "/cm.json";
    param.paths.imageListJson = param.paths.jobFile + ".images.json";
    param.paths.enginePath = QStringLiteral(TES_RUNTIME_DIR) + "/Ambrine";
    param.paths.pathDir = QStringLiteral(TES_RUNTIME_DIR);
    param.paths.resourceDir = QStringLiteral(TES_RESOURCES_DIR) + "/engine";
    // mkpath also makes the slice folder above it, which has to exist before the job file can be
    // written there.
    QDir().mkpath(param.paths.outputDir);
    graph::PrxParser writer(nullptr, nullptr);
    writer.savePrx(param, models);
    ASSERT_TRUE(QFileInfo::exists(param.paths.jobFile));

    tes::slice::JobPtr job = tes::slice::create({});
    Ambrine::BraEngine engine;
    int result = -1;
    {
        // The scope ties the engine run to this job and ends with the block. The job itself lives
        // on, so the assertion below can print its first failure.
        tes::slice::Scope scope(job);
        result = engine.slice(param.paths);
    }
    ASSERT_EQ(result, 0) << QJsonDocument(job->firstFailure).toJson().toStdString();
    // The engine's pass file is looked for beside the job file, one level above outputDir, where
    // the dialog's slots will look for cm.json.
    const QString passInfo = QFileInfo(param.paths.jobFile).path() + "/passInfo.json";
    ASSERT_TRUE(QFileInfo::exists(passInfo));
    const QString cmJson = param.paths.outputDir + "/cm.json";
    // QFile::copy refuses to replace an existing file, so any old one goes first. The result is
    // ignored because there may be nothing to remove.
    QFile::remove(cmJson);
    ASSERT_TRUE(QFile::copy(passInfo, cmJson));

    std::vector<std::int64_t> dots;
    std::vector<std::int32_t> channels, intervals;
    engine.getEstimateResult(dots, channels, intervals);
    // Seven counts are needed by the comparison with ink-cnt further down, which indexes dots from
    // 0 to 6.
    ASSERT_EQ(dots.size(), 7u);
    int current = 0;
    const int layers = engine.sliceCurrentLayer(current);
    ASSERT_GT(layers, 0);

    // The record is shared: currentRecord hands out this same pointer, and what updatePrintInfo
    // fills in is read back from it at the end.
    auto record = std::make_shared<com::print_file_info_t>();
    record->modelName = "pyramid";
    record->totalLayer = layers;
    record->isEstimateJob = true;
    record->estimateType = com::ESTIMATE_REPORT;
    record->image = param.thumbnail;
    // The sources belong to a single shared instance, and the functions put in here refer to
    // locals of this test. They must not be called once the test has returned.
    EstimateSources& src = EstimateSources::inst();
    src.estimateResult = [&](std::vector<std::int64_t>& d, std::vector<int>& c, std::vector<int>& p) {
        d = dots;
        c.assign(channels.begin(), channels.end());
        p.assign(intervals.begin(), intervals.end());
    };
    // The current layer goes out through the reference, the layer total is the return value.
    src.currLayer = [&](int& cur) { cur = current; return layers; };
    src.realSliceSavePath = [&] { return param.paths.outputDir; };
    // An empty string stands for a file that isn't there.
    src.realSliceEstimatePath = [&] { return QFileInfo::exists(cmJson) ? cmJson : QString(); };
    src.currentRecord = [&] { return record; };

    // Contents from before any dialog exists, for the byte by byte comparison with what the
    // report-only dialog leaves behind.
    const QByteArray before = [&] {
        QFile f(cmJson);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        // Report-only dialogs write nothing.
        EstimatePrintDlg reportOnly(nullptr, true);
        emit MainWndPtr::inst().emitCalcPassInfo();
        emit MainWndPtr::inst().emitSaveSliceInfo();
        QFile f(cmJson);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_FALSE(QFileInfo::exists(param.paths.outputDir + "/estimate.json"));
    }

    // Created only after the report-only dialog has gone out of scope, so the signals below can't
    // reach both. It has to exist before they are emitted, as a Qt signal without a receiver is
    // lost.
    EstimatePrintDlg dlg(nullptr, false);
    emit MainWndPtr::inst().emitCalcPassInfo();
    emit MainWndPtr::inst().emitSaveSliceInfo();

    const QJsonObject info = readJsonObject(cmJson);
    const QJsonArray passCnt = info["passCnt2"].toArray();
    ASSERT_FALSE(passCnt.isEmpty());
    EXPECT_EQ(info["layerInterval"].toInt(), 4);
    const QJsonArray times = info["layerTime"].toArray();
    EXPECT_EQ(info["layerTimeCnt"].toInt(), times.size());
    // One time entry covers four layers, and a last incomplete group needs its own: 10 layers need
    // 3 entries, since 2 * 4 = 8 falls short.
    EXPECT_GE(qint64(times.size()) * 4, layers);
    // Ink weights and times run in step, one weight for each time entry.
    EXPECT_EQ(info["InkLayerWeight"].toObject()["C"].toArray().size(), times.size());
    EXPECT_GT(info["totalTime"].toDouble(), 0.0);
    EXPECT_TRUE(info.contains("cCnt")); // the engine's keys stay

    const QJsonObject est = readJsonObject(param.paths.outputDir + "/estimate.json");
    EXPECT_EQ(est["layerCnt"].toInt(), layers);
    std::int64_t passes = 0;
    // Summed in 64 bits, though the single pass counts are 32-bit.
    for (std::int32_t n : intervals)
        passes += n;
    EXPECT_EQ(est["total-pass"].toInt(), passes);
    // Stops here on a wrong length, so the loop below doesn't compare entries that don't exist.
    ASSERT_EQ(est["ink-cnt"].toArray().size(), 7);
    // Read through a variant as 64-bit numbers, because toInt gives 0 for a value that doesn't fit
    // an int.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(est["ink-cnt"].toArray()[i].toVariant().toLongLong(), dots[std::size_t(i)]) << i;
    EXPECT_GT(est["printTime"].toDouble(), 164.75);
    // Matching files alone would also pass with nothing but zeros. The sum lets a sample that uses
    // just one of the first three inks through.
    EXPECT_GT(dots[0] + dots[1] + dots[2], 0);

    // The dialog shows the estimate of the slice and exports it.
    dlg.updatePrintInfo(record);
    ASSERT_EQ(record->inkUsage.size(), 7);
    EXPECT_GT(record->estimateTime, 164.0f);
    // The record holds a fractional time and the dialog value is its whole part: 170.9 would give
    // 170.
    EXPECT_EQ(dlg.getEstimateValue().printTime, std::int64_t(record->estimateTime));
    EXPECT_NE(dlg.valueLabel(EstimatePrintDlg::RowTotal)->text(), "1000");
    const QString sheet = scratch.filePath("pyramid.xlsx");
    EXPECT_TRUE(dlg.writeReport(sheet));
    // A workbook that was created but left empty would stay below this size.
    EXPECT_GT(QFileInfo(sheet).size(), 1000);
    // Drops the functions that refer to this test's locals before those locals go away.
    src = EstimateSources();
}

} // namespace
