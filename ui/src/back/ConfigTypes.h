#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

// The records of the user settings file, one per settings group.

struct CfgGeneral
{
    QString language;
    int fontSize = 0;
    bool autoCheckUpdate = true;
    bool showOpenGLExcept = true;
    bool autoLayoutToPlatform = true;
    bool autoCheckModel = false;
    bool modelConfirm = true;
    float slcPrecision = 0.2f;
    float layerHeight = 16.0f;
    int uiThemeType = 0;
    QString defaultColor;
    float supportMarginXy = 0.0f; // from the default slicer profile, never read from the file
    bool privacy = true;
    int decimal = 1;
    int unit = 0;
    QString serverUrl;
    int smooth = 4;
    QStringList serverUrls;
    QString logLevel;
};

struct CfgHistory
{
    QRect windowRect;
    QString loadFileDir;
    QStringList recentFile;
    int renderMode = 3;
    QString lastConnectMac;
};

struct CfgSlice
{
    static constexpr double SUPPORT_FILL_START_DEPTH_MIN_MM = 0.3;
    static constexpr double SUPPORT_FILL_START_DEPTH_MAX_MM = 7.0;

    std::uint32_t waitXLevel = 0;
    double supportFillStartDepthMm = 0.5;
};

// Log download settings of one printer.
struct CfgDownloadLog
{
    bool regularly = false;
    QString directory;
    float interval = 7.0f;
    QDateTime beginTime;
    QDateTime downloadTime;
    bool useCurrentTime = true;
    QString mac;
};

struct FavoritesBtn
{
    QString color; // "#aarrggbb"
    QString notes;
};
