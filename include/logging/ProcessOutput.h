#pragma once

#include "logging/SliceJob.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>

class QLoggingCategory;
class QProcess;

namespace tes::log {

// Captures a child program's stdout and stderr line by line into the log
// ("<name> stdout: <text>" at info, "<name> stderr: <text>" at warning, in
// `category`), hands complete stdout lines to `lineSink`, collapses the
// engine's frequent "slice: N/M" progress lines (child name "ambrine") to at
// most one a second, and keeps tails and counters for the job's process
// record. Lines are cut at 8192 bytes; invalid UTF-8 is read in the local
// 8-bit encoding. Used by one thread only.
class ProcessOutput {
public:
    struct Channel {
        QByteArray buffer;
        bool overflow = false;
    };

    ProcessOutput(QString name, const QLoggingCategory& category,
                  std::function<void(const QByteArray&)> lineSink);

    void append(Channel& channel, const QByteArray& chunk, bool isStderr);
    // Publishes the stream's unterminated last line.
    void finish(Channel& channel, bool isStderr);
    void flushProgress();
    // Reads both streams; with `final` (the child has ended) also finishes them.
    void drain(QProcess& process, bool final);
    void reset();
    // "name", the two tails, "last_progress" and the three counters.
    QJsonObject diagnostics() const;

    Channel stdoutChannel;
    Channel stderrChannel;

private:
    void publish(QByteArray line, bool isStderr, bool truncated);
    bool isProgress(const QByteArray& line, bool& final) const;
    void logLine(const QString& text, bool isStderr);
    void deliverSinkLine();

    QString m_name;
    const QLoggingCategory& m_category;
    std::function<void(const QByteArray&)> m_lineSink;
    QByteArray m_sinkLine;
    QElapsedTimer m_progressTimer;
    QString m_heldProgress;
    QString m_lastProgress;
    QString m_stdoutTail;
    QString m_stderrTail;
    std::uint64_t m_stdoutLines = 0;
    std::uint64_t m_stderrLines = 0;
    std::uint64_t m_suppressedProgressLines = 0;
};

} // namespace tes::log

namespace tes::slice {
// Adds a child-process record (bounded to 4096 bytes, with "at" and
// "job_elapsed_ms") to a running job, keeping the newest 4; publishes a
// snapshot when the job has failed.
void process(const JobPtr& job, const QJsonObject& record);
} // namespace tes::slice
