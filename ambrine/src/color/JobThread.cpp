/*
 * Runs queued jobs one at a time on its own thread: post appends under m_mutex and wakes loop,
 * which empties the queue before it obeys m_isStopping, so the destructor blocks until waiting
 * jobs are done.
 */
#include "color/JobThread.h"

#include "color/OmpTeam.h"

namespace Ambrine {

JobThread::JobThread(int ompThreads)
{
    std::promise<void> teamStarted;
    std::future<void> started = teamStarted.get_future();
    std::unique_lock<std::mutex> starting = lockThreadStarts();
    m_thread = std::thread([this, ompThreads, &teamStarted] {
        if (ompThreads > 0) {
            try {
                useOmpThreads(ompThreads);
            } catch (...) {
                // Without memory for the count, the first job tries again.
            }
        } else {
            keepLoopsSerial();
        }
        teamStarted.set_value();
        loop();
    });
    // Must precede the wait: useOmpThreads on the new thread may take this same lock, and holding
    // it here would deadlock both.
    starting.unlock();
    started.wait();
}

JobThread::~JobThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void JobThread::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void JobThread::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_isStopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, nothing left
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job(); // a packaged task: its exception goes to its future
        // Destroys the job's captures before relocking; left to the end of the scope, they would
        // be destroyed with m_mutex held.
        job = nullptr;
        lock.lock();
    }
}

} // namespace Ambrine
