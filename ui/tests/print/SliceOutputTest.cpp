/*
 * Checks the SliceOutput and SliceProfile functions mostly against real files: task files from
 * graph::PrxTaskFile, small zip archives and hand-written settings texts. SliceFolder lays out a
 * slice folder with its task file beside it, the place where SliceOutput::taskFilePath looks. Many
 * tests walk a table of rows and print the row's name or input on a mismatch. Where events matter,
 * a tes::slice::Scope must hold a job before the call, since nothing is recorded without an active
 * one, and a DiagnosticCapture then reads what was written.
 */
#include "DiagnosticCapture.h"
#include "ZipFixtures.h"
#include "print/SliceOutput.h"
#include "print/SliceProfile.h"

#include "back/DataMgr.h"

#include <com/ComTypes.h>
#include <common/SlicerConfig.h>
#include <logging/SliceJob.h>
#include <slice/PrxParam.h>
#include <slice/PrxTaskFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <FullDisk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace ziptest;

namespace {

// A slice folder "<tmp>/<name>" with its task file "<tmp>/<name>.tsk",
// written by the print-job writer.
struct SliceFolder {
    // Owns everything on disk: the folder, task file and archives go when the struct does. It
    // can't be copied, so the struct is passed by reference.
    QTemporaryDir root;
    QString folder;
    // Kept so that a test can change a field and write the same task file again, as the rows with
    // no layers or six materials do.
    graph::PrxParam job;

    explicit SliceFolder(const QString& name = "job_1700000000", int layers = 3)
    {
        folder = root.filePath(name);
        QDir().mkpath(folder);
        job.paths.outputDir = folder;
        job.taskId = "Tröte 1";
        job.layers = layers;
        job.estimateTime = 3725;
        // Seven values, read back in the order c, m, y, k, w, t, s. 1e-7 must not turn into zero
        // on the way, and 12345678 has more digits than the file keeps.
        job.materials = {1.5f, 0.25f, 1e-7f, 0.0f, 12345678.0f, 2.0f, 3.5f};
        job.printModeName = "Fine";
        job.volume = "10x20.5x30";
        graph::PrxTaskFile::write(job);
    }
    // The writer names the task file after the folder and puts it in the folder's parent, which
    // here is the temporary root.
    QString taskFile() const { return root.filePath(QFileInfo(folder).fileName() + ".tsk"); }
    QString archive(int n) const { return folder + "/cm-" + QString::number(n) + ".zip"; }
    void writeArchive(const QString& path, int size, unsigned seed) const
    {
        Entry e;
        e.name = "layer.tzl";
        e.data = layerBytes(size, seed);
        // Method 0 stores the data uncompressed, so the archive is a little larger than the given
        // size and tests can work out totals from it.
        e.method = 0;
        writeFile(path, build({e}).bytes);
    }
    int tzlSpace() const
    {
        QSettings ini(taskFile(), QSettings::IniFormat);
        // -99 stands for a missing key or file, which keeps that case apart from a size of 0 that
        // was really written.
        return ini.value("printtask/tzlSpace", -99).toInt();
    }
};

TEST(TaskFile, WrittenByTheJobWriterReadBack)
{
    SliceFolder s("Bäume_1700000000", 12);
    EXPECT_TRUE(QFileInfo::exists(s.taskFile()));
    EXPECT_EQ(QDir::fromNativeSeparators(SliceOutput::taskFilePath(s.folder)), s.taskFile());
    // A trailing slash must lead to the same task file, although the last path part is then empty.
    EXPECT_EQ(QDir::fromNativeSeparators(SliceOutput::taskFilePath(s.folder + "/")), s.taskFile());
    EXPECT_EQ(SliceOutput::getTskLayerCnt(s.folder), 12);

    com::slice_tsk_info info;
    ASSERT_TRUE(SliceOutput::readTaskRecord(info, s.taskFile()));
    EXPECT_EQ(info.modelId, "Tröte 1");
    EXPECT_EQ(info.totalLayers, 12);
    EXPECT_EQ(info.estimateTime, 3725);
    EXPECT_FLOAT_EQ(info.cMaterial, 1.5f);
    EXPECT_FLOAT_EQ(info.mMaterial, 0.25f);
    EXPECT_FLOAT_EQ(info.yMaterial, 1e-7f);
    EXPECT_FLOAT_EQ(info.kMaterial, 0.0f);
    EXPECT_NEAR(info.wMaterial, 12345700.0f, 1.0f); // six significant digits in the file
    EXPECT_FLOAT_EQ(info.tMaterial, 2.0f);
    EXPECT_FLOAT_EQ(info.sMaterial, 3.5f);
    EXPECT_EQ(info.modeStyle, "Fine");
    EXPECT_EQ(info.volume, "10x20.5x30");
    EXPECT_EQ(info.wrap, 2);

    // The size goes in through the INI writer; the other keys stay readable.
    SliceOutput::writeTskTzlSpace(s.taskFile(), 7);
    EXPECT_EQ(s.tzlSpace(), 7);
    ASSERT_TRUE(SliceOutput::readTaskRecord(info, s.taskFile()));
    EXPECT_EQ(info.modelId, "Tröte 1");
    EXPECT_EQ(info.totalLayers, 12);
}

// The size written into a task file of a few KB on a disk that really runs
// full, with room for part of it: the earlier task file stays byte for byte
// (the engine's and the printer's records in it) with nothing beside it.
TEST(TaskFile, TheSizeOnAFullDiskKeepsTheEarlierTaskFile)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    graph::PrxParam job;
    job.paths.outputDir = disk.path("job_1700000000");
    ASSERT_TRUE(QDir().mkpath(job.paths.outputDir));
    // The long id pushes the file past 5000 bytes, so a rewrite can't fit whole into the little
    // room left later. The two size checks below confirm that range.
    job.taskId = QString(5000, QLatin1Char('t'));
    job.layers = 3;
    graph::PrxTaskFile::write(job);
    const QString task = disk.path("job_1700000000.tsk");
    // This write still has room and puts the file through the INI writer once. The later attempt
    // would change only the value 7 to 9, so equal bytes prove that it left no trace.
    SliceOutput::writeTskTzlSpace(task, 7);
    const QByteArray earlier = [&] {
        QFile file(task);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_GT(earlier.size(), 5000);
    EXPECT_LT(earlier.size(), 8192);
    // Listed before the disk is filled, so both the filler and any temporary file must be gone
    // when the lists are compared.
    const QStringList before = disk.entries();
    {
        // Held only for this block: the disk has to be full during the write and free again before
        // the file and the listing are read.
        const auto full = disk.fill(1000);
        SliceOutput::writeTskTzlSpace(task, 9);
    }
    QFile file(task);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(disk.entries(), before);
}

TEST(TaskFile, SixMaterialsWriteNoMaterialKeys)
{
    SliceFolder s;
    // One value short of the seven: the writer then leaves out all material keys instead of
    // writing a partial set.
    s.job.materials = {1, 2, 3, 4, 5, 6};
    graph::PrxTaskFile::write(s.job);
    EXPECT_FALSE(QString::fromUtf8(readFile(s.taskFile())).contains("Material"));
    com::slice_tsk_info info;
    // A stale value, to show that the reader sets a field to zero when its key is missing.
    info.cMaterial = 9;
    ASSERT_TRUE(SliceOutput::readTaskRecord(info, s.taskFile()));
    EXPECT_EQ(info.cMaterial, 0.0f);
}

TEST(TaskFile, SpaceRoundsUpToWholeMiB)
{
    struct Row {
        std::uint64_t bytes;
        int mib;
    };
    // A started MiB counts as a whole one: 1048576 bytes give 1, one byte more gives 2, and only 0
    // gives 0.
    for (const Row& r : {Row {0, 0}, Row {1, 1}, Row {1048575, 1}, Row {1048576, 1}, Row {1048577, 2},
                         Row {100ull * 1048576, 100}})
        EXPECT_EQ(SliceOutput::tzlSpaceMiB(r.bytes), r.mib) << r.bytes;
}

TEST(TaskFile, ReadingAcceptsOnlyANamedJobWithLayers)
{
    struct Row {
        const char* text;
        bool accepted;
    };
    // Both keys must stand in the printtask section, the id must hold more than blanks, and the
    // layer count must be a number above zero. In the last row the file holds two backslashes
    // inside quotes, which the INI format reads as one, so the id that gets refused is a\b.
    const Row rows[] = {
        {"[printtask]\ntaskId=Part 3\nlayers=4\n", true},
        {"[printtask]\ntaskId=   \nlayers=4\n", false},
        {"[printtask]\ntaskId=Part 3\nlayers=0\n", false},
        {"[printtask]\ntaskId=Part 3\nlayers=x\n", false},
        {"[printtask]\nlayers=4\n", false},
        {"[other]\ntaskId=Part 3\nlayers=4\n", false},
        // The task id becomes a file name on the printer.
        {"[printtask]\ntaskId=../up\nlayers=4\n", false},
        {"[printtask]\ntaskId=a/b\nlayers=4\n", false},
        {"[printtask]\ntaskId=\"a\\\\b\"\nlayers=4\n", false},
    };
    QTemporaryDir dir;
    for (const Row& r : rows) {
        // The same path is rewritten for each row, so an answer remembered from the previous text
        // would show up as a mismatch.
        writeFile(dir.filePath("t.tsk"), r.text);
        com::slice_tsk_info info;
        EXPECT_EQ(SliceOutput::readTaskRecord(info, dir.filePath("t.tsk")), r.accepted) << r.text;
    }
    com::slice_tsk_info info;
    EXPECT_FALSE(SliceOutput::readTaskRecord(info, dir.filePath("missing.tsk")));
    // The id is kept as read, blanks included.
    writeFile(dir.filePath("t.tsk"), "[printtask]\ntaskId=\" Part 3 \"\nlayers=4\n");
    // The quotes in the file protect the blanks, which INI reading would otherwise trim. Blanks
    // matter for refusing an empty id but are not cut from an accepted one.
    ASSERT_TRUE(SliceOutput::readTaskRecord(info, dir.filePath("t.tsk")));
    EXPECT_EQ(info.modelId, " Part 3 ");
}

TEST(TaskFile, ArchivesSortByLayerNumber)
{
    struct Row {
        const char *a, *b;
        bool less;
    };
    // A name without a readable number counts as layer 0, so cm-x.zip comes before cm-1.zip. Equal
    // names must give false, because std::sort needs a strict order.
    for (const Row& r : {Row {"cm-2.zip", "cm-9.zip", true}, Row {"cm-10.zip", "cm-9.zip", false},
                         Row {"cm-9.zip", "cm-10.zip", true}, Row {"cm-x.zip", "cm-1.zip", true},
                         Row {"cm-3.ZIP", "cm-2.zip", true} /* ".zip" is case-sensitive: "3.ZIP" reads 0 */, Row {"a-b-4.zip", "cm-5.zip", true},
                         Row {"cm-5.zip", "cm-5.zip", false}})
        EXPECT_EQ(SliceOutput::tzlCompare(r.a, r.b), r.less) << r.a << " " << r.b;
    // Plain text order would put cm-10.zip first, as "1" sorts before "2" and "9".
    QStringList names {"cm-10.zip", "cm-9.zip", "cm-2.zip"};
    std::sort(names.begin(), names.end(), SliceOutput::tzlCompare);
    EXPECT_EQ(names, (QStringList {"cm-2.zip", "cm-9.zip", "cm-10.zip"}));
}

TEST(TaskFile, StorageAt100MiB)
{
    const std::uint64_t mib = 1048576;
    // The size must be strictly below the free space: 104857599 bytes fit into 100 MiB, 104857600
    // do not.
    EXPECT_TRUE(SliceOutput::fitsStorage(100 * mib - 1, 100));
    EXPECT_FALSE(SliceOutput::fitsStorage(100 * mib, 100));
    EXPECT_TRUE(SliceOutput::fitsStorage(100 * mib - 1025 + 1024, 100)); // a local import: total + 1024
    EXPECT_FALSE(SliceOutput::fitsStorage(100 * mib - 1024 + 1024, 100));
    // No space, or a broken report: nothing fits.
    EXPECT_FALSE(SliceOutput::fitsStorage(0, 0));
    EXPECT_FALSE(SliceOutput::fitsStorage(1, -5));
    // Scaling the lowest 64-bit value to bytes would overflow, and a negative number taken as
    // unsigned would look like huge free space. Both must be refused.
    EXPECT_FALSE(SliceOutput::fitsStorage(1, std::numeric_limits<std::int64_t>::min()));
}

// A streamed send goes on from one archive to the next without the
// orchestrator only when the engine has finished the next one: an archive
// the engine may still be writing is never taken.
TEST(TaskFile, TheArchiveAfterOneGoneUp)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Makes cm-0.zip to cm-3.zip, each filled with one repeated letter. They are not real
    // archives, which is enough here because the choice doesn't depend on their content.
    for (int n = 0; n < 4; ++n)
        writeFile(folder + QString("/cm-%1.zip").arg(n), QByteArray(1000, char('a' + n)));
    writeFile(folder + "/config", "[color]\n");
    const QString cm = folder + "/cm-%1.zip";
    struct Row {
        const char* name;
        QString done;
        int lastArchive, engineLayer;
        bool engineFinished;
        std::int64_t freeMiB;
        QString expected;
    };
    // An empty string means no next archive. After cm-0.zip the next layer is 1: an engine at
    // layer 2 has left it behind, an engine at layer 1 may still be writing it. Once the engine
    // has finished, its layer no longer counts, so cm-3.zip is given even with layer 0. The last
    // archive number is inclusive, and the file must also exist: with a last number of 4, cm-4.zip
    // is allowed but not there.
    const Row rows[] = {
        {"engine past the next layer", cm.arg(0), 3, 2, false, 100, cm.arg(1)},
        {"engine on the next layer, still writing it", cm.arg(0), 3, 1, false, 100, QString()},
        {"engine behind", cm.arg(1), 3, 0, false, 100, QString()},
        {"engine finished", cm.arg(2), 3, 0, true, 100, cm.arg(3)},
        {"after the last archive", cm.arg(3), 3, 9, true, 100, QString()},
        {"next archive past the job's last", cm.arg(1), 1, 9, true, 100, QString()},
        {"next archive not there", cm.arg(3), 4, 9, true, 100, QString()},
        {"no free storage", cm.arg(0), 3, 9, true, 0, QString()},
        {"not an archive", folder + "/config", 3, 9, true, 100, QString()},
        {"not a layer number", folder + "/cm-x.zip", 3, 9, true, 100, QString()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SliceOutput::archiveAfter(r.done, folder, r.lastArchive, r.engineLayer, r.engineFinished, r.freeMiB),
                  r.expected)
            << r.name;
}

TEST(EngineReturn, CodesGiveReasonsAndTexts)
{
    struct Row {
        int code;
        const char* reason;
        const char* text;
    };
    // Codes 2 and 3 share the general text but keep their own reasons, so the event tells more
    // than the user's message. The unlisted codes 12 and -1 fall back to ENGINE_FAILED.
    const Row rows[] = {
        {2, "FILE_IO_FAILED", "Slicing Error!"},
        {3, "PROCESS_START_FAILED", "Slicing Error!"},
        {4, "CONFIG_LOAD_FAILED", "Slicing Error: load config failed!"},
        {5, "MODEL_LOAD_FAILED", "Slicing Error: load model failed!"},
        {6, "MEMORY_ALLOCATION_FAILED", "Slicing Error: memory empty!"},
        {7, "COLOR_CONVERSION_FAILED", "Slicing Error: convert cmyk failed!"},
        {8, "LAYER_SAVE_FAILED", "Slicing Error: save tzl file failed!"},
        {9, "OPTION_PARSE_FAILED", "Slicing Error: parse option failed!"},
        {12, "ENGINE_FAILED", "Slicing Error!"},
        {-1, "ENGINE_FAILED", "Slicing Error!"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SliceOutput::engineFailureReason(r.code), r.reason) << r.code;
        EXPECT_EQ(SliceOutput::engineErrorText(r.code), r.text) << r.code;

        DiagnosticCapture capture;
        {
            // recordSliceReturn takes no job argument and finds the job through this scope, which
            // ends with the block before the events are read.
            tes::slice::Scope scope(tes::slice::create({{"task_name", "t"}}));
            SliceOutput::recordSliceReturn("slice", r.code);
        }
        const auto returned = capture.events("slice.returned");
        ASSERT_EQ(returned.size(), 1);
        EXPECT_EQ(returned[0]["stage"].toString(), "slice");
        EXPECT_EQ(returned[0]["return_code"].toInt(), r.code);
        const auto failures = capture.failures(r.reason);
        ASSERT_EQ(failures.size(), 1) << r.code;
        EXPECT_EQ(failures[0]["stage"].toString(), "slice");
        EXPECT_EQ(failures[0]["details"].toObject()["return_code"].toInt(), r.code);
    }
    // 0 and 1 leave a slice.returned event but no failure; 1 is how an engine that was stopped
    // returns.
    for (int code : {0, 1}) {
        DiagnosticCapture capture;
        tes::slice::Scope scope(tes::slice::create({{"task_name", "t"}}));
        SliceOutput::recordSliceReturn("estimate", code);
        EXPECT_EQ(capture.events("slice.returned").size(), 1);
        EXPECT_TRUE(capture.events("slice.failure").isEmpty()) << code;
    }
    // Without an active job nothing is recorded.
    DiagnosticCapture capture;
    // Code 6 gives a failure in the table above, so the silence here comes from the missing job
    // alone.
    SliceOutput::recordSliceReturn("slice", 6);
    EXPECT_TRUE(capture.records().isEmpty());
}

TEST(AbortMessage, EveryReason)
{
    struct Row {
        int type;
        const char* text;
        const char* reason;
    };
    // Types outside 0 to 9 get the text without an exclamation mark and, like 0, no reason. "D" is
    // the detail argument, which only some texts use. Types 3 and 8 read the same to the user and
    // differ only in the recorded reason.
    const Row rows[] = {
        {-1, "Slice aborted", ""},
        {10, "Slice aborted", ""},
        {0, "Slice aborted!", ""},
        {1, "Slice aborted: Insufficient remaining storage of the printer!", "DEVICE_STORAGE_INSUFFICIENT"},
        {2, "Slice aborted: Slice data directory is not exists!", "SLICE_DIRECTORY_MISSING"},
        {3, "Slice aborted: Failed to find file: D!", "TASK_FILE_MISSING"},
        {4, "Slice aborted: The tsk file is invalid!", "TASK_FILE_INVALID"},
        {5, "Slice aborted: Layer data is empty!-D", "LAYER_FILE_MISSING"},
        {6, "Slice aborted: Compress slice data D failed!", "COMPRESSION_FAILED"},
        {7, "Slice aborted: Printer Disconnected!", "DEVICE_DISCONNECTED"},
        {8, "Slice aborted: Failed to find file: D!", "CONFIG_FILE_MISSING"},
        {9, "Layer data file D is empty, incomplete or damaged. Please slice again.", "LAYER_DATA_INVALID"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SliceOutput::abortSliceMsg(r.type, "D"), r.text) << r.type;
        EXPECT_EQ(SliceOutput::abortReason(r.type), r.reason) << r.type;
    }
}

TEST(SliceResult, TenValidArchivesPassAndTheirSizeIsWritten)
{
    SliceFolder s("job_1700000000", 10);
    std::uint64_t total = 0;
    for (int n = 0; n < 10; ++n) {
        // Each archive has its own size, 150000 to 159000 bytes of layer data, so the total
        // depends on every one of them being counted.
        s.writeArchive(s.archive(n), 150000 + n * 1000, unsigned(n));
        total += std::uint64_t(QFileInfo(s.archive(n)).size());
    }
    // Other names are neither checked nor counted, broken as they are.
    for (const char* other : {"CM-10.zip", "cm-10.ZIP", "layer.zip"})
        writeFile(s.folder + "/" + other, "not a zip");
    // A folder with an archive's name must be skipped as well; counting it would give 11 layers
    // against the 10 expected.
    QDir().mkpath(s.folder + "/cm-11.zip");

    DiagnosticCapture capture;
    tes::slice::Scope scope(tes::slice::create({{"task_name", "t"}}));
    // A message from an earlier run must be cleared on success.
    QString error = "old";
    EXPECT_TRUE(SliceOutput::checkSliceResult(s.folder, {}, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s.tzlSpace(), int(std::ceil(double(total) / 1048576.0)));
    // The layer data alone is 1545000 bytes, about 1.47 MiB, so the size written is 2. A single
    // archive would give 1, which shows that the sizes are summed.
    EXPECT_GT(s.tzlSpace(), 1);
    const auto validation = capture.events("slice.layer_validation");
    ASSERT_EQ(validation.size(), 1);
    EXPECT_EQ(validation[0]["expected_layers"].toInt(), 10);
    EXPECT_EQ(validation[0]["actual_layers"].toInt(), 10);
    EXPECT_TRUE(capture.events("slice.failure").isEmpty());
}

TEST(SliceResult, FailuresTable)
{
    struct Row {
        const char* name;
        std::function<void(SliceFolder&)> arrange;
        const char* error;  // user text, "" for none
        const char* reason; // failure recorded, "" for none
        int tzlSpace;       // afterwards
    };
    // The size left in the task file differs by failure. With one archive short, the two present
    // ones still count, and their 140000 bytes and more round up to 1. Without a task file none is
    // created, so the read gives -99. An empty slice returns false with no text and no failure
    // event, and its earlier size of 5 becomes 0.
    const Row rows[] = {
        {"damaged third archive",
         [](SliceFolder& s) {
             for (int n = 0; n < 3; ++n)
                 s.writeArchive(s.archive(n), 70000, unsigned(n));
             QByteArray bytes = readFile(s.archive(2));
             // A zip file ends with a record of at least 22 bytes that locates its directory, so
             // losing ten bytes makes that record incomplete.
             bytes.chop(10);
             writeFile(s.archive(2), bytes);
         },
         "Layer data file cm-2.zip is empty, incomplete or damaged. Please slice again.", "LAYER_ARCHIVE_INVALID", 0},
        {"one archive short",
         [](SliceFolder& s) {
             for (int n = 0; n < 2; ++n)
                 s.writeArchive(s.archive(n), 70000, unsigned(n));
         },
         "", "LAYER_COUNT_MISMATCH", 1},
        {"no task file",
         [](SliceFolder& s) {
             QFile::remove(s.taskFile());
             for (int n = 0; n < 3; ++n)
                 s.writeArchive(s.archive(n), 70000, unsigned(n));
         },
         "", "FILE_IO_FAILED", -99},
        {"an empty slice",
         [](SliceFolder& s) {
             s.job.layers = 0;
             graph::PrxTaskFile::write(s.job);
             SliceOutput::writeTskTzlSpace(s.taskFile(), 5);
         },
         "", "", 0},
    };
    for (const Row& r : rows) {
        // Every row starts from a fresh folder whose task file announces three layers. The capture
        // opens after the row's setup, so it sees only what the check records.
        SliceFolder s;
        r.arrange(s);
        DiagnosticCapture capture;
        tes::slice::Scope scope(tes::slice::create({{"task_name", "t"}}));
        QString error;
        EXPECT_FALSE(SliceOutput::checkSliceResult(s.folder, {}, error)) << r.name;
        EXPECT_EQ(error, r.error) << r.name;
        if (*r.reason)
            EXPECT_EQ(capture.failures(r.reason).size(), 1) << r.name;
        else
            EXPECT_TRUE(capture.events("slice.failure").isEmpty()) << r.name;
        EXPECT_EQ(s.tzlSpace(), r.tzlSpace) << r.name;
    }
}

// Checking threads that cannot start (no memory or threads left), made so
// in a child of this test by the preloaded fault library: the threads that
// did start and the caller still check every archive.
TEST(SliceResult, CheckersThatCannotStartLeaveTheCheckToTheOthers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child is started anew, with the preload
    SliceFolder s("job_1700000000", 6);
    for (int n = 0; n < 6; ++n)
        s.writeArchive(s.archive(n), 20000 + n * 100, unsigned(n));
    // The fault is set once at the first thread start and once at the third, so the check runs
    // with hardly any helpers and with some.
    for (const char* at : {"1", "3"}) {
        // The loader reads LD_PRELOAD only when a process starts, so this reaches the child and
        // not the running test. The child runs the test body again up to the exit check and so
        // builds its own slice folder.
        setenv("LD_PRELOAD", TES_THREAD_FAULT_LIB, 1);
        setenv("TES_THREAD_FAULT_FROM", "ui_print_tests", 1);
        setenv("TES_THREAD_FAULT_AT", at, 1);
        // 7 means the check passed with no message, 8 that it did not. Neither is a usual exit
        // code, so a child that ends in some other way is not taken for a pass.
        EXPECT_EXIT(
            {
                QString error;
                std::exit(SliceOutput::checkSliceResult(s.folder, {}, error) && error.isEmpty() ? 7 : 8);
            },
            ::testing::ExitedWithCode(7), "")
            << "start " << at;
        // Cleared at once, so that processes started later don't inherit the fault.
        unsetenv("LD_PRELOAD");
        unsetenv("TES_THREAD_FAULT_FROM");
        unsetenv("TES_THREAD_FAULT_AT");
    }
}

TEST(SliceResult, AnAbortedCheckRecordsNoInvalidArchive)
{
    SliceFolder s;
    for (int n = 0; n < 3; ++n)
        s.writeArchive(s.archive(n), 70000, unsigned(n));
    DiagnosticCapture capture;
    tes::slice::Scope scope(tes::slice::create({{"task_name", "t"}}));
    QString error;
    // The archives are all valid, so the false result comes only from the callback, which asks for
    // an abort every time.
    EXPECT_FALSE(SliceOutput::checkSliceResult(s.folder, [] { return true; }, error));
    // The archives are checked by several threads, so which one the message names is not fixed and
    // only its start is compared.
    EXPECT_TRUE(error.startsWith("Layer data file cm-")) << error.toStdString();
    EXPECT_TRUE(capture.failures("LAYER_ARCHIVE_INVALID").isEmpty());
    EXPECT_EQ(s.tzlSpace(), 0);
}

TEST(SliceProfile, MachineSweepAndEstimateResolution)
{
    Ambrine::slicer_config_t cfg {};
    cfg.color.dpiX = 600;
    cfg.color.dpiY = 600;
    cfg.precision.layerHeight = 0.05f;
    DatMachine m;
    m.sizeX = 270.0f;
    m.sizeZ = 150.0f;
    m.channelCnt = 7;
    m.channelWidth = 17.574f;
    SliceProfile::applyMachine(cfg, m);
    // The sweep is the channel count times the channel width: 7 * 17.574 = 123.018.
    EXPECT_NEAR(cfg.poly2img.sizeY, 123.018f, 1e-4);
    EXPECT_EQ(cfg.poly2img.sizeX, 270.0f);
    EXPECT_EQ(cfg.poly2img.sizeZ, 150.0f);
    EXPECT_EQ(cfg.poly2img.pixelX, 6377); // 600 * 270 / 25.4 = 6377.95, truncated
    EXPECT_EQ(cfg.poly2img.pixelY, 2906); // 600 * 123.018 / 25.4 = 2905.94, rounded

    // An estimate lowers only the Y resolution. Its pixel count follows from the new value, 185 *
    // 123.018 / 25.4 = 895.997, which rounds to 896; truncating would give 895. X stays as it was.
    SliceProfile::makeEstimate(cfg);
    EXPECT_EQ(cfg.color.dpiY, 185);
    EXPECT_EQ(cfg.color.passCntY, 1);
    EXPECT_TRUE(cfg.color.isEstimate);
    EXPECT_EQ(cfg.poly2img.pixelY, 896);
    EXPECT_EQ(cfg.poly2img.pixelX, 6377);
    EXPECT_FLOAT_EQ(cfg.color.actualLayerHeight, 0.05f);

    // Smooth 0 turns dithering off and leaves the coefficient alone; 4 turns it on and becomes the
    // coefficient. Setting 7 before each call makes an untouched value visible.
    for (auto [smooth, enabled, coefficient] : {std::tuple {0, false, 7.0f}, std::tuple {4, true, 4.0f}}) {
        cfg.dither.ditherCoefficient = 7.0f;
        SliceProfile::applySmooth(cfg, smooth);
        EXPECT_EQ(cfg.dither.enable, enabled);
        EXPECT_EQ(cfg.dither.ditherCoefficient, coefficient);
    }
}

TEST(SliceProfile, EstimateLayerHeight)
{
    QTemporaryDir dir;
    struct Row {
        const char* text; // null: no file
        float height;
    };
    // Heights are held between 0.001 and 0.5. A missing file, a missing key or a text that is no
    // number gives 0.5, while 0 and negative heights rise to 0.001. NaN needs its own case,
    // because each ordered comparison with it is false and a plain range check would let it
    // through.
    const Row rows[] = {{"layerHeight=0.3\n", 0.3f}, {"layerHeight=0.8\n", 0.5f}, {nullptr, 0.5f},
                        {"other=1\n", 0.5f},          {"layerHeight=abc\n", 0.5f}, {"layerHeight=0\n", 0.001f},
                        {"layerHeight=-2\n", 0.001f}, {"layerHeight=nan\n", 0.5f}, {"layerHeight=0.0005\n", 0.001f}};
    int i = 0;
    for (const Row& r : rows) {
        // Each row has its own file name, so the row without text names a file that was not
        // written by an earlier one.
        const QString path = dir.filePath(QString("e%1.cfg").arg(i++));
        if (r.text)
            writeFile(path, r.text);
        EXPECT_FLOAT_EQ(SliceProfile::estimateLayerHeight(path), r.height) << (r.text ? r.text : "no file");
    }
    // The shipped calibration.
    EXPECT_FLOAT_EQ(SliceProfile::estimateLayerHeight(TES_SOURCE_DIR "/resources/engine/estimateCfg.cfg"), 0.2f);
    // Infinity is cut to the upper limit like any other height that is too large.
    EXPECT_FLOAT_EQ(SliceProfile::clampEstimateLayerHeight(INFINITY), 0.5f);
}

} // namespace
