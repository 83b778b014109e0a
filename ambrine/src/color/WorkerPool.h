#pragma once

// Worker threads of the halftoner that wait asleep between jobs. OpenMP's
// workers spin for milliseconds after every parallel loop; on a loaded
// machine they take the cores the layer thread needs next, and the
// halftoner runs a dozen short loops per layer.

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Ambrine {

class WorkerPool {
public:
    // threads <= 0: one per hardware thread (the caller counts as one). A
    // worker that cannot start throws std::system_error, the others ended.
    explicit WorkerPool(int threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that may run a job at once, the caller included.
    int size() const { return int(m_threads.size()) + 1; }

    // Calls fn(index, worker) for every index in [0, count), in chunks of
    // `grain` indices, on the workers and the calling thread; worker is 0
    // for the caller and below size() otherwise, and no two calls at one
    // time share a worker number. Returns when every call has returned; the
    // first exception thrown by a call is rethrown here. Not re-entrant.
    void forEach(long count, const std::function<void(long, int)>& fn, long grain = 1);

private:
    struct Job;
    void work(int worker);
    void stop(); // ends and joins the workers
    static void runChunks(Job& job, int worker);

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    std::shared_ptr<Job> m_job;
    unsigned long m_generation = 0;
    bool m_isStopping = false;
};

} // namespace Ambrine
