#pragma once

// A classically repaired triangle mesh as a render mesh that keeps the look
// of the mesh it was repaired from.

#include <memory>

#include "graph/Color.h"

namespace bramesh {
class Mesh;
}

namespace graph {

class RenderMesh;

// repaired is source's toMesh() after a classic repair: its first triangles
// are source's, in sub-mesh order (flipped, re-pointed or marked deleted),
// later ones were added. Surviving triangles keep their sub-mesh, material,
// colour mode, texture coordinates and colours; a triangle that replaces a
// deleted one (a split for stitching) takes that one's look, blended at its
// corners; a triangle that fills a hole takes its neighbour's sub-mesh and
// the neighbour's looks at shared corners. A source without sub-meshes gives
// one sub-mesh in the colour fallback.
std::shared_ptr<RenderMesh> repairedRenderMesh(const bramesh::Mesh& repaired, const RenderMesh& source,
                                               const Color& fallback);

} // namespace graph
