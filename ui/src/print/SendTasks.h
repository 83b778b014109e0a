#pragma once

#include "task/TaskBase.h"

#include <com/ComTypes.h>
#include <logging/DiagnosticJobHolder.h>

#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>

namespace com {
class ComCmd;
}

// Uploads one file whole on the general worker.
class TaskSendFile : public TaskBase
{
    Q_OBJECT

public:
    void setArgs(const QString& path) { filePath = path; }
    void abort() override;
    bool canAbort() override { return true; }
    QString description() override;
    void run() override;
    static void updateCall(int percent, float speed, void* task);

    QString filePath;
};

// Uploads one file of a streamed job on a thread of its own; a layer
// archive goes up only as a checked private copy.
class TaskSendLayerFile : public QThread, public tes::slice::DiagnosticJobHolder
{
    Q_OBJECT

public:
    void setArgs(const QString& path, const QString& remoteName, std::shared_ptr<std::atomic<bool>> flag);
    void abort() { *abortFlag = true; }

    std::shared_ptr<std::atomic<bool>> abortFlag = std::make_shared<std::atomic<bool>>(false);
    QString filePath;
    QString remoteName;

signals:
    void emitAborted();
    void emitErrored();
    void emitFinished(QString path);
    void archivePending(QString path, QString detail);
    void archiveInvalid(QString path, QString detail);

protected:
    void run() override;
};

// Uploads a whole slice folder of a local import in one printer command on
// the layer-send worker.
class TaskSendLayerFiles : public TaskSendLayerBase
{
    Q_OBJECT

public:
    void setArgs(const QString& directory, const QString& taskFile, const QString& thumbnail,
                 const QString& configFile, const QStringList& archives, std::uint64_t totalBytes);
    void abort() override;
    bool canAbort() override { return true; }
    QString description() override;
    void run() override;
    static void updateCall(int percent, float speed, void* task);
    void getSendLayerInfos(QVector<com::send_file_info_t>& out);

    std::atomic<bool> aborted {false};
    QString directory;
    QString taskFile;
    QString thumbnail;
    QString configFile;
    std::uint64_t totalBytes = 0;
    QStringList archives;
};

namespace sendtask {
// "Sending Printing File Error!" or with the printer's result text.
QString sendErrorText(int comCode);
// An upload entry; false when the name does not fit the printer's field.
bool makeEntry(com::send_file_info_t& entry, const QString& path, const QByteArray& name, std::int64_t total);
// Puts the command and waits in an event loop of the calling thread for
// the printer's answer or a lost connection. False: the link refused it.
// `onAnswer` gets the result code, `onDisconnect` runs on a lost link.
bool putAndWait(com::ComCmd* cmd, const std::function<void(int)>& onAnswer, const std::function<void()>& onDisconnect);
} // namespace sendtask
