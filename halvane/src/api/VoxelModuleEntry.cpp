// The voxel module's entry (VoxelModule.h), and its side of the state that
// stays the library's: the first interface's sinks and start are the
// library's own, reached through the host table.
#include "VoxelModule.h"

#include "LogSinks.h"
#include "MemoryApiDepth.h"
#include "VdbExport.h"

namespace hlv {

namespace {

const voxelmodule::Host* g_host = nullptr;

std::int32_t* memoryApiDepth() { return &detail::memoryApiDepth; }

FloatGridPtr meshToLevelSet(const MeshData& mesh, const VoxelParams& params)
{
    return VoxelConverter::meshToLevelSet(mesh, params);
}

FloatGridPtr meshToLevelSetInterrupted(const MeshData& mesh, const VoxelParams& params,
    const std::function<bool()>& interrupted)
{
    return VoxelConverter::meshToLevelSet(mesh, params, interrupted);
}

} // namespace

namespace api {

void logDirect(const char* text) { g_host->logDirect(text); }
void connectLogger() { g_host->connectLogger(); }
void halvaneInitImpl() { g_host->halvaneInitImpl(); }
bool halvaneInitialized() { return g_host->halvaneInitialized(); }

} // namespace api

} // namespace hlv

extern "C" __attribute__((visibility("default"))) const hlv::voxelmodule::Module* halvane_voxel_module(
    const hlv::voxelmodule::Host* host)
{
    using namespace hlv;
    if (!host || host->abi != voxelmodule::kAbi || host->meshDataSize != sizeof(MeshData)) {
        return nullptr;
    }
    static const voxelmodule::Module module = [host] {
        g_host = host;
        Logger::forwardTo(host->logger);
        // What the library's start did when it carried OpenVDB itself.
        detail::initializeOpenVdb();
        return voxelmodule::Module{voxelmodule::kAbi, &memoryApiDepth, &detail::initializeOpenVdb, &meshToLevelSet,
            &meshToLevelSetInterrupted, &VoxelConverter::levelSetToMesh, &detail::gridVoxelSize,
            &detail::sampleCentroidGradients, &exportDitherVdbGridsFromMeshAndScene, &exportVdbGridsDefault,
            &halvane_export_image_from_multi_scenes_dither};
    }();
    return &module;
}
