#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

namespace com {

ComDatMgr::ComDatMgr()
{
    materialBox.code = COM_DISCONNECTED;
    ComMgr* mgr = ComMgr::inst();
    QObject::connect(mgr, &ComMgr::connectChanged, this, [this](bool connected) {
        if (connected)
            return;
        materialBox.boxes.clear();
        materialBox.code = COM_DISCONNECTED;
    });
    QObject::connect(mgr, &ComMgr::getMachineNameDone, this, &ComDatMgr::onGetMachineNameDone);
    QObject::connect(mgr, &ComMgr::getMachineStatusDone, this, &ComDatMgr::onGetMachineStatusDone);
    QObject::connect(mgr, &ComMgr::getMaterialBoxDone, this, &ComDatMgr::onGetMaterialBoxDone);
    QObject::connect(mgr, &ComMgr::getMaterialsDone, this, &ComDatMgr::onGetMaterialsDone);
    QObject::connect(mgr, &ComMgr::getPrintingInfoDone, this, &ComDatMgr::onGetPrintingInfoDone);
    QObject::connect(mgr, &ComMgr::getMachineErrorDone, this, &ComDatMgr::onGetMachineErrorDone);
    QObject::connect(mgr, &ComMgr::getMachineUsageDone, this, &ComDatMgr::onGetMachineUsageDone);
    QObject::connect(mgr, &ComMgr::getMachineSettingsDone, this, &ComDatMgr::onGetMachineSettingsDone);
}

void ComDatMgr::onGetMachineNameDone(ComRetMachineName ret)
{
    if (ret.code != COM_OK)
        return;
    machineName.code = COM_OK;
    machineName.name = ret.name;
    emit machineNameUpdated();
}

void ComDatMgr::onGetMachineStatusDone(ComRetMachineStatus ret)
{
    if (ret.code != COM_OK)
        return;
    machineStatus.code = COM_OK;
    machineStatus.status = ret.status;
    emit machineStatusUpdated();
}

void ComDatMgr::onGetMaterialBoxDone(ComRetMaterialBox ret)
{
    if (ret.code != COM_OK)
        return;
    materialBox.code = COM_OK;
    materialBox.boxes = ret.boxes;
    emit materialBoxUpdated();
}

void ComDatMgr::onGetMaterialsDone(ComRetMaterials ret)
{
    if (ret.code != COM_OK)
        return;
    materials.code = COM_OK;
    materials.options = ret.options;
    emit materialsUpdated();
}

void ComDatMgr::onGetPrintingInfoDone(ComRetPrintingInfo ret)
{
    if (ret.code != COM_OK)
        return;
    printingInfo.code = COM_OK;
    printingInfo.info = ret.info;
    printingInfo.enable = ret.enable;
    emit printingInfoUpdated();
}

void ComDatMgr::onGetMachineErrorDone(ComRetMachineError ret)
{
    if (ret.code != COM_OK)
        return;
    machineError.code = COM_OK;
    machineError.errors = ret.errors;
    emit machineErrorUpdated();
}

void ComDatMgr::onGetMachineUsageDone(ComRetMachineUsage ret)
{
    if (ret.code != COM_OK)
        return;
    machineUsage.code = COM_OK;
    machineUsage.usage = ret.usage;
    emit machineUsageUpdated();
}

void ComDatMgr::onGetMachineSettingsDone(ComRetMachineSettings ret)
{
    if (ret.code != COM_OK)
        return;
    machineSettings.code = COM_OK;
    machineSettings.settings = ret.settings;
    emit machineSettingsUpdated();
}

} // namespace com

#include "com/moc_ComDatMgr.cpp"
