/*
 * Checks how ConfigMgr loads, repairs and saves the settings file, using real INI files. A test
 * that needs the singleton runs inside runIsolated with a scratch home: it writes the file,
 * creates the application, and only then calls ConfigMgr::inst(), which loads it. The sync
 * functions then carry the groups from memory to disk, and the file is reopened or read as raw
 * bytes to see what arrived. The static helpers for window rectangles, font size and fill depth
 * are checked with tables of input and expected result.
 */
#include "back/ConfigMgr.h"

#include "TestSupport.h"
#include "common/SlicerConfig.h"
#include "logging/Log.h"

#include <FullDisk.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>

#include <cmath>
#include <limits>

namespace {

using uitest::runIsolated;
using uitest::ScratchHome;

// Returns the raw bytes, so that a change in any part of the file shows, even in lines QSettings
// would skip. A file that cannot be opened gives an empty array, just like an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expected values of the general group when nothing usable was stored. supportMarginXy is not
// among them, because it comes from the slicing profile.
void expectGeneralDefaults(const CfgGeneral& g)
{
    EXPECT_EQ(g.language, ConfigMgr::defaultLanguage());
    EXPECT_EQ(g.fontSize, ConfigMgr::defaultFontSize());
    EXPECT_TRUE(g.autoCheckUpdate);
    EXPECT_TRUE(g.showOpenGLExcept);
    EXPECT_TRUE(g.autoLayoutToPlatform);
    EXPECT_FALSE(g.autoCheckModel);
    EXPECT_TRUE(g.modelConfirm);
    EXPECT_FLOAT_EQ(g.slcPrecision, 0.2f);
    EXPECT_FLOAT_EQ(g.layerHeight, 16.0f);
    EXPECT_EQ(g.uiThemeType, 0);
    EXPECT_EQ(g.defaultColor, "#ff7030a0");
    EXPECT_TRUE(g.privacy);
    EXPECT_EQ(g.decimal, 1);
    EXPECT_EQ(g.unit, 0);
    EXPECT_FALSE(g.serverUrl.isEmpty());
    EXPECT_EQ(g.smooth, 4);
    EXPECT_TRUE(g.serverUrls.isEmpty());
    EXPECT_EQ(g.logLevel, "info");
}

// Used for each case in which stored values must not count: no file, another version, and an
// unreadable file.
void expectAllDefaults(const ConfigMgr& c, const ScratchHome& scratch)
{
    expectGeneralDefaults(c.general_);
    EXPECT_EQ(c.history.loadFileDir, scratch.home() + "/Documents/Tessaro");
    EXPECT_TRUE(c.history.recentFile.isEmpty());
    EXPECT_EQ(c.history.renderMode, 3);
    EXPECT_TRUE(c.history.lastConnectMac.isEmpty());
    // Only checked for being set, since the default rectangle depends on the screen.
    EXPECT_FALSE(c.history.windowRect.isNull());
    // Shortcut defaults are compared with DataMgr's, so changing a default there does not break
    // this test.
    EXPECT_EQ(c.shortcut.newProj, DataMgr::inst().shortcut.newProj);
    EXPECT_EQ(c.shortcut.fitModel, DataMgr::inst().shortcut.fitModel);
    EXPECT_TRUE(c.assignIp.isEmpty());
    EXPECT_TRUE(c.downloadLog.isEmpty());
    EXPECT_TRUE(c.colorPickerFavs.isEmpty());
    EXPECT_TRUE(c.cmykInputFavs.isEmpty());
    EXPECT_EQ(c.slice.waitXLevel, 0u);
    EXPECT_EQ(c.slice.supportFillStartDepthMm, 0.5);
    EXPECT_EQ(c.version, "tesx1.0");
}

TEST(ConfigMgrTest, NoFileGivesDefaultsAndAVersionedFile)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_TRUE(c.newFile);
        // A new file counts as a version reset too; newFile is what tells it apart from an
        // outdated one.
        EXPECT_TRUE(c.versionReset);
        EXPECT_FALSE(c.readFailed);
        expectAllDefaults(c, scratch);
        // the fixture profile has support on with an XY margin of 1.5
        EXPECT_FLOAT_EQ(c.general_.supportMarginXy, 1.5f);

        // Saving one group writes that group and the version, and leaves the others out of the
        // file.
        ConfigMgr::syncHistory();
        const QSettings file(scratch.configPath(), QSettings::IniFormat);
        EXPECT_EQ(file.value("version").toString(), "tesx1.0");
        EXPECT_TRUE(file.contains("history/renderMode"));
        EXPECT_FALSE(file.contains("general_/language")); // defaults are not written back
    });
}

// A version change wipes the whole file, including the logging and analytics groups that are not
// among ConfigMgr's members here. Anything else kept in this file is lost with it.
TEST(ConfigMgrTest, OtherVersionClearsEveryGroup)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.writeConfig("version=tesx0.9\n"
                                        "[general_]\nfontSize=2\nlanguage=fr_FR\n"
                                        "[logging]\nfileSizeMB=50\n"
                                        "[analytics]\nclientId=abc\n"
                                        "[history]\nrenderMode=1\n"));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_FALSE(c.newFile);
        EXPECT_TRUE(c.versionReset);
        expectAllDefaults(c, scratch);
        // Flushes pending changes before the file is opened a second time.
        c.settings.sync();
        const QSettings file(scratch.configPath(), QSettings::IniFormat);
        EXPECT_EQ(file.allKeys(), QStringList{"version"});
        EXPECT_EQ(file.value("version").toString(), "tesx1.0");
    });
}

TEST(ConfigMgrTest, MissingVersionCountsAsMismatch)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.writeConfig("[general_]\nfontSize=2\n"));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_TRUE(c.versionReset);
        // The stored 2 is dropped although it is a valid size, because without a version none of
        // the content is trusted.
        EXPECT_EQ(c.general_.fontSize, ConfigMgr::defaultFontSize());
    });
}

// A file that cannot be read must survive the run byte for byte.
TEST(ConfigMgrTest, UnreadableFileIsLeftUntouched)
{
    runIsolated([] {
        ScratchHome scratch;
        // The version matches and fontSize can be read, but the unclosed section header spoils the
        // file as a whole. So even the good lines are ignored and all values are defaults.
        const QByteArray text = "version=tesx1.0\n[general_]\nfontSize=2\n[logging]\nmaxFiles=10\n[broken\n\x80=\xff\n";
        ASSERT_TRUE(scratch.writeConfig(text));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_TRUE(c.readFailed);
        // A reset here would clear the file, so a failed read has to win over the version check.
        EXPECT_FALSE(c.versionReset);
        expectAllDefaults(c, scratch);

        c.general_.fontSize = 1;
        // Each sync function has to hold back by itself after a failed read; one that still wrote
        // would replace the user's damaged but perhaps recoverable file.
        ConfigMgr::syncGeneral();
        ConfigMgr::syncHistory();
        ConfigMgr::syncShortcut();
        ConfigMgr::syncAssignIp("10.0.0.1");
        ConfigMgr::syncSlice();
        ConfigMgr::syncColorPickerFavorites();
        ConfigMgr::syncCmykInputFavorites();
        c.settings.sync();
        EXPECT_EQ(readAll(scratch.configPath()), text);
        EXPECT_EQ(c.general_.fontSize, 1); // memory still follows the user
    });
}

// A directory at the config path counts as a failed read, not as an absent file, so nothing is
// reset or replaced.
TEST(ConfigMgrTest, FolderInPlaceOfTheFileIsNotCleared)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(QDir().mkpath(scratch.configPath()));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_TRUE(c.readFailed);
        EXPECT_FALSE(c.versionReset);
        ConfigMgr::syncGeneral();
        EXPECT_TRUE(QFileInfo(scratch.configPath()).isDir());
    });
}

// Input for both the read and the write-back test. Most values differ from the defaults, so a key
// that is not read shows up. Others are there to be refused or replaced, such as the log level
// verbose and the item count abc. A backslash in a key is how QSettings writes a nested group, so
// printer1\interval is read as printer1/interval. printer2 has just one key, to show that the rest
// is filled from defaults.
const char kStoredFile[] =
    "version=tesx1.0\n"
    "[general_]\n"
    "language=ja_JP\nfontSize=2\nautoCheckUpdate=false\nshowOpenGLExcept=false\nautoLayoutToPlatform=false\n"
    "autoCheckModel=true\nmodelConfirm=false\nslcPrecision=0.05\nlayerHeight=8\nuiThemeType=1\n"
    "defaultColor=\nsupportMarginXy=9\nprivacy=false\ndecimal=2\nunit=3\nserverUrl=https://example.test/\n"
    "smooth=0\nserverUrls=https://a.test/, https://b.test/\nlogLevel=verbose\n"
    "[history]\n"
    "windowRect=@Rect(10 20 300 200)\nloadFileDir=/data/models\nrecentFile=/a.stl, /b.obj\nrenderMode=2\n"
    "lastConnectMac=AA-BB-CC-DD-EE-FF\n"
    "[shortcut]\nnewProj=Ctrl+M\nfitModel=F7\nrename=F2\nhide=\nbaseSelection=Alt+B\n"
    "[assignIp]\nassignIp=192.168.1.50\n"
    "[downloadLog]\n"
    "printer1\\regularly=true\nprinter1\\directory=/logs/p1\nprinter1\\interval=7.5\n"
    "printer1\\useCurrentTime=false\nprinter1\\mac=11-22-33-44-55-66\n"
    "printer1\\beginTime=2024-05-01T10:00:00\n"
    "printer2\\interval=12\n"
    "[colorPickerFavs]\nitem=2\ncolor_0=#ff112233\nnotes_0=first\ncolor_1=#ff445566\nnotes_1=second\n"
    "[cmykInputFavs]\nitem=abc\ncolor_0=#ff000000\n"
    "[slice]\nsupportFillStartDepthMm=3\n";

// Compares each group in memory with kStoredFile, including the keys that are ignored or corrected
// on loading.
TEST(ConfigMgrTest, EveryGroupIsRead)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.writeConfig(kStoredFile));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_FALSE(c.newFile);
        EXPECT_FALSE(c.versionReset);

        const CfgGeneral& g = c.general_;
        EXPECT_EQ(g.language, "ja_JP");
        EXPECT_EQ(g.fontSize, 2);
        EXPECT_FALSE(g.autoCheckUpdate);
        EXPECT_FALSE(g.showOpenGLExcept);
        EXPECT_FALSE(g.autoLayoutToPlatform);
        EXPECT_TRUE(g.autoCheckModel);
        EXPECT_FALSE(g.modelConfirm);
        EXPECT_FLOAT_EQ(g.slcPrecision, 0.05f);
        EXPECT_FLOAT_EQ(g.layerHeight, 8.0f);
        EXPECT_EQ(g.uiThemeType, 1);
        EXPECT_EQ(g.defaultColor, "#ff7030a0"); // an empty colour takes the default
        EXPECT_FLOAT_EQ(g.supportMarginXy, 1.5f); // from the profile, never from the file
        EXPECT_FALSE(g.privacy);
        EXPECT_EQ(g.decimal, 2);
        EXPECT_EQ(g.unit, 3);
        EXPECT_EQ(g.serverUrl, "https://example.test/");
        EXPECT_EQ(g.smooth, 0);
        EXPECT_EQ(g.serverUrls, (QStringList{"https://a.test/", "https://b.test/"}));
        EXPECT_EQ(g.logLevel, "info"); // no such level

        EXPECT_EQ(c.history.windowRect, QRect(10, 20, 300, 200)); // fits the offscreen screen
        EXPECT_EQ(c.history.loadFileDir, "/data/models");
        EXPECT_EQ(c.history.recentFile, (QStringList{"/a.stl", "/b.obj"}));
        EXPECT_EQ(c.history.renderMode, 2);
        EXPECT_EQ(c.history.lastConnectMac, "AA-BB-CC-DD-EE-FF");

        EXPECT_EQ(c.shortcut.newProj, "Ctrl+M");
        EXPECT_EQ(c.shortcut.fitModel, "F7");
        EXPECT_TRUE(c.shortcut.rename.isEmpty()); // never read
        EXPECT_TRUE(c.shortcut.hide.isEmpty());   // stored as none
        EXPECT_EQ(c.shortcut.baseSelection, "Alt+B");
        EXPECT_EQ(c.shortcut.saveProj, DataMgr::inst().shortcut.saveProj);

        EXPECT_EQ(c.assignIp, "192.168.1.50");

        // Asserted before the lookups, because operator[] on a Qt map adds an absent printer with
        // empty values instead of failing.
        ASSERT_EQ(c.downloadLog.keys(), (QStringList{"printer1", "printer2"}));
        const CfgDownloadLog& p1 = c.downloadLog["printer1"];
        EXPECT_TRUE(p1.regularly);
        EXPECT_EQ(p1.directory, "/logs/p1");
        EXPECT_FLOAT_EQ(p1.interval, 7.5f); // a fraction survives
        EXPECT_FALSE(p1.useCurrentTime);
        EXPECT_EQ(p1.mac, "11-22-33-44-55-66");
        // The stored time has no zone, so it is taken as local time.
        EXPECT_EQ(p1.beginTime, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        EXPECT_EQ(p1.downloadTime, DataMgr::inst().downloadLog.downloadTime);
        const CfgDownloadLog& p2 = c.downloadLog["printer2"];
        EXPECT_FLOAT_EQ(p2.interval, 12.0f);
        EXPECT_EQ(p2.directory, DataMgr::inst().downloadLog.directory);
        EXPECT_EQ(p2.mac, "00-00-00-00-00-00");

        ASSERT_EQ(c.colorPickerFavs.size(), 2);
        EXPECT_EQ(c.colorPickerFavs[1].color, "#ff445566");
        EXPECT_EQ(c.colorPickerFavs[1].notes, "second");
        EXPECT_TRUE(c.cmykInputFavs.isEmpty()); // item is no number

        EXPECT_EQ(c.slice.supportFillStartDepthMm, 0.5); // the slice group is never read
    });
}

// Starts from the full file, changes some values, saves the groups and reads the file again. It
// checks three things: changed values arrive, untouched ones such as slcPrecision survive, and
// outdated records go.
TEST(ConfigMgrTest, EveryGroupIsWrittenBack)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.writeConfig(kStoredFile));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();

        c.general_.language = "de_DE";
        c.general_.smooth = 2;
        c.general_.logLevel = "debug";
        c.general_.serverUrls = QStringList{"https://c.test/"};
        ConfigMgr::syncGeneral();
        // 4 is not accepted as a render mode: syncHistory puts it back to 3 in memory as well as
        // in the file.
        c.history.renderMode = 4;
        c.history.windowRect = QRect(5, 6, 1300, 900);
        ConfigMgr::syncHistory();
        EXPECT_EQ(c.history.renderMode, 3);
        c.shortcut.rename = "F2";
        // Changed in memory only to show that this key is never saved; the file must keep F7 from
        // before.
        c.shortcut.fitModel = "F9";
        c.shortcut.undo = "";
        c.shortcut.baseSelection = "B";
        ConfigMgr::syncShortcut();
        // Only the argument goes to the file, so the old address is still in the member
        // afterwards.
        ConfigMgr::syncAssignIp("10.1.2.3");
        EXPECT_EQ(c.assignIp, "192.168.1.50"); // the caller sets the member
        // Above the limit, so syncSlice has to lower it to 7 both in memory and in the file.
        c.slice.supportFillStartDepthMm = 12.0;
        ConfigMgr::syncSlice();
        EXPECT_EQ(c.slice.supportFillStartDepthMm, 7.0);
        // One favourite takes the place of two, so record 1 has to be removed from the file and
        // not just left out of the count.
        c.colorPickerFavs = {{"#ff010203", "only"}};
        ConfigMgr::syncColorPickerFavorites();
        c.cmykInputFavs.clear();
        ConfigMgr::syncCmykInputFavorites();
        c.settings.sync();

        const QSettings file(scratch.configPath(), QSettings::IniFormat);
        EXPECT_EQ(file.value("version").toString(), "tesx1.0");
        EXPECT_EQ(file.value("general_/language").toString(), "de_DE");
        EXPECT_EQ(file.value("general_/smooth").toInt(), 2);
        EXPECT_EQ(file.value("general_/logLevel").toString(), "debug");
        // QSettings stores a list of one entry as a plain string; toStringList turns it back into
        // a list.
        EXPECT_EQ(file.value("general_/serverUrls").toStringList(), QStringList{"https://c.test/"});
        EXPECT_FLOAT_EQ(file.value("general_/supportMarginXy").toFloat(), 1.5f);
        EXPECT_FLOAT_EQ(file.value("general_/slcPrecision").toFloat(), 0.05f);
        EXPECT_EQ(file.value("history/renderMode").toInt(), 3);
        EXPECT_EQ(file.value("history/windowRect").toRect(), QRect(5, 6, 1300, 900));
        EXPECT_EQ(file.value("history/recentFile").toStringList(), (QStringList{"/a.stl", "/b.obj"}));
        EXPECT_EQ(file.value("shortcut/rename").toString(), "F2");
        EXPECT_EQ(file.value("shortcut/fitModel").toString(), "F7"); // not written
        EXPECT_EQ(file.value("shortcut/undo").toString(), "");
        EXPECT_EQ(file.value("shortcut/baseSelection").toString(), "B");
        EXPECT_EQ(file.value("assignIp/assignIp").toString(), "10.1.2.3");
        EXPECT_EQ(file.value("slice/supportFillStartDepthMm").toDouble(), 7.0);
        EXPECT_EQ(file.value("colorPickerFavs/item").toInt(), 1);
        EXPECT_EQ(file.value("colorPickerFavs/notes_0").toString(), "only");
        EXPECT_FALSE(file.contains("colorPickerFavs/color_1"));
        // The stored count was abc. Saving the empty list replaces it with 0 and removes the
        // leftover colour record.
        EXPECT_EQ(file.value("cmykInputFavs/item").toInt(), 0);
        EXPECT_FALSE(file.contains("cmykInputFavs/color_0"));
        // the download-log group is only read, and stays as it was
        EXPECT_EQ(file.value("downloadLog/printer1/interval").toString(), "7.5");

        // Counts the keys so that a shortcut dropped from or added to the saving code is noticed,
        // even if it is not checked by name. The total is 56, and the number has to change along
        // with the set of saved shortcuts.
        int shortcutKeys = 0;
        for (const QString& key : file.allKeys())
            shortcutKeys += key.startsWith("shortcut/") ? 1 : 0;
        EXPECT_EQ(shortcutKeys, 55 + 1); // 55 written (baseSelection too), plus the stored fitModel
    });
}

TEST(ConfigMgrTest, LogLevelIsStoredCanonically)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.writeConfig("version=tesx1.0\n[general_]\nlogLevel=warning\n"));
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        EXPECT_EQ(c.general_.logLevel, "warning");
        // Loading also applies the level to the running logger, not just to the settings member.
        EXPECT_EQ(tes::log::level(), tes::log::Level::warning);
        // An unknown name is replaced by info in memory and on disk, so the file never keeps a
        // level that the next start would refuse.
        c.general_.logLevel = "Fatal"; // names are case-sensitive
        ConfigMgr::syncGeneral();
        EXPECT_EQ(c.general_.logLevel, "info");
        EXPECT_EQ(QSettings(scratch.configPath(), QSettings::IniFormat).value("general_/logLevel").toString(), "info");
    });
}

// Screen size and title bar height, with the window rectangle expected from them.
struct RectCase
{
    QSize screen;
    int titleBar;
    QRect expected;
};

TEST(ConfigMgrTest, DefaultWindowRectangle)
{
    // The results fit a centred window held between 1280x800 and 1600x1000. On 1920x1080 it has
    // the full 1600x1000 and starts at (1920 - 1600)/2 = 160 and (1080 - 1000)/2 = 40. On 1440x900
    // it is 16 narrower and 44 lower than the screen, twice the title bar of 22. An empty screen
    // still gets the smallest size, which puts the corner at -640, -400.
    const RectCase cases[] = {
        {{1920, 1080}, 22, {160, 40, 1600, 1000}},
        {{1280, 800}, 22, {0, 0, 1280, 800}},
        {{1440, 900}, 22, {8, 22, 1424, 856}},
        {{3840, 2160}, 30, {1120, 580, 1600, 1000}},
        {{0, 0}, 0, {-640, -400, 1280, 800}},
    };
    for (const RectCase& c : cases)
        EXPECT_EQ(ConfigMgr::defaultWindowRect(c.screen, c.titleBar), c.expected) << c.screen.width();
}

// Only the position is corrected, never the size. A negative coordinate becomes 0 without touching
// the other one. A window that sticks out on the far side is not shifted by the excess but goes to
// 0: 600 + 1400 = 2000 is more than 1920, so x becomes 0, not 520.
TEST(ConfigMgrTest, StoredRectangleIsMovedOntoTheScreen)
{
    const QSize screen(1920, 1080);
    const std::pair<QRect, QRect> cases[] = {
        {{-50, 10, 1400, 900}, {0, 10, 1400, 900}},
        {{600, 300, 1400, 900}, {0, 0, 1400, 900}},
        {{100, 100, 800, 600}, {100, 100, 800, 600}},
        {{100, -5, 800, 600}, {100, 0, 800, 600}},
        {{0, 0, 2500, 1200}, {0, 0, 2500, 1200}}, // too large stays at the corner, unshrunk
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(ConfigMgr::fitToScreen(stored, screen), expected);
}

// The same correction, this time through loading: a window saved far outside must be reachable
// again at the next start.
TEST(ConfigMgrTest, StoredRectangleOffTheScreenAtStart)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.writeConfig("version=tesx1.0\n[history]\nwindowRect=@Rect(-100000 -100000 640 480)\n"));
        auto app = uitest::makeApp();
        EXPECT_EQ(ConfigMgr::inst().history.windowRect, QRect(0, 0, 640, 480));
    });
}

// A settings file of a few KB rewritten on a disk that really runs full:
// the write falls short, and the earlier file stays byte for byte with
// nothing left beside it. The next write with room goes through.
TEST(ConfigMgrTest, AFullDiskKeepsTheEarlierSettingsFile)
{
    runIsolated([] {
        ScratchHome scratch;
        const QString folder = scratch.home() + QStringLiteral("/full");
        ASSERT_TRUE(QDir().mkpath(folder));
        tes::test::FullDisk disk(folder);
        std::fprintf(stderr, "%s\n", qUtf8Printable(disk.describe()));
        // Has to come before the application and ConfigMgr exist, because the config path is built
        // from the home folder.
        qputenv("HOME", disk.dir().toLocal8Bit());
        auto app = uitest::makeApp();
        ConfigMgr::inst();
        const QString config = disk.path(QStringLiteral(".Tessaro/config"));
        // The long address makes the file big enough that rewriting it needs real room on the
        // disk.
        ConfigMgr::syncAssignIp(QString(5000, QLatin1Char('a')));
        const QByteArray earlier = readAll(config);
        // Also proves that syncAssignIp has already written to disk, since there is no separate
        // sync call.
        ASSERT_GT(earlier.size(), 5000);
        EXPECT_LT(earlier.size(), 8192);
        // Hidden files are listed as well, so that a temporary or lock file left by the failed
        // write is found.
        const auto entries = [&] {
            return QDir(disk.path(QStringLiteral(".Tessaro"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        };
        const QStringList before = entries();
        {
            // The object lives only inside this block, so the space is free again before the third
            // write.
            const auto full = disk.fill(1000);
            ConfigMgr::syncAssignIp(QString(5000, QLatin1Char('b')));
        }
        EXPECT_EQ(readAll(config), earlier);
        EXPECT_EQ(entries(), before);

        ConfigMgr::syncAssignIp(QString(5000, QLatin1Char('c')));
        // The failed write must not block later ones: all 5000 new characters arrive.
        EXPECT_TRUE(readAll(config).contains(QByteArray(5000, 'c')));
        EXPECT_EQ(entries(), before);
    });
}

// The limits belong to the lower step: 96 is still small and 144 still medium, while 96.5 and 145
// go one step up.
TEST(ConfigMgrTest, FontSizeFromScreenDensity)
{
    const std::pair<qreal, int> cases[] = {{72, 0}, {96, 0}, {96.5, 1}, {120, 1}, {144, 1}, {145, 2}, {192, 2}};
    for (const auto& [dpi, step] : cases)
        EXPECT_EQ(ConfigMgr::fontSizeForDpi(dpi), step) << dpi;
}

// The language part decides and the region is ignored, so de_AT gives de_DE and es_ES gives es_CL.
// Languages without an entry, such as Portuguese, fall back to en_US.
TEST(ConfigMgrTest, LanguageFromSystemLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_AT.UTF-8", "de_DE"}, {"zh_TW.UTF-8", "zh_CN"}, {"es_ES.UTF-8", "es_CL"},
        {"en_GB.UTF-8", "en_US"}, {"pt_BR.UTF-8", "en_US"}, {"ru_RU.UTF-8", "ru_RU"},
    };
    for (const auto& [locale, expected] : cases) {
        SCOPED_TRACE(locale);
        // The copies in the capture list are needed because C++17 lambdas cannot capture
        // structured bindings directly.
        runIsolated([locale = locale, expected = expected] {
            // The environment is set before the application starts, so Qt sees it as the system
            // locale. LC_ALL overrides LANG; both are set so that neither keeps the machine's own
            // value.
            qputenv("LC_ALL", locale);
            qputenv("LANG", locale);
            ScratchHome scratch;
            auto app = uitest::makeApp();
            EXPECT_EQ(ConfigMgr::defaultLanguage(), expected);
            EXPECT_EQ(ConfigMgr::general().language, expected);
        });
    }
}

TEST(ConfigMgrTest, SupportFillStartDepth)
{
    // Finite depths are held between 0.3 and 7.0, limits included. NaN and infinity are not
    // clamped but replaced by the default 0.5, so infinity does not become 7.
    const std::pair<double, double> cases[] = {
        {12.0, 7.0}, {0.1, 0.3}, {2.5, 2.5}, {0.3, 0.3}, {7.0, 7.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.5}, {std::numeric_limits<double>::infinity(), 0.5},
    };
    for (const auto& [depth, stored] : cases)
        EXPECT_EQ(ConfigMgr::clampedSupportFillStartDepth(depth), stored) << depth;

    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        ConfigMgr& c = ConfigMgr::inst();
        c.slice.supportFillStartDepthMm = 12.0;
        Ambrine::slicer_config_t cfg{};
        // The limit applies to the value handed to the slicer config; the member keeps the user's
        // 12. Only syncSlice writes the corrected value back, as the NaN step shows.
        ConfigMgr::applySupportFillStartDepth(cfg);
        EXPECT_FLOAT_EQ(cfg.color.colorThickness, 7.0f);
        EXPECT_EQ(c.slice.supportFillStartDepthMm, 12.0);
        c.slice.supportFillStartDepthMm = std::nan("");
        ConfigMgr::syncSlice();
        EXPECT_EQ(c.slice.supportFillStartDepthMm, 0.5);
    });
}

} // namespace
