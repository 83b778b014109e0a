#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;

// Drives the modal dialogs that code under test opens with exec(): arm a
// handler before the call, and it runs inside the dialog's own event loop as
// soon as the next modal dialog is showing.
namespace uitest {

// What a handled dialog showed.
struct SeenDialog
{
    bool seen = false;
    QString title;
    QString text;
    // Set to stop waiting for the dialog (one that must not come).
    bool disarmed = false;
};

// Runs `handler` with the next modal dialog (one that was not the active
// modal widget when armed) once the buttons it shows have a size. Gives up
// after `timeoutMs` without a dialog.
std::shared_ptr<SeenDialog> onNextModal(std::function<void(QWidget* dialog)> handler, int timeoutMs = 60000);
// The same for the next modal dialog that `wanted` accepts; others (a
// progress dialog under the box the test waits for) are passed over.
std::shared_ptr<SeenDialog> onNextModalWhere(std::function<bool(QWidget* dialog)> wanted,
                                             std::function<void(QWidget* dialog)> handler, int timeoutMs = 60000);
// Records the next modal dialog's title and text, then clicks the visible
// button with that text, or presses Escape when `button` is empty. A button
// it cannot find fails the test, and the dialog gets Escape.
std::shared_ptr<SeenDialog> answerNextModal(const QString& button, int timeoutMs = 60000);

// Answers the next folder dialog with `folder` (the dialog answers the folder
// it shows when no name is typed); `then` runs first, so a handler can be
// armed for the dialog the choice brings up at once. Any other dialog is
// closed with Escape; `chosen` then stays false.
struct ChosenFolder : SeenDialog
{
    bool chosen = false;
};
std::shared_ptr<ChosenFolder> chooseFolder(const QString& folder, std::function<void()> then = {},
                                           int timeoutMs = 60000);

// The window title, and the texts of the visible labels joined by newlines.
QString dialogTitle(QWidget* dialog);
QString dialogText(QWidget* dialog);
// Clicks the visible, enabled button with that text; false when none.
bool clickButton(QWidget* dialog, const QString& text);
void pressEscape(QWidget* dialog);
// Puts `path` in a file dialog's name field, as selectFile does. selectFile
// leaves the field alone while it has the focus (someone may be typing in
// it), and the focus comes with the window's activation, whenever that
// arrives: so the focus is taken from the dialog first.
void selectFile(QFileDialog* files, const QString& path);

// Saves a picture of the widget as <build>/test-artefacts/<name>.png.
bool saveArtefact(QWidget* widget, const QString& name);
QString artefactPath(const QString& name);

} // namespace uitest
