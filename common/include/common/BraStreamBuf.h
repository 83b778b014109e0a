#pragma once

#include <array>
#include <streambuf>

namespace Ambrine {

class VirtualFile;

// Serves std::istream/std::ostream over a VirtualFile: reads through a
// 4096-byte get area, writes go straight to the file. Positioning empties
// the get area and moves the file, so tellg() reports the file position.
class BraStreamBuf : public std::streambuf
{
public:
    static constexpr int kBufferSize = 4096;

    explicit BraStreamBuf(VirtualFile* file);
    ~BraStreamBuf() override;

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
    int_type underflow() override;
    std::streamsize xsputn(const char_type* data, std::streamsize count) override;
    int_type overflow(int_type ch) override;
    // Flushes the device so that a late write error reaches the stream.
    int sync() override;

private:
    VirtualFile* m_file;
    std::array<char, kBufferSize> m_get{};
};

} // namespace Ambrine
