#pragma once
// Merges exactly equal positions into one vertex while a mesh is read. Keys
// compare as floats (+0 equals -0); a position with a NaN coordinate never
// matches and always adds a vertex. Open addressing keeps million-triangle
// files fast.

#include <bramesh/Vector3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace graph::model {

class VertexWelder
{
public:
    VertexWelder(std::vector<bramesh::Vector3>& vertices, std::size_t expected) : m_vertices(vertices)
    {
        std::size_t cap = 16;
        while (cap < expected * 2) {
            cap <<= 1;
        }
        m_slots.assign(cap, Slot{});
    }

    // Index of the position, appending it when it is new.
    std::uint32_t insert(float x, float y, float z) { return insert(x, y, z, hash(x, y, z)); }

    // Welds `count` positions (x, y, z each) into out[0 .. count): the
    // table outgrows the caches, so every slot a probe starts at is asked
    // for before the first of them is read.
    void insertMany(const float* xyz, std::size_t count, std::uint32_t* out)
    {
        constexpr std::size_t kAhead = 48;
        std::size_t h[kAhead];
        for (std::size_t first = 0; first < count; first += kAhead) {
            const std::size_t n = std::min(kAhead, count - first);
            const float* p = xyz + 3 * first;
            const std::size_t mask = m_slots.size() - 1;
            for (std::size_t k = 0; k < n; ++k) {
                h[k] = hash(p[3 * k], p[3 * k + 1], p[3 * k + 2]);
                __builtin_prefetch(&m_slots[h[k] & mask]);
            }
            for (std::size_t k = 0; k < n; ++k) {
                out[first + k] = insert(p[3 * k], p[3 * k + 1], p[3 * k + 2], h[k]);
            }
        }
    }

private:
    std::uint32_t insert(float x, float y, float z, std::size_t h)
    {
        if (x != x || y != y || z != z) {
            return append(x, y, z);
        }
        if ((m_count + 1) * 2 > m_slots.size()) {
            grow();
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.index == kEmpty) {
                slot = Slot{x, y, z, append(x, y, z)};
                ++m_count;
                return slot.index;
            }
            if (slot.x == x && slot.y == y && slot.z == z) {
                return slot.index;
            }
        }
    }

    // The key lives in the slot so a probe touches one cache line.
    struct Slot
    {
        float x = 0, y = 0, z = 0;
        std::uint32_t index = 0xFFFFFFFFu;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    static std::uint64_t bits(float f)
    {
        f += 0.0f; // -0 hashes like +0
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        return u;
    }
    static std::size_t hash(float x, float y, float z)
    {
        std::uint64_t h = bits(x) * 0x9E3779B97F4A7C15ull;
        h = (h ^ bits(y)) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ bits(z)) * 0x165667B19E3779F9ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    std::uint32_t append(float x, float y, float z)
    {
        m_vertices.emplace_back(x, y, z);
        return static_cast<std::uint32_t>(m_vertices.size() - 1);
    }
    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.size() * 2, Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.index == kEmpty) {
                continue;
            }
            std::size_t i = hash(s.x, s.y, s.z) & mask;
            while (m_slots[i].index != kEmpty) {
                i = (i + 1) & mask;
            }
            m_slots[i] = s;
        }
    }

    std::vector<bramesh::Vector3>& m_vertices;
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

} // namespace graph::model
