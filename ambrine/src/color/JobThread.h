#pragma once

// One thread kept for a whole run that runs the jobs given to it, one after
// another in the order given. The layer pipeline's jobs (drawing a layer,
// halftoning it into its file) each used to start a thread of their own,
// some 1,500 thread starts per run.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace Ambrine {

class JobThread {
public:
    // ompThreads > 0: the thread's OpenMP team, sized to what the system
    // lets start (OmpTeam.h), is started before the constructor returns, so
    // no other thread of the caller's starts in between.
    explicit JobThread(int ompThreads = 0);
    // Runs the jobs still waiting, then ends the thread.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Queues fn; its result or exception arrives through the future. Unlike
    // std::async's, the future does not wait when destroyed.
    template <typename Fn>
    auto run(Fn&& fn) -> std::future<std::invoke_result_t<std::decay_t<Fn>&>>
    {
        using Result = std::invoke_result_t<std::decay_t<Fn>&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Fn>(fn));
        std::future<Result> result = task->get_future();
        post([task] { (*task)(); });
        return result;
    }

private:
    void post(std::function<void()> job);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_isStopping = false;
    std::thread m_thread; // last: started once the rest is there
};

} // namespace Ambrine
