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

// Blocks near the origin, as a weld's cells are, are keyed by their
// coordinates packed exactly into 60 bits: no two share a key, and one
// multiply places them in the table.
constexpr int kPackBits = 20;
constexpr std::int64_t kPackHalf = std::int64_t(1) << (kPackBits - 1);

bool packs(std::int64_t b) { return b >= -kPackHalf && b < kPackHalf; }

// A strong mix of each coordinate in turn, for the blocks beyond: told
// apart by their hash alone, so hashes must rarely meet (a plain
// multiply-and-xor of the coordinates sent most blocks around a sign change
// onto a few values).
std::uint64_t mixBits(std::uint64_t v)
{
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebull;
    v ^= v >> 31;
    return v;
}

bool inRange(const WeldCell& c)
{
    return c.x > -kLimit && c.x < kLimit && c.y > -kLimit && c.y < kLimit && c.z > -kLimit && c.z < kLimit;
}

// 63 bits, never 0 (a free slot). Packed keys stay below bit 62, hashed
// ones set it: the two kinds never meet.
std::uint64_t keyOf(std::int64_t x, std::int64_t y, std::int64_t z)
{
    if (packs(x) && packs(y) && packs(z)) {
        const auto field = [](std::int64_t b) { return static_cast<std::uint64_t>(b + kPackHalf); };
        return ((field(x) << (2 * kPackBits)) | (field(y) << kPackBits) | field(z)) + 1;
    }
    const std::uint64_t h = mixBits(mixBits(mixBits(static_cast<std::uint64_t>(x)) ^ static_cast<std::uint64_t>(y))
        ^ static_cast<std::uint64_t>(z));
    return (h >> 2) | (std::uint64_t(1) << 62);
}

std::uint64_t ownBlockKey(const WeldCell& c)
{
    return keyOf(c.x >> kBlockShift, c.y >> kBlockShift, c.z >> kBlockShift);
}

// Whether a block holds no vertex, one, or more, filled by all threads at
// once: open addressing on the block's key, each slot one word holding the
// key above a bit set once a second vertex arrives (0 marks a free slot).
// Two far blocks with one hash share a slot, which can only clear a mark.
// The slots of a few vertices are fetched ahead of their probes: the table
// is far larger than the caches, and each probe would otherwise wait for
// memory on its own.
class BlockCounts {
public:
    explicit BlockCounts(std::size_t n)
    {
        std::size_t cap = 16;
        while (cap < 2 * n) {
            cap *= 2;
        }
        m_mask = cap - 1;
        m_shift = 64 - __builtin_ctzll(cap);
        m_table.reset(newHuge<std::uint64_t>(cap));
        std::uint64_t* slots = m_table.get();
        const tbb::blocked_range<std::size_t> all(0, cap, 1 << 16);
        tbb::parallel_for(all, [&](const tbb::blocked_range<std::size_t>& r) {
            std::fill(slots + r.begin(), slots + r.end(), std::uint64_t(0));
        });
    }

    void prefetch(std::uint64_t key, bool forWriting) const
    {
        if (forWriting) {
            __builtin_prefetch(m_table.get() + firstSlot(key), 1);
        } else {
            __builtin_prefetch(m_table.get() + firstSlot(key));
        }
    }

    // Safe from any number of threads at once.
    void add(std::uint64_t key)
    {
        std::uint64_t* slots = m_table.get();
        const std::uint64_t first = key << 1;
        for (std::size_t s = firstSlot(key);; s = (s + 1) & m_mask) {
            std::atomic_ref<std::uint64_t> slot(slots[s]);
            std::uint64_t seen = slot.load(std::memory_order_relaxed);
            if (seen == 0 && slot.compare_exchange_strong(seen, first, std::memory_order_relaxed)) {
                return;
            }
            // A failed exchange left the word another thread put there.
            if ((seen >> 1) == key) {
                if ((seen & 1) == 0) {
                    slot.fetch_or(1, std::memory_order_relaxed);
                }
                return;
            }
        }
    }

    // 0, 1, or 2 for two or more.
    std::uint32_t countOf(std::uint64_t key) const
    {
        const std::uint64_t* slots = m_table.get();
        for (std::size_t s = firstSlot(key);; s = (s + 1) & m_mask) {
            const std::uint64_t word = slots[s];
            if ((word >> 1) == key) {
                return 1u + static_cast<std::uint32_t>(word & 1);
            }
            if (word == 0) {
                return 0u;
            }
        }
    }

private:
    std::unique_ptr<std::uint64_t[]> m_table;
    std::size_t m_mask = 0;
    int m_shift = 0;

    std::size_t firstSlot(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> m_shift);
    }
};

constexpr std::size_t kAhead = 8;

void countVerticesPerBlock(std::span<const WeldCell> cells, BlockCounts& counts)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, cells.size(), 4096),
        [&](const tbb::blocked_range<std::size_t>& r) {
            std::uint64_t ahead[kAhead];
            for (std::size_t g = r.begin(); g < r.end(); g += kAhead) {
                const std::size_t e = std::min(r.end(), g + kAhead);
                for (std::size_t i = g; i != e; ++i) {
                    ahead[i - g] = ownBlockKey(cells[i]);
                    counts.prefetch(ahead[i - g], true);
                }
                for (std::size_t i = g; i != e; ++i) {
                    counts.add(ahead[i - g]);
                }
            }
        });
}

// The keys of the one to eight blocks the 27 cells around c touch, each
// fetched ahead, and the key of c's own block; no blocks for a cell out of
// range. Where all of them pack, a neighbour's key is the first one's plus
// its offsets in their fields.
int blocksAround(const WeldCell& c, const BlockCounts& counts, std::uint64_t around[8], std::uint64_t& own)
{
    if (!inRange(c)) {
        return 0;
    }
    const std::int64_t x0 = (c.x - 1) >> kBlockShift, x1 = (c.x + 1) >> kBlockShift;
    const std::int64_t y0 = (c.y - 1) >> kBlockShift, y1 = (c.y + 1) >> kBlockShift;
    const std::int64_t z0 = (c.z - 1) >> kBlockShift, z1 = (c.z + 1) >> kBlockShift;
    int k = 0;
    if (packs(x0) && packs(x1) && packs(y0) && packs(y1) && packs(z0) && packs(z1)) {
        constexpr std::uint64_t dx = std::uint64_t(1) << (2 * kPackBits), dy = std::uint64_t(1) << kPackBits;
        const std::uint64_t first = keyOf(x0, y0, z0);
        own = first + static_cast<std::uint64_t>((c.x >> kBlockShift) - x0) * dx
            + static_cast<std::uint64_t>((c.y >> kBlockShift) - y0) * dy
            + static_cast<std::uint64_t>((c.z >> kBlockShift) - z0);
        for (std::uint64_t kx = first, ex = first + static_cast<std::uint64_t>(x1 - x0) * dx; kx <= ex; kx += dx) {
            for (std::uint64_t ky = kx, ey = kx + static_cast<std::uint64_t>(y1 - y0) * dy; ky <= ey; ky += dy) {
                for (std::uint64_t kz = ky, ez = ky + static_cast<std::uint64_t>(z1 - z0); kz <= ez; ++kz) {
                    around[k] = kz;
                    counts.prefetch(kz, false);
                    ++k;
                }
            }
        }
        return k;
    }
    own = ownBlockKey(c);
    for (std::int64_t bx = x0; bx <= x1; ++bx) {
        for (std::int64_t by = y0; by <= y1; ++by) {
            for (std::int64_t bz = z0; bz <= z1; ++bz) {
                around[k] = keyOf(bx, by, bz);
                counts.prefetch(around[k], false);
                ++k;
            }
        }
    }
    return k;
}

// Lone when every block around holds no vertex, its own block only the
// vertex itself.
bool aloneAmong(const BlockCounts& counts, const std::uint64_t around[8], int blocks, std::uint64_t own)
{
    bool alone = true;
    for (int k = 0; k < blocks && alone; ++k) {
        const std::uint64_t key = around[k];
        alone = counts.countOf(key) == (key == own ? 1u : 0u);
    }
    return alone;
}

} // namespace

std::vector<std::uint8_t> loneInWeldCells(std::span<const WeldCell> cells)
{
    const std::size_t n = cells.size();
    BlockCounts counts(n);
    countVerticesPerBlock(cells, counts);
    std::vector<std::uint8_t> lone(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        // The blocks around a few vertices are fetched before any is read.
        std::uint64_t around[kAhead][8];
        std::uint64_t own[kAhead];
        int blocks[kAhead];
        for (std::size_t g = r.begin(); g < r.end(); g += kAhead) {
            const std::size_t e = std::min(r.end(), g + kAhead);
            for (std::size_t i = g; i != e; ++i) {
                blocks[i - g] = blocksAround(cells[i], counts, around[i - g], own[i - g]);
            }
            for (std::size_t i = g; i != e; ++i) {
                // No blocks: out of range, left to the full search.
                lone[i] = blocks[i - g] != 0 && aloneAmong(counts, around[i - g], blocks[i - g], own[i - g]) ? 1 : 0;
            }
        }
    });
    return lone;
}

} // namespace hlv::detail
