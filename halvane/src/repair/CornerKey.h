#pragma once

#include <array>
#include <cstdint>

namespace hlv::detail {

// A face's corners in ascending order with its index: sorted, equal keys
// (the same face however wound) end up side by side, the first-met first.
struct CornerKey {
    std::array<std::uint32_t, 3> corners;
    std::uint32_t face;
    // Element by element: the array's own comparison calls memcmp.
    bool operator<(const CornerKey& o) const
    {
        if (corners[0] != o.corners[0]) {
            return corners[0] < o.corners[0];
        }
        if (corners[1] != o.corners[1]) {
            return corners[1] < o.corners[1];
        }
        return corners[2] != o.corners[2] ? corners[2] < o.corners[2] : face < o.face;
    }
};

} // namespace hlv::detail
