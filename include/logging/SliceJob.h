#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

class QStorageInfo;

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The diagnostic record of one slice, estimate or send job. Every report is
// stored in bounded form and logged as one compact JSON line in category
// "slice.diagnostic"; each change of a job that has failed is handed as a
// snapshot to the installed sink (the failure store). No function here
// throws, and all ignore an empty JobPtr.
namespace tes::slice {

struct Job {
    std::mutex mutex; // guards every field below
    QString id;
    QString createdAt;
    QString stage;
    QElapsedTimer timer;
    QJsonObject request;
    QJsonObject firstFailure;
    QJsonArray secondaryFailures; // at most 3, oldest dropped
    QJsonArray processes;         // at most 4
    QJsonArray phases;            // at most 12
    QString outcome = QStringLiteral("running");
    bool terminal = false;
    std::uint64_t revision = 0;
};
using JobPtr = std::shared_ptr<Job>;

JobPtr create(const QJsonObject& request);
void stage(const JobPtr& job, const QString& name, const QJsonObject& details);
void failure(const JobPtr& job, const QString& stage, const QString& reason, const QJsonObject& details);
// Outcomes such as "success", "cancelled", "failed"; a job with a failure
// always ends "failed". Later calls on a finished job are ignored.
void finish(const JobPtr& job, const QString& outcome, const QJsonObject& details);

// File helpers report to the calling thread's active job, if any.
void fileFailure(const QString& stage, const QString& operation, const QString& sourcePath,
                 const QString& destinationPath, int errorCode, const QString& errorText);
void fileCleanupFailure(const QString& operation, const QString& path, int errorCode,
                        const QString& errorText);
// errorCode < 0 means no code; includes the free space of the target volume.
QJsonObject fileDetails(const QString& operation, const QString& sourcePath,
                        const QString& destinationPath, int errorCode, const QString& errorText);

void setSnapshotSink(std::function<void(const QJsonObject&)> sink);

// The calling thread's active job, set by Scope; empty when none is.
JobPtr activeJob();

// Makes a job the calling thread's active job for its lifetime; nests.
class Scope {
public:
    explicit Scope(const JobPtr& job);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    JobPtr m_previous;
};

namespace detail {
QJsonObject bounded(const QJsonObject& object, int limit);
QJsonObject snapshotLocked(const Job& job); // job.mutex held
void logRecord(const QString& jobId, const QString& event, const QJsonObject& details, bool warning);
void publishSnapshot(const QJsonObject& snapshot);
QString utcNow();
// The free and total bytes of the volume holding `path`: from `volume`, or
// from statvfs of the folder when the mount table has no entry for it.
void addVolumeDetails(QJsonObject& details, const QString& path, const QStorageInfo& volume);
} // namespace detail

} // namespace tes::slice

Q_DECLARE_METATYPE(tes::slice::JobPtr)
