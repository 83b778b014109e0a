#include "RepairServices.h"

#include "RepairApi.h"

#include <openvdb/openvdb.h>

// Interim seam: the voxel repair and watertight components are not in this
// build yet, so every entry reports the failure its caller maps to a status.
namespace hlv::repair_api::services {

std::uint64_t selfIntersections(const MeshData&, PairList*)
{
    throw Failure(StatusInternal, "Triangle intersection search is not available");
}

std::uint64_t overlappingTriangles(const MeshData&, PairList*)
{
    throw Failure(StatusInternal, "Triangle intersection search is not available");
}

void closeOpenBoundaries(MeshData&, std::int32_t, const std::function<void(const std::string&, float)>&) {}

bool rebuildOnVoxels(const MeshData&, const float[3], MeshData&) { return false; }

bool watertightBuiltIn(MeshData&) { return false; }

int quickRepairFile(const std::string&, const std::string&, bool) { return 7; }

Inspection inspect(const MeshData&) { throw Failure(StatusInternal, "Mesh inspection is not available"); }

void initializeVoxelLibrary() { openvdb::initialize(); }

void initializeExactPredicates() {}

MemoryApiScope::MemoryApiScope() = default;
MemoryApiScope::~MemoryApiScope() = default;

} // namespace hlv::repair_api::services
