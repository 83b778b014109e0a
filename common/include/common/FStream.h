#pragma once

#include "common/Variant.h"

#include <QString>

#include <fstream>
#include <memory>

namespace Ambrine {

class IVirtualFile;

// A standard iostream over one DiskFile at a time. The std::fstream's own
// file buffer is never opened; the stream runs on the buffer of its file.
class FStream : public std::fstream
{
public:
    explicit FStream(Variant variant = processVariant());
    ~FStream() override;
    FStream(const FStream&) = delete;
    FStream& operator=(const FStream&) = delete;

    // Opens `path`, replacing (and closing) the file held before, and clears
    // the stream state. Modes: in the engine variant 1 reads, 2 writes
    // (emptying the file), other values append; in the program variant 0
    // reads and any other value writes. Throws std::runtime_error when the
    // file cannot be opened (see DiskFile::open); the stream then holds no
    // file.
    void open(const QString& path, int mode);

    bool hasFile() const { return m_file != nullptr; }

private:
    std::unique_ptr<IVirtualFile> m_file;
    Variant m_variant;
};

} // namespace Ambrine
