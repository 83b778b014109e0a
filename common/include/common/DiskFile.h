#pragma once

#include "common/Variant.h"
#include "common/VirtualFile.h"

#include <QFile>
#include <QString>

namespace Ambrine {

// A file on disk behind a QFile, so paths are Unicode.
class DiskFile : public VirtualFile
{
public:
    explicit DiskFile(const QString& path, Variant variant = processVariant());
    ~DiskFile() override;

    // On failure the engine variant prints "error string: <reason>" to
    // standard output and throws "open file error: <path>"; the program
    // variant throws the system's reason alone.
    bool open(int mode) override;
    void close() override;
    bool flush() override;
    int read(char* data, int length) override;
    int write(const char* data, int length) override;
    int seek(std::int64_t offset, int dir) override;
    std::int64_t tell() override;

private:
    QFile m_file;
    Variant m_variant;
};

} // namespace Ambrine
