#include "color/OmpTeam.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Ambrine {

namespace {

thread_local int t_team = 0; // 0: no team yet
// One team is sized and started at a time, so two threads never count the
// same free threads.
std::mutex s_starting;

} // namespace

std::unique_lock<std::mutex> lockThreadStarts() { return std::unique_lock<std::mutex>(s_starting); }

int startableTeam(int wanted)
{
    wanted = std::max(1, wanted);
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::thread> probes;
    probes.reserve(size_t(wanted - 1));
    // The probes stay alive until the last is started, so they count
    // together as the team's threads will.
    try {
        for (int i = 1; i < wanted; ++i)
            probes.emplace_back([&] {
                std::unique_lock<std::mutex> lock(mutex);
                released.wait(lock, [&] { return release; });
            });
    } catch (const std::system_error&) {
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    for (std::thread& t : probes)
        t.join();
    return int(probes.size()) + 1;
}

void useOmpThreads(int wanted)
{
    wanted = std::max(1, wanted);
    if (t_team == 0) {
        const std::unique_lock<std::mutex> lock = lockThreadStarts();
        const int team = startableTeam(wanted);
        omp_set_num_threads(team);
        // A region starts the team's threads now, while they are free; the
        // runtime keeps them for this thread's later loops.
        std::atomic<int> joined{0};
#pragma omp parallel
        joined.fetch_add(1, std::memory_order_relaxed);
        t_team = std::max(1, joined.load());
    }
    omp_set_num_threads(std::min(wanted, t_team));
}

} // namespace Ambrine
