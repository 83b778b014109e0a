/*
 * Probes run side by side on their own threads, and the queued delivery of testFinished brings
 * their results to UrlMgr one at a time, so its counter needs no lock. The first non-empty result
 * fills urls and ends the probes still running. In success and total failure alike, urlSetted
 * releases callers waiting in getAndWait.
 */
#include "core/UrlMgr.h"

#include "back/BuildSettings.h"
#include "back/ConfigMgr.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

struct ProbeSettings
{
    QString builtInBase;
    int timeoutMs = 10000;
};

ProbeSettings& probeSettings()
{
    static ProbeSettings settings;
    return settings;
}

} // namespace

SpeedTestThd::SpeedTestThd(const QString& url, int timeout)
    : serverUrl(url), testUrl(url + QStringLiteral("hello")), manager(new QNetworkAccessManager()), timeoutMs(timeout)
{
    // run executes on the new thread while this object lives in its creator's, so the manager is
    // moved over. It is created without a parent because a child object cannot be moved.
    manager->moveToThread(this);
}

void SpeedTestThd::run()
{
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection finished =
        connect(manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QNetworkRequest request{QUrl(testUrl)};
    QNetworkReply* reply = manager->get(request);
    timer.start(timeoutMs);
    loop.exec();
    // An inactive timer means the limit passed first. finished is disconnected before abort, which
    // would emit it.
    if (!timer.isActive()) {
        disconnect(finished);
        reply->abort();
        reply->deleteLater();
        emit testFinished(QString());
        return;
    }
    timer.stop();
    emit testFinished(reply->error() == QNetworkReply::NoError ? serverUrl : QString());
    delete reply;
}

QString UrlMgr::builtInBase()
{
    if (!probeSettings().builtInBase.isEmpty())
        return probeSettings().builtInBase;
    const QString host = QUrl(QStringLiteral(TES_SERVER_URL)).host();
    return QStringLiteral("https://%1/3dapp/public/Tessaro/").arg(host);
}

void UrlMgr::configure(const QString& base, int timeoutMs)
{
    probeSettings().builtInBase = base;
    probeSettings().timeoutMs = timeoutMs;
}

UrlMgr::UrlMgr()
{
    QStringList bases = ConfigMgr::general().serverUrls;
    if (bases.isEmpty())
        bases << builtInBase();
    for (const QString& base : bases)
        probes.append(new SpeedTestThd(base, probeSettings().timeoutMs));
    for (SpeedTestThd* probe : probes) {
        connect(probe, &SpeedTestThd::testFinished, this, &UrlMgr::onTestFinished);
        probe->start(QThread::InheritPriority);
    }
}

void UrlMgr::onTestFinished(QString serverUrl)
{
    if (!urls[UrlBase].isEmpty())
        return; // chosen already
    if (serverUrl.isEmpty()) {
        // With three bases, two failures just return and the third fills in the error text.
        if (++failedCount < probes.size())
            return;
        urls.fill(QStringLiteral("error"));
        emit urlSetted();
        return;
    }
    for (SpeedTestThd* probe : probes) {
        if (probe->isRunning()) {
            // Disconnected before its loop is ended, because a probe cut short still emits a
            // result.
            disconnect(probe, &SpeedTestThd::testFinished, this, &UrlMgr::onTestFinished);
            probe->exit(0);
        }
    }
    urls[UrlBase] = serverUrl;
    urls[UrlAdInfo] = serverUrl + QStringLiteral("adInfo1");
    urls[UrlFirmwareInfo] = serverUrl + QStringLiteral("firmwareInfo");
    urls[UrlAppInfo] = serverUrl + QStringLiteral("appInfo1");
    emit urlSetted();
}

QString UrlMgr::getAndWait(UrlId id)
{
    UrlMgr& mgr = inst();
    if (mgr.urls[id].isEmpty()) {
        QEventLoop loop;
        connect(&mgr, &UrlMgr::urlSetted, &loop, &QEventLoop::quit);
        // Checked again after connecting, so a choice already made does not leave the loop waiting
        // for a past signal.
        if (mgr.urls[id].isEmpty())
            loop.exec();
    }
    return mgr.urls[id];
}

#include "moc_UrlMgr.cpp"
