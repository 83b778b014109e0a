#pragma once

#include "EdgeRuns.h"
#include "MeshData.h"

#include <cstdint>
#include <vector>

namespace hlv {

// Open rims that lie in one plane and cross each other there border one
// gap: a flat patch standing on the rim of an open wall in its own plane
// (a cap meshed on the same circle with other sides than the wall). Each
// rim filled on its own would lay two sheets over each other; they are
// closed together instead: the flat patch goes and the wall's rim is
// triangulated in its plane. Only rims of four corners or more that bound
// an area of their own count, and only where every rim of such a group is
// either bordered by faces of the plane alone (a patch whose whole outline
// lies in the group) or by faces out of it alone, exactly one is of the
// second kind (faces standing at 45 degrees or more to the plane), and it
// encloses about the patches' area. Returns the patch
// faces dropped; origin, when given, is kept in step (a new face takes the
// source of the nearest dropped face). known: the mesh's sorted edge uses
// when current (null otherwise).
std::uint64_t closeCoplanarRims(MeshData& mesh, double tolerance, std::vector<std::uint32_t>* origin,
    const detail::EdgeUseList* known);

} // namespace hlv
