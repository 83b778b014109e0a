#pragma once

#include "MeshData.h"

#include <cstdint>

namespace hlv::api {

// Arrays of the first interface into a mesh; 0, or 8 after logging why.
int buildMeshFromArrays(const float* xyz, std::uint64_t vertexCount, const std::uint32_t* indices,
    std::uint64_t triangleCount, MeshData& mesh);

} // namespace hlv::api
