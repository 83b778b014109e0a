#pragma once

// Little-endian record streams for SLC files. Both raise
// std::ios_base::failure on a failed read or write.

#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace bramesh::slc {

static_assert(std::endian::native == std::endian::little, "SLC records are read and written as they lie in memory");

class Input
{
public:
    explicit Input(const std::string& path);
    bool isOpen() const { return m_in.is_open(); }
    std::uint64_t length() const { return m_length; }
    std::uint64_t position() const { return m_pos; }
    std::uint64_t remaining() const { return m_pos < m_length ? m_length - m_pos : 0; }

    // Reads up to maxBytes single bytes until the last three are `end`;
    // returns the text before them, or false when they do not come.
    bool readUntil(const char (&end)[3], std::size_t maxBytes, std::string& text);
    void read(void* dst, std::size_t bytes);
    void skip(std::size_t bytes);
    std::uint8_t readByte();
    std::uint32_t readU32();
    float readFloat();

private:
    std::ifstream m_in;
    std::uint64_t m_length = 0;
    std::uint64_t m_pos = 0;
};

// Writes into "<path>.part" and renames it over path on commit(), so a
// failed save never leaves a truncated file in place of a good one.
class Output
{
public:
    explicit Output(const std::string& path);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool isOpen() const { return m_out.is_open(); }
    void write(const void* src, std::size_t bytes);
    void putByte(std::uint8_t v) { write(&v, 1); }
    void putU32(std::uint32_t v) { write(&v, 4); }
    void putFloat(float v) { write(&v, 4); }
    void putZeros(std::size_t bytes);
    void commit();

private:
    void flushBuffer();

    std::string m_path;
    std::string m_partPath;
    std::ofstream m_out;
    std::vector<char> m_buffer;
    bool m_committed = false;
};

} // namespace bramesh::slc
