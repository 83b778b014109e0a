#pragma once

#include <QDeadlineTimer>
#include <QReadWriteLock>
#include <QWaitCondition>

#include <climits>
#include <cstdint>

namespace tes::detail {

// Waits, holding `lock` for reading, until `flag` equals `value`, `changes`
// moved on from its value at the start, or the time-out passes.
inline void waitForFlag(QReadWriteLock& lock, QWaitCondition& cond, const bool& flag, bool value,
                        const std::uint64_t& changes, unsigned long timeoutMs)
{
    QReadLocker locker(&lock);
    if (flag == value)
        return;
    const std::uint64_t start = changes;
    const QDeadlineTimer deadline = timeoutMs == ULONG_MAX
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(qint64(timeoutMs));
    while (flag != value && changes == start) {
        if (!cond.wait(&lock, deadline))
            return; // timed out
    }
}

} // namespace tes::detail
