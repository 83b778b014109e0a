#pragma once

// A repaired surface has vertices and triangles of its own, so index lists
// over the source's vertices do not fit it. Its primitives are carried over
// by geometry: each repaired triangle joins the primitive of the source
// triangle nearest to its centroid.

#include "SceneData.h"

#include <vector>

namespace hlv {

// One primitive per source primitive that receives triangles, in the
// source's order, with its material; repaired triangles whose nearest source
// triangle lies in no primitive gather in a last primitive without material
// (-1). Empty when the source has no primitives or no triangles.
std::vector<MeshPrimitive> transferPrimitives(const ExtendedMeshData& source, const MeshData& repaired);

} // namespace hlv
