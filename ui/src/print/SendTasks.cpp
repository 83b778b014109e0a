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
#include <QTemporaryDir>

#include <cstring>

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
    tes::slice::failure(tes::slice::detail::activeJob, kSend, reason, details);
}

QString snapshotFolderTemplate()
{
    return QDir(tes::log::privateTempPath()).filePath(QStringLiteral("layer-send-XXXXXX"));
}
} // namespace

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

void TaskSendLayerFile::setArgs(const QString& path, const QString& name, std::shared_ptr<std::atomic<bool>> flag)
{
    abortFlag = flag ? std::move(flag) : std::make_shared<std::atomic<bool>>(false);
    filePath = path;
    remoteName = name;
}

void TaskSendLayerFile::run()
{
    const tes::slice::Scope scope(diagnosticJob());
    const std::shared_ptr<std::atomic<bool>> flag = abortFlag;
    if (*flag) {
        emit emitAborted();
        return;
    }
    QString upload = filePath;
    QTemporaryDir temp(snapshotFolderTemplate());
    if (QFileInfo(filePath).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
        if (!temp.isValid()) {
            tes::slice::fileFailure(kSend, QStringLiteral("create_archive_snapshot_directory"), filePath, temp.path(),
                                    -1, temp.errorString());
            emit archiveInvalid(filePath, QStringLiteral("Cannot create archive snapshot directory"));
            return;
        }
        upload = temp.filePath(QStringLiteral("layer.zip"));
        const LayerArchive::Result r = LayerArchive::prepare(filePath, upload, [flag] { return flag->load(); });
        if (*flag || r.code == LayerArchive::Aborted) {
            emit emitAborted();
            return;
        }
        if (r.code == LayerArchive::Pending) {
            emit archivePending(filePath, r.message);
            return;
        }
        if (r.code != LayerArchive::Valid) {
            recordSendFailure(QStringLiteral("LAYER_ARCHIVE_INVALID"),
                              {{QStringLiteral("path"), filePath}, {QStringLiteral("detail"), r.message}});
            emit archiveInvalid(filePath, r.message);
            return;
        }
    }
    const QByteArray name = remoteName.toUtf8();
    const QFileInfo info(upload);
    auto* cmd = new com::ComSendFile;
    const bool regular = info.isFile();
    if (!regular || name.size() >= 68 || !sendtask::makeEntry(cmd->info, upload, name, info.size())) {
        delete cmd;
        QJsonObject details = tes::slice::fileDetails(QStringLiteral("validate_send_file"), upload, QString(), -1, QString());
        details.insert(QStringLiteral("remote_name"), remoteName);
        details.insert(QStringLiteral("name_bytes"), int(name.size()));
        recordSendFailure(regular ? QStringLiteral("SEND_NAME_TOO_LONG") : QStringLiteral("SEND_FILE_MISSING"), details);
        emit emitErrored();
        return;
    }
    if (*flag) {
        delete cmd;
        emit emitAborted();
        return;
    }
    cmd->progressUser = this;
    cmd->abortFlag = flag;
    const bool put = sendtask::putAndWait(
        cmd,
        [&](int code) {
            if (*flag || code == 1) {
                emit emitAborted();
            } else if (code == 0) {
                emit emitFinished(filePath);
            } else {
                recordSendFailure(QStringLiteral("SEND_FAILED"),
                                  {{QStringLiteral("path"), filePath}, {QStringLiteral("device_return_code"), code}});
                emit emitErrored();
            }
        },
        [&] {
            recordSendFailure(QStringLiteral("DEVICE_DISCONNECTED"), {{QStringLiteral("path"), filePath}});
            emit emitErrored();
        });
    if (!put) {
        recordSendFailure(QStringLiteral("SEND_COMMAND_REJECTED"), {{QStringLiteral("path"), filePath}});
        emit emitErrored();
    }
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
    const tes::slice::JobPtr job = tes::slice::detail::activeJob;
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
        const LayerArchive::Result r = LayerArchive::prepare(entry.path, snapshot, [this] { return aborted.load(); });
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
