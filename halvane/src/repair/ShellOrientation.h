#pragma once

// Winding of the shells of a mesh: every edge-connected sheet wound one way,
// and every closed shell facing out of the solid it bounds. A closed shell
// that lies inside an odd number of other closed shells bounds a cavity and
// so faces into it. Open sheets keep the winding of most of their area.
// Shells are joined by shared vertex indices: weld first.

#include "MeshData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlv {

namespace detail {
struct EdgeBuckets;
}

// Faces that orientShells would turn over, plus the edges between two faces
// that no turning can make agree (a sheet that is not orientable). Zero
// means consistently wound and outward.
std::size_t misorientedFaces(const MeshData& mesh);

// One byte per face: 1 where the face belongs to a closed, consistently
// wound shell that bounds a cavity (it lies inside an odd number of other
// closed shells), which therefore rightly faces into its solid.
std::vector<std::uint8_t> cavityFaces(const MeshData& mesh);
// The same from the mesh's edges already in buckets (bucketTriangleEdges).
std::vector<std::uint8_t> cavityFaces(const MeshData& mesh, const detail::EdgeBuckets& buckets);

// One nesting depth per face: how many other shells (edge-connected by
// shared vertex indices, closed or nearly so) hold the face's shell, by
// winding number at a point of it. Empty when no shell lies in another, so
// that callers keep their plain road for the common case. A depth that is
// odd marks a cavity, whatever its winding.
std::vector<std::uint32_t> shellNestingDepths(const MeshData& mesh);

// Winding number of point q about the faces (their solid angles over 4 pi),
// those marked in flip, when given, counted turned over: near 1 or -1
// inside a closed shell, or one with small holes, near 0 outside.
double windingNumberAbout(const MeshData& mesh, const std::vector<std::uint32_t>& faces,
    const std::vector<std::uint8_t>* flip, const double q[3]);

// Turns the misoriented faces over; returns how many were turned.
std::size_t orientShells(MeshData& mesh);

// What orientShells did to a mesh, and what misorientedFaces would say of
// the result: the edges no turning can make agree, exact unless a shell was
// tested for lying inside another.
struct ShellTurning {
    std::size_t turned = 0;
    std::size_t conflicts = 0;
    bool exact = false;
};

// orientShells, keeping its plan's verdict so that the turned mesh need not
// be planned again.
ShellTurning orientShellsReporting(MeshData& mesh);

// misorientedFaces of a mesh just turned by orientShellsReporting, unchanged
// since.
std::size_t misorientedFacesAfter(const MeshData& mesh, const ShellTurning& turning);

// True when the mesh is a finished solid as it stands: closed, every edge
// shared by exactly two faces, wound consistently and outward, and free of
// intersecting and overlapping triangle pairs (pairs that share a plane and
// only touch do not count). Such a mesh needs no rebuild.
bool isFinishedSolid(const MeshData& mesh);
// The same for a mesh whose edges are already counted: every edge shared by
// exactly two faces.
bool isFinishedSolidWithSoundEdges(const MeshData& mesh);
// The same for a mesh just turned by orientShellsReporting, unchanged since;
// edgesSound: its edges are known to be shared by exactly two faces each.
bool isFinishedSolid(const MeshData& mesh, const ShellTurning& turning, bool edgesSound);

} // namespace hlv
