#pragma once

// The worker threads that run tasks, one task at a time and no queue:
// TaskMgr for general tasks, TaskSliceMgr for slice tasks (a second
// instance, reportInst(), for the estimate report) and TaskSendLayerMgr
// for layer sending. Each owns an OpenGL context sharing with the
// application's global one, so tasks can make buffers and textures the view
// draws. Every signal is emitted on the worker thread.

#include "task/TaskBase.h"
#include "task/TaskTypes.h"
#include "task/TaskWorkerCore.h"
#include "util/Singleton.h"

#include <logging/SliceJob.h>

#include <QThread>

#include <climits>
#include <memory>

class QOpenGLContext;

// Ends the started workers' threads (general, slice, estimate report, layer
// send): running tasks are asked to abort and given `ms` in all to end (GUI
// events are served meanwhile, so a task waiting on the GUI thread ends), each
// context is released on its own thread, each thread joined. It also runs by
// itself while the application object is destroyed, so no exit leaves a
// worker holding its context. A worker whose task did not end keeps running
// and returns false; a stopped worker takes no further task.
bool stopTaskWorkers(unsigned long ms);

class TaskMgr : public QThread, public Singleton<TaskMgr>
{
    Q_OBJECT
    friend class Singleton<TaskMgr>;

public:
    // Once, on the GUI thread, with the global share context; later calls do nothing.
    void init(QOpenGLContext* share);
    // False while busy (nothing changes); else the worker runs the task.
    bool doTask(TaskBase* task);
    bool isBusy() const;
    // The task handed to the worker, started or still waiting; null when idle.
    TaskBase* current() const;
    bool isBusyEditModel();
    bool isBusyRepairTask();
    bool canAbortTask();
    void abortTask();
    // Until idle or the time-out; ULONG_MAX waits without limit.
    void waitTask(unsigned long ms = ULONG_MAX);
    // The worker's own context (null before init or when it failed).
    QOpenGLContext* glContext() const { return m_state.context; }

signals:
    void diagnosticCompletionReady(std::shared_ptr<tes::slice::Job> job);
    void taskAborted(TaskBase* task);
    void taskErrored(TaskBase* task, TaskError error);
    void taskFinished(TaskBase* task);
    void taskStarted(TaskBase* task);
    void taskStoped(TaskBase* task);
    void taskUpdated(TaskBase* task, TaskStatus status);
    void taskUpdatedRepair(TaskBase* task, TaskStatus status);

public slots:
    void onTaskAborted();
    void onTaskErrored(TaskError error);
    void onTaskUpdated(TaskStatus status);

protected:
    void run() override;

private:
    TaskMgr();

    taskworker::State m_state;
};

class TaskSliceMgr : public QThread, public Singleton<TaskSliceMgr>
{
    Q_OBJECT
    friend class Singleton<TaskSliceMgr>;

public:
    // The second slice worker, for the estimate report; never destroyed.
    static TaskSliceMgr* reportInst();

    void init(QOpenGLContext* share);
    bool doTask(TaskSliceBase* task);
    bool isBusy() const;
    // The task handed to the worker, started or still waiting; null when idle.
    TaskSliceBase* current() const;
    bool isBusyEditModel();
    bool canAbortTask();
    void abortTask();
    void waitTask(unsigned long ms = ULONG_MAX);
    QOpenGLContext* glContext() const { return m_state.context; }

signals:
    void diagnosticCompletionReady(std::shared_ptr<tes::slice::Job> job);
    void taskAborted(TaskSliceBase* task);
    void taskErrored(TaskSliceBase* task, TaskError error);
    void taskFinished(TaskSliceBase* task);
    void taskStarted(TaskSliceBase* task);
    void taskStoped(TaskSliceBase* task);
    void taskUpdated(TaskSliceBase* task, TaskStatus status);

public slots:
    void onTaskAborted();
    void onTaskErrored(TaskError error);
    void onTaskUpdated(TaskStatus status);

protected:
    void run() override;

private:
    TaskSliceMgr();

    taskworker::State m_state;
};

class TaskSendLayerMgr : public QThread, public Singleton<TaskSendLayerMgr>
{
    Q_OBJECT
    friend class Singleton<TaskSendLayerMgr>;

public:
    void init(QOpenGLContext* share);
    bool doTask(TaskSendLayerBase* task);
    bool isBusy() const;
    // The task handed to the worker, started or still waiting; null when idle.
    TaskSendLayerBase* current() const;
    bool isBusyEditModel();
    bool canAbortTask();
    void abortTask();
    void waitTask(unsigned long ms = ULONG_MAX);
    QOpenGLContext* glContext() const { return m_state.context; }

signals:
    void diagnosticCompletionReady(std::shared_ptr<tes::slice::Job> job);
    void taskAborted(TaskSendLayerBase* task);
    void taskErrored(TaskSendLayerBase* task, TaskError error);
    void taskFinished(TaskSendLayerBase* task);
    void taskStarted(TaskSendLayerBase* task);
    void taskStoped(TaskSendLayerBase* task);
    void taskUpdated(TaskSendLayerBase* task, TaskStatus status);

public slots:
    void onTaskAborted();
    void onTaskErrored(TaskError error);
    void onTaskUpdated(TaskStatus status);

protected:
    void run() override;

private:
    TaskSendLayerMgr();

    taskworker::State m_state;
};
