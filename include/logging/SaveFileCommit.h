#pragma once
// Ends a QSaveFile's writes so that a save reports success only when every
// byte is on the disk. Qt 5's QSaveFile::commit() writes what the device
// still buffers inside close() and does not see that write fail: a file
// small enough to sit in the buffer replaced the earlier file with an empty
// one on a full disk and the commit said true.

#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;
class QSettings;

namespace tes::log {

// Hands `size` bytes to the device, trying again after a short write so the
// system names the reason of the one that fails. False on any failure;
// the device's errorString() then holds the system's words.
bool writeFully(QFileDevice& file, const char* data, qint64 size);
inline bool writeFully(QFileDevice& file, const QByteArray& bytes)
{
    return writeFully(file, bytes.constData(), bytes.size());
}

// Everything short of the rename: the device's buffer written, then the
// temporary synced to the disk. False with the system's words in `error`
// (when given); the caller then cancels (discardSaveFile).
bool syncSaveFile(QSaveFile& file, QString* error = nullptr);

// Removes the temporary of a save that will not be committed; the target
// stays as it was.
void discardSaveFile(QSaveFile& file);

// syncSaveFile, then the rename over the target. On any failure the
// temporary is removed, the target is untouched and `error` (when given)
// holds the system's words.
bool commitSaveFile(QSaveFile& file, QString* error = nullptr);

// QSettings::sync() that keeps the earlier file when the new one is not
// whole: QSettings writes through QSaveFile and its commit, so a write that
// falls short on a full disk cut the file while the status stayed NoError.
// The earlier file is kept under a second name (a hard link: no data to
// write) and put back when the written file misses a key or its last line
// is cut. False when the file could not be written whole.
bool syncSettingsWhole(QSettings& settings);

// Whether the system's words are those of a full disk (ENOSPC), as Qt's
// file devices give them.
bool isDiskFullText(const QString& reason);

} // namespace tes::log
