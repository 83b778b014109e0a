#pragma once

// Choice of the web-service base: every candidate base is probed at once
// (GET base + "hello") and the first that answers wins. Callers block in
// getAndWait until the choice is made; "error" means no base answered.

#include "util/Singleton.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

#include <array>

class QNetworkAccessManager;

enum UrlId : int { UrlBase = 0, UrlAdInfo = 1, UrlAppInfo = 2, UrlFirmwareInfo = 3 };

// One probe of one base, on a thread of its own.
class SpeedTestThd : public QThread
{
    Q_OBJECT

public:
    SpeedTestThd(const QString& serverUrl, int timeoutMs);

signals:
    // The tested base on success, an empty text on failure.
    void testFinished(QString serverUrl);

protected:
    void run() override;

private:
    QString serverUrl;
    QString testUrl;
    QNetworkAccessManager* manager;
    int timeoutMs;
};

class UrlMgr : public QObject, public Singleton<UrlMgr>
{
    Q_OBJECT
    friend class Singleton<UrlMgr>;

public:
    static QString getAndWait(UrlId id);

    // The base probed when the settings list none: https on the host of the
    // build's service address, path "/3dapp/public/Tessaro/".
    static QString builtInBase();
    // Before the first use only: another built-in base and probe limit
    // (tests point them at servers of their own).
    static void configure(const QString& builtInBase, int timeoutMs);

signals:
    void urlSetted();

private slots:
    void onTestFinished(QString serverUrl);

private:
    UrlMgr();

    int failedCount = 0;
    QVector<SpeedTestThd*> probes;
    std::array<QString, 4> urls;
};
