/*
 * Routes Qt's log messages into one shared list and turns the page's asynchronous load and script
 * calls into blocking waits. The list, the previous handler and the capture count are file-level,
 * so overlapping captures read and clear the same lines. Both waits run a nested event loop, so
 * other events are handled meanwhile.
 */
#include "WebTestSupport.h"

#include <QEventLoop>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QTimer>

namespace webtest {

namespace {

QMutex s_mutex;
QStringList s_lines;
QtMessageHandler s_previous = nullptr;
int s_captures = 0;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const char* name = type == QtDebugMsg     ? "debug"
                       : type == QtInfoMsg    ? "info"
                       : type == QtWarningMsg ? "warning"
                                              : "critical";
    {
        QMutexLocker lock(&s_mutex);
        s_lines << QStringLiteral("%1 %2").arg(QLatin1String(name), text);
    }
    if (s_previous)
        s_previous(type, context, text);
}

} // namespace

LogCapture::LogCapture()
{
    // Installing a second time would return record itself as the previous handler, and it would
    // then call itself.
    if (s_captures++ == 0)
        s_previous = qInstallMessageHandler(record);
    clear();
}

LogCapture::~LogCapture()
{
    if (--s_captures == 0)
        qInstallMessageHandler(s_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&s_mutex);
    return s_lines;
}

QStringList LogCapture::linesWith(const QString& part) const
{
    return lines().filter(part);
}

void LogCapture::clear()
{
    QMutexLocker lock(&s_mutex);
    s_lines.clear();
}

int bridgeMethodIndex()
{
    const QMetaObject& meta = TestBridge::staticMetaObject;
    return meta.indexOfMethod("onButtonClicked(QString,QString,QString,QString)");
}

bool loadAndWait(TsWebPage* page, const QUrl& url, int timeoutMs)
{
    QSignalSpy ended(page, &TsWebPage::loadEnded);
    page->load(url);
    // A time-out gives the same false as a load that ended badly.
    if (!ended.wait(timeoutMs) || ended.isEmpty())
        return false;
    return ended.last().value(0).toBool();
}

QVariant evaluate(TsWebPage* page, const QString& script, int timeoutMs)
{
    // The answer may come after a time-out, when this frame is gone.
    struct Answer
    {
        QVariant value;
        bool answered = false;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    page->runScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->answered = true;
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // quit() has no effect on a loop that is not running, so an answer given inside runScript must
    // skip exec() or the wait would last until the time-out.
    if (!answer->answered)
        loop.exec();
    return answer->value;
}

} // namespace webtest

#include "moc_WebTestSupport.cpp"
