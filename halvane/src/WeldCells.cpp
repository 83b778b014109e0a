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
// coordinates packed exactly into 63 bits: no two share a key, and one
// multiply places them in the table.
constexpr int kPackBits = 21;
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

// Never 0 (a free slot). Packed keys leave the top bit clear, hashed ones
// set it: the two kinds never meet.
std::uint64_t keyOf(std::int64_t x, std::int64_t y, std::int64_t z)
{
    if (packs(x) && packs(y) && packs(z)) {
        const auto field = [](std::int64_t b) { return static_cast<std::uint64_t>(b + kPackHalf); };
        return ((field(x) << (2 * kPackBits)) | (field(y) << kPackBits) | field(z)) + 1;
    }
    const std::uint64_t h = mixBits(mixBits(mixBits(static_cast<std::uint64_t>(x)) ^ static_cast<std::uint64_t>(y))
        ^ static_cast<std::uint64_t>(z));
    return h | (std::uint64_t(1) << 63);
}

std::uint64_t ownBlockKey(const WeldCell& c)
{
    return keyOf(c.x >> kBlockShift, c.y >> kBlockShift, c.z >> kBlockShift);
}

// Vertices per block, filled by all threads at once: open addressing on the
// block's 64-bit key (0 marks a free slot). Two far blocks with one hash
// share a count, which can only clear a mark. A block's key and count share a
// slot, and the slots of a few vertices are fetched ahead of their probes:
// the table is far larger than the caches, and each probe would otherwise
// wait for memory on its own.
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
        m_table.reset(newHuge<Slot>(cap));
        Slot* slots = m_table.get();
        const tbb::blocked_range<std::size_t> all(0, cap, 1 << 16);
        tbb::parallel_for(all, [&](const tbb::blocked_range<std::size_t>& r) {
            std::fill(slots + r.begin(), slots + r.end(), Slot{0, 0, 0});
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
        Slot* slots = m_table.get();
        for (std::size_t s = firstSlot(key);; s = (s + 1) & m_mask) {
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

    std::uint32_t countOf(std::uint64_t key) const
    {
        const Slot* slots = m_table.get();
        for (std::size_t s = firstSlot(key);; s = (s + 1) & m_mask) {
            if (slots[s].key == key) {
                return slots[s].count;
            }
            if (slots[s].key == 0) {
                return 0u;
            }
        }
    }

private:
    struct Slot {
        std::uint64_t key;
        std::uint32_t count;
        std::uint32_t unused;
    };

    std::unique_ptr<Slot[]> m_table;
    std::size_t m_mask = 0;
    int m_shift = 0;

    std::size_t firstSlot(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> m_shift);
    }
};

constexpr std::size_t kAhead = 8;

void countVerticesPerBlock(const std::vector<WeldCell>& cells, BlockCounts& counts)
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
// fetched ahead; none for a cell out of range.
int blocksAround(const WeldCell& c, const BlockCounts& counts, std::uint64_t around[8])
{
    int k = 0;
    if (inRange(c)) {
        for (std::int64_t bx = (c.x - 1) >> kBlockShift; bx <= (c.x + 1) >> kBlockShift; ++bx) {
            for (std::int64_t by = (c.y - 1) >> kBlockShift; by <= (c.y + 1) >> kBlockShift; ++by) {
                for (std::int64_t bz = (c.z - 1) >> kBlockShift; bz <= (c.z + 1) >> kBlockShift; ++bz) {
                    around[k] = keyOf(bx, by, bz);
                    counts.prefetch(around[k], false);
                    ++k;
                }
            }
        }
    }
    return k;
}

// Lone when every block around holds no vertex, its own block only the
// vertex itself.
bool aloneAmong(const WeldCell& c, const BlockCounts& counts, const std::uint64_t around[8], int blocks)
{
    const std::uint64_t own = ownBlockKey(c);
    bool alone = true;
    for (int k = 0; k < blocks && alone; ++k) {
        const std::uint64_t key = around[k];
        alone = counts.countOf(key) == (key == own ? 1u : 0u);
    }
    return alone;
}

} // namespace

std::vector<std::uint8_t> loneInWeldCells(const std::vector<WeldCell>& cells)
{
    const std::size_t n = cells.size();
    BlockCounts counts(n);
    countVerticesPerBlock(cells, counts);
    std::vector<std::uint8_t> lone(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        // The blocks around a few vertices are fetched before any is read.
        std::uint64_t around[kAhead][8];
        int blocks[kAhead];
        for (std::size_t g = r.begin(); g < r.end(); g += kAhead) {
            const std::size_t e = std::min(r.end(), g + kAhead);
            for (std::size_t i = g; i != e; ++i) {
                blocks[i - g] = blocksAround(cells[i], counts, around[i - g]);
            }
            for (std::size_t i = g; i != e; ++i) {
                // No blocks: out of range, left to the full search.
                lone[i] = blocks[i - g] != 0 && aloneAmong(cells[i], counts, around[i - g], blocks[i - g]) ? 1 : 0;
            }
        }
    });
    return lone;
}

} // namespace hlv::detail
