#include "logging/SaveFileCommit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QSettings>

#include <cerrno>
#include <unistd.h>

namespace tes::log {

bool writeFully(QFileDevice& file, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = file.write(data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool syncSaveFile(QSaveFile& file, QString* error)
{
    const auto refused = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return refused(file.errorString());
    // A short write leaves the rest in the buffer and Qt without the
    // system's reason: the next try fails with it.
    for (int attempt = 0; !file.flush(); ++attempt) {
        if (attempt == 2)
            return refused(file.errorString());
    }
    // Space a file system only gives out when the data is written (delayed
    // allocation, network and quota-bound file systems) is refused here. A
    // file system that cannot sync at all says so; that is no refusal. The
    // same sync the commit makes, so it costs the commit nothing more.
    const int fd = file.handle();
    if (fd >= 0 && ::fdatasync(fd) != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return refused(qt_error_string(errno));
    return true;
}

void discardSaveFile(QSaveFile& file)
{
    if (!file.isOpen())
        return;
    file.cancelWriting();
    file.commit(); // removes the temporary: a cancelled commit never renames
}

bool commitSaveFile(QSaveFile& file, QString* error)
{
    QString reason;
    if (!syncSaveFile(file, &reason)) {
        discardSaveFile(file);
        if (error)
            *error = reason;
        return false;
    }
    // Nothing is buffered any more: what can fail now is the rename, whose
    // failure commit() reports (and removes the temporary).
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// Qt's INI writer puts each key on a line of its own under "[group]" lines,
// every line ended.
bool isWholeSettingsFile(const QSettings& settings)
{
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const int keys = settings.allKeys().size();
    if (bytes.isEmpty() || !bytes.endsWith('\n'))
        return bytes.isEmpty() && keys == 0;
    int lines = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith('[') && !text.startsWith(';'))
            ++lines;
    }
    return lines == keys;
}

} // namespace

bool syncSettingsWhole(QSettings& settings)
{
    if (settings.format() != QSettings::IniFormat) {
        settings.sync();
        return settings.status() == QSettings::NoError;
    }
    // Every section parsed: the writer then writes each key on its own line.
    settings.allKeys();
    const QByteArray path = QFile::encodeName(settings.fileName());
    const QByteArray kept = path + ".earlier-" + QByteArray::number(QCoreApplication::applicationPid());
    ::unlink(kept.constData());
    const bool keeping = ::link(path.constData(), kept.constData()) == 0;
    settings.sync();
    const bool whole = settings.status() == QSettings::NoError && isWholeSettingsFile(settings);
    if (keeping && !whole)
        ::rename(kept.constData(), path.constData());
    else if (keeping)
        ::unlink(kept.constData());
    return whole;
}

bool isDiskFullText(const QString& reason) { return reason == qt_error_string(ENOSPC); }

} // namespace tes::log
