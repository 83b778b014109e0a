#pragma once

// Paints one layer of the voxelised models into the layer's colour and
// type images. Included only by units that use OpenVDB.

#include "SliceConfig.h"
#include "SourceColorSampler.h"

#include "VdbGrids.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace hlv {

// Block coordinates are 32-bit: wide images must not wrap them.
struct VoxelBlockCoord {
    std::int32_t x = 0, y = 0, z = 0;
    bool operator==(const VoxelBlockCoord& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct VoxelBlockCoordHash {
    std::size_t operator()(const VoxelBlockCoord& c) const
    {
        return static_cast<std::size_t>((std::int64_t(c.x) * 73856093) ^ (std::int64_t(c.y) * 19349663) ^
            (std::int64_t(c.z) * 83492791));
    }
};

struct VoxelBlockData {
    std::array<std::int32_t, 3> block_size{1, 1, 1};
    std::vector<VoxelBlockCoord> blocks; // sorted by z, y, x
};

class VoxelFieldPainter {
public:
    using BlockSet = std::vector<VoxelBlockCoord>;

    static void getSurfaceCandidateBlockData(const openvdb::FloatGrid* grid, const openvdb::CoordBBox& box,
        const VoxelSliceConfig& config, VoxelBlockData& out);
    static void getSurfaceBaseBlockSet(const openvdb::FloatGrid& grid, const openvdb::CoordBBox& box,
        const std::array<std::int32_t, 3>& blockSize, BlockSet& out);
    static void getSurfaceCandidateBlockSet(const BlockSet& base, BlockSet& out);
    static std::pair<std::size_t, std::size_t> getLayerBlockRange(const VoxelBlockData& data, std::int32_t k);

    static void paintLayerSurface(const openvdb::FloatGrid* grid, const openvdb::CoordBBox& box,
        const VoxelBlockData& data, const SourceColorSampler& sampler, std::int32_t k, const VoxelSliceConfig& config,
        std::int32_t model, std::uint8_t* color, std::int32_t colorStride, std::uint8_t* type, std::int32_t typeStride,
        std::int32_t& boxMinX, std::int32_t& boxMinY, std::int32_t& boxMaxX, std::int32_t& boxMaxY);
    static void paintLayerInfill(const openvdb::FloatGrid* grid, const openvdb::CoordBBox& box, std::int32_t k,
        const VoxelSliceConfig& config, std::int32_t model, std::uint8_t* type, std::int32_t typeStride);

    // One voxel stamped at every offset of the model that lands inside the
    // image: colour, type and layer box; infill only where no type is set.
    static void setPixelSurface(const VoxelSliceConfig& config, const VoxelModelConfig& settings, std::int32_t x,
        std::int32_t y, const Vec4f& rgba, std::uint8_t value, std::uint8_t* color, std::int32_t colorStride,
        std::uint8_t* type, std::int32_t typeStride, std::int32_t& boxMinX, std::int32_t& boxMinY,
        std::int32_t& boxMaxX, std::int32_t& boxMaxY);
    static void setPixelInfill(const VoxelSliceConfig& config, const VoxelModelConfig& settings, std::int32_t x,
        std::int32_t y, std::uint8_t value, std::uint8_t* type, std::int32_t typeStride);

    // Throw std::runtime_error for a setting outside the table.
    static std::uint8_t getSurfaceTypeValue(std::int32_t surface);
    static std::uint8_t getInfillTypeValue(std::int32_t infill);

    static std::int32_t floorDiv(std::int32_t n, std::int32_t size)
    {
        return n >= 0 ? n / size : (n - size + 1) / size;
    }
};

} // namespace hlv
