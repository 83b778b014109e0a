#pragma once

#include "util/ImgPushBtn.h"
#include "util/ShadowDlg.h"

#include <QLabel>
#include <QPainterPath>
#include <QPoint>

// The grey title band of the program's dialogs: centred title, close button,
// dragging by the left button. It follows the dialog's window title.
class BrtBaseDlgTitleBar : public QWidget
{
public:
    BrtBaseDlgTitleBar(QWidget* parent, Qt::WindowFlags flags, int cornerRadius, bool showClose);

    void onFontSizeChanged(int size);
    QLabel* titleLabel() { return &m_title; }
    ImgPushBtn* closeButton() { return &m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initialize();
    void setupLayout();
    void onClicked();
    void updateRoundPath();

    QLabel m_title;
    ImgPushBtn m_close;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QPainterPath m_band;
    int m_radius;
};

// Base of the program's dialogs: shadowed card, title band, and the two
// hooks every window follows.
class BrtBaseDlg : public ShadowDlg
{
public:
    BrtBaseDlg(QWidget* parent, Qt::WindowFlags titleFlags, bool showClose, int shadowWidth, int cornerRadius);

    virtual void translate() {}
    virtual void onFontSizeChanged(int size) { (void)size; }
    // Re-applies the current font size to the band.
    void updateFontSize();
    BrtBaseDlgTitleBar* titleBar() { return &m_titleBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    BrtBaseDlgTitleBar m_titleBar;
};
