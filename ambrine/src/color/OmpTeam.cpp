#include "color/OmpTeam.h"

#include <omp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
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
    std::vector<pid_t> ids;
    probes.reserve(size_t(wanted - 1));
    ids.reserve(size_t(wanted - 1));
    // The probes stay alive until the last is started, so they count
    // together as the team's threads will.
    try {
        for (int i = 1; i < wanted; ++i)
            probes.emplace_back([&] {
                std::unique_lock<std::mutex> lock(mutex);
                ids.push_back(pid_t(syscall(SYS_gettid)));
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
    // A join returns before the kernel has released the thread: until it
    // has, the thread still counts against the process limit, and the
    // team's first start could be refused (which ends the process in the
    // OpenMP runtime). A released thread leaves its task folder.
    for (const pid_t id : ids) {
        const std::string task = "/proc/self/task/" + std::to_string(id);
        while (access(task.c_str(), F_OK) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return int(probes.size()) + 1;
}

int startableThreads(int wanted)
{
    const std::unique_lock<std::mutex> lock = lockThreadStarts();
    return startableTeam(std::max(0, wanted) + 1) - 1;
}

void useOmpThreads(int wanted)
{
    wanted = std::max(1, wanted);
    // A team the runtime sizes down by load would start its threads again
    // when the load falls.
    omp_set_dynamic(0);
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
    // A smaller team ends the runtime's spare threads, which a larger one
    // would have to start again: the team only ever shrinks.
    t_team = std::min(wanted, t_team);
    omp_set_num_threads(t_team);
}

void keepLoopsSerial() { omp_set_num_threads(1); }

void setUpOmpRuntime()
{
    // Nested regions would start teams of their own that no one sized.
    omp_set_max_active_levels(1);
}

} // namespace Ambrine
