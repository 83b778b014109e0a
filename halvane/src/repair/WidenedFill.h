#pragma once

// A hole that no fill closes clear of the surface round it (on a sharp fold
// the rim's own faces stand in the way) is made wider by rings of the faces
// round it and closed there instead: a wider rim leaves the fold's faces
// that the fills met to the fill itself.

#include "MeshData.h"

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace hlv::detail {

// The corners of the given faces, sorted: a face's name that outlives
// faces dropped before it.
std::vector<std::array<std::uint32_t, 3>> faceCorners(const MeshData& mesh, const std::vector<std::uint32_t>& faces);

// loop: the hole's rim. blocking: the faces its own fill met (faceCorners);
// only a hole whose own surface is in the way is widened, not one that
// another sheet passes through. keep: corners whose faces must stay as they
// are (open rims). True when a rim one to three rings wider, near the hole,
// is one simple loop with a clean fill (see fillLoopClear) and the faces
// that go hold every blocking face: the mesh then holds that fill in place
// of those faces, whose corners stay, unused. False leaves the mesh as it
// was.
bool fillWidened(const std::vector<std::uint32_t>& loop, const std::vector<std::array<std::uint32_t, 3>>& blocking,
    MeshData& mesh, const std::unordered_set<std::uint32_t>& keep);

} // namespace hlv::detail
