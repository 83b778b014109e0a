#pragma once

#include "util/MacWebEngine.h"

class QWebEngineCertificateError;

// Every page the recommendation page shows: lets navigations and new windows
// through only while the recommendation page allows it, turns the site's new
// windows into a replacement of the shown page, and logs the site's console
// messages and certificate problems through recommendationLogMessage.
class WebEnginePage : public TsWebPage
{
    Q_OBJECT

public:
    // A null profile means the default profile. Accepts navigations.
    explicit WebEnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Whether the page accepts navigations and new windows; the
    // recommendation page sets it at every load start and clears it when a
    // load fails.
    bool acceptsNavigation() const { return m_acceptNavigation; }
    void setAcceptNavigation(bool accept) { m_acceptNavigation = accept; }

signals:
    // The site asked for a new window; `page` is to replace this one (bind it
    // synchronously: Qt loads the requested address into it right after).
    void pageReplacementRequested(WebEnginePage* page);
    // A main-frame navigation to `url` was accepted.
    void mainFrameNavigationRequested(const QUrl& url);
    // A script error (console level 2) or a certificate problem, cleaned.
    void pageError(const QString& message);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool certificateError(const QWebEngineCertificateError& error) override;

private:
    bool m_acceptNavigation = true;
};
