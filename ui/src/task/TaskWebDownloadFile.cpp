/*
 * Keeps a worker occupied while a download runs elsewhere: run() polls atomic members that other
 * threads may set, until the download is finished or aborted.
 */
#include "task/TaskWebDownloadFile.h"

#include "back/TextMgr.h"

#include <QThread>

void TaskWebDownloadFile::setArgs()
{
    m_percent = 0;
    m_finished = false;
    m_aborted = false;
}

void TaskWebDownloadFile::setPercent(int percent) { m_percent = percent; }
void TaskWebDownloadFile::setFinished(bool finished) { m_finished = finished; }
void TaskWebDownloadFile::abort() { m_aborted = true; }
QString TaskWebDownloadFile::description() { return TextMgr::get(TextId::DownloadTheRecommendedModelFile); }

void TaskWebDownloadFile::updateCall(int percent, void* user)
{
    auto* task = static_cast<TaskWebDownloadFile*>(user);
    TaskStatus status;
    status.percent = percent;
    status.text = task->description();
    emit task->updated(status);
}

void TaskWebDownloadFile::run()
{
    updateCall(0, this);
    // Finished is tested first: if both flags are set by the next pass, the run ends without
    // emitting aborted.
    while (!m_finished) {
        if (m_aborted) {
            emit aborted();
            return;
        }
        updateCall(m_percent, this);
        QThread::msleep(20);
    }
}

#include "moc_TaskWebDownloadFile.cpp"
