/*
 * Adapts the web engine's page callbacks to signals and log lines. One flag, m_acceptNavigation,
 * governs both navigations and new windows, so clearing it freezes the page where it is. Texts
 * from the site are cleaned before they reach the log or pageError.
 */
#include "overlay/WebPageWgt/WebEnginePage.h"

#include "overlay/WebPageWgt/RecommendationLog.h"

#include <QWebEngineCertificateError>

WebEnginePage::WebEnginePage(QWebEngineProfile* profile, QObject* parent) : TsWebPage(profile, parent) {}

QWebEnginePage* WebEnginePage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    // A null return tells Qt that no window is made, so the request is dropped.
    if (!view() || !m_acceptNavigation)
        return nullptr;
    // The new page takes this page's profile, and with it the same cookies and storage.
    auto* page = new WebEnginePage(webProfile()->profile(), parent());
    emit pageReplacementRequested(page);
    return page;
}

bool WebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    // Frames inside the page stay silent here, so an embedded frame does not look like a new
    // document to the listener.
    if (m_acceptNavigation && isMainFrame)
        emit mainFrameNavigationRequested(url);
    return m_acceptNavigation;
}

void WebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                             int lineNumber, const QString& sourceID)
{
    const QString cleaned = recommendationLogMessage(message);
    const QString line = QStringLiteral("[ModelRecommend] javascript level=%1 source=%2 line=%3 message=%4")
                             .arg(QString::number(int(level)), urlForLog(QUrl(sourceID)),
                                  QString::number(lineNumber), cleaned);
    if (level == ErrorMessageLevel) {
        qWarning().noquote() << line;
        emit pageError(cleaned);
    } else if (level == WarningMessageLevel) {
        qWarning().noquote() << line;
    } else {
        qInfo().noquote() << line;
    }
}

bool WebEnginePage::certificateError(const QWebEngineCertificateError& error)
{
    const QString cleaned = recommendationLogMessage(error.errorDescription());
    qWarning().noquote() << QStringLiteral("[ModelRecommend] certificate_error code=%1 url=%2 message=%3")
                                .arg(QString::number(int(error.error())), urlForLog(error.url()), cleaned);
    emit pageError(cleaned);
    // False rejects the certificate, so the load does not go on past it.
    return false;
}

#include "moc_WebEnginePage.cpp"
