#pragma once

// Exact self-intersection pairs of a triangle soup, the reference the mesh
// check is measured against.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace meshkernel {

// Pairs (i < j) of triangles that meet anywhere other than in the corners and
// edges they share: two triangles on a shared edge count when they fold onto
// one side of it in one plane, on a shared corner when either one's far edge
// meets the other, on all three corners always. Exact predicates. Triangles
// with an index outside the vertex list, a repeated corner or a non-finite
// corner are left out.
std::vector<std::pair<std::uint32_t, std::uint32_t>> selfIntersectingPairs(const float* xyz, std::size_t vertexCount,
                                                                           const std::uint32_t* indices,
                                                                           std::size_t triangleCount);

} // namespace meshkernel
