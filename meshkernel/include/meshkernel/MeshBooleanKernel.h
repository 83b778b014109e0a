#pragma once

// Boolean operations on closed triangle meshes by exact-predicate
// corefinement. Plain arrays in, plain arrays out: every output triangle
// carries the face id of the input triangle whose surface it lies on, so a
// caller can carry colours, coordinates or materials through the operation.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meshkernel {

// One closed triangle mesh. Triangle t gets the face id firstFaceId + t.
// Points that are equal in all three coordinates are joined before the
// operation; triangles whose corners coincide after joining are dropped.
struct BooleanOperand
{
    const float* points = nullptr;          // x, y, z per point
    std::size_t pointCount = 0;
    const std::uint32_t* triangles = nullptr; // three point indices per triangle
    std::size_t triangleCount = 0;
    std::uint32_t firstFaceId = 0;
};

enum class BooleanOp
{
    Union,        // first united with second
    Intersection, // first intersected with second
    Difference,   // first minus second
};

enum class BooleanStatus
{
    Ok,
    InvalidInput,      // a non-finite coordinate or an index out of range
    NotManifold,       // an edge used by more than two triangles, or a bad fan
    NotClosed,         // a boundary edge
    NotVolume,         // closed but does not bound a volume (inside out, nested wrongly)
    SelfIntersecting,  // self-intersections where the operands meet
    NonManifoldResult, // the result would have an edge or corner shared by more than one
                       // sheet of surface, and the solids also overlap (solids that only
                       // touch are united with the touching edges held twice)
    Failed,            // the library failed
};

struct BooleanResult
{
    std::vector<float> points;            // x, y, z per point
    std::vector<std::uint32_t> triangles; // three point indices per triangle
    std::vector<std::uint32_t> faceIds;   // one per triangle
};

// Each side is the union of its operands (an empty side is an empty solid).
// On any status other than Ok, result is left empty.
BooleanStatus booleanOperation(const std::vector<BooleanOperand>& first, const std::vector<BooleanOperand>& second,
                               BooleanOp op, BooleanResult& result);

// Whether the operand is a closed, outward-facing solid as CGAL sees it:
// Ok, InvalidInput, NotManifold, NotClosed or NotVolume.
BooleanStatus checkClosedSolid(const BooleanOperand& operand);

// The yardsticks of the Boolean benchmark: CGAL's corefinement called
// bare, without checks or face ids.
enum class BareYardstick
{
    // The two surface meshes are built from the operands' arrays, the plain
    // way (a polygon soup turned into a mesh), inside the clock, and the
    // result is read back to point and triangle arrays: the same work our
    // call does from arrays to arrays. Points are taken as they are, not
    // joined, so the operands must not repeat a point.
    FromArrays,
    // The two surface meshes are built before the clock starts; only the
    // corefinement call is timed.
    Prebuilt,
};

// Returns the wall time in seconds (negative when it failed); facets gets the
// result's triangle count, cpuSeconds (when given) the processor time.
double bareCorefinementSeconds(const BooleanOperand& first, const BooleanOperand& second, BooleanOp op,
                               std::size_t& facets, double* cpuSeconds = nullptr,
                               BareYardstick yardstick = BareYardstick::Prebuilt);

} // namespace meshkernel
