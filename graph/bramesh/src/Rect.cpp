/*
 * Grows a rectangle in place by componentwise minimum and maximum with another one.
 */
#include "bramesh/Rect.h"

#include <algorithm>

namespace bramesh {

void Rect::merge(const Rect& other)
{
    min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y)};
    max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y)};
}

} // namespace bramesh
