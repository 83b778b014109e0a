#pragma once

// Shared by the web layer's tests: the log as the tests read it, a bridge
// object that records its calls, and waits on a page.

#include "overlay/WebPageWgt/WebEnginePage.h"

#include <HttpTestServer.h>

#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QVariant>
#include <QWebEngineView>

#include <memory>

namespace webtest {

// Every Qt message while it lives, as "<type> <text>" (type: debug, info,
// warning, critical).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    // The lines that contain `part`.
    QStringList linesWith(const QString& part) const;
    void clear();
};

// The channel object "cppObject" as the site sees it.
class TestBridge : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QString modelId, modelName, action, url;
    };
    QList<Call> calls;

public slots:
    void onButtonClicked(const QString& modelId, const QString& modelName, const QString& action, const QString& url)
    {
        calls.append({modelId, modelName, action, url});
        emit called();
    }

signals:
    void called();
};

// The method index of onButtonClicked, as a raw channel message names it.
int bridgeMethodIndex();

// Loads `url` and waits for the end of the load; the loadEnded value.
bool loadAndWait(TsWebPage* page, const QUrl& url, int timeoutMs = 60000);

// Runs `script` and waits for the answer (an invalid variant on time-out).
QVariant evaluate(TsWebPage* page, const QString& script, int timeoutMs = 60000);

} // namespace webtest
