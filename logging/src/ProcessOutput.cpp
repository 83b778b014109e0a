/*
 * Turns the raw stdout and stderr bytes of a child process into log lines, and separately records
 * process entries on a slice job. drain feeds both channels to append, which splits on line feeds
 * and passes text to publish; publish decodes it, keeps the tails and counts for diagnostics, and
 * throttles progress lines. Whole stdout lines also go to the optional sink, which has its own
 * buffer and limit. A last drain with final set releases an unfinished line or a held progress
 * line, and reset clears the state for another run.
 */
#include "logging/ProcessOutput.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QTextCodec>

#include <charconv>

namespace tes::log {

namespace {

constexpr int kLineLimit = 8192;
constexpr int kTailChars = 192;
constexpr int kProgressLineLimit = 128;
// Compared with >, so a progress line is let through once at least 1000 ms have passed.
constexpr qint64 kProgressIntervalMs = 999;
// The sink takes whole lines of any length the engine writes; this only stops
// a child that never ends a line from growing memory without bound.
constexpr int kSinkLineLimit = 1 << 20;

// The whole text must be a number: "12x", " 12" and an empty text are refused, as is a value
// outside the qint64 range.
bool parseInteger(const QByteArray& text, qint64& value)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return !text.isEmpty() && result.ec == std::errc() && result.ptr == end;
}

// Falls back to the local 8-bit encoding when the bytes are not valid UTF-8. An incomplete
// character at the end counts as invalid only for an uncut line, since the length limit can split
// a character.
QString decode(const QByteArray& bytes, bool truncated)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || (!truncated && state.remainingChars > 0))
        return QString::fromLocal8Bit(bytes);
    return text;
}

void removeTrailingCr(QByteArray& line)
{
    if (line.endsWith('\r'))
        line.chop(1);
}

} // namespace

ProcessOutput::ProcessOutput(QString name, const QLoggingCategory& category,
                             std::function<void(const QByteArray&)> lineSink)
    : m_name(std::move(name)), m_category(category), m_lineSink(std::move(lineSink))
{
}

// A chunk may hold several lines or part of one: "ab\ncd" publishes "ab" and leaves "cd" buffered
// for the next chunk or finish. Once a line passes kLineLimit, its first 8192 bytes are published
// as truncated and the rest is skipped up to the line feed, so a long line is logged once.
void ProcessOutput::append(Channel& channel, const QByteArray& chunk, bool isStderr)
{
    int pos = 0;
    while (pos < chunk.size()) {
        const int lf = chunk.indexOf('\n', pos);
        const int end = lf < 0 ? chunk.size() : lf;
        const int length = end - pos;
        // Kept apart from the overflow handling below, so the sink still gets the longer line when
        // the log copy was cut at 8192 bytes.
        if (!isStderr && m_lineSink && m_sinkLine.size() < kSinkLineLimit)
            m_sinkLine.append(chunk.constData() + pos, std::min(length, kSinkLineLimit - m_sinkLine.size()));
        if (!channel.overflow) {
            const int room = kLineLimit - channel.buffer.size();
            channel.buffer.append(chunk.constData() + pos, std::min(room, length));
            if (room < length) {
                publish(channel.buffer, isStderr, true);
                channel.buffer.clear();
                channel.overflow = true;
            }
        }
        if (lf < 0)
            return;
        if (!channel.overflow)
            publish(channel.buffer, isStderr, false);
        if (!isStderr && m_lineSink)
            deliverSinkLine();
        channel.buffer.clear();
        channel.overflow = false;
        pos = lf + 1;
    }
}

void ProcessOutput::finish(Channel& channel, bool isStderr)
{
    // A line already published as truncated is not published a second time.
    if (!channel.overflow && !channel.buffer.isEmpty())
        publish(channel.buffer, isStderr, false);
    if (!isStderr && m_lineSink)
        deliverSinkLine();
    channel.buffer.clear();
    channel.overflow = false;
}

void ProcessOutput::deliverSinkLine()
{
    removeTrailingCr(m_sinkLine);
    if (!m_sinkLine.isEmpty())
        m_lineSink(m_sinkLine);
    m_sinkLine.clear();
}

void ProcessOutput::flushProgress()
{
    if (m_heldProgress.isEmpty())
        return;
    logLine(m_heldProgress, false);
    m_heldProgress.clear();
    // Makes the next progress line wait a full interval after this one.
    m_progressTimer.start();
}

void ProcessOutput::drain(QProcess& process, bool final)
{
    append(stdoutChannel, process.readAllStandardOutput(), false);
    append(stderrChannel, process.readAllStandardError(), true);
    if (final) {
        finish(stdoutChannel, false);
        finish(stderrChannel, true);
        flushProgress();
    }
}

void ProcessOutput::reset()
{
    stdoutChannel = {};
    stderrChannel = {};
    m_sinkLine.clear();
    m_heldProgress.clear();
    m_lastProgress.clear();
    m_stdoutTail.clear();
    m_stderrTail.clear();
    m_stdoutLines = m_stderrLines = m_suppressedProgressLines = 0;
    m_progressTimer.invalidate();
}

QJsonObject ProcessOutput::diagnostics() const
{
    return QJsonObject{{"name", m_name},
                       {"stdout_tail", m_stdoutTail},
                       {"stderr_tail", m_stderrTail},
                       {"last_progress", m_lastProgress},
                       {"stdout_lines", static_cast<double>(m_stdoutLines)},
                       {"stderr_lines", static_cast<double>(m_stderrLines)},
                       {"suppressed_progress_lines", static_cast<double>(m_suppressedProgressLines)}};
}

void ProcessOutput::publish(QByteArray line, bool isStderr, bool truncated)
{
    removeTrailingCr(line);
    if (line.isEmpty() && !truncated)
        return;
    QString text = decode(line, truncated);
    if (truncated)
        text += " [truncated]";
    if (isStderr) {
        ++m_stderrLines;
        m_stderrTail = text.right(kTailChars);
    } else {
        ++m_stdoutLines;
        m_stdoutTail = text.right(kTailChars);
        bool final = false;
        if (!truncated && isProgress(line, final)) {
            m_lastProgress = text;
            // The first progress line, a final one and one that is late enough are logged at once,
            // and an older held line is then out of date. Others overwrite m_heldProgress, so only
            // the newest waits.
            if (!m_progressTimer.isValid() || m_progressTimer.elapsed() > kProgressIntervalMs || final) {
                m_heldProgress.clear();
                logLine(text, false);
                m_progressTimer.start();
            } else {
                m_heldProgress = text;
                ++m_suppressedProgressLines;
            }
            return;
        }
    }
    // Writes a held progress line first, so that it does not appear after a line that was
    // published later.
    flushProgress();
    logLine(text, isStderr);
}

// Accepts text such as "slice: 3/10"; "slice: 10/10" also sets final. When the result is false,
// final is left as the caller set it.
bool ProcessOutput::isProgress(const QByteArray& line, bool& final) const
{
    if (m_name != QLatin1String("ambrine") || !line.startsWith("slice:") || line.size() > kProgressLineLimit)
        return false;
    const QList<QByteArray> parts = line.mid(6).trimmed().split('/');
    qint64 current = 0;
    qint64 total = 0;
    if (parts.size() != 2 || !parseInteger(parts[0], current) || !parseInteger(parts[1], total)
        || current < 0 || total <= 0)
        return false;
    final = current >= total;
    return true;
}

void ProcessOutput::logLine(const QString& text, bool isStderr)
{
    const QtMsgType type = isStderr ? QtWarningMsg : QtInfoMsg;
    if (!m_category.isEnabled(type))
        return;
    QMessageLogger logger(__FILE__, __LINE__, Q_FUNC_INFO, m_category.categoryName());
    const QString message = m_name + (isStderr ? " stderr: " : " stdout: ") + text;
    if (isStderr)
        logger.warning().noquote() << message;
    else
        logger.info().noquote() << message;
}

} // namespace tes::log

namespace tes::slice {

// Leaves a terminal job unchanged. Exceptions stop here, so a failure to record never reaches the
// caller.
void process(const JobPtr& job, const QJsonObject& record)
{
    if (!job)
        return;
    try {
        QJsonObject entry = detail::bounded(record, 4096);
        QJsonObject snapshot;
        {
            std::lock_guard lock(job->mutex);
            if (job->terminal)
                return;
            ++job->revision;
            entry["at"] = detail::utcNow();
            entry["job_elapsed_ms"] = static_cast<double>(job->timer.elapsed());
            // Makes room before appending, so at most four entries remain and the oldest goes
            // first.
            while (job->processes.size() >= 4)
                job->processes.removeFirst();
            job->processes.append(entry);
            // Taken under the lock but published after its release. Without a first failure the
            // snapshot stays empty and nothing is published.
            if (!job->firstFailure.isEmpty())
                snapshot = detail::snapshotLocked(*job);
        }
        detail::logRecord(job->id, "slice.process", entry, false);
        if (!snapshot.isEmpty())
            detail::publishSnapshot(snapshot);
    } catch (...) {
    }
}

} // namespace tes::slice
