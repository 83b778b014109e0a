/*
 * Turns coloured scenes into a colour image and a type image per layer plus an image list, one
 * slab of layers at a time. The C entry point at the bottom checks its arguments, joins the parts
 * of each scene into one transformed mesh and hands scenes and meshes to the exporter. For each
 * slab the models are cut, voxelized and, if asked, dithered; then its layers are painted, encoded
 * and written in parallel. Worker threads share one exporter and keep apart by using the buffers
 * of their own slot. A non-zero status from a step ends the export.
 */
#include "VoxelSliceExporter.h"

#include "LogSinks.h"
#include "Logger.h"
#include "MeshInspector.h"
#include "RepairServices.h"
#include "SceneInputs.h"
#include "VoxelConverter.h"
#include "VoxelDither.h"
#include "VoxelFieldPainter.h"
#include "VoxelSlabGenerator.h"

#include "halvane/halvane.h"

#include "VdbGrids.h"
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace hlv {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string fixed6(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// Rounds a row of one-byte pixels up to a multiple of 4 bytes: 10 pixels give 13 / 4 * 4 = 12, and
// 8 stay 8.
std::int32_t typeStride(std::int32_t pixelX) { return (pixelX + 3) / 4 * 4; }

} // namespace

// The three lists run parallel, indexed by model. A model without geometry in the slab keeps a
// null grid and a default box.
struct VoxelSliceExporter::Slab {
    std::vector<openvdb::FloatGrid::Ptr> grids;
    std::vector<openvdb::CoordBBox> boxes;
    std::vector<VoxelBlockData> blocks;
};

VoxelSliceExporter::VoxelSliceExporter()
{
    // One slot for each thread the current arena may run. exportSlabImages builds its arena with
    // the same count, so a thread index there is a valid index into these lists.
    slot_count = std::max(1, tbb::this_task_arena::max_concurrency());
    color_images.resize(std::size_t(slot_count));
    type_images.resize(std::size_t(slot_count));
    encoded_images.resize(std::size_t(slot_count));
    codecs.resize(std::size_t(slot_count));
    slot_times.assign(std::size_t(slot_count), {0.0, 0.0, 0.0});
}

// Defined here because the header only forward-declares VoxelSlabGenerator, and unique_ptr needs
// the complete type to delete it.
VoxelSliceExporter::~VoxelSliceExporter() = default;

// Repairs only meshes with non-manifold or boundary edges. The work is done on a copy, so a failed
// repair returns 7 with that mesh as it was, while meshes before it keep their repaired geometry.
// The scenes are not touched, so colours are still sampled from the unrepaired geometry.
int VoxelSliceExporter::repairMeshes(std::vector<MeshData>& meshes)
{
    const auto start = Clock::now();
    for (MeshData& mesh : meshes) {
        std::uint64_t nonManifold = 0, boundary = 0;
        MeshInspector::detectBadEdges(mesh, nonManifold, boundary);
        if (nonManifold == 0 && boundary == 0) {
            continue;
        }
        MeshData copy = mesh;
        if (!repair_api::services::watertightBuiltIn(copy)) {
            Logger::error("VoxelSliceExporter::repairMeshes repair failed");
            return 7;
        }
        mesh.vertices = std::move(copy.vertices);
        mesh.triangles = std::move(copy.triangles);
        mesh.normals = std::move(copy.normals);
    }
    Logger::info("repair time: " + fixed6(seconds(start, Clock::now())) + "s");
    return 0;
}

int VoxelSliceExporter::voxelizeSlabMesh(const MeshData& mesh, std::int32_t s, std::int32_t model,
    const VoxelSliceConfig& config, Slab& slab)
{
    VoxelParams params;
    params.voxelSize = 0.0f;
    params.bandWidth = 3.0f;
    // A voxel is one pixel wide and one layer high, so grid z counts layers. A size_x of 200 over
    // 1000 pixels gives 0.2.
    params.voxelSizeX = config.size_x / static_cast<float>(config.pixel_x);
    params.voxelSizeY = config.size_y / static_cast<float>(config.pixel_y);
    params.voxelSizeZ = config.thickness;
    openvdb::FloatGrid::Ptr grid = VoxelConverter::meshToLevelSet(mesh, params);
    if (!grid) {
        Logger::error("VoxelSliceExporter::generateSlabSdfs voxelization failed");
        return 6;
    }
    openvdb::CoordBBox box = grid->evalActiveVoxelBoundingBox();
    // Taken from the first slab in which the model has active voxels, before clipping, and kept
    // for its later slabs. Dithering each slab from its own corner would shift the pattern where
    // slabs meet.
    auto& origin = dither_origins[std::size_t(model)];
    if (!origin && !box.empty()) {
        origin = std::array<std::int32_t, 3>{box.min().x(), box.min().y(), box.min().z()};
    }
    const VoxelSlabInfo& info = slab_generator->slabs[std::size_t(s)];
    openvdb::CoordBBox clip = box;
    // Keeps 4 layers beyond each end of the slab: layers 1024 to 2047 keep z 1020 to 2051. x and y
    // keep the whole box, and the stored box is measured again after the clip.
    clip.min().setZ(info.first_layer - 4);
    clip.max().setZ(info.last_layer + 4);
    grid->clip(clip);
    slab.grids[std::size_t(model)] = grid;
    slab.boxes[std::size_t(model)] = grid->evalActiveVoxelBoundingBox();
    return 0;
}

// Cuts the slab's piece of each model in parallel, then voxelizes and dithers the models one after
// another. The first failing model ends the call with its status.
int VoxelSliceExporter::generateSlabSdfs(std::int32_t s, const VoxelSliceConfig& config, Slab& slab)
{
    const std::size_t n = slab_generator->remains.size();
    std::vector<MeshData> meshes(n);
    const auto cutStart = Clock::now();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            slab_generator->buildSlabMesh(static_cast<std::int32_t>(i), s, meshes[i]);
        }
    });
    cut_time += seconds(cutStart, Clock::now());
    slab.grids.assign(n, nullptr);
    slab.boxes.assign(n, openvdb::CoordBBox());
    for (std::size_t i = 0; i < n; ++i) {
        // The model has nothing in this slab. Its grid stays null, and the painting calls are
        // given that null pointer.
        if (meshes[i].vertices.empty() || meshes[i].triangles.empty()) {
            continue;
        }
        const auto voxelStart = Clock::now();
        const int status = voxelizeSlabMesh(meshes[i], s, static_cast<std::int32_t>(i), config, slab);
        if (status != 0) {
            return status;
        }
        voxelize_time += seconds(voxelStart, Clock::now());
        const auto ditherStart = Clock::now();
        const auto& origin = dither_origins[i];
        // Without an origin the model has had no active voxel so far, so there is nothing to
        // dither.
        if (config.dither_coefficient > 0.0f && origin) {
            VoxelDitherOptions options;
            options.enabled = true;
            options.coefficient = config.dither_coefficient;
            options.seed = config.dither_seed;
            options.cleanup = true;
            options.tableSize = 32;
            options.normalMode = 2;
            applyVoxelDither(*slab.grids[i], options, &meshes[i], openvdb::Coord((*origin)[0], (*origin)[1], (*origin)[2]));
        }
        dither_time += seconds(ditherStart, Clock::now());
    }
    return 0;
}

// Encodes into the slot's own buffer and writes the result to path: -1 if encoding fails, 4 if the
// file cannot be opened or written. Two calls with the same slot must not overlap, as they would
// share the buffer and codec.
int VoxelSliceExporter::saveSliceImage(const std::string& path, const std::uint8_t* image, int width, int height,
    int channels, int stride, int slot)
{
    const auto start = Clock::now();
    std::vector<std::uint8_t>& encoded = encoded_images[std::size_t(slot)];
    encoded.clear();
    if (!codecs[std::size_t(slot)].encode(image, width, height, channels, stride, 16 * channels, encoded)) {
        return -1;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    slot_times[std::size_t(slot)][1] += seconds(start, Clock::now());
    if (!file) {
        return 4;
    }
    const auto writeStart = Clock::now();
    file.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    // Pushes buffered bytes out so that a full disk shows up in the check below and not unnoticed
    // in the destructor.
    file.flush();
    if (!file) {
        return 4;
    }
    slot_times[std::size_t(slot)][2] += seconds(writeStart, Clock::now());
    return 0;
}

// Paints layer k of all models into the slot's two images and saves them. Models are painted in
// index order into the same buffers, surface before infill for each.
int VoxelSliceExporter::exportSlabImage(Slab& slab, const std::vector<std::unique_ptr<SourceColorSampler>>& samplers,
    const VoxelSliceConfig& config, const std::string& imageDir, std::int32_t k, int slot, LayerImageInfo& layer)
{
    const auto start = Clock::now();
    const std::int32_t stride = typeStride(config.pixel_x);
    std::vector<std::uint8_t>& color = color_images[std::size_t(slot)];
    std::vector<std::uint8_t>& type = type_images[std::size_t(slot)];
    // The buffers still hold the last layer this slot painted, so both are zeroed first.
    color.assign(std::size_t(config.pixel_x) * 4 * std::size_t(config.pixel_y), 0);
    type.assign(std::size_t(stride) * std::size_t(config.pixel_y), 0);
    for (std::size_t i = 0; i < slab.grids.size(); ++i) {
        const std::int32_t model = static_cast<std::int32_t>(i);
        VoxelFieldPainter::paintLayerSurface(slab.grids[i].get(), slab.boxes[i], slab.blocks[i], *samplers[i], k,
            config, model, color.data(), config.pixel_x * 4, type.data(), stride, layer.box_min_x, layer.box_min_y,
            layer.box_max_x, layer.box_max_y);
        VoxelFieldPainter::paintLayerInfill(slab.grids[i].get(), slab.boxes[i], k, config, model, type.data(), stride);
    }
    slot_times[std::size_t(slot)][0] += seconds(start, Clock::now());
    // File names and the list entry use the shifted index, while painting uses k: with
    // highlight_wrap 2, layer 0 is saved as color_2 and type_2.
    const std::int32_t index = k + config.highlight_wrap;
    layer.index = index;
    layer.color_path = imageDir + "/color_" + std::to_string(index);
    const int status = saveSliceImage(layer.color_path, color.data(), config.pixel_x, config.pixel_y, 4,
        config.pixel_x * 4, slot);
    if (status != 0) {
        return status;
    }
    layer.type_path = imageDir + "/type_" + std::to_string(index);
    return saveSliceImage(layer.type_path, type.data(), config.pixel_x, config.pixel_y, 1, stride, slot);
}

// Prepares the surface blocks of all models first, since painting each layer reads them, then
// exports the layers in parallel. firstLayer maps a layer number to its entry in layers, so each
// task writes a different entry.
int VoxelSliceExporter::exportSlabImages(Slab& slab, const std::vector<std::unique_ptr<SourceColorSampler>>& samplers,
    std::int32_t s, const VoxelSliceConfig& config, const std::string& imageDir, std::vector<LayerImageInfo>& layers,
    std::int32_t firstLayer)
{
    const std::size_t n = slab.grids.size();
    slab.blocks.assign(n, VoxelBlockData());
    const auto blockStart = Clock::now();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            VoxelFieldPainter::getSurfaceCandidateBlockData(slab.grids[i].get(), slab.boxes[i], config, slab.blocks[i]);
        }
    });
    block_time += seconds(blockStart, Clock::now());

    const VoxelSlabInfo& info = slab_generator->slabs[std::size_t(s)];
    std::atomic<int> status{0};
    const auto exportStart = Clock::now();
    // One place is reserved for the calling thread. Inside this arena current_thread_index stays
    // below slot_count, and no two running threads share an index.
    tbb::task_arena arena(slot_count, 1);
    arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<std::int32_t>(info.first_layer, info.last_layer + 1, 1),
            [&](const tbb::blocked_range<std::int32_t>& r) {
                for (std::int32_t k = r.begin(); k != r.end(); ++k) {
                    // After a failure the layers not yet started are skipped, while those in
                    // progress finish. If several fail, the status stored last is returned.
                    if (status.load() != 0) {
                        continue;
                    }
                    const int slot = tbb::this_task_arena::current_thread_index();
                    const int result = exportSlabImage(slab, samplers, config, imageDir, k, slot,
                        layers[std::size_t(k - firstLayer)]);
                    if (result != 0) {
                        status.exchange(result);
                    }
                }
            });
    });
    export_time += seconds(exportStart, Clock::now());
    return status.load();
}

// The accumulated lines add up the time of all slots, so together they can exceed the export time,
// which is measured by the wall clock.
void VoxelSliceExporter::logSliceTimes() const
{
    double paint = 0.0, compress = 0.0, write = 0.0;
    for (const auto& t : slot_times) {
        paint += t[0];
        compress += t[1];
        write += t[2];
    }
    const std::pair<const char*, double> lines[] = {{"build color sampler time: ", sampler_time},
        {"cut time: ", cut_time}, {"voxelize time: ", voxelize_time}, {"dither time: ", dither_time},
        {"get surface block time: ", block_time}, {"export time: ", export_time},
        {"accumulate paint time: ", paint}, {"accumulate compress time: ", compress},
        {"accumulate write time: ", write}};
    for (const auto& [label, value] : lines) {
        Logger::info(std::string(label) + fixed6(value) + "s");
    }
}

int VoxelSliceExporter::exportSlice(std::vector<MeshData>& meshes, const std::vector<SceneData>& scenes,
    const VoxelSliceConfig& config, const std::string& imageDir, const std::string& imageListPath)
{
    if (meshes.size() != scenes.size()) {
        throw std::logic_error("exportSlice, scenes and meshes size mismatch");
    }
    const auto samplerStart = Clock::now();
    std::vector<std::unique_ptr<SourceColorSampler>> samplers(scenes.size());
    for (auto& s : samplers) {
        s = std::make_unique<SourceColorSampler>();
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, scenes.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                samplers[i]->buildView(scenes[i]);
            }
        });
    sampler_time += seconds(samplerStart, Clock::now());

    slab_generator = std::make_unique<VoxelSlabGenerator>(meshes, config);
    dither_origins.assign(meshes.size(), std::nullopt);
    const std::vector<VoxelSlabInfo>& slabs = slab_generator->slabs;
    std::vector<LayerImageInfo> layers;
    std::int32_t firstLayer = 0;
    // Holds one entry per layer from the first slab to the last: slabs 0 to 1023 and 1024 to 1499
    // need 1500. With no layers it stays empty, and an empty list is written.
    if (!slabs.empty() && slabs.back().last_layer >= slabs.front().first_layer) {
        firstLayer = slabs.front().first_layer;
        layers.resize(std::size_t(slabs.back().last_layer - firstLayer + 1));
    }
    // Slabs run strictly in order, because each cut works on what the previous one left. The Slab
    // is local to the loop body, so its grids are released before the next slab is built.
    for (std::size_t s = 0; s < slabs.size(); ++s) {
        Slab slab;
        int status = generateSlabSdfs(static_cast<std::int32_t>(s), config, slab);
        if (status == 0 && slabs[s].last_layer >= slabs[s].first_layer) {
            status = exportSlabImages(slab, samplers, static_cast<std::int32_t>(s), config, imageDir, layers,
                firstLayer);
        }
        if (status != 0) {
            return status;
        }
    }
    logSliceTimes();
    return writeImageConfig(layers, imageListPath);
}

} // namespace hlv

namespace {

bool emptyText(const char* s) { return !s || s[0] == '\0'; }

// Builds one SceneData and one merged mesh per input scene, then loads the slice settings, repairs
// if asked and exports. A scene without meshes, vertices or triangles returns 5 before any image
// is written.
int exportImages(const HalvaneScenesInput* scenes, std::uint32_t sceneCount, const char* sliceConfigPath,
    const char* imageDir, const char* imageConfigPath, const HalvaneDitherExportConfig* config)
{
    std::vector<hlv::SceneData> sceneData(sceneCount);
    std::vector<hlv::MeshData> meshes(sceneCount);
    for (std::uint32_t k = 0; k < sceneCount; ++k) {
        const HalvaneScenesInput& in = scenes[k];
        const int status = hlv::buildSceneFromInputs(in.parts, in.partCount, sceneData[k]);
        if (status != 0) {
            return status;
        }
        if (sceneData[k].meshes.empty()) {
            return 5;
        }
        // The same matrix is applied to the scene and to the mesh below, so colours sampled from
        // the scene line up with the voxels.
        const hlv::Mat4f m = hlv::makeModelTransform(in.transform);
        hlv::applyModelTransform(sceneData[k], m);
        hlv::MeshData& mesh = meshes[k];
        std::uint64_t vertexTotal = 0, triangleTotal = 0;
        for (std::uint32_t p = 0; p < in.partCount; ++p) {
            vertexTotal += in.parts[p].vertexCount;
            for (std::uint32_t s = 0; s < in.parts[p].subMeshCount; ++s) {
                triangleTotal += in.parts[p].subMeshes[s].triangleCount;
            }
        }
        mesh.reserve(vertexTotal, triangleTotal);
        for (std::uint32_t p = 0; p < in.partCount; ++p) {
            const HalvaneSceneInput& part = in.parts[p];
            // Indices count from zero in each part. After a part of 8 vertices, index 2 of the
            // next part becomes 10.
            const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
            for (std::uint64_t v = 0; v < part.vertexCount; ++v) {
                const float x = part.positions[3 * v], y = part.positions[3 * v + 1], z = part.positions[3 * v + 2];
                // The homogeneous divisor; it is 1 for an affine matrix, and the division then
                // changes nothing.
                const float w = m(3, 0) * x + m(3, 1) * y + m(3, 2) * z + m(3, 3);
                mesh.addVertex((m(0, 0) * x + m(0, 1) * y + m(0, 2) * z + m(0, 3)) / w,
                    (m(1, 0) * x + m(1, 1) * y + m(1, 2) * z + m(1, 3)) / w,
                    (m(2, 0) * x + m(2, 1) * y + m(2, 2) * z + m(2, 3)) / w);
            }
            for (std::uint32_t s = 0; s < part.subMeshCount; ++s) {
                const HalvaneSubMeshInput& sub = part.subMeshes[s];
                for (std::uint64_t t = 0; t < sub.triangleCount; ++t) {
                    mesh.addTriangle(base + sub.vertexIndices[3 * t], base + sub.vertexIndices[3 * t + 1],
                        base + sub.vertexIndices[3 * t + 2]);
                }
            }
        }
        if (mesh.vertices.empty() || mesh.triangles.empty()) {
            return 5;
        }
    }
    hlv::VoxelSliceExporter exporter;
    hlv::VoxelSliceConfig slice;
    const int loaded = hlv::VoxelSliceExporter::loadSliceConfig(sliceConfigPath, slice);
    if (loaded != 0) {
        return loaded;
    }
    // Repair is on unless the caller turns it off. A null config, or one reporting a size below 8,
    // counts as not set, and its repair field is not read.
    const bool repair = !config || config->structSize < 8 || config->repair != 0;
    if (repair) {
        const int status = exporter.repairMeshes(meshes);
        if (status != 0) {
            return status;
        }
    }
    return exporter.exportSlice(meshes, sceneData, slice, imageDir, imageConfigPath);
}

} // namespace

// Returns 8 for a missing argument; config may be null. Exceptions are logged and become -1, since
// none may cross the C boundary.
extern "C" int halvane_export_image_from_multi_scenes_dither(const HalvaneScenesInput* scenes, uint32_t sceneCount,
    const char* sliceConfigPath, const char* imageDir, const char* imageConfigPath,
    const HalvaneDitherExportConfig* config)
{
    if (!scenes || sceneCount == 0 || emptyText(sliceConfigPath) || emptyText(imageDir) ||
        emptyText(imageConfigPath)) {
        return 8;
    }
    try {
        if (!hlv::api::halvaneInitialized()) {
            hlv::api::halvaneInitImpl();
        }
        // Initialisation reports no result here, so the flag is read again to see whether it
        // worked.
        if (!hlv::api::halvaneInitialized()) {
            return -1;
        }
        hlv::api::connectLogger();
        return exportImages(scenes, sceneCount, sliceConfigPath, imageDir, imageConfigPath, config);
    } catch (const std::exception& e) {
        hlv::api::logDirect((std::string("[ERROR] scene assembly dither export exception: ") + e.what()).c_str());
    } catch (...) {
        hlv::api::logDirect("[ERROR] scene assembly dither export unknown exception");
    }
    return -1;
}
