#include "task/TaskWorkerCore.h"

#include <QJsonObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

namespace taskworker {

void init(State& state, QThread& thread, QOpenGLContext* share)
{
    registerTaskMetaTypes();
    if (state.started)
        return;
    state.started = true;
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
