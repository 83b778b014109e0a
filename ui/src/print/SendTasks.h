#pragma once

#include "task/TaskBase.h"

#include <com/ComTypes.h>
#include <logging/DiagnosticJobHolder.h>

#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace com {
class ComCmd;
}
class QTemporaryDir;
class QThreadPool;

// A layer archive's checked copy for upload: code as LayerArchive's
// Result, the copy's path, and the folder that holds it while it lives.
struct LayerArchiveCheck {
    std::int32_t code = 0;
    QString message;
    QString copy;  // on disk in the folder, or held in memory (no folder)
    std::shared_ptr<QTemporaryDir> folder;
    // Removes the copy once no one holds it; the folder is shared by the
    // copies of one send and goes with the last of them.
    std::shared_ptr<void> ownCopy;
};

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
    // `sent`, when given, grows by the bytes that go up, packet by packet.
    // `next`, when given, is the archive to check while this file goes up.
    void setArgs(const QString& path, const QString& remoteName, std::shared_ptr<std::atomic<bool>> flag,
                 std::shared_ptr<std::atomic<qint64>> sent = nullptr, const QString& next = QString());
    TaskSendLayerFile();
    ~TaskSendLayerFile() override;
    // Drops the checked copies made ahead that no run took, and what the
    // last run went on to (call while not running).
    void dropCheckedAhead();
    // Given a file just gone up, the file that may follow at once on this
    // run, or empty to end the run there. Called on the upload thread.
    using NextFile = std::function<QString(const QString& done)>;
    void setNextFile(NextFile next) { m_nextFile = std::move(next); }
    // Whether the run went on from `done` to another file, which it names;
    // each hand-over is told once, in order, before `done`'s emitFinished
    // reaches its receiver.
    bool takeWentOn(const QString& done, QString& next);
    void abort() { *abortFlag = true; }

    std::shared_ptr<std::atomic<bool>> abortFlag = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<qint64>> sentBytes;
    QString filePath;
    QString remoteName;
    QString nextPath;

signals:
    void emitAborted();
    void emitErrored();
    void emitFinished(QString path);
    void archivePending(QString path, QString detail);
    void archiveInvalid(QString path, QString detail);

protected:
    void run() override;

private:
    struct AheadCheck;
    struct CopyPlace;
    struct Upload;
    struct Handover;
    class Answers;
    // Checks `filePath` and hands it to the link; null when it did not go
    // out (its signal is out then).
    std::shared_ptr<Upload> startUpload(const std::shared_ptr<std::atomic<bool>>& flag);
    // The upload of `path` from its checked copy (null when it cannot be
    // made ahead; the file then goes its own way once its turn comes).
    std::shared_ptr<Upload> makeUpload(const QString& path, const QString& remote, const QString& copy,
                                       const std::shared_ptr<std::atomic<bool>>& flag);
    // While `current` goes up: offers the checked file after it to the link,
    // which sends it straight on once `current` has gone up whole.
    void prepareAfter(Upload& current, const std::shared_ptr<std::atomic<bool>>& flag);
    static void countSent(int percent, float speed, void* upload);
    // A checked private copy of `path`: the one made ahead when the archive
    // is unchanged since, else a new one.
    LayerArchiveCheck checkedCopy(const QString& path, const std::shared_ptr<std::atomic<bool>>& flag);
    // Copies and checks `path`; safe on any thread.
    static LayerArchiveCheck makeCheckedCopy(const QString& path, const std::shared_ptr<std::atomic<bool>>& flag,
                                             CopyPlace& place);
    // Keeps the archives that follow `first` checked ahead on the checking
    // threads, in send order, while earlier files go up.
    void checkAhead(const QString& first, const std::shared_ptr<std::atomic<bool>>& flag);
    // The check made ahead for the next file when it is `path`, taken off
    // the line; null when there is none.
    std::shared_ptr<AheadCheck> takeAhead(const QString& path);
    void dropAheadBefore(const QString& path);
    std::deque<std::shared_ptr<AheadCheck>> m_ahead;
    std::shared_ptr<CopyPlace> m_place;
    NextFile m_nextFile;
    QMutex m_wentOnMutex;
    QList<QPair<QString, QString>> m_wentOn;
    // Last: its end waits for the checks still running.
    std::unique_ptr<QThreadPool> m_checkers;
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
