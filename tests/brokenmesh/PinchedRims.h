#pragma once
// A hole whose rim passes within a hair of itself, as a scan cut round a
// thin fold leaves one: a weld of the rim's close points can pinch the hole
// instead of closing a crack.

#include "BrokenMesh.h"

namespace brokenmesh {

// A closed torus (ring radius 40, tube radius 12, `ring` by `tube` vertices,
// wound outward) creased round its outer equator: the two rows beside the
// crest row lie `gap` mm apart, the faces between them and the crest thin
// slivers, as on a scanned figure's sharp fold.
Mesh creasedTorus(int ring, int tube, float gap);

// The mesh with every face that has a corner within `radius` (a fraction of
// the bounding box's diagonal) of the centre cut away, and the ends of the
// hole's rim edge farthest from the plane z = 0 moved to `edgeGap` mm apart
// about their midpoint: a very short rim edge. The mesh must leave one hole.
Mesh pinchedRimHole(const Mesh& closed, Vec3 centre, float radius, float edgeGap);

} // namespace brokenmesh
