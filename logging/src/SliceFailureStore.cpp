/*
 * Keeps a small folder of JSON summaries of failed slice jobs, written by a background thread.
 * Snapshots arrive at enqueue through the snapshot sink, are shortened by boundedSummary and wait
 * in a queue with one entry per file name; the writer then saves them atomically and trims the
 * folder. Snapshots are accepted only after initializeSliceFailureStore has succeeded.
 * shutdownSliceFailureStore lets the writer empty the queue and joins it, while
 * exportSliceFailures waits until the writer is idle before it copies files. The state they share
 * lives in one Store, and a lock file guards the folder against other processes.
 */
#include "logging/SliceFailureStore.h"

#include "logging/SaveFileCommit.h"
#include "logging/SliceJob.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tes::slice {

namespace {

Q_LOGGING_CATEGORY(storeCategory, "slice.diagnostic.store")

constexpr qint64 kFileLimit = 65536;
// Ten files of 65536 bytes come to 655360, so with these values the file count is reached before
// this total. Raising either of the other limits can change that.
constexpr qint64 kFolderBytes = 1048576;
constexpr int kFolderFiles = 10;
constexpr int kQueueLimit = 32;
constexpr int kRevisionMemory = 256;
constexpr int kLockWaitMs = 1000;

// lifecycleMutex serializes start, stop and export, and is held while the writer is joined, so the
// writer must never take it. queueMutex guards the queue, the revisions, the directory, the
// version and the flags. fileMutex serializes this process's work in the folder and is taken
// without holding queueMutex, so saving a file does not block enqueue.
struct Store {
    std::mutex lifecycleMutex;
    std::mutex queueMutex;
    std::mutex fileMutex;
    std::condition_variable wakeWriter;
    std::condition_variable writerIdle;
    // pending and pendingOrder hold the same names and must change together: the map has the
    // newest bytes, the deque the order of writing.
    std::map<QString, QByteArray> pending;
    std::deque<QString> pendingOrder;
    // Names in the order first seen, matching the keys of revisions, so that the oldest can be
    // forgotten.
    std::deque<QString> recentIds;
    std::map<QString, qint64> revisions;
    QString directory;
    QString version;
    std::thread writer;
    bool accepting = false;
    bool stopRequested = false;
    // True while the writer works on something no longer in the queue, including its first
    // clean-up pass.
    bool busy = false;
    bool held = false;
};

Store& store()
{
    // Never destroyed, so program exit cannot run the destructor of a thread that is still
    // joinable, which would terminate the process.
    static Store* s = new Store;
    return *s;
}

// Lets no exception out, because it is called from catch blocks and from the writer thread.
void warning(const QString& message)
{
    try {
        qCWarning(storeCategory).noquote() << "Failure summary storage: " + message;
    } catch (...) {
    }
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool validId(const QString& id)
{
    static const QRegularExpression pattern(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return pattern.match(id).hasMatch();
}

// Lists regular summary files, newest first and by name for equal times; applyRetention and
// exportFiles rely on this order to favour the newest.
QFileInfoList entries(const QString& directory)
{
    QDir dir(directory);
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::NoSort);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        return a.fileName() < b.fileName();
    });
    QFileInfoList result;
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (file.isSymLink() || !name.startsWith("failure_") || !name.endsWith(".json"))
            continue;
        // Cuts off "failure_" (8 characters) and ".json" (5): a name of 49 characters leaves the
        // 36 of the id.
        if (validId(name.mid(8, name.size() - 8 - 5)))
            result.append(file);
    }
    return result;
}

bool validDirectory(const QString& path, bool create, QString& error)
{
    // Tested first, because exists and isDir follow a link and would judge its target.
    if (QFileInfo(path).isSymLink()) {
        error = "Refusing a linked diagnostic directory.";
        return false;
    }
    if (create && !QFileInfo::exists(path) && !QDir().mkpath(path)) {
        error = "Cannot create the diagnostic directory: " + path;
        return false;
    }
    if (!QFileInfo(path).isDir()) {
        error = "Diagnostic directory is unavailable: " + path;
        return false;
    }
    return true;
}

// Waits up to kLockWaitMs and returns null if the lock stays taken. The lock is released when the
// returned object is destroyed, so the caller must keep it for the whole operation.
std::unique_ptr<QLockFile> takeFolderLock(const QString& directory)
{
    auto lock = std::make_unique<QLockFile>(directory + "/.failure-store.lock");
    lock->setStaleLockTime(0); // taken over only from a process that is gone
    if (!lock->tryLock(kLockWaitMs))
        return nullptr;
    return lock;
}

// Atomic replace; on failure `error` holds the file error text.
bool saveAtomically(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile file(path);
    // Without this fallback, a folder that does not allow a temporary file makes the save fail
    // instead of overwriting the old summary in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || !tes::log::writeFully(file, bytes)) {
        // Read before the discard, which may change the file's error state.
        error = file.errorString();
        tes::log::discardSaveFile(file);
        return false;
    }
    return tes::log::commitSaveFile(file, &error);
}

// Protects a summary already on disk: stored 7 against fresh 5 is newer, while equal revisions are
// written again. A missing, oversized or unreadable file does not count as newer and may be
// replaced.
bool storedRevisionIsNewer(const QString& path, const QByteArray& bytes)
{
    QFile existing(path);
    if (!existing.exists() || existing.size() > kFileLimit || !existing.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject stored = QJsonDocument::fromJson(existing.readAll()).object();
    const QJsonObject fresh = QJsonDocument::fromJson(bytes).object();
    return stored.value("revision").toDouble(0) > fresh.value("revision").toDouble(0);
}

// Needs the folder lock, which writeSummary holds. Removes summaries that are older than seven
// days, too large or beyond the folder limits.
void applyRetention(const QString& directory)
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-7);
    int kept = 0;
    qint64 keptBytes = 0;
    for (const QFileInfo& file : entries(directory)) {
        // A file that fails a test does not use up the limits: if the newest is oversized it is
        // removed, and the next ten can still be kept.
        if (file.lastModified() >= cutoff && file.size() <= kFileLimit && kept < kFolderFiles
            && keptBytes + file.size() <= kFolderBytes) {
            ++kept;
            keptBytes += file.size();
            continue;
        }
        QFile doomed(file.absoluteFilePath());
        if (!doomed.remove())
            warning("Cannot remove an expired failure summary: " + doomed.errorString());
    }
}

// An empty fileName means clean-up only, as in the writer's first pass. The folder lock spans the
// revision check, the save and the retention, so another process using the same lock cannot step
// in between.
void writeSummary(const QString& directory, const QString& fileName, const QByteArray& bytes)
{
    QString error;
    if (!validDirectory(directory, true, error)) {
        warning(error);
        return;
    }
    const auto lock = takeFolderLock(directory);
    if (!lock) {
        warning("Another process is maintaining failure summaries.");
        return;
    }
    if (!fileName.isEmpty()) {
        const QString path = directory + "/" + fileName;
        if (QFileInfo(path).isSymLink()) {
            warning("Refusing a linked failure summary.");
            return;
        }
        if (storedRevisionIsNewer(path, bytes))
            return;
        if (!saveAtomically(path, bytes, error)) {
            warning("Cannot save " + fileName + ": " + error);
            return;
        }
    }
    applyRetention(directory);
}

// Shortens a summary to the file limit, oldest history first; empty when even
// the reduced form does not fit.
QByteArray boundedSummary(const QJsonObject& snapshot, const QString& version)
{
    // Only these keys are copied; other fields of the snapshot do not reach the file.
    static const char* const kKeys[] = {"schema_version", "revision", "job_id", "created_at",
                                        "updated_at", "elapsed_ms", "request", "stage", "outcome",
                                        "terminal", "first_failure", "secondary_failures",
                                        "processes", "phases"};
    QJsonObject summary;
    for (const char* key : kKeys)
        if (snapshot.contains(key))
            summary[key] = snapshot.value(key);
    summary["application"] = "Tessaro";
    summary["version"] = version;
    QByteArray json = compact(summary);
    if (json.size() <= kFileLimit)
        return json;
    // Set before measuring again, because the flag itself adds to the size.
    summary["summary_truncated"] = true;
    json = compact(summary);
    // One list is used up before the next is touched: "processes" loses entries only when "phases"
    // is empty and the text is still too long. Entries go from the front, and the size is measured
    // after each removal.
    for (const char* key : {"phases", "processes", "secondary_failures"}) {
        QJsonArray array = summary.value(key).toArray();
        while (!array.isEmpty() && json.size() > kFileLimit) {
            array.removeFirst();
            summary[key] = array;
            json = compact(summary);
        }
        if (json.size() <= kFileLimit)
            return json;
    }
    // With the lists empty, the request is the next to go; the first failure is kept longest.
    summary["request"] = QJsonObject{{"truncated", true}};
    json = compact(summary);
    if (json.size() <= kFileLimit)
        return json;
    const QJsonObject first = summary.value("first_failure").toObject();
    // Last step: the stage and the reason keep at most 256 characters each, and other details of
    // the failure are dropped.
    summary["first_failure"] = QJsonObject{{"stage", first.value("stage").toString().left(256)},
                                           {"reason", first.value("reason").toString().left(256)},
                                           {"details_truncated", true}};
    json = compact(summary);
    return json.size() <= kFileLimit ? json : QByteArray();
}

// The caller must hold queueMutex. After revision 5 has been accepted, 5 and 4 are refused and 6
// passes, so snapshots arriving out of order cannot replace newer ones.
bool acceptRevision(Store& s, const QString& name, qint64 revision)
{
    auto it = s.revisions.find(name);
    if (it != s.revisions.end()) {
        if (revision <= it->second)
            return false;
        it->second = revision;
        return true;
    }
    // The 257th name pushes out the one first seen longest ago. Later updates do not renew a
    // name's place.
    if (static_cast<int>(s.recentIds.size()) >= kRevisionMemory) {
        s.revisions.erase(s.recentIds.front());
        s.recentIds.pop_front();
    }
    s.recentIds.push_back(name);
    s.revisions[name] = revision;
    return true;
}

void enqueue(const QJsonObject& snapshot)
{
    Store& s = store();
    QString version;
    {
        // An early exit that spares the work of shortening. The lock is released for that work, so
        // accepting is tested again below.
        std::lock_guard lock(s.queueMutex);
        if (!s.accepting)
            return;
        version = s.version;
    }
    const QString id = snapshot.value("job_id").toString();
    const QJsonValue first = snapshot.value("first_failure");
    // Ignores snapshots without a recorded failure, and ids that could not form a valid file name.
    if (!validId(id) || !first.isObject() || first.toObject().isEmpty())
        return;
    const QByteArray bytes = boundedSummary(snapshot, version);
    if (bytes.isEmpty())
        return;
    const QString name = "failure_" + id + ".json";
    const auto revision = static_cast<qint64>(snapshot.value("revision").toDouble(0));
    bool dropped = false;
    {
        std::lock_guard lock(s.queueMutex);
        if (!s.accepting || !acceptRevision(s, name, revision))
            return;
        // A newer snapshot replaces the waiting bytes and keeps its place, so a job that changes
        // often takes up one slot.
        if (s.pending.count(name)) {
            s.pending[name] = bytes;
        } else {
            // The 33rd waiting name drops the one at the front, which bounds memory while the
            // writer is slow or held.
            if (static_cast<int>(s.pendingOrder.size()) >= kQueueLimit) {
                s.pending.erase(s.pendingOrder.front());
                s.pendingOrder.pop_front();
                dropped = true;
            }
            s.pendingOrder.push_back(name);
            s.pending[name] = bytes;
        }
    }
    s.wakeWriter.notify_one();
    // Logged after the lock is released, so that logging cannot hold up the queue.
    if (dropped)
        warning("Pending queue is full; the oldest pending summary was dropped.");
}

void markIdle(Store& s)
{
    {
        std::lock_guard lock(s.queueMutex);
        s.busy = false;
    }
    s.writerIdle.notify_all();
}

// Runs until a stop is requested and the queue is empty. An exception while saving one summary
// costs only that summary.
void writeQueue(Store& s)
{
    for (;;) {
        QString name, directory;
        QByteArray bytes;
        {
            std::unique_lock lock(s.queueMutex);
            // A stop request overrides held, so waiting summaries are still written before the
            // thread ends.
            s.wakeWriter.wait(lock, [&] { return (!s.pendingOrder.empty() && !s.held) || s.stopRequested; });
            if (s.pendingOrder.empty())
                return;
            name = s.pendingOrder.front();
            s.pendingOrder.pop_front();
            bytes = s.pending[name];
            s.pending.erase(name);
            directory = s.directory;
            // Set under the same lock that removed the entry; otherwise an export could see an
            // empty queue and start before this summary is saved.
            s.busy = true;
        }
        try {
            std::lock_guard files(s.fileMutex);
            writeSummary(directory, name, bytes);
        } catch (...) {
            warning("Cannot write a failure summary.");
        }
        markIdle(s);
    }
}

void runWriter()
{
    Store& s = store();
    try {
        QString directory;
        {
            std::lock_guard lock(s.queueMutex);
            directory = s.directory;
        }
        {
            // Cleans up old files once at the start, even if no failure is ever queued.
            std::lock_guard files(s.fileMutex);
            writeSummary(directory, QString(), QByteArray());
        }
        markIdle(s);
        writeQueue(s);
    } catch (...) {
        warning("Failure summary writer stopped unexpectedly.");
    }
    {
        // Also reached after an exception. Clearing the queue and busy lets an export that is
        // waiting for the writer go on.
        std::lock_guard lock(s.queueMutex);
        s.busy = false;
        s.accepting = false;
        s.pending.clear();
        s.pendingOrder.clear();
    }
    s.writerIdle.notify_all();
}

// The caller must hold lifecycleMutex. Does no harm when no writer runs, as the join is then
// skipped.
void stopWriter(Store& s)
{
    setSnapshotSink({});
    {
        std::lock_guard lock(s.queueMutex);
        // Turns away a snapshot call already under way after the sink was removed, so the queue
        // can only shrink while the writer finishes.
        s.accepting = false;
        s.stopRequested = true;
    }
    s.wakeWriter.notify_all();
    if (s.writer.joinable())
        s.writer.join();
}

// Copies one summary; false with `error` on a hard failure, `copied` false
// when the file is skipped as invalid.
bool exportOne(const QFileInfo& file, const QString& target, bool& copied, qint64& bytesRead,
               QString& error)
{
    copied = false;
    QFile in(file.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    // Reads one byte more than allowed, so a file that grew after it was listed shows up as 65537
    // bytes and is skipped.
    const QByteArray bytes = in.read(kFileLimit + 1);
    if (in.error() != QFileDevice::NoError) {
        error = in.errorString();
        return false;
    }
    const QString name = file.fileName();
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QJsonValue schema = object.value("schema_version");
    const QJsonValue first = object.value("first_failure");
    // The id inside the file must match the one in its name; 13 is the length of "failure_" and
    // ".json" together.
    if (bytes.size() > kFileLimit || !schema.isDouble() || schema.toDouble() != 1.0 || !first.isObject()
        || first.toObject().isEmpty() || object.value("job_id").toString() != name.mid(8, name.size() - 13))
        return true;
    // Created only when a valid summary is at hand, so an export without any leaves no empty
    // folder.
    if (!QDir().mkpath(target)) {
        error = "Cannot create the failure summary export directory.";
        return false;
    }
    // An existing file is never overwritten, and the export ends with an error.
    if (QFileInfo::exists(target + "/" + name)) {
        error = "Failure summary export destination already exists.";
        return false;
    }
    if (!saveAtomically(target + "/" + name, bytes, error))
        return false;
    copied = true;
    bytesRead = bytes.size();
    return true;
}

// Stops at the first hard failure; summaries copied before it stay in the destination.
bool exportFiles(Store& s, const QString& directory, const QString& destination, QString& error)
{
    std::lock_guard files(s.fileMutex);
    const auto lock = takeFolderLock(directory);
    if (!lock) {
        error = "Failure summary storage is busy.";
        return false;
    }
    const QString target = destination + "/slice-failures";
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-7);
    int copied = 0;
    qint64 copiedBytes = 0;
    for (const QFileInfo& file : entries(directory)) {
        // Skipped files do not count towards the limits, so older valid ones can take their place.
        if (file.lastModified() < cutoff || file.size() > kFileLimit || copied >= kFolderFiles
            || file.size() + copiedBytes > kFolderBytes)
            continue;
        bool done = false;
        qint64 size = 0;
        if (!exportOne(file, target, done, size, error))
            return false;
        if (done) {
            ++copied;
            copiedBytes += size;
        }
    }
    return true;
}

} // namespace

// May be called again to change the directory or version. An empty logDirectory only stops the
// store.
bool initializeSliceFailureStore(const QString& logDirectory, const QString& applicationVersion)
{
    Store& s = store();
    std::lock_guard life(s.lifecycleMutex);
    try {
        // The old writer is joined before directory changes, so summaries still waiting go to the
        // old folder.
        stopWriter(s);
        if (logDirectory.isEmpty())
            return false;
        {
            std::lock_guard lock(s.queueMutex);
            s.directory = QDir(logDirectory).absoluteFilePath("diagnostics");
            s.version = applicationVersion;
            s.pending.clear();
            s.pendingOrder.clear();
            s.revisions.clear();
            s.recentIds.clear();
            // Set before the thread starts, so that an export waits for the first clean-up pass as
            // well.
            s.busy = true;
            s.accepting = true;
            s.stopRequested = false;
            s.held = false;
        }
        try {
            s.writer = std::thread(runWriter);
        } catch (const std::system_error&) {
            std::lock_guard lock(s.queueMutex);
            // No writer exists to clear this flag, and an export would otherwise wait for it
            // without end.
            s.busy = false;
            s.accepting = false;
            warning("Cannot start the failure summary writer.");
            return false;
        }
        // Connected last, when the queue is ready and the writer has started.
        setSnapshotSink(enqueue);
        return true;
    } catch (...) {
        warning("Cannot initialize failure summary storage.");
        return false;
    }
}

void shutdownSliceFailureStore()
{
    Store& s = store();
    std::lock_guard life(s.lifecycleMutex);
    try {
        stopWriter(s);
    } catch (...) {
        warning("Cannot stop failure summary storage.");
    }
}

// A directory that is unset or does not exist counts as success with nothing to copy. Shutdown
// keeps the directory, so an export still works after it.
bool exportSliceFailures(const QString& destinationDirectory, QString& error)
{
    error.clear();
    Store& s = store();
    std::lock_guard life(s.lifecycleMutex);
    try {
        QString directory;
        {
            std::unique_lock lock(s.queueMutex);
            // Waits for summaries already queued, so that they are part of the export.
            // lifecycleMutex stays held, which keeps the store from being stopped or moved
            // meanwhile.
            s.writerIdle.wait(lock, [&] { return s.pendingOrder.empty() && !s.busy; });
            directory = s.directory;
        }
        if (directory.isEmpty() || !QFileInfo::exists(directory))
            return true;
        if (!validDirectory(directory, false, error))
            return false;
        return exportFiles(s, directory, destinationDirectory, error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = "Cannot export failure summaries.";
    }
    return false;
}

// While held, snapshots are still queued but the writer takes none, and an export with summaries
// waiting blocks until the hold ends.
void detail::holdSliceFailureWriter(bool held)
{
    Store& s = store();
    {
        std::lock_guard lock(s.queueMutex);
        s.held = held;
    }
    s.wakeWriter.notify_all();
}

} // namespace tes::slice
