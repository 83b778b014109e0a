#pragma once

// Closes open contour chains by repeatedly bridging the shortest gap between
// line ends, within an absolute and a relative gap limit.

#include "LayerData.h"

#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

namespace Ambrine {

struct GridPointHash {
    size_t operator()(const GridPoint& p) const { return static_cast<size_t>(p.x + p.y); }
};

// A hash grid of cells as large as the largest gap.
template <class T>
class GridMap {
public:
    explicit GridMap(int32_t cellSize) : m_size(cellSize) { m_map.max_load_factor(1.0f); }
    GridPoint cellOf(int64_t x, int64_t y) const
    {
        const int32_t xi = static_cast<int32_t>(x);
        const int32_t yi = static_cast<int32_t>(y);
        if (m_size > 1)
            return {xi / m_size, yi / m_size};
        return {xi, yi};
    }
    void insert(int64_t x, int64_t y, const T& v) { m_map.emplace(cellOf(x, y), v); }
    template <class Pred>
    void eraseIf(int64_t x, int64_t y, Pred pred)
    {
        auto range = m_map.equal_range(cellOf(x, y));
        for (auto it = range.first; it != range.second;) {
            if (pred(it->second))
                it = m_map.erase(it);
            else
                ++it;
        }
    }
    std::vector<T> get_nearby(int64_t x, int64_t y) const
    {
        std::vector<T> out;
        const GridPoint c = cellOf(x, y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                auto range = m_map.equal_range(GridPoint{c.x + dx, c.y + dy});
                for (auto it = range.first; it != range.second; ++it)
                    out.push_back(it->second);
            }
        return out;
    }

private:
    int32_t m_size;
    std::unordered_multimap<GridPoint, T, GridPointHash> m_map;
};

class LinkOpenPoly {
public:
    struct line_str_t {
        Path points;
        float length = 0.0f;
        bool active = true;
    };
    struct line_str_terminal_t {
        int32_t line = 0;
        bool atStart = false;
    };
    struct line_str_gap_t {
        int32_t a = 0;
        int32_t b = 0;
        bool aAtStart = false;
        bool bAtStart = false;
        float distance = 0.0f;
        float ratio = 0.0f;
        bool operator<(const line_str_gap_t& o) const; // true when this gap is worse
    };

    // Returns the closed polygons; `unlinked` receives the lines left open.
    // `open` and `unlinked` may be the same vector.
    Paths link_open_polys(const Paths& open, Paths& unlinked, float maxGap, float maxRatio);

private:
    void init(const Paths& open, int32_t maxGap, float maxRatio, Paths& polys);
    int link_best_gap();
    void try_make_poly(int i, Paths& polys);
    void insert_terminal(int i);
    void remove_terminals(int i);
    void insert_gap(int i);
    int link_line_str(const line_str_gap_t& gap);
    Path link_line_str_point2(const line_str_gap_t& gap) const;

    int32_t m_maxGap = 0;
    float m_maxRatio = 0.0f;
    std::vector<line_str_t> m_lines;
    std::priority_queue<line_str_gap_t> m_gaps;
    std::unique_ptr<GridMap<line_str_terminal_t>> m_grid;
};

} // namespace Ambrine
