#pragma once

// Facet index lists come from model files: a corner outside the vertex list
// must not be followed. Facets with such a corner count as degenerate.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bramesh/Vector3.h"

namespace graph::detail {

inline bool validFacet(const std::vector<bramesh::Vector3>& vertices, const std::vector<std::uint32_t>& facets,
                       std::size_t first)
{
    const std::size_t n = vertices.size();
    return facets[first] < n && facets[first + 1] < n && facets[first + 2] < n;
}

} // namespace graph::detail
