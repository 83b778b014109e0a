#pragma once

// Runs of at most 1024 layers ("slabs") and the closed mesh of each model
// inside a slab plus its margins, cut from what is left of the model.

#include "MeshData.h"
#include "PlaneCut.h"
#include "SliceConfig.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hlv {

struct VoxelSlabInfo {
    std::int32_t first_layer = 0;
    std::int32_t last_layer = 0;
    float z_bottom = 0.0f;
    float z_top = 0.0f;
};

class VoxelSlabGenerator {
public:
    // The meshes must outlive the generator; their geometry moves into it
    // when a model's first slab is built.
    VoxelSlabGenerator(std::vector<MeshData>& meshes, const VoxelSliceConfig& config);

    // Slab calls of one model come in ascending order from slab 0; calls
    // for different models may run at once.
    void buildSlabMesh(std::int32_t mesh, std::int32_t slab, MeshData& out);
    void initRemainingMesh(std::int32_t mesh);
    void cutRemainingMesh(std::int32_t mesh, float z, graph::cut_out_mesh_t& front, graph::cut_out_mesh_t& back);
    static void makeSlabMesh(const graph::cut_out_mesh_t& half, MeshData& out);
    static void repairSlabMesh(MeshData& mesh);

    std::vector<MeshData>& meshes;
    std::vector<VoxelSlabInfo> slabs;
    std::vector<std::array<float, 3>> min_corners;
    std::vector<std::array<float, 3>> max_corners;
    std::vector<graph::cut_out_mesh_t> remains;
};

} // namespace hlv
