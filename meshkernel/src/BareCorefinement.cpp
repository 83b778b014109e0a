/*
 * Times one bare CGAL corefinement call for the benchmark. Both operands become surface meshes
 * before the clocks start, so neither joining points nor building meshes counts towards the
 * result.
 */
#include "meshkernel/BareCorefinement.h"

#include "BooleanSolid.h"

#include <chrono>
#include <ctime>

#include <CGAL/Polygon_mesh_processing/corefinement.h>

namespace meshkernel {

namespace PMP = CGAL::Polygon_mesh_processing;

using detail::appendOperand;
using detail::Solid;
using detail::SurfaceMesh;

double bareCorefinementSeconds(const BooleanOperand& first, const BooleanOperand& second, BooleanOp op,
                               std::size_t& facets, double* cpuSeconds)
{
    facets = 0;
    Solid a, b;
    // An operand that cannot be built ends the call before any timing: facets stays 0 and
    // cpuSeconds is not written.
    if (appendOperand(first, a) != BooleanStatus::Ok || appendOperand(second, b) != BooleanStatus::Ok)
        return -1.0;
    // The face id maps go before the clocks start, so the corefinement has no ids to maintain.
    a.mesh.remove_property_map(a.faceIds);
    b.mesh.remove_property_map(b.faceIds);
    SurfaceMesh out;
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    switch (op) {
    case BooleanOp::Union: done = PMP::corefine_and_compute_union(a.mesh, b.mesh, out); break;
    case BooleanOp::Intersection: done = PMP::corefine_and_compute_intersection(a.mesh, b.mesh, out); break;
    case BooleanOp::Difference: done = PMP::corefine_and_compute_difference(a.mesh, b.mesh, out); break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Processor time covers all threads of the process, and is written even when the corefinement
    // failed.
    if (cpuSeconds)
        *cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    facets = out.number_of_faces();
    return done ? seconds : -1.0;
}

} // namespace meshkernel
