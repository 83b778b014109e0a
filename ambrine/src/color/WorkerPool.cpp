#include "color/WorkerPool.h"

#include "color/OmpTeam.h"
#include "color/SystemLimits.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace Ambrine {

struct WorkerPool::Job {
    const std::function<void(long, int)>* fn = nullptr;
    long count = 0, grain = 1;
    std::atomic<long> next{0}, finished{0};
    std::mutex errorMutex;
    std::exception_ptr error;
    WorkerPool* pool = nullptr;
};

WorkerPool::WorkerPool(int threads)
{
    if (threads <= 0)
        threads = limits::allowedCores();
    m_threads.reserve(size_t(threads - 1));
    try {
        for (int w = 1; w < threads; ++w)
            m_threads.emplace_back([this, w] { work(w); });
    } catch (const std::system_error& e) {
        // No memory or threads left: the workers started are ended, never
        // left joinable, and the run fails with its error.
        stop();
        throw std::system_error(e.code(), "halftoner worker thread could not start");
    } catch (...) {
        stop();
        throw;
    }
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

void WorkerPool::runChunks(Job& job, int worker)
{
    for (;;) {
        const long first = job.next.fetch_add(job.grain);
        if (first >= job.count)
            return;
        const long last = std::min(job.count, first + job.grain);
        try {
            for (long i = first; i < last; ++i)
                (*job.fn)(i, worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(job.errorMutex);
            if (!job.error)
                job.error = std::current_exception();
        }
        if (job.finished.fetch_add(last - first) + (last - first) == job.count) {
            std::lock_guard<std::mutex> lock(job.pool->m_mutex);
            job.pool->m_done.notify_all();
        }
    }
}

void WorkerPool::work(int worker)
{
    // A job's parallel loops stay on its worker: the pool is the team.
    keepLoopsSerial();
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_isStopping || m_generation != seen; });
        if (m_isStopping)
            return;
        seen = m_generation;
        // A worker that wakes late holds on to its own job: its indices are
        // all claimed by then, and it never touches the next job's.
        std::shared_ptr<Job> job = m_job;
        if (!job)
            continue; // done before this worker woke
        lock.unlock();
        runChunks(*job, worker);
        lock.lock();
    }
}

void WorkerPool::forEach(long count, const std::function<void(long, int)>& fn, long grain)
{
    if (count <= 0)
        return;
    grain = std::max(1L, grain);
    if (m_threads.empty() || count <= grain) {
        for (long i = 0; i < count; ++i)
            fn(i, 0);
        return;
    }
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    job->count = count;
    job->grain = grain;
    job->pool = this;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = job;
        ++m_generation;
    }
    m_wake.notify_all();
    runChunks(*job, 0);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return job->finished.load() == job->count; });
        m_job.reset();
    }
    if (job->error)
        std::rethrow_exception(job->error);
}

} // namespace Ambrine
