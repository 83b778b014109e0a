#pragma once

// The program's web layer over Qt WebEngine: what the recommendation page
// needs beyond Qt's own classes. Include it only where a page is built or
// driven; everything else forward-declares.
//
// - TsWebProfile::of(profile) sets up a Qt profile once (request filter that
//   keeps pages away from the program's resources, download hand-over) and
//   announces each download as a TsDownloadItem.
// - TsWebPage is the base of every page: scripts at document creation in the
//   main frame (bootstrap, the web channel client, the page's own scripts),
//   script dialogs titled "Tessaro", navigationConvertedToDownload, script
//   answers that never reach a destroyed page, and a gate for the web
//   channel.
// - TsDownloadItem wraps one Qt download: safe unique file names, a created
//   directory, partial files removed, and `finished` exactly once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVector>
#include <QWebChannel>
#include <QWebEngineDownloadItem>
#include <QWebEnginePage>

#include <functional>
#include <memory>

class QWebEngineProfile;
class TsDownloadItem;
class TsNavigationRecorder;
class TsRequestFilter;

// Run before the first page or profile is made (TsWebProfile::of does it):
// Chromium cannot start its renderer sandboxed for the super-user, so for an
// effective user id 0 the sandbox is turned off for this process, with one
// warning line. Idempotent.
void prepareWebEngine();

// "Tessaro/<version>(<platform>) AppleWebKit/<webkit>", the platform
// ("X11; Linux x86_64") and the WebKit token ("537.36") taken from
// `defaultAgent`, Qt's own user agent text. No space before the parenthesis.
QString tessaroUserAgent(const QString& appVersion, const QString& defaultAgent);

// The user agent for `profile` (null: the default profile), from Qt's default
// agent of that profile.
QString tessaroUserAgent(const QString& appVersion, QWebEngineProfile* profile);

// A file name fit for a download directory: only its last path component;
// empty, "." and ".." give "model.zip".
QString safeDownloadFileName(const QString& name);

// `name` made unique in `directory`: "model.zip" -> "model (1).zip",
// "model (2).zip", ...; a name without suffix gets " (n)" without a dot.
QString uniqueDownloadFileName(const QString& directory, const QString& name);

// The layer's side of one Qt profile: a child object of the profile.
class TsWebProfile : public QObject
{
    Q_OBJECT

public:
    // The layer object of `profile` (null: Qt's default profile), made and
    // wired on first use. The profile outlives its pages and downloads.
    static TsWebProfile* of(QWebEngineProfile* profile);

    QWebEngineProfile* profile() const { return m_profile; }

    // The profile's HTTP user agent (Qt's default until set).
    QString userAgent() const;
    void setUserAgent(const QString& agent);

signals:
    // One new download, as a direct call while Qt waits for its destination.
    // A receiver that wants it sets the directory (and may rename it) and
    // calls accept() before returning, or calls cancel(); an item still
    // DownloadRequested when the signal returns is cancelled. Items stay
    // children of this object.
    void downloadRequested(TsDownloadItem* download);

private:
    explicit TsWebProfile(QWebEngineProfile* profile);
    void onEngineDownload(QWebEngineDownloadItem* engineItem);

    QWebEngineProfile* m_profile;
    TsRequestFilter* m_filter;
};

// The base of every page the program shows. Qt's virtual hooks
// (createWindow, acceptNavigationRequest, javaScriptConsoleMessage,
// certificateError) stay Qt's and are overridden by the page object.
class TsWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // A null profile means Qt's default profile (set up by TsWebProfile::of).
    explicit TsWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~TsWebPage() override;

    TsWebProfile* webProfile() const { return m_webProfile; }

    // The settings attributes the page switches: 0 scripts, 1 scripts that
    // open windows, 2 local storage, 3 images; other numbers are ignored.
    void setAttribute(int attribute, bool on);

    // Adds a script run at document creation in the main frame only, after
    // the bootstrap and the web channel client, in insertion order; a script
    // of the same non-empty name is replaced in place. Takes effect from the
    // next document on.
    void insertScript(const QString& name, const QString& source);

    // Runs `script` in the main frame. `callback` (may be empty) gets the
    // answer once, on the GUI thread: a map for an object, a list, a string,
    // a number, a bool; an invalid variant for undefined, null or a thrown
    // exception. It is never called once this page is being destroyed.
    void runScript(const QString& script, std::function<void(const QVariant&)> callback = {});

    // The web channel the page's scripts reach as qt.webChannelTransport
    // (object "cppObject" and the like). It is attached only while
    // channelAllowed() holds for the page's address: checked again on every
    // address change and load start, and against the target of every
    // main-frame request, so a page that leaves the allowed addresses loses
    // the channel before its new document starts. A page that has shown
    // nothing yet gets it at the request of an allowed first document, so the
    // transport is there when that document's scripts first run.
    void setChannel(QWebChannel* channel);
    QWebChannel* channel() const { return m_channel; }
    // Decides channelAllowed(); no gate allows every address.
    void setChannelGate(std::function<bool(const QUrl&)> gate);

    // Starts a download of `url`; the item arrives at the profile's
    // downloadRequested without navigationConvertedToDownload.
    void download(const QUrl& url);

signals:
    // A navigation of this page became a download (an attachment, or a type
    // the page cannot show): no loadFinished(false) follows for it. The item
    // itself arrives at the profile's downloadRequested right after.
    void navigationConvertedToDownload();

    // loadFinished without the loads that did not fail: a navigation that
    // became a download, was stopped or was replaced by a newer one gives no
    // `false`.
    void loadEnded(bool ok);

protected:
    // The gate's answer; the hook where a page limits its bridge.
    virtual bool channelAllowed(const QUrl& url) const;

    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

private:
    friend class TsWebProfile;
    friend class TsNavigationRecorder;
    struct Script
    {
        QString name;
        QString source;
    };

    // Whether a new download item of this page is one download() asked for.
    bool takeRequestedDownload(const QUrl& url);
    void updateScripts();
    void updateChannel();
    void onMainFrameRequest(const QUrl& url);
    void onLoadStarted();
    void onLoadFinished(bool ok);

    TsWebProfile* m_webProfile;
    QPointer<QWebChannel> m_channel;
    std::function<bool(const QUrl&)> m_channelGate;
    QVector<Script> m_scripts;
    QVector<QUrl> m_requestedDownloads;
    TsNavigationRecorder* m_navigations;
    // Shared with the pending script answers: cleared when the page goes.
    std::shared_ptr<bool> m_alive;
    bool m_urlChangedInLoad = false;
    // No document has committed yet: the page holds nothing that runs.
    bool m_blank = true;
    bool m_channelAttached = false;
};

// One download, wrapped: the states, file name rules and the single
// `finished` of the program's downloads.
class TsDownloadItem : public QObject
{
    Q_OBJECT

public:
    // Same values as Qt's; 2, 3 and 4 are final.
    enum DownloadState {
        DownloadRequested = 0,
        DownloadInProgress = 1,
        DownloadCompleted = 2,
        DownloadCancelled = 3,
        DownloadInterrupted = 4,
    };
    Q_ENUM(DownloadState)

    ~TsDownloadItem() override;

    // Takes only the last path component; empty, "." or ".." give
    // "model.zip".
    void setDownloadFileName(const QString& name);
    QString downloadFileName() const { return m_fileName; }
    void setDownloadDirectory(const QString& directory) { m_directory = directory; }
    QString downloadDirectory() const { return m_directory; }
    DownloadState state() const { return m_state; }
    QUrl url() const;
    // The page the download belongs to; null when none or gone.
    TsWebPage* page() const;
    // True when the page's own navigation became this download.
    bool isNavigation() const { return m_navigation; }

    // While DownloadRequested and inside downloadRequested: creates the
    // directory (with parents), makes the name unique there and starts the
    // transfer (DownloadInProgress). A directory that cannot be made, or an
    // accept after the question was answered, ends the item as
    // DownloadInterrupted one event-loop turn later.
    void accept();
    // Ends the item as DownloadCancelled (finished at once); a partly written
    // file is removed. No effect in a final state.
    void cancel();
    // Ends the item: DownloadCompleted for true, DownloadInterrupted for
    // false (a partly written file is removed). No effect in a final state.
    void complete(bool ok);

signals:
    void downloadProgress(qint64 received, qint64 total);
    // Once, on entering a final state.
    void finished();

private:
    friend class TsWebProfile;
    TsDownloadItem(QWebEngineDownloadItem* engineItem, TsWebPage* page, bool navigation, TsWebProfile* parent);
    void onEngineFinished();
    void removePartialFile();

    QPointer<QWebEngineDownloadItem> m_engineItem;
    QPointer<TsWebPage> m_page;
    QString m_directory;
    QString m_fileName;
    DownloadState m_state = DownloadRequested;
    bool m_navigation = false;
    // Set while downloadRequested runs: Qt takes a destination only then.
    bool m_questionOpen = false;
    // A file path was handed to Qt (so a partial file may exist).
    bool m_hasDestination = false;
    bool m_acceptFailed = false;
};
