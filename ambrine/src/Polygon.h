#pragma once

// Polygon operations over Clipper with the clip types, fill rules, joins and
// tolerances fixed so that every craft gets the same results, plus the
// engine's own point simplification and clean-up filters. Reentrant.

#include "LayerData.h"

#include <vector>

namespace Ambrine {

class Polygon {
public:
    // Even-odd subject and clip.
    static Paths difference(const Paths& a, const Paths& b);
    static Paths intersect(const Paths& a, const Paths& b);
    // Non-zero union.
    static Paths union_(const Paths& a);
    static Paths union_(const Paths& a, const Paths& b);
    static void split2polyTree(const Paths& a, ClipperLib::PolyTree& tree);

    // Distances in engine units; positive grows.
    static Paths offset(const Paths& paths, int distance);
    static Paths offsetMiter(const Paths& paths, int distance);
    static Paths offsetRound(const Paths& paths, int distance, int arcTolerance);
    static Paths offsetOptimized(const Paths& paths, int distance, int precision, double minArea);
    // Per connected region; shrunk regions are never merged again.
    static Paths offsetSplitOptimized(const Paths& paths, int distance, int precision, double minArea);
    static void optimizePolygons(Paths& paths, int precision, double minArea);
    static void optimizePolygons(Paths& paths, int precision);

    // One group per connected region: outer contour first, then its holes;
    // an island's group comes before the group of the region around it.
    static std::vector<Paths> split(const Paths& paths);
    // Contours by nesting depth: outer contours, holes, islands, ...
    static std::vector<Paths> split2levels(const Paths& paths);

    static AABB2i aabb(const Paths& paths);
    static double length(const Path& path, bool closed);

    static void removeTinyPolygon(Paths& paths, double minArea);
    template <class C>
    static void removeInvalidElem(C& paths, size_t minCount)
    {
        size_t w = 0;
        for (size_t r = 0; r < paths.size(); ++r) {
            if (paths[r].size() >= minCount) {
                if (w != r)
                    std::swap(paths[w], paths[r]);
                ++w;
            }
        }
        paths.resize(w);
    }
    static void optimizePolygon(Path& path, int precision);
    static void removeInvalidPolyPoint(Path& path, const std::vector<bool>& flags);
};

} // namespace Ambrine
