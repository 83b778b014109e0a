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

// A strong mix of each coordinate in turn. Cells are told apart by their
// hash alone, so hashes must rarely meet: a plain multiply-and-xor of the
// coordinates sent most blocks around a sign change onto a few values.
std::uint64_t mixBits(std::uint64_t v)
{
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebull;
    v ^= v >> 31;
    return v;
}

std::uint64_t blockHash(std::int64_t x, std::int64_t y, std::int64_t z)
{
    return mixBits(mixBits(mixBits(static_cast<std::uint64_t>(x)) ^ static_cast<std::uint64_t>(y))
        ^ static_cast<std::uint64_t>(z));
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
    // hash share a count, which can only clear a mark. A block's key and
    // count share a slot, and the slots of a few vertices are fetched
    // ahead of their probes: the table is far larger than the caches, and
    // each probe would otherwise wait for memory on its own.
    struct Slot {
        std::uint64_t key;
        std::uint32_t count;
        std::uint32_t unused;
    };
    std::unique_ptr<Slot[]> table(newHuge<Slot>(cap));
    Slot* slots = table.get();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, cap, 1 << 16), [&](const tbb::blocked_range<std::size_t>& r) {
        std::fill(slots + r.begin(), slots + r.end(), Slot{0, 0, 0});
    });
    auto keyOf = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        const std::uint64_t h = blockHash(x, y, z);
        return h == 0 ? std::uint64_t(1) : h;
    };
    auto firstSlot = [shift](std::uint64_t key) { return static_cast<std::size_t>(key >> shift); };
    constexpr std::size_t kAhead = 8;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        std::uint64_t ahead[kAhead];
        for (std::size_t g = r.begin(); g < r.end(); g += kAhead) {
            const std::size_t e = std::min(r.end(), g + kAhead);
            for (std::size_t i = g; i != e; ++i) {
                const WeldCell& c = cells[i];
                ahead[i - g] = keyOf(c.x >> kBlockShift, c.y >> kBlockShift, c.z >> kBlockShift);
                __builtin_prefetch(slots + firstSlot(ahead[i - g]), 1);
            }
            for (std::size_t i = g; i != e; ++i) {
                const std::uint64_t key = ahead[i - g];
                for (std::size_t s = firstSlot(key);; s = (s + 1) & mask) {
                    std::atomic_ref<std::uint64_t> slot(slots[s].key);
                    std::uint64_t seen = slot.load(std::memory_order_relaxed);
                    if (seen == 0 && slot.compare_exchange_strong(seen, key, std::memory_order_relaxed)) {
                        seen = key;
                    }
                    if (seen == key) {
                        std::atomic_ref<std::uint32_t>(slots[s].count).fetch_add(1, std::memory_order_relaxed);
                        break;
                    }
                }
            }
        }
    });
    auto countOf = [&](std::uint64_t key) {
        for (std::size_t s = firstSlot(key);; s = (s + 1) & mask) {
            if (slots[s].key == key) {
                return slots[s].count;
            }
            if (slots[s].key == 0) {
                return 0u;
            }
        }
    };
    std::vector<std::uint8_t> lone(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        // Up to eight blocks around each of a few vertices, fetched first.
        std::uint64_t around[kAhead][8];
        int blocks[kAhead];
        for (std::size_t g = r.begin(); g < r.end(); g += kAhead) {
            const std::size_t e = std::min(r.end(), g + kAhead);
            for (std::size_t i = g; i != e; ++i) {
                const WeldCell& c = cells[i];
                int k = 0;
                if (inRange(c)) {
                    for (std::int64_t bx = (c.x - 1) >> kBlockShift; bx <= (c.x + 1) >> kBlockShift; ++bx) {
                        for (std::int64_t by = (c.y - 1) >> kBlockShift; by <= (c.y + 1) >> kBlockShift; ++by) {
                            for (std::int64_t bz = (c.z - 1) >> kBlockShift; bz <= (c.z + 1) >> kBlockShift; ++bz) {
                                around[i - g][k] = keyOf(bx, by, bz);
                                __builtin_prefetch(slots + firstSlot(around[i - g][k]));
                                ++k;
                            }
                        }
                    }
                }
                blocks[i - g] = k;
            }
            for (std::size_t i = g; i != e; ++i) {
                const WeldCell& c = cells[i];
                if (blocks[i - g] == 0) {
                    lone[i] = 0; // out of range
                    continue;
                }
                // Its own block holds the vertex itself.
                const std::uint64_t own = keyOf(c.x >> kBlockShift, c.y >> kBlockShift, c.z >> kBlockShift);
                bool alone = true;
                for (int k = 0; k < blocks[i - g] && alone; ++k) {
                    const std::uint64_t key = around[i - g][k];
                    alone = countOf(key) == (key == own ? 1u : 0u);
                }
                lone[i] = alone ? 1 : 0;
            }
        }
    });
    return lone;
}

} // namespace hlv::detail
