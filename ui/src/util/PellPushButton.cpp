#include "util/PellPushButton.h"

#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>

PellPushButton::PellPushButton()
{
    updateStyleSheet(UiStateMgr::inst().fontSize);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { updateStyleSheet(size); });
}

PellPushButton::PellPushButton(const QString& text)
    : PellPushButton()
{
    setText(text);
}

void PellPushButton::updateStyleSheet(int fontSize)
{
    const double h = double(24.0f * Utils::fontScaleFactor(fontSize));
    setStyleSheet(QStringLiteral("QPushButton{background-color:#00a0e9;color: #ffffff;border-radius: 4px;height:%1px;"
                                 "padding:5px 15px 5px 15px}                   "
                                 "QPushButton:hover{background-color:#29afec}                   "
                                 "QPushButton:pressed{background-color:#0086cb}                   "
                                 "QPushButton:disabled{background-color:#dddddd;}")
                      .arg(h));
}

PellMenu::PellMenu(QWidget* parent)
    : QMenu(parent)
{
    setStyleSheet(QStringLiteral(
        "QMenu{color:black;background-color:#ffffff;padding:0px 0px 0px 0px;}"
        "QMenu::item{min-height:32px;padding:1px 30px 1px 20px;margin:0px 0px 0px 0px;}"
        "QMenu::item:selected{color:black;background-color:#dddddd;}"
        "QMenu::item:pressed{color:white;background-color:#00a0e9;}"
        "QMenu::item:disabled{color:#dddddd;background-color:#ffffff;}"
        "QMenu::item:disabled:selected{background-color:#ffffff;}"
        "QMenu::separator{height:1px;margin:0px 5px;background-color:#dddddd;}"));
}

void PellMenu::resizeEvent(QResizeEvent*)
{
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(mask.rect(), 5, 5);
    painter.end();
    setMask(mask);
}

void PellMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QMenu::changeEvent(event);
}

TextBtn::TextBtn(const QString& alignment, QWidget* parent)
    : QPushButton(parent)
    , m_alignment(alignment)
{
    setFontColor(QStringLiteral("#00a0e9"), QStringLiteral("#29afec"), QStringLiteral("#0086cb"),
                 QStringLiteral("#dddddd"));
}

void TextBtn::setFontColor(const QString& normal, const QString& hover, const QString& pressed,
                           const QString& disabled)
{
    setStyleSheet(QStringLiteral("        .QPushButton{border: 0px;padding:0, 0, 0, 0;background: transparent; color: %1; "
                                 "text-align: %5}         .QPushButton:hover {color:%2;}         "
                                 ".QPushButton:pressed {color:%3;}         .QPushButton:disabled {color:%4;}         ")
                      .arg(normal, hover, pressed, disabled, m_alignment));
}
