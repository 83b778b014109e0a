// The run's progress callback: throttling, cancel polling, budget, stage
// rewriting, phase lines, and calls from several threads at once.
#include "WorkerProgress.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

using tolvik::Progress;

// Couples a Progress run with a clock the test sets by hand. The lambda holds this, so a copied or
// moved Clocked would still read the time of the object it came from; build it in place.
struct Clocked {
    explicit Clocked(std::uint32_t budget = 100000, QString cancel = {}) : run(budget, cancel)
    {
        run.clock = [this] { return now; };
    }
    // Sets the time first, because progress reads it through run.clock. The result is 0 to go on
    // and 1 to stop.
    int call(std::int64_t at, std::uint32_t stage, float fraction, const char* text = "work")
    {
        now = at;
        return tolvik::progress(stage, fraction, text, &run);
    }
    std::int64_t now = 0;
    Progress run;
};

// Dropping empty entries removes the one after the last newline, so the list size is the number of
// printed lines.
QStringList lines(const std::string& out)
{
    QStringList all = QString::fromStdString(out).split('\n');
    all.removeAll(QString());
    return all;
}

TEST(WorkerProgress, ThrottleTable)
{
    // In the first row the three fractions all lie between 10 and 11 percent: the call at 100 ms
    // is dropped, while the one at exactly 250 ms prints. In the last row the second NaN must
    // count as unchanged, although NaN never compares equal to itself, and 0.0 must still differ
    // from it.
    const struct {
        const char* name;
        std::vector<std::tuple<std::int64_t, std::uint32_t, float>> calls;
        std::vector<const char*> expected;
    } cases[] = {
        {"same stage and percent within 250 ms",
         {{0, 1, 0.101f}, {100, 1, 0.105f}, {250, 1, 0.109f}},
         {"REPAIR_PROGRESS 1 0.101000 0 work", "REPAIR_PROGRESS 1 0.109000 250 work"}},
        {"a new percent prints at once", {{0, 1, 0.10f}, {10, 1, 0.11f}}, {"REPAIR_PROGRESS 1 0.100000 0 work", "REPAIR_PROGRESS 1 0.110000 10 work"}},
        {"a new stage prints at once", {{0, 1, 0.5f}, {10, 2, 0.5f}}, {"REPAIR_PROGRESS 1 0.500000 0 work", "REPAIR_PROGRESS 2 0.500000 10 work"}},
        {"NaN, then a finite fraction",
         {{0, 3, std::numeric_limits<float>::quiet_NaN()}, {5, 3, std::numeric_limits<float>::quiet_NaN()}, {10, 3, 0.0f}},
         {"REPAIR_PROGRESS 3 nan 0 work", "REPAIR_PROGRESS 3 0.000000 10 work"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each row, so the last printed stage, percent and time do not carry over.
        Clocked clocked;
        testing::internal::CaptureStdout();
        for (const auto& [at, stage, fraction] : c.calls)
            EXPECT_EQ(clocked.call(at, stage, fraction), 0);
        const QStringList printed = lines(testing::internal::GetCapturedStdout());
        // Must be an ASSERT, since the loop below indexes printed by the expected size.
        ASSERT_EQ(printed.size(), static_cast<int>(c.expected.size())) << printed.join('|').toStdString();
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(printed[static_cast<int>(i)].toStdString(), c.expected[i]);
    }
}

TEST(WorkerProgress, TextsStagesAndBudget)
{
    Clocked clocked(1000);
    testing::internal::CaptureStdout();
    // Line breaks inside a text become spaces, which keeps one report on one line.
    clocked.call(0, 1, 0.5f, "two\nlines\rhere");
    clocked.call(1, 1, 0.6f, nullptr);
    // With images pending, stage 6 at 0.3 is reported as stage 5 at 1.0 with another text.
    clocked.run.imagesPending = true;
    clocked.call(2, 6, 0.3f, "Completed");
    EXPECT_EQ(clocked.call(999, 5, 0.2f), 0);
    EXPECT_EQ(clocked.call(1000, 5, 0.2f), 1); // budget spent
    EXPECT_EQ(clocked.call(1001, 5, 0.2f), 1);
    const QStringList printed = lines(testing::internal::GetCapturedStdout());
    // The later stage 5 calls may print too, so just the first three lines are fixed.
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[0], "REPAIR_PROGRESS 1 0.500000 0 two lines here");
    EXPECT_EQ(printed[1], "REPAIR_PROGRESS 1 0.600000 1 ");
    EXPECT_EQ(printed[2], "REPAIR_PROGRESS 5 1.000000 2 Geometry rebuilt");
    EXPECT_EQ(clocked.run.stopCode(), 4);
    EXPECT_EQ(clocked.run.remainingMs(), 1u); // never 0, never wrapped
}

TEST(WorkerProgress, CancelFileIsPolledEvery100Ms)
{
    QTemporaryDir dir;
    const QString cancel = dir.filePath("cancel");
    Clocked clocked(100000, cancel);
    testing::internal::CaptureStdout();
    EXPECT_EQ(clocked.call(0, 1, 0.1f), 0);
    // The temporary QFile closes at the end of the statement and leaves an empty file behind; its
    // existence alone is the signal.
    QFile(cancel).open(QIODevice::WriteOnly);
    EXPECT_EQ(clocked.call(99, 1, 0.1f), 0); // not looked at yet
    EXPECT_EQ(clocked.call(100, 1, 0.1f), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(clocked.run.stopCode(), 5);

    // At 500 ms a poll would be long due, but without a cancel path there is nothing to find.
    Clocked noFile;
    testing::internal::CaptureStdout();
    EXPECT_EQ(noFile.call(500, 1, 0.1f), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(noFile.run.cancelled);
}

TEST(WorkerProgress, AppearancePhases)
{
    Clocked clocked;
    const auto callback = tolvik::appearanceCallback(clocked.run);
    testing::internal::CaptureStdout();
    // Each step adds 300 ms, so 0.0 is seen at 300, 0.2 at 900 and 0.6 at 1500, where phases 11,
    // 12 and 13 begin. NaN and 1.0 start no phase and still return true.
    for (double f : {0.0, 0.05, 0.2, 0.5, 0.6, std::nan(""), 1.0}) {
        clocked.now += 300;
        EXPECT_TRUE(callback(f));
    }
    const QStringList phases = lines(testing::internal::GetCapturedStdout()).filter(QRegularExpression("^REPAIR_PHASE"));
    EXPECT_EQ(phases, (QStringList{"REPAIR_PHASE 11 300", "REPAIR_PHASE 12 900", "REPAIR_PHASE 13 1500"}));
}

TEST(WorkerProgress, CallsFromManyThreadsNeverTear)
{
    Progress run(1000000, {});
    const auto callback = tolvik::unionCallback(run);
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&callback, t] {
            // The eight ranges do not overlap and together give 0 to 15999, so the fraction stays
            // below 1.
            for (int i = 0; i < 2000; ++i)
                callback((t * 2000 + i) / 16000.0);
        });
    for (auto& thread : threads)
        thread.join();
    const QStringList printed = lines(testing::internal::GetCapturedStdout());
    ASSERT_FALSE(printed.isEmpty());
    // This run keeps its own clock and the thread order varies, so the test checks the form of
    // each line and not its values. Two mixed lines would break the anchored pattern.
    const QRegularExpression shape("^REPAIR_PROGRESS 3 \\d\\.\\d{6} \\d+ Preserving component surfaces$");
    for (const QString& line : printed)
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
}

} // namespace
