/*
 * Moves raw SLC records between memory and disk. Input tracks its own position beside the stream,
 * which lets callers compare a count with the bytes left before they allocate. Output gathers
 * small writes in a buffer and passes them on in blocks of at least a mebibyte, apart from the
 * last one; nothing appears under the final name until commit() has flushed, closed and renamed.
 */
#include "SlcStreams.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace bramesh::slc {

namespace {
constexpr std::size_t kFlushBytes = 1 << 20;
}

Input::Input(const std::string& path)
    : m_in(path, std::ios::binary)
{
    if (!m_in.is_open())
        return;
    m_in.seekg(0, std::ios::end);
    const std::streamoff end = m_in.tellg();
    m_in.seekg(0, std::ios::beg);
    m_length = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    // Exceptions go on only now, so a path that cannot be opened shows in isOpen() instead of
    // throwing.
    m_in.exceptions(std::ios::failbit | std::ios::badbit);
}

bool Input::readUntil(const char (&end)[3], std::size_t maxBytes, std::string& text)
{
    // Byte by byte through the buffer: a short file is an invalid header,
    // not a stream failure.
    std::streambuf* buf = m_in.rdbuf();
    text.clear();
    for (std::size_t n = 0; n < maxBytes; ++n) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof())
            return false;
        ++m_pos;
        text.push_back(static_cast<char>(c));
        const std::size_t len = text.size();
        // The three marker bytes count towards maxBytes, so a limit of 2048 admits at most 2045
        // bytes of text.
        if (len >= 3 && text[len - 3] == end[0] && text[len - 2] == end[1] && text[len - 1] == end[2]) {
            text.resize(len - 3);
            return true;
        }
    }
    return false;
}

void Input::read(void* dst, std::size_t bytes)
{
    m_in.read(static_cast<char*>(dst), static_cast<std::streamsize>(bytes));
    m_pos += bytes;
}

void Input::skip(std::size_t bytes)
{
    char scratch[256];
    while (bytes > 0) {
        const std::size_t n = bytes < sizeof scratch ? bytes : sizeof scratch;
        read(scratch, n);
        bytes -= n;
    }
}

std::uint8_t Input::readByte()
{
    std::uint8_t v = 0;
    read(&v, 1);
    return v;
}

std::uint32_t Input::readU32()
{
    std::uint32_t v = 0;
    read(&v, 4);
    return v;
}

float Input::readFloat()
{
    float v = 0;
    read(&v, 4);
    return v;
}

Output::Output(const std::string& path)
    : m_path(path), m_partPath(path + ".part"), m_out(m_partPath, std::ios::binary | std::ios::trunc)
{
    if (m_out.is_open())
        m_out.exceptions(std::ios::failbit | std::ios::badbit);
    m_buffer.reserve(kFlushBytes + 4096);
}

Output::~Output()
{
    if (m_committed || !m_out.is_open())
        return;
    // Exceptions are switched off before close(), because one that leaves a destructor ends the
    // program; remove() takes an error code for the same reason.
    m_out.exceptions(std::ios::goodbit);
    m_out.close();
    std::error_code ec;
    std::filesystem::remove(m_partPath, ec);
}

void Output::write(const void* src, std::size_t bytes)
{
    const char* p = static_cast<const char*>(src);
    m_buffer.insert(m_buffer.end(), p, p + bytes);
    if (m_buffer.size() >= kFlushBytes)
        flushBuffer();
}

void Output::putZeros(std::size_t bytes)
{
    m_buffer.insert(m_buffer.end(), bytes, '\0');
    if (m_buffer.size() >= kFlushBytes)
        flushBuffer();
}

void Output::flushBuffer()
{
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.clear();
}

void Output::commit()
{
    // The rename must come last: closing can still fail on the final bytes, and then the old file
    // stays untouched.
    flushBuffer();
    m_out.close();
    if (m_out.fail())
        throw std::ios_base::failure("closing " + m_partPath + " failed");
    std::filesystem::rename(m_partPath, m_path);
    m_committed = true;
}

} // namespace bramesh::slc
