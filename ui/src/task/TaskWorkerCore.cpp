#include "task/TaskWorkerCore.h"

#include <logging/Log.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

#include <algorithm>
#include <vector>

namespace taskworker {

namespace {

// A worker still waiting in its loop when the application object goes
// would keep its context current while Qt deletes the global context and
// closes the display under it; ended here, nothing of it outlives the
// application. A task that must not be cut short has had the ordered
// shutdown's own wait; this one only bounds an exit that cannot wait.
constexpr unsigned long kExitStopMs = 10000;

struct Started
{
    State* state;
    QThread* thread;
    std::function<void()> abort;
};

std::vector<Started>& started()
{
    static auto* list = new std::vector<Started>(); // never destroyed, as the workers
    return *list;
}

// The application object is half gone here: no events are served.
void stopAtExit() { stopAll(kExitStopMs, false); }

} // namespace

void init(State& state, QThread& thread, QOpenGLContext* share, std::function<void()> abort)
{
    registerTaskMetaTypes();
    if (state.started)
        return;
    state.started = true;
    if (started().empty())
        qAddPostRoutine(stopAtExit);
    started().push_back({&state, &thread, std::move(abort)});
    thread.moveToThread(&thread);

    const QSurfaceFormat format = share ? share->format() : QSurfaceFormat::defaultFormat();
    state.surface = new QOffscreenSurface();
    state.surface->setFormat(format);
    state.surface->create();

    auto* context = new QOpenGLContext();
    context->setFormat(format);
    context->setShareContext(share);
    if (share && context->create()) {
        context->moveToThread(&thread);
        state.context = context;
    } else {
        delete context;
    }

    thread.start(QThread::InheritPriority);
    if (state.context)
        state.ready.waitTrue(ULONG_MAX);
}

void makeCurrent(State& state)
{
    if (!state.context)
        return;
    state.context->makeCurrent(state.surface);
    // Set even when the surface refused the context: tasks then run without
    // one, and init must not wait for ever.
    state.ready.set(true);
}

void release(State& state)
{
    if (!state.context)
        return;
    state.context->doneCurrent();
    delete state.context;
    state.context = nullptr;
}

bool stop(State& state, QThread& thread, unsigned long ms, bool serveEvents)
{
    if (!state.started || state.stopped)
        return true;
    state.stopping.store(true);
    // Wakes an idle loop; while a task runs the flag is already set and the
    // loop ends when the task has.
    state.busy.set(true);
    if (serveEvents) {
        // A task may wait on the GUI thread (a question asked through a
        // blocking call): it is answered while the thread is waited for.
        const QDeadlineTimer deadline(static_cast<qint64>(ms));
        while (!thread.wait(50))
            if (deadline.hasExpired())
                return false;
            else
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else if (!thread.wait(ms)) {
        return false;
    }
    state.stopped = true;
    state.busy.set(false);
    delete state.surface;
    state.surface = nullptr;
    return true;
}

bool stopAll(unsigned long ms, bool serveEvents)
{
    for (const Started& worker : started())
        if (!worker.state->stopped && worker.abort)
            worker.abort();
    const QDeadlineTimer deadline(static_cast<qint64>(ms));
    bool all = true;
    for (const Started& worker : started()) {
        const qint64 left = std::max<qint64>(0, deadline.remainingTime());
        if (!stop(*worker.state, *worker.thread, static_cast<unsigned long>(left), serveEvents)) {
            all = false;
            TES_LOG(warning, "task", "worker {} still runs its task; its thread is left running",
                    worker.thread->metaObject()->className());
        }
    }
    return all;
}

QString jobId(const tes::slice::JobPtr& job)
{
    if (!job)
        return QString();
    std::lock_guard<std::mutex> lock(job->mutex);
    return job->id;
}

void observeSliceTask(const tes::slice::JobPtr& job, const char* typeName, std::uint64_t taskId, qint64 elapsedMs,
                      Outcome outcome, const TaskError& error, const char* stage)
{
    if (!job)
        return;
    try {
        QJsonObject details;
        details.insert(QStringLiteral("task_type"), QString::fromUtf8(typeName));
        details.insert(QStringLiteral("task_id"), QString::number(taskId));
        details.insert(QStringLiteral("elapsed_ms"), static_cast<double>(elapsedMs));
        if (outcome == Outcome::Failed) {
            details.insert(QStringLiteral("task_error"), error.code);
            details.insert(QStringLiteral("detail"), error.text);
            const QString reason = error.code == 3   ? QStringLiteral("OUT_OF_MEMORY")
                                   : error.code == 2 ? QStringLiteral("HOST_EXCEPTION")
                                                     : QStringLiteral("TASK_FAILED");
            tes::slice::failure(job, QString::fromLatin1(stage), reason, details);
            return;
        }
        const QString event = outcome == Outcome::Started     ? QStringLiteral("task.started")
                              : outcome == Outcome::Cancelled ? QStringLiteral("task.cancelled")
                                                              : QStringLiteral("task.finished");
        tes::slice::detail::logRecord(jobId(job), event, details, false);
    } catch (...) {
        // A diagnostic record never ends a task.
    }
}

bool takeStatus(State& state, const TaskStatus& status)
{
    std::lock_guard<std::mutex> lock(state.runMutex);
    if (status.text == state.last.text && status.percent == state.last.percent)
        return false;
    state.last = status;
    return true;
}

} // namespace taskworker
