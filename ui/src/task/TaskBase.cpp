/*
 * Registers the types that task signals carry, which queued connections need, and moves each task
 * to its worker's thread. moveToThread works only for objects without a parent, so tasks have
 * none.
 */
#include "task/TaskBase.h"

#include "task/TaskMgr.h"

#include <QMetaType>

void registerTaskMetaTypes()
{
    qRegisterMetaType<TaskError>("TaskError");
    qRegisterMetaType<TaskStatus>("TaskStatus");
    qRegisterMetaType<std::shared_ptr<tes::slice::Job>>("std::shared_ptr<tes::slice::Job>");
}

TaskBase::TaskBase()
{
    registerTaskMetaTypes();
    moveToThread(&Singleton<TaskMgr>::inst());
}

TaskSliceBase::TaskSliceBase(TaskSliceMgr* worker)
{
    registerTaskMetaTypes();
    moveToThread(worker ? worker : &Singleton<TaskSliceMgr>::inst());
}

TaskSendLayerBase::TaskSendLayerBase()
{
    registerTaskMetaTypes();
    moveToThread(&Singleton<TaskSendLayerMgr>::inst());
}

#include "moc_TaskBase.cpp"
