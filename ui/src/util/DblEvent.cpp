#include "util/DblEvent.h"

#include "util/ThreadFlagWait.h"

DblEvent::DblEvent(bool initial)
    : m_flag(initial)
{
}

bool DblEvent::get() const
{
    QReadLocker locker(&m_lock);
    return m_flag;
}

void DblEvent::set(bool value)
{
    QWriteLocker locker(&m_lock);
    if (value == m_flag)
        return;
    m_flag = value;
    if (value) {
        ++m_toTrue;
        m_trueCond.wakeAll();
    } else {
        ++m_toFalse;
        m_falseCond.wakeAll();
    }
}

void DblEvent::waitTrue(unsigned long timeoutMs)
{
    tes::detail::waitForFlag(m_lock, m_trueCond, m_flag, true, m_toTrue, timeoutMs);
}

void DblEvent::waitFlse(unsigned long timeoutMs)
{
    tes::detail::waitForFlag(m_lock, m_falseCond, m_flag, false, m_toFalse, timeoutMs);
}
