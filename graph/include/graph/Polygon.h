#pragma once

// Static functions over integer polygon paths on Clipper. Unit-free; the
// slicer and the shell work in 0.0001 mm.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace graph {

using IntPath = ClipperLib::Path;
using IntPaths = ClipperLib::Paths;
using IntParts = std::vector<IntPaths>; // per part: outer contour, then holes

// Minimum x, minimum y, maximum x, maximum y.
struct IntBox
{
    std::int64_t minX = INT64_MAX;
    std::int64_t minY = INT64_MAX;
    std::int64_t maxX = INT64_MIN;
    std::int64_t maxY = INT64_MIN;
    bool operator==(const IntBox& o) const
    {
        return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
    }
};

class Polygon
{
public:
    static IntBox aabb(const IntPath& path);
    static IntBox aabb(const IntPaths& paths);
    // Even-odd intersection.
    static IntPaths intersect(const IntPaths& subject, const IntPaths& clip);
    static bool intersectInternal(const IntPaths& subject, const IntPaths& clip);
    static IntPaths offset(const IntPaths& paths, int delta);
    static IntPaths offsetRound(const IntPaths& paths, int delta, int arcTolerance);
    // Drops points of a closed path that add little to its shape.
    static void optimizePolygon(IntPath& path, int tolerance);
    static void optimizePolygons(IntPaths& paths, int tolerance, double minArea);
    static void removeInvalidPolyPoint(IntPath& path, const std::vector<bool>& marks);
    static void removeTinyPolygon(IntPaths& paths, double minArea);
    template <typename Container>
    static void removeInvalidElem(Container& paths, std::size_t minCount)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (paths[i].size() >= minCount) {
                if (kept != i)
                    paths[kept] = std::move(paths[i]);
                ++kept;
            }
        paths.resize(kept);
    }
    static void cleanPolygons(IntPaths& paths, double distance);
    // Non-zero union split into parts with holes.
    static IntParts split(const IntPaths& paths);
    static void splitPolyTree(const ClipperLib::PolyNode& node, IntParts& parts);
};

} // namespace graph
