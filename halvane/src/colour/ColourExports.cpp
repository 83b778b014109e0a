// The colour voxel exports of the first interface. No exception crosses
// these functions: each road catches, logs and returns 7.
#include "LogSinks.h"
#include "MeshIO.h"
#include "SceneInputs.h"
#include "VdbExport.h"

#include "halvane/halvane.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

using hlv::api::logDirect;

// Null and zero-length strings count alike as not given, so callers may pass either to leave out
// an optional path.
bool empty(const char* s) { return !s || s[0] == '\0'; }

// Checks the three voxel edges, and the colour thickness only when a colour file is wanted:
// without a colour path a thickness of 0 passes, with one it is refused.
bool validSizes(float x, float y, float z, const char* colorPath, float thickness)
{
    // Written as negated comparisons so that NaN is refused too: NaN > 0 is false, whereas a test
    // for x <= 0 would let it through.
    if (!(x > 0.0f) || !(y > 0.0f) || !(z > 0.0f)) {
        return false;
    }
    return empty(colorPath) || thickness > 0.0f;
}

// The flattened scene as the plain mesh the voxeliser takes: its arrays are
// moved out, not copied.
hlv::MeshData flattened(const hlv::SceneData& scene)
{
    hlv::ExtendedMeshData flat = scene.flattenToSingleMesh();
    // The cast to the base picks out the plain mesh part; whatever the extended mesh adds to it
    // ends with the local `flat`.
    return hlv::MeshData(std::move(static_cast<hlv::MeshData&>(flat)));
}

// Starts the library on first use, so a caller need not initialise it beforehand. The state is
// asked again afterwards because that second answer, not the init call, tells whether the start
// worked; the exports turn false into -2.
bool started()
{
    if (!hlv::api::halvaneInitialized()) {
        hlv::api::halvaneInitImpl();
    }
    return hlv::api::halvaneInitialized();
}

// Runs `body` and hands its return code on unchanged; an exception is logged under the name `what`
// and becomes 7. Work that may throw belongs inside `body`, since nothing outside it is caught
// here.
int guarded(const char* what, const auto& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        logDirect((std::string("[ERROR] ") + what + " exception: " + e.what()).c_str());
    } catch (...) {
        logDirect((std::string("[ERROR] ") + what + " unknown exception").c_str());
    }
    // Reached only from the two handlers, after the message has been logged.
    return 7;
}

// Export from a model file. The arguments are checked before the library is started, so a bad call
// returns 8 without side effects. Codes from the readers and the exporter pass through; 5 means
// there was no geometry.
int fileRoad(const char* inputPath, const char* sdfPath, const char* colorPath, float vx, float vy, float vz,
    float thickness, float dither, uint32_t seed, const float* matrix, const HalvaneDitherExportConfig* config)
{
    if (empty(inputPath) || empty(sdfPath) || !validSizes(vx, vy, vz, colorPath, thickness)) {
        return 8;
    }
    if (!started()) {
        return -2;
    }
    return guarded("dither export", [&]() -> int {
        hlv::api::connectLogger();
        const hlv::Mat4f model = hlv::makeModelTransform(matrix);
        // Without a colour file only the bare mesh is read, and the exporter gets a null scene.
        // The scene with its colour data is loaded only in the branch below.
        if (empty(colorPath)) {
            hlv::MeshData mesh;
            const int status = hlv::readMesh(inputPath, mesh);
            if (status != 0) {
                return status;
            }
            hlv::applyModelTransform(mesh, model);
            // A reader can succeed and still deliver no vertices, so the status alone does not
            // show that there is something to export.
            if (mesh.vertices.empty()) {
                return 5;
            }
            return hlv::exportDitherVdbGridsFromMeshAndScene(
                mesh, nullptr, sdfPath, colorPath, vx, vy, vz, thickness, dither, seed, config);
        }
        hlv::SceneData scene;
        const int status = hlv::readScene(inputPath, scene);
        if (status != 0) {
            return status;
        }
        if (scene.meshes.empty()) {
            return 5;
        }
        // From here on `scene` is moved from and only `placed` may be used.
        hlv::SceneData placed = std::move(scene);
        // The transform must come before flattening: the mesh is made from the placed scene, and
        // the same scene goes to the exporter as colour source, so both lie in the same space.
        hlv::applyModelTransform(placed, model);
        const hlv::MeshData mesh = flattened(placed);
        // Tested again after flattening, because a scene can hold meshes that are all empty.
        if (mesh.vertices.empty()) {
            return 5;
        }
        return hlv::exportDitherVdbGridsFromMeshAndScene(
            mesh, &placed, sdfPath, colorPath, vx, vy, vz, thickness, dither, seed, config);
    });
}

// Export from parts in memory. Unlike the file variant it assembles a scene whether or not colours
// are wanted, as the parts have no other way into a mesh.
int sceneRoad(const HalvaneSceneInput* parts, uint32_t count, const char* sdfPath, const char* colorPath, float vx,
    float vy, float vz, float thickness, float dither, uint32_t seed, const float* matrix,
    const HalvaneDitherExportConfig* config)
{
    // A null array and a count of zero are both refused; the single-part export relies on this for
    // its null part.
    if (!parts || count == 0 || empty(sdfPath) || !validSizes(vx, vy, vz, colorPath, thickness)) {
        return 8;
    }
    if (!started()) {
        return -2;
    }
    return guarded("scene assembly dither export", [&]() -> int {
        hlv::api::connectLogger();
        hlv::SceneData scene;
        const int status = hlv::buildSceneFromInputs(parts, count, scene);
        if (status != 0) {
            return status;
        }
        if (scene.meshes.empty()) {
            return 5;
        }
        hlv::SceneData placed = std::move(scene);
        hlv::applyModelTransform(placed, hlv::makeModelTransform(matrix));
        const hlv::MeshData mesh = flattened(placed);
        // Stricter than the file variant: vertices without triangles also give 5 here.
        if (mesh.vertices.empty() || mesh.triangles.empty()) {
            return 5;
        }
        // The scene is passed on only when a colour file is wanted; otherwise null, as in the file
        // variant.
        return hlv::exportDitherVdbGridsFromMeshAndScene(mesh, empty(colorPath) ? nullptr : &placed, sdfPath,
            colorPath, vx, vy, vz, thickness, dither, seed, config);
    });
}

} // namespace

extern "C" {

// Takes no voxel sizes, so only the two required paths are checked; the colour path is handed on
// as it came, null included.
int halvane_export_vdb_grids(const char* inputPath, const char* sdfPath, const char* colorPath)
{
    if (empty(inputPath) || empty(sdfPath)) {
        return 8;
    }
    if (!started()) {
        return -2;
    }
    return guarded("VDB export", [&] {
        hlv::api::connectLogger();
        return hlv::exportVdbGridsDefault(inputPath, sdfPath, colorPath);
    });
}

// Each shorter file export fills in one more default and calls the next longer one. This one sets
// a dither coefficient of 0 and seed 1.
int halvane_export_vdb_grids_ex(const char* inputPath, const char* sdfPath, const char* colorPath, float voxelX,
    float voxelY, float voxelZ, float colorThickness)
{
    return halvane_export_vdb_grids_ex_dither(
        inputPath, sdfPath, colorPath, voxelX, voxelY, voxelZ, colorThickness, 0.0f, 1u);
}

// Adds a null model matrix.
int halvane_export_vdb_grids_ex_dither(const char* inputPath, const char* sdfPath, const char* colorPath,
    float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient, uint32_t seed)
{
    return halvane_export_vdb_grids_ex_dither_transform(
        inputPath, sdfPath, colorPath, voxelX, voxelY, voxelZ, colorThickness, ditherCoefficient, seed, nullptr);
}

// Adds a null config.
int halvane_export_vdb_grids_ex_dither_transform(const char* inputPath, const char* sdfPath, const char* colorPath,
    float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient, uint32_t seed,
    const float* modelMatrix)
{
    return halvane_export_vdb_grids_ex_dither_transform_config(inputPath, sdfPath, colorPath, voxelX, voxelY,
        voxelZ, colorThickness, ditherCoefficient, seed, modelMatrix, nullptr);
}

// End of the file chain: the shorter `_ex` forms all arrive here, so a change in `fileRoad`
// reaches every one of them.
int halvane_export_vdb_grids_ex_dither_transform_config(const char* inputPath, const char* sdfPath,
    const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
    uint32_t seed, const float* modelMatrix, const HalvaneDitherExportConfig* config)
{
    return fileRoad(inputPath, sdfPath, colorPath, voxelX, voxelY, voxelZ, colorThickness, ditherCoefficient, seed,
        modelMatrix, config);
}

int halvane_export_vdb_grids_from_scene_dither_transform(const HalvaneSceneInput* part, const char* sdfPath,
    const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
    uint32_t seed, const float* modelMatrix)
{
    return halvane_export_vdb_grids_from_scene_dither_transform_config(part, sdfPath, colorPath, voxelX, voxelY,
        voxelZ, colorThickness, ditherCoefficient, seed, modelMatrix, nullptr);
}

// Treats the part as an array of one. A null part gets count 0 and so comes back as 8.
int halvane_export_vdb_grids_from_scene_dither_transform_config(const HalvaneSceneInput* part, const char* sdfPath,
    const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness, float ditherCoefficient,
    uint32_t seed, const float* modelMatrix, const HalvaneDitherExportConfig* config)
{
    return halvane_export_vdb_grids_from_scenes_dither_transform_config(part, part ? 1u : 0u, sdfPath, colorPath,
        voxelX, voxelY, voxelZ, colorThickness, ditherCoefficient, seed, modelMatrix, config);
}

int halvane_export_vdb_grids_from_scenes_dither_transform(const HalvaneSceneInput* parts, uint32_t partCount,
    const char* sdfPath, const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness,
    float ditherCoefficient, uint32_t seed, const float* modelMatrix)
{
    return halvane_export_vdb_grids_from_scenes_dither_transform_config(parts, partCount, sdfPath, colorPath, voxelX,
        voxelY, voxelZ, colorThickness, ditherCoefficient, seed, modelMatrix, nullptr);
}

// End of the scene chain, for one part or many.
int halvane_export_vdb_grids_from_scenes_dither_transform_config(const HalvaneSceneInput* parts, uint32_t partCount,
    const char* sdfPath, const char* colorPath, float voxelX, float voxelY, float voxelZ, float colorThickness,
    float ditherCoefficient, uint32_t seed, const float* modelMatrix, const HalvaneDitherExportConfig* config)
{
    return sceneRoad(parts, partCount, sdfPath, colorPath, voxelX, voxelY, voxelZ, colorThickness, ditherCoefficient,
        seed, modelMatrix, config);
}

} // extern "C"
