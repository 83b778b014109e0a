#pragma once

// A hole that no fill closes clear of the surface round it (on a sharp fold
// the rim's own faces stand in the way) is made wider by rings of the faces
// round it and closed there instead: a wider rim leaves the fold's faces
// that the fills met to the fill itself.

#include "MeshData.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace hlv::detail {

// loop: the hole's rim. keep: corners whose faces must stay as they are
// (the rims of the other holes). True when a rim one to three rings wider
// is one simple loop with a clean fill (see fillLoopClear): the mesh then
// holds that fill in place of the ring's faces, whose corners stay, unused.
// False leaves the mesh as it was.
bool fillWidened(const std::vector<std::uint32_t>& loop, MeshData& mesh, const std::unordered_set<std::uint32_t>& keep);

} // namespace hlv::detail
