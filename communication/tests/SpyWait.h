#pragma once
// QSignalSpy::wait only counts emissions after it starts, so a signal that
// came from another thread just before would be missed: wait on the count.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

namespace comtest {

inline bool waitForCount(QSignalSpy& spy, int count = 1, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < timeoutMs)
        spy.wait(50);
    return spy.count() >= count;
}

// Polls `done`, serving this thread's events meanwhile.
template <typename Done>
bool waitUntil(Done done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

} // namespace comtest
