/*
 * Exports diagnostic archives from a live log session and reads them back with the command-line
 * unzip tool, so the archive is judged from outside the exporter. The fixture starts the log first
 * and the failure store second, both inside one scratch folder. Tests then record failures,
 * export, and compare entry names, the environment file or the bytes at the destination. Refused
 * or failed exports are judged by their return value, the error text and the earlier file staying
 * as it was.
 */
#include "TestSupport.h"

#include "util/DiagnosticExport.h"
#include "logging/Log.h"
#include "logging/SliceFailureStore.h"
#include "logging/SliceJob.h"

#include <FullDisk.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Returns standard output alone, so a listing holds no error text. The exit code is handed out
// only when the caller passes a pointer for it.
QString unzip(const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start("unzip", arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A running log session and failure store in a scratch folder.
class DiagnosticExportTest : public ::testing::Test {
protected:
    // The failure store is given the log's own folder through logDir(), so the log is started
    // before it.
    void SetUp() override
    {
        tes::log::Options options;
        options.directory = m_scratch.path() / "log";
        std::string error;
        ASSERT_TRUE(tes::log::initialize(options, error)) << error;
        ASSERT_TRUE(tes::slice::initializeSliceFailureStore(logDir(), "1.7.0"));
        TES_LOG(info, "app", "Tessaro version={} build={}", "1.7.0", "test");
    }
    void TearDown() override
    {
        // Takes the two down in the reverse order of SetUp. RefusalsLeaveTheDestinationAlone has
        // already shut the log down by now, so shutdown() runs a second time there.
        tes::slice::shutdownSliceFailureStore();
        tes::log::shutdown();
    }
    QString logDir() const { return QString::fromStdString((m_scratch.path() / "log").string()); }
    QString destination(const QString& name) const
    {
        return QString::fromStdString((m_scratch.path() / name.toStdString()).string());
    }
    // Unpacks the whole archive into a folder that is gone when this returns. A missing or
    // unreadable environment.json gives an empty object, and the caller's comparison then fails on
    // a default value instead of crashing.
    QJsonObject environmentOf(const QString& zip)
    {
        QTemporaryDir out;
        int code = -1;
        unzip({"-q", zip, "-d", out.path()}, &code);
        QFile file(out.path() + "/Tessaro-diagnostics/environment.json");
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    tes::test::ScratchDir m_scratch;
};

} // namespace

TEST_F(DiagnosticExportTest, ArchiveHoldsLogsFailuresAndEnvironment)
{
    const tes::slice::JobPtr job = tes::slice::create({{"model", "cube"}});
    tes::slice::failure(job, "slice", "ENGINE_FAILED", {});
    // The extension in capitals must pass the check that the refusal test exercises with other
    // names.
    const QString zip = destination("Tessaro-diagnostics-1.ZIP");
    QString error;
    // The caller's own slice_diagnostics value, 1, must not survive: the last check below expects
    // the export's status object under that key.
    ASSERT_TRUE(tes::log::exportDiagnosticLogs(zip, {{"application", "Tessaro"}, {"slice_diagnostics", 1}}, error))
        << error.toStdString();
    int code = -1;
    unzip({"-t", zip}, &code);
    EXPECT_EQ(code, 0);
    // With -Z1 unzip prints one entry name per line. The empty piece after the last newline has to
    // be dropped, or it would fail the prefix check in the loop.
    const QStringList names = unzip({"-Z1", zip}).split('\n', Qt::SkipEmptyParts);
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith("Tessaro-diagnostics/")) << name.toStdString();
    const QString session = QString::fromStdString(tes::log::sessionId());
    EXPECT_TRUE(names.contains("Tessaro-diagnostics/tessaro_" + session + ".log"));
    EXPECT_TRUE(names.contains("Tessaro-diagnostics/slice-failures/failure_" + job->id + ".json"));
    EXPECT_TRUE(names.contains("Tessaro-diagnostics/environment.json"));
    const QJsonObject environment = environmentOf(zip);
    EXPECT_EQ(environment.value("application").toString(), "Tessaro");
    EXPECT_EQ(environment.value("slice_diagnostics").toObject(), (QJsonObject{{"status", "complete"}}));
}

TEST_F(DiagnosticExportTest, WithoutFailuresThereIsNoFailureFolder)
{
    const QString zip = destination("plain.zip");
    QString error;
    ASSERT_TRUE(tes::log::exportDiagnosticLogs(zip, {}, error)) << error.toStdString();
    EXPECT_TRUE(unzip({"-Z1", zip}).split('\n').filter("slice-failures").isEmpty());
    // A second export replaces the first.
    ASSERT_TRUE(tes::log::exportDiagnosticLogs(zip, {{"round", 2}}, error)) << error.toStdString();
    // Only the second call passed a round, so finding 2 proves the archive is the new one.
    EXPECT_EQ(environmentOf(zip).value("round").toInt(), 2);
}

TEST_F(DiagnosticExportTest, BusyFailureStoreMakesTheExportIncomplete)
{
    const tes::slice::JobPtr job = tes::slice::create({});
    tes::slice::failure(job, "slice", "ENGINE_FAILED", {});
    QString error;
    ASSERT_TRUE(tes::slice::exportSliceFailures(destination("warmup"), error)); // queue written
    // Stands in for another process at work on the store. The export still returns true; only the
    // status inside the archive tells that the failures are left out. The lock goes with this
    // object, before TearDown shuts the store down.
    QLockFile holder(logDir() + "/diagnostics/.failure-store.lock");
    ASSERT_TRUE(holder.tryLock(0));
    const QString zip = destination("busy.zip");
    ASSERT_TRUE(tes::log::exportDiagnosticLogs(zip, {}, error)) << error.toStdString();
    EXPECT_EQ(environmentOf(zip).value("slice_diagnostics").toObject(),
              (QJsonObject{{"status", "incomplete"}, {"error", "Failure summary storage is busy."}}));
}

TEST_F(DiagnosticExportTest, RefusalsLeaveTheDestinationAlone)
{
    const QString kept = destination("kept.zip");
    tes::test::writeFile(kept.toStdString(), "earlier export");
    QString error;
    for (const QString& name : {QString("a.zip.txt"), QString("noextension"), QString("  ")}) {
        EXPECT_FALSE(tes::log::exportDiagnosticLogs(destination(name), {}, error));
        EXPECT_EQ(error, "Diagnostic logs must be saved as a .zip file.");
        // For the blank name the right-hand side is false, so that round checks only the refusal
        // and its text.
        EXPECT_FALSE(QFileInfo::exists(destination(name)) && name != "  ");
    }
    tes::log::shutdown();
    EXPECT_FALSE(tes::log::exportDiagnosticLogs(kept, {}, error));
    EXPECT_EQ(error, "Logging is unavailable.");
    EXPECT_EQ(tes::test::readFile(kept.toStdString()), "earlier export");
    EXPECT_FALSE(tes::log::exportDiagnosticLogs(destination("missing/folder/x.zip"), {}, error));
    EXPECT_FALSE(error.isEmpty());
}

// An export of a few hundred bytes onto a disk that really runs full: it
// fails with a reason, and the earlier export stays byte for
// byte with nothing beside it.
TEST_F(DiagnosticExportTest, AFullDiskKeepsTheEarlierExport)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    const QString zip = disk.path("diagnostics.zip");
    QString error;
    ASSERT_TRUE(tes::log::exportDiagnosticLogs(zip, {}, error)) << error.toStdString();
    const std::string earlier = tes::test::readFile(zip.toStdString());
    EXPECT_LT(earlier.size(), 16384u);
    // Compared again at the end, so a temporary file left beside the archive would show.
    const QStringList before = disk.entries();
    tes::log::flush();
    // Declared outside the block because the result is checked after the block's end, when full is
    // gone.
    bool exported = true;
    {
        // A file size limit holds for the snapshot's own files too, the
        // archive among them: there the export fails before its commit.
        const auto full = disk.fill(disk.isReallyFull() ? 0 : int(earlier.size() / 2));
        // Where the disk is not really full, half the earlier size is passed: 300 for an archive
        // of 600 bytes, too little for a new one of similar content.
        exported = tes::log::exportDiagnosticLogs(zip, {{"round", 2}}, error);
    }
    EXPECT_FALSE(exported);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tes::test::readFile(zip.toStdString()), earlier);
    EXPECT_EQ(disk.entries(), before);
}
