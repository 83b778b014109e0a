#pragma once

#include <QLineEdit>

// A line edit that shows the key combination pressed while it has the
// focus, in Qt's native key-sequence text; nothing is ever typed into it.
// Backspace alone clears it. A combination that ends in "+" (modifiers only,
// or the plus key) is shown while held and reverted on release.
class ShortcutEdit : public QLineEdit
{
public:
    explicit ShortcutEdit(QWidget* parent = nullptr);

    // Shows a stored combination, which is also the one to fall back on.
    void showShortcut(const QString& text);

    // The last complete combination, restored when an incomplete one ends.
    QString lastText;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void settle();
};
