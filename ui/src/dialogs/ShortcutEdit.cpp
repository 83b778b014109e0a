#include "dialogs/ShortcutEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_unknown || key == 0;
}

} // namespace

ShortcutEdit::ShortcutEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ShortcutEdit::showShortcut(const QString& text)
{
    setText(text);
    lastText = text;
}

void ShortcutEdit::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const Qt::KeyboardModifiers held = event->modifiers();
    int combination = 0;
    if (held & Qt::ControlModifier)
        combination |= Qt::CTRL;
    if (held & Qt::ShiftModifier)
        combination |= Qt::SHIFT;
    if (held & Qt::AltModifier)
        combination |= Qt::ALT;
    if (held & Qt::MetaModifier)
        combination |= Qt::META;
    const int key = event->key();
    // X11 reports the modifiers held before this press: a modifier key
    // being pressed counts as held.
    if (key == Qt::Key_Control)
        combination |= Qt::CTRL;
    else if (key == Qt::Key_Shift)
        combination |= Qt::SHIFT;
    else if (key == Qt::Key_Alt)
        combination |= Qt::ALT;
    else if (key == Qt::Key_Meta)
        combination |= Qt::META;
    if (combination == 0 && key == Qt::Key_Backspace) {
        clear();
        lastText.clear();
        return;
    }
    if (!isModifierKey(key))
        combination |= key;
    // One sequence for modifiers and key, so the text is exactly what a
    // stored shortcut holds (Qt orders the modifiers its own way) and the
    // conflict check can compare texts.
    const QString text = combination ? QKeySequence(combination).toString(QKeySequence::NativeText) : QString();
    if (text.isEmpty())
        return;
    if (lastText.isEmpty())
        lastText = this->text();
    setText(text);
}

void ShortcutEdit::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    settle();
}

void ShortcutEdit::focusOutEvent(QFocusEvent* event)
{
    settle();
    QLineEdit::focusOutEvent(event);
}

void ShortcutEdit::settle()
{
    if (text().endsWith(QLatin1Char('+')))
        setText(lastText);
    else
        lastText = text();
}
