#pragma once

// Blue-noise dither of a narrow-band signed distance grid: every active
// voxel moves by a fraction of a voxel along the surface normal, so the
// zero crossing no longer follows the voxel steps.

#include "LevelSetGrid.h"
#include "MeshData.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace openvdb {
OPENVDB_USE_VERSION_NAMESPACE
namespace OPENVDB_VERSION_NAME {
namespace math {
class Coord;
} // namespace math
} // namespace OPENVDB_VERSION_NAME
} // namespace openvdb

namespace hlv {

struct VoxelDitherOptions {
    bool enabled = false;
    float coefficient = 0.0f;
    std::uint32_t seed = 0;
    bool cleanup = true;
    std::int32_t tableSize = 32; // < 1: 32
    std::string tablePath;       // tried first when not empty
    std::uint32_t normalMode = 0; // not 0: normals from the mesh when one is given
};

struct VoxelDitherStats {
    std::uint64_t processed = 0;
    std::uint64_t signChanged = 0;
    std::uint64_t isolatedRemoved = 0;
    std::uint64_t gapsFilled = 0;
    float maxAbsDisplacement = 0.0f;
};

VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options);
VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData& mesh);
VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData* mesh);
// Several grids dithered with one origin share one noise tiling.
VoxelDitherStats applyVoxelDither(FloatGrid& grid, const VoxelDitherOptions& options, const MeshData* mesh,
    const openvdb::math::Coord& origin);

namespace detail {

// "blue_noise_<n>_1.1_1.bin"
std::string blueNoiseFileName(int n);
// Where the table is looked for, in order: the explicit path, resources
// beside the library's own file and in that folder's parent, the working
// directory and its resources folder.
std::vector<std::filesystem::path> blueNoiseCandidates(const std::string& explicitPath, int n);
// The n^3 table, or empty (after a warning) when no candidate reads whole.
std::vector<float> loadBlueNoiseTable(const std::string& explicitPath, int n);
// The integer hash noise in [0, 1) used without a table.
float hashNoise(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);
std::uint32_t lowbias(std::uint32_t w);

} // namespace detail

} // namespace hlv
