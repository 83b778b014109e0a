/*
 * Lets a test answer a dialog that blocks it in exec(): a timer armed beforehand keeps firing
 * inside the dialog's nested event loop and polls for the active modal widget. The waiting and
 * matching happen in onNextModalWhere; the ready-made answers are handlers passed down to it
 * through onNextModal. The test and the timer share the result record, so it can be read after
 * exec() returns or dropped unread. The application object must exist before arming.
 */
#include "ModalDriver.h"
#include "EventWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace uitest {

namespace {

// A dialog that has just appeared can for a moment have its buttons laid
// out over no height (seen: "&Yes" at 0,0 36x0, its size still settling): a
// click there misses.
bool buttonsPlaced(QWidget* dialog)
{
    // The search covers nested children too. Hidden buttons don't count, and a dialog without
    // buttons passes at once.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->rect().isEmpty())
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<SeenDialog> onNextModal(std::function<void(QWidget*)> handler, int timeoutMs)
{
    return onNextModalWhere([](QWidget*) { return true; }, std::move(handler), timeoutMs);
}

std::shared_ptr<SeenDialog> onNextModalWhere(std::function<bool(QWidget*)> wanted,
                                             std::function<void(QWidget*)> handler, int timeoutMs)
{
    auto seen = std::make_shared<SeenDialog>();
    // Armed from inside another dialog's handler, this holds that outer dialog, so it is not taken
    // for the next one. The QPointer turns null if that dialog is destroyed, so a new one at the
    // same address still counts.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Left unstarted: isValid() stays false until a tick first finds a button without size, so
    // this wait is timed apart from the one for the dialog.
    auto unplaced = std::make_shared<QElapsedTimer>();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        if (seen->disarmed) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible() && wanted(modal)) {
            // The handler gets the dialog once its buttons can be clicked
            // (or, should one never get a size, after the longest wait).
            if (!buttonsPlaced(modal)) {
                if (!unplaced->isValid())
                    unplaced->start();
                if (unplaced->elapsed() < kEventWaitMs)
                    return;
            }
            // Stopped before the handler runs, because a handler that waits or opens another
            // dialog spins the event loop, and a further tick would call it again. Title and text
            // are read first too, as the handler may close the dialog.
            timer->stop();
            seen->seen = true;
            seen->title = dialogTitle(modal);
            seen->text = dialogText(modal);
            handler(modal);
            timer->deleteLater();
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return seen;
}

std::shared_ptr<SeenDialog> answerNextModal(const QString& button, int timeoutMs)
{
    return onNextModal(
        [button](QWidget* dialog) {
            if (button.isEmpty()) {
                pressEscape(dialog);
            } else if (!clickButton(dialog, button)) {
                // Said here, and the dialog left as the user would leave it:
                // unanswered, the test would wait on it until its time ran out.
                QStringList shown;
                // Disabled buttons are listed as well, though clickButton refuses them, so the
                // wanted text can appear here.
                for (QAbstractButton* other : dialog->findChildren<QAbstractButton*>()) {
                    if (other->isVisible())
                        shown << other->text();
                }
                ADD_FAILURE() << "no button \"" << button.toStdString() << "\" to click in \""
                              << dialogTitle(dialog).toStdString() << "\"; its buttons: "
                              << shown.join(QStringLiteral(", ")).toStdString();
                pressEscape(dialog);
            }
        },
        timeoutMs);
}

std::shared_ptr<ChosenFolder> chooseFolder(const QString& folder, std::function<void()> then, int timeoutMs)
{
    auto chosen = std::make_shared<ChosenFolder>();
    const auto seen = onNextModal(
        [folder, then, chosen](QWidget* dialog) {
            chosen->seen = true;
            chosen->title = dialogTitle(dialog);
            chosen->text = dialogText(dialog);
            auto* files = qobject_cast<QFileDialog*>(dialog);
            // Directory or the older DirectoryOnly: anything but a file mode.
            const bool forFolders = files && files->fileMode() != QFileDialog::AnyFile &&
                                    files->fileMode() != QFileDialog::ExistingFile &&
                                    files->fileMode() != QFileDialog::ExistingFiles;
            if (!forFolders) {
                pressEscape(dialog);
                return;
            }
            files->setDirectory(folder);
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->clear();
            chosen->chosen = true;
            if (then)
                then();
            // Queued, so the dialog closes only after this handler has returned to the event loop.
            // A handler armed by `then` has recorded this dialog as already active and waits for
            // the one after it.
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        },
        timeoutMs);
    Q_UNUSED(seen);
    return chosen;
}

QString dialogTitle(QWidget* dialog)
{
    return dialog->windowTitle();
}

QString dialogText(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // A label that merely repeats the window title is left out: title "Question" with labels
        // "Question" and "Save?" gives "Save?".
        if (label->isVisible() && !label->text().isEmpty() && label->text() != dialog->windowTitle())
            texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

bool clickButton(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // The match is exact, mnemonic included: "&Yes" finds the button, "Yes" does not.
        if (button->isVisible() && button->isEnabled() && button->text() == text) {
            // Called from a handler of its own, the dialog may not be placed
            // yet either.
            QPointer<QAbstractButton> target(button);
            // Waiting processes events, which may delete the button; the QPointer then turns null,
            // ending the wait early with false.
            if (!QTest::qWaitFor([&] { return !target || !target->rect().isEmpty(); }, kEventWaitMs) || !target)
                return false;
            QTest::mouseClick(target, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

void pressEscape(QWidget* dialog)
{
    // An Escape the focused child ignores travels up its parents to the dialog.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key_Escape);
}

void selectFile(QFileDialog* files, const QString& path)
{
    if (QWidget* focus = files->focusWidget())
        focus->clearFocus();
    files->selectFile(path);
}

QString artefactPath(const QString& name)
{
    const QString dir = QStringLiteral(TES_BINARY_DIR "/test-artefacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

bool saveArtefact(QWidget* widget, const QString& name)
{
    return widget->grab().save(artefactPath(name));
}

} // namespace uitest
