#pragma once
// The component union's OpenVDB half, libTolvikUnion.so beside the repair
// library, loaded on the run's first union (UnionForwarder.cpp): linked,
// OpenVDB took most of the worker's start, surface-only runs included. The
// module carries its own copy of the worker's passes it calls; none of them
// keeps state between calls.

#include "ComponentUnion.h"

#include <cstdint>
#include <functional>

namespace tolvik::unionmodule {

// Raised whenever the table, or what its entry takes, changes shape.
inline constexpr std::uint32_t kAbi = 1;

struct Module {
    std::uint32_t abi;
    std::uint32_t meshSize; // sizeof(repairwire::Mesh) on both sides, a cheap check of one build
    int (*componentUnion)(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize,
                          std::uint32_t remainingMs, const std::function<bool(double)>& progress,
                          repairappearance::componentunion::Stats& stats);
};

inline constexpr const char* kFileName = "libTolvikUnion.so";
inline constexpr const char* kEntryName = "tolvik_union_module";
using Entry = const Module* (*)();

} // namespace tolvik::unionmodule
