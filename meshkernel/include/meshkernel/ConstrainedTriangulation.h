#pragma once

// Constrained Delaunay triangulation of a polygon with holes in the plane.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace meshkernel {

// loops[0] is the outer boundary, the others holes; each loop is closed
// implicitly (last point joins the first). Points are numbered across the
// loops in order. The region inside an odd number of loops is triangulated.
// Equal points are joined: a triangle names the first of them, and triangles
// whose corners collapse are left out. Returns false (with a reason) when
// the constraints cross each other or the triangulation fails.
bool triangulatePolygonWithHoles(const std::vector<std::vector<std::array<double, 2>>>& loops,
                                 std::vector<std::array<std::uint32_t, 3>>& triangles, std::string& error);

} // namespace meshkernel
