#pragma once

// The layer image thread: follows the run driver one layer behind during
// post-processing, draws each finished layer's images, exports the layer
// below (halftoning and layer files) and prints one "slice:" line per file.
// The two threads meet only through two layer counters.

#include "color/HalftoneTypes.h"

#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace Ambrine {

struct model_data_t;
struct opt_data_t;
struct slice_data_t;
struct slicer_config_t;

using slicer_type = int32_t;

class ImgProcThd : public QThread {
public:
    ImgProcThd(model_data_t& models, slice_data_t& data, const opt_data_t& options);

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

    slicer_type slicerType = 2;
    const int32_t raftRepeatedCnt;
    const int32_t maxLead = 2;
    const int32_t keepBelowCnt;

protected:
    void run() override;

private:
    void do_proc();
    // Next layer the driver has finished, or -1 once a stop was requested.
    bool waitForReadyLayer();
    void draw(int layer, int exported);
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
};

} // namespace Ambrine
