#pragma once

#include "HugePages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace hlv::detail {

// Use counts of undirected edge keys in one flat open-addressing table,
// sized once for all edges: the clean-up passes count millions of edges
// and a node-based map spends most of its time allocating.
// The undirected edge's key, as edgeKey of the mesh data gives it.
inline std::uint64_t edgeKeyOf(std::uint32_t a, std::uint32_t b)
{
    const std::uint64_t lo = a < b ? a : b;
    const std::uint64_t hi = a < b ? b : a;
    return (lo << 32) | hi;
}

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

struct EdgeUseTally {
    std::size_t singles = 0;     // edges of one face
    std::size_t overcrowded = 0; // edges of three faces or more
};

// The use counts of the undirected edges of a face list (anything whose
// elements have indices[3] below vertexCount), tallied on all cores: the
// edges are split by their lower vertex into parts, each counted in a table
// of its own. The tally is the same however many parts there are.
template <typename Faces>
EdgeUseTally tallyEdgeUses(const Faces& faces, std::size_t vertexCount)
{
    const std::size_t n = faces.size();
    const std::size_t cores = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    const std::size_t wanted = n < 65536 || vertexCount < 2 ? 1 : std::min<std::size_t>(16, 2 * cores);
    // Parts are runs of 2^shift vertices: a shift, not a division, per key.
    int shift = 0;
    while (vertexCount >= 2 && ((vertexCount - 1) >> shift) >= wanted) {
        ++shift;
    }
    const std::size_t parts = vertexCount < 2 ? 1 : ((vertexCount - 1) >> shift) + 1;
    // An index out of range (no valid mesh has one) goes to the last part.
    const auto partOf = [&](std::uint32_t lo) { return std::min(parts - 1, static_cast<std::size_t>(std::uint64_t(lo) >> shift)); };
    const auto lowest = [](std::uint32_t a, std::uint32_t b) { return a < b ? a : b; };
    std::vector<std::size_t> perPart(parts, 0);
    if (parts == 1) {
        perPart[0] = 3 * n;
    } else {
        perPart = tbb::parallel_reduce(tbb::blocked_range<std::size_t>(0, n, 1 << 14), std::vector<std::size_t>(parts, 0),
            [&](const tbb::blocked_range<std::size_t>& r, std::vector<std::size_t> sums) {
                for (std::size_t f = r.begin(); f != r.end(); ++f) {
                    const auto& i = faces[f].indices;
                    ++sums[partOf(lowest(i[0], i[1]))];
                    ++sums[partOf(lowest(i[1], i[2]))];
                    ++sums[partOf(lowest(i[0], i[2]))];
                }
                return sums;
            },
            [](std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
                for (std::size_t p = 0; p < a.size(); ++p) {
                    a[p] += b[p];
                }
                return a;
            });
    }
    std::vector<EdgeUseTally> tallies(parts);
    tbb::parallel_for(std::size_t(0), parts, [&](std::size_t p) {
        EdgeCounter uses(perPart[p]);
        for (std::size_t f = 0; f < n; ++f) {
            const auto& i = faces[f].indices;
            const std::uint64_t keys[3] = {edgeKeyOf(i[0], i[1]), edgeKeyOf(i[1], i[2]), edgeKeyOf(i[0], i[2])};
            for (std::uint64_t key : keys) {
                if (parts == 1 || partOf(static_cast<std::uint32_t>(key >> 32)) == p) {
                    uses.add(key);
                }
            }
        }
        tallies[p].singles = uses.singles();
        tallies[p].overcrowded = uses.atLeast(3);
    });
    EdgeUseTally total;
    for (const EdgeUseTally& t : tallies) {
        total.singles += t.singles;
        total.overcrowded += t.overcrowded;
    }
    return total;
}

} // namespace hlv::detail
