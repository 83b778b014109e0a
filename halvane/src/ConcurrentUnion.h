#pragma once

#include "HugePages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace hlv::detail {

// Union-find that many threads may unite in at once. A root is only ever
// linked below a lower-numbered root, so no cycle forms whatever order the
// threads take; once they are done the sets are those of a serial union of
// the same pairs, and each set's root is its lowest member.
class ConcurrentUnion {
public:
    // Filled on all cores, never cleared first.
    explicit ConcurrentUnion(std::size_t n)
        : m_parent(newHuge<std::uint32_t>(n))
    {
        std::uint32_t* parent = m_parent.get();
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1 << 16), [parent](const tbb::blocked_range<std::size_t>& r) {
            std::iota(parent + r.begin(), parent + r.end(), static_cast<std::uint32_t>(r.begin()));
        });
    }

    std::uint32_t root(std::uint32_t v)
    {
        for (;;) {
            std::uint32_t p = at(v).load(std::memory_order_relaxed);
            if (p == v) {
                return v;
            }
            const std::uint32_t g = at(p).load(std::memory_order_relaxed);
            if (g != p) {
                at(v).compare_exchange_weak(p, g, std::memory_order_relaxed);
            }
            v = g;
        }
    }

    void unite(std::uint32_t a, std::uint32_t b) { linkRoots(root(a), root(b)); }

    // unite(a, b) then unite(b, c), finding each root once.
    void unite(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const std::uint32_t rb = root(b);
        linkRoots(linkRoots(root(a), rb), root(c));
    }

    bool isRoot(std::uint32_t v) { return at(v).load(std::memory_order_relaxed) == v; }

private:
    // Joins the sets of roots a and b; returns a root of the joined set.
    std::uint32_t linkRoots(std::uint32_t a, std::uint32_t b)
    {
        for (;;) {
            if (a == b) {
                return a;
            }
            if (a < b) {
                std::swap(a, b);
            }
            std::uint32_t expected = a;
            if (at(a).compare_exchange_strong(expected, b, std::memory_order_relaxed)) {
                return b;
            }
            a = root(a);
            b = root(b);
        }
    }

    std::atomic_ref<std::uint32_t> at(std::uint32_t v) { return std::atomic_ref<std::uint32_t>(m_parent[v]); }

    std::unique_ptr<std::uint32_t[]> m_parent;
};

} // namespace hlv::detail
