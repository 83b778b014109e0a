#pragma once

#include "back/TextId.h"
#include "overlay/WebPageWgt/DownloadBridge.h"
#include "task/TaskWebDownloadFile.h"
#include "util/PanelBase.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>

class PellPushButton;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QStackedLayout;
class QTimer;
class QWebChannel;
class QWebEngineProfile;
class RecommendationLoadProgress;
class TaskBase;
class TsDownloadItem;
class WebEnginePage;
class WebView;

// The side page with the maker's model recommendation site: loads the web
// base address with the UI language as "lang", covers the web view with a
// status card until the site shows content (time limit, progress, content
// check, retry), tells the trusted site the program's version and copies its
// signed-in identity into the usage-event tracker, and turns the site's
// download buttons into model downloads (the page bridge "cppObject"), which
// for "open" are unpacked and loaded into the workspace. Logs with the
// prefix "[ModelRecommend]". GUI thread only.
class WebPageWgt : public SideBaseWgt
{
    Q_OBJECT

public:
    enum class LoadState { NotLoaded = 0, Loading = 1, Loaded = 2, Failed = 3 };
    Q_ENUM(LoadState)

    // The time limits (ms); tests shorten them before building a page.
    struct Timings
    {
        int loadLimitMs = 30000;
        int contentRecheckMs = 250;
        int identityMs = 500;
        int netCheckMs = 30000;
        int netCheckLimitMs = 5000;
    };
    static void setTimings(const Timings& timings);
    static Timings timings();

    // A null profile means the web layer's default profile.
    WebPageWgt(QWidget* parent, QWebEngineProfile* profile);
    ~WebPageWgt() override;

    // Loads the site at this address (see the class comment).
    void updateUrl(const QString& url);
    LoadState loadState() const { return m_loadState; }
    QUrl requestUrl() const { return m_requestUrl; }
    // Null until the first load.
    WebView* webView() const { return m_webView; }
    WebEnginePage* currentPage() const;

    void translate() override;
    Q_INVOKABLE void onFontSizeChanged(int size) override;

    // Keeps the 10 newest files of a folder of opened downloads.
    static void limitDownloadOpenFolder(const QString& folder);

signals:
    void webViewVisible(bool visible);

public slots:
    void onModelDownloadAction(QString modelName, DownloadType type, QString url);
    void onOpenOriginUrl(QString url);
    void onModelDownload(TsDownloadItem* item);
    void onTaskFinished(TaskBase* task);
    void onTaskAborted(TaskBase* task);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initWidget(QWebEngineProfile* profile);
    void startEngine();
    void bindPage(WebEnginePage* page);
    void startLoad();
    void failPageLoad(const QString& reason, TextId textId);
    void onLoadTimeout();
    void checkPageContent(quint64 generation);
    void updatePageStatus();
    void onRefreshClicked();
    void onUrlChanged();
    void sendAppVersion();
    void syncTrackingIdentity();
    void startCheckNet();
    void stopCheckNet();
    void onCheckNetTimer();
    void onDownloadFinished(TsDownloadItem* item);
    void applyStyle(int fontSize);
    bool isCurrent(const WebEnginePage* page) const;
    bool pageTrusted() const;

    bool m_identitySyncPending = false;
    QTimer* m_identityTimer = nullptr;
    // Null until the first load starts the web engine.
    WebView* m_webView = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    bool m_pageBound = false;
    QPointer<TsDownloadItem> m_downloadItem;
    QString m_baseUrl;
    TaskWebDownloadFile m_downloadTask;
    QString unzipPath;
    QWebChannel* m_webChannel = nullptr;
    DownloadBridge* m_downloadBridge = nullptr;
    LoadState m_loadState = LoadState::NotLoaded;
    QUrl m_requestUrl;
    QUrl m_lastLoadedUrl;
    QStackedLayout* m_stackedLayout = nullptr;
    QWidget* m_statusPanel = nullptr;
    QWidget* m_statusContent = nullptr;
    QLabel* m_statusIcon = nullptr;
    RecommendationLoadProgress* m_loadProgressBar = nullptr;
    int m_loadProgress = 0;
    QLabel* m_statusTitle = nullptr;
    QLabel* m_statusMessage = nullptr;
    PellPushButton* m_retryBtn = nullptr;
    QTimer* m_loadTimer = nullptr;
    QElapsedTimer m_loadElapsed;
    quint64 m_loadGeneration = 0;
    bool m_documentLoaded = false;
    bool m_keepPageOnDownload = false;
    bool m_contentCheckPending = false;
    TextId m_failureTextId = TextId(0);
    int m_javascriptErrors = 0;
    bool m_openAfterDownload = false;
    bool m_downloading = false;
    QTimer* m_checkNetTimer = nullptr;
    QNetworkAccessManager* m_netManager = nullptr;
    QNetworkReply* m_checkReply = nullptr;
    // The time limit of the check in flight: it goes when the check stops.
    QPointer<QTimer> m_checkLimit;
    int m_checkFailedCnt = 0;
    qint64 m_lastDownloadMs = 0;
};
