/*
 * Turns a button call from the web page into one of two signals. onButtonClicked checks in a fixed
 * order: the gate given to setTrustGate, then the action word, then the address, and it reaches an
 * emit only when all three pass. Whoever receives the signals does the downloading or opening.
 */
#include "overlay/WebPageWgt/DownloadBridge.h"

#include "overlay/WebPageWgt/ModelDownloads.h"
#include "overlay/WebPageWgt/RecommendationLog.h"

#include <QDateTime>
#include <QDebug>
#include <QUrl>

#include <cstdio>

DownloadBridge::DownloadBridge(QObject* parent)
    : QObject(parent)
{
    // Makes the enum known to Qt's meta-type system by name, which a queued connection needs to
    // copy the argument.
    qRegisterMetaType<DownloadType>("DownloadType");
}

void DownloadBridge::onButtonClicked(const QString& modelId, const QString& modelName, const QString& action,
                                     const QString& url)
{
    // Download addresses often carry signed tokens: the log gets the cleaned address.
    const QUrl parsed(url, QUrl::TolerantMode);
    qDebug().noquote().nospace() << "modelId:" << modelId << "; modelName: " << modelName
                       << "; action: " << action << "; url: " << urlForLog(parsed);
    modeldownload::printTimed("onButtonClicked");

    // An empty std::function throws when called, so a missing gate is tested first and counts as a
    // refusal.
    if (!m_trusted || !m_trusted()) {
        qWarning().noquote() << "[ModelRecommend] bridge_refused reason=untrusted_origin action=" + action;
        return;
    }
    const bool known = action == QLatin1String("download") || action == QLatin1String("open") ||
                       action == QLatin1String("download_all") || action == QLatin1String("origin_url");
    // Unknown words end here without a signal, so the last else below can stand for origin_url
    // alone.
    if (!known)
        return;
    if (!modeldownload::isWebAddress(parsed)) {
        qWarning().noquote() << "[ModelRecommend] bridge_refused reason=unsupported_url action=" + action
                             << "url=" + urlForLog(parsed);
        return;
    }
    if (action == QLatin1String("download"))
        emit downloadAction(modelName, DownloadModel, url);
    else if (action == QLatin1String("open"))
        emit downloadAction(modelName, DownloadAndOpen, url);
    else if (action == QLatin1String("download_all"))
        emit downloadAction(modelName, DownloadAllModels, url);
    else
        emit originUrlAction(url);
}

#include "moc_DownloadBridge.cpp"
