#include "util/WaitEvent.h"

#include "util/ThreadFlagWait.h"

WaitEvent::WaitEvent(bool initial)
    : m_flag(initial)
{
}

bool WaitEvent::get() const
{
    QReadLocker locker(&m_lock);
    return m_flag;
}

void WaitEvent::set(bool value)
{
    QWriteLocker locker(&m_lock);
    if (value == m_flag)
        return;
    m_flag = value;
    if (value) {
        ++m_toTrue;
        m_cond.wakeAll();
    }
}

void WaitEvent::waitTrue(unsigned long timeoutMs)
{
    tes::detail::waitForFlag(m_lock, m_cond, m_flag, true, m_toTrue, timeoutMs);
}
