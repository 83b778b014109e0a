#pragma once

// The voxel colour grids of one voxel group and the process-wide set-up of
// the voxel dither export (resource configuration, voxel size, blue-noise
// table), plus the layer painter both export roads share. OpenVDB stays in
// Grid.cpp: the grids are held through opaque types.

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Ambrine {
struct slicer_config_t;
}

namespace graph {
struct VelmoraAdapterStorage;
}

struct VoxelSdfGrid;   // an OpenVDB float grid
struct VoxelColorGrid; // an OpenVDB grid of three-float vectors

class Grid {
public:
    struct Config {
        float layerHeight;
        float sizeX;
        float sizeY;
        float sizeZ;
        std::int32_t pixelX;
        std::int32_t pixelY;
        std::int32_t resolutionX;
        std::int32_t raftLayerOffset;
        bool halvePixel;
        bool halvePixelYOnly;
        QString inputDir;
        std::int32_t supportMethod;
        std::int32_t batchMemory;
        bool directToMono;
        QString imgCompressType;
        std::int32_t imgBatchNr;
        std::int32_t blueSize;
        std::int32_t blueSizeSquared;
        std::int32_t nearestFaceNormalMethod;
        bool writeVDB;
        std::int32_t dpi;
        bool useAVX;
    };

    static Config cfg;
    static std::array<float, 3> voxelSize_;
    static std::vector<float> blueNoise_;

    static bool init(const Ambrine::slicer_config_t& config);
    static bool readConfig(const Ambrine::slicer_config_t& config);
    static bool loadBlueNoise(const QString& path, int size);
    // The application's Resources folder (bin/../Resources), unless a test
    // has pointed it elsewhere (empty restores the default).
    static QString resourceFolder();
    static void setResourceFolder(const QString& folder);

    Grid();
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // Exports one group's two grid files into `folder` with the voxel size of
    // the set-up and seed 1, and reads them back.
    bool Halvane(const QString& folder, const std::vector<graph::VelmoraAdapterStorage>& parts,
                 float colorThickness, float ditherCoefficient, float* transform, int index);
    // The same over storages held elsewhere (no copy of the meshes).
    bool Halvane(const QString& folder, const std::vector<const graph::VelmoraAdapterStorage*>& parts,
                 float colorThickness, float ditherCoefficient, float* transform, int index);

    // The repair library's export of the storages into the two grid files;
    // returns its status (0 success).
    static int exportGrids(const std::vector<graph::VelmoraAdapterStorage>& parts, const QString& sdfPath,
                           const QString& colorPath, std::uint32_t seed, const float* transform, float voxelX,
                           float voxelY, float voxelZ, float colorThickness, float ditherCoefficient);
    static int exportGrids(const std::vector<const graph::VelmoraAdapterStorage*>& parts, const QString& sdfPath,
                           const QString& colorPath, std::uint32_t seed, const float* transform, float voxelX,
                           float voxelY, float voxelZ, float colorThickness, float ditherCoefficient);
    // Reads "sdf" and "color_rgb" back; prints the failing file's line.
    bool readGrids(const QString& sdfPath, const QString& colorPath);
    // Index-space active box of the distance grid: min x, y, z, max x, y, z.
    std::array<int, 6> sdfBox() const;

    std::shared_ptr<VoxelSdfGrid> sdfGrid_;
    std::shared_ptr<VoxelColorGrid> colorGrid_;
    std::vector<std::array<int, 3>> copyOffsets_;
    std::int32_t infillColorIndex_ = 0;
    std::int32_t colorIndex_ = 0;
    bool transparentEffect_ = false;
};

// The per-layer colour and type images of a set of grids, painted on the
// task scheduler's threads into `folder` ("rle_color_<z>", "rle_tmp_<z>").
struct VoxelPaintJob {
    const std::vector<std::shared_ptr<Grid>>* grids = nullptr;
    std::int32_t pixelX = 0;          // the voxel raster: voxel (0, 0) is pixel (pixelX / 2, ...)
    std::int32_t pixelY = 0;
    std::int32_t blankColumns = 0;    // engine's blank columns on each side, added to the image width
    QString folder;
    const std::atomic<bool>* abort = nullptr;
};

struct VoxelPaintResult {
    std::map<int, QStringList> images;
    std::map<int, std::array<int, 4>> boxes;
};

// 0 painted, 1 aborted, -1 a layer file could not be written. The scheduler
// handle is attached for the painting and finalized afterwards.
int paintVoxelLayers(const VoxelPaintJob& job, VoxelPaintResult& result);

// Rounds a millimetre offset to whole voxels, halves away from zero.
int voxelOffset(float millimetres, float voxelSize);
