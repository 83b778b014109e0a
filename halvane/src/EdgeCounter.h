#pragma once

#include "HugePages.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace hlv::detail {

// Use counts of undirected edge keys in one flat open-addressing table,
// sized once for all edges: the clean-up passes count millions of edges
// and a node-based map spends most of its time allocating.
class EdgeCounter {
public:
    explicit EdgeCounter(std::size_t expected)
    {
        std::size_t cap = 16;
        while (cap < expected + expected / 3) {
            cap *= 2;
        }
        reserveHuge(m_keys, cap);
        reserveHuge(m_counts, cap);
        m_keys.assign(cap, kEmpty);
        m_counts.assign(cap, 0);
        m_shift = 64 - std::countr_zero(cap);
    }

    void add(std::uint64_t key) { ++m_counts[slotOf(key)]; }
    std::uint32_t count(std::uint64_t key) const
    {
        std::size_t s = bucket(key);
        while (m_keys[s] != kEmpty) {
            if (m_keys[s] == key) {
                return m_counts[s];
            }
            s = (s + 1) & (m_keys.size() - 1);
        }
        return 0;
    }
    // Number of keys used exactly once.
    std::size_t singles() const
    {
        std::size_t n = 0;
        for (std::size_t s = 0; s < m_keys.size(); ++s) {
            n += (m_keys[s] != kEmpty && m_counts[s] == 1) ? 1 : 0;
        }
        return n;
    }

    // Number of keys used n times or more.
    std::size_t atLeast(std::uint32_t n) const
    {
        std::size_t found = 0;
        for (std::size_t s = 0; s < m_keys.size(); ++s) {
            found += (m_keys[s] != kEmpty && m_counts[s] >= n) ? 1 : 0;
        }
        return found;
    }

private:
    // No edge of a mesh below 2^32 vertices has this key.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    std::size_t bucket(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    std::size_t slotOf(std::uint64_t key)
    {
        std::size_t s = bucket(key);
        while (m_keys[s] != kEmpty && m_keys[s] != key) {
            s = (s + 1) & (m_keys.size() - 1);
        }
        m_keys[s] = key;
        return s;
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint32_t> m_counts;
    int m_shift = 0;
};

} // namespace hlv::detail
