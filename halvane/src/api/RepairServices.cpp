/*
 * Thin adapters that fix the settings of each inspection, conversion and voxel call, then hand the
 * mesh on. The pair searches only read it, the two watertight functions change it in place, and
 * the voxel rebuild writes to a separate mesh. Apart from the thread's depth counter and the two
 * set-up calls, nothing here keeps state between calls; each converter and its config live for one
 * call.
 */
#include "RepairServices.h"

#include "RepairApi.h"

#include "MemoryApiDepth.h"
#include "MeshInspector.h"
#include "RepairPipeline.h"
#include "VoxelConverter.h"
#include "WatertightConverter.h"

namespace hlv::repair_api::services {

std::uint64_t selfIntersections(const MeshData& mesh, PairList* pairs)
{
    return MeshInspector::detectSelfIntersections(mesh, pairs, 0);
}

std::uint64_t crossingPairs(const MeshData& mesh, PairList* pairs)
{
    return MeshInspector::detectCrossingPairs(mesh, pairs);
}

std::uint64_t overlappingTriangles(const MeshData& mesh, PairList* pairs)
{
    return MeshInspector::detectOverlappingTriangles(mesh, pairs, 0);
}

void crossingAndOverlappingPairs(const MeshData& mesh, PairList& crossing, PairList& overlapping)
{
    MeshInspector::detectCrossingAndOverlappingPairs(mesh, crossing, overlapping);
}

void closeOpenBoundaries(MeshData& mesh, std::int32_t timeBudgetMs,
    const std::function<void(const std::string&, float)>& progress)
{
    WatertightConfig config;
    // Vertices that share a position but not an index are left separate here, whatever state the
    // mesh arrives in; watertightBuiltIn leaves that choice to its caller.
    config.skipVertexMerge = true;
    config.enableNormalOrientation = false;
    config.purgeSmallShellsAfterOrientation = false;
    config.timeBudgetMs = timeBudgetMs;
    WatertightConverter converter(config);
    converter.progressCallback = progress;
    converter.convert(mesh);
}

bool rebuildOnVoxels(const MeshData& mesh, const float spacing[3], MeshData& out)
{
    // Starts from the voxel defaults of a fresh RepairConfig, so a field not set below follows the
    // library's own repair settings.
    VoxelParams params = RepairConfig{}.voxelParams;
    params.bandWidth = 3.0f;
    params.voxelSizeX = spacing[0];
    params.voxelSizeY = spacing[1];
    params.voxelSizeZ = spacing[2];
    const FloatGridPtr grid = VoxelConverter::meshToLevelSet(mesh, params);
    // Returning before the surface step is what keeps out as the caller passed it.
    if (!grid) {
        return false;
    }
    VoxelConverter::levelSetToMesh(*grid, out, 0.0);
    return true;
}

bool watertightBuiltIn(MeshData& mesh, bool welded)
{
    WatertightConfig config;
    config.skipVertexMerge = welded;
    // Set only here: closeOpenBoundaries leaves the gate at the converter's default, and this
    // function in turn sets no time budget or progress callback.
    config.boundaryHardGate = true;
    config.enableNormalOrientation = false;
    config.purgeSmallShellsAfterOrientation = false;
    WatertightConverter converter(config);
    return converter.convert(mesh);
}

int quickRepairFile(const std::string& inputPath, const std::string& outputPath, bool quietConsole)
{
    QuickRepairOptions options;
    options.sceneMode = true;
    options.quiet = quietConsole;
    options.stlFormat = StlFormat::Binary;
    return quickRepair(inputPath, outputPath, Quality::Standard, options).status;
}

Inspection inspect(const MeshData& mesh, PairList* overlapping)
{
    // Kept non-const so the three lists below can be moved out rather than copied; r is not read
    // for them afterwards.
    InspectionReport r = MeshInspector::inspect(mesh, overlapping);
    Inspection out;
    out.normalFlipTriangles = r.reversedTriangleCount;
    out.normalFlipList = std::move(r.reversedTriangles);
    out.holes = r.holeCount;
    out.nonManifoldEdges = r.nonManifoldEdgeCount;
    out.boundaryEdges = r.boundaryEdgeCount;
    out.selfIntersectingPairs = r.selfIntersectionCount;
    out.selfIntersectingTriangles = r.selfIntersectingTriangleCount;
    out.selfIntersectionList = std::move(r.selfIntersectionPairs);
    out.shells = r.shellCount;
    out.badEdgeTriangles = std::move(r.badEdgeTriangles);
    return out;
}

void initializeVoxelLibrary() { detail::initializeOpenVdb(); }

void initializeExactPredicates() { detail::initExactPredicates(); }

// A counter rather than a flag, so scopes can nest: two scopes take it from 0 to 2, and the inner
// one's end leaves 1, still raised for the outer. Because the destructor lowers it, an exception
// unwinding through the scope also restores the depth.
MemoryApiScope::MemoryApiScope() { ++detail::memoryApiDepth; }
MemoryApiScope::~MemoryApiScope() { --detail::memoryApiDepth; }

} // namespace hlv::repair_api::services
