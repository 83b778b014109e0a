/*
 * Runs tasks one at a time on three kinds of worker thread that share the same templates and
 * differ in task type and signals. doTask stores a task and raises the busy flag, which wakes
 * runLoop in the worker's thread; the loop connects the task's signals, runs it, settles the
 * outcome and emits the result. The State of each worker joins the two sides: busy and task pass
 * the work over, and runMutex guards the outcome. There is no queue, so a busy worker refuses a
 * new task.
 */
#include "task/TaskMgr.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"

#include <logging/Log.h>

#include <QElapsedTimer>
#include <QOpenGLContext>

#include <mutex>
#include <new>
#include <typeinfo>

namespace {

using taskworker::Outcome;
using taskworker::State;

// The run loop of every worker; `Worker` supplies the signals and slots.
template <class Worker, class Task>
void runLoop(Worker& worker, State& state, const char* stage)
{
    // An OpenGL context is current for one thread at a time, so this happens here in the worker's
    // own thread and not in init, which its caller runs.
    taskworker::makeCurrent(state);
    for (;;) {
        if (taskworker::stopRequested(state))
            break;
        state.busy.waitTrue(ULONG_MAX);
        // Checked again because a stop request may have arrived during the wait.
        if (taskworker::stopRequested(state))
            break;
        auto* task = static_cast<Task*>(state.task.load());
        // A wake-up without work goes back to waiting.
        if (!state.busy.get() || !task)
            continue;

        // Read once, so the start and the end of a run are recorded under the same job.
        const tes::slice::JobPtr job = task->diagnosticJob();
        {
            const tes::slice::Scope scope(job);
            tes::log::TaskContext context;
            QElapsedTimer clock;
            clock.start();
            const char* type = typeid(*task).name();
            const std::string jobText = taskworker::jobId(job).toStdString();
            taskworker::observeSliceTask(job, type, context.id(), 0, Outcome::Started, TaskError(), stage);
            TES_LOG(info, "task", "begin type={} slice_job_id={}", type, jobText);
            emit worker.taskStarted(task);
            {
                // Clears the previous outcome before the task's signals are connected, so nothing
                // this run reports can be wiped.
                std::lock_guard<std::mutex> lock(state.runMutex);
                state.aborted = false;
                state.error = TaskError();
                state.last = TaskStatus();
            }
            // Direct connections make the slots run inside the emit. Queued ones would arrive at
            // the thread the worker object lives in, possibly after run has returned and the
            // outcome was read.
            QObject::connect(task, &Task::aborted, &worker, &Worker::onTaskAborted, Qt::DirectConnection);
            QObject::connect(task, &Task::errored, &worker, &Worker::onTaskErrored, Qt::DirectConnection);
            QObject::connect(task, &Task::updated, &worker, &Worker::onTaskUpdated, Qt::DirectConnection);

            TaskError thrown;
            try {
                task->run();
            } catch (const std::bad_alloc&) {
                thrown = {3, TextMgr::get(TextId::OutOfMemory)};
            } catch (const std::exception& e) {
                thrown = {2, QString::fromUtf8(e.what())};
            } catch (...) {
                thrown = {1, TextMgr::get(TextId::UnknownError)};
            }

            bool aborted;
            TaskError error;
            {
                std::lock_guard<std::mutex> lock(state.runMutex);
                // An exception replaces an error that the task reported earlier. Code 0 stands for
                // no error, which is why the codes given above start at 1.
                if (thrown.code != 0)
                    state.error = thrown;
                aborted = state.aborted;
                error = state.error;
            }
            const qint64 elapsed = clock.elapsed();
            // Cancelling outranks an error: a task that emitted both errored and aborted ends as
            // cancelled.
            if (aborted) {
                taskworker::observeSliceTask(job, type, context.id(), elapsed, Outcome::Cancelled, error, stage);
                TES_LOG(info, "task", "cancelled type={} elapsed_ms={} slice_job_id={}", type, elapsed, jobText);
            } else if (error.code != 0) {
                taskworker::observeSliceTask(job, type, context.id(), elapsed, Outcome::Failed, error, stage);
                TES_LOG(error, "task", "failed type={} error={} detail={} elapsed_ms={} slice_job_id={}", type,
                        error.code, error.text.toStdString(), elapsed, jobText);
            } else {
                taskworker::observeSliceTask(job, type, context.id(), elapsed, Outcome::Finished, error, stage);
                TES_LOG(info, "task", "finished type={} elapsed_ms={} slice_job_id={}", type, elapsed, jobText);
            }
            // Tasks are reused. Without this, the second run would be connected twice and handle
            // each signal two times. Connections to other receivers stay.
            QObject::disconnect(task, nullptr, &worker, nullptr);
            // Emitted while busy is still set, so no new task can be accepted before directly
            // connected receivers have seen the job.
            emit worker.diagnosticCompletionReady(job);
            // From here on the caller may hand the next task; this run keeps
            // its own copies of the task and the outcome.
            state.busy.set(false);
            // Exactly one of the three results is emitted, and taskStoped follows in each case, so
            // a receiver can do its common clean-up there.
            if (aborted)
                emit worker.taskAborted(task);
            else if (error.code != 0)
                emit worker.taskErrored(task, error);
            else
                emit worker.taskFinished(task);
            emit worker.taskStoped(task);
        }
    }
    // Still in the worker's thread, like makeCurrent at the start.
    taskworker::release(state);
}

template <class Task>
bool doTaskOn(State& state, Task* task)
{
    // The caller has to look at the result: a refused task is dropped, not run later.
    if (!task || state.busy.get() || taskworker::stopRequested(state))
        return false;
    // The pointer must be in place before busy is set, because busy wakes the loop, which then
    // loads the task.
    state.task.store(task);
    state.busy.set(true);
    return true;
}

template <class Task>
Task* currentOf(const State& state)
{
    // The pointer stays stored after a run; the busy flag decides whether it still counts as
    // current.
    return state.busy.get() ? static_cast<Task*>(state.task.load()) : nullptr;
}

template <class Task>
void abortOn(const State& state)
{
    Task* task = currentOf<Task>(state);
    // A request to a task that cannot be aborted is ignored, and this is the default in the task
    // bases.
    if (!task || !task->canAbort())
        return;
    const std::string jobText = taskworker::jobId(task->diagnosticJob()).toStdString();
    TES_LOG(info, "task", "cancel requested type={} slice_job_id={}", typeid(*task).name(), jobText);
    // Runs in the caller's thread while run is still active in the worker, so abort must cope with
    // that. The run counts as cancelled only if the task emits aborted.
    task->abort();
}

void onErrored(State& state, const TaskError& error)
{
    std::lock_guard<std::mutex> lock(state.runMutex);
    // The last error wins: when three files fail in one run, the third one's text remains.
    state.error = error;
}

void onAborted(State& state)
{
    std::lock_guard<std::mutex> lock(state.runMutex);
    state.aborted = true;
}

} // namespace

bool stopTaskWorkers(unsigned long ms) { return taskworker::stopAll(ms, true); }

// --- TaskMgr ---------------------------------------------------------------------------

TaskMgr::TaskMgr()
{
    registerTaskMetaTypes();
    // The callback holds this object, so the manager must live as long as UiStateMgr may ask.
    UiStateMgr::setGeneralWorkerBusy([this] { return isBusy(); });
}

void TaskMgr::init(QOpenGLContext* share)
{
    // The abort goes in as a callback because the shared worker code does not know the manager's
    // task type.
    taskworker::init(m_state, *this, share, [this] { abortTask(); });
}

bool TaskMgr::doTask(TaskBase* task) { return doTaskOn(m_state, task); }
bool TaskMgr::isBusy() const { return m_state.busy.get(); }
TaskBase* TaskMgr::current() const { return currentOf<TaskBase>(m_state); }

bool TaskMgr::isBusyEditModel()
{
    // Fetched once into a local: the run may end between two calls to current, and the second
    // would then return null.
    TaskBase* task = current();
    return task && task->isEditModel();
}

bool TaskMgr::isBusyRepairTask()
{
    TaskBase* task = current();
    return task && task->isRepairTask();
}

bool TaskMgr::canAbortTask()
{
    TaskBase* task = current();
    return task && task->canAbort();
}

void TaskMgr::abortTask() { abortOn<TaskBase>(m_state); }
// Returns no result, so a caller who needs to know whether the time ran out asks isBusy
// afterwards.
void TaskMgr::waitTask(unsigned long ms) { m_state.busy.waitFlse(ms); }
void TaskMgr::run() { runLoop<TaskMgr, TaskBase>(*this, m_state, "host_task"); }
void TaskMgr::onTaskAborted() { onAborted(m_state); }
void TaskMgr::onTaskErrored(TaskError error) { onErrored(m_state, error); }

void TaskMgr::onTaskUpdated(TaskStatus status)
{
    // Runs in the emitting thread, and takeStatus decides whether an update is passed on.
    if (!taskworker::takeStatus(m_state, status))
        return;
    TaskBase* task = static_cast<TaskBase*>(m_state.task.load());
    // Repair progress has a signal of its own; an update goes out through one of the two, never
    // both.
    if (task && task->isRepairTask())
        emit taskUpdatedRepair(task, status);
    else
        emit taskUpdated(task, status);
}

// --- TaskSliceMgr ------------------------------------------------------------------------

TaskSliceMgr::TaskSliceMgr() { registerTaskMetaTypes(); }

TaskSliceMgr* TaskSliceMgr::reportInst()
{
    // Created at the first call, with its own State, so its tasks can run beside those of the
    // singleton worker. A task meant for it gets this pointer in the TaskSliceBase constructor.
    // Being held by a plain pointer, it is not destroyed at program exit.
    static TaskSliceMgr* second = new TaskSliceMgr();
    return second;
}

void TaskSliceMgr::init(QOpenGLContext* share)
{
    taskworker::init(m_state, *this, share, [this] { abortTask(); });
}

bool TaskSliceMgr::doTask(TaskSliceBase* task) { return doTaskOn(m_state, task); }
bool TaskSliceMgr::isBusy() const { return m_state.busy.get(); }
TaskSliceBase* TaskSliceMgr::current() const { return currentOf<TaskSliceBase>(m_state); }

bool TaskSliceMgr::isBusyEditModel()
{
    TaskSliceBase* task = current();
    return task && task->isEditModel();
}

bool TaskSliceMgr::canAbortTask()
{
    TaskSliceBase* task = current();
    return task && task->canAbort();
}

void TaskSliceMgr::abortTask() { abortOn<TaskSliceBase>(m_state); }
void TaskSliceMgr::waitTask(unsigned long ms) { m_state.busy.waitFlse(ms); }
void TaskSliceMgr::run() { runLoop<TaskSliceMgr, TaskSliceBase>(*this, m_state, "slice_task"); }
void TaskSliceMgr::onTaskAborted() { onAborted(m_state); }
void TaskSliceMgr::onTaskErrored(TaskError error) { onErrored(m_state, error); }

void TaskSliceMgr::onTaskUpdated(TaskStatus status)
{
    // The stored task is still the sender here, since doTask refuses a replacement while busy is
    // set.
    if (taskworker::takeStatus(m_state, status))
        emit taskUpdated(static_cast<TaskSliceBase*>(m_state.task.load()), status);
}

// --- TaskSendLayerMgr -----------------------------------------------------------------------

TaskSendLayerMgr::TaskSendLayerMgr() { registerTaskMetaTypes(); }

void TaskSendLayerMgr::init(QOpenGLContext* share)
{
    taskworker::init(m_state, *this, share, [this] { abortTask(); });
}

bool TaskSendLayerMgr::doTask(TaskSendLayerBase* task) { return doTaskOn(m_state, task); }
bool TaskSendLayerMgr::isBusy() const { return m_state.busy.get(); }
TaskSendLayerBase* TaskSendLayerMgr::current() const { return currentOf<TaskSendLayerBase>(m_state); }

bool TaskSendLayerMgr::isBusyEditModel()
{
    TaskSendLayerBase* task = current();
    return task && task->isEditModel();
}

bool TaskSendLayerMgr::canAbortTask()
{
    TaskSendLayerBase* task = current();
    return task && task->canAbort();
}

void TaskSendLayerMgr::abortTask() { abortOn<TaskSendLayerBase>(m_state); }
void TaskSendLayerMgr::waitTask(unsigned long ms) { m_state.busy.waitFlse(ms); }
// The last argument labels this worker's records for slice jobs, which tells its runs from those
// of the other two.
void TaskSendLayerMgr::run() { runLoop<TaskSendLayerMgr, TaskSendLayerBase>(*this, m_state, "send_task"); }
void TaskSendLayerMgr::onTaskAborted() { onAborted(m_state); }
void TaskSendLayerMgr::onTaskErrored(TaskError error) { onErrored(m_state, error); }

void TaskSendLayerMgr::onTaskUpdated(TaskStatus status)
{
    if (taskworker::takeStatus(m_state, status))
        emit taskUpdated(static_cast<TaskSendLayerBase*>(m_state.task.load()), status);
}

#include "moc_TaskMgr.cpp"
