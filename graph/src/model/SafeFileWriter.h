#pragma once
// Writes a file through a temporary beside it that replaces the target only
// when every byte was written and synced to the disk: a failed save never
// destroys the user's earlier file, leaves no temporary and never reports
// success.

#include <graph_model/FileFailure.h>

#include <QSaveFile>
#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace graph::model {

class SafeFileWriter
{
public:
    explicit SafeFileWriter(const std::string& path);
    bool isOpen() const { return m_open; }
    void write(std::string_view bytes);
    void write(const void* data, std::size_t size) { write(std::string_view(static_cast<const char*>(data), size)); }
    // The prefix, then the numbers in the stream's default format ("%g":
    // six significant digits) separated by spaces, then a line feed.
    void writeFloats(std::string_view prefix, std::initializer_list<float> values);
    // printf-style text for numbers; "%g" gives the stream's default format.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes what is left, syncs and renames over the target; false when
    // anything failed, the temporary then removed.
    bool commit();
    // Files that make one save (an OBJ with its material library and
    // textures): either every new file replaces its target or every target
    // stays as it was. All are written and synced before the first rename;
    // `main` (the file that names the others) is renamed last, and a rename
    // that fails puts back the files already replaced. false with the first
    // failure in `failure` (may be null).
    static bool commitTogether(const std::vector<SafeFileWriter*>& sides, SafeFileWriter& main,
                               FileFailure* failure);
    // Why opening, a write or the commit failed, as far as the system said.
    const FileFailure& failure() const { return m_failure; }
    // Hands failure() to a caller that asked for it (`to` may be null).
    void tellFailure(FileFailure* to) const
    {
        if (to)
            *to = m_failure;
    }
    // The device's failure: ENOSPC as a full disk, else the system's text.
    // A device still open for writing is tried with one byte more, alone,
    // to learn the reason (a partial write leaves Qt without it): only for
    // files being dropped.
    static FileFailure failureOf(QFileDevice& file);
    // The system's words as a failure: a full disk named as one.
    static FileFailure failureFrom(const QString& reason);

private:
    void flush();
    void noteFailure();
    // Everything short of the rename; false (failure() set) when refused.
    bool finish();
    void discard();
    // The rename alone, after finish().
    bool replace();
    QString target() const { return m_file.fileName(); }

    QSaveFile m_file;
    std::string m_buffer;
    bool m_open = false;
    bool m_failed = false;
    FileFailure m_failure;
};

} // namespace graph::model
