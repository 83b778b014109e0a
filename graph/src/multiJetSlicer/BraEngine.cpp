/*
 * Runs one slicing job from start to return code. slice starts the child through m_caller, stays
 * in monitorSlice until the child ends or an abort is seen, then checks how it exited. The result
 * is 0 on success, 1 on an abort, 3 when the child cannot start, the caller's code on an abnormal
 * exit and -1 on an unexpected exception. Layer counters are zeroed on every failure path after
 * the start check, so no stale progress remains.
 */
#include "slice/BraEngine.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace Ambrine {

namespace {
void printLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int BraEngine::slice(const SliceParamPath& paths)
{
    if (isAbortRequested())
        return 1;
    // Clears a stop left from an earlier run. A terminal call made before this line is therefore
    // forgotten, while the external abort flag was tested just above and is tested again in each
    // poll.
    m_terminated = false;
    zeroCounters();
    try {
        // The inner block turns a failed start into its own code; exceptions from later steps go
        // to the outer handlers, which also kill the child.
        try {
            beginSlice(paths);
        } catch (const Exception& e) {
            printLine(e.what());
            zeroCounters();
            return e.code();
        }
        if (!monitorSlice(m_rangeBegin, m_rangeEnd)) {
            printLine("monitorslice fail");
            zeroCounters();
            return 1;
        }
        // monitorSlice returns true for any end of the child, good or bad, so the exit itself must
        // be checked here.
        if (!m_caller.isNormalExit()) {
            const int result = m_caller.getSliceReturnValue();
            printLine("unnormal exit");
            zeroCounters();
            return result;
        }
        // Rounding down in monitorSlice can leave the last report short of the end, so success
        // reports the end of the range explicitly.
        if (m_callback)
            m_callback(m_rangeEnd, m_userData);
        return 0;
    } catch (const std::exception& e) {
        printLine(e.what());
    } catch (...) {
        printLine("Unknown Exception While Slicing!");
    }
    // The child may still run after an unexpected failure; a job that has
    // failed must not keep writing into its slice folder.
    try {
        // Killing may itself throw; that is swallowed so the caller still gets -1.
        m_caller.terminal();
    } catch (...) {
    }
    zeroCounters();
    return -1;
}

int BraEngine::beginSlice(const SliceParamPath& paths)
{
    if (m_caller.start(paths) != 0)
        throw Exception(3, "braslicer Caller Start Fail!");
    return 0;
}

bool BraEngine::monitorSlice(int begin, int end)
{
    float last = 0.0f;
    const double span = static_cast<double>(end) - static_cast<double>(begin);
    const double base = begin;
    float percent = 0.0f;
    int layer = 0;
    int layers = 0;
    std::vector<std::int64_t> cmykwts;
    std::vector<std::int32_t> channel;
    std::vector<std::int32_t> interval;
    for (bool first = true;; first = false) {
        if (!first)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // isRunning can block while it waits for output, which bounds how quickly an abort is
        // noticed. After the child exits it returns true once more, so the final results pass
        // through the copies below before the loop ends.
        if (!m_caller.isRunning(percent, layer, layers, cmykwts, channel, interval))
            return true;
        if (m_terminated || isAbortRequested()) {
            // terminal waits for the child to end, so nothing is still being written when slice
            // returns 1.
            m_caller.terminal();
            zeroCounters();
            m_cmykwtsResult.clear();
            m_channelResult.clear();
            m_channelIntervalResult.clear();
            return false;
        }
        m_currentLayer.exchange(layer);
        m_totalLayers.exchange(layers);
        if (cmykwts.size() == 7)
            m_cmykwtsResult = cmykwts;
        m_channelResult = channel;
        m_channelIntervalResult = interval;
        if (m_callback) {
            // Maps percent into the caller's range: with begin 20 and end 80, 50 percent gives 0.5
            // * 60 + 20 = 50.
            const auto x = static_cast<float>(percent * 0.01 * span + base);
            if (x > last) {
                // Keeping the whole part means reports never go down, though one number can
                // repeat: 50.2 and 50.7 both report 50.
                last = static_cast<float>(static_cast<int>(x));
                m_callback(static_cast<int>(last), m_userData);
            }
        }
    }
}

bool BraEngine::isAbortRequested() const
{
    // The flag is optional; without one, only terminal can stop the run.
    return m_abortFlag && m_abortFlag->load();
}

void BraEngine::zeroCounters()
{
    m_currentLayer.exchange(0);
    m_totalLayers.exchange(0);
}

int BraEngine::abortSlice()
{
    return terminal();
}

int BraEngine::sliceCurrentLayer(int& layer) const
{
    // The current layer goes out through the parameter, the total through the return value.
    layer = m_currentLayer.load();
    return m_totalLayers.load();
}

int BraEngine::clearCurrentLayer()
{
    m_currentLayer.exchange(0);
    const int previous = m_totalLayers.exchange(0);
    // The caller's counters must be cleared as well, or the next poll would copy the old ones
    // back.
    m_caller.clearCurrLayer();
    return previous;
}

void BraEngine::getEstimateResult(std::vector<std::int64_t>& cmykwts, std::vector<std::int32_t>& channel,
                                  std::vector<std::int32_t>& interval) const
{
    cmykwts = m_cmykwtsResult;
    channel = m_channelResult;
    interval = m_channelIntervalResult;
}

} // namespace Ambrine
