#include "TestApp.h"

#include "slice/BraEngine.h"

#include "logging/RunFolder.h"
#include "logging/SliceJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// Collects the progress reports of one slice.
struct Progress {
    // Guards the reports, which the slicing thread adds while a stopper thread waits for them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> reports;
    QString goFile; // created at the first report: the fake engine's go-ahead

    // The engine takes a plain function and a user pointer, so the object comes back through that
    // pointer.
    static void callback(int percent, void* user)
    {
        auto* self = static_cast<Progress*>(user);
        std::lock_guard lock(self->mutex);
        self->reports.push_back(percent);
        // Creating the file lets a script that waits for it go on. Later reports open it again,
        // which changes nothing for the script.
        if (!self->goFile.isEmpty()) {
            QFile go(self->goFile);
            go.open(QIODevice::WriteOnly);
        }
        self->changed.notify_all();
    }
    // Returns once the latest report has reached the percentage, or after 60 seconds without
    // saying which. A stopper thread therefore goes on to stop the run even if the report never
    // comes, and the test can't hang on it.
    void waitFor(int percent)
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60),
                         [&] { return !reports.empty() && reports.back() >= percent; });
    }
};

class EngineClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_paths.enginePath = TES_FAKE_ENGINE;
        m_paths.pathDir = QFileInfo(TES_FAKE_ENGINE).absolutePath();
        m_paths.resourceDir = m_dir.path();
        m_paths.outputDir = m_dir.path();
        m_paths.jobFile = m_dir.filePath("job.prx");
        m_paths.imageListJson = m_dir.filePath("job.prx.images.json");
        m_job = tes::slice::create({});
        // Progress is mapped onto 10 to 100: layer 1 of 4 gives about 32 and layer 1 of 2 gives
        // 55, which the waits below rely on.
        m_engine.setCallback(&Progress::callback, &m_progress, 10, 100);
    }

    // Replaces the previous script. The file closes when the function returns, so the text is on
    // disk before the engine starts.
    void script(const QByteArray& text)
    {
        QFile file(m_paths.jobFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Failures and process records go to the job of the current scope, so slice() must run inside
    // it.
    int run()
    {
        tes::slice::Scope scope(m_job);
        return m_engine.slice(m_paths);
    }

    QString reason() const { return m_job->firstFailure.value("reason").toString(); }
    // Needs at least one process record; last() may not be called on an empty array.
    QJsonObject lastProcess() const { return m_job->processes.last().toObject(); }

    // Members are destroyed in reverse order: the engine goes before the progress object it points
    // to, and the folder with the script goes last.
    QTemporaryDir m_dir;
    Ambrine::SliceParamPath m_paths;
    tes::slice::JobPtr m_job;
    Progress m_progress;
    Ambrine::BraEngine m_engine;
};

} // namespace

TEST_F(EngineClient, SuccessfulRunReportsTenToHundred)
{
    // The script reports layer 0 and then waits for this file, so the first report of 10 is seen
    // before any layer advances.
    m_progress.goFile = m_dir.filePath("go");
    script("out slice: 0/40\nwaitfile go\nprogress 40\nout CMYKWTSResult: 1-2-3-4-5-6-7\nout ChannelTotals: 2\nout ChannelResult: 8-9-\n"
           "out ChannelIntervalResult: 3-4-\n");
    EXPECT_EQ(run(), 0);
    const std::vector<int>& reports = m_progress.reports;
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), 10);
    EXPECT_EQ(reports.back(), 100);
    // Stops before the last pair, because 100 is reported twice and would break the strict rise.
    for (std::size_t i = 1; i + 1 < reports.size(); ++i)
        EXPECT_LT(reports[i - 1], reports[i]);
    EXPECT_EQ(reports[reports.size() - 2], 100); // the last poll saw 40/40, then the final report

    int layer = 0;
    EXPECT_EQ(m_engine.sliceCurrentLayer(layer), 40);
    EXPECT_EQ(layer, 40);
    std::vector<std::int64_t> cmykwts;
    std::vector<std::int32_t> channel, interval;
    m_engine.getEstimateResult(cmykwts, channel, interval);
    EXPECT_EQ(cmykwts, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(channel, (std::vector<std::int32_t>{8, 9}));
    // The script gives two intervals, yet the list holds a third entry of 0.
    EXPECT_EQ(interval, (std::vector<std::int32_t>{3, 4, 0}));

    EXPECT_TRUE(m_job->firstFailure.isEmpty());
    ASSERT_EQ(m_job->processes.size(), 1);
    const QJsonObject record = lastProcess();
    EXPECT_EQ(record["exit_code"].toInt(), 0);
    EXPECT_EQ(record["exit_status"].toInt(), 0);
    EXPECT_EQ(record["current_layer"].toInt(), 40);
    EXPECT_EQ(record["total_layers"].toInt(), 40);
    EXPECT_FALSE(record["stop_requested"].toBool());
    EXPECT_GT(record["pid"].toDouble(), 0);
    EXPECT_EQ(record["name"].toString(), "ambrine");

    // Clearing returns the old count, and the next query finds 0.
    EXPECT_EQ(m_engine.clearCurrentLayer(), 40);
    EXPECT_EQ(m_engine.sliceCurrentLayer(layer), 0);
    EXPECT_EQ(layer, 0);
}

TEST_F(EngineClient, QuietSpellIsNoProcessError)
{
    // Longer than one poll of the output: the poll's timeout is the client's
    // own, and a run that ends well records no process error.
    script("sleep 1300\nprogress 2\n");
    EXPECT_EQ(run(), 0);
    const QJsonObject record = lastProcess();
    EXPECT_EQ(record["exit_code"].toInt(), 0);
    EXPECT_EQ(record["process_error_code"].toInt(), 5); // QProcess::UnknownError: none
    EXPECT_EQ(record["process_error"].toString().toStdString(), "Unknown error");
    EXPECT_TRUE(m_job->firstFailure.isEmpty());
}

TEST_F(EngineClient, ResultCodesOfEndedRuns)
{
    // An error line from the engine is recorded while it runs and so comes first; the bad exit or
    // crash then becomes the second failure. An empty string means that none is expected.
    struct Case {
        QByteArray script;
        int result;
        QString firstFailure;
        QString secondFailure;
    };
    // The result follows the text of the error line and not the exit code: 255 goes with 4 to 8
    // and also with -1. The text is case sensitive, as BAD_ALLOC gives 6 and bad_alloc gives -1. A
    // known error line also outranks a crash after it, which gives 8.
    const Case cases[] = {
        {"out ambrine_error: LOAD_CONFIG_FAILED\nexit 255\n", 4, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"out ambrine_error: LOAD_MODEL_FAILED\nexit 255\n", 5, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"progress 3\nout ambrine_error: BAD_ALLOC\nexit 255\n", 6, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"out ambrine_error: CONVERT_CMYK_FAILED\nexit 255\n", 7, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"out ambrine_error: SAVE_TZL_FAILED\nexit 255\n", 8, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"out ambrine_error: PARSE_OPTION_FAILED\nexit 1\n", 9, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"out ambrine_error: bad_alloc\nexit 255\n", -1, "ENGINE_REPORTED_ERROR", "ENGINE_FAILED"},
        {"progress 5\nexit 3\n", -1, "ENGINE_FAILED", ""},
        {"progress 5\ncrash\n", -1, "PROCESS_CRASHED", ""},
        {"raw ambrine_error: SAVE_TZL_FAILED\ncrash\n", 8, "ENGINE_REPORTED_ERROR", "PROCESS_CRASHED"},
        // An error line followed by a normal exit still counts as success.
        {"out ambrine_error: BAD_ALLOC\nexit 0\n", 0, "ENGINE_REPORTED_ERROR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // Failures would add up in a shared job. The engine object is kept over all cases, so each
        // run must also clear what the last one left.
        m_job = tes::slice::create({});
        script(c.script);
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(reason(), c.firstFailure);
        const QJsonArray secondary = m_job->secondaryFailures;
        EXPECT_EQ(secondary.isEmpty() ? QString() : secondary[0].toObject()["reason"].toString(), c.secondFailure);
        EXPECT_EQ(m_job->processes.size(), 1);
        // Starts at -1 so that the 0 below must have been written by the call.
        int layer = -1;
        if (c.result != 0) {
            EXPECT_EQ(m_engine.sliceCurrentLayer(layer), 0);
            EXPECT_EQ(layer, 0);
        }
    }
}

TEST_F(EngineClient, EngineErrorRecordCarriesCodeAndLayers)
{
    script("out slice: 2/9\nout ambrine_error: LOAD_MODEL_FAILED\nexit 255\n");
    EXPECT_EQ(run(), 5);
    const QJsonObject details = m_job->firstFailure["details"].toObject();
    EXPECT_EQ(details["engine_error"].toString(), "LOAD_MODEL_FAILED");
    // The details keep the return code and the layers reached, 2 of 9, even though the engine's
    // own counter is back at 0 after a failed run.
    EXPECT_EQ(details["return_code"].toInt(), 5);
    EXPECT_EQ(details["current_layer"].toInt(), 2);
    EXPECT_EQ(details["total_layers"].toInt(), 9);
    EXPECT_EQ(lastProcess()["exit_code"].toInt(), 255);
}

TEST_F(EngineClient, MissingProgramDoesNotStart)
{
    m_paths.enginePath = m_dir.filePath("no-such-engine");
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(reason(), "PROCESS_START_FAILED");
    EXPECT_TRUE(m_job->secondaryFailures.isEmpty());
    const QJsonObject details = m_job->firstFailure["details"].toObject();
    EXPECT_EQ(details["executable"].toString(), m_paths.enginePath);
    EXPECT_EQ(details["error_code"].toInt(), 0); // QProcess::FailedToStart
    ASSERT_EQ(m_job->processes.size(), 1);
    // A failed start still leaves a process record, with a pid of 0, but no progress, not even the
    // opening 10.
    EXPECT_EQ(lastProcess()["pid"].toDouble(), 0);
    EXPECT_FALSE(lastProcess()["stop_requested"].toBool());
    EXPECT_TRUE(m_progress.reports.empty());
}

TEST_F(EngineClient, AbortFromAnotherThreadKillsTheEngine)
{
    script("out CMYKWTSResult: 1-2-3-4-5-6-7\nout ChannelTotals: 1\nout ChannelResult: 5-\nout slice: 1/4\nhang\n");
    std::thread stopper([this] {
        // Layer 1 of 4 gives about 32, so passing 30 means the layer line has been read, and with
        // it the totals before it. The abort thus has something to clear.
        m_progress.waitFor(30);
        m_engine.abortSlice();
    });
    const int result = run();
    // The thread uses the fixture, so it must end before the test does.
    stopper.join();
    EXPECT_EQ(result, 1);
    int layer = -1;
    EXPECT_EQ(m_engine.sliceCurrentLayer(layer), 0);
    EXPECT_EQ(layer, 0);
    std::vector<std::int64_t> cmykwts;
    std::vector<std::int32_t> channel, interval;
    m_engine.getEstimateResult(cmykwts, channel, interval);
    EXPECT_TRUE(cmykwts.empty() && channel.empty() && interval.empty());
    EXPECT_TRUE(m_job->firstFailure.isEmpty());
    ASSERT_EQ(m_job->processes.size(), 1);
    EXPECT_TRUE(lastProcess()["stop_requested"].toBool());
    // 1 is QProcess::CrashExit, the status of a child that was killed.
    EXPECT_EQ(lastProcess()["exit_status"].toInt(), 1);
}

TEST_F(EngineClient, OutsideStopFlagAlreadySetStartsNothing)
{
    std::atomic<bool> stop{true};
    m_engine.setAbortFlag(&stop);
    // This command would write invocation.txt, so the missing file shows that no child ran.
    script("dump\n");
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(m_job->processes.isEmpty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("invocation.txt")));

    // Cleared, the flag lets the next run through; a stop before slice() via
    // abortSlice() does not carry over into it.
    stop = false;
    // Called while nothing runs, so it has no slice to stop.
    m_engine.abortSlice();
    EXPECT_EQ(run(), 0);
}

TEST_F(EngineClient, OutsideStopFlagDuringRun)
{
    std::atomic<bool> stop{false};
    m_engine.setAbortFlag(&stop);
    script("out slice: 1/2\nhang\n");
    std::thread stopper([&] {
        // Layer 1 of 2 gives 10 + 90 / 2 = 55, so the flag is raised while the child hangs.
        m_progress.waitFor(55);
        stop = true;
    });
    EXPECT_EQ(run(), 1);
    stopper.join();
    EXPECT_TRUE(lastProcess()["stop_requested"].toBool());
}

TEST_F(EngineClient, CommandLineAndPathReachTheEngine)
{
    script("dump\n");
    EXPECT_EQ(run(), 0);
    QFile file(m_dir.filePath("invocation.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Builds the expected dump: one line for each argument in order, then the search path with the
    // engine's folder in front of the inherited one.
    QStringList expected;
    for (const QString& argument : Ambrine::BraCaller::engineArguments(m_paths))
        expected << "arg " + argument;
    expected << "PATH " + m_paths.pathDir + ":" + qEnvironmentVariable("PATH");
    EXPECT_EQ(lines, expected);
}

// The engine's layer blocks lie in the run's folder: a killed engine leaves
// them there, and they go with the folder when the run ends.
TEST_F(EngineClient, AKilledEnginesBlocksGoWithTheRunsFolder)
{
    // The user's temporary folder, of this test alone.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // An empty temporary folder of its own lets the test show below that nothing was written
    // there.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("tmp"));
    qputenv("TMPDIR", m_dir.filePath("tmp").toLocal8Bit());
    QString blocks;
    {
        // The folder object is confined to this block; its end removes the folder, which the check
        // after the block relies on.
        const tes::log::RunFolder folder(m_dir.path());
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        m_paths.workDir = folder.path();
        std::atomic<bool> stop{false};
        m_engine.setAbortFlag(&stop);
        script("block\nout slice: 1/2\nhang\n");
        std::thread stopper([&] {
            // The script makes its blocks before it reports the layer, so they exist by the time
            // the child is killed.
            m_progress.waitFor(55);
            stop = true;
        });
        EXPECT_EQ(run(), 1);
        stopper.join();
        // The flag is local to this block, so the engine drops its pointer before the flag is
        // gone.
        m_engine.setAbortFlag(nullptr);
        blocks = folder.path() + QStringLiteral("/.Tessaro-%1/.Ambrine0/0").arg(::geteuid());
        EXPECT_TRUE(QFileInfo::exists(blocks));
        EXPECT_TRUE(QDir(m_dir.filePath("tmp")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    EXPECT_FALSE(QFileInfo::exists(blocks));
    // A null value means the variable was not set before, which is not the same as set but empty.
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

TEST_F(EngineClient, TotalsStayUntilAFullSetArrives)
{
    script("out CMYKWTSResult: 1-2-3-4-5-6-7\nout ChannelTotals: 1\nout ChannelResult: 4-\n");
    EXPECT_EQ(run(), 0);
    // Six values are not a full set of seven, so the totals of the first run stay, while the
    // channel list ends up empty.
    script("out CMYKWTSResult: 9-9-9-9-9-9\n");
    EXPECT_EQ(run(), 0);
    std::vector<std::int64_t> cmykwts;
    std::vector<std::int32_t> channel, interval;
    m_engine.getEstimateResult(cmykwts, channel, interval);
    EXPECT_EQ(cmykwts, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(channel.empty());
}

TEST(EngineRunner, NeverStartedRunnerReportsNothing)
{
    Ambrine::BraCaller caller;
    float percent = 0;
    int layer = 0, layers = 0;
    std::vector<std::int64_t> a;
    std::vector<std::int32_t> b, c;
    // All queries must work without a child: no running state, no normal exit and a return value
    // of -1.
    EXPECT_FALSE(caller.isRunning(percent, layer, layers, a, b, c));
    EXPECT_EQ(caller.wait(), 0);
    EXPECT_FALSE(caller.isNormalExit());
    EXPECT_EQ(caller.getSliceReturnValue(), -1);
    EXPECT_EQ(caller.getCommandParameter("x"), QStringList{"x"});
}

namespace {
// A runner started on the fake engine with `script`, recording into `job`.
void startOnScript(Ambrine::BraCaller& caller, const QTemporaryDir& dir, const QByteArray& script)
{
    ensureTestApp();
    Ambrine::SliceParamPath paths;
    paths.enginePath = TES_FAKE_ENGINE;
    paths.jobFile = dir.filePath("job.prx");
    paths.outputDir = dir.path();
    QFile file(paths.jobFile);
    // A failed assertion leaves just this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    // The script must be closed and on disk before the child reads it.
    file.close();
    ASSERT_EQ(caller.start(paths), 0);
}
} // namespace

TEST(EngineRunner, EndedChildIsReportedOnceMoreThenNot)
{
    QTemporaryDir dir;
    auto job = tes::slice::create({});
    tes::slice::Scope scope(job);
    Ambrine::BraCaller caller;
    startOnScript(caller, dir, "out slice: 5/5\nraw slice: 6/6");
    float percent = 0;
    int layer = 0, layers = 0;
    std::vector<std::int64_t> a;
    std::vector<std::int32_t> b, c;
    // Polls until the child is reported as ended; each call also hands over the latest layer
    // numbers.
    while (caller.isRunning(percent, layer, layers, a, b, c)) {
    }
    EXPECT_EQ(layer, 6); // the unterminated last line counts
    // Asking again after the end still gives false and leaves the layers at 6.
    EXPECT_FALSE(caller.isRunning(percent, layer, layers, a, b, c));
    EXPECT_EQ(layers, 6);
    caller.wait();
    EXPECT_TRUE(caller.isNormalExit());
    EXPECT_EQ(job->processes.size(), 1);
}

TEST(EngineRunner, DestroyingARunnerStopsItsChild)
{
    QTemporaryDir dir;
    auto job = tes::slice::create({});
    {
        // The scope is declared before the runner and so outlives it: the runner's destructor
        // stops the child while the job is still current, and the process record lands in it.
        tes::slice::Scope scope(job);
        Ambrine::BraCaller caller;
        startOnScript(caller, dir, "hang\n");
    }
    ASSERT_EQ(job->processes.size(), 1);
    EXPECT_TRUE(job->processes[0].toObject()["stop_requested"].toBool());
    // Stopping a child on purpose is not recorded as a failure.
    EXPECT_TRUE(job->firstFailure.isEmpty());
}
