#pragma once

#include "logging/SliceJob.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace tes::slice {

// Mix-in base of every task class: the job the task reports to, read by the
// worker that makes it the thread's active job for the run, and a queue of at
// most 128 finished jobs on their way back to the GUI thread. The worker's
// `diagnosticCompletionReady` slot pushes; the task-end slot takes, so every
// take pairs with the push of the same task end, even after an overflow.
class DiagnosticJobHolder {
public:
    DiagnosticJobHolder() = default;
    DiagnosticJobHolder(const DiagnosticJobHolder&) = delete;
    DiagnosticJobHolder& operator=(const DiagnosticJobHolder&) = delete;

    void setDiagnosticJob(const JobPtr& job);
    JobPtr diagnosticJob() const;
    void pushDiagnosticCompletion(const JobPtr& job);
    // The oldest finished job; empty for the take that pairs with a dropped push.
    JobPtr takeDiagnosticCompletion();

private:
    mutable std::mutex m_mutex;
    JobPtr m_job;
    std::deque<JobPtr> m_completions;
    std::uint64_t m_dropped = 0;
};

} // namespace tes::slice
