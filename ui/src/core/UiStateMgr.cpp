#include "core/UiStateMgr.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QDebug>
#include <QThread>

int UiStateMgr::fontPixelSize(int size)
{
    switch (size) {
    case FontNormal: return 16;
    case FontLarge: return 20;
    default: return 12;
    }
}

UiStateMgr::UiStateMgr()
{
    const CfgGeneral& general = ConfigMgr::general();
    fontSize = FontSize(general.fontSize);
    uiThemeType = UiThemeType(general.uiThemeType);
    machine = &DataMgr::machine(MachineNotConnected);

    // The link's cache has its own handlers on the same signals; creating it
    // first makes them run before these.
    com::ComDatMgr& cache = *com::ComDatMgr::inst();
    com::ComMgr& link = *com::ComMgr::inst();
    connect(&cache, &com::ComDatMgr::materialBoxUpdated, this, &UiStateMgr::onMaterialBoxChanged);
    connect(&cache, &com::ComDatMgr::machineNameUpdated, this, &UiStateMgr::onMachineNameChanged);
    connect(&cache, &com::ComDatMgr::machineSettingsUpdated, this, &UiStateMgr::onMachineSettingsChanged);
    connect(&cache, &com::ComDatMgr::machineStatusUpdated, this, &UiStateMgr::onMachineStatusChanged);
    connect(&link, &com::ComMgr::disconnectDone, this, &UiStateMgr::onDisconnectDone);
    connect(&link, &com::ComMgr::connectError, this, &UiStateMgr::onDisconnectDone);
    connect(&cache, &com::ComDatMgr::machineUsageUpdated, this, &UiStateMgr::onMachineUsageChanged);
    connect(&cache, &com::ComDatMgr::machineErrorUpdated, this, &UiStateMgr::onMachineErrorChanged);

    qDebug() << "logicalCoresCount:" << QThread::idealThreadCount();
}

void UiStateMgr::setFontSize(FontSize size, QObject* source)
{
    if (size == fontSize)
        return;
    fontSize = size;
    emit fontSizeChanged(size, source);
}

void UiStateMgr::setUiThemeType(UiThemeType theme, QObject* source)
{
    if (theme == uiThemeType)
        return;
    uiThemeType = theme;
    emit uiThemeTypeChanged(theme, source);
}

bool UiStateMgr::setUiMode(UiMode mode, QObject* source)
{
    if (leaveConfirmOpen)
        return false;
    const UiMode last = uiMode;
    uiMode = mode;
    emit uiModeChanged(mode, last, source);
    return true;
}

void UiStateMgr::setModelEditMode(ModelEditMode mode, QObject* source)
{
    modelEditMode = mode;
    emit modelEditModeChanged(mode, source);
}

void UiStateMgr::setMachineId(DMachineId id, QObject* source)
{
    if (id == status.printer.machineId)
        return;
    status.printer.machineId = id;
    onMachineIdChanged(id, source);
}

void UiStateMgr::onMachineIdChanged(DMachineId id, QObject* source)
{
    machine = &DataMgr::machine(id); // throws for an id outside the table
    emit machineIdChanged(id, source);
}

void UiStateMgr::getPrintAreaSize(float* out) const
{
    out[0] = machine->sizeX;
    out[1] = machine->sizeY;
    out[2] = machine->sizeZ;
}

void UiStateMgr::setStatus(const DatStatus& newStatus, QObject* source)
{
    const DatStatus old = status;
    status = newStatus;
    if (old.printer.machineId != status.printer.machineId)
        onMachineIdChanged(DMachineId(status.printer.machineId), source);
    const bool samePrinter = old.printer.ip == status.printer.ip || old.printer.mac == status.printer.mac;
    if (!samePrinter || old.connected != status.connected)
        emit connectedChanged(status.connected, source);
    if (!old.connected && status.connected) {
        com::ComMgr::inst()->putCmd(new com::ComGetMaterials(), 3, false);
        com::ComMgr::inst()->putCmd(new com::ComGetMaterialBox(), 3, false);
    }
    if (QString::compare(old.material.code, status.material.code, Qt::CaseInsensitive) != 0)
        materialIndex = 0;
    if (status.materialsRefreshed) {
        status.materialsRefreshed = false;
        emit materialChanged();
    }
    status.nozzleAreaDirty = false;
    emit statusChanged(source);
}

void UiStateMgr::onDisconnectDone()
{
    DatStatus copy = status;
    copy.connected = false;
    copy.printer.materialName.clear();
    copy.printer.precisionName.clear();
    copy.printer.styleName.clear();
    setStatus(copy, this);
    materialBoxes.clear();
    emit materialBoxChanged();
}

void UiStateMgr::onMachineNameChanged()
{
    const QString& name = com::ComDatMgr::inst()->machineName.name;
    if (name == status.printer.name)
        return;
    status.printer.name = name;
    emit statusChanged(this);
}

void UiStateMgr::onMachineSettingsChanged()
{
    const com::settings_t& settings = com::ComDatMgr::inst()->machineSettings.settings;
    if (settings.precisionName == status.printer.precisionName && settings.styleName == status.printer.styleName)
        return;
    status.printer.precisionName = settings.precisionName;
    status.printer.styleName = settings.styleName;
    emit statusChanged(this);
}

void UiStateMgr::onMachineStatusChanged()
{
    const com::machine_status_t& cached = com::ComDatMgr::inst()->machineStatus.status;
    if (cached.chgFlag & 8)
        com::ComMgr::inst()->putCmd(new com::ComGetMaterialBox(), 3, true);
    // a job without layers has made no progress
    const int progress =
        cached.totalLayers > 0 ? int(cached.printedLayers * 100.0 / cached.totalLayers) : 0;
    if (cached.printStatus == status.printer.printStatus && progress == status.printer.progress)
        return;
    status.printer.printStatus = cached.printStatus;
    status.printer.progress = progress;
    emit statusChanged(this);
}

void UiStateMgr::onMaterialBoxChanged()
{
    materialBoxes = com::ComDatMgr::inst()->materialBox.boxes;
    if (!materials.isEmpty())
        materials.first().inkBoxes = materialBoxes;
    emit materialBoxChanged();
}

void UiStateMgr::onMachineUsageChanged()
{
    machineUsage = com::ComDatMgr::inst()->machineUsage.usage;
    emit machineUsageChanged();
}

void UiStateMgr::onMachineErrorChanged()
{
    machineErrors = com::ComDatMgr::inst()->machineError.errors;
    emit machineErrorChanged();
}
