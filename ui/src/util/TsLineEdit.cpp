/*
 * Gives the plain field its look through one shared style sheet, sets up the renaming field's
 * click behaviour, and filters input events by type.
 */
#include "util/TsLineEdit.h"

#include <QEvent>

namespace {

const char* const kBaseStyle = "QLineEdit{background:white;padding:0px 0px 0px 0px;border:1px solid #c8c8c8;}"
                               "QLineEdit:focus{border:1px solid #00a0e9;}";

} // namespace

TsBaseLineEdit::TsBaseLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setStyleSheet(QLatin1String(kBaseStyle));
}

TsBaseLineEdit::TsBaseLineEdit(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    setStyleSheet(QLatin1String(kBaseStyle));
}

TsLineEdit::TsLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAlignment(Qt::AlignHCenter);
    // Click focus keeps Tab from landing on the field.
    setFocusPolicy(Qt::ClickFocus);
}

void TsLineEdit::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the base class moves the cursor, so directly connected slots still see the
    // old cursor and selection.
    emit selected();
    QLineEdit::mousePressEvent(event);
}

void TsLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
}

bool InputBlockEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Close:
    case QEvent::Wheel:
        // Returning true ends delivery here: neither the watched object nor filters installed on
        // it earlier get the event.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

#include "moc_TsLineEdit.cpp"
