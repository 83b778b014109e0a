/*
 * Sorts colour points into xy columns, each with its own tree, for one z cell k at a time. A point
 * joins the columns around it that lie within the radius, so a tree also holds points from just
 * outside its column. Points come from z cell k and the cells below and above it. add_color_points
 * counts first and fills second, or leaves the work to addColumns when not all points are kept.
 * init_vals has to come first, and k has to rise from call to call, because the lowest cell's
 * points are freed after use.
 */
#include "color/AddTreeColorPoint.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace Ambrine {

namespace {

int64_t sq(int64_t v) { return v * v; }

} // namespace

void AddTreeColorPoint::init_vals(const int32_t cellSize[3], int32_t radius, ColorProgressFn cb, ColorData* data)
{
    for (int a = 0; a < 3; ++a) {
        cell_size[a] = cellSize[a];
        half_cell[a] = cellSize[a] / 2;
    }
    // The square of an int32_t radius can exceed 32 bits. forEachColumn tries just the columns
    // next to a point's own, so a radius longer than a cell side is not fully covered.
    radius2 = int64_t(radius) * radius;
    callback = cb;
    user_data = data;
}

int32_t AddTreeColorPoint::get_grid_xy_pos(int32_t x, int32_t y) const
{
    // Going through uint16_t keeps a negative kx from spreading its sign bits over ky: kx = -1 and
    // ky = 2 give 0x0002FFFF.
    const uint16_t kx = uint16_t(gridCell(x, cell_size[0]));
    const uint16_t ky = uint16_t(gridCell(y, cell_size[1]));
    return int32_t(uint32_t(kx) | (uint32_t(ky) << 16));
}

int16_t AddTreeColorPoint::get_grid_z_pos(int32_t z) const { return gridCell(z, cell_size[2]); }

void AddTreeColorPoint::add_color_points(ColorTreeMap& map, std::vector<std::vector<color_point_t>>& entries,
                                         int16_t k, double step, Keep keep) const
{
    if (keep != Keep::All) {
        addColumns(map, entries, k, step, keep == Keep::Own);
        return;
    }
    // The grid built before lends its trees' vectors to the new columns:
    // freed and handed back to the system, they were faulted in again on
    // every grid change, at more kernel time than the building took.
    std::vector<ColorPointTree> spare;
    spare.reserve(map.items.size());
    for (auto& item : map.items)
        spare.push_back(std::move(item.second));
    map.clear();
    // Null for a z cell outside the list, so the lowest and highest cells work with fewer bands.
    const auto entry = [&](int j) -> std::vector<color_point_t>* {
        return j >= 0 && size_t(j) < entries.size() ? &entries[size_t(j)] : nullptr;
    };
    // The list is shifted by one: entry k holds z cell k - 1, entry k + 1 the cell itself and
    // entry k + 2 the one above.
    const std::pair<std::vector<color_point_t>*, Band> bands[3] = {
        {entry(k), Band::Prev}, {entry(k + 1), Band::Curr}, {entry(k + 2), Band::Next}};
    // Two passes: the first finds every point's columns and counts each
    // column's points, the second fills trees sized exactly. Grown point by
    // point, the trees' vectors were copied and faulted in again and again.
    std::vector<int32_t> targets;   // item indices, point after point
    std::vector<uint8_t> perPoint;  // how many of them each point has
    std::vector<uint32_t> counts;   // points per item
    size_t pointCount = 0;
    for (const auto& [points, band] : bands)
        pointCount += points ? points->size() : 0;
    perPoint.reserve(pointCount);
    targets.reserve(pointCount * 2);
    // Neighbouring points mostly share their column: the items of the 3x3
    // columns around the last point's own are kept, sparing most look-ups.
    int32_t near[9];
    int16_t nearKx = 0, nearKy = 0;
    bool nearValid = false;
    for (const auto& [points, band] : bands) {
        if (!points)
            continue;
        for (const color_point_t& p : *points) {
            const size_t before = targets.size();
            const int16_t ownKx = gridCell(p.point.x, cell_size[0]), ownKy = gridCell(p.point.y, cell_size[1]);
            if (!nearValid || ownKx != nearKx || ownKy != nearKy) {
                std::fill(std::begin(near), std::end(near), -1);
                nearKx = ownKx;
                nearKy = ownKy;
                nearValid = true;
            }
            forEachColumn(p, band, [&](int16_t kx, int16_t ky) {
                // Slots run row by row: with own column (4, 7), column (5, 6) takes slot 2.
                // Casting the differences back to int16_t keeps them within -1 to 1 where a cell
                // number wraps: -32768 minus 32767 becomes 1.
                int32_t& slot = near[(int16_t(ky - ownKy) + 1) * 3 + int16_t(kx - ownKx) + 1];
                if (slot < 0)
                    slot = column(map, kx, ky);
                const int32_t item = slot;
                // Items are numbered in order of creation, so a new column extends counts by one.
                // Unlike a pointer, an index stays good if a later insertion moves the items.
                if (size_t(item) >= counts.size())
                    counts.resize(size_t(item) + 1, 0);
                ++counts[size_t(item)];
                targets.push_back(item);
            });
            perPoint.push_back(uint8_t(targets.size() - before));
        }
    }
    // Lending replaces whole trees, so it comes before the reserve, which then allocates just
    // where a vector is too small.
    lendSpareTrees(map, spare, counts);
    for (size_t i = 0; i < counts.size(); ++i)
        map.items[uint32_t(i)].second.points.reserve(counts[i]);
    const int32_t* target = targets.data();
    const uint8_t* count = perPoint.data();
    for (const auto& [points, band] : bands) {
        if (!points)
            continue;
        // Replays the first pass: bands and points come in the same order, so `count` says how
        // many of the next targets belong to this point. A point without a column takes none but
        // still counts as progress.
        for (const color_point_t& p : *points) {
            for (const int32_t* end = target + *count++; target != end; ++target)
                map.items[uint32_t(*target)].second.add_point(p);
            if (callback)
                callback(step, user_data);
        }
    }
    if (bands[0].first)
        std::vector<color_point_t>().swap(*bands[0].first); // z cell k - 1 is never needed again
    map.chain.shrink_to_fit();
    map.items.shrink_to_fit();
}

// Creates the same columns as the full build but copies a point at most once, into the column it
// lies in. Without ownPoints the trees stay empty and one pass is enough. Progress is reported in
// that pass, or else in the second, so it comes once per point either way.
void AddTreeColorPoint::addColumns(ColorTreeMap& map, std::vector<std::vector<color_point_t>>& entries, int16_t k,
                                   double step, bool ownPoints) const
{
    // The columns are those the points would join; of the points, eight or
    // nine copies each, a column keeps at most its own.
    map.clear();
    const auto entry = [&](int j) -> std::vector<color_point_t>* {
        return j >= 0 && size_t(j) < entries.size() ? &entries[size_t(j)] : nullptr;
    };
    const std::pair<std::vector<color_point_t>*, Band> bands[3] = {
        {entry(k), Band::Prev}, {entry(k + 1), Band::Curr}, {entry(k + 2), Band::Next}};
    std::vector<int32_t> owners; // each point's own column item, -1 where it joins none
    std::vector<uint32_t> counts;
    size_t pointCount = 0;
    for (const auto& [points, band] : bands)
        pointCount += points ? points->size() : 0;
    if (ownPoints)
        owners.reserve(pointCount);
    int32_t near[9];
    int16_t nearKx = 0, nearKy = 0;
    bool nearValid = false;
    for (const auto& [points, band] : bands) {
        if (!points)
            continue;
        for (const color_point_t& p : *points) {
            const int16_t ownKx = gridCell(p.point.x, cell_size[0]), ownKy = gridCell(p.point.y, cell_size[1]);
            if (!nearValid || ownKx != nearKx || ownKy != nearKy) {
                std::fill(std::begin(near), std::end(near), -1);
                nearKx = ownKx;
                nearKy = ownKy;
                nearValid = true;
            }
            // Stays -1 where a point from the z cell below or above is too far away in z to reach
            // even its own column.
            int32_t owner = -1;
            forEachColumn(p, band, [&](int16_t kx, int16_t ky) {
                int32_t& slot = near[(int16_t(ky - ownKy) + 1) * 3 + int16_t(kx - ownKx) + 1];
                if (slot < 0)
                    slot = column(map, kx, ky);
                if (kx == ownKx && ky == ownKy)
                    owner = slot;
            });
            if (!ownPoints) {
                if (callback)
                    callback(step, user_data);
                continue;
            }
            if (owner >= 0) {
                if (size_t(owner) >= counts.size())
                    counts.resize(size_t(owner) + 1, 0);
                ++counts[size_t(owner)];
            }
            owners.push_back(owner);
        }
    }
    if (ownPoints) {
        // counts can be shorter than the item list, because the last columns created may have no
        // points of their own.
        for (size_t i = 0; i < counts.size(); ++i)
            map.items[uint32_t(i)].second.points.reserve(counts[i]);
        const int32_t* owner = owners.data();
        for (const auto& [points, band] : bands) {
            if (!points)
                continue;
            for (const color_point_t& p : *points) {
                if (*owner >= 0)
                    map.items[uint32_t(*owner)].second.add_point(p);
                ++owner;
                if (callback)
                    callback(step, user_data);
            }
        }
    }
    if (bands[0].first)
        std::vector<color_point_t>().swap(*bands[0].first); // z cell k - 1 is never needed again
    map.chain.shrink_to_fit();
    map.items.shrink_to_fit();
}

void AddTreeColorPoint::lendSpareTrees(ColorTreeMap& map, std::vector<ColorPointTree>& spare,
                                       const std::vector<uint32_t>& counts)
{
    // Largest vector to the most points, and so on down: neighbouring z
    // cells have much the same columns, so few vectors need to grow.
    const auto byDescending = [](size_t n, auto&& size) {
        std::vector<uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return size(a) > size(b); });
        return order;
    };
    const std::vector<uint32_t> columns = byDescending(counts.size(), [&](uint32_t i) { return size_t(counts[i]); });
    const std::vector<uint32_t> lenders =
        byDescending(spare.size(), [&](uint32_t i) { return spare[i].points.capacity(); });
    // Counts 5, 100 and 20 with lent capacities 30 and 120 give 120 to the column of 100 and 30 to
    // that of 20; the column of 5 keeps its new, empty tree.
    for (size_t r = 0; r < std::min(columns.size(), lenders.size()); ++r) {
        ColorPointTree& tree = map.items[columns[r]].second;
        tree = std::move(spare[lenders[r]]);
        // clear() keeps the capacity being lent. The old nodes and extra points belong to the
        // previous grid's points and have to go with them.
        tree.points.clear();
        tree.nodes.clear();
        tree.extra_points.reset();
        // Far too large a vector goes: the grid stays within twice its size.
        if (tree.points.capacity() > 2 * size_t(counts[columns[r]]))
            std::vector<color_point_t>().swap(tree.points);
    }
}

void AddTreeColorPoint::add_color_point_prev(ColorTreeMap& map, const color_point_t& p) const
{
    distribute(map, p, Band::Prev);
}

void AddTreeColorPoint::add_color_point_curr(ColorTreeMap& map, const color_point_t& p) const
{
    distribute(map, p, Band::Curr);
}

void AddTreeColorPoint::add_color_point_next(ColorTreeMap& map, const color_point_t& p) const
{
    distribute(map, p, Band::Next);
}

void AddTreeColorPoint::distribute(ColorTreeMap& map, const color_point_t& p, Band band) const
{
    forEachColumn(p, band, [&](int16_t kx, int16_t ky) { add_color_point(map, kx, ky, p); });
}

template <typename Fn>
void AddTreeColorPoint::forEachColumn(const color_point_t& p, Band band, Fn&& fn) const
{
    const ColorPos3i& q = p.point;
    const int16_t kx = gridCell(q.x, cell_size[0]);
    const int16_t ky = gridCell(q.y, cell_size[1]);
    const int16_t kz = gridCell(q.z, cell_size[2]);
    const int64_t left = int64_t(kx) * cell_size[0];
    const int64_t bottom = int64_t(ky) * cell_size[1];
    const int64_t floorZ = int64_t(kz) * cell_size[2];
    // Squared distances from the point to the sides of its cell, with 0 for staying in its own row
    // or column. At radius 30, a point 10 from the left side and 50 from the lower one reaches the
    // left column (100 < 900) but not the lower one (2500).
    const int64_t xTerm[3] = {sq(q.x - left), 0, sq(left + 2 * half_cell[0] - q.x)};
    const int64_t yTerm[3] = {sq(q.y - bottom), 0, sq(bottom + 2 * half_cell[1] - q.y)};
    int64_t zTerm = 0;
    // A point from the cell below adds its distance up to that cell's top, one from above its
    // distance down to the floor. With 20 in z, the left column of the example still passes at 100
    // + 400.
    if (band == Band::Prev)
        zTerm = sq(floorZ + 2 * half_cell[2] - q.z);
    else if (band == Band::Next)
        zTerm = sq(q.z - floorZ);
    for (int b = -1; b <= 1; ++b) {
        for (int a = -1; a <= 1; ++a) {
            // In the point's own z cell its own column needs no distance test; at radius 0 the
            // test 0 < 0 would turn it away.
            const bool own = a == 0 && b == 0;
            if ((own && band == Band::Curr) || xTerm[a + 1] + yTerm[b + 1] + zTerm < radius2)
                fn(int16_t(kx + a), int16_t(ky + b));
        }
    }
}

int32_t AddTreeColorPoint::column(ColorTreeMap& map, int16_t kx, int16_t ky)
{
    ColorTreeMap::Item pair{{kx, ky}, ColorPointTree()};
    // Room is made before the insertion, and the index is then taken as an offset from
    // items.data(), so nothing may move the items between those two steps.
    map.growBeforeInsert();
    return int32_t(map.insert_private(pair).first - map.items.data());
}

void AddTreeColorPoint::add_color_point(ColorTreeMap& map, int16_t kx, int16_t ky, const color_point_t& p) const
{
    map.items[uint32_t(column(map, kx, ky))].second.add_point(p);
}

} // namespace Ambrine
