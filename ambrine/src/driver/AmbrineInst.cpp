/*
 * Runs one slicing job from its configuration to the finished layers. do_slice loads the
 * configuration and models, then hands one SliceRunState through the stages: prepare_proc scales
 * and slices, prev_proc works down from the top layer, and post_proc works up from the bottom
 * while an image thread follows it. The stages share the layer store, whose cached window is moved
 * before the layers of a step are worked on. Memory needs are estimated and held against the room
 * before the large allocations, and errors raised in parallel loops are carried out of them before
 * the next step starts.
 */
#include "driver/AmbrineInst.h"

#include "Infill.h"
#include "PreSupport.h"
#include "ReadingNeed.h"
#include "Slice.h"
#include "SliceUtils.h"
#include "StlLoader.h"
#include "Support.h"
#include "SurfaceOverlay.h"
#include "TriMesh.h"
#include "color/PassInfo.h"
#include "driver/Export.h"
#include "driver/ImgProcThd.h"
#include "driver/OmpException.h"
#include "driver/PrintMgr.h"
#include "driver/RunFiles.h"
#include "driver/RunRecords.h"
#include "driver/SliceRunState.h"
#include "color/SystemLimits.h"
#include "utils/ImageList.h"
#include "utils/PrxLoader.h"

#include "common/ConfigParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace Ambrine {

namespace {

enum Stage { Load = 0, SizeStage = 1, SliceStage = 2, InitColor = 3, PreProc = 4, PostProc = 5 };

// Red goes in the low byte, the order ColorMaterial::color uses: opaque pure red packs to
// 0xFF0000FF.
uint32_t packColour(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16 | uint32_t(c.alpha()) << 24;
}

// Prints the stage's error code and rethrows the failure as a standard
// exception carrying its text (non-standard ones unchanged).
template <typename Fn>
void runStage(const char* code, Fn&& fn)
{
    try {
        fn();
    } catch (const std::bad_alloc&) {
        throw; // out of memory, whatever the stage: the caller says so
    } catch (const std::exception& e) {
        PrintMgr::printf("ambrine_error: %s\n", code);
        // Only the text survives here: a caller can no longer tell an invalid_argument from
        // another standard exception by its type.
        throw std::runtime_error(e.what());
    } catch (...) {
        PrintMgr::printf("ambrine_error: %s\n", code);
        throw;
    }
}

// At least 1, because prepare_layer_polys divides by it.
int threadCount() { return std::max(1, omp_get_max_threads()); }

// Waits for the image thread whenever post-processing is left; an abandoned
// run first tells the thread to stop.
class ImageThreadGuard {
public:
    explicit ImageThreadGuard(ImgProcThd& thread) : m_thread(thread) {}
    // Runs on the normal path and when an exception leaves the layer loop. Since the guard is
    // declared after the thread, the wait ends before the thread object and the data it refers to
    // are destroyed.
    ~ImageThreadGuard()
    {
        if (!m_completed)
            m_thread.requestStop();
        m_thread.wait();
    }
    void completed() { m_completed = true; }

private:
    ImgProcThd& m_thread;
    bool m_completed = false;
};

// A box in mm that the raster ([-sizeX / 2, sizeX / 2] x [-sizeY / 2,
// sizeY / 2] mm about the origin) does not hold whole.
struct ModelBox {
    // Starts inverted so that the first point sets both ends. A box that got no point keeps x0 >
    // x1, which outside() takes as nothing to report.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    void add(double x, double y)
    {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    bool outside(double halfX, double halfY) const
    {
        // Touching the edge counts as inside: with halfX = 100, x1 = 100 passes and 100.01 is
        // reported.
        return x0 <= x1 && (x0 < -halfX || x1 > halfX || y0 < -halfY || y1 > halfY);
    }
};

ModelBox meshBox(const tri_mesh_ref_t& ref, const slicer_config_t& config)
{
    // As the size stage will scale it.
    const double sx = config.size.enable ? config.size.scaleX : 1.0, sy = config.size.enable ? config.size.scaleY : 1.0;
    ModelBox box;
    // An inverted box belongs to a mesh without extent and adds nothing. Mesh coordinates are in
    // 1/10000 mm, so 250000 at scale 2 becomes 50 mm. Adding both corners through add() keeps the
    // ends in order even if a scale is negative.
    if (ref.box[0].x <= ref.box[1].x) {
        box.add(double(ref.box[0].x) * sx / 10000.0, double(ref.box[0].y) * sy / 10000.0);
        box.add(double(ref.box[1].x) * sx / 10000.0, double(ref.box[1].y) * sy / 10000.0);
    }
    return box;
}

ModelBox slcBox(const slc_ref_t& ref, const slicer_config_t& config)
{
    const double sx = config.size.enable ? config.size.scaleX : 1.0, sy = config.size.enable ? config.size.scaleY : 1.0;
    // The first two rows place a contour point, with the shift in column 3, and the size scale is
    // applied after that. There is no division by 10000 as in meshBox: contour coordinates are
    // already in mm. The caller makes sure that ref.slc is set.
    const Matrix4f& m = ref.matrix;
    ModelBox box;
    for (const auto& layer : ref.slc->layers)
        for (const auto& contour : layer)
            for (const auto& [x, y] : contour)
                box.add(sx * (m[0][0] * x + m[0][1] * y + m[0][3]), sy * (m[1][0] * x + m[1][1] * y + m[1][3]));
    return box;
}

// Pixels beyond the raster are not drawn: a model placed partly off it
// prints cut, so the run says which one.
void reportOffRaster(const model_data_t& models, const slicer_config_t& config)
{
    const double halfX = config.poly2img.sizeX / 2.0, halfY = config.poly2img.sizeY / 2.0;
    const auto report = [&](const ModelBox& b, const std::vector<opt_model_t>& entries, size_t i, const char* kind) {
        if (!b.outside(halfX, halfY))
            return;
        // Entries are matched to the loaded models by index. If there is no entry or its path is
        // empty, the model is named by its kind and its place in the job, counted from 1.
        const QString path = i < entries.size() ? entries[i].path : QString();
        const std::string name = path.isEmpty() ? std::string(kind) + " model " + std::to_string(i + 1) + " of the job"
                                                : "model " + QFileInfo(path).fileName().toStdString();
        // snprintf cuts the text at 511 characters, so a very long file name costs the end of the
        // message rather than overrunning the array.
        char text[512];
        std::snprintf(text, sizeof text,
                      "ambrine_warning: %s reaches outside the raster: x %.2f..%.2f mm, y %.2f..%.2f mm; the "
                      "raster covers x %.2f..%.2f mm, y %.2f..%.2f mm, and what lies beyond it is not printed\n",
                      name.c_str(), b.x0, b.x1, b.y0, b.y1, -halfX, halfX, -halfY, halfY);
        // Passed as an argument and not as the format, since a file name may contain a percent
        // sign.
        PrintMgr::write_logf("%s", text);
        std::fputs(text, stderr);
    };
    for (size_t i = 0; i < models.meshRefs.size(); ++i)
        report(meshBox(models.meshRefs[i], config), models.meshModels, i, "mesh");
    for (size_t i = 0; i < models.slcRefs.size(); ++i)
        if (models.slcRefs[i].slc)
            report(slcBox(models.slcRefs[i], config), models.slcModels, i, "contour");
    std::fflush(stderr);
}

} // namespace

void AmbrineInst::validateConfig(const slicer_config_t& c)
{
    const float voxels[3] = {c.color.voxelSizeX, c.color.voxelSizeY, c.color.voxelSizeZ};
    const char* names[3] = {"color.voxelSizeX", "color.voxelSizeY", "color.voxelSizeZ"};
    // Both thicknesses in whole 1/10000 mm, each truncated before they are added. For 0.5 and 0.25
    // mm the shell is 7500: a voxel edge of 0.75 mm just passes and one of 1 mm is refused.
    const int32_t shell = int32_t(c.color.colorThickness * 10000.0f) + int32_t(c.color.backgroundThickness * 10000.0f);
    for (int a = 0; a < 3; ++a) {
        // Written as a negated range check so that NaN, for which both comparisons are false, is
        // refused as well.
        if (!(voxels[a] >= 0.01f && voxels[a] <= 1.0f))
            throw std::invalid_argument(std::string(names[a]) + " must lie between 0.01 and 1 mm");
        if (int32_t(voxels[a] * 10000.0f) > shell)
            throw std::invalid_argument(std::string(names[a]) + " must not exceed the colour and background thickness");
    }
    // The Tzl writer packs eight nozzles into a byte and takes nozzleCnt / 8 bytes per column: 20
    // nozzles would get 2 bytes, room for 16. Zero would also make its pass height a zero divisor.
    if (c.color.nozzleCnt <= 0 || c.color.nozzleCnt % 8 != 0)
        throw std::invalid_argument("color.nozzleCnt must be a positive multiple of 8");
}

void AmbrineInst::reportFallbacks(const std::vector<ConfigFallback>& fallbacks)
{
    // The run goes on with the values used, as before; a layer height of 0
    // quietly became 0.001 and thousands of layer files, so each one is said.
    // Not on stdout: the main program reads that for its protocol, and logs
    // what arrives on stderr.
    for (const ConfigFallback& f : fallbacks) {
        PrintMgr::write_logf("ambrine_warning: config %s: read \"%s\", used %s\n", f.key.c_str(), f.text.c_str(),
                             f.used.c_str());
        std::fprintf(stderr, "ambrine_warning: config %s: read \"%s\", used %s\n", f.key.c_str(), f.text.c_str(),
                     f.used.c_str());
    }
    std::fflush(stderr);
}

void AmbrineInst::loadConfig(const opt_data_t& options, slicer_config_t& config)
{
    std::vector<ConfigFallback> fallbacks;
    runStage("LOAD_CONFIG_FAILED", [&] {
        // An explicit configuration file takes precedence over the settings in the job file.
        if (!options.configPath.isEmpty())
            ConfigParser(Variant::Engine).load(options.configPath, config, &fallbacks);
        else
            PrxLoader().loadConfig(options.prxPath, config, &fallbacks);
        // Reported before the check, so that when validateConfig throws, the log already shows
        // which values had been replaced.
        reportFallbacks(fallbacks);
        validateConfig(config);
    });
}

void AmbrineInst::do_slice(const opt_data_t& options, ProgressCallback callback, void* user)
{
    SliceRunState run;
    slice_data_t& data = run.data;
    loadConfig(options, data.config);
    // Refers into run.data, so it shows the loaded values to every later stage and lives as long
    // as run does.
    const slicer_config_t& config = data.config;
    ProgressMgr::init(options, config);
    ProgressMgr::set_callback(callback, user);

    model_data_t models;
    limits::Need reading = readingNeed(options);
    // Measured once, before the first model is read. The hold below compares the running total
    // with this figure; measuring again later would count the models already in memory twice.
    const limits::Room room = limits::roomLeft();
    limits::holdWithin("reading the models", reading, room);
    // A mesh with more vertices or open edges than a closed one counts them
    // as they come.
    const MemoryHold hold = [&reading, &room](uint64_t more) {
        reading.mapped += more;
        reading.resident += more;
        limits::holdWithin("reading the models", reading, room);
    };
    try {
        runStage("LOAD_MODEL_FAILED", [&] { load_model(options, !options.prxPath.isEmpty(), config, hold, models); });
    } catch (const limits::OutOfRoom&) {
        throw;
    } catch (const std::bad_alloc&) {
        // The need quoted is the total as the hold callback has raised it by then, not the first
        // estimate.
        throw limits::OutOfRoom(limits::refusalText("reading the models", reading));
    }
    // Must come before prepare_proc: meshBox and slcBox apply the size scale themselves, and on
    // models already scaled it would count twice.
    reportOffRaster(models, config);

    // The pass figures live in a process-wide singleton; without this, figures of an earlier
    // estimate in the same process would end up in this run's passInfo.json.
    if (config.color.isEstimate)
        PassInfoSingleton::getInstance().clear();
    ImageMap images;
    BoxMap boxes;
    // Ready-made images are read for a real run with dithering on. In the other cases both maps
    // stay empty and post_proc does not hand them to the image thread.
    const bool precomputed = !config.color.isEstimate && config.dither.enable;
    if (precomputed)
        getVdbImages(images, boxes, options.vdbPath);
    // Taken while the models are still unscaled and before the image maps are moved into
    // post_proc, since it is given pointers to them. post_proc passes the seed on to Export.
    m_seed = jobSeed(config, models, options, precomputed ? &images : nullptr, precomputed ? &boxes : nullptr);

    prepare_proc(models, run);
    if (!config.color.isEstimate) {
        // Files of an earlier run (killed, or of a taller job) would pass for
        // this run's: clear them before the first layer is written.
        const int layers = data.layers.size();
        // The count includes the repeated raft layers, which are not part of data.layers. A job
        // without layers passes 0, raft or not.
        removeLeftovers(options.outputDir, layers > 0 ? layers + SliceUtils::getRaftRepeatedLayerCnt(config) : 0);
    }
    prev_proc(options, models, data);
    std::printf("slice layers: %d\n", data.layers.size());
    // Flushed so that a program reading stdout through a pipe gets the layer count before the long
    // post-processing starts.
    std::fflush(stdout);
    post_proc(2, precomputed ? std::move(images) : ImageMap{}, precomputed ? std::move(boxes) : BoxMap{}, options,
              models, data);

    if (config.color.isEstimate) {
        // A model-list run has no job file; its figures go to the output folder.
        const QString folder = options.prxPath.isEmpty() ? options.outputDir : QFileInfo(options.prxPath).path();
        const QString path = folder + QDir::separator() + "passInfo.json";
        if (PassInfoSingleton::getInstance().writeJson(path))
            PrintMgr::printf("save passInfo to file: %s\n", path.toUtf8().constData());
    }
}

limits::Need AmbrineInst::readingNeed(const opt_data_t& options)
{
    // Models are read one after the other and kept: what each keeps, as it
    // reads them, counts (an STL's mesh from its face count, a texture as
    // its header says it decodes), not the file's bytes.
    uint64_t bytes = 0;
    // For a model list the sizes are summed here: a contour file (format 1) counts twice its size
    // on disk, so 10 MB counts as 20 MB, and other models count by the faces they hold. A negative
    // file size is taken as 0.
    if (!options.prxPath.isEmpty())
        bytes = PrxLoader::readingBytes(options.prxPath);
    else
        for (const opt_model_t& m : options.models)
            bytes += m.format == 1 ? 2 * uint64_t(std::max<qint64>(QFileInfo(m.path).size(), 0))
                                   : reading::soupMeshBytes(StlLoader::faceCount(m.path));
    return {bytes, bytes};
}

limits::Need AmbrineInst::slicingNeed(const model_data_t& models, const slicer_config_t& config, int layers)
{
    // Every face crossing a layer's height gives its contour a point, kept
    // in the outline and in the overlay's outlines (points of 16 bytes); a
    // layer's record besides. A face of height dz crosses dz / step planes
    // on average, and a mesh's faces sum to that closely: counted as one
    // at least each, the faces of a dense mesh, most crossing none, made
    // the need over three times what slicing takes.
    const double step = std::max(double(config.precision.layerHeight) * 10000.0, 1.0);
    double points = 0;
    for (const tri_mesh_ref_t& ref : models.meshRefs) {
        if (!ref.mesh || !ref.mesh->data)
            continue;
        const std::vector<Point3i32>& v = ref.mesh->vertices;
        for (const tri_face_group_t& g : ref.mesh->data->groups)
            for (const auto& f : g.faces) {
                const int32_t z0 = std::min({v[size_t(f[0])].z, v[size_t(f[1])].z, v[size_t(f[2])].z});
                // The heights are widened to double before they are subtracted, as the difference
                // of two int32 values may not fit in one. At a layer height of 0.05 mm the step is
                // 500, so a face 1500 units high counts 3 points, or 96 bytes.
                const int32_t z1 = std::max({v[size_t(f[0])].z, v[size_t(f[1])].z, v[size_t(f[2])].z});
                points += (double(z1) - double(z0)) / step;
            }
    }
    const double bytes = points * 32 + double(std::max(layers, 0)) * (sizeof(layer_data_t) + 256);
    // Capped before the cast, because converting a double beyond the range of uint64_t is
    // undefined.
    const uint64_t need = uint64_t(std::min(bytes, 1.0e18));
    return {need, need};
}

void AmbrineInst::load_model(const opt_data_t& options, bool fromJobFile, const slicer_config_t& config,
                             const MemoryHold& hold, model_data_t& models)
{
    ProgressMgr::start(Load, "load");
    if (fromJobFile) {
        PrxLoader loader;
        loader.setMemoryHold(hold);
        loader.loadModels(options.prxPath, config, models);
    } else {
        for (const opt_model_t& m : options.models) {
            // Each reference is pushed together with its option entry, here in both branches, so
            // that slcRefs and slcModels, and meshRefs and meshModels, stay matched by index.
            // reportOffRaster relies on that to name a model.
            const uint32_t colour = packColour(m.surfaceColor);
            if (m.format == 1) {
                slc_ref_t ref;
                ref.slc = std::make_shared<const SlcData>(SlcLoader::load(m.path));
                ref.surfaceColorMode = 1;
                // A contour model carries its colour on the reference; for a mesh the colour goes
                // to the loader instead and the reference's own is left at 0.
                ref.surfaceColor = int32_t(colour);
                ref.backgroundColor = m.backgroundColor;
                ref.infillColor = m.infillColor;
                SliceUtils::setIdentity(ref.matrix);
                models.slcRefs.push_back(std::move(ref));
                models.slcModels.push_back(m);
            } else {
                tri_mesh_ref_t ref;
                ref.mesh = StlLoader::load(m.path, colour, hold);
                ref.surfaceColorMode = 0;
                ref.surfaceColor = 0;
                ref.backgroundColor = m.backgroundColor;
                ref.infillColor = m.infillColor;
                // The reference gets its own copy of the bounds, and it is this copy that meshBox
                // reads.
                ref.box[0] = ref.mesh->box[0];
                ref.box[1] = ref.mesh->box[1];
                models.meshRefs.push_back(std::move(ref));
                models.meshModels.push_back(m);
            }
        }
    }
    ProgressMgr::finish(Load, "load");
}

void AmbrineInst::getVdbImages(ImageMap& images, BoxMap& boxes, const QString& path)
{
    readImageList(images, boxes, path);
}

void AmbrineInst::prepare_proc(model_data_t& models, SliceRunState& run)
{
    slice_data_t& data = run.data;
    const slicer_config_t& config = data.config;
    ProgressMgr::start(SizeStage, "size");
    // Scaling comes first because the slice heights below are worked out from the models.
    Size::scale_models(models, config);
    ProgressMgr::finish(SizeStage, "size");

    std::vector<int> heights, heights2;
    SliceUtils::getSliceHeights(config, models, heights, heights2);
    const int n = int(heights.size());
    // Held before the layer store is set up and the contours are made, so a job that is too large
    // ends before it takes the memory.
    limits::holdNeed("slicing", slicingNeed(models, config, n));
    data.layers.init(n);

    ProgressMgr::start(SliceStage, "slice");
    // The layers below first and from end upwards are set aside for raft and overlays, and the
    // batches leave them out. With n = 1000, 20 layers below and 30 above, slicing covers 20 to
    // 969, 950 layers in all.
    const int first = SliceUtils::getSurfaceOverlayExtraLowerCnt(config, models) +
                      SliceUtils::getRaftNonRepeatedLayerCnt(config);
    const int end = n - (SliceUtils::getSupportOverlayLayerCnt(config) +
                         SliceUtils::getSurfaceOverlayExtraUpperCnt(config, models));
    const int total = end - first;
    const int step = std::min(total, 200);
    SliceUtils::initExtandedLayers(data, models, heights);
    // Batches of at most 200 layers bound how many are cached at once: 950 layers make four
    // batches of 200 and one of 150. When nothing lies between first and end the loop is not
    // entered, so the progress figure never divides by zero.
    for (int b = first, remaining = total; b < end; b += step, remaining -= step) {
        const int count = std::min(remaining, step);
        data.layers.set_cached_layer(b, b + count);
        prepare_layer_polys(models, data, b, count, heights, heights2);
        ProgressMgr::update(SliceStage, "slice", float(b + count - first) / float(total));
    }
    ProgressMgr::finish(SliceStage, "slice");

    // A second check at this point, since the colour data is allocated on top of the sliced
    // layers.
    limits::holdNeed("the colour data", run.colorData.initNeed(models, config));
    ProgressMgr::start(InitColor, "initColor");
    run.colorData.init(models, config);
    ProgressMgr::finish(InitColor, "initColor");
}

void AmbrineInst::prepare_layer_polys(model_data_t& models, slice_data_t& data, int first, int count,
                                      const std::vector<int>& heights, const std::vector<int>& heights2)
{
    OmpException error;
    // Rounded up so that there are no more chunks than threads. For 150 layers and 8 threads a
    // chunk is 19 layers and there are 8 chunks, the last one cut to 150 - 133 = 17. A count of 0
    // gives no chunks and avoids the division.
    const int chunk = (count + threadCount() - 1) / threadCount();
    const int chunks = chunk > 0 ? (count + chunk - 1) / chunk : 0;
#pragma omp parallel for schedule(static)
    for (int i = 0; i < chunks; ++i) {
        // An exception must not leave an OpenMP loop body, or the program is terminated; it is
        // kept in error and thrown again after the loop.
        try {
            Slice slice(models.meshRefs, models.meshModels, heights, heights2);
            slice.doCraft(data, first + i * chunk, std::min(chunk, count - i * chunk));
        } catch (...) {
            error.captureException();
        }
    }
    // Thrown before the next pass, so that contours and overlays are not added to layers whose
    // slicing failed.
    error.rethrow();
    if (!models.slcRefs.empty()) {
#pragma omp parallel for schedule(static)
        for (int layer = first; layer < first + count; ++layer) {
            try {
                SliceSlc slc(models.slcRefs, models.slcModels, heights, heights2);
                slc.doCraft(data, layer);
            } catch (...) {
                error.captureException();
            }
        }
        error.rethrow();
    }
    // Built once the mesh and contour passes are done, as its pass works on the layers they made.
    // All threads share this one object, each iteration working on a different layer.
    SurfaceOverlay overlay(data, models);
#pragma omp parallel for schedule(static)
    for (int layer = first; layer < first + count; ++layer) {
        try {
            overlay.proc_layer_raw(data, layer);
        } catch (...) {
            error.captureException();
        }
    }
    error.rethrow();
}

std::vector<std::pair<int, int>> AmbrineInst::preProcGroups(int layers, int threads)
{
    // The next group starts below the previous one's lowest layer: overlay
    // volumes and pre-supports must not be made twice for one layer.
    std::vector<std::pair<int, int>> groups;
    for (int hi = layers - 1; hi >= 0;) {
        // Both ends belong to the group, so a full group has threads + 1 layers: 12 layers with 4
        // threads give (11, 7), (6, 2) and (1, 0).
        const int lo = std::max(hi - threads, 0);
        groups.emplace_back(hi, lo);
        hi = lo - 1;
    }
    return groups;
}

void AmbrineInst::prev_proc(const opt_data_t& options, model_data_t& models, slice_data_t& data)
{
    ProgressMgr::start(PreProc, "preProc");
    SurfaceOverlay overlay(data, models);
    PreSupport preSupport(data.config, models);
    const int s = data.layers.size();
    const int m = SliceUtils::getMaxSurfaceOverlayLayerCnt(data.config, models);
    const int v = SliceUtils::getSupportOverlayLayerCnt(data.config);
    const int t = threadCount();
    for (const auto& [hi, lo] : preProcGroups(s, t)) {
        // The window reaches m layers below the lowest layer a full group can have, and m + v
        // above its highest. With t = 8, m = 5 and v = 3, the group 99 to 91 gets 86 up to but not
        // including 108. Near the bottom the start may be negative.
        data.layers.set_cached_layer(hi - (t + m), hi + m + v + 1);
        // The overlays of the whole group are made before its first pre-support; the end is
        // exclusive, hence hi + 1.
        overlay.proc_layers(data, lo, hi + 1);
        for (int layer = hi; layer >= lo; --layer)
            preSupport.proc_layer(data, layer);
        ProgressMgr::update(PreProc, "preProc", float(s - lo) / float(s));
    }
    ProgressMgr::finish(PreProc, "preProc");
    ConfigParser(Variant::Engine).save(QString("%1/config").arg(options.outputDir), data.config);
}

void AmbrineInst::post_proc(int slicerType, ImageMap images, BoxMap boxes, const opt_data_t& options,
                            model_data_t& models, slice_data_t& data)
{
    // Process-wide caches of the crafts and the colour image instance belong
    // to one run.
    Infill::s_roofDatasMap.clear();
    Infill::s_topRoofLIdx = 0;
    SupportBase::s_roofDatasMap.clear();
    SupportBase::s_topRoofLIdx = 0;
    Export::reset();
    Export::setJobSeed(m_seed);

    ProgressMgr::start(PostProc, "postProc");
    const auto started = std::chrono::steady_clock::now();
    ImgProcThd thread(models, data, options);
    thread.slicerType = slicerType;
    // Handed over before start(), so the thread finds the images in place when it begins to run.
    if (!images.empty())
        thread.setImg(images, boxes);
    thread.start(QThread::InheritPriority);
    // A thread the system could not start is neither running nor finished;
    // waiting for its layers would never end.
    if (!thread.isRunning() && !thread.isFinished())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "image process thread could not start");
    {
        // Created after the start has been confirmed, in a scope of its own: when the scope closes
        // the thread has ended, and succeeded() below reads a final result.
        ImageThreadGuard guard(thread);
        // The image thread may trail this loop by up to maxLead layers, so the window is widened
        // downwards by that much; otherwise layers it still needs could drop out of the cache.
        const int lower = SliceUtils::getSliceRelatedLowerCnt(data.config) + thread.maxLead;
        const int upper = SliceUtils::getSliceRelatedUpperCnt(data.config);
        for (int layer = 0; layer < data.layers.size(); ++layer) {
            data.layers.set_cached_layer(layer - lower, upper + layer + 1);
            Infill().doCraft(data, layer);
            proc_support(data, layer);
            // Announced after infill and support are both done, because from here on the image
            // thread may take the layer.
            thread.set_ready_layer(layer);
            if (!thread.wait_proc())
                throw std::runtime_error("image proecess thread error.");
        }
        // Reached when every layer has been handed over. If the loop throws instead, the guard
        // asks the thread to stop before it waits, and does not let it work through what is left.
        guard.completed();
    }
    // Catches a failure in the layers the thread finished after the loop's last wait_proc().
    if (!thread.succeeded())
        throw std::runtime_error("image proecess thread error.");
    PrintMgr::write_logf("postProc wall ms: %lld\n",
                         (long long)std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count());
    ProgressMgr::finish(PostProc, "postProc");
}

void AmbrineInst::proc_support(slice_data_t& data, int layer) { runSupportCraft(data, layer); }

} // namespace Ambrine
