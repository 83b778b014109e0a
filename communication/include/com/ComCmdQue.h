#pragma once
// Priority queue of the link thread; a smaller priority number is served
// earlier, equal priorities first in, first out.

#include <QMutex>
#include <QSharedPointer>
#include <QWaitCondition>

#include <list>

namespace com {

class ComCmd;

class ComCmdQue {
public:
    struct QueItem {
        QSharedPointer<ComCmd> cmd;
        int priority = 0;
    };

    // With dropIfSame, a command is dropped when one of the same class with a
    // priority number not above its own is already queued.
    void pushBack(const QSharedPointer<ComCmd>& cmd, int priority, bool dropIfSame);
    // Waits up to timeMs (ended early only by a push), then takes the head;
    // null when empty.
    QSharedPointer<ComCmd> popFront(unsigned long timeMs);
    // Ends the current or the next wait of popFront at once, so the link
    // thread sees a disconnect without waiting out its poll.
    void wake();
    void clear();
    int size() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    std::list<QueItem> m_items;
    bool m_woken = false;
};

} // namespace com
