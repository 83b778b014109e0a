#pragma once

#include "util/ImgPushBtn.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QVBoxLayout>

// The main window's title bar: title, a centre layout for the owner's own
// widgets, window buttons, dragging and the light and dark looks.
class PellTitleBar : public QWidget
{
    Q_OBJECT

public:
    PellTitleBar(QWidget* parent, bool nested);

    QHBoxLayout* centerLayout() { return m_center; }
    void updateWindowFlags();
    void onUiThemeTypeChanged();
    void onFontSizeChanged(int size);
    QColor backgroundColour() const { return m_background; }
    QLabel* titleLabel() { return &m_title; }
    ImgPushBtn* button(int i) { return i == 0 ? &m_min : i == 1 ? &m_restore : i == 2 ? &m_max : &m_close; }

public slots:
    void onClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* target() const;

    bool m_nested;
    QColor m_background;
    QLabel m_title;
    QHBoxLayout* m_center;
    ImgPushBtn m_min{32, 32}, m_restore{32, 32}, m_max{32, 32}, m_close{32, 32};
    QPushButton m_default;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QHBoxLayout* m_layout = nullptr;
};

// Abstract base of the main window: a title bar above a content layout.
class PellDlg : public QDialog
{
public:
    PellDlg(QWidget* parent, Qt::WindowFlags flags);
    ~PellDlg() override = 0;

    // Replaces all window flags (the frameless hint included).
    void setWindowFlags(Qt::WindowFlags flags);
    PellTitleBar* titleBar() { return &m_titleBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    PellTitleBar m_titleBar;
    QLabel m_hint;
    QVBoxLayout* m_contentLayout;
};
