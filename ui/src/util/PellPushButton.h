#pragma once

#include <QMenu>
#include <QPushButton>

// The program's standard blue action button; its height follows the UI
// font size.
class PellPushButton : public QPushButton
{
public:
    PellPushButton();
    explicit PellPushButton(const QString& text);

    void updateStyleSheet(int fontSize);
};

// Base of every menu: white style, rounded mask, translate() on a language
// change. Menus do not follow the font size.
class PellMenu : public QMenu
{
public:
    explicit PellMenu(QWidget* parent = nullptr);

    virtual void translate() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A button drawn as coloured text only.
class TextBtn : public QPushButton
{
public:
    TextBtn(const QString& alignment, QWidget* parent);

    void setFontColor(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled);

private:
    QString m_alignment;
};
