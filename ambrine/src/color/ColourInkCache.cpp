/*
 * Open-addressing hash table with linear probing, its keys and inks in two arrays that share a
 * slot number. Lookups share the lock and an insert holds it alone, so no reader meets a key whose
 * inks are still being copied.
 */
#include "color/ColourInkCache.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace Ambrine {

namespace {

// Adding 1 keeps colour 0 under road 0 apart from an empty slot: its key is 0x100000000, not 0.
uint64_t keyOf(uint32_t road, uint32_t colour) { return (uint64_t(road) + 1) << 32 | colour; }

} // namespace

ColourInkCache::ColourInkCache(size_t slots)
    : m_mask(slots - 1),
      m_keys(static_cast<uint64_t*>(std::calloc(slots, sizeof(uint64_t)))),
      m_inks(static_cast<float*>(std::calloc(slots * Inks, sizeof(float))))
{
    if (!m_keys || !m_inks)
        throw std::bad_alloc();
}

// The road is left out: one colour under two roads starts at the same slot, and probing separates
// them.
size_t ColourInkCache::slotOf(uint32_t colour) const { return size_t((colour * 0x9E3779B1u) >> 7) & m_mask; }

size_t ColourInkCache::lookup(uint32_t road, const uint32_t* colours, size_t n, float* inks, std::vector<char>& found) const
{
    found.assign(n, 0);
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (m_size == 0)
        return 0;
    size_t held = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t key = keyOf(road, colours[i]);
        for (size_t s = slotOf(colours[i]);; s = (s + 1) & m_mask) {
            // Keys are never removed, so an empty slot on the probe path proves the colour absent.
            if (m_keys[s] == 0)
                break;
            if (m_keys[s] == key) {
                std::copy_n(m_inks.get() + s * Inks, Inks, inks + i * Inks);
                found[i] = 1;
                ++held;
                break;
            }
        }
    }
    return held;
}

void ColourInkCache::insert(uint32_t road, const uint32_t* colours, size_t n, const float* inks)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // With 8 slots this stops at 4 held, even midway through a batch.
    for (size_t i = 0; i < n && m_size < (m_mask + 1) / 2; ++i) {
        const uint64_t key = keyOf(road, colours[i]);
        for (size_t s = slotOf(colours[i]);; s = (s + 1) & m_mask) {
            // Threads that missed the same colour may both bring it; the inks stored first stay.
            if (m_keys[s] == key)
                break;
            if (m_keys[s] == 0) {
                m_keys[s] = key;
                std::copy_n(inks + i * Inks, Inks, m_inks.get() + s * Inks);
                ++m_size;
                break;
            }
        }
    }
}

size_t ColourInkCache::size() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_size;
}

} // namespace Ambrine
