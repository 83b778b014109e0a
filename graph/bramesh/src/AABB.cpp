/*
 * Merges boxes and compares them using closed ranges, so boxes that merely touch count as
 * overlapping. The 2D tests ignore z, and contain adds the z check to the 2D one.
 */
#include "bramesh/AABB.h"

#include <algorithm>

namespace bramesh {

void AABB::merge(const AABB& other)
{
    min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
    max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
}

bool AABB::intersect(const AABB& other) const
{
    for (std::size_t i = 0; i < 3; ++i)
        if (other.min[i] > max[i] || min[i] > other.max[i])
            return false;
    return true;
}

bool AABB::intersectAndContain_2D(const AABB& other) const
{
    // Closed-interval overlap on X and Y already covers containment.
    return !(other.min.x > max.x || min.x > other.max.x || other.min.y > max.y || min.y > other.max.y);
}

bool AABB::contain_2D(const AABB& other) const
{
    return other.min.x >= min.x && other.min.y >= min.y && max.x >= other.max.x && max.y >= other.max.y;
}

bool AABB::contain(const AABB& other) const
{
    return contain_2D(other) && other.min.z >= min.z && max.z >= other.max.z;
}

// Orders by minimum corner alone, x before y before z. Two boxes with the same minimum but
// different maximum corners are equivalent, so an ordered set using this operator would keep just
// one of them.
bool AABB::operator<(const AABB& other) const
{
    if (min.x != other.min.x)
        return min.x < other.min.x;
    if (min.y != other.min.y)
        return min.y < other.min.y;
    return min.z < other.min.z;
}

} // namespace bramesh
