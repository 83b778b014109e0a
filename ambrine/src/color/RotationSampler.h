#pragma once

// Nearest-neighbour sampling of a block rotated about its centre, shared by
// the block rotations and the halftoner's rotated road so that both map
// every cell with the same single-precision arithmetic.

#include <algorithm>
#include <cmath>

namespace Ambrine::detail {

inline constexpr float kPi = 3.14159274f;

inline int nearestInt(float v) { return int(v >= 0 ? v + 0.5f : v - 0.5f); }

// Offset of a centred crop of `size` cells out of `full`, never negative and
// never past the end.
inline int cropOffset(int full, int size)
{
    int off = std::max(0, nearestInt(float(full - 1) / 2.0f - float(size - 1) / 2.0f));
    if (size + off > full)
        off = full - size;
    return std::max(0, off);
}

// Maps a cell (x, y) of a destination to the source cell at
// (dx cos + dy sin + srcCx, -dx sin + dy cos + srcCy), dx and dy being the
// cell's offset (shifted by offX, offY) from (dstCx, dstCy).
struct RotationSampler {
    float c = 1, s = 0, srcCx = 0, srcCy = 0, dstCx = 0, dstCy = 0;
    int offX = 0, offY = 0, srcW = 0, srcH = 0, dstW = 0;

    RotationSampler() = default;
    RotationSampler(int sourceW, int sourceH, int destW, float radians, float destCx, float destCy, int offsetX,
                    int offsetY)
        : c(std::cos(radians)), s(std::sin(radians)), srcCx(float(sourceW - 1) / 2.0f),
          srcCy(float(sourceH - 1) / 2.0f), dstCx(destCx), dstCy(destCy), offX(offsetX), offY(offsetY),
          srcW(sourceW), srcH(sourceH), dstW(destW)
    {
    }

    // The columns of row y whose source can lie inside the source block,
    // widened by one column; false when none can. The exact test of
    // source() still decides every cell.
    bool rowRange(int y, int& lo, int& hi) const
    {
        const float dy = float(y + offY) - dstCy;
        lo = 0;
        hi = dstW - 1;
        const float baseX = (float(offX) - dstCx) * c + dy * s + srcCx;
        const float baseY = -(float(offX) - dstCx) * s + dy * c + srcCy;
        return columnRange(c, baseX, srcW, lo, hi) && columnRange(-s, baseY, srcH, lo, hi);
    }

    // The source cell of (x, y); false when it lies outside the source.
    bool source(int x, int y, int& ix, int& iy) const
    {
        const float dy = float(y + offY) - dstCy;
        const float dx = float(x + offX) - dstCx;
        ix = nearestInt(dx * c + dy * s + srcCx);
        iy = nearestInt(-dx * s + dy * c + srcCy);
        return ix >= 0 && ix < srcW && iy >= 0 && iy < srcH;
    }

private:
    // Columns x where v = x * slope + base can lie in [-1, limit].
    static bool columnRange(float slope, float base, int limit, int& lo, int& hi)
    {
        if (std::fabs(slope) <= 0.000001f)
            return !(base < -1.0f || base > float(limit)); // every column, as far as this axis goes
        float a = (-1.0f - base) / slope, b = (float(limit) - base) / slope;
        if (a > b)
            std::swap(a, b);
        lo = std::max(lo, int(std::floor(a)) - 1);
        hi = std::min(hi, int(std::ceil(b)) + 1);
        return lo <= hi;
    }
};

} // namespace Ambrine::detail
