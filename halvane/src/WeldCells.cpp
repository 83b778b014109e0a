#include "WeldCells.h"

#include "HugePages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace hlv::detail {
namespace {

// Blocks of 4 x 4 x 4 cells: the 27 cells around a cell touch one to
// eight blocks, far fewer probes than the cells themselves.
constexpr int kBlockShift = 2;
// Cells beyond this are left to the full search (no overflow at c +- 1).
constexpr std::int64_t kLimit = std::int64_t(1) << 61;

std::uint64_t blockHash(std::int64_t x, std::int64_t y, std::int64_t z)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::int64_t v : {x, y, z}) {
        h = (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ull;
    }
    return h * 0x9E3779B97F4A7C15ull;
}

bool inRange(const WeldCell& c)
{
    return c.x > -kLimit && c.x < kLimit && c.y > -kLimit && c.y < kLimit && c.z > -kLimit && c.z < kLimit;
}

} // namespace

std::vector<std::uint8_t> loneInWeldCells(const std::vector<WeldCell>& cells)
{
    const std::size_t n = cells.size();
    std::size_t cap = 16;
    while (cap < 2 * n) {
        cap *= 2;
    }
    const std::size_t mask = cap - 1;
    const int shift = 64 - __builtin_ctzll(cap);
    // Vertices per block, filled by all threads at once: open addressing on
    // the block's 64-bit hash (0 marks a free slot). Two blocks with one
    // hash share a count, which can only clear a mark.
    std::unique_ptr<std::uint64_t[]> keyTable(newHuge<std::uint64_t>(cap));
    std::unique_ptr<std::uint32_t[]> countTable(newHuge<std::uint32_t>(cap));
    std::uint64_t* keys = keyTable.get();
    std::uint32_t* counts = countTable.get();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, cap, 1 << 16), [&](const tbb::blocked_range<std::size_t>& r) {
        std::fill(keys + r.begin(), keys + r.end(), std::uint64_t(0));
        std::fill(counts + r.begin(), counts + r.end(), 0u);
    });
    auto keyOf = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        const std::uint64_t h = blockHash(x, y, z);
        return h == 0 ? std::uint64_t(1) : h;
    };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const WeldCell& c = cells[i];
            const std::uint64_t key = keyOf(c.x >> kBlockShift, c.y >> kBlockShift, c.z >> kBlockShift);
            for (std::size_t s = static_cast<std::size_t>(key >> shift);; s = (s + 1) & mask) {
                std::atomic_ref<std::uint64_t> slot(keys[s]);
                std::uint64_t seen = slot.load(std::memory_order_relaxed);
                if (seen == 0 && slot.compare_exchange_strong(seen, key, std::memory_order_relaxed)) {
                    seen = key;
                }
                if (seen == key) {
                    std::atomic_ref<std::uint32_t>(counts[s]).fetch_add(1, std::memory_order_relaxed);
                    break;
                }
            }
        }
    });
    auto countOf = [&](std::uint64_t key) {
        for (std::size_t s = static_cast<std::size_t>(key >> shift);; s = (s + 1) & mask) {
            if (keys[s] == key) {
                return counts[s];
            }
            if (keys[s] == 0) {
                return 0u;
            }
        }
    };
    std::vector<std::uint8_t> lone(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const WeldCell& c = cells[i];
            if (!inRange(c)) {
                lone[i] = 0;
                continue;
            }
            const std::uint64_t own = keyOf(c.x >> kBlockShift, c.y >> kBlockShift, c.z >> kBlockShift);
            bool alone = true;
            for (std::int64_t bx = (c.x - 1) >> kBlockShift; alone && bx <= (c.x + 1) >> kBlockShift; ++bx) {
                for (std::int64_t by = (c.y - 1) >> kBlockShift; alone && by <= (c.y + 1) >> kBlockShift; ++by) {
                    for (std::int64_t bz = (c.z - 1) >> kBlockShift; alone && bz <= (c.z + 1) >> kBlockShift; ++bz) {
                        // Its own block holds the vertex itself.
                        const std::uint64_t key = keyOf(bx, by, bz);
                        alone = countOf(key) == (key == own ? 1u : 0u);
                    }
                }
            }
            lone[i] = alone ? 1 : 0;
        }
    });
    return lone;
}

} // namespace hlv::detail
