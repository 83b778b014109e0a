#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hlv::detail {

// Integer cell of a vertex in a weld grid whose cell edge is the weld
// distance.
struct WeldCell {
    std::int64_t x, y, z;
};

// Per vertex: 1 when no other vertex has its cell among the 27 cells around
// (and including) its own. A greedy weld that searches those cells can
// neither merge such a vertex nor merge anything into it, so it becomes a
// representative of its own and never needs to enter the grid. Runs in
// parallel; a hash collision only ever clears a mark, never sets one.
std::vector<std::uint8_t> loneInWeldCells(std::span<const WeldCell> cells);

} // namespace hlv::detail
