/*
 * Serves a small HTML page from HTTP servers inside the test process, shows it in a WebPageWgt and
 * reads back what happened from the request log, the log lines and the event tracker's queue file.
 * The page's script turns a window message that carries a command into a GET of /record, which
 * targetsOf() then finds. The servers, scratch home and log lines live as long as the process, so
 * routes and records carry over from one test to the next until replaced or cleared.
 */
#include "WebPageFixture.h"

#include <memory>
#include <utility>

#include "overlay/WebPageWgt/WebEnginePage.h"
#include "overlay/WebPageWgt/WebView.h"
#include "EventWait.h"

#include <logging/EventTracker.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace webtest {

tes::test::HttpTestServer& site()
{
    // Made on the first call and never deleted, so no destructor runs during static teardown.
    static auto* server = new tes::test::HttpTestServer();
    return *server;
}

tes::test::HttpTestServer& foreign()
{
    static auto* server = new tes::test::HttpTestServer();
    return *server;
}

QString baseUrl()
{
    return site().url(QStringLiteral("/site/"));
}

uitest::ScratchHome& scratch()
{
    static auto* home = new uitest::ScratchHome();
    return *home;
}

QStringList& logLines()
{
    static QStringList lines;
    return lines;
}

bool logged(const QString& part)
{
    return loggedCount(part) > 0;
}

int loggedCount(const QString& part)
{
    // Counts lines, not occurrences: a line holding the part twice adds one, and an empty part
    // matches every line.
    int n = 0;
    for (const QString& line : logLines())
        n += line.contains(part) ? 1 : 0;
    return n;
}

QByteArray sitePage(const QByteArray& extraScript, const QByteArray& body)
{
    // An empty body selects the default content, so a page without content needs markup such as an
    // empty div.
    const QByteArray content = body.isEmpty() ? QByteArray("<div id=\"app\"><h1>Recommended models</h1>"
                                                           "<p>Chair, table and lamp.</p></div>")
                                              : body;
    // The try block lets extraScript run even where `qt` is undefined. All of it shares one script
    // element, so a syntax error in extraScript also disables the recorder and the bridge.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Models</title></head>"
           "<body style=\"margin:0;background:#3060c0;color:white\">" +
           content +
           "<script>\n"
           "window.bridgeReady = false;\n"
           "window.addEventListener('message', function (e) {\n"
           "  if (e.data && e.data.command)\n"
           "    fetch('/record?command=' + encodeURIComponent(e.data.command) + '&version=' +\n"
           "          encodeURIComponent(e.data.version) + '&seq=' + encodeURIComponent(e.data.sequence_id));\n"
           "});\n"
           "try {\n"
           "  new QWebChannel(qt.webChannelTransport, function (channel) {\n"
           "    window.cppObject = channel.objects.cppObject; window.bridgeReady = true; });\n"
           "} catch (e) { window.bridgeError = String(e); }\n"
           "function click(action, url) { window.cppObject.onButtonClicked('m-1', 'Chair', action, url); }\n" +
           extraScript + "\n</script></body></html>";
}

tes::test::HttpRoute uncached(const QByteArray& body, const QByteArray& type)
{
    tes::test::HttpRoute route = tes::test::HttpRoute::ok(body, type);
    // Without no-store a repeated load or an identical /record request could be answered from the
    // cache and never reach the request log.
    route.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return route;
}

void serveSite(const QByteArray& page)
{
    site().route("/site/", uncached(page, "text/html; charset=utf-8"));
    site().route("/record", uncached("", "text/plain"));
    site().route("/favicon.ico", tes::test::HttpRoute::statusOnly(404));
    site().clearRequests();
}

QVariant runScript(WebPageWgt& page, const QString& script, int timeoutMs)
{
    WebEnginePage* current = page.currentPage();
    if (!current)
        return {};
    // Shared with the callback: an answer after the limit lands here, not in
    // a stack frame that has gone.
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    current->runScript(script, [answer](const QVariant& value) {
        answer->second = value;
        answer->first = true;
    });
    (void)QTest::qWaitFor([&] { return answer->first; }, timeoutMs);
    // After a timeout this is still an invalid QVariant, which toBool() reads as false.
    return answer->second;
}

bool waitState(WebPageWgt& page, WebPageWgt::LoadState state, int timeoutMs)
{
    // The state is tested before any waiting, so one left over from an earlier load returns true
    // at once.
    return QTest::qWaitFor([&] { return page.loadState() == state; }, timeoutMs);
}

bool waitBridge(WebPageWgt& page, int timeoutMs)
{
    // Each poll may itself wait up to timeoutMs for its script, so the whole call can outlast
    // timeoutMs.
    return QTest::qWaitFor([&] { return runScript(page, "window.bridgeReady === true", timeoutMs).toBool(); },
                           timeoutMs);
}

std::unique_ptr<WebPageWgt> showPage()
{
    // Showing the widget starts the load, so routes and language must be set before this call.
    auto page = std::make_unique<WebPageWgt>(nullptr, nullptr);
    page->resize(900, 700);
    page->show();
    (void)uitest::waitExposed(page.get());
    return page;
}

void warmUpWebEngine()
{
    WebEnginePage page(nullptr);
    // The spy is connected before setHtml() so that the signal cannot be missed.
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<p>warm</p>"));
    (void)finished.wait(60000);
}

QJsonObject trackedIdentity()
{
    EventTracker* tracker = EventTracker::instance();
    // Each call tracks another event, and the last queue entry is the one read; polling this
    // function therefore adds events.
    tracker->track(ModelCheckEvent::DefectDetail);
    QFile file(tracker->queuePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray events = QJsonDocument::fromJson(file.readAll()).array();
    // With no events the result is an empty object, whose "uid" reads as an empty string.
    return events.isEmpty() ? QJsonObject() : events.last().toObject().value("_tracking_common").toObject();
}

QList<QByteArray> targetsOf(const QByteArray& path)
{
    QList<QByteArray> targets;
    // Matches on the path without its query but returns the full target: "/record" yields
    // "/record?command=..".
    for (const tes::test::HttpRequest& request : site().requests())
        if (request.path == path)
            targets << request.target;
    return targets;
}

StdoutCapture::StdoutCapture()
{
    // Text buffered earlier must leave for the old output before descriptor 1 is switched.
    std::fflush(stdout);
    // The name differs per process only, so two captures alive at once in one process would share
    // and truncate the same file.
    m_path = (scratch().temp() + QStringLiteral("/stdout-%1.txt").arg(QCoreApplication::applicationPid())).toStdString();
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    m_saved = ::dup(1);
    ::dup2(fd, 1);
    ::close(fd);
}

StdoutCapture::~StdoutCapture()
{
    // Read first: text() flushes pending output into the file, which must happen before descriptor
    // 1 is restored and the file is unlinked.
    const std::string captured = text();
    ::dup2(m_saved, 1);
    ::close(m_saved);
    ::unlink(m_path.c_str());
    // What was said meanwhile (the test's own failure lines among it) shows after all.
    std::fwrite(captured.data(), 1, captured.size(), stdout);
    std::fflush(stdout);
}

std::string StdoutCapture::text()
{
    std::fflush(stdout);
    // A separate stream reads from the start, so the writing position stays put and each call
    // returns everything captured so far.
    std::ifstream in(m_path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace webtest
