/*
 * Adds three event overrides to the Qt web view, and each hands its event straight on to the
 * QWebEngineView base handler.
 */
#pragma once

#include <QWebEngineView>

// The web view of the recommendation page.
class WebView : public QWebEngineView
{
    Q_OBJECT

public:
    using QWebEngineView::QWebEngineView;

protected:
    void wheelEvent(QWheelEvent* event) override { QWebEngineView::wheelEvent(event); }
    void focusInEvent(QFocusEvent* event) override { QWebEngineView::focusInEvent(event); }
    void showEvent(QShowEvent* event) override { QWebEngineView::showEvent(event); }
};
