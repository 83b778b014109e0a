#pragma once

#include <cstdint>

namespace Ambrine {

class BraStreamBuf;

// A file the engine's stream layer reads and writes. Implementations report
// failures through their return values, except open(), which throws.
class IVirtualFile
{
public:
    // 1 read only; 2 write only, emptying an existing file; anything else
    // appends at the end.
    enum open_mode_t : int { OPEN_READ = 1, OPEN_WRITE = 2, OPEN_APPEND = 3 };

    virtual ~IVirtualFile() = default;
    // Throws std::runtime_error when the file cannot be opened.
    virtual bool open(int mode) = 0;
    virtual void close() = 0;
    virtual bool flush() = 0;
    virtual BraStreamBuf* rdbuf() const = 0;
    // Count read, 0 at the end of the file, -1 on error.
    virtual int read(char* data, int length) = 0;
    // Count written, -1 on error.
    virtual int write(const char* data, int length) = 0;
    // 0 when the position was accepted, -1 when refused (nothing moves).
    virtual int seek(std::int64_t offset, int dir) = 0;
    virtual std::int64_t tell() = 0;
};

// Owns the stream buffer that serves the standard streams over this file.
class VirtualFile : public IVirtualFile
{
public:
    // Same numbers as std::ios_base::beg, cur and end.
    enum seek_dir_t : int { SEEK_FROM_BEGIN = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

    VirtualFile();
    ~VirtualFile() override;
    VirtualFile(const VirtualFile&) = delete;
    VirtualFile& operator=(const VirtualFile&) = delete;

    BraStreamBuf* rdbuf() const override { return m_buf; }

private:
    BraStreamBuf* m_buf;
};

} // namespace Ambrine
