/*
 * Decides whether an address belongs to a reference origin and builds the two scripts run in the
 * page. The scripts check no origin themselves: a caller has to ask trustedOrigin about the page's
 * current address before it runs either of them.
 */
#include "overlay/WebPageWgt/RecommendationIdentity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

bool RecommendationIdentity::trustedOrigin(const QUrl& url, const QUrl& reference)
{
    const QString scheme = reference.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const QString host = reference.host(QUrl::FullyDecoded);
    // Without this a reference lacking a host would match any address of the same scheme that
    // lacks one too.
    if (host.isEmpty())
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return false;
    if (url.scheme() != scheme || url.host(QUrl::FullyDecoded) != host)
        return false;
    return effectivePort(url) == effectivePort(reference);
}

QString RecommendationIdentity::appVersionScript(const QString& version)
{
    const QJsonObject message{{QStringLiteral("command"), QStringLiteral("set_app_version")},
                              {QStringLiteral("sequence_id"), QStringLiteral("10002")},
                              {QStringLiteral("version"), version}};
    // The JSON writer quotes and escapes the version, so a quote inside it cannot end the string;
    // the result also reads as a JavaScript object literal.
    const QString json = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    return QStringLiteral("window.postMessage(%1, window.location.origin);").arg(json);
}

QString RecommendationIdentity::identityScript()
{
    // A missing or unparsable entry reads as an empty object, so one bad entry leaves the other
    // fields usable; the outer catch gives null.
    return QStringLiteral(R"JS((function () {
  try {
    var read = function (key) {
      var text = window.localStorage.getItem(key);
      if (!text || text === 'null') return {};
      try { var value = JSON.parse(text); return (value && typeof value === 'object') ? value : {}; }
      catch (e) { return {}; }
    };
    var text = function (key) { var value = window.localStorage.getItem(key); return value ? String(value) : ''; };
    var store = read('creator_self_profile_store');
    var profile = store.selfProfile ? store.selfProfile : read('creator_self_profile');
    var token = window.localStorage.getItem('token');
    var signedIn = token !== null && token !== '';
    var uid = '';
    if (signedIn) {
      var id = profile.userId ? profile.userId : profile.uid;
      uid = id ? String(id) : '';
    }
    return { uid: uid, did: text('app_did'), sid: text('app_sid') };
  } catch (e) {
    return null;
  }
})())JS");
}
