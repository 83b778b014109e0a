#pragma once

#include <QEvent>
#include <QKeySequence>
#include <QString>

// Stored shortcuts are key-sequence texts in Qt's native format.
inline QKeySequence storedShortcut(const QString& text)
{
    return QKeySequence(text, QKeySequence::NativeText);
}

// The shortcut dialog posts this to the application after a change.
inline bool isShortcutChange(const QEvent* event)
{
    return event->type() == QEvent::User;
}
