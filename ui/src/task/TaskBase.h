#pragma once

// The three task bases: general tasks run on TaskMgr, slice tasks on a
// TaskSliceMgr, layer sending on TaskSendLayerMgr. A task object is owned
// by its controller and reused run after run; the worker only borrows it.

#include "task/TaskTypes.h"
#include "util/Singleton.h"

#include <logging/DiagnosticJobHolder.h>

#include <QObject>
#include <QString>

class TaskSliceMgr;

class TaskBase : public QObject, public Singleton<TaskBase>, public tes::slice::DiagnosticJobHolder
{
    Q_OBJECT

public:
    // Lives on the general worker's thread from the start.
    TaskBase();

    virtual void abort() {}
    virtual bool canAbort() { return false; }
    virtual QString description() = 0;
    virtual bool isEditModel() { return false; }
    virtual bool isRepairTask() const { return false; }
    virtual void run() = 0;

signals:
    void aborted();
    void errored(TaskError error);
    void updated(TaskStatus status);
};

class TaskSliceBase : public QObject, public Singleton<TaskSliceBase>, public tes::slice::DiagnosticJobHolder
{
    Q_OBJECT

public:
    // Null: the slice worker Singleton<TaskSliceMgr>::inst().
    explicit TaskSliceBase(TaskSliceMgr* worker = nullptr);

    virtual void abort() {}
    virtual bool canAbort() { return false; }
    virtual QString description() = 0;
    virtual bool isEditModel() { return false; }
    virtual void run() = 0;

signals:
    void aborted();
    void errored(TaskError error);
    void updated(TaskStatus status);
};

class TaskSendLayerBase : public QObject,
                          public Singleton<TaskSendLayerBase>,
                          public tes::slice::DiagnosticJobHolder
{
    Q_OBJECT

public:
    TaskSendLayerBase();

    virtual void abort() {}
    virtual bool canAbort() { return false; }
    virtual QString description() = 0;
    virtual bool isEditModel() { return false; }
    virtual void run() = 0;

signals:
    void aborted();
    void errored(TaskError error);
    void updated(TaskStatus status);
};
