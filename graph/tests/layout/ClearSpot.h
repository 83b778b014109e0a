#pragma once
// Whether a box still finds a clear spot inside the frame: the question the
// placement tests and the tray-room bench ask of a model left off the tray.

#include <bramesh/AABB.h>

#include <vector>

namespace layouttest {

// Whether a box of `size` fits inside the frame of `frameX` x `frameY`
// (centred on the origin) the spacing away from every box of `others`: where
// one fits, one fits at the frame's low edge or the spacing past another box
// on each axis, so only those corners are tried.
inline bool clearSpotFor(const bramesh::Vector3& size, const std::vector<bramesh::AABB>& others, float frameX,
                         float frameY, float spacing)
{
    std::vector<float> xs{-frameX / 2}, ys{-frameY / 2};
    for (const auto& b : others) {
        xs.push_back(b.max.x + spacing);
        ys.push_back(b.max.y + spacing);
    }
    for (float x : xs)
        for (float y : ys) {
            if (x < -frameX / 2 - 1e-3f || y < -frameY / 2 - 1e-3f || x + size.x > frameX / 2 ||
                y + size.y > frameY / 2)
                continue;
            bool free = true;
            for (const auto& b : others)
                free = free && (x >= b.max.x + spacing - 1e-3f || b.min.x >= x + size.x + spacing - 1e-3f ||
                                y >= b.max.y + spacing - 1e-3f || b.min.y >= y + size.y + spacing - 1e-3f);
            if (free)
                return true;
        }
    return false;
}

} // namespace layouttest
