#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace hlv::detail {

// Large working arrays are written once right after they are made, and a
// first write to each fresh 4 KiB page is a fault of its own: where the
// kernel hands out 2 MiB pages on request, ask for them. Only a hint; the
// contents are untouched.
inline void adviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    if (data == nullptr || bytes < 2 * huge) {
        return;
    }
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

// reserve(n) with the hint, before anything is written.
template <typename T, typename Allocator>
void reserveHuge(std::vector<T, Allocator>& v, std::size_t n)
{
    if (n > v.capacity()) {
        v.reserve(n);
        adviseHugePages(v.data(), n * sizeof(T));
    }
}

// to = from, a fresh array taking the hint.
template <typename T>
void copyHuge(std::vector<T>& to, const std::vector<T>& from)
{
    to.clear();
    reserveHuge(to, from.size());
    to.assign(from.begin(), from.end());
}

// An array left uninitialised, with the hint.
template <typename T>
T* newHuge(std::size_t n)
{
    T* p = new T[n];
    adviseHugePages(p, n * sizeof(T));
    return p;
}

// An allocator whose resize() default-initialises new elements instead of
// value-initialising them: those of plain types are left unwritten, for
// arrays a parallel loop then fills whole. Zeroing them first would touch
// every page on one core, and that first touch is most of the cost.
template <typename T>
struct OverwriteAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = OverwriteAllocator<U>;
    };
    OverwriteAllocator() = default;
    template <typename U>
    OverwriteAllocator(const OverwriteAllocator<U>&) noexcept
    {
    }

    // Only the argument-less form: copies and emplaces with arguments go
    // the standard way.
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
};

template <typename T>
using OverwriteVector = std::vector<T, OverwriteAllocator<T>>;

} // namespace hlv::detail
