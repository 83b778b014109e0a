#include "SafeFileWriter.h"

#include <logging/SaveFileCommit.h>

#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace graph::model {

namespace {
constexpr std::size_t kChunk = 1 << 20;

// An earlier file kept under a second name while the other files of its
// save replace theirs, so it can be put back.
struct EarlierFile
{
    QByteArray target;
    QByteArray kept;          // the second name; empty when none was made
    bool hadEarlier = false;  // a file stood at `target`
};

// A hard link beside the target: it costs no data, so a full disk still
// gives one. A file system without hard links keeps none (its renames are
// then the one step that cannot be undone); other refusals end the save
// before anything was replaced.
bool keepEarlier(const QString& path, EarlierFile& earlier, int& error)
{
    earlier.target = QFile::encodeName(path);
    struct stat st {};
    earlier.hadEarlier = ::lstat(earlier.target.constData(), &st) == 0;
    if (!earlier.hadEarlier)
        return true;
    const int slash = earlier.target.lastIndexOf('/');
    const QByteArray folder = earlier.target.left(slash + 1);
    const QByteArray name = earlier.target.mid(slash + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray kept = folder + '.' + name + ".earlier-"
                                + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        if (::link(earlier.target.constData(), kept.constData()) == 0) {
            earlier.kept = kept;
            return true;
        }
        if (errno == EEXIST)
            continue;
        if (errno == EPERM || errno == EOPNOTSUPP)
            return true;
        error = errno;
        return false;
    }
    error = EEXIST;
    return false;
}

void putBack(const EarlierFile& earlier)
{
    if (!earlier.kept.isEmpty())
        ::rename(earlier.kept.constData(), earlier.target.constData());
    else if (!earlier.hadEarlier)
        ::unlink(earlier.target.constData());
}

void dropKept(const std::vector<EarlierFile>& files)
{
    for (const EarlierFile& earlier : files)
        if (!earlier.kept.isEmpty())
            ::unlink(earlier.kept.constData());
}

} // namespace

SafeFileWriter::SafeFileWriter(const std::string& path) : m_file(QString::fromStdString(path))
{
    // Unbuffered: this class buffers itself, and every write then meets the
    // system's answer at once instead of inside the commit, where Qt 5 does
    // not report it.
    m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!m_open)
        m_failure = failureOf(m_file);
    m_buffer.reserve(kChunk + 256);
}

FileFailure SafeFileWriter::failureFrom(const QString& reason)
{
    FileFailure failure;
    if (tes::log::isDiskFullText(reason))
        failure.isDiskFull = true;
    else
        failure.reason = reason;
    return failure;
}

FileFailure SafeFileWriter::failureOf(QFileDevice& file)
{
    if (file.isOpen() && file.isWritable()) {
        file.write("", 1);
        file.flush();
    }
    return failureFrom(file.errorString());
}

void SafeFileWriter::noteFailure()
{
    if (!m_failed) {
        m_failed = true;
        m_failure = failureFrom(m_file.errorString());
    }
}

void SafeFileWriter::flush()
{
    if (!m_buffer.empty() && !m_failed && m_open) {
        if (!tes::log::writeFully(m_file, m_buffer.data(), static_cast<qint64>(m_buffer.size())))
            noteFailure();
    }
    m_buffer.clear();
}

void SafeFileWriter::write(std::string_view bytes)
{
    // Large arrays go straight to the file instead of through the buffer.
    if (bytes.size() >= kChunk) {
        flush();
        if (!m_failed && m_open) {
            if (!tes::log::writeFully(m_file, bytes.data(), static_cast<qint64>(bytes.size())))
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

bool SafeFileWriter::finish()
{
    if (!m_open)
        return false;
    flush();
    QString reason;
    if (!m_failed && !tes::log::syncSaveFile(m_file, &reason)) {
        m_failed = true;
        m_failure = failureFrom(reason);
    }
    return !m_failed;
}

void SafeFileWriter::discard()
{
    tes::log::discardSaveFile(m_file);
    m_open = false;
}

bool SafeFileWriter::replace()
{
    m_open = false;
    if (m_file.commit())
        return true;
    // The rename: QSaveFile keeps the system's text and removed the temporary.
    m_failed = true;
    m_failure = failureFrom(m_file.errorString());
    return false;
}

bool SafeFileWriter::commit()
{
    if (!finish()) {
        discard();
        return false;
    }
    return replace();
}

bool SafeFileWriter::commitTogether(const std::vector<SafeFileWriter*>& sides, SafeFileWriter& main,
                                    FileFailure* failure)
{
    std::vector<SafeFileWriter*> all(sides);
    all.push_back(&main);
    std::vector<EarlierFile> earlier(sides.size());
    const auto refuse = [&](const FileFailure& why) {
        for (SafeFileWriter* file : all)
            file->discard();
        dropKept(earlier);
        if (failure)
            *failure = why;
        return false;
    };
    for (SafeFileWriter* file : all)
        if (!file->finish())
            return refuse(file->failure());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        int error = 0;
        if (!keepEarlier(sides[i]->target(), earlier[i], error))
            return refuse(failureFrom(qt_error_string(error)));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->replace())
            continue;
        for (std::size_t done = 0; done < i; ++done)
            putBack(earlier[done]);
        return refuse(all[i]->failure());
    }
    dropKept(earlier);
    return true;
}

} // namespace graph::model
