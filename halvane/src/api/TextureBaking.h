#pragma once

// New texture pages for repaired parts: small tiles for the triangles that
// changed, or a whole UV atlas when nothing could be kept.

#include "RepairApi.h"
#include "SourceSampler.h"

#include <cstdint>
#include <vector>

namespace hlv::repair_api {

std::uint32_t pageSize(const CallContext& context);

// Changed triangles (ascending) get right-triangle tiles on pages appended
// to the storage's materials.
void bakeLocalTiles(const std::vector<std::uint32_t>& changed, double totalArea, PartStorage& storage,
    const SourceSampler& sampler, const CallContext& context);

// The whole output gets new UVs and atlas pages (the material list must be
// empty).
void bakeAtlas(PartStorage& storage, const MeshData& repaired, const SourceSampler& sampler,
    const CallContext& context);

} // namespace hlv::repair_api
