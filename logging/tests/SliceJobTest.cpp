/*
 * Checks the record of a slice job: how stages, failures and the finish change it, which log lines
 * and snapshots they cause, and where sizes and counts are cut. The fixture puts its own snapshot
 * sink in place, so publications can be counted without a store. The remaining tests cover the
 * active job of a thread, through which file failures find their job, and the details gathered
 * about files and volumes.
 */
#include "MessageCapture.h"
#include "TestSupport.h"

#include "logging/SliceJob.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <QStorageInfo>

#include <mutex>
#include <thread>

using namespace tes::slice;
using tes::test::MessageCapture;

namespace {

// `bytes` must be at least 8. For 8192 the value is 8184 letters, each one byte in UTF-8.
QJsonObject objectOfJsonSize(int bytes)
{
    // {"k":"..."} is 8 bytes plus the value.
    return QJsonObject{{"k", QString(bytes - 8, 'a')}};
}

// Compact JSON has no spaces or line breaks, which the sum in objectOfJsonSize relies on.
int jsonSize(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).size();
}

// Records every published snapshot.
class SliceJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSnapshotSink([this](const QJsonObject& s) {
            // Jobs may report from several threads at once. Tests read the list without the lock,
            // so they must join their threads first.
            std::lock_guard lock(m_mutex);
            m_snapshots.append(s);
        });
    }
    // The sink captures the fixture, so it has to be taken out before the fixture is destroyed.
    void TearDown() override { setSnapshotSink({}); }

    MessageCapture m_capture;
    std::mutex m_mutex;
    QList<QJsonObject> m_snapshots;
};

} // namespace

// Exactly 8192 bytes pass unchanged; one byte more and the request is replaced by its first 4096
// characters and a flag.
TEST_F(SliceJobTest, RequestIsBoundedAtItsLimit)
{
    ASSERT_EQ(jsonSize(objectOfJsonSize(8192)), 8192);
    EXPECT_EQ(create(objectOfJsonSize(8192))->request, objectOfJsonSize(8192));
    const QJsonObject cut = create(objectOfJsonSize(8193))->request;
    EXPECT_EQ(cut.keys(), (QStringList{"preview", "truncated"}));
    EXPECT_EQ(cut.value("preview").toString().size(), 4096);
    EXPECT_TRUE(cut.value("truncated").toBool());
}

TEST_F(SliceJobTest, CreateLogsStartWithIdAndTime)
{
    const JobPtr job = create({{"model", "cube"}});
    ASSERT_TRUE(job);
    EXPECT_EQ(job->id.size(), 36);
    EXPECT_EQ(job->id, job->id.toLower());
    EXPECT_TRUE(job->createdAt.endsWith('Z'));
    const QStringList lines = MessageCapture::matching("slice.started");
    ASSERT_EQ(lines.size(), 1);
    // QJsonObject sorts its keys, so the whole line can be compared as text. The request's fields
    // stand beside the event and the id.
    EXPECT_EQ(lines[0], "slice.diagnostic|{\"event\":\"slice.started\",\"model\":\"cube\",\"slice_job_id\":\""
                            + job->id + "\"}");
    // Creating a job publishes nothing; snapshots begin with the first failure.
    EXPECT_TRUE(m_snapshots.isEmpty());
}

TEST_F(SliceJobTest, BoundedArraysDropTheirOldest)
{
    const JobPtr job = create({});
    for (int i = 1; i <= 13; ++i)
        stage(job, QString("s%1").arg(i), {{"stage", "overwritten"}});
    // Of 13 stages the last 12 stay, so s1 is gone. The name passed as argument wins over a
    // `stage` key in the details.
    ASSERT_EQ(job->phases.size(), 12);
    EXPECT_EQ(job->phases.first().toObject().value("stage").toString(), "s2");
    for (int i = 1; i <= 5; ++i)
        failure(job, "export", QString("R%1").arg(i), {});
    EXPECT_EQ(job->firstFailure.value("reason").toString(), "R1");
    // R1 is kept apart as the first failure and is never pushed out. R2 to R5 share three places,
    // which leaves R3 to R5.
    ASSERT_EQ(job->secondaryFailures.size(), 3);
    EXPECT_EQ(job->secondaryFailures.first().toObject().value("reason").toString(), "R3");
    EXPECT_EQ(job->stage, "s13");
    // 13 stages and 5 failures each add one. Only the failures published, hence five snapshots.
    EXPECT_EQ(job->revision, 18u);
    ASSERT_EQ(m_snapshots.size(), 5);
    EXPECT_EQ(m_snapshots.last().keys().size(), 14);
    EXPECT_EQ(m_snapshots.last().value("revision").toInt(), 18);
}

TEST_F(SliceJobTest, FinishingAFailedJobAlwaysReportsFailed)
{
    const JobPtr job = create({});
    stage(job, "slice", {});
    failure(job, "slice", "ENGINE_FAILED", {{"code", 3}});
    // The recorded failure outweighs the outcome passed here, and the closing log line carries its
    // reason.
    finish(job, "success", {});
    EXPECT_EQ(job->outcome, "failed");
    // One snapshot from the failure and one from the finish; the stage before them published none.
    ASSERT_EQ(m_snapshots.size(), 2);
    EXPECT_TRUE(m_snapshots.last().value("terminal").toBool());
    const QStringList finished = MessageCapture::matching("slice.finished");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0].contains("\"reason\":\"ENGINE_FAILED\""));
    EXPECT_TRUE(finished[0].contains("\"outcome\":\"failed\""));
    // A finished job takes nothing more, and logs nothing more.
    MessageCapture::clear();
    finish(job, "failed", {});
    stage(job, "late", {});
    failure(job, "late", "LATE", {});
    EXPECT_EQ(job->revision, 3u);
    EXPECT_TRUE(MessageCapture::messages().isEmpty());
    EXPECT_EQ(m_snapshots.size(), 2);
}

// A failed finish without a recorded failure makes one up, with the job's current stage, so that
// the published snapshot always has a first failure.
TEST_F(SliceJobTest, FailedOutcomeWithoutFailureMakesAnUnknownOne)
{
    const JobPtr job = create({});
    stage(job, "upload", {});
    finish(job, "failed", {});
    ASSERT_EQ(m_snapshots.size(), 1);
    const QJsonObject first = m_snapshots[0].value("first_failure").toObject();
    EXPECT_EQ(first.value("reason").toString(), "UNKNOWN_FAILURE");
    EXPECT_EQ(first.value("stage").toString(), "upload");
    EXPECT_FALSE(first.contains("elapsed_ms"));
}

// Without a failure not even the finish publishes, so successful jobs never reach the sink.
TEST_F(SliceJobTest, SuccessfulJobIsNeverPublished)
{
    const JobPtr job = create({});
    stage(job, "slice", {});
    finish(job, "success", {});
    EXPECT_TRUE(m_snapshots.isEmpty());
    EXPECT_EQ(job->outcome, "success");
}

// Scopes nest per thread: each restores the job it found, and another
// thread sees none of them.
TEST_F(SliceJobTest, ActiveJobFollowsNestedScopesOnItsOwnThread)
{
    const JobPtr outer = create({});
    const JobPtr inner = create({});
    EXPECT_FALSE(activeJob());
    {
        Scope first(outer);
        EXPECT_EQ(activeJob(), outer);
        {
            Scope second(inner);
            EXPECT_EQ(activeJob(), inner);
            // Starts out non-null, so a null afterwards proves that the thread ran and found no
            // active job. The join comes before the read.
            JobPtr seenElsewhere = inner;
            std::thread([&seenElsewhere] { seenElsewhere = activeJob(); }).join();
            EXPECT_FALSE(seenElsewhere);
        }
        EXPECT_EQ(activeJob(), outer);
    }
    EXPECT_FALSE(activeJob());
}

TEST_F(SliceJobTest, FileFailureNeedsAnActiveJob)
{
    // No job is active yet, so this report must not turn up in the job created next.
    fileFailure("save", "copy", "/nowhere/a", "/nowhere/b", 2, "No such file");
    const JobPtr job = create({});
    {
        Scope scope(job);
        {
            // A null scope hides the outer job, so the report inside it is not recorded. Only the
            // one after this block is, as the first failure and with no secondary ones.
            Scope inner(nullptr);
            fileFailure("save", "copy", "/nowhere/a", "", -1, "");
        }
        fileFailure("save", "copy", "/nowhere/a", "", 2, "No such file");
    }
    EXPECT_FALSE(activeJob());
    EXPECT_EQ(job->firstFailure.value("reason").toString(), "FILE_IO_FAILED");
    EXPECT_TRUE(job->secondaryFailures.isEmpty());
    // A clean-up failure is only logged.
    Scope scope(job);
    fileCleanupFailure("remove", "/nowhere/tmp", 13, "Permission denied");
    // The single recorded file failure made revision 1; the clean-up failure adds none.
    EXPECT_EQ(job->revision, 1u);
    EXPECT_EQ(MessageCapture::matching("slice.cleanup_failed").size(), 1);
}

TEST_F(SliceJobTest, FileDetailsReportAvailabilityAndTheNearestVolume)
{
    tes::test::ScratchDir scratch;
    const QString source = QString::fromStdString((scratch.path() / "in.bin").string());
    tes::test::writeFile(scratch.path() / "in.bin", "12345");
    const QString destination = QString::fromStdString((scratch.path() / "not/yet/out.bin").string());
    // A code of -1 and an empty text mean that neither is known: the flags turn false and the keys
    // are left out. The destination's folders do not exist yet, so the storage values come from
    // the nearest one that does.
    const QJsonObject d = fileDetails("copy", source, destination, -1, "");
    EXPECT_FALSE(d.value("error_code_available").toBool());
    EXPECT_FALSE(d.value("error_text_available").toBool());
    EXPECT_FALSE(d.contains("error_code"));
    EXPECT_FALSE(d.contains("error_text"));
    EXPECT_TRUE(d.value("source_exists").toBool());
    EXPECT_EQ(d.value("source_size_bytes").toInt(), 5);
    EXPECT_EQ(d.value("destination_path").toString(), destination);
    EXPECT_TRUE(d.value("local_storage_ready").toBool());
    // Read as a double because a volume's size in bytes easily exceeds an int.
    EXPECT_GT(d.value("local_total_bytes").toDouble(), 0.0);
    const QJsonObject e = fileDetails("open", "/no/such/file", "", 5, "I/O error");
    EXPECT_EQ(e.value("error_code").toInt(), 5);
    EXPECT_EQ(e.value("error_text").toString(), "I/O error");
    EXPECT_FALSE(e.value("source_exists").toBool());
    EXPECT_FALSE(e.contains("destination_path"));
}

// Where the mount table has no entry for the folder (a container or chroot
// whose root is no mount point) the folder's own file system still reports.
TEST_F(SliceJobTest, VolumeDetailsFallBackToTheFolderWithoutAMountEntry)
{
    tes::test::ScratchDir scratch;
    const QString folder = QString::fromStdString(scratch.path().string());
    QJsonObject found;
    // A default-constructed QStorageInfo is invalid, which stands for a folder whose volume was
    // not found.
    detail::addVolumeDetails(found, folder, QStorageInfo());  // no volume known
    EXPECT_TRUE(found.value("local_storage_ready").toBool());
    EXPECT_EQ(found.value("local_storage_root").toString(), folder);
    EXPECT_GT(found.value("local_total_bytes").toDouble(), 0.0);
    EXPECT_GE(found.value("local_total_bytes").toDouble(), found.value("local_available_bytes").toDouble());
    QJsonObject missing;
    detail::addVolumeDetails(missing, folder + "/no/such/folder", QStorageInfo());
    // When the folder itself is missing too, the volume is reported as not ready and no sizes are
    // given.
    EXPECT_FALSE(missing.value("local_storage_ready").toBool());
    EXPECT_FALSE(missing.contains("local_total_bytes"));
}

TEST_F(SliceJobTest, LoggedLinesAreBoundedWithTheirKeys)
{
    detail::logRecord("id-1", "custom.event", objectOfJsonSize(5000), false);
    const QStringList lines = MessageCapture::matching("custom.event");
    ASSERT_EQ(lines.size(), 1);
    // The text before the first bar is the prefix; section takes all that follows, even if the
    // JSON held further bars.
    const QJsonObject line = QJsonDocument::fromJson(lines[0].section('|', 1).toUtf8()).object();
    // The 5000-byte details shrink to a preview of 2048 characters, while the event and the job id
    // stay, so the line can still be matched to its job.
    EXPECT_EQ(line.keys(), (QStringList{"event", "preview", "slice_job_id", "truncated"}));
    EXPECT_EQ(line.value("preview").toString().size(), 2048);
}

TEST_F(SliceJobTest, ReportsFromManyThreadsKeepTheRecordConsistent)
{
    const JobPtr job = create({});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                stage(job, "s", {});
                failure(job, "s", "R", {});
            }
        });
    for (auto& t : threads)
        t.join();
    // Four threads make 50 rounds of two reports: 400 revisions, of which 200 are failures with
    // one snapshot each. A lost update would lower these sums.
    EXPECT_EQ(job->revision, 400u);
    EXPECT_EQ(job->phases.size(), 12);
    EXPECT_EQ(job->secondaryFailures.size(), 3);
    EXPECT_EQ(m_snapshots.size(), 200);
}

TEST_F(SliceJobTest, ThrowingSinkDoesNotDisturbTheCaller)
{
    setSnapshotSink([](const QJsonObject&) { throw std::runtime_error("sink"); });
    const JobPtr job = create({});
    failure(job, "s", "R", {});
    // The exception stays inside failure(), and the job has still counted the report.
    EXPECT_EQ(job->revision, 1u);
}
