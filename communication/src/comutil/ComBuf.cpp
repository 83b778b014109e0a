/*
 * Appends bytes to a vector that starts with the two sync bytes, and converts 16- and 32-bit
 * numbers to and from big-endian bytes in memory that the caller must size.
 */
#include "ComBuf.h"

namespace com {

ComBuf::ComBuf(std::size_t capacity)
{
    m_bytes.reserve(capacity);
    push8(0x5A);
    push8(0xA5);
}

void ComBuf::push8(std::uint8_t value)
{
    m_bytes.push_back(static_cast<char>(value));
}

void ComBuf::push16(std::uint16_t value)
{
    push8(static_cast<std::uint8_t>(value & 0xFF));
    push8(static_cast<std::uint8_t>(value >> 8));
}

void ComBuf::pushBuf(const void* data, std::size_t count)
{
    if (count == 0)
        return;
    const char* bytes = static_cast<const char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void putBigEndian16(char* dst, std::uint16_t value)
{
    dst[0] = static_cast<char>(value >> 8);
    dst[1] = static_cast<char>(value & 0xFF);
}

void putBigEndian32(char* dst, std::uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        dst[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

std::uint32_t getBigEndian32(const char* src)
{
    std::uint32_t value = 0;
    // The unsigned cast keeps a byte such as 0x80 from being sign-extended and overwriting the
    // higher bytes already gathered.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(src[i]);
    return value;
}

std::uint16_t getBigEndian16(const char* src)
{
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(src[0]) << 8)
                                      | static_cast<std::uint8_t>(src[1]));
}

} // namespace com
