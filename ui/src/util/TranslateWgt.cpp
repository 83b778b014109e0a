/*
 * Routes Qt's language-change events and the font-size signal to the two virtual hooks; QWidget
 * still handles every change event afterwards.
 */
#include "util/TranslateWgt.h"

#include "core/UiStateMgr.h"

#include <QEvent>

TranslateWgt::TranslateWgt(QWidget* parent)
    : QWidget(parent)
{
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
}

void TranslateWgt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}
