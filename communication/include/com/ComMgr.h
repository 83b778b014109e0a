#pragma once
// The program's one printer connection and the thread that talks over it.
// Other threads ask it to connect or disconnect, hand it commands with
// putCmd and listen to its signals, which carry every result by value.

#include <com/Com.h>
#include <com/ComCmdQue.h>
#include <com/ComRet.h>
#include <com/Singleton.h>
#include <com/WaitEvent.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

namespace com {

class ComCmd;

class ComMgr : public QThread, public Singleton<ComMgr> {
    Q_OBJECT
    friend class Singleton<ComMgr>;

public:
    // Stores the target and asks the thread to connect; false (and nothing
    // happens) while a connection is open.
    bool connect(const QString& host, unsigned short port, const QString& logDir);
    bool disconnect();
    bool isConnect();
    // Takes ownership of cmd. False, with cmd deleted, when not connected.
    bool putCmd(ComCmd* cmd, int priority, bool dropIfSame);
    bool abortSendFile();
    static void onSendFileMachineStatus(const machine_status_t& status, void* user);

signals:
    void connectChanged(bool connect);
    void connectDone(bool succeed);
    void connectError(QString info);
    void disconnectDone();
    void deleteQueueFileDone(ComRet ret);
    void addQueueFileDone(ComRet ret);
    void getMachineNameDone(ComRetMachineName machineName);
    void getMachineStatusDone(ComRetMachineStatus machineStatus);
    void getMaterialBoxDone(ComRetMaterialBox materialBox);
    void getMaterialsDone(ComRetMaterials materials);
    void getPrintHistoryDone(ComRetPrintHistory printHistory);
    void getPrintingInfoDone(ComRetPrintingInfo printingInfo);
    void getPrintFileDetailsDone(ComRetPrintingInfo printingInfo);
    void getPrintQueueDone(ComRetPrintQueue printQue);
    void moveQueueFileDone(ComRet ret);
    void reprintQueueFileDone(ComRet ret);
    void printQueueFileDone(ComRet ret);
    void sendFileDone(ComRet ret);
    void setPrintStatusDone(ComRet ret);
    void getMachineUsageDone(ComRetMachineUsage machineUsage);
    void getMachineErrorDone(ComRetMachineError machineError);
    void getMachineSettingsDone(ComRetMachineSettings settings);

protected:
    void run() override;

private:
    ComMgr();
    void runCom();
    bool initCom();
    bool cmdLoop();
    void checkStatus();
    bool disposeRet(ComCmd* cmd, ComRet* ret);
    void closeAndEmpty();

    Com com;
    QString host;
    unsigned short port = 0;
    QString logDir;
    WaitEvent connectEvent{false};
    WaitEvent disconnectEvent{false};
    QMutex comMutex;
    ComCmdQue cmdQue;
    QElapsedTimer statusTimer;
    QElapsedTimer inkBoxTimer;
};

} // namespace com
