#include "util/MacWebEngine.h"

#include "overlay/WebPageWgt/RecommendationLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <unistd.h>

namespace {

const QString kChannelClientResource = QStringLiteral(":/qtwebchannel/qwebchannel.js");
const QString kTitle = QStringLiteral("Tessaro");

// The page's message handler "tessaro": "channel" messages go to Qt's
// transport (a JSON object text only), "console" messages to the console,
// which Qt reports to the page object. Main frame only, like every script of
// the layer.
const char kBootstrap[] = R"JS((function () {
    var levels = ['log', 'warn', 'error'];
    var handler = {
        postMessage: function (body) {
            if (!body || typeof body !== 'object' || Array.isArray(body))
                return;
            if (body.kind === 'channel') {
                if (typeof body.data !== 'string' || !window.qt || !qt.webChannelTransport)
                    return;
                var parsed;
                try { parsed = JSON.parse(body.data); } catch (e) { return; }
                if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed))
                    return;
                qt.webChannelTransport.send(body.data);
            } else if (body.kind === 'console') {
                var name = levels[body.level];
                if (name)
                    console[name](String(body.text));
            }
        }
    };
    window.webkit = window.webkit || {};
    window.webkit.messageHandlers = window.webkit.messageHandlers || {};
    window.webkit.messageHandlers.tessaro = handler;
})();)JS";

} // namespace

// Pages may reach the program's resources only for the web channel client.
class TsRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) != 0)
            return;
        const bool channelClient =
            url.host().isEmpty() && url.path(QUrl::FullyDecoded) == QLatin1String("/qtwebchannel/qwebchannel.js");
        if (!channelClient)
            info.block(true);
    }
};

void prepareWebEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qWarning("[ModelRecommend] running as the super-user: the web page's renderer sandbox is turned off");
    }
}

QString tessaroUserAgent(const QString& appVersion, const QString& defaultAgent)
{
    QString platform = QStringLiteral("X11; Linux x86_64");
    static const QRegularExpression platformPattern(QStringLiteral("\\(([^()]+)\\)"));
    const QRegularExpressionMatch platformMatch = platformPattern.match(defaultAgent);
    if (platformMatch.hasMatch())
        platform = platformMatch.captured(1).trimmed();
    QString webkit = QStringLiteral("537.36");
    static const QRegularExpression webkitPattern(QStringLiteral("AppleWebKit/(\\S+)"));
    const QRegularExpressionMatch webkitMatch = webkitPattern.match(defaultAgent);
    if (webkitMatch.hasMatch())
        webkit = webkitMatch.captured(1);
    return QStringLiteral("Tessaro/%1(%2) AppleWebKit/%3").arg(appVersion, platform, webkit);
}

QString tessaroUserAgent(const QString& appVersion, QWebEngineProfile* profile)
{
    // Once set, the profile's agent is ours, whose tokens read back the same.
    return tessaroUserAgent(appVersion, TsWebProfile::of(profile)->userAgent());
}

QString safeDownloadFileName(const QString& name)
{
    const QString last = QFileInfo(name).fileName();
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QStringLiteral("model.zip");
    return last;
}

QString uniqueDownloadFileName(const QString& directory, const QString& name)
{
    const QDir dir(directory);
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QString candidate = name;
    for (int n = 1; QFileInfo::exists(dir.filePath(candidate)); ++n) {
        candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!suffix.isEmpty())
            candidate += QLatin1Char('.') + suffix;
    }
    return candidate;
}

// ---------------------------------------------------------------------------

TsWebProfile* TsWebProfile::of(QWebEngineProfile* profile)
{
    prepareWebEngine();
    if (!profile)
        profile = QWebEngineProfile::defaultProfile();
    if (auto* existing = profile->findChild<TsWebProfile*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TsWebProfile(profile);
}

TsWebProfile::TsWebProfile(QWebEngineProfile* profile)
    : QObject(profile), m_profile(profile), m_filter(new TsRequestFilter(this))
{
    profile->setUrlRequestInterceptor(m_filter);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &TsWebProfile::onEngineDownload,
            Qt::DirectConnection);
}

QString TsWebProfile::userAgent() const
{
    return m_profile->httpUserAgent();
}

void TsWebProfile::setUserAgent(const QString& agent)
{
    m_profile->setHttpUserAgent(agent);
}

void TsWebProfile::onEngineDownload(QWebEngineDownloadItem* engineItem)
{
    auto* page = qobject_cast<TsWebPage*>(engineItem->page());
    const bool navigation = page && !page->takeRequestedDownload(engineItem->url());
    if (navigation)
        emit page->navigationConvertedToDownload();
    auto* item = new TsDownloadItem(engineItem, page, navigation, this);
    item->setDownloadFileName(engineItem->suggestedFileName());
    item->m_questionOpen = true;
    emit downloadRequested(item);
    item->m_questionOpen = false;
    if (item->state() == TsDownloadItem::DownloadRequested && !item->m_acceptFailed)
        item->cancel();
}

// Sees each main-frame request of one page as it leaves (Qt calls page
// interceptors on the GUI thread): the address of the latest navigation, and
// the moment to take the web channel away from a page bound elsewhere.
class TsNavigationRecorder : public QWebEngineUrlRequestInterceptor
{
public:
    explicit TsNavigationRecorder(TsWebPage* page) : QWebEngineUrlRequestInterceptor(page), m_page(page) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const QUrl url = info.requestUrl();
        {
            QMutexLocker lock(&m_mutex);
            m_target = url;
        }
        QPointer<TsWebPage> page = m_page;
        QMetaObject::invokeMethod(
            m_page, [page, url] {
                if (page)
                    page->onMainFrameRequest(url);
            },
            QThread::currentThread() == m_page->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
    }

    QUrl target() const
    {
        QMutexLocker lock(&m_mutex);
        return m_target;
    }

private:
    TsWebPage* m_page;
    mutable QMutex m_mutex;
    QUrl m_target;
};

// ---------------------------------------------------------------------------

namespace {

QWebEngineProfile* engineProfile(QWebEngineProfile* profile)
{
    return TsWebProfile::of(profile)->profile();
}

QWebEngineScript mainFrameScript(const QString& name, const QString& source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

TsWebPage::TsWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(engineProfile(profile), parent),
      m_webProfile(TsWebProfile::of(QWebEnginePage::profile())),
      m_navigations(new TsNavigationRecorder(this)), m_alive(std::make_shared<bool>(true))
{
    setUrlRequestInterceptor(m_navigations);
    connect(this, &QWebEnginePage::loadStarted, this, &TsWebPage::onLoadStarted);
    connect(this, &QWebEnginePage::loadFinished, this, &TsWebPage::onLoadFinished);
    connect(this, &QWebEnginePage::urlChanged, this, [this] {
        m_urlChangedInLoad = true;
        m_blank = false;
        updateChannel();
    });
    updateScripts();
}

TsWebPage::~TsWebPage()
{
    // Qt answers pending scripts while the page is torn down; those answers
    // must find nothing.
    *m_alive = false;
}

void TsWebPage::setAttribute(int attribute, bool on)
{
    static const QWebEngineSettings::WebAttribute attributes[] = {
        QWebEngineSettings::JavascriptEnabled,
        QWebEngineSettings::JavascriptCanOpenWindows,
        QWebEngineSettings::LocalStorageEnabled,
        QWebEngineSettings::AutoLoadImages,
    };
    if (attribute < 0 || attribute >= int(std::size(attributes)))
        return;
    settings()->setAttribute(attributes[attribute], on);
}

void TsWebPage::insertScript(const QString& name, const QString& source)
{
    if (!name.isEmpty()) {
        for (Script& script : m_scripts) {
            if (script.name == name) {
                script.source = source;
                updateScripts();
                return;
            }
        }
    }
    m_scripts.append({name, source});
    updateScripts();
}

// Qt injects the scripts of a collection in no fixed order, so the layer's
// scripts and the page's travel as one, each part in a block of its own
// whose exception is reported and does not stop the next part.
void TsWebPage::updateScripts()
{
    QStringList parts;
    parts << QString::fromUtf8(kBootstrap);
    static const QString client = [] {
        QFile file(kChannelClientResource);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    if (client.isEmpty())
        qWarning("[ModelRecommend] Qt WebChannel client resource is missing");
    else
        parts << client;
    for (const Script& script : qAsConst(m_scripts))
        parts << script.source;
    QString source;
    for (const QString& part : qAsConst(parts))
        source += QStringLiteral("try {\n%1\n} catch (e) { console.error(String(e && e.stack ? e.stack : e)); }\n")
                      .arg(part);
    QWebEngineScriptCollection& collection = scripts();
    collection.clear();
    collection.insert(mainFrameScript(QStringLiteral("tessaro scripts"), source));
}

void TsWebPage::runScript(const QString& script, std::function<void(const QVariant&)> callback)
{
    if (!callback) {
        QWebEnginePage::runJavaScript(script);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    QWebEnginePage::runJavaScript(script, [alive, callback = std::move(callback)](const QVariant& result) {
        const std::shared_ptr<bool> living = alive.lock();
        if (living && *living)
            callback(result);
    });
}

void TsWebPage::setChannel(QWebChannel* channel)
{
    m_channel = channel;
    updateChannel();
}

void TsWebPage::setChannelGate(std::function<bool(const QUrl&)> gate)
{
    m_channelGate = std::move(gate);
    updateChannel();
}

bool TsWebPage::channelAllowed(const QUrl& url) const
{
    return !m_channelGate || m_channelGate(url);
}

void TsWebPage::updateChannel()
{
    // Before the first commit the address says nothing yet: a channel handed
    // to the allowed first document's request stays.
    const bool keepEarly = m_blank && m_channel && webChannel() == m_channel;
    QWebChannel* wanted = m_channel && (channelAllowed(url()) || keepEarly) ? m_channel.data() : nullptr;
    if (webChannel() != wanted)
        QWebEnginePage::setWebChannel(wanted);
}

void TsWebPage::onMainFrameRequest(const QUrl& url)
{
    // Attached again at the commit if the address is allowed; taken away
    // before the new document can use it otherwise.
    if (webChannel() && !channelAllowed(url))
        QWebEnginePage::setWebChannel(nullptr);
    // Attached only at the commit, the transport can reach the document
    // after its scripts have run, and they never find the bridge. Before the
    // first document nothing could use it early.
    else if (m_blank && m_channel && !webChannel() && channelAllowed(url))
        QWebEnginePage::setWebChannel(m_channel);
}

void TsWebPage::download(const QUrl& url)
{
    m_requestedDownloads.append(url);
    QWebEnginePage::download(url);
}

bool TsWebPage::takeRequestedDownload(const QUrl& url)
{
    const int at = m_requestedDownloads.indexOf(url);
    if (at >= 0) {
        m_requestedDownloads.remove(at);
        return true;
    }
    return false;
}

void TsWebPage::onLoadStarted()
{
    m_urlChangedInLoad = false;
    updateChannel();
}

// Qt names no reason for a failed load. A real failure commits an error page
// at the failed address; a navigation that became a download, was stopped or
// was replaced leaves the shown document (and its address) in place.
void TsWebPage::onLoadFinished(bool ok)
{
    if (!ok && !m_urlChangedInLoad && url() != m_navigations->target())
        return;
    if (!ok)
        qWarning("[ModelRecommend] navigation failed: url=%s", qUtf8Printable(urlForLog(url())));
    emit loadEnded(ok);
}

void TsWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    Q_UNUSED(securityOrigin);
    QMessageBox box(QMessageBox::Information, kTitle, msg, QMessageBox::Ok, view());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool TsWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    Q_UNUSED(securityOrigin);
    QMessageBox box(QMessageBox::Question, kTitle, msg, QMessageBox::Yes | QMessageBox::No, view());
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

bool TsWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                 QString* result)
{
    Q_UNUSED(securityOrigin);
    bool accepted = false;
    const QString text = QInputDialog::getText(view(), kTitle, msg, QLineEdit::Normal, defaultValue, &accepted);
    if (accepted && result)
        *result = text;
    return accepted;
}

// ---------------------------------------------------------------------------

TsDownloadItem::TsDownloadItem(QWebEngineDownloadItem* engineItem, TsWebPage* page, bool navigation,
                               TsWebProfile* parent)
    : QObject(parent), m_engineItem(engineItem), m_page(page), m_navigation(navigation)
{
    connect(engineItem, &QWebEngineDownloadItem::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_state == DownloadInProgress)
            emit downloadProgress(received, total);
    });
    connect(engineItem, &QWebEngineDownloadItem::finished, this, &TsDownloadItem::onEngineFinished);
    // An interrupted transfer that Chromium could resume is not "finished"
    // for Qt: its state change is the end here.
    connect(engineItem, &QWebEngineDownloadItem::stateChanged, this, [this](QWebEngineDownloadItem::DownloadState state) {
        if (state == QWebEngineDownloadItem::DownloadInterrupted)
            onEngineFinished();
    });
}

TsDownloadItem::~TsDownloadItem()
{
    if (m_state == DownloadRequested || m_state == DownloadInProgress)
        cancel();
}

QUrl TsDownloadItem::url() const
{
    return m_engineItem ? m_engineItem->url() : QUrl();
}

TsWebPage* TsDownloadItem::page() const
{
    return m_page;
}

void TsDownloadItem::setDownloadFileName(const QString& name)
{
    m_fileName = safeDownloadFileName(name);
}

void TsDownloadItem::accept()
{
    if (m_state != DownloadRequested || m_acceptFailed)
        return;
    if (!m_questionOpen || !m_engineItem || m_directory.isEmpty() || !QDir().mkpath(m_directory)) {
        m_acceptFailed = true;
        QTimer::singleShot(0, this, [this] { complete(false); });
        return;
    }
    m_fileName = uniqueDownloadFileName(m_directory, m_fileName);
    m_engineItem->setDownloadDirectory(m_directory);
    m_engineItem->setDownloadFileName(m_fileName);
    m_state = DownloadInProgress;
    m_hasDestination = true;
    m_engineItem->accept();
}

void TsDownloadItem::cancel()
{
    if (m_state >= DownloadCompleted)
        return;
    m_state = DownloadCancelled;
    if (m_engineItem && m_engineItem->state() <= QWebEngineDownloadItem::DownloadInProgress)
        m_engineItem->cancel();
    // Removed again when Qt reports the cancel: the transfer may still be
    // writing until then.
    removePartialFile();
    emit finished();
}

void TsDownloadItem::complete(bool ok)
{
    if (m_state >= DownloadCompleted)
        return;
    m_state = ok ? DownloadCompleted : DownloadInterrupted;
    if (!ok) {
        // Not an interrupted transfer: Qt's teardown crashes on one that was
        // cancelled after its interruption. Its file is removed below.
        if (m_engineItem && m_engineItem->state() <= QWebEngineDownloadItem::DownloadInProgress)
            m_engineItem->cancel();
        removePartialFile();
    }
    emit finished();
}

void TsDownloadItem::onEngineFinished()
{
    // A failed accept ends the item itself, one event-loop turn later.
    if (!m_engineItem || (m_acceptFailed && m_state == DownloadRequested))
        return;
    switch (m_engineItem->state()) {
    case QWebEngineDownloadItem::DownloadCompleted:
        complete(true);
        break;
    case QWebEngineDownloadItem::DownloadInterrupted:
        if (m_state < DownloadCompleted)
            qWarning("[ModelRecommend] web download failed: %s (reason %d)",
                     qUtf8Printable(m_engineItem->interruptReasonString()), int(m_engineItem->interruptReason()));
        complete(false);
        removePartialFile();
        break;
    default:
        if (m_state < DownloadCompleted)
            cancel();
        removePartialFile();
        break;
    }
}

void TsDownloadItem::removePartialFile()
{
    if (!m_hasDestination || m_state == DownloadCompleted)
        return;
    QFile::remove(QDir(m_directory).filePath(m_fileName));
}

#include "moc_MacWebEngine.cpp"
