#pragma once

#include "back/ConfigTypes.h"
#include "util/Singleton.h"

#include <QCollator>
#include <QList>
#include <QString>
#include <QVector>

#include <array>

namespace com {
struct material_option_t;
}

struct DatLanguage
{
    QString code; // locale code, e.g. "de_DE"
    QString name; // the language's own name
    QCollator collator;
};

// One machine type; lengths in millimetres.
struct DatMachine
{
    int id = -1;
    QString name;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float sizeZ = 0.0f;
    float fastAreaWidth = 0.0f;
    int nozzleCnt = 0;
    std::array<int, 3> segNozzleCnt{};
    std::array<int, 2> segGapCnt{};
    float channelWidth = 0.0f;
    int channelCnt = 0;
    float lastChannelWidth = 0.0f;
};

// Key sequence text (native form) per shortcut action; empty for none.
struct DatShortcut
{
    QString newProj, saveProj, loadFile, saveAs, quit, shortcut, materialBox, rename, move, rotate, scale, mirror,
        remove, pickAll, duplicate, array, orient, autoLayout, packing3d, splitModel, extractShell, modelEdit,
        makeHole, makeNozzle, addProp, addLabel, createPart, baseSelection, colour, repair, supportOpt, coolingOpt,
        estimateWeight, countModels, undo, redo, homeView, frontView, backView, leftView, rightView, topView,
        bottomView, transparent, fitView, fitModel, fitSelect, leftMove, rightMove, frontMove, backMove, upMove,
        downMove, group, ungroup, removeFormGroup, hide;

    struct Key
    {
        const char* name; // also the key in group "shortcut"
        QString DatShortcut::*member;
    };
    // All 57 members in declaration order.
    static const std::array<Key, 57>& keys();
};

struct DatTrayInfo
{
    QString name;
    bool flag = false;
};
using DatTrays = QList<DatTrayInfo>;

// Built-in tables: languages, machine types, default shortcuts and log
// download defaults. Constant after construction except `trays`, which the
// tray view owns; read from any thread.
class DataMgr : public Singleton<DataMgr>
{
public:
    DataMgr();

    static QString appVersion();
    // Throw std::runtime_error ("invalid language", "invalid machine id") on a miss.
    static const DatLanguage& language(const QString& code);
    static const DatMachine& machine(int id);
    static bool hasMachine(int id);
    static void defaultMaterials(QVector<com::material_option_t>& materials, int machineId, QString name);
    static void initTS270Materials(QVector<com::material_option_t>& materials);

    // Reads the machine file; exposed for tests.
    static QList<DatMachine> loadMachines(const QString& machineFile);

    QList<DatLanguage> languages;
    QList<DatMachine> machines;
    DatShortcut shortcut;
    CfgDownloadLog downloadLog;
    DatTrays trays;
};
