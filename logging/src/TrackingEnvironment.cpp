/*
 * Chooses the analytics environment from the user's settings and derives its upload address, web
 * address, token and queue folder. The name is looked up in a fixed table; a match is written back
 * to the settings, while an unknown name yields an "invalid" environment with no addresses or
 * token. current does this once per process and keeps the result.
 */
#include "logging/EventTracker.h"

#include <QDebug>
#include <QDir>
#include <QSettings>

#include <array>

namespace {

struct Profile {
    const char* name;
    const char* region;
    const char* kind;
};

constexpr std::array<Profile, 4> kProfiles{{
    {"us-production", "US", "production"},
    {"us-test", "US", "test"},
    {"cn-production", "CN", "production"},
    {"cn-test", "CN", "test"},
}};

// Letters and digits only, 32 characters for US and 31 for CN; anything else
// is no token, and the tracker then never uploads.
QByteArray validToken(const QString& text, const QString& region)
{
    const int expected = region == QLatin1String("CN") ? 31 : 32;
    if (text.size() != expected)
        return {};
    // isLetterOrNumber also accepts letters outside ASCII, hence the extra bound; it also makes
    // the Latin-1 conversion lossless.
    for (const QChar c : text)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return {};
    return text.toLatin1();
}

// Production shares one key for both regions; only test depends on the region.
QString webKey(const QString& kind, const QString& region)
{
    if (kind == QLatin1String("production"))
        return "analytics/web/production";
    return region == QLatin1String("CN") ? "analytics/web/testCN" : "analytics/web/testUS";
}

} // namespace

TrackingEnvironment& TrackingEnvironment::current()
{
    // Initialised on first use, so settings edited later take effect only after a restart.
    static TrackingEnvironment environment = [] {
        QSettings settings(QDir::homePath() + "/.Tessaro/config", QSettings::IniFormat);
        return fromSettings(settings);
    }();
    return environment;
}

TrackingEnvironment TrackingEnvironment::fromSettings(QSettings& settings)
{
    // The startup choice wins over the current one, then region and environment are joined: "CN"
    // and "test" give "cn-test". Only the region is lowercased, so "Test" gives "us-Test", which
    // matches no profile.
    QString name = settings.value("analytics/startup_environment").toString();
    if (name.isEmpty())
        name = settings.value("analytics/current_environment").toString();
    if (name.isEmpty()) {
        const QString environment = settings.value("analytics/environment").toString();
        if (!environment.isEmpty())
            name = settings.value("analytics/region", "US").toString().toLower() + "-" + environment;
    }
    if (name.isEmpty())
        name = "us-production";

    TrackingEnvironment result;
    const auto it = std::find_if(kProfiles.begin(), kProfiles.end(),
                                 [&](const Profile& p) { return name == QLatin1String(p.name); });
    if (it == kProfiles.end()) {
        qWarning() << "Analytics startup environment unavailable:" << name;
        // Returns before anything is written, so a bad name is not stored as the choice.
        result.name = result.kind = result.region = "invalid";
        return result;
    }
    result.name = it->name;
    result.kind = it->kind;
    result.region = it->region;
    const QString base = settings.value("analytics/base/" + result.name).toString();
    if (!base.isEmpty())
        result.batchUrl = QUrl(base + "/tracking/batch");
    result.webBaseUrl = QUrl(settings.value(webKey(result.kind, result.region)).toString());
    result.token = validToken(settings.value("analytics/token/" + result.region).toString(), result.region);
    settings.setValue("analytics/current_environment", result.name);
    settings.setValue("analytics/startup_environment", result.name);
    settings.sync();
    return result;
}

QString TrackingEnvironment::queueDirectory(const QString& userFolder) const
{
    return userFolder + "/events/" + kind + "/" + region;
}
