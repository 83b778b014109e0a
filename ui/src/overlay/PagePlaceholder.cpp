/*
 * Shows a titled panel in place of a side page and emits webViewVisible from its show and hide
 * handlers, each time after the base class has handled the event.
 */
#include "overlay/PagePlaceholder.h"

#include <QVBoxLayout>

PagePlaceholder::PagePlaceholder(QWidget* parent, const QString& title)
    : SideBaseWgt(parent)
{
    m_title.setText(title);
    m_title.setStyleSheet(QStringLiteral("font-weight:bold;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(&m_title);
    layout->addStretch(1);
    setStyleSheet(QStringLiteral("PagePlaceholder{background:white;}"));
    // Without this attribute the white background from the style sheet would not be painted.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(360);
}

void PagePlaceholder::showEvent(QShowEvent* event)
{
    SideBaseWgt::showEvent(event);
    emit webViewVisible(true);
}

void PagePlaceholder::hideEvent(QHideEvent* event)
{
    SideBaseWgt::hideEvent(event);
    emit webViewVisible(false);
}
