#pragma once

#include "util/TranslateWgt.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

class OverlayMenu;

// One step's blue text card of the guided tour with its buttons.
class WizardWgt : public TranslateWgt
{
    Q_OBJECT

public:
    WizardWgt(int step, QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;
    int step() const { return m_step; }
    QSize cardSize() const { return QSize(m_cardW, m_cardH); }
    QPushButton* takeTourButton() { return &m_take; }
    QPushButton* prevButton() { return &m_prev; }
    QPushButton* nextButton() { return &m_next; }
    QPushButton* skipButton() { return &m_skip; }

signals:
    void indexChanged(int idx);

public slots:
    void onBtnClicked();
    void fontSizeChanged(int size);
    int CalcLabelHeight(QLabel* lbl, int widgetW, int indent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initialize();
    void updateStyle();
    void setupLayout();
    void updateBtnLblVisible();

    int m_step;
    int m_cardW = 100;
    int m_cardH = 100;
    QPushButton m_take, m_prev, m_next, m_skip;
    QLabel m_welcomeTitle, m_welcomeBody, m_bullet1, m_bullet2, m_bullet3;
    QLabel m_printersTitle, m_printersBody;
    QLabel m_projectTitle, m_projectBody1, m_projectBody2;
    QLabel m_toolsTitle, m_toolsBody;
    QLabel m_validateTitle, m_validateBody;
};

// The guided tour over the whole 3D view: one page per step, a veil over
// the view and a dashed outline around what the step talks about.
class WizardMenu : public QStackedWidget
{
    Q_OBJECT

public:
    WizardMenu(QWidget* viewport, OverlayMenu* overlay);

    WizardWgt* card(int step) { return m_cards[step - 1]; }
    // The veil and outline rectangles of the page shown (for the tests).
    QList<QRect> veilRects() const;
    QRect outlineRect() const;

public slots:
    void setCurrentIndex(int idx);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    OverlayMenu* m_overlay;
    QWidget m_pages[6];
    WizardWgt* m_cards[5];
};
