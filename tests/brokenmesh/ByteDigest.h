#pragma once
// A 64-bit FNV-1a digest of raw bytes, for tests and tools that hold a run's
// results against recorded values or against another build's. Values are
// taken as they lie in memory, so a digest is only compared on one machine
// kind; lists carry their length, so moving an element from one list to
// the next changes the digest.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace brokenmesh {

class ByteDigest
{
public:
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            m_h ^= b[i];
            m_h *= 0x100000001B3ull;
        }
    }
    template <typename T>
    void value(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    // A range's length, then each element.
    template <typename Range>
    void list(const Range& r)
    {
        value(static_cast<std::uint64_t>(r.size()));
        for (const auto& x : r)
            value(x);
    }
    // An array's length, then its bytes: the same digest as the range form.
    template <typename T>
    void list(const T* p, std::size_t n)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        value(static_cast<std::uint64_t>(n));
        bytes(p, n * sizeof(T));
    }
    std::uint64_t get() const { return m_h; }

private:
    std::uint64_t m_h = 0xCBF29CE484222325ull;
};

} // namespace brokenmesh
