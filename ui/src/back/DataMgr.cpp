/*
 * Builds the program's built-in tables once, in the DataMgr constructor, and answers lookups in
 * them. Machine sizes and the channel count come from an INI file in the application folder, are
 * checked in readMachineFile() and reach the machine records through makeMachine(); the languages,
 * shortcuts and log download defaults are fixed here. ConfigMgr uses these tables as fallbacks for
 * settings the user file lacks, and walks the shortcut fields through DatShortcut::keys(). The
 * lookups return references into the singleton's lists, so those lists must not change while a
 * caller holds one.
 */
#include "back/DataMgr.h"

#include "back/PathMgr.h"
#include "com/ComTypes.h"
#include "util/Utils.h"

#include <QKeySequence>
#include <QLocale>
#include <QSettings>
#include <QtDebug>

#include <stdexcept>

namespace {

// Width of each channel except the last, which takes what remains of sizeY.
constexpr float kChannelWidth = 17.574f;
constexpr int kMaxChannelCnt = 12; // the printer layer keeps one flag per channel, 12 at most

// The initial values are the built-in machine; they stand in for a missing key and for a refused
// file.
struct MachineFile
{
    float sizeX = 180.0f;
    float sizeY = 120.0f;
    float sizeZ = 100.0f;
    int channelCnt = 7;
};

MachineFile readMachineFile(const QString& path)
{
    // Stays untouched as the source of the defaults, while the values found go into a second
    // record. A refused file therefore yields the complete built-in set and not a mixture.
    MachineFile file;
    const QSettings settings(path, QSettings::IniFormat);
    MachineFile read;
    read.sizeX = settings.value(QStringLiteral("sizeX"), file.sizeX).toFloat();
    read.sizeY = settings.value(QStringLiteral("sizeY"), file.sizeY).toFloat();
    read.sizeZ = settings.value(QStringLiteral("sizeZ"), file.sizeZ).toFloat();
    // Text that is not a number becomes 0 here and so fails the range check below. A missing file
    // has no keys and passes with the default of 7.
    read.channelCnt = settings.value(QStringLiteral("channelCnt"), file.channelCnt).toInt();
    // More channels than the printer layer can flag overrun it, and none
    // breaks the last channel's width: refuse the whole file.
    if (read.channelCnt < 1 || read.channelCnt > kMaxChannelCnt) {
        qWarning("Machine file %s refused: channelCnt %d is outside 1..%d; using the built-in machine values",
                 qUtf8Printable(path), read.channelCnt, kMaxChannelCnt);
        return file;
    }
    return read;
}

// Combines the nozzle layout given by the caller with the sizes and channel count from the machine
// file.
DatMachine makeMachine(int id, const char* name, int nozzleCnt, std::array<int, 3> seg, std::array<int, 2> gap,
                       const MachineFile& file)
{
    DatMachine m;
    m.id = id;
    m.name = QString::fromLatin1(name);
    m.sizeX = file.sizeX;
    m.sizeY = file.sizeY;
    m.sizeZ = file.sizeZ;
    m.fastAreaWidth = kChannelWidth;
    m.nozzleCnt = nozzleCnt;
    m.segNozzleCnt = seg;
    m.segGapCnt = gap;
    m.channelWidth = kChannelWidth;
    m.channelCnt = file.channelCnt;
    // The built-in values give 120 - 6 * 17.574 = 14.556. The formula relies on a count of at
    // least 1, which readMachineFile() ensures.
    m.lastChannelWidth = file.sizeY - static_cast<float>(file.channelCnt - 1) * kChannelWidth;
    return m;
}

// The codes are what settings store and what language() looks up; ConfigMgr::defaultLanguage()
// matches the system locale against them and falls back to en_US, so that entry has to stay.
QList<DatLanguage> makeLanguages()
{
    struct Entry
    {
        const char* code;
        const char* name;
        QLocale::Language language;
        QLocale::Country country;
    };
    static const Entry entries[] = {
        {"zh_CN", "简体中文", QLocale::Chinese, QLocale::China},
        {"en_US", "English", QLocale::English, QLocale::UnitedStates},
        {"ja_JP", "日本語", QLocale::Japanese, QLocale::Japan},
        {"ko_KR", "한국어", QLocale::Korean, QLocale::SouthKorea},
        {"de_DE", "Deutsch", QLocale::German, QLocale::Germany},
        {"fr_FR", "Français", QLocale::French, QLocale::France},
        // the catalogue is filed under Chile, the collation is Spain's
        {"es_CL", "Español", QLocale::Spanish, QLocale::Spain},
        {"ru_RU", "Русский", QLocale::Russian, QLocale::Russia},
    };
    QList<DatLanguage> languages;
    // The names are written in their own scripts, so they must be decoded as UTF-8. The collator
    // is made from the language and country columns, not from the code.
    for (const Entry& e : entries)
        languages.append({QString::fromUtf8(e.code), QString::fromUtf8(e.name), QCollator(QLocale(e.language, e.country))});
    return languages;
}

// Turns key codes into the default shortcut texts. Each code is a Qt key value, combined with
// modifier bits where needed, in the form QKeySequence accepts.
DatShortcut makeShortcuts()
{
    struct Entry
    {
        QString DatShortcut::*member;
        int key;
    };
    static const Entry entries[] = {
        {&DatShortcut::newProj, 0x400004E},    {&DatShortcut::saveProj, 0x4000053},   {&DatShortcut::loadFile, 0x400004F},
        {&DatShortcut::saveAs, 0x6000053},     {&DatShortcut::quit, 0x4000051},       {&DatShortcut::shortcut, 0x8000054},
        {&DatShortcut::materialBox, 0x800004D}, {&DatShortcut::move, 0x5A},           {&DatShortcut::rotate, 0x58},
        {&DatShortcut::scale, 0x53},           {&DatShortcut::remove, 0x1000007},     {&DatShortcut::pickAll, 0x4000041},
        {&DatShortcut::duplicate, 0x4000056},  {&DatShortcut::array, 0x4000058},      {&DatShortcut::autoLayout, 0x400004C},
        {&DatShortcut::estimateWeight, 0x8000057}, {&DatShortcut::undo, 0x400005A},   {&DatShortcut::redo, 0x4000059},
        {&DatShortcut::frontView, 0x33},       {&DatShortcut::backView, 0x34},        {&DatShortcut::leftView, 0x35},
        {&DatShortcut::rightView, 0x36},       {&DatShortcut::topView, 0x31},         {&DatShortcut::bottomView, 0x32},
        {&DatShortcut::fitView, 0x8000046},    {&DatShortcut::fitModel, 0x8000053},   {&DatShortcut::fitSelect, 0x8000044},
        {&DatShortcut::leftMove, 0x1000012},   {&DatShortcut::rightMove, 0x1000014},  {&DatShortcut::frontMove, 0x1000013},
        {&DatShortcut::backMove, 0x1000015},   {&DatShortcut::upMove, 0x3000013},     {&DatShortcut::downMove, 0x3000015},
        {&DatShortcut::group, 0x4000047},      {&DatShortcut::ungroup, 0x2000047},    {&DatShortcut::hide, 0x4000057},
    };
    // Fields without an entry above, such as rename or mirror, keep their default-constructed
    // text. A new default needs a line in that table, and the field must also be in keys() to be
    // loaded and saved.
    DatShortcut shortcut;
    // The native form depends on the platform. ConfigMgr::initShortcut() uses this text as the
    // fallback for a missing key, so stored and default shortcuts mix in the same record.
    for (const Entry& e : entries)
        shortcut.*e.member = QKeySequence(e.key).toString(QKeySequence::NativeText);
    return shortcut;
}

// Fallback values for a printer whose settings group lacks some keys; ConfigMgr::initDownloadLog()
// takes them one by one.
CfgDownloadLog makeDownloadLog()
{
    CfgDownloadLog log;
    log.regularly = false;
    log.directory = Utils::joinPath(PathMgr::inst().documentsLogDir, QString());
    log.interval = 7.0f;
    // Text and format must agree exactly, otherwise fromString() returns an invalid date. The two
    // times start out equal.
    log.beginTime = QDateTime::fromString(QStringLiteral("2100-01-01 00:00"), QStringLiteral("yyyy-MM-dd HH:mm"));
    log.downloadTime = log.beginTime;
    log.useCurrentTime = true;
    log.mac = QStringLiteral("00-00-00-00-00-00");
    return log;
}

} // namespace

const std::array<DatShortcut::Key, 57>& DatShortcut::keys()
{
// The field name itself becomes the settings key, so key and member cannot drift apart. The price
// is that renaming a field also renames its key, and a shortcut the user stored under the old name
// is no longer found.
#define TES_SHORTCUT_KEY(m) Key{#m, &DatShortcut::m}
    // Built at the first call and then shared by reference. The size is part of the declared
    // return type, so adding a shortcut means raising 57 in the declaration as well as here; an
    // excess entry does not compile.
    static const std::array<Key, 57> table = {
        TES_SHORTCUT_KEY(newProj),    TES_SHORTCUT_KEY(saveProj),       TES_SHORTCUT_KEY(loadFile),
        TES_SHORTCUT_KEY(saveAs),     TES_SHORTCUT_KEY(quit),           TES_SHORTCUT_KEY(shortcut),
        TES_SHORTCUT_KEY(materialBox), TES_SHORTCUT_KEY(rename),        TES_SHORTCUT_KEY(move),
        TES_SHORTCUT_KEY(rotate),     TES_SHORTCUT_KEY(scale),          TES_SHORTCUT_KEY(mirror),
        TES_SHORTCUT_KEY(remove),     TES_SHORTCUT_KEY(pickAll),        TES_SHORTCUT_KEY(duplicate),
        TES_SHORTCUT_KEY(array),      TES_SHORTCUT_KEY(orient),         TES_SHORTCUT_KEY(autoLayout),
        TES_SHORTCUT_KEY(packing3d),  TES_SHORTCUT_KEY(splitModel),     TES_SHORTCUT_KEY(extractShell),
        TES_SHORTCUT_KEY(modelEdit),  TES_SHORTCUT_KEY(makeHole),       TES_SHORTCUT_KEY(makeNozzle),
        TES_SHORTCUT_KEY(addProp),    TES_SHORTCUT_KEY(addLabel),       TES_SHORTCUT_KEY(createPart),
        TES_SHORTCUT_KEY(baseSelection), TES_SHORTCUT_KEY(colour),
        TES_SHORTCUT_KEY(repair),     TES_SHORTCUT_KEY(supportOpt),     TES_SHORTCUT_KEY(coolingOpt),
        TES_SHORTCUT_KEY(estimateWeight), TES_SHORTCUT_KEY(countModels), TES_SHORTCUT_KEY(undo),
        TES_SHORTCUT_KEY(redo),       TES_SHORTCUT_KEY(homeView),       TES_SHORTCUT_KEY(frontView),
        TES_SHORTCUT_KEY(backView),   TES_SHORTCUT_KEY(leftView),       TES_SHORTCUT_KEY(rightView),
        TES_SHORTCUT_KEY(topView),    TES_SHORTCUT_KEY(bottomView),     TES_SHORTCUT_KEY(transparent),
        TES_SHORTCUT_KEY(fitView),    TES_SHORTCUT_KEY(fitModel),       TES_SHORTCUT_KEY(fitSelect),
        TES_SHORTCUT_KEY(leftMove),   TES_SHORTCUT_KEY(rightMove),      TES_SHORTCUT_KEY(frontMove),
        TES_SHORTCUT_KEY(backMove),   TES_SHORTCUT_KEY(upMove),         TES_SHORTCUT_KEY(downMove),
        TES_SHORTCUT_KEY(group),      TES_SHORTCUT_KEY(ungroup),        TES_SHORTCUT_KEY(removeFormGroup),
        TES_SHORTCUT_KEY(hide),
    };
#undef TES_SHORTCUT_KEY
    return table;
}

// ConfigMgr's constructor reads the languages, shortcuts and log defaults from this object.
// Nothing called here may therefore ask ConfigMgr for a setting, or the two singletons would need
// each other while being built.
DataMgr::DataMgr()
{
    languages = makeLanguages();
    machines = loadMachines(Utils::joinPath(PathMgr::inst().appDir, QStringLiteral("machine")));
    shortcut = makeShortcuts();
    downloadLog = makeDownloadLog();
    trays.clear();
}

// Both entries share the sizes and channels of the one file and differ in id, name and nozzle
// layout. Id -1 stands for no connection but is an ordinary entry, so machine(-1) and
// hasMachine(-1) both succeed.
QList<DatMachine> DataMgr::loadMachines(const QString& machineFile)
{
    const MachineFile file = readMachineFile(machineFile);
    return {makeMachine(-1, "Not Connected", 768, {256, 256, 256}, {0, 0}, file),
            makeMachine(4, "TS270", 1320, {438, 436, 426}, {2, 2}, file)};
}

QString DataMgr::appVersion()
{
    return QStringLiteral("1.7.0");
}

// Needs an exact code, such as de_DE and not de; anything else throws.
const DatLanguage& DataMgr::language(const QString& code)
{
    for (const DatLanguage& entry : inst().languages) {
        if (entry.code == code)
            return entry;
    }
    throw std::runtime_error("invalid language");
}

// Throws for an unknown id; ask hasMachine() first when the id comes from outside the program.
const DatMachine& DataMgr::machine(int id)
{
    for (const DatMachine& entry : inst().machines) {
        if (entry.id == id)
            return entry;
    }
    throw std::runtime_error("invalid machine id");
}

bool DataMgr::hasMachine(int id)
{
    for (const DatMachine& entry : inst().machines) {
        if (entry.id == id)
            return true;
    }
    return false;
}

// Other ids leave the list exactly as the caller passed it; it is not emptied.
void DataMgr::defaultMaterials(QVector<com::material_option_t>& materials, int machineId, QString)
{
    if (machineId == 4)
        initTS270Materials(materials);
}

void DataMgr::initTS270Materials(QVector<com::material_option_t>& materials)
{
    // Leaves exactly one material, dropping further entries the caller had.
    materials.resize(1);
    com::material_option_t& material = materials.first();
    material.code = QStringLiteral("ZQ0000");
    material.name = QStringLiteral("Purple");

    com::precision_option_t precision;
    precision.precisionId = 0;
    precision.name = QStringLiteral("XHD");
    // The micro sign is inserted by its code point, so the text does not depend on the encoding of
    // the source. It reads 7µm and has to agree with the layerHeight of 0.007 below, which is the
    // same height in millimetres.
    precision.layerText = QStringLiteral("7%1m").arg(QChar(0x00B5));
    precision.resolution = QStringLiteral("720x185x2540");
    // Fixed text that equals the built-in machine sizes; it does not follow other sizes read from
    // the machine file.
    precision.volume = QStringLiteral("180x120x100 mm");
    precision.dotCnt = 15463;
    precision.blankDotCnt = 610;
    precision.passCnt = 8;
    precision.layerHeight = 0.007;
    material.precisions.append(precision);

    com::style_option_t style;
    style.styleId = 0;
    style.styleName = QStringLiteral("General");
    style.xScaleRatio = 100.0;
    style.yScaleRatio = 100.0;
    style.zScaleRatio = 100.0;
    material.styles.append(style);
}
