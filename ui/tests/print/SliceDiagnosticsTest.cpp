/*
 * Drives the process-wide SliceDlgAid through its diagnostic hooks and compares the events that a
 * DiagnosticCapture collects. Most tests open a job with beginDiagnosticJob, report an abort,
 * failure, task error, send or space check, and then look up events such as slice.failure and
 * slice.finished by name. The aid is one shared instance, so the fixture clears its send info and
 * current job before each test. The later tests check how queued jobs pair with end signals, and
 * which send settings count as a real slice to the queue.
 */
#include "DiagnosticCapture.h"
#include "print/SliceDlgAid.h"

#include <gtest/gtest.h>

namespace {

class SliceDiagnostics : public ::testing::Test {
protected:
    // An abort type or a job left by an earlier test would change the outcome that the next one
    // sees, because the aid outlives the fixture.
    void SetUp() override
    {
        aid.sendInfo = SendLayerInfo();
        aid.currentJob.reset();
    }
    SliceDlgAid& aid = SliceDlgAid::inst();
    DiagnosticCapture capture;

    // Gives the newest end event, or an empty object when no job has ended, so a missing event
    // fails the comparison instead of reading from an empty list.
    QJsonObject finished() const
    {
        const auto f = capture.events("slice.finished");
        return f.isEmpty() ? QJsonObject() : f.last();
    }
};

TEST_F(SliceDiagnostics, ARequestOpensAJobWithItsFirstStage)
{
    aid.beginDiagnosticJob("Part 3", SlicePurposeEstimate, true, 0.25f, true, 2);
    ASSERT_TRUE(aid.currentJob);
    const auto started = capture.events("slice.started");
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0]["task_name"].toString(), "Part 3");
    EXPECT_EQ(started[0]["purpose"].toInt(), 5);
    EXPECT_EQ(started[0]["picked_only"].toBool(), true);
    // 0.25 has an exact binary form, so the float argument widens to the same double.
    EXPECT_DOUBLE_EQ(started[0]["requested_layer_height_mm"].toDouble(), 0.25);
    EXPECT_EQ(started[0]["send_layers"].toBool(), true);
    EXPECT_EQ(started[0]["estimate_type"].toInt(), 2);
    EXPECT_TRUE(started[0].contains("machine_type"));
    EXPECT_TRUE(started[0].contains("print_mode"));
    const auto stages = capture.events("slice.stage");
    ASSERT_EQ(stages.size(), 1);
    // The purpose picks the stage name: an estimate opens with "estimate.prepare", the queue
    // request further down with "slice.prepare".
    EXPECT_EQ(stages[0]["stage"].toString(), "estimate.prepare");

    // A second request replaces the job without closing the first.
    const tes::slice::JobPtr first = aid.currentJob;
    aid.beginDiagnosticJob("Part 4", SlicePurposeQueue, false, 0.0f, true, 0);
    EXPECT_NE(aid.currentJob, first);
    EXPECT_TRUE(capture.events("slice.finished").isEmpty());
    EXPECT_EQ(capture.events("slice.stage").last()["stage"].toString(), "slice.prepare");
}

TEST_F(SliceDiagnostics, AbortOfTheCurrentJobByAbortType)
{
    struct Row {
        int abortType;
        const char* outcome;
        const char* reason; // "" for no failure
    };
    // -1 and 0 end the job as cancelled with no failure event; the positive types end it as failed
    // and name a reason.
    for (const Row& r : {Row {-1, "cancelled", ""}, Row {0, "cancelled", ""}, Row {3, "failed", "TASK_FILE_MISSING"},
                         Row {7, "failed", "DEVICE_DISCONNECTED"}, Row {9, "failed", "LAYER_DATA_INVALID"}}) {
        // Each row gets its own capture, so the counts of one below don't include events from
        // earlier rows.
        DiagnosticCapture local;
        aid.beginDiagnosticJob("t", SlicePurposeQueue, false, 0.0f, true, 0);
        aid.sendInfo.abortType = r.abortType;
        aid.sendInfo.sliceDirectory = "/tmp/x";
        aid.observeAbort(aid.currentJob, "onTaskSliceAborted");
        const auto done = local.events("slice.finished");
        ASSERT_EQ(done.size(), 1) << r.abortType;
        EXPECT_EQ(done[0]["outcome"].toString(), r.outcome) << r.abortType;
        EXPECT_EQ(done[0]["callback"].toString(), "onTaskSliceAborted");
        EXPECT_EQ(done[0]["slice_directory"].toString(), "/tmp/x");
        const auto failures = local.events("slice.failure");
        if (*r.reason) {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_EQ(failures[0]["stage"].toString(), "abort");
            EXPECT_EQ(failures[0]["reason"].toString(), r.reason);
        } else {
            EXPECT_TRUE(failures.isEmpty()) << r.abortType;
        }
        EXPECT_EQ(local.events("task.abort_observed").size(), 1);
    }
}

TEST_F(SliceDiagnostics, AbortOfAnotherJobAndOfNoJob)
{
    aid.beginDiagnosticJob("t", SlicePurposeQueue, false, 0.0f, true, 0);
    // Type 3 would make the current job fail with TASK_FILE_MISSING. It describes the current
    // send, so the other job must end as cancelled and without an abort_type.
    aid.sendInfo.abortType = 3;
    const tes::slice::JobPtr other = tes::slice::create({{"task_name", "other"}});
    aid.observeAbort(other, "host_task");
    const QJsonObject done = finished();
    EXPECT_EQ(done["outcome"].toString(), "cancelled");
    // The default of true makes a missing key fail here; a plain toBool() would read it as false
    // and pass.
    EXPECT_EQ(done["current_job"].toBool(true), false);
    EXPECT_EQ(done["callback"].toString(), "host_task");
    EXPECT_FALSE(done.contains("abort_type"));

    DiagnosticCapture local;
    aid.currentJob.reset();
    // With no job at all, not even task.abort_observed is recorded.
    aid.observeAbort(nullptr, "host_task");
    EXPECT_TRUE(local.records().isEmpty());
}

TEST_F(SliceDiagnostics, TaskErrorsAndSendFailures)
{
    aid.beginDiagnosticJob("t", SlicePurposeQueue, false, 0.0f, true, 0);
    // The last argument decides whether the failure also ends the job: false leaves it open, true
    // closes it as failed. Empty path and detail strings are left out of the details.
    aid.observeFailure("SLICE_DIRECTORY_MISSING", QString(), QString(), false);
    auto failures = capture.events("slice.failure");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0]["stage"].toString(), "send");
    EXPECT_FALSE(failures[0]["details"].toObject().contains("path"));
    EXPECT_FALSE(failures[0]["details"].toObject().contains("detail"));
    EXPECT_TRUE(capture.events("slice.finished").isEmpty());

    aid.observeFailure("LAYER_DATA_INVALID", "/s/cm-2.zip", "bad", true);
    failures = capture.events("slice.failure");
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[1]["details"].toObject()["path"].toString(), "/s/cm-2.zip");
    EXPECT_EQ(failures[1]["details"].toObject()["detail"].toString(), "bad");
    EXPECT_EQ(finished()["outcome"].toString(), "failed");

    aid.beginDiagnosticJob("t", SlicePurposeQueue, false, 0.0f, true, 0);
    aid.observeTaskError(aid.currentJob, "slice_task", TaskError {7, "Slicing Error!"});
    const QJsonObject last = capture.events("slice.failure").last();
    EXPECT_EQ(last["stage"].toString(), "slice_task");
    EXPECT_EQ(last["reason"].toString(), "TASK_FAILED");
    EXPECT_EQ(last["details"].toObject()["task_error"].toInt(), 7);
    EXPECT_EQ(last["details"].toObject()["detail"].toString(), "Slicing Error!");
    EXPECT_EQ(finished()["outcome"].toString(), "failed");
}

TEST_F(SliceDiagnostics, SpaceCheckAndTheSendStageOnce)
{
    aid.beginDiagnosticJob("t", SlicePurposeQueue, false, 0.0f, true, 0);
    aid.observeSendStarted();
    // The repeated call must add no second "send" stage to the same job.
    aid.observeSendStarted();
    int sends = 0;
    for (const QJsonObject& s : capture.events("slice.stage"))
        sends += s["stage"].toString() == "send";
    EXPECT_EQ(sends, 1);

    // 100 MB reported is 100 * 1048576 = 104857600 bytes, exactly what is required, and the
    // failure states both figures. Byte counts travel as strings, since a JSON number held as a
    // double is exact only up to 2^53.
    aid.observeDeviceSpace("/s/cm-0.zip", 104857600ull, 100, false);
    const QJsonObject f = capture.events("slice.failure").last();
    EXPECT_EQ(f["stage"].toString(), "send.space_check");
    EXPECT_EQ(f["reason"].toString(), "DEVICE_STORAGE_INSUFFICIENT");
    EXPECT_EQ(f["details"].toObject()["required_bytes"].toString(), "104857600");
    EXPECT_EQ(f["details"].toObject()["available_bytes"].toString(), "104857600");
    EXPECT_EQ(f["details"].toObject()["reported_storage_mb"].toString(), "100");
    EXPECT_TRUE(capture.events("slice.finished").isEmpty());
    aid.observeDeviceSpace("/s", 1, 0, true);
    EXPECT_EQ(finished()["outcome"].toString(), "failed");
}

// The n-th end signal of a worker pairs with the job of the n-th ended task,
// even after the queue dropped jobs.
TEST_F(SliceDiagnostics, CompletionPairingAfterDroppedEntries)
{
    std::vector<tes::slice::JobPtr> jobs;
    for (int i = 0; i < 130; ++i) {
        jobs.push_back(tes::slice::create({{"task_name", QString::number(i)}}));
        // The queue keeps the newest 128 jobs, so pushing 130 drops jobs 0 and 1.
        aid.sliceCompletions.pushDiagnosticCompletion(jobs.back());
    }
    // A dropped entry still uses up one take and gives null. Without that, the first end signal
    // would be paired with job 2 and all later ones would be off by two.
    EXPECT_EQ(aid.sliceCompletions.takeDiagnosticCompletion(), nullptr);
    EXPECT_EQ(aid.sliceCompletions.takeDiagnosticCompletion(), nullptr);
    for (int i = 2; i < 130; ++i)
        EXPECT_EQ(aid.sliceCompletions.takeDiagnosticCompletion(), jobs[std::size_t(i)]) << i;
    EXPECT_EQ(aid.sliceCompletions.takeDiagnosticCompletion(), nullptr);
}

TEST(SliceDlgAidServices, ExtensionsAndQueueState)
{
    SliceDlgAid& aid = SliceDlgAid::inst();
    EXPECT_EQ(aid.getSliceExtList(), QStringList {"zqx"});
    aid.sendInfo = SendLayerInfo();
    EXPECT_FALSE(aid.isRealSliceToQueue());
    // Sending layers is required, and either an estimate or a queue request turns the answer back
    // to false. The flags are changed one at a time to show each effect alone.
    aid.sendInfo.sendLayers = true;
    EXPECT_TRUE(aid.isRealSliceToQueue());
    aid.sendInfo.estimate = true;
    EXPECT_FALSE(aid.isRealSliceToQueue());
    aid.sendInfo.estimate = false;
    aid.sendInfo.queueRequested = true;
    EXPECT_FALSE(aid.isRealSliceToQueue());
    // This test has no fixture, so it puts the shared send info back itself.
    aid.sendInfo = SendLayerInfo();
}

} // namespace
