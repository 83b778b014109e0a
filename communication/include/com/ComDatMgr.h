#pragma once
// Last successful result of each kind of printer information, kept on the
// GUI thread; readers use the public entries directly after an update signal.

#include <com/ComRet.h>
#include <com/Singleton.h>

#include <QObject>

namespace com {

class ComDatMgr : public QObject, public Singleton<ComDatMgr> {
    Q_OBJECT
    friend class Singleton<ComDatMgr>;

public:
    ComRetMachineName machineName;
    ComRetMachineStatus machineStatus;
    // Code COM_DISCONNECTED and empty while no printer is connected.
    ComRetMaterialBox materialBox;
    ComRetMaterials materials;
    ComRetPrintingInfo printingInfo;
    ComRetMachineUsage machineUsage;
    ComRetMachineError machineError;
    ComRetMachineSettings machineSettings;

    void onGetMachineNameDone(ComRetMachineName ret);
    void onGetMachineStatusDone(ComRetMachineStatus ret);
    void onGetMaterialBoxDone(ComRetMaterialBox ret);
    void onGetMaterialsDone(ComRetMaterials ret);
    void onGetPrintingInfoDone(ComRetPrintingInfo ret);
    void onGetMachineErrorDone(ComRetMachineError ret);
    void onGetMachineUsageDone(ComRetMachineUsage ret);
    void onGetMachineSettingsDone(ComRetMachineSettings ret);

signals:
    void machineNameUpdated();
    void machineStatusUpdated();
    void materialBoxUpdated();
    void materialsUpdated();
    void printingInfoUpdated();
    void machineUsageUpdated();
    void machineErrorUpdated();
    void machineSettingsUpdated();

private:
    ComDatMgr();
};

} // namespace com
