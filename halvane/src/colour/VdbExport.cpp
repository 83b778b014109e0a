/*
 * Builds a signed-distance grid from a mesh, optionally adds a colour grid, and writes them as one
 * or two OpenVDB files. One entry point takes a mesh and an optional colour scene from memory and
 * can dither the surface; the other reads a model file and uses the default repair settings. Both
 * name their grids before writing and share the helpers that choose between one file and two.
 * Steps run in order and the first non-zero status ends the export.
 */
#include "VdbExport.h"

#include "ColorGrid.h"
#include "LogSinks.h"
#include "MeshIO.h"
#include "RepairPipeline.h"
#include "SceneInputs.h"
#include "VoxelConverter.h"
#include "VoxelDither.h"

#include "VdbGrids.h"

#include <openvdb/io/File.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace hlv {
namespace {

using api::logDirect;

bool empty(const char* s) { return !s || s[0] == '\0'; }

// Gives 8 for a missing path or an empty grid list and 4 when writing throws. Exceptions from the
// write go to the log and do not reach the caller.
int writeVdbGrids(const openvdb::GridPtrVec& grids, const char* path)
{
    if (empty(path) || grids.empty()) {
        return 8;
    }
    try {
        const std::filesystem::path target(path);
        if (target.has_parent_path()) {
            std::error_code ec;
            // The error code overload does not throw on a file system error. If the folder is
            // really missing, opening the file fails and that failure is reported below.
            std::filesystem::create_directories(target.parent_path(), ec);
        }
        openvdb::io::File file(path);
        file.write(grids, openvdb::MetaMap());
        file.close();
        return 0;
    } catch (const std::exception& e) {
        logDirect((std::string("[ERROR] Failed to write VDB: ") + e.what()).c_str());
    } catch (...) {
        logDirect("[ERROR] Failed to write VDB: unknown exception");
    }
    return 4;
}

// One file when both paths name the same file, else the distance file and,
// only when that worked, the colour file.
int writeSdfAndColor(const openvdb::FloatGrid::Ptr& sdf, const ColorGridPtr& color, const char* sdfPath,
    const char* colorPath)
{
    if (sameFilePath(sdfPath, colorPath)) {
        return writeVdbGrids({sdf, color}, sdfPath);
    }
    const int status = writeVdbGrids({sdf}, sdfPath);
    // If the colour file fails later, the distance file is already on disk and stays there.
    if (status != 0) {
        return status;
    }
    return writeVdbGrids({color}, colorPath);
}

} // namespace

// structSize tells how much of the structure the caller filled in. Below 8, or with a null
// pointer, both switches keep their default of true. From 8 to 11 only repair is read, and from 12
// on watertight is read too, provided repair is on.
ExportSwitches decodeExportConfig(const HalvaneDitherExportConfig* config)
{
    ExportSwitches s;
    if (!config || config->structSize < 8) {
        return s;
    }
    s.repair = config->repair != 0;
    if (config->structSize >= 12 && s.repair) {
        s.watertight = config->watertight != 0;
    }
    return s;
}

bool sameFilePath(const char* a, const char* b)
{
    if (empty(a) || empty(b)) {
        return false;
    }
    // Equal text counts as the same file even if the path cannot be resolved.
    if (std::string(a) == b) {
        return true;
    }
    // Two spellings of one file would otherwise write the colour file over
    // the distance file.
    std::error_code ea, eb;
    // The weak form accepts files that do not exist yet, which is usual before an export. It makes
    // "out/a.vdb" and "out/../out/a.vdb" equal when out is an ordinary folder. An error on either
    // side means the paths are treated as different.
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

// Returns 5 for a mesh without vertices or triangles and 6 when no level set came out; other codes
// come from the repair or the file writing. An empty colorPath means distance grid only.
int exportDitherVdbGridsFromMeshAndScene(const MeshData& mesh, const SceneData* colorSource, const char* sdfPath,
    const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
    std::uint32_t seed, const HalvaneDitherExportConfig* config)
{
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        return 5;
    }
    VoxelParams params;
    params.voxelSizeX = voxelX;
    params.voxelSizeY = voxelY;
    params.voxelSizeZ = voxelZ;
    const ExportSwitches switches = decodeExportConfig(config);

    FloatGridPtr grid;
    // The surface that the dither takes its normals from. It is the input mesh when repair is off,
    // and otherwise whatever the pipeline puts there.
    MeshData reference;
    if (!switches.repair) {
        logDirect("[INFO]  Dither export: repair disabled, building SDF directly from input mesh");
        grid = VoxelConverter::meshToLevelSet(mesh, params);
        reference.vertices = mesh.vertices;
        reference.triangles = mesh.triangles;
        reference.normals = mesh.normals;
    } else {
        RepairConfig repairConfig;
        repairConfig.voxelParams = params;
        repairConfig.skipWatertight = !switches.watertight;
        RepairPipeline pipeline(repairConfig);
        const RepairResult result = pipeline.repair(mesh, reference);
        if (result.status != 0) {
            return result.status;
        }
        // The pipeline ends with this block, and the shared pointer keeps its level set alive.
        grid = pipeline.levelSet;
    }
    if (!grid) {
        return 6;
    }
    grid->setName("sdf");

    // Zero, a negative value and NaN all leave the distance field undithered.
    if (ditherCoefficient > 0.0f) {
        VoxelDitherOptions options;
        options.enabled = true;
        options.coefficient = ditherCoefficient;
        options.seed = seed;
        options.cleanup = true;
        options.tableSize = 32;
        options.normalMode = 2;
        // Dithering changes the grid in place and comes before the colour step, so the colour
        // layer is built around the moved surface.
        const VoxelDitherStats stats = applyVoxelDither(*grid, options, reference);
        char line[256];
        std::snprintf(line, sizeof line,
            "[INFO]  Voxel dither: processed=%llu, signChanged=%llu, isolatedRemoved=%llu, gapsFilled=%llu, "
            "maxAbsDisplacement=%.6f",
            static_cast<unsigned long long>(stats.processed), static_cast<unsigned long long>(stats.signChanged),
            static_cast<unsigned long long>(stats.isolatedRemoved), static_cast<unsigned long long>(stats.gapsFilled),
            static_cast<double>(stats.maxAbsDisplacement));
        logDirect(line);
    }

    if (!empty(colorPath)) {
        ColorLayerOptions options;
        options.thickness = colorThickness;
        options.expandFromSurface = true;
        options.autoThickness = false;
        ColorGridPtr color = buildColorGridFromScene(grid, colorSource, options);
        color->setName("color_rgb");
        return writeSdfAndColor(grid, color, sdfPath, colorPath);
    }
    return writeVdbGrids({grid}, sdfPath);
}

// Reads the file as a mesh for the shape and, only if colour is wanted, a second time as a scene
// for the colours.
int exportVdbGridsDefault(const char* inputPath, const char* sdfPath, const char* colorPath)
{
    MeshData mesh;
    const int status = readMesh(inputPath, mesh);
    if (status != 0) {
        return status;
    }
    if (mesh.vertices.empty()) {
        return 5;
    }
    RepairPipeline pipeline{RepairConfig()};
    MeshData repaired;
    const RepairResult result = pipeline.repair(mesh, repaired);
    if (result.status != 0) {
        return result.status;
    }
    FloatGridPtr grid = pipeline.levelSet;
    if (!grid) {
        return 6;
    }
    grid->setName("sdf");
    if (empty(colorPath)) {
        return writeVdbGrids({grid}, sdfPath);
    }
    SceneData scene;
    // An unreadable scene does not stop the export: the colour grid is then built with a null
    // source.
    const bool haveScene = readScene(inputPath, scene) == 0;
    if (haveScene) {
        applyModelTransform(scene, makeModelTransform(nullptr));
    }
    ColorLayerOptions options;
    options.autoThickness = true;
    ColorGridPtr color = buildColorGridFromScene(grid, haveScene ? &scene : nullptr, options);
    color->setName("color_rgb");
    return writeSdfAndColor(grid, color, sdfPath, colorPath);
}

} // namespace hlv
