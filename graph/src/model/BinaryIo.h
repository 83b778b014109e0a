#pragma once
// Internal: little-endian records over bytes in memory. The reader checks
// every length against the bytes that remain before it copies or sizes
// anything, so a damaged count fails at once instead of allocating. The machine is little-endian (x86-64),
// so fields are copied as they stand.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "SafeFileWriter.h"

#include <bramesh/HugePages.h>

namespace graph::model {

static_assert(std::endian::native == std::endian::little, "the file formats are little-endian");

// Reads T values from bytes of any alignment, for vector::assign.
template <typename T>
struct UnalignedIterator
{
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    const char* at;
    T operator*() const
    {
        T value;
        std::memcpy(static_cast<void*>(&value), at, sizeof(T));
        return value;
    }
    UnalignedIterator& operator++()
    {
        at += sizeof(T);
        return *this;
    }
    UnalignedIterator operator++(int)
    {
        const UnalignedIterator old = *this;
        at += sizeof(T);
        return old;
    }
    bool operator==(const UnalignedIterator& other) const { return at == other.at; }
    bool operator!=(const UnalignedIterator& other) const { return at != other.at; }
};

class ByteReader
{
public:
    // `shortText` is the error thrown when a read runs past the end.
    ByteReader(std::string_view bytes, const char* shortText) : m_bytes(bytes), m_shortText(shortText) {}

    std::uint64_t size() const { return m_bytes.size(); }
    std::uint64_t position() const { return m_pos; }
    std::uint64_t remaining() const { return m_bytes.size() - m_pos; }
    void seek(std::uint64_t position)
    {
        if (position > m_bytes.size())
            fail();
        m_pos = position;
    }
    // Throws unless `count` records of `recordSize` bytes fit in what remains.
    void require(std::uint64_t count, std::uint64_t recordSize) const
    {
        if (recordSize != 0 && count > remaining() / recordSize)
            fail();
    }

    template <typename T>
    T get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        require(1, sizeof(T));
        T value;
        std::memcpy(&value, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    std::string_view bytes(std::uint64_t count)
    {
        require(count, 1);
        const std::string_view out = m_bytes.substr(m_pos, count);
        m_pos += count;
        return out;
    }
    // `count` bytes at `position`, leaving the cursor where it is.
    std::string_view bytesAt(std::uint64_t position, std::uint64_t count) const
    {
        if (position > m_bytes.size() || count > m_bytes.size() - position)
            fail();
        return m_bytes.substr(position, count);
    }
    std::string string(std::uint64_t count) { return std::string(bytes(count)); }
    // Replaces `out` by `count` elements of T (e.g. three-float vectors).
    template <typename T>
    void array(std::vector<T>& out, std::uint64_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        require(count, sizeof(T));
        // Copied straight in: resizing first would zero-fill every page of a
        // large array before the copy writes it again.
        const char* from = m_bytes.data() + m_pos;
        bramesh::reserveFresh(out, count);
        out.assign(UnalignedIterator<T>{from}, UnalignedIterator<T>{from + count * sizeof(T)});
        m_pos += count * sizeof(T);
    }
    [[noreturn]] void fail() const { throw std::runtime_error(m_shortText); }

private:
    std::string_view m_bytes;
    const char* m_shortText;
    std::uint64_t m_pos = 0;
};

// Whether every float of `count` records of floats (vectors, matrices) is
// finite and at most `limit` in magnitude. Readers refuse what fails: NaN or
// huge coordinates break the geometry code behind them.
template <typename T>
bool finiteFloats(const T* records, std::uint64_t count, float limit = 3.4e38f)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(records);
    for (std::uint64_t i = 0; i < count * (sizeof(T) / sizeof(float)); ++i) {
        float v;
        std::memcpy(&v, bytes + i * sizeof(float), sizeof v);
        if (!std::isfinite(v) || std::abs(v) > limit)
            return false;
    }
    return true;
}

template <typename T>
bool finiteFloats(const std::vector<T>& records, float limit = 3.4e38f)
{
    return finiteFloats(records.data(), records.size(), limit);
}

// Appends to a safe file and counts what it wrote, so positions that the
// formats store can be checked against the real ones.
class ByteWriter
{
public:
    explicit ByteWriter(SafeFileWriter& out) : m_out(out) {}
    template <typename T>
    void put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&value, sizeof(T));
    }
    void bytes(const void* data, std::uint64_t size)
    {
        m_out.write(data, size);
        m_written += size;
    }
    void bytes(std::string_view data) { bytes(data.data(), data.size()); }
    template <typename T>
    void array(const T* data, std::uint64_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(data, count * sizeof(T));
    }
    template <typename T>
    void array(const std::vector<T>& data)
    {
        array(data.data(), data.size());
    }
    std::uint64_t position() const { return m_written; }

private:
    SafeFileWriter& m_out;
    std::uint64_t m_written = 0;
};

} // namespace graph::model
