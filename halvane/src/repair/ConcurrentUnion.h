#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <vector>

namespace hlv::detail {

// Union-find that many threads may unite in at once. A root is only ever
// linked below a lower-numbered root, so no cycle forms whatever order the
// threads take; once they are done the sets are those of a serial union of
// the same pairs, and each set's root is its lowest member.
class ConcurrentUnion {
public:
    explicit ConcurrentUnion(std::size_t n)
        : m_parent(n)
    {
        std::iota(m_parent.begin(), m_parent.end(), std::uint32_t(0));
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

    void unite(std::uint32_t a, std::uint32_t b)
    {
        for (;;) {
            a = root(a);
            b = root(b);
            if (a == b) {
                return;
            }
            if (a < b) {
                std::swap(a, b);
            }
            std::uint32_t expected = a;
            if (at(a).compare_exchange_strong(expected, b, std::memory_order_relaxed)) {
                return;
            }
        }
    }

    bool isRoot(std::uint32_t v) { return at(v).load(std::memory_order_relaxed) == v; }

private:
    std::atomic_ref<std::uint32_t> at(std::uint32_t v) { return std::atomic_ref<std::uint32_t>(m_parent[v]); }

    std::vector<std::uint32_t> m_parent;
};

} // namespace hlv::detail
