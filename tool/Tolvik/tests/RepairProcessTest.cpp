// The launcher against a scripted stand-in for the worker.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <tolvikclient/RepairProcess.h>
#include "logging/PrivateTempDir.h"

namespace {

using graph::RepairPhase;

// Runs the launcher's run and inspect on a real child process whose behaviour each test scripts,
// then checks the outcome from three sides: the returned result, the argument list the worker left
// in "<output>.args", and the messages logged in the "repair" category. A test calls script()
// before the launch, because the worker reads its commands from the input file, and args() or
// argAfter() after it. The captured messages sit in a global list behind a mutex, since a message
// handler is a plain function with no link to the fixture. SetUp empties that list and TearDown
// puts back the handler and the host memory source, so no test sees another's state.
struct Captured
{
    QtMsgType type;
    QString text;
};

std::mutex g_logMutex;
std::vector<Captured> g_log;

// While this handler is installed it prints nothing: messages of the "repair" category are kept
// and those of other categories are dropped. Qt may call a handler from any thread, hence the
// lock.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "repair") {
        std::lock_guard lock(g_logMutex);
        g_log.push_back({type, text});
    }
}

class RepairProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // The error string, not the returned path, tells whether a base folder was found. A failed
        // assertion here skips the test body, but TearDown still runs.
        const auto base = tes::log::privateTempDir(error);
        ASSERT_TRUE(error.empty()) << error;
        // QTemporaryDir replaces the XXXXXX with random characters, so parallel runs get folders
        // of their own, and it deletes the folder with the fixture.
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "repairprocess-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
        input = dir->filePath("input.mesh");
        output = dir->filePath("output.mesh");
        {
            std::lock_guard lock(g_logMutex);
            g_log.clear();
        }
        previousHandler = qInstallMessageHandler(captureMessage);
        // Info messages of the category must be switched on, or the check for the worker's free
        // text would find nothing in the log.
        QLoggingCategory::setFilterRules(QStringLiteral("repair.info=true"));
    }
    void TearDown() override
    {
        // If SetUp stopped before the handler was installed, previousHandler is still null, and
        // passing null to Qt restores its default handler.
        qInstallMessageHandler(previousHandler);
        // A test may have installed a source that refers to its own local variables; it must not
        // outlive that test.
        repairprocess::detail::setHostMemorySource({});
    }

    // Must run before the launch. Each command, the last one too, ends in a newline; a later call
    // truncates the file, so one test can run several scripts in turn.
    void script(const QStringList& lines)
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n').toUtf8() + '\n');
    }

    // The worker writes this file before it reads its script, so the list is complete even when
    // the script crashes or is killed. An empty list means the file could not be opened, as when
    // no worker has started. A file from an earlier run in the same test stays until the next
    // start overwrites it.
    QStringList args() const
    {
        QFile f(output + ".args");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Returns a null string both when the option is absent and when it comes last with no value
    // after it.
    QString argAfter(const QString& option) const
    {
        const QStringList a = args();
        const int i = a.indexOf(option);
        return i >= 0 && i + 1 < a.size() ? a[i + 1] : QString();
    }

    // Takes the log mutex itself, and std::mutex is not recursive, so a caller must not already
    // hold it.
    static bool logged(QtMsgType type, const QString& part)
    {
        std::lock_guard lock(g_logMutex);
        for (const auto& c : g_log)
            if (c.type == type && c.text.contains(part))
                return true;
        return false;
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString input, output;
    QtMessageHandler previousHandler = nullptr;
};

TEST(RepairProcessStages, StagePercentTable)
{
    struct Case
    {
        unsigned stage;
        float fraction;
        int percent;
    };
    // The rows fix the range of a stage and its edges. Stage 5 spans 55 to 60, so a fraction of
    // 2.0 is clamped to 60 and -1.0 to 55. A stage past 6, a NaN or an infinite fraction gives -1,
    // meaning no percent.
    const Case cases[] = {
        {0, 0.0f, 2},  {0, 1.0f, 5},   {3, 0.5f, 37},  {4, 1.0f, 90},  {5, 2.0f, 60},
        {5, -1.0f, 55}, {6, 0.5f, 91}, {7, 0.5f, -1},
        {0, std::numeric_limits<float>::quiet_NaN(), -1}, {2, std::numeric_limits<float>::infinity(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repairprocess::stagePercent(c.stage, c.fraction), c.percent) << c.stage << " " << c.fraction;
}

TEST_F(RepairProcessTest, InvalidOptionsStartNothing)
{
    script({"exit 0"});
    std::atomic<bool> cancel{true};
    struct Case
    {
        const char* what;
        graph::RepairOptions options;
        bool cancelled;
    };
    // Each case starts from default options and spoils one field, so a refusal can only come from
    // that field.
    std::vector<Case> cases(4);
    cases[0] = {"zero budget", {}, false};
    cases[0].options.timeoutMs = 0;
    cases[1] = {"NaN voxel", {}, false};
    cases[1].options.voxelMm = std::numeric_limits<double>::quiet_NaN();
    cases[2] = {"negative voxel", {}, false};
    cases[2].options.voxelMm = -0.1;
    cases[3] = {"already cancelled", {}, true};
    cases[3].options.cancelFlag = &cancel;
    for (const Case& c : cases) {
        const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, c.options, {});
        EXPECT_EQ(r.code, 9) << c.what;
        EXPECT_EQ(r.cancelled, c.cancelled) << c.what;
        // The worker records its arguments before anything else, so a missing file proves that no
        // process was started. Code 9 alone would not, as a crashed worker gives it too.
        EXPECT_FALSE(QFile::exists(output + ".args")) << c.what;
    }
}

TEST_F(RepairProcessTest, CommandLineInOrder)
{
    script({"write", "exit 0"});
    // A cancel file left over from an earlier run would make a polling worker take it for a
    // request and stop at once.
    QFile stale(dir->filePath("cancel"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    graph::RepairOptions options;
    // 0.15 has no exact binary form. Written with 17 significant digits it becomes
    // 0.14999999999999999, which reads back as the same double.
    options.voxelMm = 0.15;
    options.memoryBudgetBytes = 1ull << 30;
    options.voxelReconstruction = false;
    options.timeoutMs = 60000;
    const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, options, {});
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.cancelled);
    const QStringList expected{input,
                               output,
                               "--timeout-ms",
                               "60000",
                               "--cancel-file",
                               QDir(dir->path()).absolutePath() + "/cancel",
                               "--memory-budget-bytes",
                               "1073741824",
                               "--parent-pid",
                               QString::number(QCoreApplication::applicationPid()),
                               "--voxel-mm",
                               "0.14999999999999999",
                               "--mesh-only"};
    EXPECT_EQ(args(), expected);
    // The stale cancel file was removed before the start.
    EXPECT_FALSE(QFile::exists(dir->filePath("cancel")));

    // This start overwrites the recorded arguments, so the checks below see the inspection's
    // command line alone.
    const auto i = repairprocess::inspect(TES_FAKE_TOLVIK, input, output, graph::RepairOptions());
    EXPECT_EQ(i.code, 0);
    EXPECT_EQ(args().last(), "--inspect");
    EXPECT_FALSE(args().contains("--voxel-mm"));
    EXPECT_FALSE(args().contains("--mesh-only"));
}

// The grid of a model's placement goes to a repair, after the voxel size;
// an inspection has no seams to stitch and is not told it.
TEST_F(RepairProcessTest, TheGridOfThePlacementGoesToARepairOnly)
{
    script({"write", "exit 0"});
    graph::RepairOptions options;
    options.voxelMm = 0.5;
    // This is 2 to the power -10, exact in binary, so its text below is short and has no rounding
    // tail.
    options.gridMm = 0.0009765625;
    options.timeoutMs = 60000;
    EXPECT_EQ(repairprocess::run(TES_FAKE_TOLVIK, input, output, options, {}).code, 0);
    const QStringList repair = args();
    const auto at = repair.indexOf("--grid-mm");
    ASSERT_GE(at, 0) << repair.join(' ').toStdString();
    EXPECT_EQ(repair.value(at + 1), "0.0009765625");
    // The voxel option and its value take two places, so the grid option must follow directly
    // after them.
    EXPECT_EQ(repair.indexOf("--voxel-mm") + 2, at);
    EXPECT_EQ(repairprocess::inspect(TES_FAKE_TOLVIK, input, output, options).code, 0);
    EXPECT_FALSE(args().contains("--grid-mm"));
    // A grid of zero stands for no grid: the option is left out rather than sent as 0.
    options.gridMm = 0.0;
    EXPECT_EQ(repairprocess::run(TES_FAKE_TOLVIK, input, output, options, {}).code, 0);
    EXPECT_FALSE(args().contains("--grid-mm"));
}

TEST_F(RepairProcessTest, MemoryBudgetFromTheHost)
{
    script({"exit 0"});
    struct Case
    {
        unsigned long long available;
        int code;
        const char* budget;
    };
    // The budget is three quarters of the available memory, at most 8 GiB: 8 GiB gives 6 GiB,
    // while 64 GiB would give 48 and is cut to 8. With 80 MiB the share is 60 MiB, which is too
    // little to start, so the result is code 3.
    const Case cases[] = {
        {8ull << 30, 0, "6442450944"},
        {64ull << 30, 0, "8589934592"},
        {80ull << 20, 3, nullptr},
    };
    for (const Case& c : cases) {
        // The earlier cases leave this file behind, and the last case relies on its absence.
        QFile::remove(output + ".args");
        // The second number of the pair is the one that counts: 8 GiB yields 6 GiB, whereas the
        // doubled first number would yield the 8 GiB cap.
        repairprocess::detail::setHostMemorySource([&] { return std::make_pair(c.available * 2, c.available); });
        const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, graph::RepairOptions(), {});
        EXPECT_EQ(r.code, c.code) << c.available;
        if (c.budget) {
            EXPECT_EQ(argAfter("--memory-budget-bytes"), QString::fromLatin1(c.budget));
        } else {
            EXPECT_EQ(r.errorOutput, QByteArray("Insufficient available memory to start repair."));
            EXPECT_FALSE(QFile::exists(output + ".args"));
        }
    }
    EXPECT_EQ(repairprocess::defaultMemoryBudget(80ull << 20), 62914560ull);
}

TEST_F(RepairProcessTest, PhasesAndPercentNeverFalls)
{
    // Stage 3 at half gives 37 and stage 4 at its end gives 90. Stage 5 at half lies between 55
    // and 60, below what was already shown, so it may change the phase but not lower the percent.
    // Stage 9 and the NaN fraction must add neither a phase nor a percent.
    script({"out REPAIR_PROGRESS 3 0.5 10 rebuild", "out REPAIR_PROGRESS 4 1.0 20 colours",
            "out REPAIR_PROGRESS 5 0.5 30 validate", "out REPAIR_PHASE 11 40", "out REPAIR_PHASE 12 50",
            "out REPAIR_PROGRESS 4 1.0 60 colours", "out REPAIR_PROGRESS 9 0.5 70 bad",
            "out REPAIR_PROGRESS 2 nan 70 bad", "out free text", "write", "exit 0"});
    std::vector<RepairPhase> phases;
    std::vector<int> percents;
    graph::RepairOptions options;
    options.onPhase = [&](RepairPhase p, long long) { phases.push_back(p); };
    const auto r =
        repairprocess::run(TES_FAKE_TOLVIK, input, output, options, [&](int p) { percents.push_back(p); });
    EXPECT_EQ(r.code, 0);
    ASSERT_FALSE(percents.empty());
    for (std::size_t i = 1; i < percents.size(); ++i)
        EXPECT_GE(percents[i], percents[i - 1]);
    EXPECT_EQ(percents.front(), 37);
    EXPECT_EQ(percents.back(), 90);
    // Phase 11 after ValidatingGeometry brings TransferringColors first;
    // stage 4 keeps the texture phase the worker announced.
    const std::vector<RepairPhase> expected{RepairPhase::RebuildingMesh, RepairPhase::TransferringColors,
                                            RepairPhase::ValidatingGeometry, RepairPhase::TransferringColors,
                                            RepairPhase::PreparingTextureIndex, RepairPhase::MatchingTextureSurfaces,
                                            RepairPhase::MatchingTextureSurfaces};
    EXPECT_EQ(phases, expected);
    EXPECT_TRUE(logged(QtInfoMsg, "free text"));
}

TEST_F(RepairProcessTest, ExitCodes)
{
    struct Case
    {
        const char* last;
        int code;
        bool cancelled;
        bool timedOut;
    };
    // No cancel flag is set here, so the flags follow from the exit code alone: 4 marks a timeout
    // and 5 a cancel. A crash leaves no usable exit code and is reported as 9.
    const Case cases[] = {
        {"exit 0", 0, false, false}, {"exit 3", 3, false, false}, {"exit 4", 4, false, true},
        {"exit 5", 5, true, false},  {"exit 7", 7, false, false}, {"crash", 9, false, false},
    };
    for (const Case& c : cases) {
        script({c.last});
        const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, graph::RepairOptions(), {});
        EXPECT_EQ(r.code, c.code) << c.last;
        EXPECT_EQ(r.cancelled, c.cancelled) << c.last;
        EXPECT_EQ(r.timedOut, c.timedOut) << c.last;
    }
}

TEST_F(RepairProcessTest, StartFailure)
{
    const auto r = repairprocess::run(dir->filePath("no-such-program"), input, output, graph::RepairOptions(), {});
    EXPECT_EQ(r.code, 9);
    // No worker ran that could have written to stderr, so this text must come from the launcher.
    EXPECT_FALSE(r.errorOutput.isEmpty());
    EXPECT_TRUE(logged(QtWarningMsg, "Tolvik start failed:"));
}

TEST_F(RepairProcessTest, CancelHonouredByTheWorker)
{
    // The progress line triggers onPhase, which sets the flag; the cancel file then appears and
    // the watching worker exits with 5. If the request never arrived, the watch would run out and
    // the script would end with 0.
    script({"out REPAIR_PROGRESS 1 0.5 1 x", "watch 60000", "exit 0"});
    std::atomic<bool> cancel{false};
    graph::RepairOptions options;
    options.cancelFlag = &cancel;
    std::vector<RepairPhase> phases;
    // Cancelled once the worker runs and reports, not after a fixed time a
    // slow start could outlast.
    options.onPhase = [&](RepairPhase p, long long) {
        phases.push_back(p);
        cancel = true;
    };
    QElapsedTimer clock;
    clock.start();
    const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, options, {});
    EXPECT_EQ(r.code, 5);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(QFile::exists(dir->filePath("cancel")));
    ASSERT_FALSE(phases.empty());
    EXPECT_NE(std::find(phases.begin(), phases.end(), RepairPhase::CancellingRepair), phases.end());
}

TEST_F(RepairProcessTest, CancelIgnoredKillsAfterTwoSeconds)
{
    // This worker never looks at the cancel file, so only a kill can end it before its minute is
    // over.
    script({"out REPAIR_PROGRESS 1 0.5 1 x", "sleep 60000"});
    std::atomic<bool> cancel{false};
    graph::RepairOptions options;
    options.cancelFlag = &cancel;
    // Cancelled once the worker runs, whatever its start takes.
    options.onPhase = [&](RepairPhase, long long) { cancel = true; };
    QElapsedTimer clock;
    clock.start();
    const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, options, {});
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    // The worker was killed and returned no 5 of its own, so the cancel shows in the cancelled
    // flag and not in the code.
    EXPECT_EQ(r.code, 9);
    EXPECT_GE(elapsed, 2000);
    EXPECT_LT(elapsed, 30000);
}

TEST_F(RepairProcessTest, TimeoutWithUnwritableCancelFileKillsAtOnce)
{
    // A folder in the cancel file's place: it can be neither removed as a
    // file nor written.
    ASSERT_TRUE(QDir(dir->path()).mkdir("cancel"));
    script({"sleep 60000"});
    graph::RepairOptions options;
    // The budget runs out during the sleep. The result must say timedOut and not cancelled, as
    // callers tell the two endings apart by these flags.
    options.timeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, options, {});
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.cancelled);
    EXPECT_LT(clock.elapsed(), 60000);  // the worker's sleep was cut, not waited out
}

TEST_F(RepairProcessTest, FloodsAreCut)
{
    // The raw bytes carry no newline, so the progress text that follows joins them in one line of
    // over 20000 characters. The log may keep at most 8192 of the x's, and of the 100000 bytes on
    // stderr the first 65536 are the limit.
    script({"raw 20000", "err 100000", "out REPAIR_PROGRESS 0 1.0 1 x", "exit 0"});
    const auto r = repairprocess::run(TES_FAKE_TOLVIK, input, output, graph::RepairOptions(), {});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errorOutput.size(), 65536);
    EXPECT_TRUE(logged(QtWarningMsg, "[truncated]"));
    // Locked only after the logged() call above, which takes the same mutex and would otherwise
    // deadlock.
    std::lock_guard lock(g_logMutex);
    for (const auto& c : g_log) {
        if (c.text.contains("[truncated]")) {
            EXPECT_LE(c.text.count('x'), 8192);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
