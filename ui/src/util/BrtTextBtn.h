#pragma once

#include "util/TranslateWgt.h"

#include <QLabel>
#include <QObject>
#include <QPushButton>

// A text followed by an icon, drawn from four state images and four text
// colours, with its own clicked() signal. The owner keeps the toggled flag.
class BrtTextBtn : public TranslateWgt
{
    Q_OBJECT

public:
    BrtTextBtn(int w, int h, const QString& normal, const QString& pressed, const QString& hover,
               const QString& disabled, QWidget* parent = nullptr);

    void setText(const QString& text) { m_text.setText(text); }
    QString text() const { return m_text.text(); }
    void setIcon(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled);
    // The button's own enabled flag; the widget keeps receiving the mouse.
    void setEnabled(bool enabled);
    void setOnlyText(bool onlyText);
    void onFontSizeChanged(int) override {}

    bool toggled = false;
    QLabel* textLabel() { return &m_text; }
    QLabel* iconLabel() { return &m_icon; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateState();

    QLabel m_text;
    QLabel m_icon;
    QString m_normal, m_pressed, m_hover, m_disabled;
    bool m_isPressed = false;
    bool m_hovered = false;
    bool m_enabled = true;
    bool m_onlyText = false;
};

// A push button with a picture above a caption; its owner sizes it so that
// the whole caption shows.
class ImgTextBtn : public QPushButton
{
public:
    ImgTextBtn(int w, int h, const QString& normal, const QString& hover, const QString& pressed,
               const QString& disabled);
    void setText(const QString& text);
    // The caption's width in the button's font, in pixels.
    int captionWidth() const;
};

// An icon and a text side by side; the text colour follows the theme.
class IconTextLbl : public QWidget
{
    Q_OBJECT

public:
    IconTextLbl(int w, int h, QString icon, QString text);
    void updateSize(int w, int h);
    void setText(QString text) { m_text.setText(text); }
    void onUiThemeTypeChanged();
    QLabel* textLabel() { return &m_text; }
    QLabel* iconLabel() { return &m_iconLabel; }

private:
    void setupLayout();

    int m_w;
    int m_h;
    QString m_icon;
    QLabel m_iconLabel;
    QLabel m_text;
};
