#pragma once

// Mending at the surface level what needs no new geometry: faces that are
// repeated or bound nothing (fins and walls between solids among them),
// cracks along a split edge, and edges or vertices where several sheets meet. Each step changes the mesh only where
// it finds its defect, so a mesh without these defects stays as it is, to
// the byte. Vertices must be welded first: every step reads shared indices.

#include "MeshData.h"

#include <cstdint>
#include <vector>

namespace hlv {

struct SurfaceMendStats {
    std::uint64_t degenerateFaces = 0; // zero-area faces (a repeated corner, or corners on one line)
    std::uint64_t duplicateFaces = 0;  // repeated faces on the same corners, either winding
    std::uint64_t wallFaces = 0;       // faces of flat walls two solids share (meshed differently on each side,
                                       // or one solid standing on the other's face)
    std::uint64_t strayFaces = 0;      // faces of small open pieces beside a larger piece
    std::uint64_t finFaces = 0;        // faces of fins (one face or a strip) hanging off edges of a closed surface
    std::uint64_t edgeSplits = 0;      // faces split at a vertex lying on their open edge
    std::uint64_t splitVertices = 0;   // vertices added where several sheets met
    std::uint64_t rimFaces = 0;        // faces of flat patches dropped where their rim crossed an open wall's rim in
                                       // its plane, the wall's rim closed in their place
    bool changed() const
    {
        return degenerateFaces + duplicateFaces + wallFaces + strayFaces + finFaces + edgeSplits + splitVertices
            + rimFaces != 0;
    }
};

// Runs the steps in order: zero-area faces, repeated faces, shared walls,
// stray pieces, fins, shells standing on another's face, T-junction
// stitching, flat patches closed with the open rims they cross in their
// plane, sheet splitting; unused vertices are dropped when a
// step left some. faceOrigin, when given, holds one source face per face and
// is kept in step (a split face keeps its source). gridStep: the float step
// where the mesh was stored before it was moved near the origin (0: none);
// seams are stitched and sheets kept apart to that grid as well.
SurfaceMendStats mendSurface(
    MeshData& mesh, std::vector<std::uint32_t>* faceOrigin = nullptr, double gridStep = 0);

// The weld of the watertight converter (a millionth of the diagonal) on a
// copy, then mendSurface; the mesh takes the copy only when mending changed
// something, so a mesh without these defects is not touched at all.
SurfaceMendStats mendWeldedCopy(MeshData& mesh);
// The same with the weld already done: welded is the mesh welded as above,
// and is mended in place.
SurfaceMendStats mendWeldedCopy(MeshData& mesh, MeshData&& welded);

// The tolerance of that weld.
float mendingWeldTolerance(const MeshData& mesh);

} // namespace hlv
