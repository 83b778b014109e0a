#pragma once

#include "util/Singleton.h"

#include <com/ComRet.h>
#include <com/ComTypes.h>

#include <QObject>
#include <QString>
#include <QVector>

#include <utility>

#include <common/HostMemory.h>

struct DatMachine;

namespace graph {
struct NozzleArea;
}


enum FontSize : int { FontSmall = 0, FontNormal = 1, FontLarge = 2 };
enum UiThemeType : int { UiThemeLight = 0, UiThemeDark = 1 };
enum UiMode : int { UiModeDefault = 0, UiModeRepair = 3 };
enum ModelEditMode : int { EditMove = 0, EditRotate = 1, EditScale = 2, EditNone = 3 };
enum ModelRotateMode : int { RotateFree = 0, RotateBaseFace = 1 };
enum DMachineId : int { MachineNotConnected = -1, MachineTS270 = 4 };

// One printer entry of the connection table.
struct DatMachineCon
{
    int machineId = MachineNotConnected;
    QString name;
    QString series;
    QString ip;
    QString port;
    QString mac;
    QString materialName;
    QString precisionName;
    QString styleName;
    int printStatus = 0;
    int progress = 0;
};

// The UI's copy of the printer connection and of the chosen material,
// precision and style.
struct DatStatus
{
    DatStatus()
    {
        style.styleName = QStringLiteral("General");
        style.xScaleRatio = style.yScaleRatio = style.zScaleRatio = 100.0;
    }
    bool configured = false;
    bool connected = false;
    bool materialsRefreshed = false;
    bool nozzleAreaDirty = false;
    DatMachineCon printer;
    com::material_option_t material;
    com::precision_option_t precision;
    com::style_option_t style;
};

// State many widgets share: font size, theme, modes, the printer model and a
// mirror of the connected printer. Widgets read the members and follow the
// signals; the source argument lets a widget skip its own echo. GUI thread.
class UiStateMgr : public QObject, public Singleton<UiStateMgr>
{
    Q_OBJECT
    friend class Singleton<UiStateMgr>;

public:
    // UI font pixel size of a font size (12, 16, 20).
    static int fontPixelSize(int size);

    void setFontSize(FontSize size, QObject* source);
    void setUiThemeType(UiThemeType theme, QObject* source);
    bool setUiMode(UiMode mode, QObject* source);
    void setModelEditMode(ModelEditMode mode, QObject* source);
    void setMachineId(DMachineId id, QObject* source);
    void onMachineIdChanged(DMachineId id, QObject* source);
    void getPrintAreaSize(float* out) const;
    void setPrintingName(const QString& name) { printingName = name; }
    void setStatus(const DatStatus& status, QObject* source);
    // The three nozzle bands along the tray's Y axis of the machine entry.
    void calculateNozzleArea(graph::NozzleArea& out) const;
    // Logs memory and core count of the host.
    void checkHostConfiguration();
    // "16.00 GB" for 17179869184 bytes.
    static QString sizeText(unsigned long long bytes);
    // The selected material option, or an empty one.
    com::material_option_t material() const;
    // Replaces the styles of the selected option and sends all options back.
    void setStyles(const QVector<com::style_option_t>& styles);

    FontSize fontSize = FontSmall;
    int materialIndex = -1;
    ModelEditMode modelEditMode = EditNone;
    ModelRotateMode modelRotateMode = RotateFree;
    DatStatus status;
    UiMode uiMode = UiModeDefault;
    bool leaveConfirmOpen = false;
    UiThemeType uiThemeType = UiThemeLight;
    const DatMachine* machine = nullptr;
    QVector<com::material_t> materialBoxes;
    QVector<com::material_option_t> materials;
    QVector<com::machine_error_t> machineErrors;
    com::machine_usage_t machineUsage;
    QString printingName;

signals:
    void connectedChanged(bool isConnected, QObject* source);
    void fontSizeChanged(int size, QObject* source);
    void uiThemeTypeChanged(int themeType, QObject* source);
    void machineIdChanged(int id, QObject* source);
    void materialBoxChanged();
    void materialsUpdated();
    void materialChanged();
    void machineErrorChanged();
    void machineUsageChanged();
    void modelEditModeChanged(int mode, QObject* source);
    void modelRotateModeChanged(int mode, QObject* source);
    void statusChanged(QObject* source);
    void stylesChanged();
    void uiModeChanged(int mode, int lastMode, QObject* source);

private:
    UiStateMgr();
    void onDisconnectDone();
    void onGetMaterialsDone(com::ComRetMaterials reply);
    void onMachineNameChanged();
    void onMachineSettingsChanged();
    void onMachineStatusChanged();
    void onMaterialBoxChanged();
    void onMachineUsageChanged();
    void onMachineErrorChanged();
};
