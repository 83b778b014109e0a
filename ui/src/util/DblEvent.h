#pragma once

#include <QReadWriteLock>
#include <QWaitCondition>

#include <cstdint>

// A two-state flag that other threads can wait on, for either state. The task
// workers keep their busy state in one. A wait returns when the flag has the
// awaited value, when it took that value at any moment since the wait began
// (even if it has changed back since), or at the time-out; a spurious wake-up
// never ends it. The time-out is in milliseconds; ULONG_MAX (-1) waits
// without limit. Neither copied nor moved.
class DblEvent
{
public:
    explicit DblEvent(bool initial);
    DblEvent(const DblEvent&) = delete;
    DblEvent& operator=(const DblEvent&) = delete;

    bool get() const;
    // Wakes the waiters of the new value; setting the current value does nothing.
    void set(bool value);
    void waitTrue(unsigned long timeoutMs);
    // Waits for false.
    void waitFlse(unsigned long timeoutMs);

private:
    void waitFor(bool value, unsigned long timeoutMs);

    bool m_flag;
    mutable QReadWriteLock m_lock;
    QWaitCondition m_trueCond;
    QWaitCondition m_falseCond;
    // How often the flag became true and false; a waiter compares them to
    // tell a real change from a spurious wake-up.
    std::uint64_t m_toTrue = 0;
    std::uint64_t m_toFalse = 0;
};
