/*
 * Keeps the general worker busy with a polling task between startBlocking and finishBlocking, so a
 * test can act meanwhile.
 */
#include "WorkerFixture.h"

#include "task/TaskMgr.h"
#include "EventWait.h"

#include <QTest>
#include <QThread>

namespace wstest {

void BlockingTask::run()
{
    m_started = true;
    while (!m_release)
        QThread::msleep(5);
    // Both flags are cleared on the way out so the same object can be started again.
    m_release = false;
    m_started = false;
}

bool startBlocking(BlockingTask& task)
{
    if (!TaskMgr::inst().doTask(&task))
        return false;
    return QTest::qWaitFor([&] { return task.started(); }, uitest::kEventWaitMs);
}

bool finishBlocking(BlockingTask& task)
{
    task.release();
    return QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs);
}

} // namespace wstest
