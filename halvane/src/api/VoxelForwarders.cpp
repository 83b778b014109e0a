// The library's voxel entry points: the voxel module (VoxelModule.h) is
// loaded on the first of them that needs it, from the folder this library
// was loaded from, and every call goes through its table. The programs and
// tests that link the voxel units themselves have the real functions instead.
#include "VoxelModule.h"

#include "LibraryFolder.h"
#include "LogSinks.h"
#include "MemoryApiDepth.h"
#include "VdbExport.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

namespace hlv {

namespace {

using voxelmodule::Module;

std::once_flag g_loadOnce;
std::atomic<const Module*> g_module{nullptr};
std::string g_loadError;

void load();

// The folder the module is loaded from: this library's.
const std::filesystem::path g_libraryFolder = folderOfFileHolding(reinterpret_cast<const void*>(&load));

void load()
{
    static const voxelmodule::Host host{voxelmodule::kAbi, sizeof(MeshData), Logger::host(), &api::logDirect,
        &api::connectLogger, &api::halvaneInitImpl, &api::halvaneInitialized};
    const std::string path = (g_libraryFolder / voxelmodule::kFileName).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        g_loadError = why ? why : path;
        return;
    }
    const auto entry = reinterpret_cast<voxelmodule::Entry>(dlsym(handle, voxelmodule::kEntryName));
    const Module* module = entry ? entry(&host) : nullptr;
    if (!module) {
        g_loadError = path + (entry ? " is of another build" : " lacks its entry");
        return;
    }
    g_module.store(module, std::memory_order_release);
}

// Null, after logging why, when the module cannot be loaded: the voxel step
// then fails as any failed conversion does.
const Module* voxels()
{
    std::call_once(g_loadOnce, load);
    const Module* module = g_module.load(std::memory_order_acquire);
    if (!module) {
        Logger::error("Voxel module unavailable: " + g_loadError);
    }
    return module;
}

// The module's code reads its own copy of the thread's depth.
class DepthCarry {
public:
    explicit DepthCarry(const Module& module)
        : m_slot(module.memoryApiDepth())
        , m_saved(*m_slot)
    {
        *m_slot = detail::memoryApiDepth;
    }
    ~DepthCarry() { *m_slot = m_saved; }
    DepthCarry(const DepthCarry&) = delete;
    DepthCarry& operator=(const DepthCarry&) = delete;

private:
    std::int32_t* m_slot;
    std::int32_t m_saved;
};

// The status of a voxel export whose distance grid could not be made.
constexpr int kNoDistanceGrid = 6;

} // namespace

// OpenVDB is set up by the module as it is loaded; before that nothing here
// has a grid to read.
void detail::initializeOpenVdb()
{
    if (const Module* module = g_module.load(std::memory_order_acquire)) {
        module->initializeOpenVdb();
    }
}

FloatGridPtr VoxelConverter::meshToLevelSet(const MeshData& mesh, const VoxelParams& params)
{
    const Module* module = voxels();
    if (!module) {
        return nullptr;
    }
    DepthCarry depth(*module);
    return module->meshToLevelSet(mesh, params);
}

FloatGridPtr VoxelConverter::meshToLevelSet(const MeshData& mesh, const VoxelParams& params,
    const std::function<bool()>& interrupted)
{
    const Module* module = voxels();
    if (!module) {
        return nullptr;
    }
    DepthCarry depth(*module);
    return module->meshToLevelSetInterrupted(mesh, params, interrupted);
}

void VoxelConverter::levelSetToMesh(const FloatGrid& grid, MeshData& out, double isovalue)
{
    const Module* module = voxels();
    if (!module) {
        out.clear();
        return;
    }
    DepthCarry depth(*module);
    module->levelSetToMesh(grid, out, isovalue);
}

// A grid exists only once the module is loaded; the checks below never fire.
std::array<double, 3> detail::gridVoxelSize(const FloatGrid& grid)
{
    const Module* module = voxels();
    return module ? module->gridVoxelSize(grid) : std::array<double, 3>{};
}

bool detail::sampleCentroidGradients(const FloatGrid& grid, const MeshData& mesh, std::vector<Vec3f>& gradients,
    const std::function<bool()>& interrupted, std::size_t pollEvery)
{
    const Module* module = voxels();
    if (!module) {
        return false;
    }
    DepthCarry depth(*module);
    return module->sampleCentroidGradients(grid, mesh, gradients, interrupted, pollEvery);
}

int exportDitherVdbGridsFromMeshAndScene(const MeshData& mesh, const SceneData* colorSource, const char* sdfPath,
    const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
    std::uint32_t seed, const HalvaneDitherExportConfig* config)
{
    const Module* module = voxels();
    if (!module) {
        return kNoDistanceGrid;
    }
    DepthCarry depth(*module);
    return module->exportDitherVdbGridsFromMeshAndScene(mesh, colorSource, sdfPath, colorPath, voxelX, voxelY,
        voxelZ, colorThickness, ditherCoefficient, seed, config);
}

int exportVdbGridsDefault(const char* inputPath, const char* sdfPath, const char* colorPath)
{
    const Module* module = voxels();
    if (!module) {
        return kNoDistanceGrid;
    }
    DepthCarry depth(*module);
    return module->exportVdbGridsDefault(inputPath, sdfPath, colorPath);
}

} // namespace hlv

extern "C" int halvane_export_image_from_multi_scenes_dither(const HalvaneScenesInput* scenes, uint32_t sceneCount,
    const char* sliceConfigPath, const char* imageDir, const char* imageConfigPath,
    const HalvaneDitherExportConfig* config)
{
    const hlv::voxelmodule::Module* module = hlv::voxels();
    if (!module) {
        return -1;
    }
    hlv::DepthCarry depth(*module);
    return module->exportImageFromMultiScenesDither(scenes, sceneCount, sliceConfigPath, imageDir, imageConfigPath,
        config);
}
