#include <com/ComCmd.h>
#include <com/ComCmdQue.h>
#include <com/WaitEvent.h>

#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

namespace com {

bool WaitEvent::get() const
{
    QReadLocker locker(&m_lock);
    return m_flag;
}

void WaitEvent::set(bool value)
{
    QWriteLocker locker(&m_lock);
    if (value != m_flag && value)
        m_cond.wakeAll();
    m_flag = value;
}

void WaitEvent::waitTrue(unsigned long timeMs)
{
    QReadLocker locker(&m_lock);
    if (!m_flag)
        m_cond.wait(&m_lock, timeMs);
}

void ComCmdQue::pushBack(const QSharedPointer<ComCmd>& cmd, int priority, bool dropIfSame)
{
    QMutexLocker locker(&m_mutex);
    if (dropIfSame) {
        for (const QueItem& item : m_items) {
            if (cmd->isSame(item.cmd.data()) && item.priority <= priority)
                return;
        }
    }
    auto point = m_items.end();
    while (point != m_items.begin() && std::prev(point)->priority > priority)
        --point;
    m_items.insert(point, QueItem{cmd, priority});
    m_cond.wakeOne();
}

QSharedPointer<ComCmd> ComCmdQue::popFront(unsigned long timeMs)
{
    QMutexLocker locker(&m_mutex);
    // Waiting with commands already queued would hold each of them for the
    // whole wait (a push made while the thread ran the last one woke nobody).
    if (m_items.empty() && !m_woken)
        m_cond.wait(&m_mutex, timeMs);
    m_woken = false;
    if (m_items.empty())
        return {};
    QSharedPointer<ComCmd> cmd = m_items.front().cmd;
    m_items.pop_front();
    return cmd;
}

void ComCmdQue::wake()
{
    QMutexLocker locker(&m_mutex);
    m_woken = true;
    m_cond.wakeAll();
}

void ComCmdQue::clear()
{
    std::list<QueItem> dropped;
    {
        QMutexLocker locker(&m_mutex);
        dropped.swap(m_items);
    }
    // Commands are deleted outside the lock.
}

int ComCmdQue::size() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_items.size());
}

} // namespace com
