#pragma once

#include "slice/SliceParamPath.h"

#include "logging/ProcessOutput.h"
#include "logging/SliceJob.h"

#include <QElapsedTimer>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QLoggingCategory;
class QProcess;

namespace Ambrine {

// The category "slice" of every message of the engine client.
const QLoggingCategory& tesSliceProcessLog();

// Runs the slicing engine program as a child process: starts it, drains its
// stdout and stderr through the child-output capture (each stdout line goes
// to parseProgress), and writes one process record per run into the slice
// job that was active on the starting thread. Used by one thread at a time:
// the thread that starts a run also polls it. The child process object is
// created by start() on that thread, so a runner built elsewhere can be
// driven from a worker thread.
class Caller {
public:
    Caller();
    virtual ~Caller();
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    // 0 when the child started, -1 when it did not (start failure recorded).
    virtual int start(const SliceParamPath& paths);
    // Kills a running child and waits for it; the run counts as stopped.
    virtual int terminal();
    virtual int wait();
    virtual int pause();
    virtual int resume();
    // One polling step: waits up to 1000 ms for output while the child runs.
    // True while it runs and once more after it ended; the out-parameters
    // always get the current values.
    virtual bool isRunning(float& percent, int& currentLayer, int& totalLayers,
                           std::vector<std::int64_t>& cmykwtsResult, std::vector<std::int32_t>& channelResult,
                           std::vector<std::int32_t>& channelIntervalResult);
    virtual void clearCurrLayer();
    // True only for a normal exit with exit code 0.
    virtual bool isNormalExit();
    // -1, or the value mapped from the run's last engine error line.
    virtual int getSliceReturnValue() const;
    virtual QStringList getCommandParameter(const QString& text) const;
    // Resets every per-run value; called by start().
    virtual void beginParseProgress();
    // One complete stdout line of the child, without its line end.
    virtual void parseProgress(const QByteArray& line);

    // Reads pending output; with `final` (the child has ended) finishes the
    // channels and writes the run's process record, once per run.
    void drainOutput(bool final);

protected:
    // Starts `program` with `arguments` and `environment`; the shared part of
    // every start().
    int startProcess(const QString& program, const QStringList& arguments, const QStringList& environment);
    bool isChildRunning() const;

    float m_percent = 0.0f;
    std::unique_ptr<QProcess> m_process;
    tes::log::ProcessOutput m_capture;
    tes::slice::JobPtr m_job;
    QElapsedTimer m_timer;
    std::int64_t m_pid = 0;
    bool m_stopRequested = false;
    bool m_startFailed = false;
    bool m_diagnosticsRecorded = true;
    bool m_finalReported = true;
    // Also cleared from other threads through the front end.
    std::atomic<std::int32_t> m_currentLayer{0};
    std::atomic<std::int32_t> m_totalLayers{0};
    std::vector<std::int64_t> m_cmykwtsResult;
    std::vector<std::int32_t> m_channelResult;
    std::vector<std::int32_t> m_channelIntervalResult;
    std::int32_t m_sliceReturnValue = -1;

private:
    void recordProcess();
};

} // namespace Ambrine
