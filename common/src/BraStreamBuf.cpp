/*
 * Passes a standard stream's reads, writes and moves on to a VirtualFile that it does not own and
 * that must outlive its use. Reads are served from m_get until it runs out and underflow() fetches
 * the next block. No put area is ever set, so single characters arrive in overflow() and go
 * straight to the file.
 */
#include "common/BraStreamBuf.h"

#include "common/VirtualFile.h"

#include <algorithm>
#include <climits>

namespace Ambrine {

BraStreamBuf::BraStreamBuf(VirtualFile* file)
    : m_file(file)
{
    setg(m_get.data(), m_get.data(), m_get.data());
}

BraStreamBuf::~BraStreamBuf() = default;

BraStreamBuf::pos_type BraStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                             std::ios_base::openmode)
{
    // The file already stands past the whole block read, so leftover characters would no longer
    // match the position after a move.
    setg(m_get.data(), m_get.data(), m_get.data());
    int fileDir = VirtualFile::SEEK_FROM_BEGIN;
    if (dir == std::ios_base::cur)
        fileDir = VirtualFile::SEEK_FROM_CURRENT;
    else if (dir == std::ios_base::end)
        fileDir = VirtualFile::SEEK_FROM_END;
    if (m_file->seek(offset, fileDir) != 0)
        return pos_type(off_type(-1));
    return pos_type(m_file->tell());
}

BraStreamBuf::pos_type BraStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

BraStreamBuf::int_type BraStreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const int count = m_file->read(m_get.data(), kBufferSize);
    // End of file (0) and a read error (-1) both end the input here.
    if (count < 1) {
        setg(m_get.data(), m_get.data(), m_get.data());
        return traits_type::eof();
    }
    setg(m_get.data(), m_get.data(), m_get.data() + count);
    // The conversion goes through unsigned char, so a byte 0xFF is not mistaken for end of file.
    return traits_type::to_int_type(m_get[0]);
}

std::streamsize BraStreamBuf::xsputn(const char_type* data, std::streamsize count)
{
    // The file takes int lengths; larger blocks go in slices.
    std::streamsize done = 0;
    while (done < count) {
        const int slice = static_cast<int>(std::min<std::streamsize>(count - done, INT_MAX));
        const int written = m_file->write(data + done, slice);
        // Stops rather than looping on a file that accepts nothing; the short count tells the
        // stream that the write failed.
        if (written <= 0)
            break;
        done += written;
    }
    return done;
}

BraStreamBuf::int_type BraStreamBuf::overflow(int_type ch)
{
    // With eof there is no character to write, and the result must differ from eof() to mean
    // success.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char byte = traits_type::to_char_type(ch);
    return m_file->write(&byte, 1) == 1 ? ch : traits_type::eof();
}

int BraStreamBuf::sync()
{
    return m_file->flush() ? 0 : -1;
}

} // namespace Ambrine
