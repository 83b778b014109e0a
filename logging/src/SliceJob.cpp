/*
 * Tracks one slicing job from creation to its end and reports its progress as JSON lines in the
 * log and as snapshots to a registered sink. create returns a shared job that stage and failure
 * update until finish makes it terminal, after which further updates are ignored. Each update
 * changes the job under its mutex, then logs and publishes after the mutex is released. Scope ties
 * a job to the current thread, so file code deep in a call chain can report through fileFailure
 * without being handed the job. Exceptions thrown while recording are swallowed, so diagnostics do
 * not interrupt the slicing itself.
 */
#include "logging/SliceJob.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <QUuid>

#include <sys/statvfs.h>

namespace tes::slice {

namespace {

// One pointer per thread: a new thread starts with none, so a worker must open its own Scope
// before its file errors can be attached to a job.
thread_local JobPtr currentJob;


Q_LOGGING_CATEGORY(diagnosticCategory, "slice.diagnostic")

constexpr int kRequestLimit = 8192;
// Limits count bytes of compact JSON in UTF-8, not characters or entries.
constexpr int kDetailLimit = 4096;
constexpr int kStageLimit = 1024;

// Registers the pointer type with Qt's meta-object system, which queued signals need to carry it
// between threads.
const int s_metaType = qRegisterMetaType<JobPtr>("tes::slice::JobPtr");

struct Sinks {
    std::mutex mutex;
    std::function<void(const QJsonObject&)> sink;
};

Sinks& sinks()
{
    // Allocated once and never deleted, so a report made while static objects are being destroyed
    // still finds a valid mutex.
    static Sinks* s = new Sinks;
    return *s;
}

// Keeps the newest entries by dropping from the front. With a maximum of 3, appending to [B, C, D]
// gives [C, D, new].
void appendBounded(QJsonArray& array, const QJsonValue& value, int maximum)
{
    while (array.size() >= maximum)
        array.removeFirst();
    array.append(value);
}

QJsonObject volumeDetails(const QString& sourcePath, const QString& destinationPath)
{
    QJsonObject details;
    const QString probe = destinationPath.isEmpty() ? sourcePath : destinationPath;
    // The nearest existing ancestor: the target folder may not exist yet.
    QString path = QFileInfo(probe).absolutePath();
    // Climbs one folder at a time: for /data/out/new with only /data present it tries
    // /data/out/new, then /data/out, and stops at /data. The root is its own parent, which ends
    // the loop when nothing else does.
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    detail::addVolumeDetails(details, path, QStorageInfo(path));
    return details;
}

} // namespace

namespace detail {

// Fills the local_* keys from Qt's volume information when that is usable, otherwise from statvfs.
// If both fail, only local_storage_ready is written, as false, so readers must not expect the size
// keys.
void addVolumeDetails(QJsonObject& details, const QString& path, const QStorageInfo& volume)
{
    if (volume.isValid() && volume.isReady()) {
        details["local_storage_ready"] = true;
        details["local_storage_root"] = volume.rootPath();
        details["local_available_bytes"] = static_cast<double>(volume.bytesAvailable());
        details["local_total_bytes"] = static_cast<double>(volume.bytesTotal());
        return;
    }
    // A container or chroot whose root is no mount point has no entry in the
    // mount table; the folder's own file system still answers.
    struct statvfs fs{};
    const bool ready = !path.isEmpty() && ::statvfs(QFile::encodeName(path).constData(), &fs) == 0;
    details["local_storage_ready"] = ready;
    if (ready) {
        details["local_storage_root"] = path;
        // Block counts are in units of f_frsize. Converting both factors to double first keeps the
        // product from wrapping in integer arithmetic; f_bavail counts what an unprivileged user
        // may use.
        details["local_available_bytes"] = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
        details["local_total_bytes"] = static_cast<double>(fs.f_blocks) * static_cast<double>(fs.f_frsize);
    }
}

QString utcNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Returns the object unchanged up to the limit, else a marker with the start of its JSON text. For
// 4096 the preview holds at most 2048 bytes, because its quotes and backslashes are escaped again
// when the result is serialised. The preview is plain text and may end in the middle of a value,
// so it cannot be parsed back.
QJsonObject bounded(const QJsonObject& object, int limit)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (json.size() <= limit)
        return object;
    QJsonObject cut;
    cut["truncated"] = true;
    cut["preview"] = QString::fromUtf8(json.left(limit / 2));
    return cut;
}

// The caller must hold job.mutex, since the fields are read without locking here. The result is a
// separate JSON object that can be used once the lock is gone.
QJsonObject snapshotLocked(const Job& job)
{
    QJsonObject s;
    s["schema_version"] = 1;
    s["job_id"] = job.id;
    s["created_at"] = job.createdAt;
    s["updated_at"] = utcNow();
    s["elapsed_ms"] = static_cast<double>(job.timer.elapsed());
    s["request"] = job.request;
    s["stage"] = job.stage;
    s["outcome"] = job.outcome;
    s["terminal"] = job.terminal;
    s["revision"] = static_cast<double>(job.revision);
    s["first_failure"] = job.firstFailure;
    s["secondary_failures"] = job.secondaryFailures;
    s["processes"] = job.processes;
    s["phases"] = job.phases;
    return s;
}

void logRecord(const QString& jobId, const QString& event, const QJsonObject& details, bool warning)
{
    try {
        const QtMsgType type = warning ? QtWarningMsg : QtInfoMsg;
        if (!diagnosticCategory().isEnabled(type))
            return;
        // Bounding comes before the two identifying keys are added, so the event name and job id
        // survive truncation.
        QJsonObject line = bounded(details, kDetailLimit);
        line["event"] = event;
        line["slice_job_id"] = jobId;
        const QString text = QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
        if (warning)
            qCWarning(diagnosticCategory).noquote() << text;
        else
            qCInfo(diagnosticCategory).noquote() << text;
    } catch (...) {
    }
}

void publishSnapshot(const QJsonObject& snapshot)
{
    std::function<void(const QJsonObject&)> sink;
    {
        // The sink is copied under the lock and called outside it, so a slow sink blocks nobody
        // and may itself call setSnapshotSink without deadlock. A sink that was just replaced can
        // therefore still receive one last snapshot.
        std::lock_guard lock(sinks().mutex);
        sink = sinks().sink;
    }
    if (!sink)
        return;
    try {
        sink(snapshot);
    } catch (...) {
    }
}

} // namespace detail

// Returns null if anything throws. The other functions accept a null job and do nothing, so
// callers need not check.
JobPtr create(const QJsonObject& request)
{
    try {
        (void)s_metaType;
        auto job = std::make_shared<Job>();
        job->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        job->createdAt = detail::utcNow();
        job->timer.start();
        job->request = detail::bounded(request, kRequestLimit);
        detail::logRecord(job->id, "slice.started", job->request, false);
        return job;
    } catch (...) {
        return {};
    }
}

void stage(const JobPtr& job, const QString& name, const QJsonObject& details)
{
    if (!job)
        return;
    try {
        QJsonObject record = detail::bounded(details, kStageLimit);
        {
            std::lock_guard lock(job->mutex);
            if (job->terminal)
                return;
            job->stage = name;
            ++job->revision;
            // Written after bounding, so these keys are present even in a truncated record and win
            // over equal keys in details.
            record["stage"] = name;
            record["elapsed_ms"] = static_cast<double>(job->timer.elapsed());
            appendBounded(job->phases, record, 12);
        }
        detail::logRecord(job->id, "slice.stage", record, false);
    } catch (...) {
    }
}

// Records a failure without ending the job. The first one is kept for good as the likely cause,
// later ones go to a short list: after A, B, C, D, E the first failure is A and the secondary ones
// are C, D, E.
void failure(const JobPtr& job, const QString& stageName, const QString& reason, const QJsonObject& details)
{
    if (!job)
        return;
    try {
        QJsonObject record{{"stage", stageName}, {"reason", reason},
                           {"details", detail::bounded(details, kDetailLimit)}};
        QJsonObject snapshot;
        {
            std::lock_guard lock(job->mutex);
            if (job->terminal)
                return;
            ++job->revision;
            record["at"] = detail::utcNow();
            record["elapsed_ms"] = static_cast<double>(job->timer.elapsed());
            if (job->firstFailure.isEmpty())
                job->firstFailure = record;
            else
                appendBounded(job->secondaryFailures, record, 3);
            // Taken in the same locked section as the change, so revision and failure lists match
            // even if another thread updates the job before publishing.
            snapshot = detail::snapshotLocked(*job);
        }
        detail::logRecord(job->id, "slice.failure", record, true);
        detail::publishSnapshot(snapshot);
    } catch (...) {
    }
}

// Ends the job once; a second call returns at the terminal check. A snapshot is published only for
// a job with a failure, while a clean finish is just logged.
void finish(const JobPtr& job, const QString& outcome, const QJsonObject& details)
{
    if (!job)
        return;
    try {
        QJsonObject snapshot;
        QJsonObject record = detail::bounded(details, kDetailLimit);
        {
            std::lock_guard lock(job->mutex);
            if (job->terminal)
                return;
            // A failed outcome with no recorded cause gets a placeholder failure at the current
            // stage, so a failed job always has a first failure and a reason.
            if (outcome == QLatin1String("failed") && job->firstFailure.isEmpty())
                job->firstFailure = QJsonObject{{"stage", job->stage}, {"reason", "UNKNOWN_FAILURE"},
                                                {"at", detail::utcNow()}, {"details", record}};
            job->terminal = true;
            ++job->revision;
            // A recorded failure overrides the caller's outcome: finishing with "done" after a
            // failure still yields "failed".
            job->outcome = job->firstFailure.isEmpty() ? outcome : QStringLiteral("failed");
            record["outcome"] = job->outcome;
            record["stage"] = job->stage;
            record["elapsed_ms"] = static_cast<double>(job->timer.elapsed());
            if (!job->firstFailure.isEmpty()) {
                record["reason"] = job->firstFailure.value("reason");
                snapshot = detail::snapshotLocked(*job);
            }
        }
        // The snapshot is filled only in the failure branch above, so being non-empty serves as
        // the failed flag outside the lock.
        const bool failed = !snapshot.isEmpty();
        detail::logRecord(job->id, "slice.finished", record, failed);
        if (failed)
            detail::publishSnapshot(snapshot);
    } catch (...) {
    }
}

// A negative errorCode means no code is known and the key is left out; 0 counts as a real code.
// The two *_available flags let a reader tell a missing value from an empty one.
QJsonObject fileDetails(const QString& operation, const QString& sourcePath,
                        const QString& destinationPath, int errorCode, const QString& errorText)
{
    try {
        QJsonObject d{{"operation", operation}, {"source_path", sourcePath},
                      {"error_code_available", errorCode >= 0},
                      {"error_text_available", !errorText.isEmpty()}};
        if (!destinationPath.isEmpty())
            d["destination_path"] = destinationPath;
        if (errorCode >= 0)
            d["error_code"] = errorCode;
        if (!errorText.isEmpty())
            d["error_text"] = errorText;
        const QFileInfo source(sourcePath);
        d["source_exists"] = !sourcePath.isEmpty() && source.exists();
        if (source.isFile())
            d["source_size_bytes"] = static_cast<double>(source.size());
        const QJsonObject volume = volumeDetails(sourcePath, destinationPath);
        for (auto it = volume.begin(); it != volume.end(); ++it)
            d[it.key()] = it.value();
        return d;
    } catch (...) {
        return {};
    }
}

void fileFailure(const QString& stageName, const QString& operation, const QString& sourcePath,
                 const QString& destinationPath, int errorCode, const QString& errorText)
{
    const JobPtr job = currentJob;
    if (!job)
        return;
    failure(job, stageName, "FILE_IO_FAILED",
            fileDetails(operation, sourcePath, destinationPath, errorCode, errorText));
}

// Only logs, at info level: the job's failures, revision and outcome stay as they are, so a
// leftover temporary file cannot turn a good job into a failed one.
void fileCleanupFailure(const QString& operation, const QString& path, int errorCode,
                        const QString& errorText)
{
    const JobPtr job = currentJob;
    if (!job)
        return;
    detail::logRecord(job->id, "slice.cleanup_failed",
                      fileDetails(operation, path, QString(), errorCode, errorText), false);
}

void setSnapshotSink(std::function<void(const QJsonObject&)> sink)
{
    std::lock_guard lock(sinks().mutex);
    sinks().sink = std::move(sink);
}

JobPtr activeJob()
{
    return currentJob;
}

// Scopes nest by remembering the previous job. They must end in reverse order on the thread that
// opened them, or the wrong job is restored.
Scope::Scope(const JobPtr& job) : m_previous(currentJob)
{
    currentJob = job;
}

Scope::~Scope()
{
    currentJob = m_previous;
}

} // namespace tes::slice
