/*
 * Checks the small text files that accompany a print job. taskText and printInformation are
 * compared with complete expected strings, so order, spacing and number format all count. write()
 * is tested through what it leaves on disk: the thumbnail in the slice folder and the task file
 * beside it, also when the target cannot be written or the disk is full. The cases share no state
 * except the makeParam helper.
 */
#include "slice/PrxParam.h"
#include "slice/PrxTaskFile.h"

#include "common/ConfigParser.h"

#include <FullDisk.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using graph::PrxParam;

namespace {

// Gives the cases a filled parameter set. outputDir names the slice folder, and the name of the
// task file is derived from it: /s/job leads to /s/job.tsk.
PrxParam makeParam(const QString& outputDir)
{
    PrxParam param;
    Ambrine::ConfigParser().set_default(param.sliceConfig);
    param.paths.outputDir = outputDir;
    param.taskId = "task";
    param.layers = 1234;
    param.estimateTime = 3600;
    param.printModeName = "Fine";
    param.volume = "10x20.5x30";
    param.machineType = "M1";
    param.modelMaterialName = "Resin";
    param.passCnt = 4;
    param.waitXTimeout = 1500;
    param.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
    param.thumbnail.fill(Qt::red);
    return param;
}

} // namespace

TEST(PrxTaskFile, MaterialLinesOnlyWithExactlySevenAmounts)
{
    struct Case {
        std::vector<float> materials;
        bool hasMaterials;
    };
    // Tries none, one too few, one too many and exactly seven. The amounts are positional, in the
    // order c, m, y, k, w, t, s; with any other count tried here the lines are left out as a
    // whole.
    const Case cases[] = {{{}, false},
                          {{1, 2, 3, 4, 5, 6}, false},
                          {{1, 2, 3, 4, 5, 6, 7, 8}, false},
                          {{1.5f, 2, 3, 4, 5, 6, 0.125f}, true}};
    for (const Case& c : cases) {
        PrxParam param = makeParam("/s/job");
        param.materials = c.materials;
        const std::string expectedMaterials = c.hasMaterials ? "cMaterial=1.5\nmMaterial=2\nyMaterial=3\nkMaterial=4\n"
                                                               "wMaterial=5\ntMaterial=6\nsMaterial=0.125\n"
                                                             : "";
        EXPECT_EQ(graph::PrxTaskFile::taskText(param), "[printtask]\ntaskId=task\nlayers=1234\nestimateTime=3600\n" +
                                                           expectedMaterials +
                                                           "modeStyle=Fine\nwrap=2\nvolume=10x20.5x30\ntzlSpace=0\n");
    }
}

TEST(PrxTaskFile, PrintInformationText)
{
    PrxParam param = makeParam("/s/job");
    auto& config = param.sliceConfig;
    // The resolution follows from pixels and size in millimetres: 5102 / 180 * 25.4 = 719.949 and
    // 1748 / 120 * 25.4 = 369.993, written with six significant digits.
    config.poly2img.pixelX = 5102;
    config.poly2img.sizeX = 180;
    config.poly2img.pixelY = 1748;
    config.poly2img.sizeY = 120;
    config.poly2img.extraBlankPixel = 3;
    config.precision.layerHeight = 0.015f;
    config.raft.layerCnt = 100;
    // printTime and layerCnt are expected as 0 although makeParam sets estimateTime and layers;
    // those two values appear in the task text instead.
    const std::string expected = "[general]\nmagic = prx4.0\nmachineType = M1\nprintTime = 0\nmodelMaterial = nan\n"
                                 "supportMaterial = nan\nmodelMaterialName = Resin\ndpiX = 719.949\ndpiY = 369.993\n"
                                 "printModeName = Fine\npixelsX = 5102\npixelsY = 1748\nextraBlankPixel = 3\n"
                                 "passCnt = 4\nlayerHeight = 0.015\nlayerCnt = 0\nlayerCntArea1 = 0\n"
                                 "layerCntArea2 = 0\nlayerCntArea3 = 0\nraftLayerCnt = 100\nextentX = 0\n"
                                 "extentY = 0\nextentZ = 0\nwaitXTimeout = 1500\n";
    EXPECT_EQ(graph::PrxTaskFile::printInformation(param, "prx4.0"), expected);
}

TEST(PrxTaskFile, FilesBesideAndInsideTheSliceFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("job"));
    PrxParam param = makeParam(dir.filePath("job"));
    // Both texts go beyond ASCII, and this one also beyond Latin-1, so they survive the round trip
    // just when the file is written as UTF-8.
    param.printModeName = QString::fromUtf8("Qualität \xE7\xB2\xBE\xE7\xBB\x86");
    param.taskId = QString::fromUtf8("Tâche 1");
    param.materials = {1, 2, 3, 4, 5, 6, 7};
    graph::PrxTaskFile::write(param);

    EXPECT_EQ(graph::PrxTaskFile::taskFilePath(param), dir.filePath("job.tsk"));
    QImage thumbnail(dir.filePath("job/cm.png"));
    // Stops here if the picture is missing, since the checks below need its pixels. PNG is
    // lossless, so the colour can be compared exactly.
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(280, 280));
    EXPECT_EQ(thumbnail.pixel(5, 5), QColor(Qt::red).rgba());

    QSettings settings(dir.filePath("job.tsk"), QSettings::IniFormat);
    // Has to be set before the first value is read; otherwise QSettings would decode the file with
    // its default codec and garble the two texts.
    settings.setIniCodec("UTF-8");
    settings.beginGroup("printtask");
    EXPECT_EQ(settings.value("modeStyle").toString(), param.printModeName);
    EXPECT_EQ(settings.value("taskId").toString(), param.taskId);
    EXPECT_EQ(settings.value("layers").toInt(), 1234);
    EXPECT_EQ(settings.value("sMaterial").toFloat(), 7.0f);
    EXPECT_EQ(settings.value("wrap").toInt(), 2);
    EXPECT_EQ(settings.value("volume").toString(), "10x20.5x30");
    EXPECT_EQ(settings.value("tzlSpace").toInt(), 0);

    // A trailing separator names the same folder.
    param.paths.outputDir = dir.filePath("job") + "/";
    EXPECT_EQ(graph::PrxTaskFile::taskFilePath(param), dir.filePath("job.tsk"));
}

// write() gives the caller no sign of the failure: it must return without an exception, and the
// missing file is the one thing left to check.
TEST(PrxTaskFile, UnwritableFolderReportsNothing)
{
    PrxParam param = makeParam("/nonexistent-folder/sub/job");
    graph::PrxTaskFile::write(param);
    EXPECT_FALSE(QFile::exists("/nonexistent-folder/sub/job.tsk"));
}

// The task file written onto a file system that really runs full: a few
// hundred bytes, all in the save file's buffer until the commit. The
// earlier job's file does not describe this job: it goes, and no cut or
// empty file and no temporary stand in its place.
TEST(PrxTaskFile, AFullDiskLeavesNoTaskFile)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    ASSERT_TRUE(QDir(disk.dir()).mkdir("job"));
    PrxParam param = makeParam(disk.path("job"));
    param.taskId = "earlier";
    // The first write, with space available, puts an earlier job's file in place; without it the
    // check after the full disk would prove nothing.
    graph::PrxTaskFile::write(param);
    const QString task = disk.path("job.tsk");
    ASSERT_TRUE(QFile::exists(task));
    param.taskId = "this job";
    {
        // The disk stays full while this object lives, so it needs a name and a scope of its own.
        // The block ends before the last write, which is expected to succeed.
        const auto full = disk.fill();
        graph::PrxTaskFile::write(param);
    }
    EXPECT_FALSE(QFile::exists(task));
    // The exact list rules out a leftover temporary file as well as the task file.
    EXPECT_EQ(disk.entries(), QStringList{"job"});
    graph::PrxTaskFile::write(param);
    QSettings settings(task, QSettings::IniFormat);
    EXPECT_EQ(settings.value("printtask/taskId").toString(), "this job");
}
