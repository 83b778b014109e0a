#pragma once

#include "MeshData.h"

#include <cstdint>
#include <vector>

namespace hlv {

// A closed shell standing on a flat face of another: the two flat regions
// lie in one plane with opposite facing, the smaller one's outline strictly
// inside the larger one's. Their union is the surface without both regions
// plus the larger region re-triangulated around the smaller one's outline,
// on the outlines' own corners. Only a mesh of closed, manifold shells is
// looked at; a region met by more than one standing shell is left alone.
// Returns the faces removed (the triangulation adds as many as the outlines
// have corners); origin, when given, is kept in step.
std::uint64_t joinStandingShells(MeshData& mesh, double tolerance, std::vector<std::uint32_t>* origin);

} // namespace hlv
