#pragma once

// The layer image export: coloured scenes to per-layer colour and type
// images and the image list, slab by slab.

#include "LayerImageCodec.h"
#include "MeshData.h"
#include "SceneData.h"
#include "SliceConfig.h"
#include "SourceColorSampler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hlv {

class VoxelSlabGenerator;

class VoxelSliceExporter {
public:
    VoxelSliceExporter();
    ~VoxelSliceExporter();

    // 0 loaded; 1 the file cannot be opened; 2 not JSON, a key missing or
    // of the wrong kind, or a value out of range (pixel counts below 1;
    // sizes, thickness or colour thickness not finite and positive; fewer
    // than one layer in size_z).
    static int loadSliceConfig(const std::string& path, VoxelSliceConfig& out);
    // 0 written; 4 the file cannot be created or written; 2 the JSON cannot
    // be built (e.g. a path that is not UTF-8).
    static int writeImageConfig(const std::vector<LayerImageInfo>& layers, const std::string& path);

    int repairMeshes(std::vector<MeshData>& meshes);
    int exportSlice(std::vector<MeshData>& meshes, const std::vector<SceneData>& scenes,
        const VoxelSliceConfig& config, const std::string& imageDir, const std::string& imageListPath);
    int saveSliceImage(const std::string& path, const std::uint8_t* image, int width, int height, int channels,
        int stride, int slot);
    void logSliceTimes() const;

    struct Slab; // the grids, boxes and blocks of one slab

    int slot_count = 1;
    std::unique_ptr<VoxelSlabGenerator> slab_generator;
    std::vector<std::optional<std::array<std::int32_t, 3>>> dither_origins;
    std::vector<std::vector<std::uint8_t>> color_images, type_images, encoded_images;
    std::vector<SliceImageCodec> codecs;
    std::vector<std::array<double, 3>> slot_times; // paint, compress, write (seconds)
    double sampler_time = 0.0, cut_time = 0.0, voxelize_time = 0.0, dither_time = 0.0, block_time = 0.0,
           export_time = 0.0;

private:
    int generateSlabSdfs(std::int32_t s, const VoxelSliceConfig& config, Slab& slab);
    int voxelizeSlabMesh(const MeshData& mesh, std::int32_t s, std::int32_t model, const VoxelSliceConfig& config,
        Slab& slab);
    int exportSlabImages(Slab& slab, const std::vector<std::unique_ptr<SourceColorSampler>>& samplers,
        std::int32_t s, const VoxelSliceConfig& config, const std::string& imageDir,
        std::vector<LayerImageInfo>& layers, std::int32_t firstLayer);
    int exportSlabImage(Slab& slab, const std::vector<std::unique_ptr<SourceColorSampler>>& samplers,
        const VoxelSliceConfig& config, const std::string& imageDir, std::int32_t k, int slot,
        LayerImageInfo& layer);
};

} // namespace hlv
