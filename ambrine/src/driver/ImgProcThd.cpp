#include "driver/ImgProcThd.h"

#include "color/OmpTeam.h"
#include "color/RotatedDiffusion.h"
#include "color/SystemLimits.h"

#include "DrawMain.h"
#include "Poly2Img.h"
#include "SliceData.h"
#include "SliceUtils.h"
#include "driver/Export.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <deque>
#include <exception>
#include <future>
#include <thread>

#include <omp.h>

#include <malloc.h>

namespace Ambrine {

namespace {

// What the colour data's growth is allowed beyond its estimate: the
// allocator's rounding and the tree building's scratch.
constexpr uint64_t kColourSpare = uint64_t(16) << 20;

int layersOf(float mm, float layerHeight) { return int(std::ceil(mm / layerHeight)); }

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

ImgProcThd::ImgProcThd(model_data_t& models, slice_data_t& data, const opt_data_t& options)
    : runPlan(plan(data)),
      raftRepeatedCnt(SliceUtils::getRaftRepeatedLayerCnt(data.config)),
      drawAtOnce(runPlan.layers),
      maxLead(2 * drawAtOnce),
      keepBelowCnt(keepBelowCount(data.config)),
      model(models),
      slice(data),
      opt(options)
{
}

ImgProcThd::~ImgProcThd() = default;

Export::InFlight ImgProcThd::plan(const slice_data_t& data)
{
    return Export::plan(footprint(data), {}, std::nullopt, data.colorData ? data.colorData->growthBytes() : 0);
}

Export::Footprint ImgProcThd::footprint(const slice_data_t& data)
{
    const slicer_config_t& c = data.config;
    Export::Footprint f{c.poly2img.pixelX, c.poly2img.pixelY, c.poly2img.pixelX, c.poly2img.pixelY};
    const bool readsImages = !c.color.isEstimate && c.dither.enable;
    if (readsImages || data.placedBoxes.empty())
        return f;
    // Supports widen by their tilt on the way down; a millimetre to spare
    // for the rounding of offsets and the drawing's dilation.
    const float height = float(data.layers.size()) * c.precision.layerHeight;
    float mm = c.color.colorThickness + c.color.backgroundThickness + 1.0f;
    if (c.support.enable)
        mm += c.support.overlayMarginXy + height * SliceUtils::tanDeg(std::max(c.support.tiltAngle, 0.0f));
    const int64_t grow = int64_t(std::ceil(std::max(mm, 0.0f) * 10000.0f));
    const auto clampUnits = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    // Models whose grown boxes meet may form one colour part; apart, a
    // part is no larger than its own cluster.
    std::vector<AABB2i> clusters;
    for (const auto& [model, placed] : data.placedBoxes) {
        if (placed.isEmpty())
            continue;
        AABB2i box = placed;
        box.minX = clampUnits(int64_t(box.minX) - grow);
        box.minY = clampUnits(int64_t(box.minY) - grow);
        box.maxX = clampUnits(int64_t(box.maxX) + grow);
        box.maxY = clampUnits(int64_t(box.maxY) + grow);
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < clusters.size(); ++i)
                if (clusters[i].overlaps(box)) {
                    box.widen(clusters[i]);
                    clusters.erase(clusters.begin() + std::ptrdiff_t(i));
                    merged = true;
                    break;
                }
        }
        clusters.push_back(box);
    }
    if (clusters.empty())
        return f;
    Poly2Img raster;
    raster.init_vals(c);
    const auto pixels = [&](const AABB2i& box, int& w, int& h) {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        raster.get_aabb_range(box, x0, x1, y0, y1);
        w = std::clamp(x1 - x0 + 1, 1, f.width);
        h = std::clamp(y1 - y0 + 1, 1, f.height);
    };
    AABB2i all;
    f.partWidth = f.partHeight = 1;
    for (const AABB2i& box : clusters) {
        all.widen(box);
        int w = 1, h = 1;
        pixels(box, w, h);
        if (RotatedDiffusion::bytesFor(w, h) > RotatedDiffusion::bytesFor(f.partWidth, f.partHeight)) {
            f.partWidth = w;
            f.partHeight = h;
        }
    }
    pixels(all, f.boxWidth, f.boxHeight);
    return f;
}

int ImgProcThd::keepBelowCount(const slicer_config_t& c)
{
    const float lh = c.precision.layerHeight;
    int k = 0;
    if (c.infill.enable)
        k = layersOf(c.precision.infillZ, lh) + layersOf(c.infill.bottomSolidThickness, lh);
    if (c.support.enable && c.support.type == support_type_t::Post)
        k = std::max(k, layersOf(c.precision.supportZ, lh) + layersOf(c.postSupport.bottomSolidThickness, lh));
    if (c.support.enable && c.support.type == support_type_t::Grid)
        k = std::max(k, layersOf(c.gridSupport.bottomSolidThickness, lh) + layersOf(c.precision.supportZ, lh));
    return k;
}

OpacityParams ImgProcThd::opacityParams(const slicer_config_t& c, int lastLayer, bool print)
{
    OpacityParams p;
    p.enable = false;
    p.isUniform = true;
    p.opacity = 1.0f;
    p.rampLayers = 0;
    p.rampSteps = 0;
    p.rampStep = 0.0f;
    p.fromChannel = 1;
    p.toChannel = 1;
    if (c.transparent.enable && !c.transparent.isInnerColor) {
        p.enable = true;
        p.isUniform = c.transparent.isUniform;
        if (p.isUniform) {
            p.opacity = 1.0f - c.transparent.transparency;
            p.fromChannel = 7;
            p.toChannel = 6;
        } else {
            if (print) {
                std::printf("transparent is not uniform\n");
                std::fflush(stdout);
            }
            p.rampLayers = lastLayer;
            // Short runs still get one step, or the ramp would divide by 0.
            p.rampSteps = std::max(lastLayer / 10, 1);
            p.rampStep = 0.05f;
            p.fromChannel = 6;
            p.toChannel = 7;
        }
    }
    if (print) {
        std::printf("colorParams: enable:%d, opacity: %.3f\n", p.enable ? 1 : 0, double(p.opacity));
        std::fflush(stdout);
    }
    return p;
}

void ImgProcThd::setImg(std::map<int, QStringList>& paths, std::map<int, std::array<int, 4>>& boxes)
{
    imagePaths.swap(paths);
    imageBoxes.swap(boxes);
}

void ImgProcThd::set_ready_layer(int layer)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        readyLayer = layer;
    }
    m_changed.notify_all();
}

bool ImgProcThd::wait_proc()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return readyLayer - finishLayer < maxLead || m_ended; });
    return readyLayer - finishLayer < maxLead;
}

void ImgProcThd::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
}

bool ImgProcThd::layerReady(int layer, bool block, int& ready)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (block)
        m_changed.wait(lock, [&] { return readyLayer >= layer || m_stop; });
    ready = readyLayer;
    return !m_stop;
}

void ImgProcThd::setFinished(int layer)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        finishLayer = layer;
    }
    m_changed.notify_all();
}

void ImgProcThd::run()
{
    PrintMgr::write_logf("image thread: %p\n", static_cast<void*>(QThread::currentThreadId()));
    try {
        // This thread's own loops (drawing and halftoning one layer at a time).
        useOmpThreads(runPlan.shared);
        do_proc();
    } catch (const std::bad_alloc& e) {
        // As on the main thread: the caller tells the user memory ran out.
        Export::abandon();
        PrintMgr::printf("ambrine_error: BAD_ALLOC\n");
        PrintMgr::printf("%s\n", e.what());
    } catch (const std::system_error& e) {
        // A thread the system refused (a layer drawer, the halftoner's):
        // memory or threads ran out, which the caller tells the user too.
        Export::abandon();
        if (limits::isOutOfResources(e))
            PrintMgr::printf("ambrine_error: BAD_ALLOC\n");
        PrintMgr::printf("%s\n", e.what());
    } catch (const std::exception& e) {
        Export::abandon();
        PrintMgr::printf("%s\n", e.what());
    } catch (...) {
        Export::abandon();
        PrintMgr::printf("unknown exception\n");
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended = true;
    }
    m_changed.notify_all();
}

void ImgProcThd::draw(DrawMain& drawing, img_data_t& images, int n)
{
    // The two lowest layers are always drawn from their polygons.
    const auto paths = imagePaths.find(n);
    const bool precomputed = slicerType != 0 && !slice.config.color.isEstimate && n > 1 &&
                             slice.config.dither.enable && paths != imagePaths.end();
    if (precomputed) {
        const auto box = imageBoxes.find(n);
        drawing.doCraft(paths->second, box == imageBoxes.end() ? std::array<int, 4>{0, 0, 0, 0} : box->second,
                        slice, images, n, false);
    } else {
        drawing.doCraft(slice, images, n, false);
    }
}

std::future<void> ImgProcThd::startDrawing(int n, int threads)
{
    // The layers in flight are consecutive: layer n's thread is free once
    // layer n - drawAtOnce is drawn, which it is before layer n starts.
    std::unique_ptr<JobThread>& drawer = m_drawers[size_t(n) % m_drawers.size()];
    if (!drawer)
        drawer = std::make_unique<JobThread>(threads);
    return drawer->run([this, n, threads] {
        useOmpThreads(threads);
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = threadCpuMs();
        DrawMain drawing(model);
        draw(drawing, m_ring[size_t(n) % m_ring.size()], n);
        // The CPU time is this thread's: all of the drawing's when it has
        // one OpenMP thread.
        PrintMgr::write_logf(
            "layer %d draw, wall ms: %.2f, cpu ms: %.2f\n", n,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
            threadCpuMs() - cpuStarted);
    });
}

void ImgProcThd::exportLayer(int c, int last, const OpacityParams& opacity)
{
    // The lines follow the layer's files, which may be written while later
    // layers are drawn.
    const int raft = raftRepeatedCnt;
    const img_data_t& images = m_ring[size_t(c) % m_ring.size()];
    Export(opt).doCraft(slice, images.nextTypeImg, images.nextColorImg, c, opacity, [c, last, raft] {
        const int total = raft + last;
        if (c == 0)
            for (int i = 0; i < raft; ++i)
                PrintMgr::printf("slice: %d/%d\n", i, total);
        PrintMgr::printf("slice: %d/%d\n", c + raft, total);
        ProgressMgr::update(int(craft_type_t::postProc), "postProc", float(c + 1) / float(last + 1));
    });
}

void ImgProcThd::do_proc()
{
    const int count = slice.layers.size();
    const int last = count - 1;
    const OpacityParams opacity = opacityParams(slice.config, last, true);
    // A set is drawn over once the export of the layer it held has copied
    // it; two spare sets keep the drawing from waiting for that.
    m_ring.assign(size_t(drawAtOnce + 2), img_data_t{});
    m_drawers.resize(size_t(std::max(1, drawAtOnce)));
    const int threadsEach = runPlan.threads;
    PrintMgr::write_logf("layers drawn at once: %d\n", drawAtOnce);
    DrawMain probe(model);
    const auto cellOf = [&](int n) {
        return slice.colorData ? slice.colorData->colourCell(probe.colourHeight(slice.config, n)) : 0;
    };
    struct Drawing {
        Drawing(int n, int64_t c, std::future<void> f) : layer(n), cell(c), done(std::move(f)) {}
        Drawing(Drawing&&) = default;
        Drawing& operator=(Drawing&&) = default;
        ~Drawing()
        {
            if (done.valid())
                done.wait();
        }
        int layer;
        int64_t cell;
        std::future<void> done;
    };
    // Layers being drawn, oldest first; each waits for its drawing when
    // destroyed, so nothing here outlives a layer still drawn.
    std::deque<Drawing> drawing;
    int64_t preparedCell = 0;
    bool prepared = false;
    // The next cell's colour data, made aside while layers are drawn, into
    // the grid the cell before the prepared one was drawn from: started once
    // no layer of that cell is drawn any more (stageFrom is then the first
    // layer past the prepared cell, -1 once started). Waited for before the
    // colour data moves on and, through the stager's destructor, before
    // this function leaves. The cells are staged on one thread kept for the
    // run, whose OpenMP team is sized once to what the system lets start: a
    // thread ended for each cell would still count against the system's
    // limit for a while after its join, and its successor could be refused.
    // The room left is read again before the colour data grows: its
    // points are made while the layers are drawn, and the plan counted
    // them only as an estimate.
    // What the allocator holds free is reused before the system is asked.
    const auto roomFor = [](uint64_t bytes) {
        const uint64_t need = bytes + kColourSpare, held = uint64_t(mallinfo2().fordblks);
        const std::optional<uint64_t> group = limits::cgroupRoom(), address = limits::addressSpaceRoom();
        return (!group || *group + held >= need) && (!address || *address + held >= need);
    };
    // In place, with no layer drawn: the grid aside goes first where the
    // room is short; where even then the cell does not fit, the run ends
    // as out of memory before the layer starts.
    const auto fitsColours = [&](int layer, int z) {
        if (roomFor(slice.colorData->prepareBytes(z, false)))
            return;
        slice.colorData->releaseAside();
        if (roomFor(slice.colorData->prepareBytes(z, false)))
            return;
        const uint64_t held = uint64_t(mallinfo2().fordblks);
        const uint64_t bytes = slice.colorData->prepareBytes(z, false) + kColourSpare;
        const uint64_t need = bytes > held ? bytes - held : 0;
        const std::string stage = "the colour data of layer " + std::to_string(layer);
        limits::holdNeed(stage.c_str(), {need, need});
    };
    std::unique_ptr<JobThread> stager;
    std::future<void> staging;
    const int stagingThreads = runPlan.shared;
    int stageFrom = -1;
    const auto stageNext = [&] {
        if (stageFrom < 0 || !slice.colorData)
            return;
        for (const Drawing& d : drawing)
            if (d.cell != preparedCell)
                return;
        int ahead = stageFrom;
        while (ahead <= last && cellOf(ahead) == preparedCell)
            ++ahead;
        stageFrom = -1;
        if (ahead <= last) {
            // Short of room for a second grid: the cell is made in place
            // once its layers are drawn (see fitsColours).
            if (!roomFor(slice.colorData->prepareBytes(probe.colourHeight(slice.config, ahead), true)))
                return;
            if (!stager)
                stager = std::make_unique<JobThread>(stagingThreads);
            staging = stager->run([this, z = probe.colourHeight(slice.config, ahead), stagingThreads] {
                useOmpThreads(stagingThreads);
                slice.colorData->stage_color_data(model, z);
            });
        }
    };
    const auto stagingBusy = [&] {
        return staging.valid() && staging.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    };
    int next = 0; // the next layer to start drawing
    while (next <= last || !drawing.empty()) {
        int ready = -1;
        if (!layerReady(next, drawing.empty(), ready)) {
            drawing.clear();
            Export::abandon(); // the driver abandoned the run
            return;
        }
        // Start what may start: ready layers of the prepared colour cell, as
        // many as are drawn at once. A layer of the next cell starts beside
        // the last ones of this cell once the next cell is staged; otherwise
        // it waits until they are drawn and the colour data moves on, on
        // this thread with every core. The layers only read it.
        while (next <= std::min(ready, last) && int(drawing.size()) < drawAtOnce) {
            const int64_t cell = cellOf(next);
            if (!prepared || cell != preparedCell) {
                if (!drawing.empty() && stagingBusy())
                    break; // make the oldest layer's files meanwhile
                if (staging.valid())
                    staging.get();
                if (slice.colorData) {
                    const int z = probe.colourHeight(slice.config, next);
                    if (!drawing.empty() && !slice.colorData->staged(z))
                        break;
                    if (!slice.colorData->staged(z))
                        fitsColours(next, z);
                    slice.colorData->prepare_color_data(model, z);
                    stageFrom = next;
                }
                preparedCell = cell;
                prepared = true;
            }
            stageNext();
            Export::waitImagesTaken(next - int(m_ring.size()));
            PrintMgr::write_logf("layer %d draw starts beside %d others\n", next, int(drawing.size()));
            drawing.emplace_back(next, cell, startDrawing(next, threadsEach));
            ++next;
        }
        if (drawing.empty())
            continue; // wait for the driver
        // The oldest layer: drawn, then its files are made in order.
        const int n = drawing.front().layer;
        std::future<void> done = std::move(drawing.front().done);
        drawing.pop_front();
        done.get();
        stageNext();
        if (n - keepBelowCnt >= 0)
            std::vector<volume_data_t>().swap(slice.layers[n - keepBelowCnt].volumes);
        exportLayer(n, last, opacity);
        setFinished(n);
    }
    Export::finish();
    m_succeeded = true;
}

} // namespace Ambrine
