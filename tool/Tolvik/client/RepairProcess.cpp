/*
 * Runs the repair worker as a child process and turns its output lines into phases and percentages
 * for the caller, and its exit into a Result. run and inspect each use a fresh Runner for one
 * start: it checks the options and the memory budget, launches, polls until the worker ends, then
 * settles the outcome. Polling, parsing and callbacks all happen on the calling thread, which
 * stays blocked meanwhile. A stop is requested through a file beside the input, followed by a kill
 * if the worker does not end in time. The replaceable host memory source is the one state shared
 * between runs, guarded by a mutex.
 */
#include <tolvikclient/RepairProcess.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "common/HostMemory.h"
#include "logging/ProcessOutput.h"

Q_LOGGING_CATEGORY(tesRepairProcessLog, "repair")

namespace repairprocess {

namespace {

// Largest unfinished stdout line kept while waiting for its newline, in bytes.
constexpr int kLineLimit = 8192;
constexpr int kErrorTail = 65536;
// 64 MiB; a smaller budget ends the run before a process is created.
constexpr unsigned long long kMinimumBudget = 64ull << 20;
constexpr long long kKillGraceMs = 2000;

std::mutex g_sourceMutex;
std::function<std::pair<unsigned long long, unsigned long long>()> g_hostMemory;

// The source is called with the mutex held, so it must not call setHostMemorySource itself: the
// mutex is not recursive and would deadlock.
std::pair<unsigned long long, unsigned long long> hostMemory()
{
    std::lock_guard lock(g_sourceMutex);
    return g_hostMemory ? g_hostMemory() : tessaro::hostMemory();
}

bool isSet(const std::atomic<bool>* flag)
{
    return flag && flag->load();
}

const char* boolText(bool b)
{
    return b ? "true" : "false";
}

// Maps the worker's stage numbers to phases. The numbers are identifiers, not an order: by the
// ranges in stagePercent, stage 5 comes before stage 4.
graph::RepairPhase phaseOfStage(unsigned stage, graph::RepairPhase current)
{
    using P = graph::RepairPhase;
    switch (stage) {
    case 0: return P::CheckingInput;
    case 1: return P::InspectingMesh;
    case 2: return P::ClosingHoles;
    case 3: return P::RebuildingMesh;
    case 4:
        // The texture phases the worker announced itself stay.
        if (current == P::PreparingTextureIndex || current == P::MatchingTextureSurfaces ||
            current == P::ProjectingTextureCoordinates)
            return current;
        return P::TransferringColors;
    case 5: return P::ValidatingGeometry;
    default: return P::LoadingRepairedMesh;
    }
}

// One run's state, shared by the poll loop and the output reader.
class Runner
{
public:
    // Both arguments are kept as references, so they must outlive the Runner. Nothing resets the
    // members below, so one Runner serves one start.
    Runner(const graph::RepairOptions& options, const std::function<void(int)>& progress)
        : m_options(options), m_progress(progress)
    {
    }

    Result start(const QString& program, const QString& inputPath, const QString& outputPath, bool inspectMode);

private:
    bool optionsAllowStart();
    unsigned long long memoryBudget() const;
    QStringList workerArguments(const QString& inputPath, const QString& outputPath, const QString& cancelPath,
                                unsigned long long budget, bool inspectMode) const;
    bool launch(QProcess& process, const QString& program, const QStringList& args);
    void watch(QProcess& process, const QString& cancelPath);
    void signalStop(const QString& cancelPath, long long now);
    void reportWhileRunning(long long now);
    void settleResult(const QProcess& process);
    void drain(QProcess& process);
    void handleLine(const QByteArray& line);
    void reportProgress(int percent, long long now)
    {
        m_progress(percent);
        m_lastReported = percent;
        m_lastReportTime = now;
    }
    bool stopped() const { return m_result.cancelled || m_result.timedOut; }

    const graph::RepairOptions& m_options;
    const std::function<void(int)>& m_progress;
    Result m_result;
    // Time base for every `now` in this class: milliseconds since just before the launch.
    QElapsedTimer m_clock;
    graph::RepairPhase m_phase = graph::RepairPhase::CheckingInput;
    int m_lastPercent = 0;
    // -1 matches no percentage and no stage, so a first report of 0 and a first stage 0 both count
    // as changes.
    int m_lastReported = -1;
    int m_lastStage = -1;
    // A full interval in the past, so the first report is due at once: at 0 ms, 0 - (-1000)
    // already reaches 1000.
    long long m_lastPhaseTime = -1000;
    long long m_lastReportTime = -1000;
    // Output received but not yet ended by a newline; it carries a split line from one drain to
    // the next.
    QByteArray m_stdout;
    bool m_stopSignalled = false;
    long long m_stopTime = 0;
    tes::log::ProcessOutput* m_output = nullptr;
};

Result Runner::start(const QString& program, const QString& inputPath, const QString& outputPath, bool inspectMode)
{
    if (!optionsAllowStart())
        return m_result;
    const QString cancelPath = QFileInfo(inputPath).absolutePath() + QStringLiteral("/cancel");
    // The name is fixed per folder, so a file left by an earlier run would stop the new worker.
    QFile::remove(cancelPath);
    const unsigned long long budget = memoryBudget();
    if (budget < kMinimumBudget) {
        // The same code the worker itself uses for lack of memory, so callers handle both cases
        // alike.
        m_result.code = 3;
        m_result.errorOutput = QByteArrayLiteral("Insufficient available memory to start repair.");
        return m_result;
    }

    // Started before the launch, so the time spent starting the process counts towards the limit.
    m_clock.start();
    QProcess process;
    if (!launch(process, program, workerArguments(inputPath, outputPath, cancelPath, budget, inspectMode)))
        return m_result;
    qCInfo(tesRepairProcessLog).noquote() << "Tolvik started: pid" << process.processId() << "inspection"
                                          << boolText(inspectMode) << "timeout_ms" << m_options.timeoutMs;
    tes::log::ProcessOutput output(QStringLiteral("Tolvik"), tesRepairProcessLog(), {});
    // Points at a local: it is cleared again below, before `output` goes out of scope, and drain
    // checks it for null.
    m_output = &output;
    watch(process, cancelPath);
    // Picks up what arrived between the last read in watch and the end of the process. A last line
    // without a newline is logged below but not parsed as progress.
    drain(process);
    if (!m_stdout.isEmpty())
        qCInfo(tesRepairProcessLog).noquote() << "Tolvik stdout:" << QString::fromUtf8(m_stdout);
    output.finish(output.stdoutChannel, false);
    output.finish(output.stderrChannel, true);
    output.flushProgress();
    m_output = nullptr;
    settleResult(process);
    return m_result;
}

// A cancelled run, no time at all or an unusable voxel size start nothing.
bool Runner::optionsAllowStart()
{
    // Checked first, so a run cancelled in advance is reported as cancelled even if its other
    // options are unusable too.
    if (isSet(m_options.cancelFlag)) {
        m_result.cancelled = true;
        return false;
    }
    if (m_options.timeoutMs == 0)
        return false;
    // NaN needs its own test because NaN < 0.0 is false. Zero passes and leaves out --voxel-mm.
    return !(std::isnan(m_options.voxelMm) || std::isinf(m_options.voxelMm) || m_options.voxelMm < 0.0);
}

unsigned long long Runner::memoryBudget() const
{
    // A budget of 0 means none was given; it is then derived from the second value of the memory
    // pair.
    return m_options.memoryBudgetBytes != 0 ? m_options.memoryBudgetBytes : defaultMemoryBudget(hostMemory().second);
}

QStringList Runner::workerArguments(const QString& inputPath, const QString& outputPath, const QString& cancelPath,
                                    unsigned long long budget, bool inspectMode) const
{
    QStringList args{inputPath,
                     outputPath,
                     QStringLiteral("--timeout-ms"),
                     QString::number(m_options.timeoutMs),
                     QStringLiteral("--cancel-file"),
                     cancelPath,
                     QStringLiteral("--memory-budget-bytes"),
                     QString::number(budget)};
    // As a container's first process there is no parent to name: the worker
    // then watches its actual parent.
    const qint64 pid = QCoreApplication::applicationPid();
    if (pid >= 2)
        args << QStringLiteral("--parent-pid") << QString::number(pid);
    // 17 significant digits bring a double through text unchanged.
    if (m_options.voxelMm > 0.0)
        args << QStringLiteral("--voxel-mm") << QString::number(m_options.voxelMm, 'g', 17);
    // Unlike the voxel size, an unusable grid size does not prevent the run; the argument is just
    // left out.
    if (m_options.gridMm > 0.0 && std::isfinite(m_options.gridMm) && !inspectMode)
        args << QStringLiteral("--grid-mm") << QString::number(m_options.gridMm, 'g', 17);
    if (!m_options.voxelReconstruction)
        args << QStringLiteral("--mesh-only");
    if (inspectMode)
        args << QStringLiteral("--inspect");
    return args;
}

bool Runner::launch(QProcess& process, const QString& program, const QStringList& args)
{
    process.setProgram(program);
    process.setArguments(args);
    process.start(QIODevice::ReadWrite);
    // Waits for the start no longer than the run itself may take: a limit of 1200 ms waits 1200
    // ms, a limit of 60000 ms waits 5000.
    const int startWait = static_cast<int>(std::min<unsigned>(m_options.timeoutMs, 5000u));
    if (process.waitForStarted(startWait))
        return true;
    // A failed start is a timeout only if it used up the whole limit; otherwise errorOutput alone
    // tells why. settleResult is not reached on this path.
    m_result.timedOut = m_clock.elapsed() >= static_cast<long long>(m_options.timeoutMs);
    m_result.errorOutput = process.errorString().toUtf8();
    qCWarning(tesRepairProcessLog) << "Tolvik start failed:" << process.errorString();
    process.kill();
    process.waitForFinished(1000);
    return false;
}

// Reads the worker's output until it ends; a cancel or the time limit asks it
// to stop through the cancel file and kills it after a grace period.
void Runner::watch(QProcess& process, const QString& cancelPath)
{
    while (process.state() != QProcess::NotRunning) {
        // Lets QProcess take in output and notice the exit without an event loop. The 100 ms also
        // bound how long a cancel or the time limit waits to be seen while the worker is silent.
        process.waitForReadyRead(100);
        drain(process);
        const long long now = m_clock.elapsed();
        if (!m_stopSignalled &&
            (isSet(m_options.cancelFlag) || now >= static_cast<long long>(m_options.timeoutMs)))
            signalStop(cancelPath, now);
        // Tested after signalStop in the same pass, so a stop time set in the past kills
        // immediately. With a stop at 5000 ms, the kill comes in the first pass at or after 7000
        // ms.
        if (m_stopSignalled && now - m_stopTime >= kKillGraceMs) {
            process.kill();
            process.waitForFinished(2000);
            drain(process);
            break;
        }
        reportWhileRunning(now);
    }
}

void Runner::signalStop(const QString& cancelPath, long long now)
{
    // A cancel wins when the flag is set and the time is up as well, so exactly one of the two is
    // set here.
    m_result.cancelled = isSet(m_options.cancelFlag);
    m_result.timedOut = !m_result.cancelled;
    QFile cancelFile(cancelPath);
    const bool written = cancelFile.open(QIODevice::WriteOnly);
    cancelFile.close();
    m_stopSignalled = true;
    // Without the file the worker cannot notice: kill at once.
    m_stopTime = written ? now : now - kKillGraceMs;
    if (m_options.onPhase)
        m_options.onPhase(graph::RepairPhase::CancellingRepair, now);
    m_lastPhaseTime = now;
}

// Progress at most every 100 ms, and the phase once a second even when the
// worker says nothing, so the caller sees it is still alive.
void Runner::reportWhileRunning(long long now)
{
    if (!stopped() && m_progress && m_lastPercent != m_lastReported && now - m_lastReportTime >= 100)
        reportProgress(m_lastPercent, now);
    if (m_options.onPhase && now - m_lastPhaseTime >= 1000) {
        m_options.onPhase(m_stopSignalled ? graph::RepairPhase::CancellingRepair : m_phase, now);
        if (m_progress)
            reportProgress(m_lastPercent, now);
        m_lastPhaseTime = now;
    }
}

// The worker's exit code names the outcome (3 memory, 4 time limit, 5
// cancelled); the caller's flags and the clock hold where it said nothing.
void Runner::settleResult(const QProcess& process)
{
    const long long elapsed = m_clock.elapsed();
    // The flag is read again, so a cancel that came after the last poll still counts.
    if (isSet(m_options.cancelFlag))
        m_result.cancelled = true;
    if (!m_result.cancelled && elapsed >= static_cast<long long>(m_options.timeoutMs))
        m_result.timedOut = true;
    if (!stopped() && process.exitCode() == 3)
        m_result.code = 3;
    // A killed or crashed worker has no exit code of its own, so it does not replace the code
    // here.
    if (process.exitStatus() == QProcess::NormalExit)
        m_result.code = process.exitCode();
    // The time limit also stops the worker through the cancel file, so it may answer 5 for a
    // timeout. The check on timedOut keeps such a run from being reported as cancelled.
    if (m_result.code == 4)
        m_result.timedOut = true;
    else if (m_result.code == 5 && !m_result.timedOut)
        m_result.cancelled = true;
    qCInfo(tesRepairProcessLog).noquote() << "Tolvik finished" << m_result.code << "elapsed_ms" << elapsed
                                          << "cancelled" << boolText(m_result.cancelled) << "timeout"
                                          << boolText(m_result.timedOut);
}

// Called repeatedly; complete lines go to handleLine in order and the rest waits in m_stdout.
void Runner::drain(QProcess& process)
{
    m_stdout += process.readAllStandardOutput();
    int newline;
    while ((newline = m_stdout.indexOf('\n')) >= 0) {
        const QByteArray line = m_stdout.left(newline);
        m_stdout.remove(0, newline + 1);
        handleLine(line);
    }
    // Without this bound, a worker that writes no newline would grow the buffer for the whole run.
    if (m_stdout.size() > kLineLimit) {
        qCWarning(tesRepairProcessLog).noquote()
            << "Tolvik stdout:" << QString::fromUtf8(m_stdout.left(kLineLimit)) << "[truncated]";
        m_stdout.clear();
    }
    const QByteArray err = process.readAllStandardError();
    if (!err.isEmpty()) {
        if (m_output)
            m_output->append(m_output->stderrChannel, err, true);
        // Keeps the newest bytes: with 65536 held, 100 more push out the oldest 100.
        m_result.errorOutput += err;
        if (m_result.errorOutput.size() > kErrorTail)
            m_result.errorOutput = m_result.errorOutput.right(kErrorTail);
    }
}

void Runner::handleLine(const QByteArray& line)
{
    const long long now = m_clock.elapsed();
    unsigned value = 0;
    float fraction = 0.0f;
    // The number is cast straight to RepairPhase below, so the enum values 11 to 14 are part of
    // the worker's output format and must not be renumbered.
    if (line.startsWith("REPAIR_PHASE ") && std::sscanf(line.constData(), "REPAIR_PHASE %u", &value) == 1 &&
        value >= 11 && value <= 14) {
        // Once stopped, the worker's phases are no longer announced, so they cannot replace
        // CancellingRepair at the caller.
        const bool announce = m_options.onPhase && !stopped();
        // The texture phases belong to the colour transfer; announce it first.
        if (value == 11 && static_cast<int>(m_phase) <= 10 && announce)
            m_options.onPhase(graph::RepairPhase::TransferringColors, now);
        m_phase = static_cast<graph::RepairPhase>(value);
        if (announce)
            m_options.onPhase(m_phase, now);
        if (m_progress)
            reportProgress(m_lastPercent, now);
        m_lastPhaseTime = now;
        qCInfo(tesRepairProcessLog).noquote() << QString::fromUtf8(line) << "host_elapsed_ms" << now;
        return;
    }
    if (line.startsWith("REPAIR_PROGRESS ") &&
        std::sscanf(line.constData(), "REPAIR_PROGRESS %u %f", &value, &fraction) == 2) {
        // Rejected here, so the -1 of stagePercent cannot reach the caller as a percentage.
        if (value >= 7 || !std::isfinite(fraction))
            return;
        // Progress does not go backwards: after 20 from the end of stage 2, a stage 1 line worth 5
        // still gives 20.
        const int percent = std::max(stagePercent(value, fraction), m_lastPercent);
        const bool stageChanged = static_cast<int>(value) != m_lastStage;
        if (stageChanged) {
            m_lastStage = static_cast<int>(value);
            m_phase = phaseOfStage(value, m_phase);
            qCInfo(tesRepairProcessLog).noquote() << QString::fromUtf8(line) << "host_elapsed_ms" << now;
        }
        // Leaves m_lastPercent as it was, so the percentage stands still while the worker is
        // stopping.
        if (stopped())
            return;
        if (stageChanged && m_options.onPhase) {
            m_options.onPhase(m_phase, now);
            m_lastPhaseTime = now;
        }
        m_lastPercent = percent;
        // A new stage is reported at once; changes within a stage are held to one per 100 ms.
        if (m_progress &&
            (stageChanged || (percent != m_lastReported && now - m_lastReportTime >= 100)))
            reportProgress(percent, now);
        return;
    }
    if (!line.isEmpty())
        qCInfo(tesRepairProcessLog).noquote() << QString::fromUtf8(line);
}

} // namespace

// Spreads a stage's fraction over its share of the bar. Stage 3 at 0.5 gives 20 + int(35 * 0.5) =
// 37. The ranges join in the order 0, 1, 2, 3, 5, 4, 6 and end at 92. An unknown stage or a
// fraction that is not finite gives -1.
int stagePercent(unsigned stage, float fraction)
{
    static const int begin[7] = {2, 5, 10, 20, 60, 55, 90};
    static const int end[7] = {5, 10, 20, 55, 90, 60, 92};
    if (stage >= 7 || std::isnan(fraction) || std::isinf(fraction))
        return -1;
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    return begin[stage] + static_cast<int>(static_cast<float>(end[stage] - begin[stage]) * f);
}

// Three quarters of the available memory, at most 8 GiB: 8 GiB available gives 24 >> 2 = 6 GiB, 16
// GiB reaches the cap and gives 32 >> 2 = 8. Comparing with cap / 3 first keeps the multiplication
// from overflowing.
unsigned long long defaultMemoryBudget(unsigned long long availableBytes)
{
    constexpr unsigned long long cap = 32ull << 30;
    const unsigned long long tripled =
        availableBytes > cap / 3 ? cap : std::min(cap, availableBytes * 3ull);
    return tripled >> 2;
}

Result run(const QString& program, const QString& inputPath, const QString& outputPath,
           const graph::RepairOptions& options, const std::function<void(int)>& progress)
{
    return Runner(options, progress).start(program, inputPath, outputPath, false);
}

Result inspect(const QString& program, const QString& inputPath, const QString& outputPath,
               const graph::RepairOptions& options)
{
    // An empty function turns off all percentage reports. It is a named local because the Runner
    // keeps a reference to it; onPhase in the options still works.
    const std::function<void(int)> none;
    return Runner(options, none).start(program, inputPath, outputPath, true);
}

namespace detail {
// Replaces the memory reading for all later runs in this process; an empty function brings back
// the real one.
void setHostMemorySource(std::function<std::pair<unsigned long long, unsigned long long>()> source)
{
    std::lock_guard lock(g_sourceMutex);
    g_hostMemory = std::move(source);
}
} // namespace detail

} // namespace repairprocess
