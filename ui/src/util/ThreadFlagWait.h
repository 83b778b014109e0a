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

// The state both waitable flags keep: the flag, and for each value a
// condition and a count of how often the flag took it.
class WaitableFlag
{
public:
    explicit WaitableFlag(bool initial) : m_flag(initial) {}
    WaitableFlag(const WaitableFlag&) = delete;
    WaitableFlag& operator=(const WaitableFlag&) = delete;

    bool get() const
    {
        QReadLocker locker(&m_lock);
        return m_flag;
    }

    // Wakes the waiters of the new value; setting the current value does nothing.
    void set(bool value)
    {
        QWriteLocker locker(&m_lock);
        if (value == m_flag)
            return;
        m_flag = value;
        ++m_changes[value];
        m_conds[value].wakeAll();
    }

    void waitFor(bool value, unsigned long timeoutMs)
    {
        waitForFlag(m_lock, m_conds[value], m_flag, value, m_changes[value], timeoutMs);
    }

private:
    bool m_flag;
    mutable QReadWriteLock m_lock;
    QWaitCondition m_conds[2];        // [false], [true]
    std::uint64_t m_changes[2] = {0, 0};
};

} // namespace tes::detail
