#pragma once
// Boolean event: set(true) wakes every waiter; waitTrue waits once, at most
// the given milliseconds (ULONG_MAX: no limit), and does not report why it
// returned.

#include <QReadWriteLock>
#include <QWaitCondition>

namespace com {

class WaitEvent {
public:
    explicit WaitEvent(bool initial) : m_flag(initial) {}

    bool get() const;
    void set(bool value);
    void waitTrue(unsigned long timeMs);

private:
    bool m_flag;
    mutable QReadWriteLock m_lock;
    QWaitCondition m_cond;
};

} // namespace com
