#pragma once

// The layer image export's slice configuration (JSON in) and its image
// list (JSON out, read by the slicing engine).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hlv {

struct VoxelModelConfig {
    std::int32_t surface = 0;
    std::int32_t infill = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> offset; // pixel stamps (dx, dy)
};

struct VoxelSliceConfig {
    float size_x = 0.0f;
    float size_y = 0.0f;
    float size_z = 0.0f;
    std::int32_t pixel_x = 0;
    std::int32_t pixel_y = 0;
    float thickness = 0.0f;
    std::int32_t highlight_wrap = 0;
    float color_thickness = 0.0f;
    float dither_coefficient = 0.0f;
    std::uint32_t dither_seed = 0;
    std::map<std::int32_t, VoxelModelConfig> modelConfig;
};

struct LayerImageInfo {
    std::string color_path;
    std::string type_path;
    std::int32_t box_min_x = 2147483647;
    std::int32_t box_min_y = 2147483647;
    std::int32_t box_max_x = -2147483647 - 1;
    std::int32_t box_max_y = -2147483647 - 1;
    std::int32_t index = 0;
};

} // namespace hlv
