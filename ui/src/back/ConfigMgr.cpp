/*
 * Loads the INI settings file into one record per group when the object is built, and writes a
 * group back when its sync function is called. The constructor first decides whether the file can
 * be read and has the expected version, then runs the init functions, which fall back to defaults
 * if it cannot be read. Callers change the records of the singleton and call the matching sync,
 * which ends in syncSettings() unless the file was unreadable at start. One QSettings object with
 * one current group serves all of them, so a beginGroup without its endGroup would shift the keys
 * of whatever runs next.
 */
#include "back/ConfigMgr.h"

#include "back/BuildSettings.h"
#include "back/PathMgr.h"
#include "logging/Log.h"
#include "logging/QtBridge.h"
#include "logging/SaveFileCommit.h"
#include "util/Utils.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// Compared with the stored "version" key at start; changing this text makes the next start clear
// the user's existing settings.
const QString kVersion = QStringLiteral("tesx1.0");
const QString kDefaultColor = QStringLiteral("#ff7030a0");

// The log level name as the log runtime spells it, with info for anything unknown.
QString canonicalLevel(const QString& text, tes::log::Level* level)
{
    *level = tes::log::parseLevel(text.toStdString(), tes::log::Level::info);
    // Going from text to level and back normalises the record, so an unknown word is saved under
    // the info name at the next syncGeneral().
    return QString::fromLatin1(tes::log::levelName(*level));
}

// Filter for syncShortcut(). The two names held back here still pass isReadShortcut(), so a value
// for them that is already in the file is loaded.
bool isWrittenShortcut(const char* key)
{
    return key && qstrcmp(key, "fitModel") != 0 && qstrcmp(key, "fitSelect") != 0;
}

// Filter for initShortcut(). The three listed fields stay as default-constructed whatever the file
// says, although syncShortcut() does write them.
bool isReadShortcut(const char* key)
{
    static const char* const unread[] = {"rename", "splitModel", "modelEdit"};
    if (!key)
        return false;
    for (const char* name : unread) {
        if (qstrcmp(key, name) == 0)
            return false;
    }
    return true;
}

} // namespace

// The init functions work on the members directly and not through inst(), because the singleton is
// still under construction here. Keep that when adding a group.
ConfigMgr::ConfigMgr()
    : version(kVersion)
    , settings(Utils::joinPath(PathMgr::inst().userDir, QStringLiteral("config")), QSettings::IniFormat)
{
    // Must be asked before anything is written, since a later sync creates the file.
    newFile = !QFile::exists(settings.fileName());
    // A file that cannot be read is not a version mismatch: clearing it
    // would throw away settings that may be fine once it is readable again.
    readFailed = settings.status() != QSettings::NoError;
    // A missing file is no error to QSettings, so a first start takes the version branch below.
    if (readFailed) {
        qWarning("Settings file %s cannot be read (status %d); it is left untouched and defaults are used",
                 qUtf8Printable(settings.fileName()), static_cast<int>(settings.status()));
    } else {
        // A file that does not exist yet has no version either, and its empty text differs from
        // kVersion, so versionReset is also true on a first start. Check newFile to tell that case
        // from a real version change.
        versionReset = settings.value(QStringLiteral("version")).toString() != kVersion;
        if (versionReset) {
            // clear() removes the version key as well, so the version has to be written after it;
            // in the other order the next start would find no version and clear everything again.
            settings.clear();
            settings.setValue(QStringLiteral("version"), kVersion);
        }
    }

    initGeneral();
    initHistory();
    initShortcut();
    slice = CfgSlice{};
    initAssignIp();
    initDownloadLog();
    initColorPickerFavorites();
    initCmykInputFavorites();
}

CfgGeneral& ConfigMgr::general()
{
    return inst().general_;
}

// A key of the open group, or the default when the file could not be read
// (QSettings may still hold part of a malformed file).
QVariant ConfigMgr::read(const char* key, const QVariant& fallback) const
{
    return readFailed ? fallback : settings.value(QString::fromLatin1(key), fallback);
}

// Fills general_ and applies the log level. The fallbacks are ordinary arguments, so
// defaultFontSize() and defaultLanguage() run even when the file holds a value.
void ConfigMgr::initGeneral()
{
    CfgGeneral& g = general_;
    settings.beginGroup(QStringLiteral("general_"));
    tes::log::Level level;
    g.logLevel = canonicalLevel(read("logLevel", QStringLiteral("info")).toString(), &level);
    // Applied at once, so messages from the rest of the loading already follow the stored level.
    tes::log::qt::setLevel(level);

    g.fontSize = read("fontSize", defaultFontSize()).toInt();
    g.language = read("language", defaultLanguage()).toString();
    g.autoCheckUpdate = read("autoCheckUpdate", true).toBool();
    g.showOpenGLExcept = read("showOpenGLExcept", true).toBool();
    g.autoLayoutToPlatform = read("autoLayoutToPlatform", true).toBool();
    g.autoCheckModel = read("autoCheckModel", false).toBool();
    g.slcPrecision = read("slcPrecision", 0.2f).toFloat();
    g.layerHeight = read("layerHeight", 16.0f).toFloat();
    g.uiThemeType = read("uiThemeType", 0).toInt();
    g.defaultColor = read("defaultColor", kDefaultColor).toString();
    // The fallback of read() covers only a missing key; a key stored with empty text arrives here
    // empty and needs this second check.
    if (g.defaultColor.isEmpty())
        g.defaultColor = kDefaultColor;

    // Taken from the slicer profile at each start. syncGeneral() writes the value to the file, but
    // it is not read back. The query leaves settings alone, so the open group is not disturbed.
    g.supportMarginXy = getSupportMarginXy();

    g.privacy = read("privacy", true).toBool();
    g.decimal = read("decimal", 1).toInt();
    g.unit = read("unit", 0).toInt();
    g.smooth = read("smooth", 4).toInt();
    g.modelConfirm = read("modelConfirm", true).toBool();
    g.serverUrl = read("serverUrl", QStringLiteral(TES_SERVER_URL)).toString();
    g.serverUrls = read("serverUrls", QStringList()).toStringList();
    settings.endGroup();
}

void ConfigMgr::initHistory()
{
    // Without a primary screen the size stays -1 x -1. defaultWindowRect() then clamps to its
    // minimums and fitToScreen() moves the result to the origin, giving 1280 x 800 at (0, 0).
    QSize screen;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry().size();
    int titleBar = 0;
    // QApplication::style() needs a widgets application; under a plain QCoreApplication or
    // QGuiApplication the title bar counts as 0.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, nullptr);

    settings.beginGroup(QStringLiteral("history"));
    // The stored rectangle may come from a larger or since removed screen, so it is fitted to the
    // present one; the default passes through the same step.
    history.windowRect = fitToScreen(read("windowRect", defaultWindowRect(screen, titleBar)).toRect(), screen);
    history.loadFileDir = read("loadFileDir", PathMgr::inst().documentsDir).toString();
    history.recentFile = read("recentFile", QStringList()).toStringList();
    history.renderMode = read("renderMode", 3).toInt();
    history.lastConnectMac = read("lastConnectMac", QString()).toString();
    settings.endGroup();
}

void ConfigMgr::initShortcut()
{
    const DatShortcut& defaults = DataMgr::inst().shortcut;
    settings.beginGroup(QStringLiteral("shortcut"));
    // Each table entry pairs a settings key with a pointer to the field of the same name, so one
    // loop covers the fields, and a missing key takes the DataMgr default of that same field.
    for (const DatShortcut::Key& key : DatShortcut::keys()) {
        if (isReadShortcut(key.name))
            shortcut.*key.member = read(key.name, defaults.*key.member).toString();
    }
    settings.endGroup();
}

void ConfigMgr::initAssignIp()
{
    settings.beginGroup(QStringLiteral("assignIp"));
    assignIp = read("assignIp", QString()).toString();
    settings.endGroup();
}

void ConfigMgr::initDownloadLog()
{
    // This function asks settings directly instead of going through read(), so it needs its own
    // check; the map then stays empty.
    if (readFailed)
        return;
    const CfgDownloadLog& defaults = DataMgr::inst().downloadLog;
    settings.beginGroup(QStringLiteral("downloadLog"));
    // Each child group is one printer and its name becomes the map key. The inner beginGroup and
    // endGroup must balance, or the next printer would be looked up inside the previous one.
    for (const QString& printer : settings.childGroups()) {
        settings.beginGroup(printer);
        CfgDownloadLog log;
        log.regularly = settings.value(QStringLiteral("regularly"), defaults.regularly).toBool();
        log.directory = settings.value(QStringLiteral("directory"), defaults.directory).toString();
        log.beginTime = settings.value(QStringLiteral("beginTime"), defaults.beginTime).toDateTime();
        log.downloadTime = settings.value(QStringLiteral("downloadTime"), defaults.downloadTime).toDateTime();
        // read as a number: "7.5" must not become 0
        log.interval = settings.value(QStringLiteral("interval"), defaults.interval).toFloat();
        log.useCurrentTime = settings.value(QStringLiteral("useCurrentTime"), defaults.useCurrentTime).toBool();
        log.mac = settings.value(QStringLiteral("mac"), defaults.mac).toString();
        downloadLog.insert(printer, log);
        settings.endGroup();
    }
    settings.endGroup();
}

// Reads a list stored as a count and numbered keys: item=2 means color_0, notes_0, color_1 and
// notes_1. A missing, zero or negative count gives an empty list, and a missing numbered key gives
// an empty string while the entry is kept.
QVector<FavoritesBtn> ConfigMgr::readFavorites(const QString& group)
{
    QVector<FavoritesBtn> favorites;
    if (readFailed)
        return favorites;
    settings.beginGroup(group);
    const int count = settings.value(QStringLiteral("item"), 0).toInt();
    for (int i = 0; i < count; ++i) {
        favorites.append({settings.value(QStringLiteral("color_%1").arg(i)).toString(),
                          settings.value(QStringLiteral("notes_%1").arg(i)).toString()});
    }
    settings.endGroup();
    return favorites;
}

void ConfigMgr::initColorPickerFavorites()
{
    colorPickerFavs = readFavorites(QStringLiteral("colorPickerFavs"));
}

void ConfigMgr::initCmykInputFavorites()
{
    cmykInputFavs = readFavorites(QStringLiteral("cmykInputFavs"));
}

// The sync functions return nothing, so this warning is the only sign of a failed write; the
// records in memory keep the new values.
void ConfigMgr::syncSettings()
{
    if (!tes::log::syncSettingsWhole(settings))
        qWarning("Settings file %s could not be written; the earlier file is kept",
                 qUtf8Printable(settings.fileName()));
}

// readFailed is decided in the constructor and not revised in this file, so writing stays off
// until the program is restarted, even if the file becomes readable meanwhile.
bool ConfigMgr::canWrite() const
{
    return !readFailed;
}

void ConfigMgr::syncGeneral()
{
    ConfigMgr& c = inst();
    CfgGeneral& g = c.general_;
    tes::log::Level level;
    // Normalising and applying the level comes before the canWrite() check, so a changed level
    // takes effect in the running program even when it cannot be saved.
    g.logLevel = canonicalLevel(g.logLevel, &level);
    tes::log::qt::setLevel(level);
    if (!c.canWrite())
        return;
    QSettings& s = c.settings;
    s.beginGroup(QStringLiteral("general_"));
    s.setValue(QStringLiteral("language"), g.language);
    s.setValue(QStringLiteral("fontSize"), g.fontSize);
    s.setValue(QStringLiteral("autoCheckUpdate"), g.autoCheckUpdate);
    s.setValue(QStringLiteral("showOpenGLExcept"), g.showOpenGLExcept);
    s.setValue(QStringLiteral("autoLayoutToPlatform"), g.autoLayoutToPlatform);
    s.setValue(QStringLiteral("autoCheckModel"), g.autoCheckModel);
    s.setValue(QStringLiteral("slcPrecision"), g.slcPrecision);
    s.setValue(QStringLiteral("layerHeight"), g.layerHeight);
    s.setValue(QStringLiteral("uiThemeType"), g.uiThemeType);
    s.setValue(QStringLiteral("defaultColor"), g.defaultColor);
    s.setValue(QStringLiteral("supportMarginXy"), g.supportMarginXy);
    s.setValue(QStringLiteral("privacy"), g.privacy);
    s.setValue(QStringLiteral("decimal"), g.decimal);
    s.setValue(QStringLiteral("unit"), g.unit);
    s.setValue(QStringLiteral("serverUrl"), g.serverUrl);
    s.setValue(QStringLiteral("smooth"), g.smooth);
    s.setValue(QStringLiteral("modelConfirm"), g.modelConfirm);
    s.setValue(QStringLiteral("serverUrls"), g.serverUrls);
    s.setValue(QStringLiteral("logLevel"), g.logLevel);
    s.endGroup();
    c.syncSettings();
}

void ConfigMgr::syncHistory()
{
    ConfigMgr& c = inst();
    CfgHistory& h = c.history;
    // Mode 4 is not kept across runs. The record itself is changed, not just the saved value, so
    // code that reads history.renderMode after a sync sees 3.
    if (h.renderMode == 4)
        h.renderMode = 3;
    if (!c.canWrite())
        return;
    QSettings& s = c.settings;
    s.beginGroup(QStringLiteral("history"));
    s.setValue(QStringLiteral("windowRect"), h.windowRect);
    s.setValue(QStringLiteral("loadFileDir"), h.loadFileDir);
    s.setValue(QStringLiteral("recentFile"), h.recentFile);
    s.setValue(QStringLiteral("renderMode"), h.renderMode);
    s.setValue(QStringLiteral("lastConnectMac"), h.lastConnectMac);
    s.endGroup();
    c.syncSettings();
}

void ConfigMgr::syncShortcut()
{
    ConfigMgr& c = inst();
    if (!c.canWrite())
        return;
    QSettings& s = c.settings;
    s.beginGroup(QStringLiteral("shortcut"));
    for (const DatShortcut::Key& key : DatShortcut::keys()) {
        if (isWrittenShortcut(key.name))
            s.setValue(QString::fromLatin1(key.name), c.shortcut.*key.member);
    }
    s.endGroup();
    c.syncSettings();
}

// Stores the argument and leaves the member assignIp as it is. The slash makes the first part the
// group, so this is the key that initAssignIp() reads.
void ConfigMgr::syncAssignIp(const QString& address)
{
    ConfigMgr& c = inst();
    if (!c.canWrite())
        return;
    c.settings.setValue(QStringLiteral("assignIp/assignIp"), address);
    c.syncSettings();
}

double ConfigMgr::clampedSupportFillStartDepth(double depthMm)
{
    // NaN would pass through std::clamp unchanged, because comparisons with it are false.
    // Infinities also end here, so they become 0.5 and not a limit; finite values are clamped, for
    // instance 0.1 to 0.3 and 9 to 7.
    if (!std::isfinite(depthMm))
        return 0.5;
    return std::clamp(depthMm, CfgSlice::SUPPORT_FILL_START_DEPTH_MIN_MM, CfgSlice::SUPPORT_FILL_START_DEPTH_MAX_MM);
}

void ConfigMgr::syncSlice()
{
    ConfigMgr& c = inst();
    // Clamped before the canWrite() check, so the record is in range even if nothing is saved.
    c.slice.supportFillStartDepthMm = clampedSupportFillStartDepth(c.slice.supportFillStartDepthMm);
    if (!c.canWrite())
        return;
    c.settings.setValue(QStringLiteral("slice/supportFillStartDepthMm"), c.slice.supportFillStartDepthMm);
    c.syncSettings();
}

void ConfigMgr::writeFavorites(const QString& group, const QVector<FavoritesBtn>& favorites)
{
    if (!canWrite())
        return;
    settings.beginGroup(group);
    // Without this, shortening a list from three entries to one would leave color_1, color_2 and
    // their notes in the file. It must stay between beginGroup and endGroup: with no group open,
    // an empty key removes all settings.
    settings.remove(QString()); // every key of the group
    settings.setValue(QStringLiteral("item"), favorites.size());
    for (int i = 0; i < favorites.size(); ++i) {
        settings.setValue(QStringLiteral("color_%1").arg(i), favorites.at(i).color);
        settings.setValue(QStringLiteral("notes_%1").arg(i), favorites.at(i).notes);
    }
    settings.endGroup();
    syncSettings();
}

void ConfigMgr::syncColorPickerFavorites()
{
    ConfigMgr& c = inst();
    c.writeFavorites(QStringLiteral("colorPickerFavs"), c.colorPickerFavs);
}

void ConfigMgr::syncCmykInputFavorites()
{
    ConfigMgr& c = inst();
    c.writeFavorites(QStringLiteral("cmykInputFavs"), c.cmykInputFavs);
}

// Judges by the first screen in Qt's list; with no screen the result is 0, the same as for a
// normal density.
int ConfigMgr::defaultFontSize()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return 0;
    return fontSizeForDpi(screens.first()->logicalDotsPerInch());
}

// Both limits belong to the lower step: 96 gives 0, 120 and 144 give 1, 192 gives 2.
int ConfigMgr::fontSizeForDpi(qreal logicalDotsPerInch)
{
    if (logicalDotsPerInch <= 96)
        return 0;
    return logicalDotsPerInch <= 144 ? 1 : 2;
}

QString ConfigMgr::defaultLanguage()
{
    QStringList codes;
    for (const DatLanguage& language : DataMgr::inst().languages)
        codes << language.code;
    const QString match = Utils::matchLanStr(codes, QString(), QLocale::system().name(), QString());
    // Only a null string counts as no match, hence isNull() and not isEmpty().
    return match.isNull() ? QStringLiteral("en_US") : match;
}

// Centres a window of limited size. For 1920 x 1080 and a title bar of 30, w is 1616 and h is
// 1000, giving x 160, y 40, width 1600. The 16 taken off the width is added back in x, which keeps
// equal margins of 160. On a screen lower than 800 the y turns negative, which fitToScreen()
// corrects.
QRect ConfigMgr::defaultWindowRect(const QSize& screen, int titleBarHeight)
{
    const int W = screen.width();
    const int H = screen.height();
    const int w = std::clamp(W, 1296, 1616);
    const int h = std::clamp(H - 2 * titleBarHeight, 800, 1000);
    return QRect((W - w + 16) / 2, (H - h) / 2, w - 16, h);
}

// Moves but does not resize, each axis by itself: left 1000 with width 1600 on a 1920 screen goes
// to left 0. A rectangle larger than the screen starts at 0 and still overhangs. The sum is used
// because QRect::right() is one less than left plus width.
QRect ConfigMgr::fitToScreen(QRect rect, const QSize& screen)
{
    if (rect.left() < 0 || rect.left() + rect.width() > screen.width())
        rect.moveLeft(0);
    if (rect.top() < 0 || rect.top() + rect.height() > screen.height())
        rect.moveTop(0);
    return rect;
}
