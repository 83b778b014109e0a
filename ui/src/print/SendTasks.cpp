#include "print/SendTasks.h"

#include "back/TextMgr.h"
#include "print/LayerArchive.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>
#include <logging/Log.h>
#include <logging/PrivateTempDir.h>
#include <logging/SliceJob.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRunnable>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <utility>

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendtask {

QString sendErrorText(int comCode)
{
    const QString error = TextMgr::get(TextId::SendingPrintingFileError);
    const QString result = Utils::getComReturnMsg(comCode);
    return result.isEmpty() ? QStringLiteral("%1!").arg(error) : QStringLiteral("%1: %2!").arg(error, result);
}

bool makeEntry(com::send_file_info_t& entry, const QString& path, const QByteArray& name, std::int64_t total)
{
    entry.size = QFileInfo(path).size();
    entry.total = total;
    entry.path = path;
    entry.name.fill('\0');
    if (std::size_t(name.size()) >= entry.name.size())
        return false;
    std::memcpy(entry.name.data(), name.constData(), std::size_t(name.size()));
    return true;
}

bool putAndWait(com::ComCmd* cmd, const std::function<void(int)>& onAnswer, const std::function<void()>& onDisconnect)
{
    com::ComMgr& link = *com::ComMgr::inst();
    QEventLoop loop;
    QObject::connect(&link, &com::ComMgr::sendFileDone, &loop, [&](const com::ComRet& ret) {
        onAnswer(int(ret.code));
        loop.quit();
    });
    QObject::connect(&link, &com::ComMgr::connectChanged, &loop, [&](bool connected) {
        if (connected)
            return;
        onDisconnect();
        loop.quit();
    });
    if (!link.putCmd(cmd, 3, false))
        return false;
    loop.exec();
    return true;
}

} // namespace sendtask

namespace {
const QString kSend = QStringLiteral("send");

void recordSendFailure(const QString& reason, const QJsonObject& details)
{
    tes::slice::failure(tes::slice::activeJob(), kSend, reason, details);
}

QString snapshotFolderTemplate()
{
    return QDir(tes::log::privateTempPath()).filePath(QStringLiteral("layer-send-XXXXXX"));
}

// Which file a path names and how it stands; equal stamps: the same file,
// unchanged (a rewrite or a rename over it changes the inode or times).
struct FileStamp {
    bool valid = false;
    struct stat status {};
    bool operator==(const FileStamp& o) const
    {
        const struct stat &a = status, &b = o.status;
        return valid && o.valid && a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }
};

FileStamp stampOf(const QString& path)
{
    FileStamp s;
    s.valid = ::stat(QFile::encodeName(path).constData(), &s.status) == 0;
    return s;
}

bool isArchive(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

// Archives up to this size are copied into memory for their upload.
constexpr off_t kCopyInMemory = 16 * 1024 * 1024;

// A file held only by a descriptor is opened again by its name under /proc.
bool procFdsReadable()
{
    static const bool readable = QFileInfo(QStringLiteral("/proc/self/fd")).isDir();
    return readable;
}

// How far the checks run ahead of the link: a few archives, and no more
// bytes of copies than this, so a job of large layers holds little memory.
constexpr std::size_t kAheadArchives = 8;
constexpr qint64 kAheadBytes = 64 * 1024 * 1024;

// Inflating an archive costs far more than sending it over a local link, so
// the checks get every core the process may run on (a pinned process fewer
// than the machine has), up to a few.
int checkingThreads()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int usable = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : QThread::idealThreadCount();
    return std::clamp(usable, 1, 4);
}
} // namespace

// The check of an archive that goes up later, running or done on a
// checking thread; the stamp is the archive's before the check began.
struct TaskSendLayerFile::AheadCheck {
    QString source;
    FileStamp stamp;
    std::shared_future<LayerArchiveCheck> check;
};

// Where copies too large for memory are kept: one folder shared by the
// copies of one send, gone with the last of them.
struct TaskSendLayerFile::CopyPlace {
    QMutex mutex;
    std::weak_ptr<QTemporaryDir> folder;
    quint64 serial = 0;
};

// One file handed to the link, with the private copy it goes up from.
struct TaskSendLayerFile::Upload {
    QString path;
    QString remote;
    LayerArchiveCheck snapshot;
    qint64 bytes = 0;
    qint64 counted = 0;
    std::shared_ptr<std::atomic<qint64>> sent;
    std::unique_ptr<com::ComSendFile> cmd;  // until the link has it
    std::shared_ptr<Handover> after;

    void add(qint64 fileBytes)
    {
        if (sent && fileBytes > counted)
            *sent += fileBytes - counted;
        counted = std::max(counted, fileBytes);
    }
};

// The upload that goes straight after another once that one has gone up
// whole. The link asks for it only then; when it is not ready yet, the
// thread that prepares it sends it itself as soon as it is, without waiting
// to hear of the success first. Nothing goes once the run was stopped or
// the archive has changed since its copy was checked, nor once the answer
// is in (the run then takes its own course).
struct TaskSendLayerFile::Handover {
    explicit Handover(std::shared_ptr<std::atomic<bool>> stop) : flag(std::move(stop)) {}

    // On the link thread, once the file before has gone up whole.
    com::ComSendFile* take()
    {
        QMutexLocker lock(&mutex);
        succeeded = true;
        if (!next || !stillGood())
            return nullptr;
        taken = true;
        return next->cmd.release();
    }
    // False when it is too late (the caller keeps its checked copy for the
    // file's own turn).
    bool offer(std::shared_ptr<Upload> upload, const QString& checkedSource, const FileStamp& checkedStamp)
    {
        QMutexLocker lock(&mutex);
        if (closed || next)
            return false;
        next = std::move(upload);
        source = checkedSource;
        stamp = checkedStamp;
        if (!succeeded)
            return true;
        if (!stillGood() || !com::ComMgr::inst()->putCmd(next->cmd.release(), 3, false)) {
            next.reset();
            return false;
        }
        taken = true;
        return true;
    }
    // The upload that went on, if any; nothing goes after this.
    std::shared_ptr<Upload> close()
    {
        QMutexLocker lock(&mutex);
        closed = true;
        if (!taken)
            next.reset();
        return next;
    }

    bool stillGood() const { return !*flag && stamp == stampOf(source); }

    QMutex mutex;
    std::shared_ptr<std::atomic<bool>> flag;
    bool succeeded = false;
    bool closed = false;
    bool taken = false;
    std::shared_ptr<Upload> next;
    QString source;
    FileStamp stamp;
};

// The link's answers in the order it gave them, for the whole run: the link
// may answer for a file it went on with before this thread asks.
class TaskSendLayerFile::Answers
{
public:
    Answers()
    {
        com::ComMgr* link = com::ComMgr::inst();
        QObject::connect(link, &com::ComMgr::sendFileDone, &m_context, [this](const com::ComRet& ret) {
            m_codes.push_back(int(ret.code));
            m_loop.quit();
        });
        QObject::connect(link, &com::ComMgr::connectChanged, &m_context, [this](bool connected) {
            if (connected)
                return;
            m_lost = true;
            m_loop.quit();
        });
    }
    // The next answer's code; false when the link was lost before it.
    bool next(int& code)
    {
        while (m_codes.empty() && !m_lost)
            m_loop.exec();
        if (m_codes.empty())
            return false;
        code = m_codes.front();
        m_codes.pop_front();
        return true;
    }

private:
    QObject m_context;
    QEventLoop m_loop;
    std::deque<int> m_codes;
    bool m_lost = false;
};

// --- TaskSendFile ---------------------------------------------------------

void TaskSendFile::abort() { com::ComMgr::inst()->abortSendFile(); }

QString TaskSendFile::description() { return TextMgr::get(TextId::StreamingPrintingFile); }

void TaskSendFile::updateCall(int percent, float speed, void* task)
{
    auto* self = static_cast<TaskSendFile*>(task);
    const QString speedText = speed > 0 ? QStringLiteral("(%1KB/S)").arg(double(speed), 0, 'f', 1) : QString();
    emit self->updated(TaskStatus {percent, self->description() + QLatin1Char(' ') + speedText, 0, false});
}

void TaskSendFile::run()
{
    const QFileInfo info(filePath);
    TES_LOG(info, "network", "send file={} bytes={}", info.fileName().toStdString(), info.size());
    updateCall(0, -1.0f, this);
    const QByteArray name = info.fileName().toUtf8();
    auto* cmd = new com::ComSendFile;
    if (name.size() > 63 || !sendtask::makeEntry(cmd->info, filePath, name, info.size())) {
        delete cmd;
        emit errored(TaskError {8, sendtask::sendErrorText(-1)});
        return;
    }
    cmd->progress = &TaskSendFile::updateCall;
    cmd->progressUser = this;
    const bool put = sendtask::putAndWait(
        cmd,
        [this](int code) {
            if (code == 1)
                emit aborted();
            else if (code != 0)
                emit errored(TaskError {8, sendtask::sendErrorText(code)});
        },
        [this] { emit errored(TaskError {8, sendtask::sendErrorText(-1)}); });
    if (!put)
        emit errored(TaskError {8, sendtask::sendErrorText(-1)});
}

// --- TaskSendLayerFile ----------------------------------------------------

void TaskSendLayerFile::setArgs(const QString& path, const QString& name, std::shared_ptr<std::atomic<bool>> flag,
                                std::shared_ptr<std::atomic<qint64>> sent, const QString& next)
{
    abortFlag = flag ? std::move(flag) : std::make_shared<std::atomic<bool>>(false);
    sentBytes = std::move(sent);
    filePath = path;
    remoteName = name;
    nextPath = next;
}

void TaskSendLayerFile::dropCheckedAhead()
{
    m_ahead.clear();
    QMutexLocker lock(&m_wentOnMutex);
    m_wentOn.clear();
}

bool TaskSendLayerFile::takeWentOn(const QString& done, QString& next)
{
    QMutexLocker lock(&m_wentOnMutex);
    if (m_wentOn.isEmpty() || m_wentOn.first().first != done)
        return false;
    next = m_wentOn.takeFirst().second;
    return true;
}

TaskSendLayerFile::TaskSendLayerFile() : m_place(std::make_shared<CopyPlace>()), m_checkers(new QThreadPool)
{
    m_checkers->setMaxThreadCount(checkingThreads());
}

TaskSendLayerFile::~TaskSendLayerFile() { m_checkers->waitForDone(); }

void TaskSendLayerFile::dropAheadBefore(const QString& path)
{
    // Checks of files the send has passed, or will not reach, are dropped
    // (one still running finishes on its own and frees its copy).
    auto at = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const auto& a) { return a->source == path; });
    m_ahead.erase(m_ahead.begin(), at);
}

std::shared_ptr<TaskSendLayerFile::AheadCheck> TaskSendLayerFile::takeAhead(const QString& path)
{
    dropAheadBefore(path);
    if (m_ahead.empty())
        return nullptr;
    std::shared_ptr<AheadCheck> ahead = std::move(m_ahead.front());
    m_ahead.pop_front();
    return ahead;
}

LayerArchiveCheck TaskSendLayerFile::checkedCopy(const QString& path, const std::shared_ptr<std::atomic<bool>>& flag)
{
    // Only a valid copy of an archive unchanged since is taken; anything
    // else is checked again here, and reported from this check.
    if (const std::shared_ptr<AheadCheck> ahead = takeAhead(path)) {
        const LayerArchiveCheck& check = ahead->check.get();
        if (check.code == LayerArchive::Valid && ahead->stamp == stampOf(path))
            return check;
    }
    return makeCheckedCopy(path, flag, *m_place);
}

LayerArchiveCheck TaskSendLayerFile::makeCheckedCopy(const QString& path, const std::shared_ptr<std::atomic<bool>>& flag,
                                                     CopyPlace& place)
{
    LayerArchiveCheck out;
    // A layer's archive is small: its copy is kept in memory, in a file of
    // its own that is gone when closed. Making, renaming and removing a file
    // on disk per layer cost more than the rest of the check on a journalled
    // file system that keeps deleted inodes from reuse.
    const FileStamp source = stampOf(path);
    if (source.valid && source.status.st_size <= kCopyInMemory && procFdsReadable()) {
        const int fd = ::memfd_create("layer-send", MFD_CLOEXEC);
        if (fd >= 0) {
            out.copy = QStringLiteral("/proc/self/fd/%1").arg(fd);
            out.ownCopy = std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
            const LayerArchive::Result r = LayerArchive::prepareInto(
                path, fd, out.copy, [flag] { return flag->load(); }, LayerArchive::arrivalOf(path));
            out.code = r.code;
            out.message = r.message;
            return out;
        }
    }
    quint64 serial = 0;
    {
        QMutexLocker lock(&place.mutex);
        out.folder = place.folder.lock();
        if (!out.folder || !out.folder->isValid()) {
            out.folder = std::make_shared<QTemporaryDir>(snapshotFolderTemplate());
            place.folder = out.folder;
        }
        serial = ++place.serial;
    }
    if (!out.folder->isValid()) {
        tes::slice::fileFailure(kSend, QStringLiteral("create_archive_snapshot_directory"), path,
                                out.folder->path(), -1, out.folder->errorString());
        out.code = LayerArchive::Invalid;
        out.message = QStringLiteral("Cannot create archive snapshot directory");
        return out;
    }
    out.copy = out.folder->filePath(QStringLiteral("layer-%1.zip").arg(serial));
    out.ownCopy = std::shared_ptr<void>(nullptr, [copy = out.copy](void*) { QFile::remove(copy); });
    const LayerArchive::Result r =
        LayerArchive::prepare(path, out.copy, [flag] { return flag->load(); }, LayerArchive::arrivalOf(path));
    out.code = r.code;
    out.message = r.message;
    return out;
}

// The archives after this file are checked on the checking threads, the
// next first, while this one goes up, so the link need not wait for the
// inflating. What goes up and in which order is still decided file by file
// as before; a check made ahead only saves the work when its archive's turn
// comes unchanged.
void TaskSendLayerFile::checkAhead(const QString& first, const std::shared_ptr<std::atomic<bool>>& flag)
{
    dropAheadBefore(first);
    if (*flag || first.isEmpty() || !isArchive(first))
        return;
    qint64 bytes = 0;
    for (const std::shared_ptr<AheadCheck>& ahead : m_ahead)
        bytes += qint64(ahead->stamp.status.st_size);
    QString path = m_ahead.empty() ? first : m_nextFile ? m_nextFile(m_ahead.back()->source) : QString();
    while (!path.isEmpty() && isArchive(path) && m_ahead.size() < kAheadArchives && bytes < kAheadBytes) {
        auto ahead = std::make_shared<AheadCheck>();
        ahead->source = path;
        ahead->stamp = stampOf(path);
        if (!ahead->stamp.valid)
            return;
        bytes += qint64(ahead->stamp.status.st_size);
        auto done = std::make_shared<std::promise<LayerArchiveCheck>>();
        ahead->check = done->get_future().share();
        m_checkers->start(QRunnable::create([path, flag, place = m_place, done] {
            done->set_value(makeCheckedCopy(path, flag, *place));
        }));
        m_ahead.push_back(std::move(ahead));
        path = m_nextFile && !*flag ? m_nextFile(path) : QString();
    }
}

void TaskSendLayerFile::countSent(int percent, float, void* upload)
{
    auto* self = static_cast<Upload*>(upload);
    self->add(self->bytes * percent / 100);
}

// One run takes the files that are ready one after the other, without a
// thread start or a pass through the orchestrator between them; the first
// one not ready ends the run and the orchestrator takes over again.
void TaskSendLayerFile::run()
{
    const tes::slice::Scope scope(diagnosticJob());
    const std::shared_ptr<std::atomic<bool>> flag = abortFlag;
    Answers answers;
    std::shared_ptr<Upload> current = startUpload(flag);
    while (current) {
        prepareAfter(*current, flag);
        int code = 0;
        if (!answers.next(code)) {
            recordSendFailure(QStringLiteral("DEVICE_DISCONNECTED"), {{QStringLiteral("path"), filePath}});
            emit emitErrored();
            return;
        }
        const std::shared_ptr<Upload> taken = current->after->close();
        if (*flag || code == 1) {
            emit emitAborted();
            // The link stops the file it went on with at once; its answer
            // belongs to this run, not to the next one.
            if (taken)
                answers.next(code);
            return;
        }
        if (code != 0) {
            recordSendFailure(QStringLiteral("SEND_FAILED"),
                              {{QStringLiteral("path"), filePath}, {QStringLiteral("device_return_code"), code}});
            emit emitErrored();
            return;
        }
        current->add(current->bytes);
        const QString done = filePath;
        QString next;
        if (taken) {
            takeAhead(taken->path);
            next = taken->path;
        } else if (m_nextFile && !*flag) {
            next = m_nextFile(done);
        }
        if (next.isEmpty()) {
            emit emitFinished(done);
            return;
        }
        {
            QMutexLocker lock(&m_wentOnMutex);
            m_wentOn.append({done, next});
        }
        filePath = next;
        remoteName = QFileInfo(next).fileName();
        nextPath.clear();
        emit emitFinished(done);
        current = taken ? taken : startUpload(flag);
    }
}

std::shared_ptr<TaskSendLayerFile::Upload> TaskSendLayerFile::makeUpload(const QString& path, const QString& remote,
                                                                         const QString& copy,
                                                                         const std::shared_ptr<std::atomic<bool>>& flag)
{
    const QByteArray name = remote.toUtf8();
    const QFileInfo info(copy);
    auto upload = std::make_shared<Upload>();
    upload->cmd = std::make_unique<com::ComSendFile>();
    if (!info.isFile() || name.size() >= 68 || !sendtask::makeEntry(upload->cmd->info, copy, name, info.size()))
        return nullptr;
    upload->path = path;
    upload->remote = remote;
    upload->bytes = info.size();
    upload->sent = sentBytes;
    upload->after = std::make_shared<Handover>(flag);
    com::ComSendFile& cmd = *upload->cmd;
    cmd.progress = &TaskSendLayerFile::countSent;
    cmd.progressUser = upload.get();
    cmd.abortFlag = flag;
    cmd.then = [after = upload->after] { return after->take(); };
    return upload;
}

std::shared_ptr<TaskSendLayerFile::Upload> TaskSendLayerFile::startUpload(const std::shared_ptr<std::atomic<bool>>& flag)
{
    if (*flag) {
        emit emitAborted();
        return nullptr;
    }
    QString file = filePath;
    LayerArchiveCheck snapshot;
    if (isArchive(filePath)) {
        snapshot = checkedCopy(filePath, flag);
        file = snapshot.copy;
        if (*flag || snapshot.code == LayerArchive::Aborted) {
            emit emitAborted();
            return nullptr;
        }
        if (snapshot.code == LayerArchive::Pending) {
            emit archivePending(filePath, snapshot.message);
            return nullptr;
        }
        if (snapshot.code != LayerArchive::Valid) {
            // A snapshot folder that could not be made has told its own failure.
            if (!snapshot.folder || snapshot.folder->isValid())
                recordSendFailure(QStringLiteral("LAYER_ARCHIVE_INVALID"),
                                  {{QStringLiteral("path"), filePath}, {QStringLiteral("detail"), snapshot.message}});
            emit archiveInvalid(filePath, snapshot.message);
            return nullptr;
        }
    }
    std::shared_ptr<Upload> upload = makeUpload(filePath, remoteName, file, flag);
    if (!upload) {
        const QByteArray name = remoteName.toUtf8();
        QJsonObject details = tes::slice::fileDetails(QStringLiteral("validate_send_file"), file, QString(), -1, QString());
        details.insert(QStringLiteral("remote_name"), remoteName);
        details.insert(QStringLiteral("name_bytes"), int(name.size()));
        recordSendFailure(QFileInfo(file).isFile() ? QStringLiteral("SEND_NAME_TOO_LONG")
                                                   : QStringLiteral("SEND_FILE_MISSING"),
                          details);
        emit emitErrored();
        return nullptr;
    }
    upload->snapshot = std::move(snapshot);
    upload->cmd->keep = upload->snapshot.ownCopy;
    if (*flag) {
        emit emitAborted();
        return nullptr;
    }
    if (!com::ComMgr::inst()->putCmd(upload->cmd.release(), 3, false)) {
        recordSendFailure(QStringLiteral("SEND_COMMAND_REJECTED"), {{QStringLiteral("path"), filePath}});
        emit emitErrored();
        return nullptr;
    }
    return upload;
}

void TaskSendLayerFile::prepareAfter(Upload& current, const std::shared_ptr<std::atomic<bool>>& flag)
{
    const QString after = m_nextFile && !*flag ? m_nextFile(filePath) : QString();
    if (!after.isEmpty())
        nextPath = after;
    checkAhead(nextPath, flag);
    if (after.isEmpty() || m_ahead.empty() || m_ahead.front()->source != after)
        return;
    // Waits for the next archive's check alone; those after it go on.
    const AheadCheck& ahead = *m_ahead.front();
    const LayerArchiveCheck& check = ahead.check.get();
    if (check.code != LayerArchive::Valid || !(ahead.stamp == stampOf(after)))
        return;
    std::shared_ptr<Upload> next = makeUpload(after, QFileInfo(after).fileName(), check.copy, flag);
    if (!next)
        return;
    next->snapshot = check;
    next->cmd->keep = next->snapshot.ownCopy;
    current.after->offer(std::move(next), ahead.source, ahead.stamp);
}

// --- TaskSendLayerFiles ---------------------------------------------------

void TaskSendLayerFiles::setArgs(const QString& dir, const QString& task, const QString& thumb, const QString& config,
                                 const QStringList& layerArchives, std::uint64_t bytes)
{
    aborted = false;
    directory = dir;
    taskFile = task;
    thumbnail = thumb;
    configFile = config;
    archives = layerArchives;
    totalBytes = bytes;
}

void TaskSendLayerFiles::abort()
{
    aborted = true;
    com::ComMgr::inst()->abortSendFile();
}

QString TaskSendLayerFiles::description() { return TextMgr::get(TextId::StreamingPrintingFile); }

void TaskSendLayerFiles::updateCall(int percent, float, void* task)
{
    auto* self = static_cast<TaskSendLayerFiles*>(task);
    emit self->updated(TaskStatus {percent, self->description(), 0, false});
}

void TaskSendLayerFiles::getSendLayerInfos(QVector<com::send_file_info_t>& out)
{
    out.clear();
    auto add = [&](const QString& path) {
        com::send_file_info_t entry;
        sendtask::makeEntry(entry, path, QFileInfo(path).fileName().toUtf8(), std::int64_t(totalBytes));
        out.push_back(entry);
    };
    add(taskFile);
    if (QFileInfo::exists(thumbnail))
        add(thumbnail);
    if (QFileInfo::exists(configFile))
        add(configFile);
    for (const QString& archive : std::as_const(archives))
        add(archive);
}

void TaskSendLayerFiles::run()
{
    const tes::slice::JobPtr job = tes::slice::activeJob();
    tes::slice::stage(job, kSend,
                      {{QStringLiteral("directory"), directory}, {QStringLiteral("total_bytes"), double(totalBytes)}});
    updateCall(0, -1.0f, this);
    const QByteArray folderName = QFileInfo(QDir::cleanPath(directory)).fileName().toUtf8();
    if (folderName.size() >= 64) {
        recordSendFailure(QStringLiteral("SEND_NAME_TOO_LONG"),
                          {{QStringLiteral("path"), directory}, {QStringLiteral("name_bytes"), int(folderName.size())}});
        emit errored(TaskError {8, sendtask::sendErrorText(-1)});
        return;
    }
    auto* cmd = new com::ComSendLayerFiles;
    getSendLayerInfos(cmd->files);
    QTemporaryDir temp(snapshotFolderTemplate());
    if (!temp.isValid()) {
        delete cmd;
        emit errored(TaskError {8, TextMgr::get(TextId::SendingPrintingFileError)});
        return;
    }
    for (int i = 0; i < cmd->files.size(); ++i) {
        com::send_file_info_t& entry = cmd->files[i];
        if (QFileInfo(entry.path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
            continue;
        const QString snapshot = temp.filePath(QString::number(i) + QStringLiteral(".zip"));
        const LayerArchive::Result r = LayerArchive::prepare(
            entry.path, snapshot, [this] { return aborted.load(); }, LayerArchive::arrivalOf(entry.path));
        if (aborted || r.code == LayerArchive::Aborted) {
            delete cmd;
            emit TaskSendLayerBase::aborted();
            return;
        }
        if (r.code != LayerArchive::Valid) {
            recordSendFailure(QStringLiteral("LAYER_ARCHIVE_INVALID"),
                              {{QStringLiteral("path"), entry.path}, {QStringLiteral("detail"), r.message}});
            const QString message = LayerArchive::errorMessage(entry.path);
            delete cmd;
            emit errored(TaskError {8, message});
            return;
        }
        entry.path = snapshot;
        entry.size = QFileInfo(snapshot).size();
    }
    if (aborted) {
        delete cmd;
        emit TaskSendLayerBase::aborted();
        return;
    }
    cmd->progress = &TaskSendLayerFiles::updateCall;
    cmd->progressUser = this;
    const bool put = sendtask::putAndWait(
        cmd,
        [this](int code) {
            if (code == 1) {
                emit TaskSendLayerBase::aborted();
            } else if (code != 0) {
                recordSendFailure(QStringLiteral("SEND_FAILED"), {{QStringLiteral("path"), directory},
                                                                  {QStringLiteral("device_return_code"), code}});
                emit errored(TaskError {8, sendtask::sendErrorText(code)});
            }
        },
        [this] {
            recordSendFailure(QStringLiteral("DEVICE_DISCONNECTED"), {});
            emit errored(TaskError {8, sendtask::sendErrorText(-1)});
        });
    if (!put) {
        recordSendFailure(QStringLiteral("SEND_COMMAND_REJECTED"), {{QStringLiteral("path"), directory}});
        emit errored(TaskError {8, sendtask::sendErrorText(-1)});
    }
}

#include "moc_SendTasks.cpp"
