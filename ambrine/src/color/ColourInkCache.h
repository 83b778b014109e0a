#pragma once

// The inks of the colours one run has converted, shared by the run's
// halftoners: a colour met again on a later layer is looked up, not
// converted again. The table has a fixed size; once half of it is used,
// colours not in it are converted every time they come.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace Ambrine {

class ColourInkCache {
public:
    static constexpr int Inks = 5;

    // slots: a power of two.
    explicit ColourInkCache(size_t slots = size_t(1) << 21);

    // For every colour held under `road` (the way its inks were made): its
    // inks into inks[Inks * i ...] and found[i] set; the others keep
    // found[i] false. Returns how many were held.
    size_t lookup(uint32_t road, const uint32_t* colours, size_t n, float* inks, std::vector<char>& found) const;
    // Keeps the inks of colours not held yet, while there is room.
    void insert(uint32_t road, const uint32_t* colours, size_t n, const float* inks);
    size_t size() const;

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    size_t slotOf(uint32_t colour) const;

    mutable std::shared_mutex m_lock;
    size_t m_mask;
    size_t m_size = 0;
    // Zeroed pages from calloc: only the slots used are ever touched.
    std::unique_ptr<uint64_t[], Free> m_keys; // 0 empty, else (road + 1) << 32 | colour
    std::unique_ptr<float[], Free> m_inks;
};

} // namespace Ambrine
