#pragma once

#include <QReadWriteLock>
#include <QWaitCondition>

#include <cstdint>

// A flag that other threads can wait on until it is true (a worker's
// "context ready", a thread's start request). Waits behave as DblEvent's.
class WaitEvent
{
public:
    explicit WaitEvent(bool initial);
    WaitEvent(const WaitEvent&) = delete;
    WaitEvent& operator=(const WaitEvent&) = delete;

    bool get() const;
    // Setting true wakes every waiter; setting false wakes nobody.
    void set(bool value);
    void waitTrue(unsigned long timeoutMs);

private:
    bool m_flag;
    mutable QReadWriteLock m_lock;
    QWaitCondition m_cond;
    std::uint64_t m_toTrue = 0;
};
