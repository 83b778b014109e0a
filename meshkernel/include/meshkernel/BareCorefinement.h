#pragma once

// The yardstick of the Boolean benchmark (library meshkernel_bench, built
// with the benchmarks only: a second full instantiation of the corefinement
// that nothing else needs).

#include "meshkernel/MeshBooleanKernel.h"

#include <cstddef>

namespace meshkernel {

// CGAL's corefinement on two surface meshes built beforehand, without checks
// or face ids. Returns the wall time of the corefinement call alone, in
// seconds (negative when it failed); facets gets the result's triangle
// count, cpuSeconds (when given) the processor time of that call.
double bareCorefinementSeconds(const BooleanOperand& first, const BooleanOperand& second, BooleanOp op,
                               std::size_t& facets, double* cpuSeconds = nullptr);

} // namespace meshkernel
