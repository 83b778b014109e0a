#pragma once

#include "LevelSetGrid.h"
#include "MeshData.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace hlv {

struct VoxelParams {
    float voxelSize = 0.0f;          // <= 0: bounding-box diagonal * voxelSizeFraction
    float bandWidth = 3.0f;          // half width of the band in voxels, both sides
    float voxelSizeFraction = 0.001f;
    float bandWidthFraction = 0.0f;  // kept for callers; no conversion reads it
    float maxBandWidth = 50.0f;      // kept for callers; no conversion reads it
    float insideThreshold = 0.5f;    // kept for callers; no conversion reads it
    float voxelSizeX = 0.0f;         // > 0: per-axis sizes X, Y, Z instead of voxelSize
    float voxelSizeY = 0.0f;
    float voxelSizeZ = 0.0f;
};

// Mesh to narrow-band signed distance (negative inside, world units) and
// back. Stateless; may run on any thread.
class VoxelConverter {
public:
    // Null on failure (logged). While detail::memoryApiDepth > 0 an
    // allocation failure is thrown on instead.
    static FloatGridPtr meshToLevelSet(const MeshData& mesh, const VoxelParams& params);
    // As above; `interrupted` is polled by OpenVDB during the conversion and
    // a true answer abandons it (null, nothing logged).
    static FloatGridPtr meshToLevelSet(const MeshData& mesh, const VoxelParams& params,
        const std::function<bool()>& interrupted);
    // Replaces out with the isosurface at isovalue (empty on failure).
    static void levelSetToMesh(const FloatGrid& grid, MeshData& out, double isovalue);
};

namespace detail {

void convertTrianglesToVec3I(const std::vector<Triangle>& triangles, std::vector<std::array<std::uint32_t, 3>>& out);

// Sets OpenVDB up once per process (idempotent).
void initializeOpenVdb();

// Voxel size of the grid's transform per axis (world units).
std::array<double, 3> gridVoxelSize(const FloatGrid& grid);
std::uint64_t gridActiveVoxelCount(const FloatGrid& grid);

// Normalised central-difference gradient of the field at the voxel nearest
// to each triangle centroid, for the orientation stage of the watertight
// converter. Triangles without a usable sample get (0, 0, 0); stops early
// (returning false, some gradients unset) when `interrupted` answers true,
// polled before every `pollEvery` triangles (from several threads; 0: never).
bool sampleCentroidGradients(const FloatGrid& grid, const MeshData& mesh, std::vector<Vec3f>& gradients,
    const std::function<bool()>& interrupted, std::size_t pollEvery);

} // namespace detail

} // namespace hlv
