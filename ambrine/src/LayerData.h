#pragma once

// Records that carry a run's layer stack from slicing through the crafts,
// the layer store and the drawing. Plain data; behaviour lives in the crafts.

#include "FlatMap.h"

#include <polyclipping/clipper.hpp>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Ambrine {

using Path = ClipperLib::Path;
using Paths = ClipperLib::Paths;

struct AABB2i {
    int32_t minX = std::numeric_limits<int32_t>::max();
    int32_t minY = std::numeric_limits<int32_t>::max();
    int32_t maxX = std::numeric_limits<int32_t>::min();
    int32_t maxY = std::numeric_limits<int32_t>::min();

    bool isEmpty() const { return minX > maxX || minY > maxY; }
    void widen(const AABB2i& o)
    {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    // Touching boxes overlap.
    bool overlaps(const AABB2i& o) const
    {
        return maxX >= o.minX && o.maxX >= minX && maxY >= o.minY && o.maxY >= minY;
    }
    bool operator==(const AABB2i& o) const
    {
        return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
    }
};

struct GridPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GridPoint& o) const { return x == o.x && y == o.y; }
};

enum class volume_type_t : int32_t { model = 0, support = 1, surface_overlay = 2 };

enum class part_poly_type_t : int32_t {
    outline = 0,
    overlay_outline = 1,
    overlay = 2,
    raw_support = 3,
    support = 4,
    raw_interior = 5,
    pre_interior = 6,
    interior = 7,
    raw_hollow = 8,
    min_raw_hollow = 9,
    hollow = 10,
};
constexpr int kPartPolyTypeCount = 11;

struct poly_data_t {
    Paths paths;
    AABB2i box;
};

struct part_data_t {
    FlatMap<part_poly_type_t, poly_data_t> polys;
    FlatMap<part_data_t*, int> uppers;
};

struct volume_data_t {
    volume_type_t type = volume_type_t::model;
    std::vector<part_data_t> parts;
    AABB2i box;
    // For the volumes of SLC models: the index of the SLC reference that made
    // it, so the drawing colours it from its own reference (SLC volumes are
    // not numbered by reference). -1 otherwise.
    int32_t slcRef = -1;
};

struct layer_data_t {
    int32_t thickness = 0;
    std::vector<volume_data_t> volumes;
};

// The rows [begin, end) of one image that may hold non-zero bytes, and the
// columns [colBegin, colEnd) of those rows, so that the next layer clears
// only those. It holds for the image whose bytes start at `bits`; any other
// image (new, swapped in, read from a file) counts as written throughout.
struct dirty_rows_t {
    const uchar* bits = nullptr;
    int begin = 0;
    int end = 0;
    int colBegin = 0;
    int colEnd = 0;

    // Rows [b, e) in every column.
    void add(int b, int e) { add(b, e, 0, std::numeric_limits<int>::max()); }
    // Rows [b, e), columns [cb, ce).
    void add(int b, int e, int cb, int ce)
    {
        if (b >= e || cb >= ce)
            return;
        if (begin >= end) {
            begin = b;
            end = e;
            colBegin = cb;
            colEnd = ce;
        } else {
            begin = std::min(begin, b);
            end = std::max(end, e);
            colBegin = std::min(colBegin, cb);
            colEnd = std::max(colEnd, ce);
        }
    }
};

// Layer images of the drawing window (formats in DrawMain).
struct img_data_t {
    QImage prevTypeImg;
    QImage prevColorImg;
    QImage currTypeImg;
    QImage currColorImg;
    QImage nextTypeImg;
    QImage nextColorImg;
    QImage canvas;
    dirty_rows_t typeRows;
    dirty_rows_t canvasRows;
};

} // namespace Ambrine
