#pragma once

#include "back/ConfigTypes.h"
#include "back/DataMgr.h"
#include "graph/SupportBoundary.h"
#include "util/Singleton.h"

#include <QMap>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QVector>

namespace Ambrine {
struct slicer_config_t;
}

// The user settings file "config" in the user folder: read once into one
// record per group; callers change the records and call the group's sync.
// GUI thread only, except the static default-profile queries.
class ConfigMgr : public Singleton<ConfigMgr>
{
public:
    ConfigMgr();

    static CfgGeneral& general();

    void initGeneral();
    void initHistory();
    void initShortcut();
    void initAssignIp();
    void initDownloadLog();
    void initColorPickerFavorites();
    void initCmykInputFavorites();

    static void syncGeneral();
    static void syncHistory();
    static void syncShortcut();
    static void syncAssignIp(const QString& address);
    static void syncSlice();
    static void syncColorPickerFavorites();
    static void syncCmykInputFavorites();

    static int defaultFontSize();
    static QString defaultLanguage();
    static void applySupportFillStartDepth(Ambrine::slicer_config_t& config);

    // Queries on the default slicer profile; no instance needed.
    static graph::SupportBoundary getSupportBoundary();
    // The boundary of an already loaded profile.
    static graph::SupportBoundary supportBoundaryOf(const Ambrine::slicer_config_t& cfg);
    static float getSupportMarginXy();
    static float semiTransparentOpacity();

    // Helpers of initHistory, exposed for tests: the default main window
    // rectangle for a screen size and title bar height, and a stored
    // rectangle moved back onto a screen of that size.
    static QRect defaultWindowRect(const QSize& screen, int titleBarHeight);
    static QRect fitToScreen(QRect rect, const QSize& screen);
    static double clampedSupportFillStartDepth(double depthMm);
    static int fontSizeForDpi(qreal logicalDotsPerInch);

    bool newFile = false;
    bool versionReset = false;
    // The file exists but could not be read: it is left untouched for the
    // whole run (no clearing, no syncs) and the members hold their defaults.
    bool readFailed = false;
    QString version;
    CfgGeneral general_;
    CfgHistory history;
    DatShortcut shortcut;
    CfgSlice slice;
    QSettings settings;
    QString assignIp;
    QMap<QString, CfgDownloadLog> downloadLog;
    QVector<FavoritesBtn> colorPickerFavs;
    QVector<FavoritesBtn> cmykInputFavs;

private:
    QVariant read(const char* key, const QVariant& fallback) const;
    QVector<FavoritesBtn> readFavorites(const QString& group);
    void writeFavorites(const QString& group, const QVector<FavoritesBtn>& favorites);
    bool canWrite() const;
    // sync() that keeps the earlier file when the new one is not whole.
    void syncSettings();
};
