#pragma once

// The colour voxel files: a signed-distance grid "sdf" and a colour grid
// "color_rgb", from a model file or from in-memory scene parts.

#include "MeshData.h"
#include "SceneData.h"

#include "halvane/halvane.h"

#include <cstdint>

namespace hlv {

// Repair switches of the size-tagged export configuration.
struct ExportSwitches {
    bool repair = true;
    bool watertight = true;
};
ExportSwitches decodeExportConfig(const HalvaneDitherExportConfig* config);

// True when both paths name one file, whatever their spelling.
bool sameFilePath(const char* a, const char* b);

// The common road of the dither exports: level set (directly or through the
// repair pipeline), optional dither, optional colour grid, files. Returns
// the export status.
int exportDitherVdbGridsFromMeshAndScene(const MeshData& mesh, const SceneData* colorSource, const char* sdfPath,
    const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
    std::uint32_t seed, const HalvaneDitherExportConfig* config);

// halvane_export_vdb_grids behind its exception guard.
int exportVdbGridsDefault(const char* inputPath, const char* sdfPath, const char* colorPath);

} // namespace hlv
