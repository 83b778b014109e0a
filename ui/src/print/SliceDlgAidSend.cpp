/*
 * Uploads sliced data to the printer's queue, either streamed file by file while the engine still
 * slices, or from a finished slice folder. Both ways pass through onMachineUsageChanged, first to
 * add the job (queueAddPut) and again once the printer has taken it (queueAccepted). A streamed
 * run then raises sendInfo.layerIndex from -3, and onSendLayerDone moves it on after each file. A
 * local folder is checked whole in onSendLayerFiles and handed to one task. resetSendState blanks
 * sendInfo, so an ending must first read whatever it needs from there.
 */
#include "print/SliceDlgAid.h"
#include "print/SliceDlgAid_p.h"

#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/LayerArchive.h"
#include "print/SliceOutput.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>
#include <com/ComTypes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace SliceDlgAidInternal;

// --- sending ------------------------------------------------------------------

bool SliceDlgAid::isRealSliceToQueue() const
{
    return sendInfo.sendLayers && !sendInfo.queueRequested && !sendInfo.estimate;
}

// A good read also stores the record's modelId as sendInfo.taskId. The withdrawal of the job and
// the remote name of the task file use that id, so the record has to be read before either.
bool SliceDlgAid::readTskInfo(com::slice_tsk_info& info, const QString& taskFile)
{
    if (!SliceOutput::readTaskRecord(info, taskFile))
        return false;
    sendInfo.taskId = info.modelId;
    return true;
}

bool SliceDlgAid::tzlCompare(const QString& first, const QString& second)
{
    return SliceOutput::tzlCompare(first, second);
}

// The fresh SendLayerInfo drops task id, slice folder, purpose and abort reason together.
// Withdrawing the job, deleting the folder or wording a message has to come before this call, or
// work from copies.
void SliceDlgAid::resetSendState()
{
    // The request is over: its working files go, whatever ended it.
    runFolder.reset();
    sendInfo = SendLayerInfo();
    queueAddPut = false;
    queueAccepted = false;
}

// Names the job by sendInfo.taskId, so it has to run before resetSendState. refusalLine is printed
// when putCmd returns false; the printer's own answer is not looked at here.
void SliceDlgAid::withdrawQueuedJob(const char* refusalLine)
{
    auto* cmd = new com::ComDeleteQueueFile;
    cmd->modelId = sendInfo.taskId;
    if (!com::ComMgr::inst()->putCmd(cmd, 3, false))
        printLine(refusalLine);
}

void SliceDlgAid::abortQueueTask() { queueTask.abort(); }

// With layerSend false the path goes to fileSendTask. With it true the file goes to
// layerSendThread, one upload at a time: a call made while layerFileSending is up starts nothing.
// An empty remoteName keeps the local file name.
void SliceDlgAid::startSendFile(const QString& path, bool flag, bool layerSend, QString remoteName,
                                 const QString& aheadArchive)
{
    if (!com::ComMgr::inst()->isConnect()) {
        observeFailure("DEVICE_DISCONNECTED", path, QString(), true);
        resetSendState();
        return;
    }
    sendFileFlag = flag;
    if (!layerSend) {
        observeSendStarted();
        fileSendTask.setDiagnosticJob(currentJob);
        fileSendTask.setArgs(path);
        TaskMgr::inst().doTask(&fileSendTask);
        return;
    }
    sendInfo.sendLayers = true;
    if (layerFileSending)
        return;
    // layerFileSending can drop while the thread's last run is still winding up. QThread::start
    // does nothing on a running thread, so the old run is joined before new arguments are set.
    layerSendThread.wait();
    layerFileSending = true;
    sendingFilePath = path;
    sendTimer.stop();
    // A streamed upload shares the queue task's abort flag and byte counter, so it can see the
    // slice being stopped. A local send has no slice behind it and passes null for both.
    const std::shared_ptr<std::atomic<bool>> abortFlag = sendInfo.fromLocal ? nullptr : queueTask.abortFlag;
    if (remoteName.isEmpty())
        remoteName = QFileInfo(path).fileName();
    layerSendThread.setArgs(path, remoteName, abortFlag, sendInfo.fromLocal ? nullptr : queueTask.sentBytes,
                            aheadArchive);
    layerSendThread.setNextFile(sendInfo.fromLocal ? TaskSendLayerFile::NextFile() : readyArchiveAfter());
    layerSendThread.setDiagnosticJob(currentJob);
    observeSendStarted();
    layerSendThread.start(QThread::InheritPriority);
}

void SliceDlgAid::startSendSlice()
{
    // queueAccepted has to be set before the call below, which starts no file of a queued job
    // while it is false.
    if (sendInfo.sendLayers && queueAddPut)
        queueAccepted = true;
    onMachineUsageChanged();
}

void SliceDlgAid::onAddQueueFileDone(const com::ComRet& ret)
{
    // The printer refused the job it was asked to queue: nothing may go up.
    if (ret.code == 0 || !sendInfo.sendLayers || !queueAddPut || queueAccepted)
        return;
    const tes::slice::Scope scope(currentJob);
    // A local send has no slice task to stop, so the request is closed on the spot. A streamed run
    // is only aborted here, because onTaskSliceAborted does its clean-up and still reads sendInfo.
    if (sendInfo.fromLocal) {
        tes::slice::finish(currentJob, QStringLiteral("failed"), diagnosticDetails(currentJob));
        resetSendState();
        return;
    }
    if (sendInfo.abortType == AbortNone)
        sendInfo.abortType = AbortSendFailed;
    abortQueueTask();
}

// Checks one file against the free space given by the caller. A false result has already recorded
// the failure, set AbortStorage and aborted the queue task, so the caller just returns.
bool SliceDlgAid::storageFits(const QString& path, std::int64_t freeMiB)
{
    const std::uint64_t bytes = std::uint64_t(std::max<qint64>(0, QFileInfo(path).size()));
    if (SliceOutput::fitsStorage(bytes, freeMiB))
        return true;
    // A negative freeMiB is raised to 0 before the cast; -1 would otherwise be reported as
    // 18446744073709551615.
    observeDeviceSpace(path, bytes, std::uint64_t(std::max<std::int64_t>(0, freeMiB)), false);
    sendInfo.abortType = AbortStorage;
    observeFailure("DEVICE_STORAGE_INSUFFICIENT", sendInfo.sliceDirectory, sendInfo.abortDetail, false);
    abortQueueTask();
    return false;
}

// Takes at most one step of the request and returns. It does nothing while a file is on its way,
// so repeated calls cannot start the same file twice.
void SliceDlgAid::onMachineUsageChanged()
{
    if (!sendInfo.sendLayers || layerFileSending)
        return;
    const tes::slice::Scope scope(currentJob);
    if (sendInfo.fromLocal) {
        onSendLayerFiles();
        return;
    }
    if (*queueTask.abortFlag)
        return;
    const QString folder = sendInfo.sliceDirectory;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString taskFile = SliceOutput::taskFilePath(folder);
    // Common end for a step that cannot go on. The reason is stored before the abort because
    // onTaskSliceAborted words its message from abortType and abortDetail. A null detail leaves
    // the earlier abortDetail in place.
    auto fail = [&](AbortSliceToQueueType type, const QString& detail, const char* reason) {
        taskFileAccepted = false;
        sendInfo.abortType = type;
        if (!detail.isNull())
            sendInfo.abortDetail = detail;
        observeFailure(reason, sendInfo.sliceDirectory, sendInfo.abortDetail, false);
        abortQueueTask();
    };

    if (!queueAddPut) {
        // Opening step: the job is added to the printer's queue once the
        // engine has told its layer total (or has finished a one-layer job).
        int current = 0;
        const int total = GraphMgr::inst().getCurrLayer(current);
        if (total < 1 && !queueTask.sliceDone) {
            sendTimer.start();
            return;
        }
        sendInfo.totalLayers = total;
        // totalLayers keeps the index of the last layer, while the task is given the count: a last
        // index of 9 makes 10 layers.
        queueTask.setTotalLayer(total + 1);
        if (!QFileInfo(folder).isDir()) {
            printLine("Slice directory is not exist!");
            fail(AbortSliceDirMissing, QString(), "SLICE_DIRECTORY_MISSING");
            return;
        }
        if (!QFileInfo::exists(taskFile)) {
            fail(AbortTaskFileMissing, name + QStringLiteral(".tsk"), "TASK_FILE_MISSING");
            printLine("tsk file %s is not exist!\n", taskFile);
            return;
        }
        com::slice_tsk_info info;
        if (!readTskInfo(info, taskFile)) {
            fail(AbortTaskFileInvalid, QString(), "TASK_FILE_INVALID");
            printLine("read tsk file %s failed when add print task!\n", taskFile);
            return;
        }
        // Raised before the command goes out, so a repeated call stops at the queueAccepted check
        // below instead of adding the job twice.
        queueAddPut = true;
        com::ComMgr::inst()->putCmd(new com::ComAddQueueFile(info), 3, false);
        return;
    }
    if (!queueAccepted)
        return;

    const std::int64_t freeMiB = UiStateMgr::inst().machineUsage.remainingStore;
    const QString sep = QDir::separator();
    // layerIndex picks the file: -3 the task file, -2 cm.png, -1 cm.json, 0 config, and from 1 on
    // the archive numbered one lower. With totalLayers 2, indexes 1 to 3 send cm-0.zip to
    // cm-2.zip; at 4 no branch matches and nothing more is sent.
    const int index = sendInfo.layerIndex;
    if (index == -3) {
        if (!QFileInfo::exists(taskFile)) {
            fail(AbortTaskFileMissing, name + QStringLiteral(".tsk"), "TASK_FILE_MISSING");
            return;
        }
        if (!storageFits(taskFile, freeMiB))
            return;
        com::slice_tsk_info info;
        if (!readTskInfo(info, taskFile)) {
            fail(AbortTaskFileInvalid, QString(), "TASK_FILE_INVALID");
            printLine("read tsk file %s failed when send task file!\n", taskFile);
            return;
        }
        // Has to be up before the upload starts: onSendLayerDone withdraws the job when it finds
        // this false.
        taskFileAccepted = true;
        startSendFile(taskFile, false, true, sendInfo.taskId + QStringLiteral(".tsk"));
    } else if (index == -2 || index == -1) {
        const QString path = folder + sep + (index == -2 ? QStringLiteral("cm.png") : QStringLiteral("cm.json"));
        // Both files are optional. An absent one is treated as sent: onSendLayerDone raises
        // layerIndex and comes back here for the next file.
        if (!QFileInfo::exists(path)) {
            printLine(index == -2 ? "Thumbnail does not exist!\n" : "cm.json does not exist!\n");
            onSendLayerDone(path);
        } else if (storageFits(path, freeMiB)) {
            startSendFile(path, false, true, QString());
        }
    } else if (index == 0) {
        const QString path = folder + sep + QStringLiteral("config");
        if (!QFileInfo::exists(path)) {
            fail(AbortConfigMissing, QStringLiteral("config"), "CONFIG_FILE_MISSING");
            printLine("config file %s is not exist!\n", path);
        } else if (storageFits(path, freeMiB)) {
            startSendFile(path, false, true, QString());
        }
    } else if (index >= 1 && index <= sendInfo.totalLayers + 1) {
        const QString path = folder + sep + QStringLiteral("cm-%1.zip").arg(index - 1);
        int current = 0;
        GraphMgr::inst().getCurrLayer(current);
        *engineLayer = current;
        // Until the layer counts as complete the wait budget below is not started, so slow slicing
        // is not charged to the archive.
        if (!LayerArchive::generationComplete(current, index - 1, queueTask.sliceDone)) {
            sendTimer.start();
            return;
        }
        // The budget begins at the first look after the layer is complete and runs on over
        // retries, as a valid timer is not restarted. onSendLayerDone invalidates it, which gives
        // the next archive a budget of its own.
        if (!archiveWaitTimer.isValid())
            archiveWaitTimer.start();
        // Set even if no upload starts, because onLayerArchiveInvalid ignores any path other than
        // sendingFilePath and the time-out below has to get through.
        sendingFilePath = path;
        if (archiveWaitTimer.elapsed() < archiveWaitBudgetMs) {
            if (!QFileInfo::exists(path))
                sendTimer.start();
            else if (storageFits(path, freeMiB))
                startSendFile(path, false, true, QString(), nextArchive(index, current));
        } else {
            onLayerArchiveInvalid(path, QStringLiteral("Completed layer archive did not become ready within 60 seconds"));
        }
    }
}

// What the upload thread may take after an archive without coming back
// here: the next archive once the engine has finished it, it is there and
// it fits the printer's storage as last reported. Anything else (the files
// before the archives, a wait, a failure) is this class's step to take.
// The last archive is never gone on from, so the slice-to-queue task hears
// of it here, after every other file.
TaskSendLayerFile::NextFile SliceDlgAid::readyArchiveAfter()
{
    // The returned function is for the upload thread, so it gets copies of the folder, last index
    // and free space instead of reading sendInfo, which can be reset meanwhile. Engine progress
    // stays live through atomics. engineDone points into queueTask, which must outlive every use
    // of the function.
    const QString folder = sendInfo.sliceDirectory;
    const int lastArchive = sendInfo.totalLayers;
    const std::int64_t freeMiB = UiStateMgr::inst().machineUsage.remainingStore;
    const std::shared_ptr<std::atomic<int>> engine = engineLayer;
    const std::atomic<bool>* engineDone = &queueTask.sliceDone;
    return [folder, lastArchive, freeMiB, engine, engineDone](const QString& done) {
        return SliceOutput::archiveAfter(done, folder, lastArchive, engine->load(), engineDone->load(), freeMiB);
    };
}

QString SliceDlgAid::nextArchive(int index, int currentLayer) const
{
    // index is the step being sent, so it equals the number of the following archive: while step 3
    // sends cm-2.zip, the result names cm-3.zip. With totalLayers 3, step 4 sends the last archive
    // and the result is empty.
    if (index + 1 > sendInfo.totalLayers + 1 || !LayerArchive::generationComplete(currentLayer, index, queueTask.sliceDone))
        return QString();
    return sendInfo.sliceDirectory + QDir::separator() + QStringLiteral("cm-%1.zip").arg(index);
}

// Moves a streamed run on after a file was sent or skipped. During an upload a report about
// another path is dropped; a skipped file is reported with layerFileSending false and so gets
// through.
void SliceDlgAid::onSendLayerDone(QString path)
{
    if (layerFileSending && path != sendingFilePath)
        return;
    // The upload thread may have gone on with the next archive already.
    QString goneOn;
    // If the thread went on, goneOn is the file now going up, so the busy flag stays raised and
    // sendingFilePath follows it. This comes before the abort checks, so the fields match the
    // thread even in a run being stopped.
    const bool wentOn = layerSendThread.takeWentOn(path, goneOn);
    layerFileSending = wentOn;
    sendingFilePath = goneOn;
    sendTimer.stop();
    archiveWaitTimer.invalidate();
    if ((!sendInfo.fromLocal && *queueTask.abortFlag) || !sendInfo.sendLayers)
        return;
    if (!taskFileAccepted) {
        withdrawQueuedJob("onSendLayerDone: Delete aborted task failed when slice to queue!\n");
        deleteRealSliceInfo(SlicePurposeQueue);
        return;
    }
    if (QFileInfo::exists(path) && !QFile::remove(path))
        printLine("Remove file %s failed!\n", path);
    // Passed on before it is raised, the index equals the number of archives sent: cm-0.zip gives
    // 1, and with totalLayers 2 the last archive gives 3, the same number setTotalLayer was given.
    // The files before the archives give -3 to 0.
    queueTask.setCurrLayer(sendInfo.layerIndex);
    ++sendInfo.layerIndex;
    if (!wentOn) {
        onMachineUsageChanged();
        return;
    }
    // onMachineUsageChanged, which otherwise stores the engine's layer, is not called on this
    // path. Without this store the next-file function would judge by an old value.
    int current = 0;
    GraphMgr::inst().getCurrLayer(current);
    *engineLayer = current;
}

void SliceDlgAid::onSendLayerErrored()
{
    if (!layerFileSending || !sendInfo.sendLayers)
        return;
    layerFileSending = false;
    sendTimer.stop();
    // A reason that is already recorded is kept, so a more exact cause is not replaced by the
    // general one.
    if (sendInfo.abortType == AbortNone)
        sendInfo.abortType = AbortSendFailed;
    abortQueueTask();
}

// Gives the archive back for another try: with layerFileSending down, onMachineUsageChanged can
// start the same layerIndex again. An invalid timer, as when the thread reached this archive by
// itself, means no budget has begun and counts as time left.
void SliceDlgAid::onLayerArchivePending(QString path, QString detail)
{
    if (!layerFileSending || path != sendingFilePath || !sendInfo.sendLayers)
        return;
    layerFileSending = false;
    if (!archiveWaitTimer.isValid() || archiveWaitTimer.elapsed() < archiveWaitBudgetMs)
        sendTimer.start();
    else
        onLayerArchiveInvalid(path, QStringLiteral("Archive did not become ready within 60 seconds: ") + detail);
}

// Does not ask for layerFileSending, since the time-out in onMachineUsageChanged reports an
// archive whose upload was not started. Unlike onSendLayerErrored it replaces an earlier
// abortType, and the file name becomes the detail of the message.
void SliceDlgAid::onLayerArchiveInvalid(QString path, QString detail)
{
    if (path != sendingFilePath || !sendInfo.sendLayers)
        return;
    const tes::slice::Scope scope(currentJob);
    observeFailure("LAYER_DATA_INVALID", path, detail, false);
    qWarning().noquote() << "Refusing layer archive" << path << detail;
    layerFileSending = false;
    sendTimer.stop();
    sendInfo.abortType = AbortLayerInvalid;
    sendInfo.abortDetail = QFileInfo(path).fileName();
    abortQueueTask();
}

// Returns after the upload thread has stopped, so callers can then delete the slice folder and
// reset sendInfo. Flag and path are cleared first, which makes a late pending, invalid or error
// report match nothing.
void SliceDlgAid::cancelLayerSend()
{
    sendTimer.stop();
    archiveWaitTimer.invalidate();
    layerFileSending = false;
    sendingFilePath.clear();
    if (layerSendThread.isRunning()) {
        layerSendThread.abort();
        layerSendThread.wait();
    }
    layerSendThread.dropCheckedAhead();
}

// Begins the send of a folder that is already sliced. The folder is not checked yet; fromLocal
// makes onMachineUsageChanged hand over to onSendLayerFiles. Clearing layersInfo and both queue
// flags keeps leftovers of an earlier request from passing for an accepted job.
void SliceDlgAid::startAddToQueue(const QString& folder, bool flag, bool sendLayers)
{
    beginDiagnosticJob(QFileInfo(QDir::cleanPath(folder)).fileName(), SlicePurposeQueue, false, 0.0f, sendLayers, 0);
    const tes::slice::Scope scope(currentJob);
    tes::slice::stage(currentJob, QStringLiteral("import.prepare"), {});
    sendInfo.sendLayers = sendLayers;
    sendInfo.sliceDirectory = folder;
    sendInfo.layerIndex = -3;
    sendInfo.fromLocal = true;
    sendFileFlag = flag;
    layersInfo.totalBytes = 0;
    layersInfo.archives.clear();
    queueAddPut = false;
    queueAccepted = false;
    com::ComMgr::inst()->putCmd(new com::ComGetMachineUsage, 3, false);
}

// Works in two passes. The first checks the folder, fills layersInfo and asks the printer to add
// the job; the one after acceptance starts the upload from those stored lists.
void SliceDlgAid::onSendLayerFiles()
{
    const tes::slice::Scope scope(currentJob);
    if (queueAddPut) {
        // The upload starts once, after the printer accepted the job.
        if (!queueAccepted || layersInfo.totalBytes == 0)
            return;
        observeSendStarted();
        layersSendTask.setDiagnosticJob(currentJob);
        layersSendTask.setArgs(sendInfo.sliceDirectory, layersInfo.taskFile, layersInfo.thumbnail,
                               layersInfo.configFile, layersInfo.archives, layersInfo.totalBytes);
        TaskSendLayerMgr::inst().doTask(&layersSendTask);
        // Zero marks the upload as started, so further calls return at the check above.
        layersInfo.totalBytes = 0;
        return;
    }
    const QString folder = sendInfo.sliceDirectory;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString taskFile = SliceOutput::taskFilePath(folder);
    const std::int64_t freeMiB = UiStateMgr::inst().machineUsage.remainingStore;
    // folder and the paths built from it are local copies, so they stay valid after resetSendState
    // has blanked sendInfo.
    auto refuse = [&](const char* reason, const QString& path, const QString& detail, const QString& message) {
        observeFailure(reason, path, detail, true);
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), message);
    };
    if (!QFileInfo(folder).isDir())
        return refuse("SLICE_DIRECTORY_MISSING", folder, QString(), TextMgr::get(TextId::SliceDataDirectoryIsNotExists));
    if (!QFileInfo::exists(taskFile))
        return refuse("TASK_FILE_MISSING", taskFile, QString(),
                      TextMgr::get(TextId::FailedToFindFile).arg(name + QStringLiteral(".tsk")));
    com::slice_tsk_info info;
    if (!readTskInfo(info, taskFile))
        return refuse("TASK_FILE_INVALID", taskFile, QString(), TextMgr::get(TextId::TheTskFileIsInvalid));
    const QDir dir(folder);
    const QString config = QDir::toNativeSeparators(dir.filePath(QStringLiteral("config")));
    if (!QFileInfo::exists(config))
        return refuse("CONFIG_FILE_MISSING", config, QString(),
                      TextMgr::get(TextId::FailedToFindFile).arg(QStringLiteral("config")));
    std::uint64_t total = std::uint64_t(QFileInfo(taskFile).size());
    const QString thumbnail = QDir::toNativeSeparators(dir.filePath(QStringLiteral("cm.png")));
    if (QFileInfo::exists(thumbnail))
        total += std::uint64_t(QFileInfo(thumbnail).size());
    else
        printLine("Thumbnail does not exist!\n");
    const QString colorJson = dir.filePath(QStringLiteral("cm.json"));
    if (QFileInfo::exists(colorJson))
        total += std::uint64_t(QFileInfo(colorJson).size());
    else
        printLine("cm.json file does not exist!\n");
    total += std::uint64_t(QFileInfo(config).size());
    QStringList names = dir.entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    if (names.isEmpty())
        return refuse("LAYER_DATA_EMPTY", folder, QString(), TextMgr::get(TextId::FailedToFindSliceLayerData));
    // info.totalLayers is a count, unlike sendInfo.totalLayers, which holds a last index: a record
    // of 50 layers needs exactly 50 zip files, hidden ones included.
    if (names.size() != info.totalLayers)
        return refuse("LAYER_COUNT_MISMATCH", folder,
                      QStringLiteral("expected=%1 actual=%2").arg(info.totalLayers).arg(names.size()),
                      TextMgr::get(TextId::TheNumberOfSliceFilesDoes));
    std::sort(names.begin(), names.end(), SliceOutput::tzlCompare);
    QStringList archives;
    for (const QString& archive : std::as_const(names)) {
        const QString path = QDir::toNativeSeparators(dir.filePath(archive));
        archives << path;
        total += std::uint64_t(QFileInfo(path).size());
    }
    // The check and the recorded figure both add 1024 bytes to the file sizes, so a total of 5000
    // is tested as 6024.
    if (!SliceOutput::fitsStorage(total + 1024, freeMiB)) {
        observeDeviceSpace(folder, total + 1024, std::uint64_t(std::max<std::int64_t>(0, freeMiB)), true);
        resetSendState();
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::InsufficientRemainingStorageOfThePrinter));
        return;
    }
    layersInfo = SendLayersInfo {taskFile, thumbnail, config, archives, total};
    queueAddPut = true;
    com::ComMgr::inst()->putCmd(new com::ComAddQueueFile(info), 3, false);
}

void SliceDlgAid::onTaskSendLayerFinished(TaskSendLayerBase* task)
{
    // Taken before the type check, so a task of another type also has its diagnostic job closed.
    // Only the folder upload goes on to reset the request and show the box.
    const tes::slice::JobPtr job = sendCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    tes::slice::finish(job, QStringLiteral("success"), diagnosticDetails(job));
    if (!isExactly<TaskSendLayerFiles>(task))
        return;
    resetSendState();
    PellMsgDlg::information(MainWndPtr::get(), TextMgr::get(TextId::SendingSlicedDataCompleted));
}

void SliceDlgAid::onTaskSendLayerAborted(TaskSendLayerBase* task)
{
    const tes::slice::JobPtr job = sendCompletions.takeDiagnosticCompletion();
    const tes::slice::Scope scope(job);
    observeAbort(job, "onTaskSendLayerAborted");
    if (!isExactly<TaskSendLayerFiles>(task))
        return;
    withdrawQueuedJob("Delete aborted task failed when add from local!\n");
    // Copied out because the reset below blanks sendInfo, while the message still depends on the
    // reason.
    const int type = sendInfo.abortType;
    resetSendState();
    const QString aborted = TextMgr::get(TextId::SendingSlicedDataAborted);
    PellMsgDlg::information(MainWndPtr::get(),
                            type == AbortDisconnected
                                ? QStringLiteral("%1: %2!").arg(aborted, TextMgr::get(TextId::PrinterDisconnected))
                                : QStringLiteral("%1!").arg(aborted));
}
