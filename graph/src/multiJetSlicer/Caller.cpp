/*
 * Owns the child process of one slicing run and carries its output to the parser. startProcess
 * resets the run's state and launches; isRunning is then polled, and each poll drains output
 * through m_capture into parseProgress and copies the fields out. Once the child has ended, the
 * first final drain also records the process, exactly once per run. The parsed fields,
 * m_stopRequested and m_startFailed are shared by these steps and decide what is reported as a
 * failure.
 */
#include "slice/Caller.h"

#include <QDebug>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>

namespace Ambrine {

namespace {
constexpr int kStartWaitMs = 30000;
constexpr int kPollWaitMs = 1000;
} // namespace

const QLoggingCategory& tesSliceProcessLog()
{
    static const QLoggingCategory category("slice");
    return category;
}

// The capture holds a callback bound to this object, and the call goes through parseProgress so
// that a derived class receives the lines.
Caller::Caller()
    : m_capture(QStringLiteral("ambrine"), tesSliceProcessLog(),
                [this](const QByteArray& line) { parseProgress(line); })
{
}

Caller::~Caller()
{
    // The derived parser is gone by now; the final drain reaches only the
    // base parseProgress, which keeps nothing.
    if (isChildRunning()) {
        // Set before the kill, so that recordProcess does not report the forced end as a crash.
        m_stopRequested = true;
        m_process->kill();
        Caller::wait();
    }
}

bool Caller::isChildRunning() const
{
    // Starting counts as running too, so a process that is still being launched is also killed and
    // waited for.
    return m_process && m_process->state() != QProcess::NotRunning;
}

int Caller::start(const SliceParamPath& paths)
{
    return startProcess(paths.enginePath, {"-X", paths.jobFile, "-O", paths.outputDir}, {});
}

int Caller::startProcess(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    // A new process object per run, owned by the thread that runs it.
    m_process = std::make_unique<QProcess>();
    // An empty list leaves the child with the environment it would inherit anyway.
    if (!environment.isEmpty())
        m_process->setEnvironment(environment);
    // Must precede the launch: it clears the flags and results of the previous run, and
    // m_startFailed may be set again just below.
    beginParseProgress();
    m_process->start(program, arguments, QIODevice::ReadWrite);
    if (m_process->waitForStarted(kStartWaitMs)) {
        m_pid = m_process->processId();
        return 0;
    }
    // Set before drainOutput, whose recordProcess would otherwise file a second failure for the
    // same start.
    m_startFailed = true;
    tes::slice::failure(m_job, QStringLiteral("slice"), QStringLiteral("PROCESS_START_FAILED"),
                        QJsonObject{{"name", "ambrine"},
                                    {"executable", program},
                                    {"error_code", static_cast<int>(m_process->error())},
                                    {"error_text", m_process->errorString()}});
    qCWarning(tesSliceProcessLog()) << "ambrine start failed:" << m_process->errorString();
    // A process that never ran may still report Starting; make sure it is not.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kPollWaitMs);
    }
    drainOutput(true);
    return -1;
}

int Caller::terminal()
{
    // Marked only while the child is alive. If it had already crashed by itself, the flag stays
    // false and the crash is still reported.
    if (isChildRunning())
        m_stopRequested = true;
    if (m_process)
        m_process->kill();
    wait();
    return 0;
}

int Caller::wait()
{
    // No time limit: this returns only when the child has ended, and the drain after it collects
    // what was left in the pipe.
    if (isChildRunning())
        m_process->waitForFinished(-1);
    drainOutput(true);
    return 0;
}

int Caller::pause()
{
    return 0;
}

int Caller::resume()
{
    return 0;
}

bool Caller::isRunning(float& percent, int& currentLayer, int& totalLayers, std::vector<std::int64_t>& cmykwtsResult,
                       std::vector<std::int32_t>& channelResult, std::vector<std::int32_t>& channelIntervalResult)
{
    // Waits only when nothing is buffered. The wait also lets QProcess read the pipe and notice
    // the exit when no event loop runs in this thread.
    if (isChildRunning() && m_process->bytesAvailable() == 0)
        m_process->waitForReadyRead(kPollWaitMs);
    // Sampled once, after the wait, so that the drain and the end-of-run test below agree on
    // whether this is the last poll.
    const bool running = isChildRunning();
    drainOutput(!running);
    bool result = true;
    if (!running) {
        // The first poll after the exit still returns true, delivering values parsed from the last
        // output; the next one returns false.
        result = !m_finalReported;
        m_finalReported = true;
    }
    percent = m_percent;
    currentLayer = m_currentLayer;
    totalLayers = m_totalLayers;
    cmykwtsResult = m_cmykwtsResult;
    channelResult = m_channelResult;
    channelIntervalResult = m_channelIntervalResult;
    return result;
}

void Caller::clearCurrLayer()
{
    m_currentLayer = 0;
    m_totalLayers = 0;
}

bool Caller::isNormalExit()
{
    if (!m_process)
        return false;
    if (isChildRunning())
        return false;
    // Makes sure the last lines are parsed and the process is recorded before the result is
    // judged, even if no poll saw the end.
    drainOutput(true);
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

int Caller::getSliceReturnValue() const
{
    return m_sliceReturnValue;
}

QStringList Caller::getCommandParameter(const QString& text) const
{
    return {text};
}

void Caller::beginParseProgress()
{
    // The job is fixed at the start, so all later records of this run go to the same one.
    m_job = tes::slice::activeJob();
    m_timer.start();
    m_pid = 0;
    m_stopRequested = false;
    m_startFailed = false;
    tes::slice::stage(m_job, QStringLiteral("slice"), QJsonObject{{"process", "ambrine"}});
    m_percent = 0.0f;
    m_currentLayer = 0;
    m_totalLayers = 0;
    // Stays -1 unless the engine names an error, so an abnormal exit without a message still
    // yields a failing code.
    m_sliceReturnValue = -1;
    m_cmykwtsResult.clear();
    m_channelResult.clear();
    m_channelIntervalResult.clear();
    m_diagnosticsRecorded = false;
    m_finalReported = false;
    m_capture.reset();
}

void Caller::parseProgress(const QByteArray&)
{
}

void Caller::drainOutput(bool final)
{
    if (!m_process)
        return;
    // Every drain passes through here, including repeated final ones from wait, isRunning and
    // isNormalExit; the flag below keeps the record to one per run.
    m_capture.drain(*m_process, final);
    if (!final || m_diagnosticsRecorded)
        return;
    m_diagnosticsRecorded = true;
    recordProcess();
}

void Caller::recordProcess()
{
    // Reached only after a final drain, so the layer counts below include the child's last lines.
    const int exitCode = m_process->exitCode();
    const int exitStatus = static_cast<int>(m_process->exitStatus());
    // Our own polls leave Timedout behind; that is no error of the child.
    const bool pollTimeout = m_process->error() == QProcess::Timedout;
    const QProcess::ProcessError error = pollTimeout ? QProcess::UnknownError : m_process->error();
    const QString errorText = pollTimeout ? QStringLiteral("Unknown error") : m_process->errorString();
    QJsonObject record = m_capture.diagnostics();
    record["pid"] = static_cast<double>(m_pid);
    record["exit_code"] = exitCode;
    record["exit_status"] = exitStatus;
    record["process_error_code"] = static_cast<int>(error);
    // Caps the text so that a long message cannot swell the record.
    record["process_error"] = errorText.left(256);
    record["process_elapsed_ms"] = m_timer.isValid() ? static_cast<double>(m_timer.elapsed()) : 0.0;
    record["current_layer"] = m_currentLayer.load();
    record["total_layers"] = m_totalLayers.load();
    record["stop_requested"] = m_stopRequested;
    tes::slice::process(m_job, record);

    const bool abnormal = exitStatus != QProcess::NormalExit || exitCode != 0;
    // A failed start has already been reported and a requested stop is no failure, so both are
    // left out. Otherwise a crash gives PROCESS_CRASHED, while a normal exit with code 5, for
    // example, gives ENGINE_FAILED.
    if (abnormal && !m_startFailed && !m_stopRequested) {
        tes::slice::failure(m_job, QStringLiteral("slice"),
                            exitStatus == QProcess::CrashExit ? QStringLiteral("PROCESS_CRASHED")
                                                              : QStringLiteral("ENGINE_FAILED"),
                            record);
    }
    if (abnormal) {
        qCWarning(tesSliceProcessLog()) << "ambrine finished: exit_code" << exitCode << "exit_status" << exitStatus
                                        << "process_error" << errorText;
    } else {
        qCInfo(tesSliceProcessLog()) << "ambrine finished: exit_code" << exitCode;
    }
}

} // namespace Ambrine
