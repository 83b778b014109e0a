#pragma once

// The layer image thread: follows the run driver during post-processing,
// draws the finished layers' images (several at once when the memory budget
// and the cores allow, each into its own image set), exports each drawn layer
// in order (halftoning and layer files) and prints one "slice:" line per file.
// The two threads meet only through two layer counters.

#include "LayerData.h"
#include "driver/Export.h"
#include "color/HalftoneTypes.h"
#include "color/JobThread.h"

#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <future>
#include <mutex>
#include <vector>

namespace Ambrine {

class DrawMain;
struct model_data_t;
struct opt_data_t;
struct slice_data_t;
struct slicer_config_t;

using slicer_type = int32_t;

class ImgProcThd : public QThread {
public:
    ImgProcThd(model_data_t& models, slice_data_t& data, const opt_data_t& options);
    ~ImgProcThd() override;

    void setImg(std::map<int, QStringList>& paths, std::map<int, std::array<int, 4>>& boxes);
    // The driver has finished infill and supports of `layer`.
    void set_ready_layer(int layer);
    // Blocks while the driver is maxLead or more layers ahead; false when the
    // thread has ended (failed or stopped) in the meantime.
    bool wait_proc();
    // Makes the thread end at its next wait for a layer; for a driver that
    // abandons the run.
    void requestStop();
    // True once the thread has exported every layer of the run.
    bool succeeded() const { return m_succeeded.load(); }

    // The run's transparency parameters (a ramp has at least one step).
    static OpacityParams opacityParams(const slicer_config_t& config, int lastLayer, bool print);
    static int keepBelowCount(const slicer_config_t& config);

    // The run's layers in flight and threads (Export::plan): as many layers
    // are drawn at once as are halftoned at once.
    static Export::InFlight plan(const slice_data_t& data);
    // The raster and the box the run's layers may cover: the models' box,
    // widened by what the overlays, the colour shell and the supports add
    // around it; the whole raster where layer images are read in.
    static Export::Footprint footprint(const slice_data_t& data);

    slicer_type slicerType = 2;
    const Export::InFlight runPlan;
    const int32_t raftRepeatedCnt;
    const int32_t drawAtOnce;
    // The driver may run this far ahead: one batch drawn while the next is
    // made ready.
    const int32_t maxLead;
    const int32_t keepBelowCnt;

protected:
    void run() override;

private:
    void do_proc();
    // The last layer the driver has finished, in `ready`; with `block`,
    // waits until it has finished `layer`. False once a stop was requested.
    bool layerReady(int layer, bool block, int& ready);
    void draw(DrawMain& drawing, img_data_t& images, int layer);
    // Draws `layer` into its image set on a thread of its own, with
    // `threads` OpenMP threads.
    std::future<void> startDrawing(int layer, int threads);
    void exportLayer(int layer, int lastLayer, const OpacityParams& opacity);
    void setFinished(int layer);

    std::mutex m_lock;
    std::condition_variable m_changed;
    int32_t readyLayer = -1;
    int32_t finishLayer = -1;
    bool m_stop = false;
    bool m_ended = false;
    std::atomic<bool> m_succeeded{false};

    model_data_t& model;
    slice_data_t& slice;
    const opt_data_t& opt;
    std::map<int, QStringList> imagePaths;
    std::map<int, std::array<int, 4>> imageBoxes;
    // Image sets by layer modulo their count.
    std::vector<img_data_t> m_ring;
    // The drawing threads, by layer modulo their count; last, so they end
    // before what they draw with goes.
    std::vector<std::unique_ptr<JobThread>> m_drawers;
};

} // namespace Ambrine
