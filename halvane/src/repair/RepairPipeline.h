#pragma once

#include "LevelSetGrid.h"
#include "MeshData.h"
#include "SceneData.h"
#include "StlIO.h"
#include "VoxelConverter.h"

#include <cstdint>
#include <string>

namespace hlv {

struct RepairConfig {
    VoxelParams voxelParams;
    bool skipWatertight = false;
};

enum class Quality : std::int32_t { Standard = 0, High = 1 };

struct QuickRepairOptions {
    bool sceneMode = false;             // read as a scene and carry its colours over
    bool quiet = false;                 // console output off (for the whole process)
    StlFormat stlFormat = StlFormat::Binary;
};

struct RepairResult {
    std::int32_t status = 0;
    std::string message;
    std::uint64_t inputVertices = 0;
    std::uint64_t inputTriangles = 0;
    std::uint64_t outputVertices = 0;
    std::uint64_t outputTriangles = 0;
    std::uint64_t reservedCount = 0;
    double voxelSize = 0.0;
    double timeMs = 0.0;
};

// Status values of the repair entry points beyond the file statuses 1-5.
enum RepairStatus : std::int32_t {
    RepairOk = 0,
    RepairEmptyInput = 5,
    RepairLevelSetFailed = 6,
    RepairExtractionFailed = 7,
};

// Rebuilds a mesh through a narrow-band level set: watertight pre-stage,
// conversion, extraction, stray-shell removal. Keeps the last level set.
class RepairPipeline {
public:
    explicit RepairPipeline(const RepairConfig& config = RepairConfig());

    RepairResult repair(const MeshData& input, MeshData& output);
    RepairResult repairFile(const std::string& inputPath, const std::string& outputPath, StlFormat format);
    RepairResult repairSceneFile(const std::string& inputPath, const std::string& outputPath);
    // Fails with the combined repair's status when that repair fails;
    // output then holds nothing usable.
    RepairResult repairScene(const SceneData& input, SceneData& output);
    // The output is the rebuilt mesh with the input's primitives carried
    // over by geometry (each triangle joins the primitive of the nearest
    // input triangle); other attributes are not carried. Output may be the
    // input itself.
    RepairResult repairExtended(const ExtendedMeshData& input, ExtendedMeshData& output);
    FloatGridPtr convertToLevelSet(const MeshData& mesh);

    RepairConfig config;
    FloatGridPtr levelSet;
    // The one-call repair sets this: a mesh that is already a finished solid
    // once reversed faces are turned (and stray triangles beside it dropped)
    // comes back with its own triangles instead of a voxel rebuild.
    bool keepFinishedSolids = false;
};

RepairResult quickRepair(const std::string& inputPath, const std::string& outputPath, Quality quality,
    const QuickRepairOptions& options);
RepairResult quickRepair(const std::string& inputPath, const std::string& outputPath, const RepairConfig& config,
    const QuickRepairOptions& options);

} // namespace hlv
