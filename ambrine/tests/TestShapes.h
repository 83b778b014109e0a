#pragma once

#include "LayerData.h"

#include <cmath>

namespace Ambrine::test {

// Counter-clockwise square centred at (cx, cy) with half side h.
inline Path square(int64_t cx, int64_t cy, int64_t h)
{
    return {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}};
}

inline Path reversed(Path p)
{
    return Path(p.rbegin(), p.rend());
}

inline double area(const Paths& ps)
{
    double a = 0;
    for (const auto& p : ps)
        a += ClipperLib::Area(p);
    return a;
}

} // namespace Ambrine::test
