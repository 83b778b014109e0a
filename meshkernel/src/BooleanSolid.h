#pragma once

// The surface mesh an operand becomes, shared by the Boolean operations and
// the benchmark's bare corefinement, which compiles apart from them.

#include "meshkernel/MeshBooleanKernel.h"

#include <cstdint>
#include <limits>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

namespace meshkernel::detail {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using FaceIdMap = SurfaceMesh::Property_map<SurfaceMesh::Face_index, std::uint32_t>;

constexpr std::uint32_t kNoFaceId = std::numeric_limits<std::uint32_t>::max();

struct Solid
{
    SurfaceMesh mesh;
    FaceIdMap faceIds;

    Solid() { faceIds = mesh.add_property_map<SurfaceMesh::Face_index, std::uint32_t>("f:src", kNoFaceId).first; }
    bool empty() const { return mesh.number_of_faces() == 0; }
};

// Adds one operand to solid as new connected parts: joins equal points,
// drops collapsed triangles and records each face's id.
BooleanStatus appendOperand(const BooleanOperand& op, Solid& solid);

} // namespace meshkernel::detail
