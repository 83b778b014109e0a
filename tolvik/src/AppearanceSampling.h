#pragma once
// Appearance sampling of the transfer: the fan-out of work items over up to
// 16 threads, the nearest source point of every target vertex, and the
// source points, UVs, colours and material of every target face.

#include "ComponentUnion.h"
#include "ProjectionSurface.h"
#include "ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace repairappearance {

// Runs work(i) for every i below count in chunks of 256 on up to 16
// threads. The predicate is called only on the calling thread; false stops
// the workers at their next item. Rethrows the first exception of any item;
// a thread that cannot start throws tessaro::ThreadStartFailure.
template <class Work>
bool parallel(std::uint64_t count, const std::function<bool(double)>& progress, const Work& work)
{
    constexpr std::uint64_t chunk = 256;
    const std::uint64_t hardware = std::max<std::uint64_t>(1, std::thread::hardware_concurrency());
    const std::uint64_t workers = std::min<std::uint64_t>({hardware, 16, std::max<std::uint64_t>((count + chunk - 1) / chunk, 1)});
    std::atomic<std::uint64_t> next{0}, done{0}, finished{0};
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable allDone;
    std::exception_ptr failure;

    // Declared after what the workers use: a failed start, or a progress
    // call that throws, stops and joins them before any of it goes.
    tessaro::ThreadGroup threads([&cancelled] { cancelled.store(true); }, workers);
    for (std::uint64_t t = 0; t < workers; ++t)
        threads.start([&] {
            try {
                while (!cancelled.load()) {
                    const std::uint64_t start = next.fetch_add(chunk);
                    if (start >= count)
                        break;
                    const std::uint64_t end = std::min(start + chunk, count);
                    for (std::uint64_t i = start; i < end; ++i) {
                        if (cancelled.load())
                            break;
                        work(i);
                    }
                    done.fetch_add(end - start);
                }
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                cancelled.store(true);
            }
            {
                // Counted under the lock, so that the wait below cannot miss it.
                const std::lock_guard<std::mutex> lock(mutex);
                finished.fetch_add(1);
            }
            allDone.notify_one();
        });
    const auto allFinished = [&] { return finished.load() >= workers; };
    while (!allFinished()) {
        const double fraction = count ? double(done.load()) / double(count) : 0.0;
        if (!cancelled.load() && !progress(fraction))
            cancelled.store(true);
        // Woken by the last worker: the call ends with the work, not at the next report.
        std::unique_lock<std::mutex> lock(mutex);
        allDone.wait_for(lock, std::chrono::milliseconds(50), allFinished);
    }
    threads.join();
    if (failure)
        std::rethrow_exception(failure);
    if (cancelled.load())
        return false;
    return progress(1.0);
}

// The face counters of the per-face phase, in TransferStats order.
struct SamplingCounters {
    std::atomic<std::uint64_t> seamFaces{0};
    std::atomic<std::uint64_t> boundedFallbacks{0};
    std::atomic<std::uint64_t> normalMismatches{0};
    std::atomic<std::uint64_t> localSeamFaces{0};
    std::atomic<std::uint64_t> patchLimitHits{0};
    std::atomic<std::uint64_t> directionalFaces{0};
    std::atomic<std::uint64_t> normalCorrections{0};
    std::atomic<std::uint64_t> planarFallbacks{0};
    std::atomic<std::uint64_t> guidedFaces{0};
    std::atomic<std::uint64_t> componentCorrections{0};
    std::atomic<std::uint64_t> backsideFaces{0};
    std::atomic<std::uint64_t> lowConfidenceFaces{0};

    void copyTo(TransferStats& stats) const;
};

// What the two phases share. The target's corner arrays are prepared by
// the transfer driver; each face item writes only its own entries.
struct SamplingContext {
    const repairwire::Mesh& source;
    const Surface& surface;
    repairwire::Mesh& target;
    std::vector<Hit>& nearest;
    const ProjectionGuide* guide = nullptr;
    const Surface* guideSurface = nullptr;
    double distanceBound = std::numeric_limits<double>::infinity();
    SamplingCounters& counters;
};

void sampleVertex(const SamplingContext& context, std::uint64_t vertex);
void sampleFace(const SamplingContext& context, std::uint64_t face);

} // namespace repairappearance
