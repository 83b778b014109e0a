#pragma once

// The recommendation page under Xvfb against a site of the test's own on
// 127.0.0.1: the settings file's web base address points at `site()`, whose
// port is fixed for the process (the analytics environment is read once).

#include "TestSupport.h"

#include <HttpTestServer.h>
#include <ModalDriver.h>

#include "overlay/WebPageWgt/WebPageWgt.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace webtest {

// The trusted site and a foreign one (another port: another origin).
tes::test::HttpTestServer& site();
tes::test::HttpTestServer& foreign();
// The web base address: site().url("/site/").
QString baseUrl();
uitest::ScratchHome& scratch();

// Log lines of the Qt message logger since the last clear.
QStringList& logLines();
bool logged(const QString& part);
int loggedCount(const QString& part);

// A page of the site: a root "#app" with a heading and some text, the web
// channel's "cppObject" as window.cppObject once ready, click(action, url)
// calling its onButtonClicked, and every window message of the page sent
// back as GET /record?command=..&version=.. .
QByteArray sitePage(const QByteArray& extraScript = QByteArray(), const QByteArray& body = QByteArray());

// An answer the browser keeps in no cache.
tes::test::HttpRoute uncached(const QByteArray& body, const QByteArray& type);

// Serves `sitePage()` at /site/ and empties the request log.
void serveSite(const QByteArray& page = sitePage());

// Runs a script in the page's current page and waits for the answer.
QVariant runScript(WebPageWgt& page, const QString& script, int timeoutMs = 60000);

// Waits for `state`; false after the limit.
bool waitState(WebPageWgt& page, WebPageWgt::LoadState state, int timeoutMs = 60000);
// Waits until the page's channel object is ready in the site.
bool waitBridge(WebPageWgt& page, int timeoutMs = 60000);

// A page widget of its own top-level window, 900 x 700, shown.
std::unique_ptr<WebPageWgt> showPage();

// Starts the web engine once with an empty page.
void warmUpWebEngine();

// The identity the usage-event tracker gives its next event ("uid", "did",
// "sid").
QJsonObject trackedIdentity();

// The request targets the site recorded for `path`.
QList<QByteArray> targetsOf(const QByteArray& path);

// Captures standard output while it lives.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    // What was written so far (keeps capturing).
    std::string text();

private:
    int m_saved = -1;
    std::string m_path;
};

} // namespace webtest
