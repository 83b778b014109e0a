#pragma once

#include "util/BrtTextBtn.h"
#include "util/ImgPushBtn.h"
#include "util/SideBtnToolTip.h"
#include "util/TranslateWgt.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

// Base of the side panels over the 3D view: a rounded shape that keeps
// presses, releases and wheel turns from the view below (moves pass).
class SideBaseWgt : public QWidget
{
public:
    explicit SideBaseWgt(QWidget* parent = nullptr);

    virtual void translate() {}
    virtual void onFontSizeChanged(int size) { (void)size; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// Title bar of the floating tool panels: centred title with an optional
// help button, a close button, a rule below.
class BrtTitleBar : public TranslateWgt
{
public:
    BrtTitleBar(QWidget* parent, Qt::WindowFlags flags, bool noClose, bool showHelp);

    void translate() override;
    void onFontSizeChanged(int size) override;
    QLabel* titleLabel() { return &m_title; }
    ImgPushBtn* closeButton() { return &m_close; }
    SidePushButton* helpButton() { return &m_help; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onClicked();

    QLabel m_title;
    ImgPushBtn m_close;
    SidePushButton m_help;
    bool m_noClose;
};

// Base of the floating tool panels: white card, title bar, hint line and a
// content layout.
class BrtBaseWgt : public QWidget
{
public:
    BrtBaseWgt(QWidget* parent, Qt::WindowFlags flags, bool noClose, bool showHelp);

    virtual void translate() {}
    virtual void onFontSizeChanged(int size) { (void)size; }
    void setHint(const QString& text);
    BrtTitleBar* titleBar() { return &m_titleBar; }
    QLabel* hintLabel() { return &m_hint; }

    QBoxLayout* m_contentLayout;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMinimumWidths(int fontSize);

    BrtTitleBar m_titleBar;
    QLabel m_hint;
};

// The count badge of a tip title bar.
class BrtTipCntInfoLbl : public QLabel
{
public:
    BrtTipCntInfoLbl();
    void setCnt(int n);
    int cnt() const { return m_cnt; }
    void onFontSizeChanged(int size);
    // The rectangle the count is drawn into on the badge picture.
    static QRect countRect(int n);

private:
    int m_cnt = 0;
};

enum TitleBarType : int { TitleBarPlain = 0, TitleBarMachine = 1, TitleBarPrompt = 2 };

// Title bar of the notification panels: connection icon, expand button with
// the title, count badge, close button and a rule.
class BrtTipTitleBar : public QWidget
{
    Q_OBJECT

public:
    BrtTipTitleBar(QWidget* parent, Qt::WindowFlags flags, bool flag, TitleBarType type);

    void setCnt(int n) { m_badge.setCnt(n); }
    void setInstant(bool instant);
    void machineConnect(bool connect, bool expand);
    QLabel* connectionIcon() { return &m_icon; }
    BrtTipCntInfoLbl* badge() { return &m_badge; }
    BrtTextBtn* expandButton() { return &m_expand; }
    ImgPushBtn* closeButton() { return &m_close; }

signals:
    void expandChanged(bool expand);
    void closeClicked();

public slots:
    void onClicked();
    void onCloseClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel m_icon;
    BrtTipCntInfoLbl m_badge;
    BrtTextBtn m_expand;
    ImgPushBtn m_close;
    QFrame m_separator;
    TitleBarType m_type;
};

// Base of the notification panels (machine status, system prompts).
class BrtBaseTipWgt : public QWidget
{
    Q_OBJECT

public:
    BrtBaseTipWgt(QWidget* parent, Qt::WindowFlags flags, bool flag, TitleBarType type);

    virtual void translate() {}
    virtual void onFontSizeChanged(int size) { (void)size; }
    virtual void onExpandChanged(bool expand) { (void)expand; }
    virtual void onCloseClicked() {}
    BrtTipTitleBar* titleBar() { return &m_titleBar; }

    QBoxLayout* m_contentLayout;

signals:
    void cntChanged(int cnt);
    void instantMsg(bool instant);
    void machineConnectChanged(bool connect, bool expand);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    BrtTipTitleBar m_titleBar;
};

// The rounded window mask of the panels (radius 8).
void setRoundedMask(QWidget* widget, int radius);
