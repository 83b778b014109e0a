/*
 * Checks how raw output of a child process becomes whole lines, log messages and a diagnostic
 * record. Bytes are appended per channel; complete lines go uncut to the sink and, shortened or
 * rate limited, to the Qt log, which MessageCapture collects. Counters and tails gathered on the
 * way come out of diagnostics() and can be stored in a slice job. The last tests cover that job
 * record and the queue that pairs finished jobs with their completions.
 */
#include "MessageCapture.h"

#include "logging/DiagnosticJobHolder.h"
#include "logging/ProcessOutput.h"

#include <QLoggingCategory>
#include <QProcess>
#include <gtest/gtest.h>

using tes::log::ProcessOutput;
using tes::test::MessageCapture;

namespace {

Q_LOGGING_CATEGORY(sliceCategory, "slice")

// An output collector named like the engine, with its sink lines kept.
class ProcessOutputTest : public ::testing::Test {
protected:
    // Progress lines are recognised only for the default name. The sink writes to the fixture
    // through this, so the returned object must not outlive the test.
    ProcessOutput makeOutput(const QString& name = "ambrine")
    {
        return ProcessOutput(name, sliceCategory(), [this](const QByteArray& line) { m_sunk.append(line); });
    }
    // The bar keeps this to the category: the text "slice: 1/10" has a colon there and does not
    // match by itself.
    static QStringList logged() { return MessageCapture::matching("slice|"); }

    // Being a member, it starts empty and is already installed when a test body runs.
    MessageCapture m_capture;
    QList<QByteArray> m_sunk;
};

} // namespace

TEST_F(ProcessOutputTest, SplitProgressLineWithCrlfIsOneLine)
{
    ProcessOutput out = makeOutput();
    out.append(out.stdoutChannel, "sli", false);
    // The line begins in one chunk and ends in the next, and its carriage return must go too.
    // "next st" has no line feed yet, so it waits in the buffer.
    out.append(out.stdoutChannel, "ce: 12/350\r\nnext st", false);
    EXPECT_EQ(m_sunk, QList<QByteArray>{"slice: 12/350"});
    EXPECT_EQ(logged(), QStringList{"slice|ambrine stdout: slice: 12/350"});
    EXPECT_EQ(out.stdoutChannel.buffer, "next st");
    EXPECT_EQ(out.diagnostics().value("last_progress").toString(), "slice: 12/350");
}

TEST_F(ProcessOutputTest, ProgressIsLoggedAtMostOncePerSecond)
{
    ProcessOutput out = makeOutput();
    // Only 1/10 is logged at once; 2/10 to 9/10 fall in the same second and make up the 8
    // suppressed lines. 10/10 is logged without waiting because it completes the count. The sink
    // is not rate limited and gets all ten.
    for (int i = 1; i <= 9; ++i)
        out.append(out.stdoutChannel, QByteArray("slice: ") + QByteArray::number(i) + "/10\n", false);
    out.append(out.stdoutChannel, "slice: 10/10\n", false);
    EXPECT_EQ(logged(), (QStringList{"slice|ambrine stdout: slice: 1/10", "slice|ambrine stdout: slice: 10/10"}));
    EXPECT_EQ(out.diagnostics().value("suppressed_progress_lines").toInt(), 8);
    EXPECT_EQ(m_sunk.size(), 10);
    // A held line is logged before the next ordinary line.
    MessageCapture::clear();
    // Without the reset the second 1/10 would still fall under the time limit of the lines above.
    out.reset();
    out.append(out.stdoutChannel, "slice: 1/10\nslice: 2/10\nok\n", false);
    EXPECT_EQ(logged(), (QStringList{"slice|ambrine stdout: slice: 1/10", "slice|ambrine stdout: slice: 2/10",
                                     "slice|ambrine stdout: ok"}));
}

TEST_F(ProcessOutputTest, OnlyWellFormedEngineLinesAreProgress)
{
    // Each line breaks one rule: a total of zero, a negative count, a third number, a count that
    // is no number, and a number far too long.
    const QByteArray ordinary[] = {"slice: 1/0", "slice: -1/5", "slice: 1/2/3", "slice: a/5",
                                   "slice: 1/" + QByteArray(130, '5')};
    for (const QByteArray& line : ordinary) {
        ProcessOutput out = makeOutput();
        out.append(out.stdoutChannel, line + "\n", false);
        EXPECT_TRUE(out.diagnostics().value("last_progress").toString().isEmpty()) << line.constData();
    }
    // The same valid line from a program of another name is ordinary output.
    ProcessOutput other = makeOutput("tolvik");
    other.append(other.stdoutChannel, "slice: 1/5\n", false);
    EXPECT_TRUE(other.diagnostics().value("last_progress").toString().isEmpty());
}

TEST_F(ProcessOutputTest, LongLinesAreCutOnceAndCountedOnce)
{
    ProcessOutput out = makeOutput("tolvik");
    // Of the 10000 bytes 8192 are logged with a mark, and the other 1808 are dropped instead of
    // becoming a second line. The next line has exactly 8192 bytes and stays unmarked, which puts
    // the limit at "more than 8192".
    out.append(out.stderrChannel, QByteArray(10000, 'e') + "\nafter\n", true);
    out.append(out.stderrChannel, QByteArray(8192, 'f') + "\n", true);
    const QStringList lines = logged();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "slice|tolvik stderr: " + QString(8192, 'e') + " [truncated]");
    EXPECT_EQ(lines[1], "slice|tolvik stderr: after");
    EXPECT_EQ(lines[2], "slice|tolvik stderr: " + QString(8192, 'f'));
    EXPECT_EQ(out.diagnostics().value("stderr_lines").toInt(), 3);
    // The tail holds just the last 192 bytes here, all from the final line.
    EXPECT_EQ(out.diagnostics().value("stderr_tail").toString(), QString(192, 'f'));
}

TEST_F(ProcessOutputTest, UnterminatedLastLineArrivesAtFinish)
{
    ProcessOutput out = makeOutput();
    out.append(out.stdoutChannel, "done", false);
    EXPECT_TRUE(logged().isEmpty());
    out.finish(out.stdoutChannel, false);
    // Finishing a channel with an empty buffer must not add an empty line, so the stderr count
    // stays 0.
    out.finish(out.stderrChannel, true);
    EXPECT_EQ(logged(), QStringList{"slice|ambrine stdout: done"});
    EXPECT_EQ(m_sunk, QList<QByteArray>{"done"});
    EXPECT_EQ(out.diagnostics().value("stderr_lines").toInt(), 0);
    // Counters and tails go back to empty, but the name stays because it belongs to the object and
    // not to one run.
    out.reset();
    const QJsonObject d = out.diagnostics();
    EXPECT_EQ(d.value("name").toString(), "ambrine");
    EXPECT_EQ(d.value("stdout_lines").toInt(), 0);
    EXPECT_TRUE(d.value("stdout_tail").toString().isEmpty());
}

// A real child with awkward output, read the way the engine client reads it.
TEST_F(ProcessOutputTest, FakeChildOutputIsAssembledWhateverTheChunks)
{
    ProcessOutput out = makeOutput();
    QProcess child;
    child.start(LOG_TEST_HELPER, {"child", "-"});
    ASSERT_TRUE(child.waitForStarted());
    while (child.state() != QProcess::NotRunning) {
        // The short wait lets the loop notice the exit even when the child is silent.
        child.waitForReadyRead(100);
        out.drain(child, false);
    }
    // Output can arrive between the last read and the exit, and the final line has no line feed.
    // This call picks up both.
    out.drain(child, true);
    EXPECT_EQ(child.exitCode(), 0);
    // The sink gets the bytes as the child wrote them, including the full 10000-byte line and
    // bytes that are not valid UTF-8. The log has the shortened and decoded forms, so for the raw
    // line only its readable end is checked there.
    EXPECT_EQ(m_sunk, (QList<QByteArray>{"slice: 1/3", "slice: 2/3", QByteArray(10000, 'L'), "\xff\xfe raw",
                                         "slice: 3/3", "tail without newline"}));
    const QStringList lines = logged();
    EXPECT_TRUE(lines.contains("slice|ambrine stdout: slice: 1/3"));
    EXPECT_TRUE(lines.contains("slice|ambrine stdout: " + QString(8192, 'L') + " [truncated]"));
    EXPECT_TRUE(lines.contains("slice|ambrine stdout: slice: 3/3"));
    EXPECT_TRUE(lines.contains("slice|ambrine stderr: warning one"));
    EXPECT_TRUE(lines.contains("slice|ambrine stdout: tail without newline"));
    EXPECT_EQ(lines.filter(" raw").size(), 1);
    const QJsonObject d = out.diagnostics();
    EXPECT_EQ(d.value("stdout_lines").toInt(), 6);
    EXPECT_EQ(d.value("stderr_lines").toInt(), 2);
    EXPECT_EQ(d.value("stderr_tail").toString(), "last error");

    const tes::slice::JobPtr job = tes::slice::create({});
    QJsonObject record = d;
    record["exit_code"] = child.exitCode();
    // The job keeps the fields of the record and adds the time and the elapsed time itself.
    tes::slice::process(job, record);
    ASSERT_EQ(job->processes.size(), 1);
    const QJsonObject stored = job->processes[0].toObject();
    EXPECT_EQ(stored.value("name").toString(), "ambrine");
    EXPECT_TRUE(stored.contains("at"));
    EXPECT_TRUE(stored.contains("job_elapsed_ms"));
}

TEST(ProcessRecord, KeepsNewestFourAndPublishesOnlyForFailedJobs)
{
    int published = 0;
    // The sink refers to a local counter, so it has to be removed before the test returns.
    tes::slice::setSnapshotSink([&](const QJsonObject&) { ++published; });
    const tes::slice::JobPtr job = tes::slice::create({});
    for (int i = 0; i < 5; ++i)
        tes::slice::process(job, {{"n", i}});
    EXPECT_EQ(published, 0);
    EXPECT_EQ(job->processes.size(), 4);
    // Five records with n from 0 to 4 go in and four stay, so the oldest, 0, is dropped and 1
    // comes first.
    EXPECT_EQ(job->processes[0].toObject().value("n").toInt(), 1);
    tes::slice::failure(job, "slice", "ENGINE_FAILED", {});
    tes::slice::process(job, {{"n", 5}});
    // The failure publishes once, and the record added after it publishes again so that the
    // snapshot includes it.
    EXPECT_EQ(published, 2);
    tes::slice::finish(job, "failed", {});
    tes::slice::process(job, {{"n", 6}});
    // A finished job takes no more records: 6 is ignored and 5 remains the last.
    EXPECT_EQ(job->processes.last().toObject().value("n").toInt(), 5);
    tes::slice::setSnapshotSink({});
}

TEST(DiagnosticJobHolder, OverflowKeepsTakesPairedWithPushes)
{
    tes::slice::DiagnosticJobHolder holder;
    std::vector<tes::slice::JobPtr> jobs;
    // This is one push more than the queue holds, so the first job is lost.
    for (int i = 0; i < 129; ++i) {
        jobs.push_back(tes::slice::create({}));
        holder.pushDiagnosticCompletion(jobs.back());
    }
    // The lost job still uses up its own take, which returns null. Otherwise every later
    // completion would be matched with the job of its neighbour.
    EXPECT_EQ(holder.takeDiagnosticCompletion(), nullptr);
    EXPECT_EQ(holder.takeDiagnosticCompletion(), jobs[1]);
    // The current job is kept apart from the queue, so setting it does not disturb the takes that
    // follow.
    holder.setDiagnosticJob(jobs[5]);
    EXPECT_EQ(holder.diagnosticJob(), jobs[5]);
    for (int i = 2; i < 129; ++i)
        EXPECT_EQ(holder.takeDiagnosticCompletion(), jobs[i]);
    EXPECT_EQ(holder.takeDiagnosticCompletion(), nullptr);
}
