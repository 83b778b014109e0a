/*
 * Finds pairs of triangles in an indexed mesh that touch or cross beyond the corner or edge they
 * share. Each usable triangle gets a bounding box carrying its number; CGAL's box search hands
 * overlapping boxes to a callback, which runs the exact pair test and collects the hits. Sharing
 * is judged by vertex index, so triangles that touch at equal positions stored under different
 * indices count as intersecting.
 */
#include "meshkernel/SelfIntersections.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace meshkernel {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_3;
using Triangle = K::Triangle_3;
using Segment = K::Segment_3;
using Box = CGAL::Box_intersection_d::Box_with_handle_d<double, 3, std::size_t,
                                                         CGAL::Box_intersection_d::ID_EXPLICIT>;

bool pairIntersects(const std::array<std::uint32_t, 3>& a, const std::array<std::uint32_t, 3>& b,
                    const std::vector<Point>& p)
{
    int shared = 0;
    // Both triangles must have three distinct corners, which the caller's filter ensures: then at
    // most three matches occur and these arrays suffice.
    int sa[3], sb[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i] == b[j]) {
                sa[shared] = i;
                sb[shared] = j;
                ++shared;
            }
    // The same three vertices, in either winding, count as an intersection.
    if (shared >= 3)
        return true;
    const Triangle ta(p[a[0]], p[a[1]], p[a[2]]), tb(p[b[0]], p[b[1]], p[b[2]]);
    if (shared == 0)
        return CGAL::do_intersect(ta, tb);
    if (shared == 1) {
        // Contact beyond the one shared corner must reach the side opposite it in at least one
        // triangle, so both are tested. With sa[0] = 1, that side joins corners 2 and 0.
        const Segment farA(p[a[(sa[0] + 1) % 3]], p[a[(sa[0] + 2) % 3]]);
        const Segment farB(p[b[(sb[0] + 1) % 3]], p[b[(sb[0] + 2) % 3]]);
        return CGAL::do_intersect(farA, tb) || CGAL::do_intersect(farB, ta);
    }
    // A shared edge: only a fold onto one side in one plane.
    const Point& e0 = p[a[sa[0]]];
    const Point& e1 = p[a[sa[1]]];
    // Slots 0, 1 and 2 sum to 3, so shared slots 0 and 2 leave 1.
    const Point& oa = p[a[3 - sa[0] - sa[1]]];
    const Point& ob = p[b[3 - sb[0] - sb[1]]];
    return CGAL::coplanar(e0, e1, oa, ob) && CGAL::coplanar_orientation(e0, e1, oa, ob) == CGAL::POSITIVE;
}

} // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> selfIntersectingPairs(const float* xyz, std::size_t vertexCount,
                                                                           const std::uint32_t* indices,
                                                                           std::size_t triangleCount)
{
    std::vector<Point> points;
    points.reserve(vertexCount);
    std::vector<unsigned char> finite(vertexCount, 1);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const float x = xyz[3 * i], y = xyz[3 * i + 1], z = xyz[3 * i + 2];
        finite[i] = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
        // The origin stands in for a non-finite vertex to keep points aligned with the indices;
        // triangles using it are skipped below.
        points.emplace_back(finite[i] ? x : 0.0, finite[i] ? y : 0.0, finite[i] ? z : 0.0);
    }
    std::vector<std::array<std::uint32_t, 3>> tris(triangleCount);
    std::vector<Box> boxes;
    boxes.reserve(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        std::array<std::uint32_t, 3> tri{indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        tris[t] = tri;
        bool ok = tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2];
        // The range check precedes finite[v], so an index past the end never reads it.
        for (std::uint32_t v : tri)
            ok = ok && v < vertexCount && finite[v];
        if (!ok)
            continue;
        const auto bbox = points[tri[0]].bbox() + points[tri[1]].bbox() + points[tri[2]].bbox();
        // The handle keeps the input number t even when earlier triangles were skipped.
        boxes.emplace_back(bbox, t);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    auto report = [&](const Box& x, const Box& y) {
        const std::size_t i = x.handle(), j = y.handle();
        if (pairIntersects(tris[i], tris[j], points))
            pairs.emplace_back(static_cast<std::uint32_t>(std::min(i, j)), static_cast<std::uint32_t>(std::max(i, j)));
    };
    CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), report);
    // unique drops only neighbouring duplicates, so sorting comes first; it also makes the output
    // order independent of the search.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

} // namespace meshkernel
