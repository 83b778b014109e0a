/* libHalvane: the repair library's C interfaces.
 *
 * Two interfaces share this header. The first is a set of plain halvane_
 * functions over file paths and arrays (start, log sinks, version, file
 * repair, watertight meshes, diagnosis). The second is handle based: one
 * repair_pipeline_ handle repairs or inspects several mesh parts per call,
 * with size-tagged records that cross the boundary unchanged.
 *
 * The record layouts are fixed for x86-64 (natural C alignment); the
 * assertions at the end of this file hold them in place for every C and C++
 * compiler that includes it. */
#ifndef HALVANE_HALVANE_H
#define HALVANE_HALVANE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HALVANE_API __attribute__((visibility("default")))

/* ---- First interface ---------------------------------------------------- */

/* Output of halvane_watertight_mesh; owned by the caller until
 * halvane_free_mesh. Both arrays come from the C allocator. */
typedef struct HalvaneMesh {
    float* xyz;
    uint64_t vertexCount;
    uint32_t* indices;
    uint64_t triangleCount;
} HalvaneMesh;

typedef struct HalvaneDiagnoseResult {
    uint64_t normalFlipTriangles;
    uint64_t badEdges;
    uint64_t nonManifoldEdges;
    uint64_t boundaryEdges;
    uint64_t holes;
    uint64_t shells;
    uint64_t selfIntersectingTriangles;
    uint64_t selfIntersectingPairs;
    uint64_t relatedTriangles;
    uint64_t triangles;
} HalvaneDiagnoseResult;

typedef struct HalvaneDiagnoseResultEx {
    uint64_t normalFlipTriangles;
    uint64_t badEdges;
    uint64_t nonManifoldEdges;
    uint64_t boundaryEdges;
    uint64_t holes;
    uint64_t shells;
    uint64_t intersectingTriangles;
    uint64_t intersectingPairs;
    uint64_t overlappingTriangles;
    uint64_t overlappingPairs;
    uint64_t relatedTriangles;
    uint64_t triangles;
} HalvaneDiagnoseResultEx;

typedef void (*HalvaneLogCallback)(const char* line);

HALVANE_API void halvane_init(void);
HALVANE_API void halvane_set_log_callback(HalvaneLogCallback callback);
HALVANE_API void halvane_set_log_file(const char* path);
HALVANE_API const char* halvane_get_version(void);
HALVANE_API const char* halvane_get_build_id(void);
/* -1 a null argument, 1 other version, 2 same version but other build, 0 both equal. */
HALVANE_API int halvane_check_compatibility(const char* version, const char* buildId);
/* -1 a null path, -2 the start failed, else the repair status (0 ok). */
HALVANE_API int halvane_repair(const char* inputPath, const char* outputPath);
HALVANE_API int halvane_watertight_mesh(const float* xyz, uint64_t vertexCount, const uint32_t* indices,
                                        uint64_t triangleCount, HalvaneMesh* out);
HALVANE_API void halvane_free_mesh(HalvaneMesh* mesh);
HALVANE_API int halvane_diagnose(const char* inputPath, HalvaneDiagnoseResult* out);
HALVANE_API int halvane_diagnose_ex(const char* inputPath, HalvaneDiagnoseResultEx* out);
HALVANE_API int halvane_diagnose_mesh_ex(const float* xyz, uint64_t vertexCount, const uint32_t* indices,
                                         uint64_t triangleCount, HalvaneDiagnoseResultEx* out);

/* ---- Colour voxel export ------------------------------------------------ */

/* In-memory coloured models. Every index stream holds three u32 per
 * triangle, corner by corner. Model matrices are 16 floats, row-major
 * (translation in elements 3, 7 and 11); null means the identity. */
typedef struct HalvaneSubMeshInput {
    const uint32_t* vertexIndices;
    uint64_t triangleCount;
    const uint32_t* normalIndices; /* or null */
    const uint32_t* uvIndices;     /* or null */
    const uint32_t* colorIndices;  /* or null */
    int32_t materialIndex;         /* -1: none */
} HalvaneSubMeshInput;

typedef struct HalvaneMaterialInput {
    float baseColor[4];
    int32_t textureIndex; /* negative: no texture */
} HalvaneMaterialInput;

typedef struct HalvaneTextureInput {
    const uint8_t* pixels; /* top row first, no row padding */
    uint32_t width;
    uint32_t height;
    uint32_t channels; /* 3 or 4 */
    uint32_t flag;
} HalvaneTextureInput;

typedef struct HalvaneSceneInput {
    const float* positions;
    uint64_t vertexCount;
    const float* normals;
    uint64_t normalCount;
    const float* colors; /* r, g, b, a */
    uint64_t colorCount;
    const float* uvs;
    uint64_t uvCount;
    const HalvaneSubMeshInput* subMeshes;
    uint32_t subMeshCount;
    const HalvaneMaterialInput* materials;
    uint32_t materialCount;
    const HalvaneTextureInput* textures;
    uint32_t textureCount;
} HalvaneSceneInput;

typedef struct HalvaneScenesInput {
    const HalvaneSceneInput* parts;
    uint32_t partCount;
    const float* transform; /* 16 floats or null */
} HalvaneScenesInput;

/* Size-tagged; null or structSize < 8 means repair with the watertight step. */
typedef struct HalvaneDitherExportConfig {
    uint32_t structSize; /* 44 */
    uint32_t repair;     /* 0: distance grid straight from the mesh */
    uint32_t watertight; /* read when repair != 0 */
    uint32_t reserved[8];
} HalvaneDitherExportConfig;

/* Signed-distance grid "sdf" and colour grid "color_rgb" of a model. Equal
 * distance and colour paths give one file with both grids. 0 success, 8
 * invalid parameter, -2 the library did not start, 1-5 reader status (5
 * also an empty model), 6 no distance grid, 4 write failed, 7 an exception,
 * or a repair status. */
HALVANE_API int halvane_export_vdb_grids(const char* inputPath, const char* sdfPath, const char* colorPath);
HALVANE_API int halvane_export_vdb_grids_ex(const char* inputPath, const char* sdfPath, const char* colorPath,
                                            float voxelX, float voxelY, float voxelZ, float colorThickness);
HALVANE_API int halvane_export_vdb_grids_ex_dither(const char* inputPath, const char* sdfPath,
                                                   const char* colorPath, float voxelX, float voxelY, float voxelZ,
                                                   float colorThickness, float ditherCoefficient, uint32_t seed);
HALVANE_API int halvane_export_vdb_grids_ex_dither_transform(const char* inputPath, const char* sdfPath,
                                                             const char* colorPath, float voxelX, float voxelY,
                                                             float voxelZ, float colorThickness,
                                                             float ditherCoefficient, uint32_t seed,
                                                             const float* modelMatrix);
HALVANE_API int halvane_export_vdb_grids_ex_dither_transform_config(
    const char* inputPath, const char* sdfPath, const char* colorPath, float voxelX, float voxelY, float voxelZ,
    float colorThickness, float ditherCoefficient, uint32_t seed, const float* modelMatrix,
    const HalvaneDitherExportConfig* config);
HALVANE_API int halvane_export_vdb_grids_from_scene_dither_transform(
    const HalvaneSceneInput* part, const char* sdfPath, const char* colorPath, float voxelX, float voxelY,
    float voxelZ, float colorThickness, float ditherCoefficient, uint32_t seed, const float* modelMatrix);
HALVANE_API int halvane_export_vdb_grids_from_scene_dither_transform_config(
    const HalvaneSceneInput* part, const char* sdfPath, const char* colorPath, float voxelX, float voxelY,
    float voxelZ, float colorThickness, float ditherCoefficient, uint32_t seed, const float* modelMatrix,
    const HalvaneDitherExportConfig* config);
HALVANE_API int halvane_export_vdb_grids_from_scenes_dither_transform(
    const HalvaneSceneInput* parts, uint32_t partCount, const char* sdfPath, const char* colorPath, float voxelX,
    float voxelY, float voxelZ, float colorThickness, float ditherCoefficient, uint32_t seed,
    const float* modelMatrix);
HALVANE_API int halvane_export_vdb_grids_from_scenes_dither_transform_config(
    const HalvaneSceneInput* parts, uint32_t partCount, const char* sdfPath, const char* colorPath, float voxelX,
    float voxelY, float voxelZ, float colorThickness, float ditherCoefficient, uint32_t seed,
    const float* modelMatrix, const HalvaneDitherExportConfig* config);

/* Per-layer colour and type images ("color_" and "type_" plus the layer's
 * file number, in imageDir, which must exist) and the image list, from one
 * coloured scene per model and a slice configuration file. 0 success, 8
 * invalid parameter, -1 start failure, exception or encoding failure, 5 an
 * empty model, 1/2 configuration unreadable, 7 repair failed, 6 voxelising
 * failed, 4 a file could not be written, 2 the list could not be built. */
HALVANE_API int halvane_export_image_from_multi_scenes_dither(const HalvaneScenesInput* scenes, uint32_t sceneCount,
                                                              const char* sliceConfigPath, const char* imageDir,
                                                              const char* imageConfigPath,
                                                              const HalvaneDitherExportConfig* config);

/* ---- Second interface --------------------------------------------------- */

typedef struct RepairPipelineHandle RepairPipelineHandle;

/* Returns 0 to go on; any other value cancels the call (status 5). */
typedef int (*RepairProgressCallback)(uint32_t stage, float fraction, const char* text, void* userData);

typedef struct RepairTextureView {
    const uint8_t* pixels; /* RGBA8, first row at the top */
    uint64_t byteSize;
    uint32_t width;
    uint32_t height;
    uint64_t rowStride; /* 0: width * 4 */
    uint32_t wrapU;     /* 0 repeat, 1 clamp, 2 mirror */
    uint32_t wrapV;
} RepairTextureView;

typedef struct RepairMaterialView {
    const float* color; /* RGBA or null */
    const RepairTextureView* texture;
    uint32_t combineMode;
    uint32_t reserved;
} RepairMaterialView;

typedef struct RepairMeshView {
    uint64_t partId;
    const float* positions;
    uint64_t vertexCount;
    const uint32_t* indices;
    uint64_t triangleCount;
    const float* cornerUvs;    /* 6 floats per triangle or null */
    const float* cornerColors; /* 12 floats per triangle or null */
    const RepairMaterialView* materials;
    uint32_t materialCount;
    uint32_t reserved;
    const uint32_t* faceMaterials; /* 0xFFFFFFFF: no material */
    const float* uniformColor;
} RepairMeshView;

typedef struct RepairPipelineInput {
    uint32_t structSize; /* 24 */
    uint32_t abiVersion; /* 1 */
    const RepairMeshView* meshes;
    uint32_t meshCount;
    uint32_t reserved;
} RepairPipelineInput;

typedef struct RepairPipelineOptions {
    uint32_t structSize; /* 72 */
    uint32_t action;     /* 0 repair, 1 inspect only */
    uint32_t skipVertexMerge;
    uint32_t rebuildMode;
    uint32_t appearanceMode;
    float voxelSpacing[3];
    uint32_t textureResolution; /* 0 or 16..8192 */
    uint32_t timeBudgetMs;      /* 0: five minutes */
    int32_t threadLimit;        /* 0: automatic */
    uint32_t checkFlags;        /* 0x08 pair counts, 0x10 defect details */
    /* The float step of the grid the positions were stored on before the
     * caller moved them (a model re-centred from far out), in their units;
     * 0: their own. Seams are stitched to that grid's precision. */
    float gridStep;
    RepairProgressCallback progress;
    void* userData;
} RepairPipelineOptions;

typedef struct RepairDiagnosis {
    uint64_t vertexCount;
    uint64_t triangleCount;
    uint64_t boundaryEdges;
    uint64_t nonManifoldEdges;
    uint64_t shells;
    uint64_t intersectingPairs;
    uint64_t overlappingPairs;
    /* Which counters are valid: 0x1, 0x2, 0x4 always; 0x08 the pair counts;
     * 0x10 defect details collected. On a repaired part that was not rebuilt
     * on voxels, 0x20: its winding was checked, and 0x40 with it: some shell
     * is not wound consistently or faces into its solid. */
    uint32_t checks;
    uint32_t reserved;
} RepairDiagnosis;

typedef struct RepairPartReport {
    uint64_t partId;
    uint64_t inputVertexCount;
    RepairDiagnosis before;
    RepairDiagnosis after;
    uint32_t geometryChanged;
    uint32_t voxelRebuilt;
    float voxelSpacing[3];
    uint32_t reserved;
} RepairPartReport;

typedef struct RepairPipelineResult {
    uint32_t structSize; /* the caller sets 552 */
    int32_t status;
    const RepairMeshView* parts;
    const RepairPartReport* reports;
    uint32_t partCount;
    double elapsedMs;
    char message[512];
} RepairPipelineResult;

typedef struct RepairBoundaryEdge {
    uint32_t lowVertex;
    uint32_t highVertex;
    uint32_t face;
} RepairBoundaryEdge;

typedef struct RepairHoleView {
    const RepairBoundaryEdge* edges;
    uint32_t edgeCount;
    uint32_t closed;
} RepairHoleView;

typedef struct RepairDefectsView {
    uint32_t structSize; /* the caller sets 64 */
    uint32_t kinds;
    uint64_t partId;
    const uint32_t* reversedFaces;
    uint32_t reversedFaceCount;
    const uint32_t* intersectingFaces;
    uint32_t intersectingFaceCount;
    const RepairHoleView* holes;
    uint32_t holeCount;
} RepairDefectsView;

HALVANE_API RepairPipelineHandle* repair_pipeline_init(void);
HALVANE_API int repair_pipeline_process(RepairPipelineHandle* handle, const RepairPipelineInput* input,
                                        const RepairPipelineOptions* options, RepairPipelineResult* result);
HALVANE_API int repair_pipeline_get_defects(RepairPipelineHandle* handle, uint64_t partId, RepairDefectsView* out);
HALVANE_API void repair_pipeline_deinit(RepairPipelineHandle* handle);

/* ---- Layout checks ------------------------------------------------------ */

#ifdef __cplusplus
#define HALVANE_LAYOUT(cond) static_assert(cond, #cond)
#else
#define HALVANE_LAYOUT(cond) _Static_assert(cond, #cond)
#endif

HALVANE_LAYOUT(sizeof(HalvaneMesh) == 32);
HALVANE_LAYOUT(offsetof(HalvaneMesh, vertexCount) == 8);
HALVANE_LAYOUT(offsetof(HalvaneMesh, indices) == 16);
HALVANE_LAYOUT(offsetof(HalvaneMesh, triangleCount) == 24);

HALVANE_LAYOUT(sizeof(HalvaneDiagnoseResult) == 80);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResult, holes) == 32);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResult, relatedTriangles) == 64);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResult, triangles) == 72);

HALVANE_LAYOUT(sizeof(HalvaneDiagnoseResultEx) == 96);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResultEx, intersectingTriangles) == 48);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResultEx, overlappingPairs) == 72);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResultEx, relatedTriangles) == 80);
HALVANE_LAYOUT(offsetof(HalvaneDiagnoseResultEx, triangles) == 88);

HALVANE_LAYOUT(sizeof(HalvaneSceneInput) == 112);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, vertexCount) == 8);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, normals) == 16);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, normalCount) == 24);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, colors) == 32);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, colorCount) == 40);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, uvs) == 48);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, uvCount) == 56);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, subMeshes) == 64);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, subMeshCount) == 72);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, materials) == 80);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, materialCount) == 88);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, textures) == 96);
HALVANE_LAYOUT(offsetof(HalvaneSceneInput, textureCount) == 104);

HALVANE_LAYOUT(sizeof(HalvaneSubMeshInput) == 48);
HALVANE_LAYOUT(offsetof(HalvaneSubMeshInput, triangleCount) == 8);
HALVANE_LAYOUT(offsetof(HalvaneSubMeshInput, normalIndices) == 16);
HALVANE_LAYOUT(offsetof(HalvaneSubMeshInput, uvIndices) == 24);
HALVANE_LAYOUT(offsetof(HalvaneSubMeshInput, colorIndices) == 32);
HALVANE_LAYOUT(offsetof(HalvaneSubMeshInput, materialIndex) == 40);

HALVANE_LAYOUT(sizeof(HalvaneMaterialInput) == 20);
HALVANE_LAYOUT(offsetof(HalvaneMaterialInput, textureIndex) == 16);

HALVANE_LAYOUT(sizeof(HalvaneTextureInput) == 24);
HALVANE_LAYOUT(offsetof(HalvaneTextureInput, width) == 8);
HALVANE_LAYOUT(offsetof(HalvaneTextureInput, height) == 12);
HALVANE_LAYOUT(offsetof(HalvaneTextureInput, channels) == 16);
HALVANE_LAYOUT(offsetof(HalvaneTextureInput, flag) == 20);

HALVANE_LAYOUT(sizeof(HalvaneScenesInput) == 24);
HALVANE_LAYOUT(offsetof(HalvaneScenesInput, partCount) == 8);
HALVANE_LAYOUT(offsetof(HalvaneScenesInput, transform) == 16);

HALVANE_LAYOUT(sizeof(HalvaneDitherExportConfig) == 44);
HALVANE_LAYOUT(offsetof(HalvaneDitherExportConfig, repair) == 4);
HALVANE_LAYOUT(offsetof(HalvaneDitherExportConfig, watertight) == 8);
HALVANE_LAYOUT(offsetof(HalvaneDitherExportConfig, reserved) == 12);

HALVANE_LAYOUT(sizeof(RepairTextureView) == 40);
HALVANE_LAYOUT(offsetof(RepairTextureView, byteSize) == 8);
HALVANE_LAYOUT(offsetof(RepairTextureView, width) == 16);
HALVANE_LAYOUT(offsetof(RepairTextureView, height) == 20);
HALVANE_LAYOUT(offsetof(RepairTextureView, rowStride) == 24);
HALVANE_LAYOUT(offsetof(RepairTextureView, wrapU) == 32);
HALVANE_LAYOUT(offsetof(RepairTextureView, wrapV) == 36);

HALVANE_LAYOUT(sizeof(RepairMaterialView) == 24);
HALVANE_LAYOUT(offsetof(RepairMaterialView, texture) == 8);
HALVANE_LAYOUT(offsetof(RepairMaterialView, combineMode) == 16);
HALVANE_LAYOUT(offsetof(RepairMaterialView, reserved) == 20);

HALVANE_LAYOUT(sizeof(RepairMeshView) == 88);
HALVANE_LAYOUT(offsetof(RepairMeshView, positions) == 8);
HALVANE_LAYOUT(offsetof(RepairMeshView, vertexCount) == 16);
HALVANE_LAYOUT(offsetof(RepairMeshView, indices) == 24);
HALVANE_LAYOUT(offsetof(RepairMeshView, triangleCount) == 32);
HALVANE_LAYOUT(offsetof(RepairMeshView, cornerUvs) == 40);
HALVANE_LAYOUT(offsetof(RepairMeshView, cornerColors) == 48);
HALVANE_LAYOUT(offsetof(RepairMeshView, materials) == 56);
HALVANE_LAYOUT(offsetof(RepairMeshView, materialCount) == 64);
HALVANE_LAYOUT(offsetof(RepairMeshView, reserved) == 68);
HALVANE_LAYOUT(offsetof(RepairMeshView, faceMaterials) == 72);
HALVANE_LAYOUT(offsetof(RepairMeshView, uniformColor) == 80);

HALVANE_LAYOUT(sizeof(RepairPipelineInput) == 24);
HALVANE_LAYOUT(offsetof(RepairPipelineInput, abiVersion) == 4);
HALVANE_LAYOUT(offsetof(RepairPipelineInput, meshes) == 8);
HALVANE_LAYOUT(offsetof(RepairPipelineInput, meshCount) == 16);
HALVANE_LAYOUT(offsetof(RepairPipelineInput, reserved) == 20);

HALVANE_LAYOUT(sizeof(RepairPipelineOptions) == 72);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, action) == 4);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, skipVertexMerge) == 8);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, rebuildMode) == 12);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, appearanceMode) == 16);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, voxelSpacing) == 20);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, textureResolution) == 32);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, timeBudgetMs) == 36);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, threadLimit) == 40);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, checkFlags) == 44);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, gridStep) == 48);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, progress) == 56);
HALVANE_LAYOUT(offsetof(RepairPipelineOptions, userData) == 64);

HALVANE_LAYOUT(sizeof(RepairDiagnosis) == 64);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, boundaryEdges) == 16);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, nonManifoldEdges) == 24);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, shells) == 32);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, intersectingPairs) == 40);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, overlappingPairs) == 48);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, checks) == 56);
HALVANE_LAYOUT(offsetof(RepairDiagnosis, reserved) == 60);

HALVANE_LAYOUT(sizeof(RepairPartReport) == 168);
HALVANE_LAYOUT(offsetof(RepairPartReport, inputVertexCount) == 8);
HALVANE_LAYOUT(offsetof(RepairPartReport, before) == 16);
HALVANE_LAYOUT(offsetof(RepairPartReport, after) == 80);
HALVANE_LAYOUT(offsetof(RepairPartReport, geometryChanged) == 144);
HALVANE_LAYOUT(offsetof(RepairPartReport, voxelRebuilt) == 148);
HALVANE_LAYOUT(offsetof(RepairPartReport, voxelSpacing) == 152);
HALVANE_LAYOUT(offsetof(RepairPartReport, reserved) == 164);

HALVANE_LAYOUT(sizeof(RepairPipelineResult) == 552);
HALVANE_LAYOUT(offsetof(RepairPipelineResult, status) == 4);
HALVANE_LAYOUT(offsetof(RepairPipelineResult, parts) == 8);
HALVANE_LAYOUT(offsetof(RepairPipelineResult, reports) == 16);
HALVANE_LAYOUT(offsetof(RepairPipelineResult, partCount) == 24);
HALVANE_LAYOUT(offsetof(RepairPipelineResult, elapsedMs) == 32);
HALVANE_LAYOUT(offsetof(RepairPipelineResult, message) == 40);

HALVANE_LAYOUT(sizeof(RepairBoundaryEdge) == 12);
HALVANE_LAYOUT(offsetof(RepairBoundaryEdge, highVertex) == 4);
HALVANE_LAYOUT(offsetof(RepairBoundaryEdge, face) == 8);

HALVANE_LAYOUT(sizeof(RepairHoleView) == 16);
HALVANE_LAYOUT(offsetof(RepairHoleView, edgeCount) == 8);
HALVANE_LAYOUT(offsetof(RepairHoleView, closed) == 12);

HALVANE_LAYOUT(sizeof(RepairDefectsView) == 64);
HALVANE_LAYOUT(offsetof(RepairDefectsView, kinds) == 4);
HALVANE_LAYOUT(offsetof(RepairDefectsView, partId) == 8);
HALVANE_LAYOUT(offsetof(RepairDefectsView, reversedFaces) == 16);
HALVANE_LAYOUT(offsetof(RepairDefectsView, reversedFaceCount) == 24);
HALVANE_LAYOUT(offsetof(RepairDefectsView, intersectingFaces) == 32);
HALVANE_LAYOUT(offsetof(RepairDefectsView, intersectingFaceCount) == 40);
HALVANE_LAYOUT(offsetof(RepairDefectsView, holes) == 48);
HALVANE_LAYOUT(offsetof(RepairDefectsView, holeCount) == 56);

#undef HALVANE_LAYOUT

#ifdef __cplusplus
}
#endif

#endif /* HALVANE_HALVANE_H */
