/*
 * Builds constant JSON replies for alarms, styles and precisions, plus the text form of a
 * timestamp. Each call creates a new object and keeps no state, so callers may alter their copy.
 * The alarm list uses timeText for its dates, while the other two depend on nothing but their
 * literals.
 */
#include "SimFixedData.h"

#include <QDateTime>
#include <QJsonArray>

namespace comsim {

// Formats in the machine's local time zone on a 24-hour clock, so the same seconds give different
// text on machines in different zones.
QString timeText(std::int64_t secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QJsonObject fixedAlarms()
{
    QJsonArray alarms;
    alarms.append(QJsonObject{{QStringLiteral("errorCode"), 3012},
                              {QStringLiteral("firstHappenTime"), timeText(kEpoch2026)},
                              {QStringLiteral("happenCnt"), 2},
                              {QStringLiteral("details"), QStringLiteral("Clear ink low")}});
    // First seen 3600 seconds, one hour, after the alarm above. Its code is negative, so the list
    // covers both signs.
    alarms.append(QJsonObject{{QStringLiteral("errorCode"), -7},
                              {QStringLiteral("firstHappenTime"), timeText(kEpoch2026 + 3600)},
                              {QStringLiteral("happenCnt"), 1},
                              {QStringLiteral("details"), QStringLiteral("Lid open")}});
    return QJsonObject{{QStringLiteral("alarmInfos"), alarms}};
}

QJsonObject fixedStyles()
{
    // QLatin1String reads the name byte by byte as Latin-1, so names should stay ASCII.
    auto style = [](int id, const char* name, double x, double y, double z) {
        return QJsonObject{{QStringLiteral("styleId"), id}, {QStringLiteral("styleName"), QLatin1String(name)},
                           {QStringLiteral("xScaleRatio"), x}, {QStringLiteral("yScaleRatio"), y},
                           {QStringLiteral("zScaleRatio"), z}};
    };
    return QJsonObject{{QStringLiteral("styles"),
                        QJsonArray{style(1, "Standard", 100.0, 100.0, 100.0), style(2, "Shrink", 100.4, 100.3, 100.2)}}};
}

QJsonObject fixedPrecisions()
{
    // The integers after the name stand in a row, so two swapped values would still compile; check
    // them against the keys below. The volume text is the same for each entry.
    auto precision = [](int id, const char* name, int x, int y, int z, int dots, int blank, int passes,
                        double layerHeight) {
        return QJsonObject{{QStringLiteral("precisionId"), id}, {QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("xResolution"), x}, {QStringLiteral("yResolution"), y},
                           {QStringLiteral("zResolution"), z}, {QStringLiteral("dotCnt"), dots},
                           {QStringLiteral("blankDotCnt"), blank}, {QStringLiteral("passCnt"), passes},
                           {QStringLiteral("layerHeight"), layerHeight},
                           {QStringLiteral("volume"), QStringLiteral("180x120x100 mm")}};
    };
    // The second layer height shows that display texts truncate (7, not 8).
    return QJsonObject{{QStringLiteral("precisions"),
                        QJsonArray{precision(1, "HD", 720, 185, 2540, 4, 1, 8, 0.014),
                                   precision(2, "XHD", 1440, 370, 3600, 6, 2, 16, 0.0078)}}};
}

} // namespace comsim
