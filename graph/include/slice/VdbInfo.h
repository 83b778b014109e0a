#pragma once

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "slice/VelmoraAdapterStorage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace graph {

// The voxel grouping of a job for the voxel dither export: per group the
// first model's name, transform into printer space and colour settings, and
// the first model's flattened mesh, and the offsets (mm) of all models of the
// group. Filled by PrxParser::getVdbInfo.
struct VdbInfo {
    std::int32_t groupCount = 0;
    std::vector<std::string> names;
    std::vector<bramesh::Matrix4> matrices;
    std::vector<std::int32_t> infillColorIndices;
    std::vector<bool> transparentEffects;
    std::vector<std::int32_t> surfaceColorIndices;
    std::vector<VelmoraAdapterStorage> storages;
    std::vector<std::vector<bramesh::Vector3>> offsets;
};

} // namespace graph
