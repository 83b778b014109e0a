#pragma once

// Distributes the colour points of three neighbouring z cells into the colour
// point trees of an xy grid: a point joins every column (its own and the
// eight around it) that lies closer to it than the search radius.

#include "color/ColorPointTree.h"
#include "color/HashMap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ambrine {

class ColorData;

using ColorTreeMap = HashMap<std::array<short, 2>, ColorPointTree>;
using ColorProgressFn = void (*)(double step, ColorData* data);

// Grid cell of a coordinate: floor(v / size), also for negative v.
inline int16_t gridCell(int32_t v, int32_t size)
{
    int32_t q = v / size;
    if ((v % size != 0) && ((v < 0) != (size < 0)))
        --q;
    return int16_t(q);
}

class AddTreeColorPoint {
public:
    int32_t cell_size[3] = {1, 1, 1};
    int32_t half_cell[3] = {0, 0, 0};
    int64_t radius2 = 0;
    ColorProgressFn callback = nullptr;
    ColorData* user_data = nullptr;

    void init_vals(const int32_t cellSize[3], int32_t radius, ColorProgressFn cb, ColorData* data);

    // kx in the low 16 bits, ky in the high 16 bits.
    int32_t get_grid_xy_pos(int32_t x, int32_t y) const;
    int16_t get_grid_z_pos(int32_t z) const;

    // What a column's tree keeps of the points that join it: all of them;
    // only its own (those inside it), for look-ups that ask whether a point
    // lies within a radius and search the columns around as well; none, for
    // look-ups that ask only whether the column holds points. The columns
    // made are the same.
    enum class Keep { All, Own, None };
    // Rebuilds the map for z cell k from entries k, k + 1, k + 2 (z cells
    // k - 1, k, k + 1); entry k is freed afterwards. The map's old trees
    // lend their memory to the new ones.
    void add_color_points(ColorTreeMap& map, std::vector<std::vector<color_point_t>>& entries, int16_t k,
                          double step, Keep keep = Keep::All) const;

    void add_color_point_prev(ColorTreeMap& map, const color_point_t& p) const;
    void add_color_point_curr(ColorTreeMap& map, const color_point_t& p) const;
    void add_color_point_next(ColorTreeMap& map, const color_point_t& p) const;
    void add_color_point(ColorTreeMap& map, int16_t kx, int16_t ky, const color_point_t& p) const;

private:
    enum class Band { Prev, Curr, Next };
    void distribute(ColorTreeMap& map, const color_point_t& p, Band band) const;
    // Calls fn(kx, ky) for each column the point joins.
    template <typename Fn>
    void forEachColumn(const color_point_t& p, Band band, Fn&& fn) const;
    // Moves spare trees, emptied, into the map's columns (counts: points per
    // column).
    static void lendSpareTrees(ColorTreeMap& map, std::vector<ColorPointTree>& spare,
                               const std::vector<uint32_t>& counts);
    void addColumns(ColorTreeMap& map, std::vector<std::vector<color_point_t>>& entries, int16_t k, double step,
                    bool ownPoints) const;
    // Index of the column's item, inserted empty when new.
    static int32_t column(ColorTreeMap& map, int16_t kx, int16_t ky);
};

} // namespace Ambrine
