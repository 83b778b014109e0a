#pragma once

// The look (texture coordinate and colour) of a new corner that lies in a
// source triangle, blended from the triangle's three corners. Shared by the
// operations that cut or rebuild a mesh and keep its appearance.

#include <cstddef>

#include "bramesh/Vector3.h"

namespace graph {

class RenderMesh;
class RenderSubMesh;

// Appends to slot the look at point q of the triangle of source sub-mesh
// sourceSub whose first corner sits at firstCorner: a new texture
// coordinate of out when withCoords, a new colour and simulated colour of
// out when withColors (both weighted by q's barycentric weights, colours
// clamped to 0..1). False, with nothing appended, when the triangle is
// degenerate or an index lies outside source's lists.
bool appendBlendedCorner(RenderMesh& out, RenderSubMesh& slot, const RenderMesh& source,
                         const RenderSubMesh& sourceSub, std::size_t firstCorner, const bramesh::Vector3& q,
                         bool withCoords, bool withColors);

} // namespace graph
