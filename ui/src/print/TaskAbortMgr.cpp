#include "print/TaskAbortMgr.h"

#include "back/TextMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/ExactType.h"
#include "print/SendTasks.h"
#include "print/TaskSavePrx.h"
#include "print/TaskSliceToQueue.h"
#include "task/TaskMgr.h"
#include "task/TaskSaveFile.h"
#include "task/TaskWebDownloadFile.h"
#include "util/PellMsgDlg.h"

#include <QEventLoop>

#include <climits>
#include <cstdio>

namespace {
using tes::isExactly;

// A manager hears of a start through the event queue, so a task just handed
// to its worker (not yet picked up, or its start not yet delivered) would
// look like none and a close would pass it without the question.
template <typename Worker, typename Task>
void followWorker(Task*& current)
{
    if (!current)
        current = Worker::inst().current();
}

// The question of the slice and layer-send managers. `current` is the
// manager's field: the worker's signals may change it while the box is open.
template <typename Worker, typename Task>
bool askAndStop(Task*& current, const QString& text, bool ask)
{
    Task* remembered = current;
    if (ask) {
        if (PellMsgDlg::question(MainWndPtr::get(), text) != 0)
            return false;
        if (current != remembered)
            return true;
    }
    if (remembered && remembered->canAbort()) {
        Worker::inst().abortTask();
        Worker::inst().waitTask(ULONG_MAX);
    }
    return true;
}
} // namespace

TaskAbortMgr::TaskAbortMgr()
{
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskStarted, this, &TaskAbortMgr::onTaskStarted);
    connect(&worker, &TaskMgr::taskStoped, this, &TaskAbortMgr::onTaskStoped);
}

bool TaskAbortMgr::abortAll()
{
    TaskMgr& worker = TaskMgr::inst();
    if (worker.isBusyRepairTask()) {
        QEventLoop loop;
        connect(&worker, &TaskMgr::taskStoped, &loop, &QEventLoop::quit);
        worker.abortTask();
        if (worker.isBusy())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        return !worker.isBusy();
    }
    followWorker<TaskMgr>(current);
    if (!current)
        return true;
    if (isExactly<TaskSaveFile>(current))
        return questionAbort(TextMgr::get(TextId::SavingFileTaskIsInProgress));
    return abortCom();
}

bool TaskAbortMgr::abortCom()
{
    followWorker<TaskMgr>(current);
    if (!current)
        return true;
    if (isExactly<TaskSendFile>(current))
        return questionAbort(TextMgr::get(TextId::SendFileTaskIsInProgress));
    if (isExactly<TaskWebDownloadFile>(current)) {
        std::printf("abort download web file\n");
        std::fflush(stdout);
        if (current->canAbort()) {
            TaskMgr::inst().abortTask();
            TaskMgr::inst().waitTask(ULONG_MAX);
        }
        return true;
    }
    return true;
}

bool TaskAbortMgr::questionAbort(const QString& text)
{
    TaskBase* remembered = current;
    const bool yes = PellMsgDlg::question(MainWndPtr::get(), text) == 0;
    if (yes && current == remembered && current && current->canAbort()) {
        TaskMgr::inst().abortTask();
        TaskMgr::inst().waitTask(ULONG_MAX);
    }
    return yes;
}

TaskSliceAbortMgr::TaskSliceAbortMgr()
{
    TaskSliceMgr& worker = TaskSliceMgr::inst();
    connect(&worker, &TaskSliceMgr::taskStarted, this, &TaskSliceAbortMgr::onTaskStarted);
    connect(&worker, &TaskSliceMgr::taskStoped, this, &TaskSliceAbortMgr::onTaskStoped);
}

bool TaskSliceAbortMgr::abortAll(bool ask)
{
    followWorker<TaskSliceMgr>(current);
    if (!current)
        return true;
    if (isExactly<TaskSavePrx>(current) || isExactly<TaskSliceToQueue>(current))
        return questionAbort(TextMgr::get(TextId::SliceTaskIsInProgressDo), ask);
    return abortCom();
}

bool TaskSliceAbortMgr::abortForClose(bool ask)
{
    if (!abortAll(ask))
        return false;
    // Still current: the stopped task's end waits in the event queue. A task
    // that ended while the question was open has had its end shown already.
    closingEnd = current != nullptr;
    return true;
}

bool TaskSliceAbortMgr::questionAbort(const QString& text, bool ask)
{
    return askAndStop<TaskSliceMgr>(current, text, ask);
}

TaskSendLayerAbortMgr::TaskSendLayerAbortMgr()
{
    TaskSendLayerMgr& worker = TaskSendLayerMgr::inst();
    connect(&worker, &TaskSendLayerMgr::taskStarted, this, &TaskSendLayerAbortMgr::onTaskStarted);
    connect(&worker, &TaskSendLayerMgr::taskStoped, this, &TaskSendLayerAbortMgr::onTaskStoped);
}

bool TaskSendLayerAbortMgr::abortAll(bool ask)
{
    followWorker<TaskSendLayerMgr>(current);
    if (!current)
        return true;
    return abortCom(ask);
}

bool TaskSendLayerAbortMgr::abortCom(bool ask)
{
    if (!current || !isExactly<TaskSendLayerFiles>(current))
        return true;
    return questionAbort(TextMgr::get(TextId::SendFileTaskIsInProgress), ask);
}

bool TaskSendLayerAbortMgr::questionAbort(const QString& text, bool ask)
{
    return askAndStop<TaskSendLayerMgr>(current, text, ask);
}

#include "moc_TaskAbortMgr.cpp"
