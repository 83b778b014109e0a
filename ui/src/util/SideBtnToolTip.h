#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The kit's arrow tool tip: a frameless translucent label painting a white
// rounded bubble with a triangular arrow and a soft shadow.
class SideBtnToolTip : public QLabel
{
public:
    enum ArrowPos : int { ArrowLeft = 0, ArrowRight = 1, ArrowTop = 2, ArrowBottom = 3, ArrowBottomRight = 4 };

    explicit SideBtnToolTip(ArrowPos pos);

    ArrowPos arrowPos() const { return m_pos; }
    void setArrowPos();
    // Shows the tool tip and places it beside `owner` as its arrow says.
    void showBeside(QWidget* owner);
    // Shows the tool tip centred below `owner`.
    void showBelow(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ArrowPos m_pos;
    int m_arrowSize = 6;
    int m_shadowMargin = 10;
};

// A push button with state images and an arrow tool tip beside it while the
// pointer is over it.
class SidePushButton : public QPushButton
{
    Q_OBJECT

public:
    // Also hides the tool tip when the pointer leaves the main window.
    SidePushButton(int w, int h, SideBtnToolTip::ArrowPos pos);
    SidePushButton(int w, int h, const QString& normal, const QString& hover, const QString& pressed,
                   const QString& disabled, SideBtnToolTip::ArrowPos pos);

    void setBtnIcon(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled);
    void setBtnIcon(const QString& normal, const QString& active, const QString& disabled);
    // The arrow tool tip's text (not the platform tool tip).
    void setToolTip(const QString& text);
    SideBtnToolTip* arrowTip() { return &m_tip; }

signals:
    void enabledChanged(bool enabled);
    void hovered(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SidePushButton(int w, int h, SideBtnToolTip::ArrowPos pos, bool watchMainWindow);

    SideBtnToolTip m_tip;
};

// The printer-error check box with an arrow tool tip below it.
class ErrorBtnChk : public QCheckBox
{
public:
    explicit ErrorBtnChk(SideBtnToolTip::ArrowPos pos);
    void setToolTip(const QString& text);
    SideBtnToolTip* arrowTip() { return &m_tip; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SideBtnToolTip m_tip;
};

// A label with an arrow tool tip below it (elided text in the label, the
// full text in the tool tip).
class TsLabel : public QLabel
{
public:
    explicit TsLabel(SideBtnToolTip::ArrowPos pos);
    void setToolTip(const QString& text);
    SideBtnToolTip* arrowTip() { return &m_tip; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SideBtnToolTip m_tip;
};
