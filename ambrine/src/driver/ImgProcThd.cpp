#include "driver/ImgProcThd.h"

#include "DrawMain.h"
#include "SliceData.h"
#include "SliceUtils.h"
#include "driver/Export.h"
#include "driver/PrintMgr.h"
#include "driver/RunRecords.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace Ambrine {

namespace {

int layersOf(float mm, float layerHeight) { return int(std::ceil(mm / layerHeight)); }

} // namespace

ImgProcThd::ImgProcThd(model_data_t& models, slice_data_t& data, const opt_data_t& options)
    : raftRepeatedCnt(SliceUtils::getRaftRepeatedLayerCnt(data.config)),
      keepBelowCnt(keepBelowCount(data.config)),
      model(models),
      slice(data),
      opt(options)
{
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

bool ImgProcThd::waitForReadyLayer()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return readyLayer > finishLayer || m_stop; });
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
        do_proc();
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

void ImgProcThd::draw(int n, int c)
{
    DrawMain drawing(model);
    const auto paths = imagePaths.find(n);
    const bool precomputed = slicerType != 0 && !slice.config.color.isEstimate && c > 0 &&
                             slice.config.dither.enable && paths != imagePaths.end();
    if (precomputed) {
        const auto box = imageBoxes.find(n);
        drawing.doCraft(paths->second, box == imageBoxes.end() ? std::array<int, 4>{0, 0, 0, 0} : box->second,
                        slice, n);
    } else {
        drawing.doCraft(slice, n);
    }
}

void ImgProcThd::exportLayer(int c, int last, const OpacityParams& opacity)
{
    // The lines follow the layer's files, which may be written while later
    // layers are drawn.
    const int raft = raftRepeatedCnt;
    Export(opt).doCraft(slice, c, opacity, [c, last, raft] {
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
    int finished = -1;
    while (finished < last) {
        if (!waitForReadyLayer()) {
            Export::abandon(); // the driver abandoned the run
            return;
        }
        const int n = finished + 1;
        const int c = n - 1;
        // The images drawn over now held layer n - 3, which may still be
        // on its way to its halftoner.
        Export::waitImagesTaken(n - 3);
        DrawMain::swapCurrImg(slice.images, false);
        const auto drawStart = std::chrono::steady_clock::now();
        draw(n, c);
        PrintMgr::write_logf("layer %d draw, wall ms: %.2f\n", n,
                             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart)
                                 .count());
        if (n - keepBelowCnt >= 0)
            std::vector<volume_data_t>().swap(slice.layers[n - keepBelowCnt].volumes);
        if (c >= 0)
            exportLayer(c, last, opacity);
        finished = n;
        setFinished(n);
    }
    Export::waitImagesTaken(last); // the swap below drops an image set
    DrawMain::swapCurrImg(slice.images, true);
    if (count > 0)
        exportLayer(last, last, opacity);
    Export::finish();
    m_succeeded = true;
}

} // namespace Ambrine
