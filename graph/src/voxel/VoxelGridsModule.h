#pragma once

// The OpenVDB half of the voxel export, in libgraph_voxel_vdb.so beside the
// repair library, loaded on the first export or grid read (Grid.cpp): with
// OpenVDB and the repair library linked, their relocations took about half
// of every program's start, export or not.

#include "Grid.h"

#include "halvane/halvane.h"

#include <cstdint>
#include <memory>

class QImage;
class QString;

using SaveLayerImage = bool (*)(const QImage& image, const QString& path, int firstRow, int endRow);

struct VoxelGridsModule {
    int (*exportGrids)(const HalvaneSceneInput* scenes, std::uint32_t sceneCount, const char* sdfPath,
                       const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness,
                       float ditherCoefficient, std::uint32_t seed, const float* transform);
    // Reads "sdf" and "color_rgb"; prints which file failed.
    bool (*readGrids)(const char* sdfPath, const char* colorPath, std::shared_ptr<VoxelSdfGrid>* sdf,
                      std::shared_ptr<VoxelColorGrid>* color);
    // Index-space active box: min x, y, z, max x, y, z.
    void (*sdfBox)(const VoxelSdfGrid* sdf, int box[6]);
    int (*paintLayers)(const VoxelPaintJob* job, VoxelPaintResult* result, SaveLayerImage save);
};

// The module's one entry point; its name is looked up by the loader.
extern "C" const VoxelGridsModule* graphVoxelGridsModule();
