#pragma once
// QSignalSpy::wait only counts emissions after it starts, so a signal that
// came from another thread just before would be missed: wait on the count.

#include <QElapsedTimer>
#include <QSignalSpy>

namespace comtest {

inline bool waitForCount(QSignalSpy& spy, int count = 1, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < timeoutMs)
        spy.wait(50);
    return spy.count() >= count;
}

} // namespace comtest
