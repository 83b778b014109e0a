#pragma once

#include "slice/BraCaller.h"
#include "slice/Engine.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Ambrine {

// Runs the engine program through one reused BraCaller and polls it until it
// ends. slice() runs on one thread; abortSlice(), sliceCurrentLayer() and
// clearCurrentLayer() may be called from any thread. getEstimateResult() only
// while no slice() runs.
class BraEngine : public Engine {
public:
    BraEngine() = default;

    int slice(const SliceParamPath& paths) override;

    // An outside stop flag, owned by the caller and outliving slice().
    void setAbortFlag(const std::atomic<bool>* flag) { m_abortFlag = flag; }
    int abortSlice();
    // The current layer into `layer`; returns the layer count.
    int sliceCurrentLayer(int& layer) const;
    // Zeroes both counters; returns the previous layer count.
    int clearCurrentLayer();
    void getEstimateResult(std::vector<std::int64_t>& cmykwts, std::vector<std::int32_t>& channel,
                           std::vector<std::int32_t>& interval) const;

private:
    int beginSlice(const SliceParamPath& paths);
    bool monitorSlice(int begin, int end);
    bool isAbortRequested() const;
    void zeroCounters();

    BraCaller m_caller;
    const std::atomic<bool>* m_abortFlag = nullptr;
    std::atomic<std::int32_t> m_currentLayer{0};
    std::atomic<std::int32_t> m_totalLayers{0};
    std::vector<std::int64_t> m_cmykwtsResult;
    std::vector<std::int32_t> m_channelResult;
    std::vector<std::int32_t> m_channelIntervalResult;
};

} // namespace Ambrine
