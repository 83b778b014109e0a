#pragma once

#include "util/PanelBase.h"

#include <QLabel>

// A side page whose real content is not part of the program yet: a titled
// panel in its place, so the side bar's selection and placement work as for
// the real page. Reports its visibility like the web page does.
class PagePlaceholder : public SideBaseWgt
{
    Q_OBJECT

public:
    PagePlaceholder(QWidget* parent, const QString& title);

    QString title() const { return m_title.text(); }

signals:
    void webViewVisible(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel m_title;
};
