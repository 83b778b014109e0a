/*
 * Holds the current job and a bounded queue of finished ones, handed between threads under one
 * mutex.
 */
#include "logging/DiagnosticJobHolder.h"

namespace tes::slice {

namespace {
constexpr std::size_t kMaxCompletions = 128;
}

void DiagnosticJobHolder::setDiagnosticJob(const JobPtr& job)
{
    std::lock_guard lock(m_mutex);
    m_job = job;
}

JobPtr DiagnosticJobHolder::diagnosticJob() const
{
    std::lock_guard lock(m_mutex);
    return m_job;
}

void DiagnosticJobHolder::pushDiagnosticCompletion(const JobPtr& job)
{
    try {
        std::lock_guard lock(m_mutex);
        if (m_completions.size() >= kMaxCompletions) {
            m_completions.pop_front();
            ++m_dropped;
        }
        m_completions.push_back(job);
    } catch (...) {
    }
}

JobPtr DiagnosticJobHolder::takeDiagnosticCompletion()
{
    try {
        std::lock_guard lock(m_mutex);
        // Dropped jobs were the oldest, so their takes come first and return empty, keeping the
        // nth take matched to the nth push: after 130 pushes, two takes are empty and the third
        // yields job 3.
        if (m_dropped > 0) {
            --m_dropped;
            return {};
        }
        if (m_completions.empty())
            return {};
        JobPtr job = std::move(m_completions.front());
        m_completions.pop_front();
        return job;
    } catch (...) {
        return {};
    }
}

} // namespace tes::slice
