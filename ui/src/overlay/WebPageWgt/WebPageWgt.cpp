/*
 * Shows a web site in a side panel, with a status card over it until the site has real content,
 * and runs the downloads its buttons ask for. updateUrl makes a page, bindPage wires it, startLoad
 * opens a new load generation, and the content check or failPageLoad ends it; updatePageStatus
 * shows the resulting state. Late callbacks are dropped by comparing the page and, for script
 * answers, the generation. Downloads pass from onModelDownloadAction through onModelDownload and
 * onDownloadFinished to onTaskFinished, with m_downloading refusing a second request meanwhile.
 */
#include "overlay/WebPageWgt/WebPageWgt.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/WebPageWgt/ModelDownloads.h"
#include "overlay/WebPageWgt/RecommendationIdentity.h"
#include "overlay/WebPageWgt/RecommendationLog.h"
#include "overlay/WebPageWgt/WebEnginePage.h"
#include "overlay/WebPageWgt/WebView.h"
#include "task/TaskMgr.h"
#include "util/MacWebEngine.h"
#include "util/PellMsgDlg.h"
#include "util/PellPushButton.h"
#include "util/Utils.h"
#include "workspace/LoadDlgMgr.h"

#include <logging/EventTracker.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebChannel>

#include <algorithm>
#include <cstdio>

// ---- the card's progress bar

class RecommendationLoadProgress : public QProgressBar
{
public:
    // A bar that paints itself, with a moving highlight over its unfilled part. The timer only
    // asks for a repaint every 30 ms; paintEvent works out the highlight's place from the clock,
    // so a late tick makes it jump ahead rather than slow down.
    explicit RecommendationLoadProgress(QWidget* parent)
        : QProgressBar(parent)
    {
        m_animationTimer.setObjectName(QStringLiteral("modelRecommendationProgressAnimation"));
        m_animationTimer.setInterval(30);
        connect(&m_animationTimer, &QTimer::timeout, this, [this] { update(); });
        setTextVisible(false);
        setRange(0, 100);
    }

    void setColors(const QColor& track, const QColor& chunk)
    {
        m_trackColor = track;
        m_chunkColor = chunk;
        update();
    }
    // This and setActive only store a wish. applyAnimation has to follow them, or the timer keeps
    // its former state.
    void setPulse(bool pulse) { m_pulse = pulse; }
    void setActive(bool active) { m_active = active; }
    bool isAnimating() const { return m_animationTimer.isActive(); }

    // Runs the sweep while the page loads, the highlight is wanted and the
    // bar is shown.
    void applyAnimation()
    {
        if (m_active && m_pulse && isVisible()) {
            if (!m_animationTimer.isActive()) {
                // The clock restarts only together with the timer. updatePageStatus calls this at
                // every progress step, and restarting each time would throw the sweep back to its
                // beginning.
                m_animationClock.restart();
                m_animationTimer.start();
            }
        } else {
            m_animationTimer.stop();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF rect(0, 0, width(), height());
        QPainterPath clip;
        clip.addRoundedRect(rect, height() / 2.0, height() / 2.0);
        // The clip gives both the track and the filled part round ends, since the rectangles below
        // are drawn square.
        painter.setClipPath(clip);
        painter.fillRect(rect, m_trackColor);
        const double filled = width() * std::max(value(), 0) / 100.0;
        painter.fillRect(QRectF(0, 0, filled, height()), m_chunkColor);
        // The clock is invalid until the first start, and elapsed() means nothing before that.
        if (m_pulse && m_active && m_animationClock.isValid()) {
            const double rest = width() - filled;
            // Intersecting keeps the round ends from above and confines the highlight to the part
            // not yet filled.
            painter.setClipRect(QRectF(filled, 0, rest, height()), Qt::IntersectClip);
            const double d = std::max(0.35 * rest, 2.0 * height());
            // One sweep takes 1400 ms. With width 400, height 8 and value 45, filled is 180, rest
            // 220 and d 77: x runs from 103, where the highlight is still hidden under the filled
            // part, through 251.5 at 700 ms, to 400, where it has left the bar.
            const double x = double(m_animationClock.elapsed() % 1400) / 1400.0 * (rest + d) + filled - d;
            QLinearGradient gradient(x, 0, x + d, 0);
            QColor clear = m_chunkColor;
            clear.setAlpha(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(0.5, m_chunkColor);
            gradient.setColorAt(1, clear);
            painter.fillRect(rect, gradient);
        }
    }
    void showEvent(QShowEvent* event) override
    {
        // The animation is started again here because applyAnimation refuses to run for a hidden
        // bar and hideEvent has stopped the timer.
        QProgressBar::showEvent(event);
        applyAnimation();
    }
    void hideEvent(QHideEvent* event) override
    {
        m_animationTimer.stop();
        QProgressBar::hideEvent(event);
    }

private:
    QTimer m_animationTimer;
    QElapsedTimer m_animationClock;
    QColor m_trackColor{QStringLiteral("#e7edf4")};
    QColor m_chunkColor{QStringLiteral("#00a0e9")};
    bool m_pulse = false;
    bool m_active = false;
};

// ---- helpers

namespace {

// One set of timings for all pages. The identity interval is read once, in the constructor, so a
// change has to come before that; the load limit, the network check times and the content recheck
// delay are read again at each use.
WebPageWgt::Timings& timingStore()
{
    static WebPageWgt::Timings timings;
    return timings;
}

QUrl webBaseUrl()
{
    // Asked afresh at each call, so the trust checks follow the current environment instead of the
    // one at construction.
    return TrackingEnvironment::current().webBaseUrl;
}

QString languageCode()
{
    // Takes the part before the first underscore: "zh_CN" gives "zh", and "en" stays "en".
    return ConfigMgr::general().language.section(QLatin1Char('_'), 0, 0);
}

QString bit(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void printLine(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

int scaled(int value, float s)
{
    return qRound(value * s);
}

// Runs at document creation in the main frame: script errors, failed
// scripts and unhandled rejections become console errors, which the page
// object counts.
const char kErrorLoggingScript[] = R"JS((function () {
  window.addEventListener('error', function (event) {
    if (event && event.message) {
      console.error('[ModelRecommendRuntimeError] ' + event.message + ' ' + (event.filename || ''));
    } else if (event && event.target && event.target.tagName === 'SCRIPT') {
      console.error('[ModelRecommendResourceError] ' + (event.target.src || ''));
    }
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    var reason = event ? event.reason : undefined;
    console.error('[ModelRecommendUnhandledRejection] ' + String(reason && reason.stack ? reason.stack : reason));
  });
})();)JS";

// Whether the site shows something: a root element with children and
// visible text or a picture-like element.
const char kContentScript[] = R"JS((function () {
  var root = document.querySelector('#__nuxt, #app, #root');
  var scope = root || document.body;
  var text = scope ? (scope.innerText || '').trim().length : 0;
  var visual = !!(scope && scope.querySelector('img[src], canvas, svg, video, iframe'));
  return {
    ready: location.protocol !== 'chrome-error:' && document.readyState !== 'loading' && !!scope &&
           (!root || root.childElementCount > 0) && (text > 0 || visual),
    appChildren: root ? root.childElementCount : -1,
    textLength: text
  };
})())JS";

} // namespace

void WebPageWgt::setTimings(const Timings& timings)
{
    timingStore() = timings;
}

WebPageWgt::Timings WebPageWgt::timings()
{
    return timingStore();
}

// ---- construction

WebPageWgt::WebPageWgt(QWidget* parent, QWebEngineProfile* profile)
    : SideBaseWgt(parent)
{
    // Only remembers the address. The load waits for showEvent, so a page that is never opened
    // never starts the web engine.
    m_baseUrl = webBaseUrl().toString();
    initWidget(profile);
    m_identityTimer = new QTimer(this);
    m_identityTimer->setInterval(timingStore().identityMs);
    connect(m_identityTimer, &QTimer::timeout, this, &WebPageWgt::syncTrackingIdentity);
    m_identityTimer->start();
    translate();
    // These signals report the tasks of the whole program, so both slots compare the task with
    // m_downloadTask first.
    connect(&TaskMgr::inst(), &TaskMgr::taskFinished, this, &WebPageWgt::onTaskFinished);
    connect(&TaskMgr::inst(), &TaskMgr::taskAborted, this, &WebPageWgt::onTaskAborted);
    // Queued, so the style is applied once more from the event loop, after the code that creates
    // this page has returned.
    QMetaObject::invokeMethod(this, "onFontSizeChanged", Qt::QueuedConnection, Q_ARG(int, UiStateMgr::inst().fontSize));
}

WebPageWgt::~WebPageWgt()
{
    // Comes first because it uses the timer and the reply, which are children of this object or of
    // its network manager.
    stopCheckNet();
    // The pages go before the channel and the bridge they reach.
    qDeleteAll(findChildren<WebEnginePage*>(QString(), Qt::FindDirectChildrenOnly));
}

void WebPageWgt::initWidget(QWebEngineProfile* profile)
{
    setWindowFlags(Qt::WindowFlags());
    // A subclass of QWidget paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The object names here and below are the selectors of the sheet in applyStyle; renaming one
    // silently loses its style.
    setObjectName(QStringLiteral("modelRecommendationPage"));

    m_statusPanel = new QWidget(this);
    m_statusPanel->setObjectName(QStringLiteral("modelRecommendationStatus"));
    m_statusContent = new QWidget(m_statusPanel);
    m_statusContent->setObjectName(QStringLiteral("modelRecommendationStatusContent"));
    m_statusContent->setAttribute(Qt::WA_StyledBackground);
    m_statusIcon = new QLabel(m_statusContent);
    m_statusIcon->setObjectName(QStringLiteral("modelRecommendationStatusIcon"));
    m_statusIcon->setAlignment(Qt::AlignCenter);
    m_statusTitle = new QLabel(m_statusContent);
    m_statusTitle->setObjectName(QStringLiteral("modelRecommendationStatusTitle"));
    m_statusTitle->setAlignment(Qt::AlignCenter);
    m_statusTitle->setWordWrap(true);
    m_statusMessage = new QLabel(m_statusContent);
    m_statusMessage->setObjectName(QStringLiteral("modelRecommendationStatusMessage"));
    m_statusMessage->setAlignment(Qt::AlignCenter);
    m_statusMessage->setWordWrap(true);
    m_loadProgressBar = new RecommendationLoadProgress(m_statusContent);
    m_loadProgressBar->setObjectName(QStringLiteral("modelRecommendationLoadProgress"));
    m_retryBtn = new PellPushButton();
    m_retryBtn->setParent(m_statusContent);
    m_retryBtn->setObjectName(QStringLiteral("modelRecommendationRetry"));

    auto* card = new QVBoxLayout(m_statusContent);
    // Real margins and spacing depend on the font size and the width, so applyStyle sets them.
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(m_statusIcon, 0, Qt::AlignHCenter);
    card->addWidget(m_statusTitle);
    card->addWidget(m_loadProgressBar);
    card->addWidget(m_statusMessage);
    card->addWidget(m_retryBtn, 0, Qt::AlignHCenter);
    auto* panel = new QVBoxLayout(m_statusPanel);
    panel->setSpacing(0);
    panel->addStretch(1);
    panel->addWidget(m_statusContent, 0, Qt::AlignHCenter);
    panel->addStretch(1);
    m_stackedLayout = new QStackedLayout(this);
    m_stackedLayout->setContentsMargins(0, 0, 0, 0);
    // StackAll leaves all widgets of the stack visible and puts the current one on top. That lets
    // the card cover the web view while the site loads beneath it.
    m_stackedLayout->setStackingMode(QStackedLayout::StackAll);
    m_stackedLayout->addWidget(m_statusPanel);

    connect(m_retryBtn, &QPushButton::clicked, this, &WebPageWgt::onRefreshClicked);

    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(QStringLiteral("modelRecommendationLoadTimer"));
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(timingStore().loadLimitMs);
    connect(m_loadTimer, &QTimer::timeout, this, &WebPageWgt::onLoadTimeout);

    // Its timeout is not connected here: onModelDownload connects it for one download and
    // stopCheckNet takes the connection away again.
    m_checkNetTimer = new QTimer(this);
    m_checkNetTimer->setInterval(timingStore().netCheckMs);
    m_netManager = new QNetworkAccessManager(this);

    // Only stored for now; startEngine replaces it with the profile that is really in use.
    m_profile = profile;

    // A theme change alters colours alone, but they live in the same sheet as the sizes, so it
    // takes the font size path.
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this,
            [this] { onFontSizeChanged(UiStateMgr::inst().fontSize); });
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// Qt WebEngine (its profile, its helper processes) starts with the first
// load, when the user first opens the page, not with the program.
void WebPageWgt::startEngine()
{
    // Makes repeated calls harmless: updateUrl calls this before every load, and the view, channel
    // and bridge must exist once.
    if (m_webView)
        return;
    m_webView = new WebView(this);
    m_webView->setObjectName(QStringLiteral("modelRecommendationWebView"));
    m_webView->setFocusPolicy(Qt::StrongFocus);
    // The view goes below the card, and the card is made current again so that it stays on top
    // until the load is done.
    m_stackedLayout->insertWidget(0, m_webView);
    m_stackedLayout->setCurrentWidget(m_statusPanel);

    TsWebProfile* web = TsWebProfile::of(m_profile);
    m_profile = web->profile();
    web->setUserAgent(tessaroUserAgent(DataMgr::appVersion(), m_profile));

    m_webChannel = new QWebChannel(this);
    m_downloadBridge = new DownloadBridge(this);
    // The gate runs at each button call and looks at the page's address at that moment, so a page
    // that has moved to another site loses its access at once.
    m_downloadBridge->setTrustGate([this] { return pageTrusted(); });
    connect(m_downloadBridge, &DownloadBridge::downloadAction, this, &WebPageWgt::onModelDownloadAction);
    connect(m_downloadBridge, &DownloadBridge::originUrlAction, this, &WebPageWgt::onOpenOriginUrl);
    m_webChannel->registerObject(QStringLiteral("cppObject"), m_downloadBridge);
    // A direct connection runs onModelDownload inside the signal, so the item has its folder and
    // is accepted or cancelled before the sender goes on.
    connect(web, &TsWebProfile::downloadRequested, this, &WebPageWgt::onModelDownload, Qt::DirectConnection);
}

// The view makes a page of the default profile when asked for one it does
// not have: ask only once a page of ours is bound.
WebEnginePage* WebPageWgt::currentPage() const
{
    return m_pageBound ? qobject_cast<WebEnginePage*>(m_webView->page()) : nullptr;
}

bool WebPageWgt::isCurrent(const WebEnginePage* page) const
{
    // False for a null pointer too, so a QPointer whose page has been deleted can be passed
    // without a test.
    return page && m_pageBound && page == m_webView->page();
}

bool WebPageWgt::pageTrusted() const
{
    const WebEnginePage* page = currentPage();
    return page && RecommendationIdentity::trustedOrigin(page->url(), webBaseUrl());
}

// ---- loading

void WebPageWgt::updateUrl(const QString& text)
{
    const QUrl address(text.trimmed(), QUrl::TolerantMode);
    const QString language = languageCode();
    QUrl request = address;
    QUrlQuery query(request);
    // Removes an old "lang" before adding the new one, so there is exactly one. With language
    // "zh", "?lang=en&x=1" becomes "?x=1&lang=zh". Retry depends on this, as the last loaded
    // address may already carry the parameter.
    query.removeAllQueryItems(QStringLiteral("lang"));
    query.addQueryItem(QStringLiteral("lang"), language);
    request.setQuery(query);

    const QString scheme = address.scheme();
    const bool accepted = !address.isEmpty() && address.isValid() && !address.host().isEmpty() &&
                          (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    if (!accepted) {
        // The rejected address is stored as well, so that the failure log names it and a retry
        // tries it again.
        m_baseUrl = text;
        m_requestUrl = request;
        failPageLoad(QStringLiteral("invalid_url"), TextId::PleaseCheckYourNetworkConnectionAnd);
        return;
    }
    // The same request is not loaded twice while it is running or shown. After a failure, or once
    // onRefreshClicked has reset the state, the same address goes through.
    if (request == m_requestUrl && (m_loadState == LoadState::Loading || m_loadState == LoadState::Loaded))
        return;
    m_baseUrl = text;
    m_requestUrl = request;
    m_keepPageOnDownload = false;
    // Must precede the page: it resolves m_profile and creates the view and the channel that
    // bindPage uses.
    startEngine();
    auto* page = new WebEnginePage(m_profile, this);
    page->setAcceptNavigation(true);
    bindPage(page);
    // The state has to be Loading before load() is called, because the handlers for progress and
    // load end ignore signals in any other state.
    startLoad();
    qInfo().noquote() << QStringLiteral("[ModelRecommend] request url=%1 language=%2")
                             .arg(urlForLog(m_requestUrl), language);
    page->load(m_requestUrl);
}

void WebPageWgt::startLoad()
{
    // Answers and rechecks that carry the former number now fail their comparison, which is how a
    // new load cancels them without keeping track of them.
    ++m_loadGeneration;
    m_documentLoaded = false;
    // A check of the former load may still be unanswered. Its callback returns before clearing
    // this flag, so without the reset the new load would get no content check.
    m_contentCheckPending = false;
    m_javascriptErrors = 0;
    m_loadProgress = 0;
    m_loadState = LoadState::Loading;
    // failPageLoad switches this off; a page that loads again needs it back on.
    if (WebEnginePage* page = currentPage())
        page->setAcceptNavigation(true);
    m_loadElapsed.restart();
    m_loadTimer->start(timingStore().loadLimitMs);
    updatePageStatus();
}

void WebPageWgt::bindPage(WebEnginePage* page)
{
    // The former page's identity callback returns early once that page is not current and leaves
    // the flag set, so it is cleared here or identity would stop being read.
    m_identitySyncPending = false;
    // Read before setPage, because afterwards currentPage() returns the new page.
    QPointer<QWebEnginePage> previous = currentPage();
    page->setParent(this);
    m_webView->setPage(page);
    m_pageBound = true;
    if (previous && previous != page && previous->parent() == this)
        previous->deleteLater();
    // The former page is deleted later rather than at once, since bindPage can run inside a signal
    // which that very page is still emitting.
    for (int attribute = 0; attribute < 4; ++attribute)
        page->setAttribute(attribute, true);
    // The bridge is reachable only from the trusted site.
    page->setChannelGate([](const QUrl& url) { return RecommendationIdentity::trustedOrigin(url, webBaseUrl()); });
    page->setChannel(m_webChannel);
    // The script runs when a document is created, so it has to be in place before the load starts;
    // updateUrl calls load() only after bindPage has returned.
    page->insertScript(QStringLiteral("Model recommendation error logging"), QString::fromUtf8(kErrorLoggingScript));

    // A replaced page lives on until its deferred deletion and may still emit. The handlers below
    // compare this pointer with the current page and ignore such leftovers.
    QPointer<WebEnginePage> guarded(page);
    connect(page, &WebEnginePage::pageReplacementRequested, this, [this, guarded](WebEnginePage* newPage) {
        if (!isCurrent(guarded)) {
            // Nobody else will take the new page once the request is refused, so it is disposed of
            // here.
            newPage->deleteLater();
            return;
        }
        // Bound synchronously, since the requested address is loaded into the new page right after
        // this returns.
        bindPage(newPage);
        startLoad();
    });
    // The number only goes into the log lines of load_ready and load_failed; script errors do not
    // fail a load.
    connect(page, &WebEnginePage::pageError, this, [this, guarded](const QString&) {
        if (isCurrent(guarded))
            ++m_javascriptErrors;
    });
    connect(page, &WebEnginePage::mainFrameNavigationRequested, this, [this, guarded](const QUrl& url) {
        if (!isCurrent(guarded))
            return;
        // Notes whether a finished page is on show, in case the navigation turns out to be a
        // download. A click on a loaded page sets the flag; a redirect that follows arrives in
        // state Loading and leaves it as it is, so the flag outlasts the whole chain.
        if (m_loadState == LoadState::Loaded)
            m_keepPageOnDownload = true;
        else if (m_loadState != LoadState::Loading)
            m_keepPageOnDownload = false;
        startLoad();
        qInfo().noquote() << QStringLiteral("[ModelRecommend] document_navigation url=%1").arg(urlForLog(url));
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this, guarded] {
        if (isCurrent(guarded) && m_loadState != LoadState::Failed)
            qInfo().noquote() << QStringLiteral("[ModelRecommend] load_started url=%1")
                                     .arg(urlForLog(guarded->requestedUrl()));
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this, guarded](int percent) {
        if (!isCurrent(guarded))
            return;
        // Called before the state test, so that leaving the trusted site clears the identity
        // whatever state the load is in.
        syncTrackingIdentity();
        if (m_loadState != LoadState::Loading)
            return;
        // Keeps the bar from moving back within one load: 40 followed by 25 stays 40.
        m_loadProgress = std::max(m_loadProgress, std::clamp(percent, 0, 100));
        updatePageStatus();
    });
    connect(page, &TsWebPage::loadEnded, this, [this, guarded](bool ok) {
        if (!isCurrent(guarded))
            return;
        syncTrackingIdentity();
        // Drops the end of a load that has already been settled, such as the one onLoadTimeout
        // stops after reporting the failure.
        if (m_loadState != LoadState::Loading)
            return;
        qInfo().noquote() << QStringLiteral("[ModelRecommend] document_finished ok=%1 elapsed_ms=%2 url=%3")
                                 .arg(bit(ok))
                                 .arg(m_loadElapsed.isValid() ? m_loadElapsed.elapsed() : 0)
                                 .arg(urlForLog(guarded->url()));
        if (!ok) {
            failPageLoad(QStringLiteral("network"), TextId::PleaseCheckYourNetworkConnectionAnd);
            return;
        }
        // The document has arrived but may still be blank. The state stays Loading until
        // checkPageContent finds something visible, and the load timer keeps running to bound that
        // wait.
        m_documentLoaded = true;
        m_keepPageOnDownload = false;
        sendAppVersion();
        updatePageStatus();
        checkPageContent(m_loadGeneration);
    });
    connect(page, &TsWebPage::navigationConvertedToDownload, this, [this, guarded] {
        if (!isCurrent(guarded))
            return;
        syncTrackingIdentity();
        // Only a navigation that began on a loaded page has something to go back to. Any other
        // stays in Loading and ends through the load's other signals or the time limit.
        if (m_loadState != LoadState::Loading || !m_keepPageOnDownload)
            return;
        // startLoad had already put the card up for this navigation. Going straight back to Loaded
        // uncovers the old page, and the new generation number discards content checks still under
        // way.
        ++m_loadGeneration;
        m_contentCheckPending = false;
        m_documentLoaded = true;
        m_keepPageOnDownload = false;
        m_loadState = LoadState::Loaded;
        m_loadTimer->stop();
        updatePageStatus();
        qInfo("[ModelRecommend] navigation converted to download; keeping current page");
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, guarded](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                if (!isCurrent(guarded))
                    return;
                qWarning().noquote() << QStringLiteral("[ModelRecommend] renderer_terminated status=%1 exit_code=%2 url=%3")
                                            .arg(int(status))
                                            .arg(code)
                                            .arg(urlForLog(guarded->url()));
                failPageLoad(QStringLiteral("renderer"), TextId::ThePageStoppedUnexpectedlyPleaseTry);
            });
    connect(page, &QWebEnginePage::urlChanged, this, [this, guarded] {
        if (!isCurrent(guarded))
            return;
        onUrlChanged();
        syncTrackingIdentity();
        // Follows moves inside the loaded site, so that a retry returns to the place the user had
        // reached and not to the start page.
        if (m_loadState == LoadState::Loaded)
            m_lastLoadedUrl = guarded->url();
        // The address can change after the document has finished. While the load is still waiting
        // for content this checks at once; in other states the call does nothing.
        checkPageContent(m_loadGeneration);
    });
}

void WebPageWgt::onUrlChanged()
{
    WebEnginePage* page = currentPage();
    page->setChannel(m_webChannel);
    qInfo().noquote() << QStringLiteral("[ModelRecommend] url_changed url=%1").arg(urlForLog(page->url()));
}

void WebPageWgt::failPageLoad(const QString& reason, TextId textId)
{
    // Makes pending content checks and identity answers stale, so none of them can turn the
    // failure back into a loaded page.
    ++m_loadGeneration;
    m_contentCheckPending = false;
    m_loadState = LoadState::Failed;
    // Freezes the failed page, so that its scripts cannot navigate and start a load behind the
    // card. Retry makes a new page.
    if (WebEnginePage* page = currentPage())
        page->setAcceptNavigation(false);
    // The id is kept instead of the text, so updatePageStatus can fetch the words again after a
    // language change.
    m_failureTextId = textId;
    m_loadTimer->stop();
    updatePageStatus();
    qWarning().noquote()
        << QStringLiteral("[ModelRecommend] load_failed reason=%1 elapsed_ms=%2 url=%3 document_loaded=%4 "
                          "javascript_errors=%5")
               .arg(reason)
               .arg(m_loadElapsed.isValid() ? m_loadElapsed.elapsed() : 0)
               .arg(urlForLog(m_requestUrl), bit(m_documentLoaded))
               .arg(m_javascriptErrors);
}

void WebPageWgt::onLoadTimeout()
{
    if (m_loadState != LoadState::Loading)
        return;
    // One limit covers two phases, and m_documentLoaded tells them apart: the document came but
    // showed nothing, or it did not come in time.
    if (m_documentLoaded)
        failPageLoad(QStringLiteral("empty_content"), TextId::ThePageCouldNotDisplayIts);
    else
        failPageLoad(QStringLiteral("timeout"), TextId::ThePageTookTooLongTo);
    // Stopped only after failPageLoad: the state is Failed by then, so a load end caused by the
    // stop is ignored and not reported as a network failure.
    if (WebEnginePage* page = currentPage())
        page->triggerAction(QWebEnginePage::Stop);
}

void WebPageWgt::checkPageContent(quint64 generation)
{
    // Several signals call this during one load. The pending flag lets one script run at a time,
    // and the generation stops rechecks that belong to a former load.
    if (generation != m_loadGeneration || m_loadState != LoadState::Loading || !m_documentLoaded ||
        m_contentCheckPending)
        return;
    WebEnginePage* page = currentPage();
    if (!page)
        return;
    m_contentCheckPending = true;
    QPointer<WebPageWgt> self(this);
    QPointer<WebEnginePage> guarded(page);
    page->runScript(QString::fromUtf8(kContentScript), [self, guarded, generation](const QVariant& answer) {
        // Tests everything that may have changed while the script ran. It returns before touching
        // the pending flag, because under a new generation that flag belongs to the new load's own
        // check.
        if (!self || !guarded || generation != self->m_loadGeneration || !self->isCurrent(guarded))
            return;
        self->m_contentCheckPending = false;
        if (self->m_loadState != LoadState::Loading)
            return;
        const QVariantMap map = answer.toMap();
        if (!map.value(QStringLiteral("ready")).toBool()) {
            // There is no limit on the number of rechecks here; the load timer ends them, since a
            // failure changes the generation. The page object as context drops the timer if the
            // page is destroyed.
            QTimer::singleShot(timingStore().contentRecheckMs, self.data(),
                               [self, generation] { self->checkPageContent(generation); });
            return;
        }
        self->m_lastLoadedUrl = guarded->url();
        self->m_loadState = LoadState::Loaded;
        self->m_loadTimer->stop();
        self->updatePageStatus();
        qInfo().noquote() << QStringLiteral("[ModelRecommend] load_ready elapsed_ms=%1 url=%2 app_children=%3 "
                                            "text_length=%4 javascript_errors=%5")
                                 .arg(self->m_loadElapsed.isValid() ? self->m_loadElapsed.elapsed() : 0)
                                 .arg(urlForLog(guarded->url()))
                                 .arg(map.value(QStringLiteral("appChildren")).toInt())
                                 .arg(map.value(QStringLiteral("textLength")).toInt())
                                 .arg(self->m_javascriptErrors);
        // Focus is moved only while the page is shown, so a load that finishes in the background
        // does not take the keyboard from another part of the window.
        if (self->isVisible())
            self->m_webView->setFocus(Qt::OtherFocusReason);
    });
}

// ---- the status card

void WebPageWgt::updatePageStatus()
{
    if (!m_statusPanel)
        return;
    const bool failed = m_loadState == LoadState::Failed;
    const bool loaded = m_loadState == LoadState::Loaded;
    m_retryBtn->setText(TextMgr::get(TextId::Retry));
    // A progress of 100 counts as ready even before the load end arrives, so the text moves on to
    // "preparing" without waiting.
    const bool ready = m_documentLoaded || m_loadProgress == 100;
    m_statusTitle->setText(TextMgr::get(failed ? TextId::UnableToLoadModelRecommendations
                                               : TextId::LoadingModelRecommendations));
    QString message;
    if (failed)
        message = TextMgr::get(m_failureTextId);
    else if (ready)
        message = TextMgr::get(TextId::PreparingRecommendations);
    else if (m_loadProgress > 0)
        message = TextMgr::get(TextId::LoadingPage);
    else
        message = TextMgr::get(TextId::Connecting);
    m_statusMessage->setText(message);

    m_loadProgressBar->setAccessibleName(TextMgr::get(TextId::LoadingModelRecommendations));
    m_loadProgressBar->setAccessibleDescription(message);
    m_loadProgressBar->setVisible(!failed);
    // Loading fills at most 90 percent, and the last step is kept for visible content: progress 50
    // gives 45, and 100 gives 90. Loaded, failed and ready then override the value.
    int value = std::min(90, m_loadProgress * 90 / 100);
    if (loaded)
        value = 100;
    else if (failed)
        value = 0;
    else if (ready)
        value = 90;
    m_loadProgressBar->setValue(value);
    // The highlight runs where no number is moving, before the first progress and while waiting
    // for content; in between the growing bar shows activity by itself.
    m_loadProgressBar->setPulse(ready || m_loadProgress == 0);
    m_loadProgressBar->setActive(m_loadState == LoadState::Loading);
    m_loadProgressBar->applyAnimation();
    m_loadProgressBar->update();

    // Qt does not match a selector such as [failed="true"] again when the property changes, so the
    // style is renewed by hand, and only on a real change because this method runs at every
    // progress step.
    if (m_statusIcon->property("failed").toBool() != failed) {
        m_statusIcon->setProperty("failed", failed);
        m_statusIcon->style()->unpolish(m_statusIcon);
        m_statusIcon->style()->polish(m_statusIcon);
    }
    const int side = qRound(40 * Utils::fontScaleFactor(UiStateMgr::inst().fontSize));
    if (failed) {
        m_statusIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    } else {
        const QPixmap image(QStringLiteral(":/side-webSearchPress-light"));
        // Cuts the middle out of the picture, half as wide as its shorter side: a 48 by 48 image
        // gives a 24 by 24 square from offset 12. A missing image gives a null copy, which is
        // shown as an empty pixmap.
        const int cut = std::min(image.width(), image.height()) / 2;
        const QPixmap square =
            image.copy((image.width() - cut) / 2, (image.height() - cut) / 2, cut, cut);
        m_statusIcon->setPixmap(square.isNull() ? QPixmap()
                                                : square.scaled(side, side, Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
    }
    m_retryBtn->setVisible(failed);
    // The view is null until startEngine has run. The card has to be hidden explicitly, because
    // StackAll would leave it visible.
    if (loaded && m_webView) {
        m_stackedLayout->setCurrentWidget(m_webView);
        m_statusPanel->hide();
    } else {
        m_statusPanel->show();
        m_stackedLayout->setCurrentWidget(m_statusPanel);
        m_statusPanel->raise();
    }
}

void WebPageWgt::onRefreshClicked()
{
    // Prefers the last address that really showed content and falls back to the base address while
    // nothing has loaded. updateUrl then makes the chosen one the new base address.
    const QString address = !m_lastLoadedUrl.isEmpty() ? m_lastLoadedUrl.toString() : m_baseUrl;
    qInfo().noquote() << QStringLiteral("[ModelRecommend] retry url=%1 embedded=%2 visible=%3")
                             .arg(urlForLog(QUrl(address, QUrl::TolerantMode)), bit(!isWindow()), bit(isVisible()));
    // Without this reset updateUrl would treat an identical request as already loading or loaded
    // and return.
    m_loadState = LoadState::NotLoaded;
    updateUrl(address);
    raise();
}

void WebPageWgt::translate()
{
    updatePageStatus();
    // updateUrl puts the new language into the query, so a changed language gives a different
    // request and reloads from the base address, while an unchanged one is recognised and left
    // alone. In the other states only the card's texts change.
    if (m_loadState == LoadState::Loading || m_loadState == LoadState::Loaded)
        updateUrl(m_baseUrl);
}

void WebPageWgt::showEvent(QShowEvent* event)
{
    // This is where the first load starts. A failed load is not repeated by showing the page
    // again; that is left to the retry button.
    if (m_loadState == LoadState::NotLoaded)
        updateUrl(m_baseUrl);
    // Posts the version again at each showing, for a document that has already loaded.
    if (m_documentLoaded)
        sendAppVersion();
    if (m_webView)
        m_webView->update();
    emit webViewVisible(true);
    SideBaseWgt::showEvent(event);
}

void WebPageWgt::hideEvent(QHideEvent* event)
{
    emit webViewVisible(false);
    SideBaseWgt::hideEvent(event);
}

void WebPageWgt::resizeEvent(QResizeEvent* event)
{
    // The card's width and margins are derived from the page's width, so each resize computes the
    // style again.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    clearMask();
    QWidget::resizeEvent(event);
}

void WebPageWgt::onFontSizeChanged(int fontSize)
{
    // Allows calls that arrive before initWidget has created the card.
    if (!m_statusContent)
        return;
    applyStyle(fontSize);
    updatePageStatus();
}

void WebPageWgt::applyStyle(int fontSize)
{
    const float s = Utils::fontScaleFactor(fontSize);
    const int m = scaled(24, s);
    m_statusPanel->layout()->setContentsMargins(m, m, m, m);
    // The card is 420 scaled pixels wide or what the margins leave, and at least 1. At scale 1 a
    // page 1000 wide gives 420, and one 300 wide gives 300 - 48 = 252.
    m_statusContent->setFixedWidth(std::max(1, std::min(scaled(420, s), width() - 2 * m)));
    // Narrow cards get thinner margins: a width of 420 gives min(32, 52) = 32, and 252 gives
    // min(32, 31) = 31.
    const int cardMargin = std::max(0, std::min(scaled(32, s), m_statusContent->width() / 8));
    auto* card = static_cast<QVBoxLayout*>(m_statusContent->layout());
    card->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    card->setSpacing(scaled(18, s));
    m_statusIcon->setFixedSize(scaled(80, s), scaled(80, s));
    const int barHeight = std::max(4, scaled(8, s));
    m_loadProgressBar->setFixedHeight(barHeight);
    m_retryBtn->updateStyleSheet(fontSize);

    const bool dark = UiStateMgr::inst().uiThemeType == 1;
    // Chooses between the light and the dark colour; theme type 1 is the dark one.
    const auto pick = [dark](const char* light, const char* darkColour) {
        return QString::fromLatin1(dark ? darkColour : light);
    };
    const QString track = pick("#e7edf4", "#414954");
    m_loadProgressBar->setColors(QColor(track), QColor(QStringLiteral("#00a0e9")));
    const int radius = scaled(20, s);
    // The arg calls below fill the lowest free numbers in turn, so their order is fixed. %4, the
    // radius, also serves as the title's font size, and %9 as both the least and the greatest bar
    // height.
    const QString sheet = QStringLiteral(
                      "#modelRecommendationPage, #modelRecommendationStatus { background-color: %1; }"
                      "#modelRecommendationStatusContent { background-color: %2; border: 1px solid %3;"
                      " border-radius: %4px; }"
                      "#modelRecommendationStatusTitle { color: %5; font-weight: 600; font-size: %4px;"
                      " background: transparent; }"
                      "#modelRecommendationStatusMessage { color: %6; font-size: %7px; background: transparent; }"
                      "#modelRecommendationStatusIcon { background-color: #00aee0; border-radius: %4px; }"
                      "#modelRecommendationStatusIcon[failed=\"true\"] { background-color: %8; }"
                      "#modelRecommendationLoadProgress { background: transparent; border: none;"
                      " min-height: %9px; max-height: %9px; }")
                      .arg(pick("#f5f7fb", "#202329"), pick("#ffffff", "#2b3038"), pick("#e4eaf2", "#414852"))
                      .arg(radius)
                      .arg(pick("#263445", "#f3f4f6"), pick("#7b8794", "#aeb7c2"))
                      .arg(scaled(13, s))
                      .arg(pick("#fff3df", "#483c2c"))
                      .arg(barHeight);
    // Every resize comes here: a style sheet set again would polish every child again.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

// ---- version message and identity

void WebPageWgt::sendAppVersion()
{
    WebEnginePage* page = currentPage();
    // Tested at the time of sending, since the page may have moved to another site since its load
    // ended.
    if (!page || !RecommendationIdentity::trustedOrigin(page->url(), webBaseUrl()))
        return;
    page->runScript(RecommendationIdentity::appVersionScript(DataMgr::appVersion()));
}

void WebPageWgt::syncTrackingIdentity()
{
    WebEnginePage* page = currentPage();
    const QUrl reference = webBaseUrl();
    if (!page || !RecommendationIdentity::trustedOrigin(page->url(), reference)) {
        // On a foreign or missing page the identity is cleared at once, without waiting for a
        // script, so that events are not credited to a user who was signed in before.
        EventTracker::instance()->setIdentity(QString(), QString(), QString());
        return;
    }
    // The timer and several page signals all lead here; one question at a time is enough.
    if (m_identitySyncPending)
        return;
    m_identitySyncPending = true;
    QPointer<WebPageWgt> self(this);
    QPointer<WebEnginePage> guarded(page);
    // Remembered along with the reference origin, so the answer is judged by the load and the site
    // it was asked about.
    const quint64 generation = m_loadGeneration;
    page->runScript(RecommendationIdentity::identityScript(),
                    [self, guarded, reference, generation](const QVariant& answer) {
                        if (!self || !guarded || !self->isCurrent(guarded))
                            return;
                        // Cleared before the checks below: an answer that is then discarded must
                        // still allow the next question.
                        self->m_identitySyncPending = false;
                        // An answer from another load or origin, or the null the script returns on
                        // an exception, leaves the tracker's identity as it is.
                        if (generation != self->m_loadGeneration ||
                            !RecommendationIdentity::trustedOrigin(guarded->url(), reference) || !answer.isValid() ||
                            answer.isNull())
                            return;
                        const QVariantMap map = answer.toMap();
                        EventTracker::instance()->setIdentity(map.value(QStringLiteral("uid")).toString(),
                                                              map.value(QStringLiteral("did")).toString(),
                                                              map.value(QStringLiteral("sid")).toString());
                    });
}

// ---- downloads

void WebPageWgt::limitDownloadOpenFolder(const QString& folder)
{
    modeldownload::limitDownloadOpenFolder(folder);
}

void WebPageWgt::onModelDownloadAction(QString modelName, DownloadType type, QString url)
{
    Q_UNUSED(modelName);
    modeldownload::printTimed("onModelDownloadAction");
    // Either another task of the program or a download of this page blocks the request.
    // m_downloading also covers the time before the task has been started.
    if (TaskMgr::inst().isBusy() || m_downloading) {
        modeldownload::printTimed("download is busy");
        // Measured from the start of the last accepted download. A second click after 300 ms is
        // taken as a double click and only logged; one after 5000 ms brings up the warning.
        const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_lastDownloadMs;
        if (elapsed > 999)
            PellMsgDlg::warning(nullptr, TextMgr::get(TextId::ThereAreUnfinishedDownloadTasksPlease));
        else
            qDebug().nospace() << "continus click (" << elapsed << "ms), ignore";
        return;
    }
    const QUrl address(url, QUrl::TolerantMode);
    WebEnginePage* page = currentPage();
    if (!page || !modeldownload::isWebAddress(address))
        return;
    m_lastDownloadMs = QDateTime::currentMSecsSinceEpoch();
    m_downloading = true;
    // Clears the path of the former download, so that onTaskFinished cannot load it again if this
    // one fails.
    unzipPath.clear();
    printLine("download start");
    // Has to be set before download() is called, because onModelDownload reads it to decide
    // whether to ask for a folder.
    m_openAfterDownload = type == DownloadAndOpen;
    page->download(address);
}

void WebPageWgt::onOpenOriginUrl(QString url)
{
    if (url.isEmpty())
        printLine("url is empty");
    const QUrl address(url, QUrl::TolerantMode);
    // The address is handed to the system's default program, so anything other than http or https
    // is held back here as well.
    if (modeldownload::isWebAddress(address))
        QDesktopServices::openUrl(address);
}

void WebPageWgt::onModelDownload(TsDownloadItem* item)
{
    if (!item)
        return;
    m_downloadItem = item;
    QString saveDir = modeldownload::downloadsFolder();
    // An "open" download goes to the program's own folder without a question; the other kinds ask
    // the user where to save.
    if (!m_openAfterDownload) {
        const QString chosen = QFileDialog::getExistingDirectory(nullptr, TextMgr::get(TextId::Download2), QString(),
                                                                 QFileDialog::ShowDirsOnly);
        if (chosen.isEmpty()) {
            // Closing the dialog gives up the download. The flag must be released too, or every
            // later request would be refused as busy.
            item->cancel();
            m_downloadItem = nullptr;
            m_downloading = false;
            return;
        }
        saveDir = chosen;
    }
    // One connection per download. stopCheckNet removes it at the end; otherwise the next download
    // would run the check twice at each tick.
    connect(m_checkNetTimer, &QTimer::timeout, this, &WebPageWgt::onCheckNetTimer);
    std::printf("saveDir: %s\n", saveDir.toUtf8().constData());
    std::fflush(stdout);
    item->setDownloadDirectory(saveDir);
    item->setDownloadFileName(item->downloadFileName());
    m_downloadTask.setArgs();
    // The task represents the download in the task manager: it carries the percentage, its abort
    // cancels the item, and its end triggers the loading of the files.
    TaskMgr::inst().doTask(&m_downloadTask);
    m_checkNetTimer->start(timingStore().netCheckMs);
    connect(item, &TsDownloadItem::downloadProgress, this, [this](qint64 received, qint64 total) {
        // An unknown size arrives as a total of zero or less and would break the division. With 50
        // of 200 bytes the task gets 25 percent, but only while this page is hidden.
        if (total > 0 && !isVisible())
            m_downloadTask.setPercent(int(received * 100 / total));
    });
    QPointer<TsDownloadItem> guarded(item);
    connect(item, &TsDownloadItem::finished, this, [this, guarded] {
        if (guarded)
            onDownloadFinished(guarded);
    });
    // Accepted last, when the folder, the file name and the connections are in place, so no
    // progress or end is missed.
    item->accept();
}

void WebPageWgt::onDownloadFinished(TsDownloadItem* item)
{
    // Ignores the end of an item that is no longer the current download.
    if (item != m_downloadItem)
        return;
    stopCheckNet();
    // Covers cancelled and interrupted downloads alike. The path is emptied before the task is
    // finished, so onTaskFinished finds nothing to load.
    if (item->state() != TsDownloadItem::DownloadCompleted) {
        unzipPath.clear();
        m_downloadTask.setFinished(true);
        printLine("web download cancel");
        m_downloading = false;
        m_downloadItem = nullptr;
        return;
    }
    const QString directory = item->downloadDirectory();
    if (!m_openAfterDownload) {
        unzipPath.clear();
        m_downloadTask.setFinished(true);
        m_downloading = false;
        printLine("download done");
        // Cleared before the question: a new download may start while it shows.
        m_downloadItem = nullptr;
        // Answer 0 opens the folder. The directory was copied into a local above, so the item is
        // not needed while the question is on the screen.
        if (PellMsgDlg::question(nullptr, TextMgr::get(TextId::DownloadFinishedDoYouWantTo)) == 0)
            QDesktopServices::openUrl(QUrl::fromLocalFile(directory));
        return;
    }
    // Reached only for "open" downloads, whose folder belongs to the program. It must not run for
    // a folder the user picked, as it deletes older files.
    limitDownloadOpenFolder(directory);
    // Set before setFinished, because onTaskFinished reads this path when the task reports its
    // end.
    unzipPath = modeldownload::prepareOpenPath(directory, item->downloadFileName());
    m_downloadTask.setFinished(true);
    m_downloading = false;
}

void WebPageWgt::onTaskFinished(TaskBase* task)
{
    if (task != &m_downloadTask || !m_openAfterDownload)
        return;
    // Cleared before anything can return, so one download is loaded at most once. An empty path
    // below means that it was cancelled or could not be unpacked.
    m_openAfterDownload = false;
    if (unzipPath.isEmpty()) {
        printLine("download failed: unzipPath empty");
        return;
    }
    const QStringList chosen = modeldownload::chooseModelFiles(unzipPath, GraphMgr::inst().getModelExtList());
    if (chosen.isEmpty()) {
        PellMsgDlg::warning(nullptr, TextMgr::get(TextId::TheDownloadedModelIsEmpty));
        return;
    }
    LoadDlgMgr::inst().loadFile(chosen, false);
}

void WebPageWgt::onTaskAborted(TaskBase* task)
{
    if (task != &m_downloadTask)
        return;
    // Cancelling is enough: the item's finished signal leads to onDownloadFinished, which stops
    // the network check and resets the flags.
    if (m_downloadItem)
        m_downloadItem->cancel();
}

// ---- network check while a download runs

void WebPageWgt::onCheckNetTimer()
{
    // -1 stands for no item and falls to the last branch, which stops the timer, as does any state
    // other than in progress or interrupted.
    const int state = m_downloadItem ? int(m_downloadItem->state()) : -1;
    if (state == TsDownloadItem::DownloadInProgress) {
        const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        std::printf("start check: %s\n", now.constData());
        std::fflush(stdout);
        // A check that is still waiting for its answer is left alone, so a slow network does not
        // pile up requests.
        if (!m_checkReply || !m_checkReply->isRunning())
            startCheckNet();
    } else if (state == TsDownloadItem::DownloadInterrupted) {
        printLine("download state is DownloadInterrupted");
        m_downloadItem->cancel();
        PellMsgDlg::warning(nullptr, TextMgr::get(TextId::NetworkExceptionPleaseCheckTheNetwork));
    } else {
        stopCheckNet();
    }
}

void WebPageWgt::startCheckNet()
{
    // Asks the site for headers only, which is enough to learn whether it can be reached.
    QNetworkRequest request(webBaseUrl());
    QNetworkReply* reply = m_netManager->head(request);
    m_checkReply = reply;
    auto* limit = new QTimer(this);
    limit->setSingleShot(true);
    m_checkLimit = limit;
    // Reply and limit are captured themselves, because the members may already point to a newer
    // check when the answer comes.
    connect(reply, &QNetworkReply::finished, this, [this, reply, limit] {
        std::printf("reply error: %d\n", int(reply->error()));
        std::fflush(stdout);
        if (reply->error() != QNetworkReply::NoError)
            return; // the time limit decides
        limit->stop();
        limit->deleteLater();
        reply->deleteLater();
        if (m_checkReply == reply)
            m_checkReply = nullptr;
    });
    connect(limit, &QTimer::timeout, this, [this, limit] {
        modeldownload::printTimed("timeout");
        if (m_checkReply) {
            // abort() emits finished with an error. The handler above returns on errors before it
            // touches m_checkReply, so the pointer is still valid in the next statement.
            m_checkReply->abort();
            m_checkReply->deleteLater();
            m_checkReply = nullptr;
        }
        // The third timeout gives up: before is 0, then 1, and both start a new check at once;
        // with 2 the download is cancelled and the user is told. The count runs over the whole
        // download, since stopCheckNet is what sets it back to zero.
        const int before = m_checkFailedCnt++;
        limit->deleteLater();
        if (before < 2) {
            startCheckNet();
            return;
        }
        std::printf("m_checkFailedCnt: %d\n", m_checkFailedCnt);
        std::fflush(stdout);
        if (m_downloadItem)
            m_downloadItem->cancel();
        PellMsgDlg::warning(nullptr, TextMgr::get(TextId::NetworkExceptionPleaseCheckTheNetwork));
    });
    limit->start(timingStore().netCheckLimitMs);
}

void WebPageWgt::stopCheckNet()
{
    // Undoes the connection made in onModelDownload. Calling this with no check under way is
    // harmless, which the destructor relies on.
    disconnect(m_checkNetTimer, &QTimer::timeout, this, &WebPageWgt::onCheckNetTimer);
    m_checkNetTimer->stop();
    if (m_checkReply) {
        m_checkReply->abort();
        m_checkReply->deleteLater();
        m_checkReply = nullptr;
    }
    // A check still waiting for its answer must not count after the stop.
    if (m_checkLimit) {
        m_checkLimit->stop();
        m_checkLimit->deleteLater();
    }
    // The next download starts with its full number of attempts.
    m_checkFailedCnt = 0;
}

#include "moc_WebPageWgt.cpp"
// WebView.h has no .cpp of its own.
#include "moc_WebView.cpp"
