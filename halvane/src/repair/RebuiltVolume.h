#pragma once

#include "MeshData.h"

namespace hlv {

// Signed volume of a triangle mesh (positive for a closed, outward-wound
// solid), summed in double about the first vertex.
double signedVolume(const MeshData& mesh);

// A surface contoured from a level set sits a fraction of a voxel inside
// the solid where it is curved or creased (edge crossings are averaged per
// voxel), so a rebuilt solid comes back a little small. Moves every vertex
// along its normal by the one offset that gives the mesh `target` volume
// (within `tolerance` of it, relative), a few rounds at most. Declines, and
// leaves the mesh as it was, when the gap is more than half a voxel over
// the surface (that is a different solid, not a contouring error) or when
// the rounds do not reach the volume. The mesh must be closed and wound
// outward.
bool matchVolume(MeshData& mesh, double target, double voxelSize, double tolerance = 1e-6);

} // namespace hlv
