#include "SafeFileWriter.h"

#include <QString>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace graph::model {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}

SafeFileWriter::SafeFileWriter(const std::string& path) : m_file(QString::fromStdString(path))
{
    m_open = m_file.open(QIODevice::WriteOnly);
    if (!m_open)
        m_failure = failureOf(m_file);
    m_buffer.reserve(kChunk + 256);
}

FileFailure SafeFileWriter::failureOf(QFileDevice& file)
{
    if (file.isOpen() && file.isWritable()) {
        file.write("", 1);
        file.flush();
    }
    FileFailure failure;
    const QString reason = file.errorString();
    // qt_error_string made the device's text from errno, and names ENOSPC alike.
    if (reason == qt_error_string(ENOSPC))
        failure.isDiskFull = true;
    else
        failure.reason = reason;
    return failure;
}

void SafeFileWriter::noteFailure()
{
    if (!m_failed) {
        m_failed = true;
        m_failure = failureOf(m_file);
    }
}

void SafeFileWriter::flush()
{
    if (!m_buffer.empty() && !m_failed) {
        const qint64 n = m_file.write(m_buffer.data(), static_cast<qint64>(m_buffer.size()));
        if (n != static_cast<qint64>(m_buffer.size()))
            noteFailure();
    }
    m_buffer.clear();
}

void SafeFileWriter::write(std::string_view bytes)
{
    // Large arrays go straight to the file instead of through the buffer.
    if (bytes.size() >= kChunk) {
        flush();
        if (!m_failed) {
            const qint64 n = m_file.write(bytes.data(), static_cast<qint64>(bytes.size()));
            if (n != static_cast<qint64>(bytes.size()))
                noteFailure();
        }
        return;
    }
    m_buffer.append(bytes);
    if (m_buffer.size() >= kChunk) {
        flush();
    }
}

void SafeFileWriter::writeFloats(std::string_view prefix, std::initializer_list<float> values)
{
    m_buffer.append(prefix);
    char text[32];
    bool first = true;
    for (float v : values) {
        if (!first) {
            m_buffer += ' ';
        }
        first = false;
        const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
        m_buffer.append(text, r.ptr);
    }
    m_buffer += '\n';
    if (m_buffer.size() >= kChunk) {
        flush();
    }
}

void SafeFileWriter::printf(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof line) {
        m_failed = true;
        return;
    }
    write(std::string_view(line, static_cast<std::size_t>(n)));
}

bool SafeFileWriter::commit()
{
    if (!m_open) {
        return false;
    }
    flush();
    if (m_failed) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    if (m_file.commit())
        return true;
    // The last bytes or the rename: QSaveFile keeps the system's text.
    m_failed = true;
    m_failure = failureOf(m_file);
    return false;
}

} // namespace graph::model
