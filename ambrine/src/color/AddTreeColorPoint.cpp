#include "color/AddTreeColorPoint.h"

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
    radius2 = int64_t(radius) * radius;
    callback = cb;
    user_data = data;
}

int32_t AddTreeColorPoint::get_grid_xy_pos(int32_t x, int32_t y) const
{
    const uint16_t kx = uint16_t(gridCell(x, cell_size[0]));
    const uint16_t ky = uint16_t(gridCell(y, cell_size[1]));
    return int32_t(uint32_t(kx) | (uint32_t(ky) << 16));
}

int16_t AddTreeColorPoint::get_grid_z_pos(int32_t z) const { return gridCell(z, cell_size[2]); }

void AddTreeColorPoint::add_color_points(ColorTreeMap& map, std::vector<std::vector<color_point_t>>& entries,
                                         int16_t k, double step) const
{
    map.clear();
    const auto report = [&] {
        if (callback)
            callback(step, user_data);
    };
    const auto entry = [&](int j) -> std::vector<color_point_t>* {
        return j >= 0 && size_t(j) < entries.size() ? &entries[size_t(j)] : nullptr;
    };
    if (auto* prev = entry(k)) {
        for (const color_point_t& p : *prev) {
            add_color_point_prev(map, p);
            report();
        }
        std::vector<color_point_t>().swap(*prev); // z cell k - 1 is never needed again
    }
    if (auto* curr = entry(k + 1)) {
        for (const color_point_t& p : *curr) {
            add_color_point_curr(map, p);
            report();
        }
    }
    if (auto* next = entry(k + 2)) {
        for (const color_point_t& p : *next) {
            add_color_point_next(map, p);
            report();
        }
    }
    map.chain.shrink_to_fit();
    map.items.shrink_to_fit();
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
    const ColorPos3i& q = p.point;
    const int16_t kx = gridCell(q.x, cell_size[0]);
    const int16_t ky = gridCell(q.y, cell_size[1]);
    const int16_t kz = gridCell(q.z, cell_size[2]);
    const int64_t left = int64_t(kx) * cell_size[0];
    const int64_t bottom = int64_t(ky) * cell_size[1];
    const int64_t floorZ = int64_t(kz) * cell_size[2];
    const int64_t xTerm[3] = {sq(q.x - left), 0, sq(left + 2 * half_cell[0] - q.x)};
    const int64_t yTerm[3] = {sq(q.y - bottom), 0, sq(bottom + 2 * half_cell[1] - q.y)};
    int64_t zTerm = 0;
    if (band == Band::Prev)
        zTerm = sq(floorZ + 2 * half_cell[2] - q.z);
    else if (band == Band::Next)
        zTerm = sq(q.z - floorZ);
    for (int b = -1; b <= 1; ++b) {
        for (int a = -1; a <= 1; ++a) {
            const bool own = a == 0 && b == 0;
            if ((own && band == Band::Curr) || xTerm[a + 1] + yTerm[b + 1] + zTerm < radius2)
                add_color_point(map, int16_t(kx + a), int16_t(ky + b), p);
        }
    }
}

void AddTreeColorPoint::add_color_point(ColorTreeMap& map, int16_t kx, int16_t ky, const color_point_t& p) const
{
    ColorTreeMap::Item pair{{kx, ky}, ColorPointTree()};
    map.growBeforeInsert();
    map.insert_private(pair).first->second.add_point(p);
}

} // namespace Ambrine
