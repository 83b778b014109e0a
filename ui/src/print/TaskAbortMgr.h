#pragma once

#include "util/Singleton.h"

#include <QObject>
#include <QString>

class TaskBase;
class TaskSliceBase;
class TaskSendLayerBase;

// Stop the running task of a worker in a controlled way before the program
// closes, on a stop button, before a disconnect or when the printer drops:
// each follows its worker's current task, asks the user where the task's
// class calls for it, aborts and waits until the worker is idle. True: the
// caller may go on; false: the user refused. GUI thread only.
class TaskAbortMgr : public QObject, public Singleton<TaskAbortMgr>
{
    Q_OBJECT
    friend class Singleton<TaskAbortMgr>;

public slots:
    bool abortAll();
    bool abortCom();
    void onTaskStarted(TaskBase* task) { current = task; }
    void onTaskStoped() { current = nullptr; }

private:
    TaskAbortMgr();
    bool questionAbort(const QString& text);

    TaskBase* current = nullptr;
};

class TaskSliceAbortMgr : public QObject, public Singleton<TaskSliceAbortMgr>
{
    Q_OBJECT
    friend class Singleton<TaskSliceAbortMgr>;

public:
    // The close's stop: as abortAll, and the slice it stopped then ends
    // without a box (its end is already queued and would show during or
    // after the close).
    bool abortForClose(bool ask);
    // A slice stopped by abortForClose has not yet ended.
    bool isClosingEnd() const { return closingEnd; }

public slots:
    bool abortAll(bool ask);
    bool abortAll() { return abortAll(true); }
    bool abortCom() { return true; }
    void onTaskStarted(TaskSliceBase* task) { current = task; }
    void onTaskStoped()
    {
        current = nullptr;
        closingEnd = false;
    }

private:
    TaskSliceAbortMgr();
    bool questionAbort(const QString& text, bool ask);

    TaskSliceBase* current = nullptr;
    bool closingEnd = false;
};

class TaskSendLayerAbortMgr : public QObject, public Singleton<TaskSendLayerAbortMgr>
{
    Q_OBJECT
    friend class Singleton<TaskSendLayerAbortMgr>;

public slots:
    bool abortAll(bool ask);
    bool abortAll() { return abortAll(true); }
    bool abortCom(bool ask);
    bool abortCom() { return abortCom(true); }
    void onTaskStarted(TaskSendLayerBase* task) { current = task; }
    void onTaskStoped() { current = nullptr; }

private:
    TaskSendLayerAbortMgr();
    bool questionAbort(const QString& text, bool ask);

    TaskSendLayerBase* current = nullptr;
};
