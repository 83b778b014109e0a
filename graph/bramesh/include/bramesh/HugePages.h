#pragma once

// Large arrays filled once in one pass (a mesh read from a project, its
// side tables) spend most of their time in page faults, one per 4 KB. Asked
// before the first write, the kernel backs them with 2 MB pages instead
// where it can; where it cannot, nothing changes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>

namespace bramesh {

inline void adviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    if (data == nullptr || bytes < 2 * huge)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint: failure is harmless
}

// reserve() with the advice for the new buffer; what `v` holds stays.
template <typename Vector>
void reserveHuge(Vector& v, std::size_t n)
{
    if (n <= v.capacity())
        return;
    v.reserve(n);
    adviseHugePages(v.data(), v.capacity() * sizeof(typename Vector::value_type));
}

// Faults in the pages of `bytes` of fresh memory at `data` on all cores, one
// write a page: the kernel clears each page at its first touch, and an
// array then filled by one thread (a vector's resize) would have it clear
// every page on that thread. Below a few megabytes nothing is done.
void touchPages(void* data, std::size_t bytes);

// reserveHuge, with the pages past the elements held faulted in on all
// cores before the caller constructs its elements there.
template <typename Vector>
void reserveTouched(Vector& v, std::size_t n)
{
    if (n <= v.capacity())
        return;
    reserveHuge(v, n);
    touchPages(v.data() + v.size(), (n - v.size()) * sizeof(typename Vector::value_type));
}

// Empties `v` and gives it room for `count` elements, untouched and advised.
template <typename T>
void reserveFresh(std::vector<T>& v, std::size_t count)
{
    std::vector<T>().swap(v);
    v.reserve(count);
    adviseHugePages(v.data(), count * sizeof(T));
}

} // namespace bramesh
