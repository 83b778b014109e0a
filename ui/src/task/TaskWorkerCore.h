#pragma once

// The state and the run loop the three workers share; each worker class
// adds only its signals and the task base it runs. Included by the workers'
// own files only.

#include "task/TaskTypes.h"
#include "util/DblEvent.h"
#include "util/WaitEvent.h"

#include <logging/SliceJob.h>

#include <atomic>
#include <functional>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace taskworker {

struct State
{
    QOpenGLContext* context = nullptr;    // owned; released on the worker thread when it stops
    QOffscreenSurface* surface = nullptr; // owned; deleted on the GUI thread once the thread ended
    WaitEvent ready{false};
    DblEvent busy{false};
    std::atomic<void*> task{nullptr};
    bool aborted = false;
    TaskError error;
    TaskStatus last;
    // Progress may be reported from a thread the task started for its work.
    std::mutex runMutex;
    bool started = false;
    // Set once by stop(); the run loop ends at its next idle moment.
    std::atomic<bool> stopping{false};
    bool stopped = false;
};

// Start-up: the surface and context in the share context's format, the
// thread started, then waits until the context is current there. The worker
// joins the ones stopAll ends; `abort` asks its running task to stop.
void init(State& state, QThread& thread, QOpenGLContext* share, std::function<void()> abort);
// The worker thread's first step.
void makeCurrent(State& state);
// The worker thread's last step: its context is released and deleted on the
// thread it is current on.
void release(State& state);

// Ends the worker's thread once its running task (if any) has ended: the
// thread leaves its loop, releases its context and is joined, then the
// surface goes. False when the task did not end within `ms`; the thread and
// its context are then left as they are. Later calls do nothing. GUI thread;
// `serveEvents` keeps its events served meanwhile.
bool stop(State& state, QThread& thread, unsigned long ms, bool serveEvents);
// Whether the loop is to end; checked at every idle moment.
inline bool stopRequested(const State& state) { return state.stopping.load(); }

// Stops every started worker in the order they started: each running task
// is asked to abort, then every thread is ended within `ms` in all. Runs by
// itself while the application object is destroyed, before the global
// context and the window system connection go; the ordered shutdown calls
// it earlier, serving events. True when every thread ended.
bool stopAll(unsigned long ms, bool serveEvents);

// Diagnostic record of a run's start or end; only for tasks with a job.
enum class Outcome { Started, Finished, Cancelled, Failed };
void observeSliceTask(const tes::slice::JobPtr& job, const char* typeName, std::uint64_t taskId, qint64 elapsedMs,
                      Outcome outcome, const TaskError& error, const char* stage);

QString jobId(const tes::slice::JobPtr& job);

// Whether a status repeats the last forwarded one; stores it when not.
bool takeStatus(State& state, const TaskStatus& status);

} // namespace taskworker
