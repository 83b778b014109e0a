/*
 * Turns sliced contour data into per-layer polygons, each a group of contours in which some
 * enclose others. Construction does all of it in a fixed order: check the data, compute the
 * bounding box, group every layer, then create the tessellator. For each layer the contours are
 * sorted by box size, each one looks among the larger ones for the first that encloses it, and the
 * resulting parent links decide the groups. Loops do not copy points; they hold a contour's index
 * within its layer, so they mean something only together with m_data.
 */
#include "graph/RenderSlcData.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

// Boost.Geometry's relate trips a false maybe-uninitialized warning in its
// rescale policy when inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#pragma GCC diagnostic pop

#include "bramesh/SlcParser.h"

namespace graph {

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Ring = bg::model::ring<Point, true, true>;

// The ring type is closed, so the first point must be repeated at the end; a triangle of 3 points
// becomes a ring of 4. A contour that already ends where it began gets no extra point.
Ring toRing(const bramesh::SlcContour& contour)
{
    Ring ring;
    ring.reserve(contour.size() + 1);
    for (const auto& p : contour)
        ring.emplace_back(p.x, p.y);
    if (!ring.empty() && !bg::equals(ring.front(), ring.back()))
        ring.push_back(ring.front());
    bg::correct(ring); // contours of either orientation
    return ring;
}

// An empty contour yields the inverted box from AABB2f::empty, which changes nothing when merged.
AABB2f contourBox(const bramesh::SlcContour& contour)
{
    AABB2f box = AABB2f::empty();
    for (const auto& p : contour) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// Serves only for ordering, so the square root is left out. The inverted empty box overflows to
// infinity here and therefore sorts last.
float squaredDiagonal(const AABB2f& b)
{
    return (b.maxX - b.minX) * (b.maxX - b.minX) + (b.maxY - b.minY) * (b.maxY - b.minY);
}

} // namespace

// Minimum above maximum on purpose: the first point or box merged in replaces all four values, so
// no separate flag for emptiness is needed.
AABB2f AABB2f::empty()
{
    constexpr float big = std::numeric_limits<float>::max();
    return {big, big, -big, -big};
}

void AABB2f::merge(const AABB2f& o)
{
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
}

RenderSlcData::RenderSlcData(const std::shared_ptr<bramesh::slc_data_t>& data) : m_data(data)
{
    if (!m_data)
        throw std::invalid_argument("RenderSlcData without contour data");
    AABB2f xy = AABB2f::empty();
    for (const auto& layer : m_data->layers)
        for (const auto& contour : layer)
            xy.merge(contourBox(contour));
    // Each layer occupies one thickness above minZ: 10 layers of 0.2 starting at 0 reach up to
    // 2.0.
    const float top = m_data->minZ + float(m_data->layers.size()) * m_data->thickness;
    m_box = bramesh::AABB(bramesh::Vector3(xy.minX, xy.minY, m_data->minZ), bramesh::Vector3(xy.maxX, xy.maxY, top));
    makePolygons();
    createTessellator();
}

void RenderSlcData::makePolygons()
{
    // Every layer needs its slot before the loop, since makeLayerPolygonTree writes into
    // m_layerPolygons by layer number.
    m_layerPolygons.assign(m_data->layers.size(), LayerPolygons{});
    for (std::size_t i = 0; i < m_data->layers.size(); ++i) {
        LayerPolygon sorted;
        makeSortedLayerPolygon(sorted, int(i));
        makeLayerPolygonTree(sorted, int(i));
    }
}

void RenderSlcData::makeSortedLayerPolygon(LayerPolygon& out, int layer) const
{
    if (layer < 0 || std::size_t(layer) >= m_data->layers.size())
        throw std::out_of_range("makeSortedLayerPolygon: no such layer");
    out.loops.clear();
    out.box = AABB2f::empty();
    const auto& contours = m_data->layers[std::size_t(layer)];
    for (std::size_t c = 0; c < contours.size(); ++c) {
        // The contour's original position travels with the loop, as sorting is about to destroy
        // the order.
        LayerLoop loop{std::int32_t(c), contourBox(contours[c])};
        out.box.merge(loop.box);
        out.loops.push_back(loop);
    }
    // Smallest first, which the parent search relies on. Loops of equal size come in no particular
    // order.
    std::sort(out.loops.begin(), out.loops.end(), [](const LayerLoop& a, const LayerLoop& b) {
        return squaredDiagonal(a.box) < squaredDiagonal(b.box);
    });
}

// Two numberings meet here: a and b are positions in the sorted list, while parent, groups and
// byIndex are indexed by contour number.
void RenderSlcData::makeLayerPolygonTree(const LayerPolygon& sorted, int layer)
{
    const std::size_t n = sorted.loops.size();
    std::vector<int> parent(n, -1);
    for (std::size_t a = 0; a < n; ++a) {
        // An enclosing contour cannot have a smaller box, so only later entries are tried. The
        // first hit is the enclosing contour with the smallest box, hence the break.
        for (std::size_t b = a + 1; b < n; ++b) {
            if (isParent(sorted, layer, int(b), int(a))) {
                parent[std::size_t(sorted.loops[a].index)] = sorted.loops[b].index;
                break;
            }
        }
    }
    std::vector<std::vector<int>> groups(n);
    // A contour without a parent joins the group under its own number, any other the group of its
    // parent. If contour 0 encloses 1 and 2, group 0 holds 0, 1 and 2, and groups 1 and 2 stay
    // empty and are skipped below.
    for (std::size_t c = 0; c < n; ++c)
        groups[parent[c] < 0 ? c : std::size_t(parent[c])].push_back(int(c));
    // These pointers refer into sorted.loops, which must not change while they are in use.
    std::vector<const LayerLoop*> byIndex(n);
    for (const auto& loop : sorted.loops)
        byIndex[std::size_t(loop.index)] = &loop;
    auto& out = m_layerPolygons[std::size_t(layer)];
    out.polygons.clear();
    out.box = AABB2f::empty();
    for (const auto& group : groups) {
        if (group.empty())
            continue;
        LayerPolygon polygon;
        for (int member : group) {
            polygon.loops.push_back(*byIndex[std::size_t(member)]);
            polygon.box.merge(byIndex[std::size_t(member)]->box);
        }
        out.box.merge(polygon.box);
        out.polygons.push_back(std::move(polygon));
    }
}

// Both candidate and child are positions in the sorted list, not contour numbers.
bool RenderSlcData::isParent(const LayerPolygon& sorted, int layer, int candidate, int child) const
{
    if (layer < 0 || std::size_t(layer) >= m_data->layers.size())
        throw std::out_of_range("isParent: no such layer");
    const LayerLoop& cand = sorted.loops[std::size_t(candidate)];
    const LayerLoop& kid = sorted.loops[std::size_t(child)];
    // The box test is cheap and spares building two rings for most pairs. Equal edges pass, so
    // contours that touch still reach the exact test.
    if (!(kid.box.minX >= cand.box.minX && cand.box.maxX >= kid.box.maxX && kid.box.minY >= cand.box.minY &&
          cand.box.maxY >= kid.box.maxY))
        return false;
    const auto& contours = m_data->layers[std::size_t(layer)];
    const Ring inner = toRing(contours[std::size_t(kid.index)]);
    const Ring outer = toRing(contours[std::size_t(cand.index)]);
    // A closed ring with fewer than 4 points has no area and can neither enclose nor be enclosed.
    if (inner.size() < 4 || outer.size() < 4)
        return false;
    // Unlike a strict inside test, this accepts an inner contour that runs along the outer one's
    // border.
    return bg::covered_by(inner, outer);
}

} // namespace graph
