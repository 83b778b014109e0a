#pragma once

// The one in-range sort for tolerance comparators: orders that are
// asymmetric but not transitive (the level-plane order, the packer's item
// orders). std::sort may then read before the range in its final unguarded
// insertion pass; this is the standard library's introsort step for step,
// making the same comparisons and moves, but stopping at the range's start.

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace bramesh::detail {

constexpr std::ptrdiff_t kIntroThreshold = 16;

template <typename It, typename Cmp>
void moveMedianToFirst(It result, It a, It b, It c, Cmp& cmp)
{
    if (cmp(*a, *b)) {
        if (cmp(*b, *c))
            std::iter_swap(result, b);
        else if (cmp(*a, *c))
            std::iter_swap(result, c);
        else
            std::iter_swap(result, a);
    } else if (cmp(*a, *c)) {
        std::iter_swap(result, a);
    } else if (cmp(*b, *c)) {
        std::iter_swap(result, c);
    } else {
        std::iter_swap(result, b);
    }
}

// Guards on both sides come from direct comparisons with the pivot, so this
// stays inside the range for any asymmetric comparator.
template <typename It, typename Cmp>
It unguardedPartition(It first, It last, It pivot, Cmp& cmp)
{
    while (true) {
        while (cmp(*first, *pivot))
            ++first;
        --last;
        while (cmp(*pivot, *last))
            --last;
        if (!(first < last))
            return first;
        std::iter_swap(first, last);
        ++first;
    }
}

template <typename It, typename Cmp>
void introsortLoop(It first, It last, int depthLimit, Cmp& cmp)
{
    while (last - first > kIntroThreshold) {
        if (depthLimit == 0) {
            std::partial_sort(first, last, last, cmp);
            return;
        }
        --depthLimit;
        It mid = first + (last - first) / 2;
        moveMedianToFirst(first, first + 1, mid, last - 1, cmp);
        It cut = unguardedPartition(first + 1, last, first, cmp);
        introsortLoop(cut, last, depthLimit, cmp);
        last = cut;
    }
}

// Shifts *pos left while it compares less, never past begin.
template <typename It, typename Cmp>
void linearInsert(It begin, It pos, Cmp& cmp)
{
    auto value = std::move(*pos);
    It next = pos;
    while (pos != begin && cmp(value, *--next)) {
        *pos = std::move(*next);
        pos = next;
    }
    *pos = std::move(value);
}

template <typename It, typename Cmp>
void finalInsertionSort(It first, It last, Cmp& cmp)
{
    const It guardedEnd = last - first > kIntroThreshold ? first + kIntroThreshold : last;
    for (It i = first + 1; i < guardedEnd; ++i) {
        if (cmp(*i, *first)) {
            auto value = std::move(*i);
            std::move_backward(first, i, i + 1);
            *first = std::move(value);
        } else {
            linearInsert(first, i, cmp);
        }
    }
    for (It i = guardedEnd; i < last; ++i)
        linearInsert(first, i, cmp);
}

} // namespace bramesh::detail

namespace bramesh {

// Unstable sort of [first, last) by cmp; never reads or writes outside the
// range, whatever cmp answers. For a strict weak order it sorts like std::sort.
template <typename It, typename Cmp>
void introSort(It first, It last, Cmp cmp)
{
    if (last - first < 2)
        return;
    const auto n = static_cast<unsigned long>(last - first);
    detail::introsortLoop(first, last, static_cast<int>(std::bit_width(n) - 1) * 2, cmp);
    detail::finalInsertionSort(first, last, cmp);
}

} // namespace bramesh
