/*
 * Drives the store of failure summaries through its start, stop and export calls, with snapshots
 * passed straight to detail::publishSnapshot or made by a real job. Summaries pass through a queue
 * to a writer before they become JSON files in the diagnostics folder, so a test that reads a file
 * first stops and restarts the store or exports it. Results are judged from those files and from
 * the captured warnings. The store is reached through free functions, so a test that points it at
 * another folder has to stop it first.
 */
#include "MessageCapture.h"
#include "TestSupport.h"

#include "logging/SliceFailureStore.h"
#include "logging/SliceJob.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace tes::slice;
using tes::test::MessageCapture;

namespace {

// Gives 36 lower-case characters with hyphens. The store refuses an upper-case id, so the case
// matters.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Makes a snapshot the store accepts, with a first failure and 14 keys in all. `phaseBytes` pads
// each of the ten phases, so 7000 gives about 70 KB, while the default stays far below the size
// limit.
QJsonObject snapshotOf(const QString& id, int revision, int phaseBytes = 10)
{
    QJsonArray phases;
    for (int i = 0; i < 10; ++i)
        phases.append(QJsonObject{{"stage", QString("p%1").arg(i)}, {"pad", QString(phaseBytes, 'x')}});
    return QJsonObject{{"schema_version", 1}, {"job_id", id}, {"created_at", "2026-01-01T00:00:00.000Z"},
                       {"updated_at", "2026-01-01T00:00:01.000Z"}, {"elapsed_ms", 1000},
                       {"request", QJsonObject{{"model", "cube"}}}, {"stage", "slice"},
                       {"outcome", "running"}, {"terminal", false}, {"revision", revision},
                       {"first_failure", QJsonObject{{"reason", "ENGINE_FAILED"}, {"stage", "slice"}}},
                       {"secondary_failures", QJsonArray()}, {"processes", QJsonArray()},
                       {"phases", phases}};
}

// Moves the modification time back, which is the time the store's retention goes by.
void setAge(const QString& path, std::chrono::seconds age)
{
    fs::last_write_time(path.toStdString(), fs::file_time_type::clock::now() - age);
}

// A store opened on a scratch log folder; snapshots go in through the sink.
class FailureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initializeSliceFailureStore(logDir(), "1.7.0")); }
    void TearDown() override { shutdownSliceFailureStore(); }

    QString logDir() const { return QString::fromStdString((m_scratch.path() / "log").string()); }
    QString storeDir() const { return logDir() + "/diagnostics"; }
    QString summaryPath(const QString& id) const { return storeDir() + "/failure_" + id + ".json"; }
    QJsonObject readSummary(const QString& id) const
    {
        QFile f(summaryPath(id));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Stopping writes what is still queued, so files can be read afterwards. The restart runs the
    // start-up pass with its retention and leaves a store for the next publish.
    void drain()
    {
        shutdownSliceFailureStore();
        ASSERT_TRUE(initializeSliceFailureStore(logDir(), "1.7.0"));
    }

    // Both members outlive TearDown, so the store is stopped before its folder is removed, and its
    // messages are captured from the first start on.
    tes::test::ScratchDir m_scratch;
    MessageCapture m_capture;
};

} // namespace

TEST_F(FailureStoreTest, RealFailedJobLeavesItsSummary)
{
    const JobPtr job = create({{"model", "cube"}});
    failure(job, "slice", "ENGINE_FAILED", {{"exit_code", -1}});
    finish(job, "failed", {});
    drain();
    const QJsonObject summary = readSummary(job->id);
    EXPECT_EQ(summary.value("application").toString(), "Tessaro");
    EXPECT_EQ(summary.value("version").toString(), "1.7.0");
    EXPECT_TRUE(summary.value("terminal").toBool());
    // failure() makes revision 1 and finish() revision 2; the file holds the later one.
    EXPECT_EQ(summary.value("revision").toInt(), 2);
    EXPECT_FALSE(summary.contains("summary_truncated"));
    // The job's 14 snapshot keys plus the store's own `application` and `version`.
    EXPECT_EQ(summary.keys().size(), 16);
}

// Each snapshot differs from a valid one in a single point: an upper-case id, then an empty first
// failure. The folder is listed by pattern, so a file written under some other id would show too.
TEST_F(FailureStoreTest, InvalidSnapshotsAreIgnored)
{
    const QString upper = newId().toUpper();
    detail::publishSnapshot(snapshotOf(upper, 1));
    QJsonObject noFailure = snapshotOf(newId(), 1);
    noFailure["first_failure"] = QJsonObject();
    detail::publishSnapshot(noFailure);
    drain();
    EXPECT_TRUE(QDir(storeDir()).entryList({"failure_*"}).isEmpty());
}

TEST_F(FailureStoreTest, NewerRevisionWinsInTheQueueAndOnDisk)
{
    const QString a = newId();
    detail::publishSnapshot(snapshotOf(a, 5));
    detail::publishSnapshot(snapshotOf(a, 4));
    const QString b = newId();
    detail::publishSnapshot(snapshotOf(b, 4));
    detail::publishSnapshot(snapshotOf(b, 5));
    // Whether two revisions meet in the queue or on disk depends on how fast the writer is.
    // Revision 5 has to win on both ways, whichever order they came in.
    drain();
    EXPECT_EQ(readSummary(a).value("revision").toInt(), 5);
    EXPECT_EQ(readSummary(b).value("revision").toInt(), 5);
    // A file written by another run with revision 7 is not replaced by 6.
    const QString c = newId();
    QFile f(summaryPath(c));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(snapshotOf(c, 7)).toJson(QJsonDocument::Compact));
    f.close();
    detail::publishSnapshot(snapshotOf(c, 6));
    drain();
    // The file written by hand has no `application`, so the key's absence shows that the store
    // left it alone.
    EXPECT_FALSE(readSummary(c).contains("application"));
    // An equal revision is not an older one: 7 replaces 7, and the store's own key appears.
    detail::publishSnapshot(snapshotOf(c, 7));
    drain();
    EXPECT_EQ(readSummary(c).value("application").toString(), "Tessaro");
}

TEST_F(FailureStoreTest, OversizedSummaryLosesOldestPhasesFirst)
{
    const QString id = newId();
    QJsonObject s = snapshotOf(id, 1, 7000); // ten phases of about 7 KB
    QJsonArray processes{QJsonObject{{"name", "ambrine"}}};
    s["processes"] = processes;
    detail::publishSnapshot(s);
    drain();
    const QJsonObject summary = readSummary(id);
    // Ten phases of 7000 bytes exceed 65536, so at least one has to go. They go from the front,
    // which keeps p9, and the process list and the request stay whole because dropping phases was
    // enough.
    EXPECT_TRUE(summary.value("summary_truncated").toBool());
    const QJsonArray phases = summary.value("phases").toArray();
    ASSERT_FALSE(phases.isEmpty());
    EXPECT_LT(phases.size(), 10);
    EXPECT_EQ(phases.last().toObject().value("stage").toString(), "p9");
    EXPECT_EQ(summary.value("processes").toArray().size(), 1);
    EXPECT_EQ(summary.value("request").toObject().value("model").toString(), "cube");
    EXPECT_LE(QFileInfo(summaryPath(id)).size(), 65536);
}

// The request and the failure details are each larger than 65536 bytes alone, so dropping every
// phase does not suffice. The request shrinks to a marker, the details give way to a flag, and the
// reason is cut from 300 to 256 characters.
TEST_F(FailureStoreTest, HugeRequestAndFailureAreReduced)
{
    const QString id = newId();
    QJsonObject s = snapshotOf(id, 1);
    s["request"] = QJsonObject{{"blob", QString(70000, 'r')}};
    s["first_failure"] = QJsonObject{{"reason", QString(300, 'R')}, {"stage", "slice"},
                                     {"details", QString(70000, 'd')}};
    detail::publishSnapshot(s);
    drain();
    const QJsonObject summary = readSummary(id);
    EXPECT_EQ(summary.value("request").toObject(), (QJsonObject{{"truncated", true}}));
    const QJsonObject first = summary.value("first_failure").toObject();
    EXPECT_EQ(first.value("reason").toString().size(), 256);
    EXPECT_TRUE(first.value("details_truncated").toBool());
    EXPECT_TRUE(summary.value("phases").toArray().isEmpty());
}

TEST_F(FailureStoreTest, RetentionKeepsTheTenNewestAndLeavesForeignFiles)
{
    QStringList ids;
    for (int i = 0; i < 11; ++i) {
        ids << newId();
        detail::publishSnapshot(snapshotOf(ids.last(), 1));
        drain(); // one write each, so modification times follow the order
        // Ages run from 100 seconds for the first file to 90 for the eleventh, so ids[0] is the
        // oldest and the one over the limit of ten.
        setAge(summaryPath(ids.last()), std::chrono::seconds(100 - i));
    }
    // Neither this name, which holds no job id, nor the link below may be removed or take one of
    // the ten places.
    tes::test::writeFile(fs::path(storeDir().toStdString()) / "failure_x.json", "{}");
    const QString linked = newId();
    fs::create_symlink("/etc/hostname", (storeDir() + "/failure_" + linked + ".json").toStdString());
    drain(); // the start-up pass applies retention
    EXPECT_FALSE(QFileInfo::exists(summaryPath(ids.first())));
    for (int i = 1; i < 11; ++i)
        EXPECT_TRUE(QFileInfo::exists(summaryPath(ids[i]))) << i;
    EXPECT_TRUE(QFileInfo::exists(storeDir() + "/failure_x.json"));
    // isSymLink looks at the link itself, so this holds even where its target does not exist.
    EXPECT_TRUE(QFileInfo(summaryPath(linked)).isSymLink());
    // A summary older than seven days goes at the next start.
    setAge(summaryPath(ids[5]), std::chrono::hours(24 * 8));
    // Only ten summaries are left by now, so ids[5] goes for its age of eight days and not for the
    // count.
    drain();
    EXPECT_FALSE(QFileInfo::exists(summaryPath(ids[5])));
}

TEST_F(FailureStoreTest, FullQueueDropsTheOldestAndWarnsOnceForEach)
{
    // Nothing leaves the queue while it fills, however slow the machine.
    detail::holdSliceFailureWriter(true);
    QStringList ids;
    // The queue holds 32 summaries, so 34 push out the first two, with one warning for each.
    for (int i = 0; i < 34; ++i) {
        ids << newId();
        detail::publishSnapshot(snapshotOf(ids.last(), 1));
    }
    // Stopping writes the queue even while the writer is held, so the newest summary is on disk
    // afterwards.
    shutdownSliceFailureStore();
    EXPECT_EQ(MessageCapture::matching("Pending queue is full; the oldest pending summary was dropped.").size(), 2);
    EXPECT_TRUE(QFileInfo::exists(summaryPath(ids.last())));
    ASSERT_TRUE(initializeSliceFailureStore(logDir(), "1.7.0"));
}

TEST_F(FailureStoreTest, ExportCopiesValidSummariesAfterTheQueueIsWritten)
{
    tes::test::ScratchDir out;
    const QString dest = QString::fromStdString(out.path().string());
    QString error;
    // With no summaries the export succeeds and creates no folder, which leaves the destination
    // free for the next call.
    ASSERT_TRUE(exportSliceFailures(dest, error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest + "/slice-failures"));

    const QString id = newId();
    detail::publishSnapshot(snapshotOf(id, 3));
    // There is no drain() before this: the export itself has to wait until the queued summary is
    // written.
    ASSERT_TRUE(exportSliceFailures(dest, error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dest + "/slice-failures/failure_" + id + ".json"));

    // The folder from the export above is still there, and an export does not merge into it or
    // replace it.
    EXPECT_FALSE(exportSliceFailures(dest, error));
    EXPECT_EQ(error, "Failure summary export destination already exists.");
}

TEST_F(FailureStoreTest, ExportWhileAnotherProcessHoldsTheFolderIsBusy)
{
    tes::test::ScratchDir warmup;
    QString warmupError;
    // Waits for the writer's start-up pass, which also takes the folder lock.
    ASSERT_TRUE(exportSliceFailures(QString::fromStdString(warmup.path().string()), warmupError));
    QLockFile holder(storeDir() + "/.failure-store.lock");
    // A second QLockFile on the same path is refused even within one process, so this object can
    // play the other process.
    ASSERT_TRUE(holder.tryLock(0));
    tes::test::ScratchDir out;
    QString error;
    EXPECT_FALSE(exportSliceFailures(QString::fromStdString(out.path().string()), error));
    EXPECT_EQ(error, "Failure summary storage is busy.");
}

TEST_F(FailureStoreTest, UncreatableFolderWarnsAndLosesTheSummary)
{
    shutdownSliceFailureStore();
    tes::test::writeFile(m_scratch.path() / "blocked", "a file, not a folder");
    const QString blocked = QString::fromStdString((m_scratch.path() / "blocked").string());
    // The start succeeds although a plain file stands where the folder should be; the trouble
    // shows only in the warnings.
    ASSERT_TRUE(initializeSliceFailureStore(blocked, "1.7.0"));
    detail::publishSnapshot(snapshotOf(newId(), 1));
    shutdownSliceFailureStore();
    EXPECT_GE(MessageCapture::matching("Cannot create the diagnostic directory: " + blocked).size(), 2);
    ASSERT_TRUE(initializeSliceFailureStore(logDir(), "1.7.0"));
}
