#pragma once

// The voxel half of the repair library, libHalvaneVoxel.so beside
// libHalvane.so: everything that reaches OpenVDB's grids, loaded on the first
// voxel step (VoxelForwarders.cpp). Linked, OpenVDB and what only it pulls in
// took most of every program's start, surface-only runs included.
//
// The module carries its own copy of the static repair code it calls; the
// state that must stay one per process (the logger, the first interface's
// sinks and start, the thread's memory-API depth) is the library's, reached
// through the host table or carried over on every call.

#include "LevelSetGrid.h"
#include "Logger.h"
#include "MeshData.h"
#include "SceneData.h"
#include "VoxelConverter.h"

#include "halvane/halvane.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hlv::voxelmodule {

// Raised whenever a table, or what its entries take, changes shape.
inline constexpr std::uint32_t kAbi = 1;

// The library's side, handed to the module when it is loaded.
struct Host {
    std::uint32_t abi;
    std::uint32_t meshDataSize; // sizeof(MeshData) on both sides, a cheap check of one build
    Logger::Host logger;
    void (*logDirect)(const char* text);
    void (*connectLogger)();
    void (*halvaneInitImpl)();
    bool (*halvaneInitialized)();
};

// The module's side. Every entry runs with the calling thread's memory-API
// depth the library's (see DepthCarry in VoxelForwarders.cpp).
struct Module {
    std::uint32_t abi;
    std::int32_t* (*memoryApiDepth)(); // the calling thread's depth in the module
    void (*initializeOpenVdb)();
    FloatGridPtr (*meshToLevelSet)(const MeshData& mesh, const VoxelParams& params);
    FloatGridPtr (*meshToLevelSetInterrupted)(const MeshData& mesh, const VoxelParams& params,
        const std::function<bool()>& interrupted);
    void (*levelSetToMesh)(const FloatGrid& grid, MeshData& out, double isovalue);
    std::array<double, 3> (*gridVoxelSize)(const FloatGrid& grid);
    bool (*sampleCentroidGradients)(const FloatGrid& grid, const MeshData& mesh, std::vector<Vec3f>& gradients,
        const std::function<bool()>& interrupted, std::size_t pollEvery);
    int (*exportDitherVdbGridsFromMeshAndScene)(const MeshData& mesh, const SceneData* colorSource,
        const char* sdfPath, const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness,
        float ditherCoefficient, std::uint32_t seed, const HalvaneDitherExportConfig* config);
    int (*exportVdbGridsDefault)(const char* inputPath, const char* sdfPath, const char* colorPath);
    int (*exportImageFromMultiScenesDither)(const HalvaneScenesInput* scenes, std::uint32_t sceneCount,
        const char* sliceConfigPath, const char* imageDir, const char* imageConfigPath,
        const HalvaneDitherExportConfig* config);
};

inline constexpr const char* kFileName = "libHalvaneVoxel.so";
inline constexpr const char* kEntryName = "halvane_voxel_module";
// Null when the host's abi or build differs from the module's.
using Entry = const Module* (*)(const Host* host);

} // namespace hlv::voxelmodule
