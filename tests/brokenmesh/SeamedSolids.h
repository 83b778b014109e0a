#pragma once
// Closed solids whose flat faces are meshed each on a grid of its own, as CAD
// exports leave them: where a coarse face meets a finer one, the coarse
// face's edge runs past the finer face's vertices (T-junction seams). Placed
// as a site or CAD file places its parts, turned and far from the origin,
// so that the seam vertices lie on their edges only to the float grid there.

#include "BrokenMesh.h"

#include <array>
#include <cstddef>

namespace brokenmesh {

enum class SeamedShape { LBlock, Cylinder, Step, FinelyCappedCylinder };

struct SeamedSolid
{
    const char* name = "";
    Mesh mesh;             // positions as a file at the placement holds them
    double volume = 0;     // of the intended solid
    // The triangles once every seam is stitched: each vertex on another
    // face's edge splits that face once.
    std::size_t stitchedTriangles = 0;
};

// The shape, turned by `degrees` about a fixed oblique axis through the
// origin, then moved by `offset` (in mm), computed in double and rounded to
// float once.
SeamedSolid seamedSolid(SeamedShape shape, double degrees, const std::array<double, 3>& offset);

} // namespace brokenmesh
