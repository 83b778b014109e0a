#include <com/ComCmd.h>
#include <com/ComMgr.h>

#include <climits>
#include <exception>

namespace com {

namespace {

constexpr int kStatusPriority = 1;
constexpr int kDefaultPriority = 3;
constexpr unsigned long kQueueWaitMs = 250;
constexpr qint64 kStatusPeriodMs = 1000;
constexpr qint64 kInkBoxPeriodMs = 10000;
constexpr int kFailureLimit = 3;

template <typename T>
void registerResult(const char* bareName)
{
    qRegisterMetaType<T>();
    qRegisterMetaType<T>(bareName);
}

} // namespace

ComMgr::ComMgr()
{
    registerResult<ComRet>("ComRet");
    registerResult<ComRetMachineName>("ComRetMachineName");
    registerResult<ComRetMachineSettings>("ComRetMachineSettings");
    registerResult<ComRetMachineStatus>("ComRetMachineStatus");
    registerResult<ComRetMaterialBox>("ComRetMaterialBox");
    registerResult<ComRetMaterials>("ComRetMaterials");
    registerResult<ComRetPrintHistory>("ComRetPrintHistory");
    registerResult<ComRetPrintingInfo>("ComRetPrintingInfo");
    registerResult<ComRetPrintQueue>("ComRetPrintQueue");
    registerResult<ComRetMachineUsage>("ComRetMachineUsage");
    registerResult<ComRetMachineError>("ComRetMachineError");
    moveToThread(this);
    start(QThread::InheritPriority);
    statusTimer.start();
    inkBoxTimer.start();
}

bool ComMgr::connect(const QString& newHost, unsigned short newPort, const QString& newLogDir)
{
    QMutexLocker locker(&comMutex);
    if (com.isConnect())
        return false;
    host = newHost;
    port = newPort;
    logDir = newLogDir;
    connectEvent.set(true);
    return true;
}

bool ComMgr::disconnect()
{
    QMutexLocker locker(&comMutex);
    if (!com.isConnect())
        return false;
    disconnectEvent.set(true);
    cmdQue.wake();
    return true;
}

bool ComMgr::isConnect()
{
    QMutexLocker locker(&comMutex);
    return com.isConnect();
}

bool ComMgr::putCmd(ComCmd* raw, int priority, bool dropIfSame)
{
    QSharedPointer<ComCmd> cmd(raw);
    if (auto* send = dynamic_cast<ComSendFile*>(raw)) {
        send->status = &ComMgr::onSendFileMachineStatus;
        send->statusUser = this;
    } else if (auto* layers = dynamic_cast<ComSendLayerFiles*>(raw)) {
        layers->status = &ComMgr::onSendFileMachineStatus;
        layers->statusUser = this;
    }
    // Queued under the same lock that closes the connection and empties the
    // queue, so no command outlives its connection into the next one.
    QMutexLocker locker(&comMutex);
    if (!com.isConnect())
        return false;
    cmdQue.pushBack(cmd, priority, dropIfSame);
    return true;
}

bool ComMgr::abortSendFile()
{
    return com.abortSendFile();
}

void ComMgr::onSendFileMachineStatus(const machine_status_t& status, void* user)
{
    auto* self = static_cast<ComMgr*>(user);
    self->statusTimer.restart();
    ComRetMachineStatus ret;
    ret.code = COM_OK;
    ret.status = status;
    emit self->getMachineStatusDone(ret);
}

void ComMgr::run()
{
    for (;;) {
        connectEvent.waitTrue(ULONG_MAX);
        if (!connectEvent.get())
            continue;
        connectEvent.set(false);
        try {
            runCom();
        } catch (const std::exception& e) {
            emit connectError(QString::fromLatin1(e.what()));
        } catch (...) {
            emit connectError(QStringLiteral("unknown exception."));
        }
    }
}

void ComMgr::closeAndEmpty()
{
    QMutexLocker locker(&comMutex);
    com.disconnect();
    cmdQue.clear();
}

void ComMgr::runCom()
{
    bool connected = false;
    try {
        connected = initCom();
    } catch (...) {
        closeAndEmpty();
        emit connectDone(false);
        throw;
    }
    emit connectDone(connected);
    if (!connected)
        return;
    emit connectChanged(true);
    bool requested = false;
    try {
        requested = cmdLoop();
    } catch (...) {
        closeAndEmpty();
        emit connectChanged(false);
        throw;
    }
    closeAndEmpty();
    disconnectEvent.set(false);
    if (requested)
        emit disconnectDone();
    emit connectChanged(false);
}

bool ComMgr::initCom()
{
    QMutexLocker locker(&comMutex);
    if (com.connect(host, port, logDir, ComCmd::defTimeout) != COM_OK)
        return false;
    ComGetMachineStatus first;
    ComRet* ret = first.exec(&com);
    if (disposeRet(&first, ret)) {
        inkBoxTimer.restart();
        return true;
    }
    com.disconnect();
    return false;
}

bool ComMgr::cmdLoop()
{
    int failures = 0;
    for (;;) {
        if (disconnectEvent.get()) {
            disconnectEvent.set(false);
            return true;
        }
        QSharedPointer<ComCmd> cmd = cmdQue.popFront(kQueueWaitMs);
        if (!cmd) {
            checkStatus();
            continue;
        }
        ComRet* ret = cmd->exec(&com);
        // Asked before the result goes out, so that the asker knows, when it
        // hears of this file, whether the next one is already on its way.
        ComSendFile* next = nullptr;
        if (auto* send = dynamic_cast<ComSendFile*>(cmd.data()); send && send->then && ret && ret->code == COM_OK)
            next = send->then();
        const bool succeeded = disposeRet(cmd.data(), ret);
        if (next)
            putCmd(next, kDefaultPriority, false);
        if (succeeded) {
            failures = 0;
        } else if (failures < kFailureLimit) {
            ++failures;
        } else {
            emit connectError(QStringLiteral("network error."));
            return false;
        }
        checkStatus();
    }
}

void ComMgr::checkStatus()
{
    if (statusTimer.elapsed() >= kStatusPeriodMs) {
        putCmd(new ComGetMachineStatus, kStatusPriority, true);
        statusTimer.restart();
    }
    if (inkBoxTimer.elapsed() >= kInkBoxPeriodMs) {
        putCmd(new ComGetMaterialBox, kDefaultPriority, true);
        inkBoxTimer.restart();
    }
}

bool ComMgr::disposeRet(ComCmd* cmd, ComRet* ret)
{
    if (auto* c = dynamic_cast<ComGetMachineStatus*>(cmd))
        emit getMachineStatusDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetMaterialBox*>(cmd))
        emit getMaterialBoxDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetMachineName*>(cmd))
        emit getMachineNameDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetMachineUsage*>(cmd))
        emit getMachineUsageDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetMachineError*>(cmd))
        emit getMachineErrorDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetMachineSettings*>(cmd))
        emit getMachineSettingsDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetMaterials*>(cmd))
        emit getMaterialsDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetPrintHistory*>(cmd))
        emit getPrintHistoryDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetPrintQueue*>(cmd))
        emit getPrintQueueDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetPrintingInfo*>(cmd))
        emit getPrintingInfoDone(c->ret);
    else if (auto* c = dynamic_cast<ComGetPrintFileDetails*>(cmd))
        emit getPrintFileDetailsDone(c->ret);
    else if (auto* c = dynamic_cast<ComSetPrintStatus*>(cmd))
        emit setPrintStatusDone(c->ret);
    else if (auto* c = dynamic_cast<ComDeleteQueueFile*>(cmd))
        emit deleteQueueFileDone(c->ret);
    else if (auto* c = dynamic_cast<ComMoveQueueFile*>(cmd))
        emit moveQueueFileDone(c->ret);
    else if (auto* c = dynamic_cast<ComAddQueueFile*>(cmd))
        emit addQueueFileDone(c->ret);
    else if (auto* c = dynamic_cast<ComSendFile*>(cmd))
        emit sendFileDone(c->ret);
    else if (auto* c = dynamic_cast<ComSendLayerFiles*>(cmd))
        emit sendFileDone(c->ret);
    return ret && ret->code == COM_OK;
}

} // namespace com

#include "com/moc_ComMgr.cpp"
