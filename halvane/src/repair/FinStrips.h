#pragma once

#include "MeshData.h"

#include <cstdint>
#include <vector>

namespace hlv {

// Fins of several faces: a strip of faces joined to each other across
// two-face edges, hanging off a closed surface at crowded edges and open
// everywhere else. A strip is dropped only where every edge it shares keeps
// exactly two faces without it, no hole of the rest touches it, and it is
// the smaller part of its shell. Returns the faces dropped; origin, when
// given, is kept in step.
std::uint64_t dropFinStrips(MeshData& mesh, std::vector<std::uint32_t>* origin);

} // namespace hlv
