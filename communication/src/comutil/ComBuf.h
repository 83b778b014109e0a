#pragma once
// Growable byte buffer for outgoing messages and datagrams. A new buffer
// starts with the sync bytes 5A A5; clear() empties it and keeps its capacity.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace com {

class ComBuf {
public:
    explicit ComBuf(std::size_t capacity);

    void push8(std::uint8_t value);
    // Low byte first.
    void push16(std::uint16_t value);
    void pushBuf(const void* data, std::size_t count);
    void clear() { m_bytes.clear(); }

    char* ptr() { return m_bytes.data(); }
    const char* ptr() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t capacity() const { return m_bytes.capacity(); }

private:
    std::vector<char> m_bytes;
};

// Big-endian helpers for the message header and the upload sub-header.
void putBigEndian16(char* dst, std::uint16_t value);
void putBigEndian32(char* dst, std::uint32_t value);
std::uint32_t getBigEndian32(const char* src);
std::uint16_t getBigEndian16(const char* src);

} // namespace com
