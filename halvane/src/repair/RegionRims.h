#pragma once

// The rims round a region of a mesh's faces that is to be taken out and
// filled again, and the mesh without it.

#include "CrossingFreeFill.h"
#include "MeshData.h"

#include <cstdint>
#include <vector>

namespace hlv::detail {

// The rims round the removed faces (region lists them, removed marks
// them), each a simple loop. Where a rim would pinch at a corner, or an
// edge of the region has more than one face beyond it, those faces join
// the region first (at most a few times over). oneRim: only a region with
// a single rim will do. False when no such rims come of it.
bool regionRims(const MeshData& mesh, const FillGuard& around, std::vector<std::uint8_t>& removed,
    std::vector<std::uint32_t>& region, std::vector<std::vector<std::uint32_t>>& rims, bool oneRim);

// The mesh without the removed faces; its vertices stay as they are.
MeshData meshWithout(const MeshData& mesh, const std::vector<std::uint8_t>& removed);

// Six times the signed volume the face with these corners encloses with
// the origin.
double sixVolume(const std::vector<Vec3f>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c);

} // namespace hlv::detail
