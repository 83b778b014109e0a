#pragma once

// The state and the run loop the three workers share; each worker class
// adds only its signals and the task base it runs. Included by the workers'
// own files only.

#include "task/TaskTypes.h"
#include "util/DblEvent.h"
#include "util/WaitEvent.h"

#include <logging/SliceJob.h>

#include <atomic>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace taskworker {

struct State
{
    QOpenGLContext* context = nullptr;    // owned, kept for the process' life
    QOffscreenSurface* surface = nullptr; // owned, kept for the process' life
    WaitEvent ready{false};
    DblEvent busy{false};
    std::atomic<void*> task{nullptr};
    bool aborted = false;
    TaskError error;
    TaskStatus last;
    // Progress may be reported from a thread the task started for its work.
    std::mutex runMutex;
    bool started = false;
};

// Start-up: the surface and context in the share context's format, the
// thread started, then waits until the context is current there.
void init(State& state, QThread& thread, QOpenGLContext* share);
// The worker thread's first step.
void makeCurrent(State& state);

// Diagnostic record of a run's start or end; only for tasks with a job.
enum class Outcome { Started, Finished, Cancelled, Failed };
void observeSliceTask(const tes::slice::JobPtr& job, const char* typeName, std::uint64_t taskId, qint64 elapsedMs,
                      Outcome outcome, const TaskError& error, const char* stage);

QString jobId(const tes::slice::JobPtr& job);

// Whether a status repeats the last forwarded one; stores it when not.
bool takeStatus(State& state, const TaskStatus& status);

} // namespace taskworker
