// The shortcut page driven by QTest keys: capture, conflicts, search,
// defaults, and what confirming the preferences writes and tells the menus.

#include "DialogTestSupport.h"
#include "FacadeFixture.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "dialogs/PrefDlg.h"
#include "dialogs/ShortcutDlg.h"
#include "dialogs/ShortcutEdit.h"
#include "overlay/EditMenu.h"
#include "overlay/MainWndPtr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These are the numbers rowEditor() takes. The tests expect row 16 to start with Ctrl+Z, row 17
// with Ctrl+Y and row 13 empty, so a change to the order of the page's rows has to be followed
// here.
constexpr int kUndoRow = 16;
constexpr int kRedoRow = 17;
constexpr int kBaseSelectionRow = 13;

// Expected texts go through the same NativeText conversion as the editor's, so they follow the
// platform's spelling and modifier order. The modifiers are an int so that 0 and OR-ed values such
// as Qt::CTRL | Qt::SHIFT both fit.
QString native(int modifiers, int key)
{
    return QKeySequence(modifiers | key).toString(QKeySequence::NativeText);
}

// The helper returns void because the ASSERT macros need it. A failed ASSERT leaves only this
// helper, and the calling test runs on.
void showActive(QWidget* window)
{
    window->show();
    ASSERT_TRUE(uitest::waitExposed(window));
    // Without a window manager under Xvfb, activation is done here.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Activation is reported through events, so the event loop has to run until the window counts
    // as active. Without that, a following setFocus() would not reach the widget.
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, uitest::kEventWaitMs));
}

// Types a combination into the editor and leaves it, as a user does.
void enter(ShortcutDlg& page, int row, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    ShortcutEdit* editor = page.rowEditor(row);
    // A closed message box may leave no active window behind (no window
    // manager): focus changes only reach an active one.
    QWidget* window = editor->window();
    if (QApplication::activeWindow() != window) {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, uitest::kEventWaitMs));
    }
    // The editor needs the focus first, because losing it again is what starts the page's conflict
    // check.
    editor->setFocus();
    QTest::keyClick(editor, key, modifiers);
    // Leaving the editor runs the conflict check inside this call, and a warning box blocks here
    // until it is answered. A caller that expects or rules out a warning therefore sets up
    // answerNextModal() before calling enter().
    page.searchField()->setFocus();
}

// Collects the labels of the rows the search has left visible, in list order. Each item carries
// its row number under Qt::UserRole, and that number, not the item's position, finds the label.
QStringList visibleRows(ShortcutDlg& page)
{
    QStringList rows;
    for (int i = 0; i < page.list()->count(); ++i) {
        if (!page.list()->item(i)->isHidden())
            rows << page.rowLabel(page.list()->item(i)->data(Qt::UserRole).toInt())->text();
    }
    return rows;
}

} // namespace

// Follows one editor through a chain of key events. text() is what it displays and lastText is the
// combination it falls back to, so each step starts from what the step before left behind.
TEST(ShortcutEdit, CapturesCombinationsAndRevertsIncompleteOnes)
{
    QWidget window;
    ShortcutEdit editor(&window);
    showActive(&window);
    editor.setFocus();
    // Gives the editor a complete combination to fall back to; the two incomplete attempts below
    // must both end at this Ctrl+Z.
    editor.showShortcut(native(Qt::CTRL, Qt::Key_Z));

    // A modifier alone shows while held, then the previous combination.
    QTest::keyPress(&editor, Qt::Key_Control);
    // The expected text is a literal because a modifier without a key is no complete key sequence
    // that native() could build.
    EXPECT_EQ(editor.text(), QStringLiteral("Ctrl+"));
    QTest::keyRelease(&editor, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), native(Qt::CTRL, Qt::Key_Z));

    // The plus key ends in "+" too and is reverted on release.
    QTest::keyPress(&editor, Qt::Key_Plus, Qt::ControlModifier);
    // QTest presses Control before the key itself, so the editor passes through "Ctrl+" on its way
    // to "Ctrl++".
    EXPECT_EQ(editor.text(), QStringLiteral("Ctrl++"));
    QTest::keyRelease(&editor, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), native(Qt::CTRL, Qt::Key_Z));

    // The rows share one editor and run in order, so each starts with the previous row's
    // combination on display and must replace it entirely.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString shown;
    } combinations[] = {
        {Qt::Key_U, Qt::ControlModifier, native(Qt::CTRL, Qt::Key_U)},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, native(Qt::CTRL | Qt::SHIFT, Qt::Key_S)},
        // Shift held before Alt: still the text a stored sequence has.
        {Qt::Key_X, Qt::ShiftModifier | Qt::AltModifier, native(Qt::ALT | Qt::SHIFT, Qt::Key_X)},
        {Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z")},
        {Qt::Key_Delete, Qt::NoModifier, native(0, Qt::Key_Delete)},
        {Qt::Key_F5, Qt::AltModifier, native(Qt::ALT, Qt::Key_F5)},
    };
    for (const auto& c : combinations) {
        // keyClick() sends press and release, so this also proves that a complete combination
        // survives the release which reverts an incomplete one.
        QTest::keyClick(&editor, c.key, c.modifiers);
        EXPECT_EQ(editor.text(), c.shown);
        // A captured combination becomes the new fallback at once, without leaving the editor.
        EXPECT_EQ(editor.lastText, c.shown);
        // The text must parse back into a key sequence. A leftover such as "Ctrl+" would not be
        // usable as a shortcut.
        EXPECT_FALSE(QKeySequence(editor.text(), QKeySequence::NativeText).isEmpty());
    }

    // Backspace alone clears, and there is nothing left to fall back on.
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_TRUE(editor.text().isEmpty());
    EXPECT_TRUE(editor.lastText.isEmpty());
    // Alt alone is incomplete and reverts on release. Had Backspace cleared only the display, the
    // Alt+F5 captured last would come back here.
    QTest::keyPress(&editor, Qt::Key_Alt);
    QTest::keyRelease(&editor, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(editor.text().isEmpty());
    // With a modifier Backspace is a combination like any other.
    QTest::keyClick(&editor, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), native(Qt::CTRL, Qt::Key_Backspace));
}

// The steps build on each other: the page keeps its unconfirmed texts throughout, while the
// applied values in ConfigMgr stay Ctrl+Z and Ctrl+Y.
TEST(ShortcutDlg, ACombinationAnotherCommandShowsIsRefused)
{
    uitest::runIsolated([] {
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        ShortcutDlg page(&window);
        showActive(&window);
        ShortcutEdit* undo = page.rowEditor(kUndoRow);
        ShortcutEdit* redo = page.rowEditor(kRedoRow);
        EXPECT_EQ(undo->text(), native(Qt::CTRL, Qt::Key_Z));
        EXPECT_EQ(redo->text(), native(Qt::CTRL, Qt::Key_Y));

        // Undo given Redo's combination falls back to its applied value.
        auto warning = uitest::answerNextModal(QStringLiteral("OK"), 20000);
        // Ctrl+Y is what Redo shows, so leaving the Undo editor raises the warning. Undo then
        // returns to its applied Ctrl+Z, which no other row shows at this point.
        enter(page, kUndoRow, Qt::Key_Y, Qt::ControlModifier);
        ASSERT_TRUE(warning->seen);
        EXPECT_EQ(warning->text, QStringLiteral("Shortcut conflict, please reset."));
        EXPECT_EQ(undo->text(), native(Qt::CTRL, Qt::Key_Z));
        // enter() had moved the focus to the search field; the refusal brings it back to the
        // editor that needs another combination.
        EXPECT_EQ(window.focusWidget(), undo);
        // The restored value is not checked again: no second warning.
        auto second = uitest::answerNextModal(QStringLiteral("OK"), 500);
        // Leaving the editor once more takes the same route as before, now with the restored value
        // in it.
        page.searchField()->setFocus();
        // The wait is longer than the 500 given to the watcher, so a warning that came late would
        // still be noticed.
        QTest::qWait(600);
        EXPECT_FALSE(second->seen);

        // Empty editors take part in no check.
        auto none = uitest::answerNextModal(QStringLiteral("OK"), 500);
        // Undo is now empty like the base selection row. Two equal empty texts must not count as a
        // conflict.
        enter(page, kUndoRow, Qt::Key_Backspace, Qt::NoModifier);
        EXPECT_TRUE(undo->text().isEmpty());
        EXPECT_TRUE(page.rowEditor(kBaseSelectionRow)->text().isEmpty());
        // Ctrl+Z is still Undo's applied value, but no editor shows it any more, so Redo may take
        // it. The check compares what the rows display, not what is stored.
        enter(page, kRedoRow, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(redo->text(), native(Qt::CTRL, Qt::Key_Z));
        QTest::qWait(600);
        EXPECT_FALSE(none->seen);

        // Undo's applied value is what Redo now shows: Undo is cleared.
        warning = uitest::answerNextModal(QStringLiteral("OK"), 20000);
        // Ctrl+Z clashes with Redo, and the fallback to Undo's applied value would give Ctrl+Z
        // again. Only an empty editor resolves that.
        enter(page, kUndoRow, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(warning->seen);
        EXPECT_TRUE(undo->text().isEmpty());
        // Nothing was applied.
        EXPECT_EQ(ConfigMgr::inst().shortcut.undo, native(Qt::CTRL, Qt::Key_Z));
        // The page shows Redo with Ctrl+Z by now, yet the applied value is still Ctrl+Y, because
        // nothing was confirmed.
        EXPECT_EQ(ConfigMgr::inst().shortcut.redo, native(Qt::CTRL, Qt::Key_Y));
    });
}

TEST(ShortcutDlg, SearchMatchesNamesAndCombinations)
{
    uitest::runIsolated([] {
        QWidget window;
        ShortcutDlg page(&window);
        showActive(&window);
        EXPECT_EQ(page.list()->count(), ShortcutDlg::kRowCount);
        // The spaces around the word and its lower case must not matter: "  undo  " still finds
        // "Undo".
        QTest::keyClicks(page.searchField(), QStringLiteral("  undo  "));
        EXPECT_EQ(visibleRows(page), QStringList{QStringLiteral("Undo")});
        page.searchField()->clear();
        // Clearing the field has to bring every row back, otherwise the next search would start
        // from an already filtered list.
        EXPECT_EQ(visibleRows(page).size(), ShortcutDlg::kRowCount);
        // keyClicks() types the combination as plain characters. The match is on part of the text,
        // and a text such as "Ctrl+Shift+S" also contains "Ctrl+S", so more than one row can
        // remain.
        QTest::keyClicks(page.searchField(), native(Qt::CTRL, Qt::Key_S));
        EXPECT_EQ(visibleRows(page), (QStringList{QStringLiteral("Save Project"), QStringLiteral("Save As...")}));
        // Filtering follows the field's text however it changes, so setText() works like typing.
        page.searchField()->setText(QStringLiteral("fit to"));
        EXPECT_EQ(visibleRows(page), (QStringList{QStringLiteral("Fit to Models"), QStringLiteral("Fit to Tray"),
                                                  QStringLiteral("Fit to Selection")}));
    });
}

TEST(ShortcutDlg, ConfirmingTheUnchangedPageWritesAndPostsNothing)
{
    uitest::runIsolated([] {
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        PrefDlg dialog(&window);
        dialogtest::UserEventCounter notices;
        // A filter on the application object sees the events of all objects in the main thread, so
        // the counter needs no knowledge of who receives the notice.
        qApp->installEventFilter(&notices);
        // exec() blocks until the dialog closes, so the handler that clicks OK has to be in place
        // before it is called.
        auto seen = uitest::onNextModal([](QWidget* modal) {
            auto* d = qobject_cast<PrefDlg*>(modal);
            ASSERT_NE(d, nullptr);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        dialog.exec();
        ASSERT_TRUE(seen->seen);
        // Posted events are delivered only when the event loop runs; a count of zero means nothing
        // without this wait.
        QTest::qWait(50);
        EXPECT_EQ(notices.count, 0);
        // Even the section header must be absent: confirming unchanged defaults does not write
        // them out.
        EXPECT_FALSE(dialogtest::configBytes().contains("[shortcut]"));
        qApp->removeEventFilter(&notices);
    });
}

TEST(ShortcutDlg, AChangeIsWrittenThenAnnouncedAndTheEditMenuUsesIt)
{
    uitest::runIsolated([] {
        QMainWindow window;
        MainWndPtr::inst().mainWnd = &window;
        EditMenu edit(nullptr);
        // The menu has to sit in the window's menu bar for its actions' shortcuts to work from
        // that window.
        window.menuBar()->addMenu(&edit);
        showActive(&window);
        PrefDlg dialog(&window);
        dialogtest::UserEventCounter notices;
        // Names the setting whose stored value is recorded when the notice arrives. That is how
        // the test proves the order of writing and announcing.
        notices.keyAtNotice = QStringLiteral("shortcut/undo");
        qApp->installEventFilter(&notices);

        auto seen = uitest::onNextModal([](QWidget* modal) {
            auto* d = qobject_cast<PrefDlg*>(modal);
            ASSERT_NE(d, nullptr);
            QListWidget* pages = d->pageList();
            // Item views take mouse clicks on their viewport, and visualItemRect() gives viewport
            // coordinates. Item 1 opens the shortcut page.
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                              pages->visualItemRect(pages->item(1)).center());
            ShortcutDlg* page = d->shortcutPage();
            // A hidden page could not give its editors the focus, so enter() depends on this.
            ASSERT_TRUE(page->isVisible());
            enter(*page, kUndoRow, Qt::Key_U, Qt::ControlModifier);
            enter(*page, kBaseSelectionRow, Qt::Key_B, Qt::NoModifier);
            EXPECT_EQ(page->rowEditor(kUndoRow)->text(), native(Qt::CTRL, Qt::Key_U));
            QTest::qWait(50);
            EXPECT_TRUE(uitest::saveArtefact(d, QStringLiteral("dialogs-shortcuts-edited")));
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        dialog.exec();
        ASSERT_TRUE(seen->seen);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Written before the notice is delivered.
        EXPECT_EQ(dialogtest::stored(QStringLiteral("shortcut/undo")).toString(), native(Qt::CTRL, Qt::Key_U));
        EXPECT_EQ(dialogtest::stored(QStringLiteral("shortcut/baseSelection")).toString(), QStringLiteral("B"));
        // Redo was not edited but is stored as well: one change writes the unchanged shortcuts
        // too.
        EXPECT_EQ(dialogtest::stored(QStringLiteral("shortcut/redo")).toString(), native(Qt::CTRL, Qt::Key_Y));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count > 0; }, uitest::kEventWaitMs));
        // The first notice has arrived. This extra time lets a duplicate show up before the count
        // is compared with 1.
        QTest::qWait(50);
        EXPECT_EQ(notices.count, 1);
        EXPECT_EQ(notices.valueAtNotice, native(Qt::CTRL, Qt::Key_U));
        EXPECT_EQ(ConfigMgr::inst().shortcut.baseSelection, QStringLiteral("B"));

        // The Edit menu took the new combination: Ctrl+U undoes.
        EXPECT_EQ(edit.undoAction()->shortcut(), QKeySequence(int(Qt::CTRL) | Qt::Key_U));
        // The dialog took the activation, and a window shortcut only fires while its window is
        // active.
        showActive(&window);
        QSignalSpy undone(edit.undoAction(), &QAction::triggered);
        facadetest::CallLog& log = facadetest::managers().log;
        // The log may already hold undo calls, so the test compares with a starting count instead
        // of expecting exactly one.
        const int undoCalls = log.count("undo");
        QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier);
        EXPECT_EQ(undone.count(), 1);
        EXPECT_EQ(log.count("undo"), undoCalls + 1);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        // The count stays at 1, so the old Ctrl+Z has been replaced and does not work beside
        // Ctrl+U.
        EXPECT_EQ(undone.count(), 1);
        qApp->removeEventFilter(&notices);
    });
}

TEST(ShortcutDlg, RestoreDefaultsIsAppliedOnlyByConfirming)
{
    uitest::runIsolated([] {
        // Both values differ from the defaults, Ctrl+Z and empty, so the test can tell applied
        // values from restored ones.
        ASSERT_TRUE(dialogtest::writeConfig(QByteArray(), "[shortcut]\nundo=Ctrl+U\nbaseSelection=B\n"));
        QWidget window;
        MainWndPtr::inst().mainWnd = &window;
        PrefDlg dialog(&window);
        // Opens the shortcut page by a click on item 1, which is also what makes the page reload
        // the applied values on the way back.
        const auto openShortcuts = [](PrefDlg* d) {
            QListWidget* pages = d->pageList();
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                              pages->visualItemRect(pages->item(1)).center());
            return d->shortcutPage();
        };

        // Restored, then the other page and back: the applied values again.
        uitest::onNextModal([&](QWidget* modal) {
            auto* d = qobject_cast<PrefDlg*>(modal);
            ShortcutDlg* page = openShortcuts(d);
            EXPECT_EQ(page->rowEditor(kUndoRow)->text(), QStringLiteral("Ctrl+U"));
            EXPECT_EQ(page->rowEditor(kBaseSelectionRow)->text(), QStringLiteral("B"));
            // Restoring changes the editors only. The applied Ctrl+U remains and reappears once
            // the page has been left and opened again.
            QTest::mouseClick(page->restoreButton(), Qt::LeftButton);
            EXPECT_EQ(page->rowEditor(kUndoRow)->text(), native(Qt::CTRL, Qt::Key_Z));
            EXPECT_TRUE(page->rowEditor(kBaseSelectionRow)->text().isEmpty()); // no default
            QListWidget* pages = d->pageList();
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, {},
                              pages->visualItemRect(pages->item(0)).center());
            openShortcuts(d);
            EXPECT_EQ(page->rowEditor(kUndoRow)->text(), QStringLiteral("Ctrl+U"));
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        dialog.exec();
        // Cancelling leaves the stored value as the test wrote it, although the defaults had been
        // on display in between.
        EXPECT_EQ(dialogtest::stored(QStringLiteral("shortcut/undo")).toString(), QStringLiteral("Ctrl+U"));

        // Restored and confirmed: the defaults are written.
        uitest::onNextModal([&](QWidget* modal) {
            auto* d = qobject_cast<PrefDlg*>(modal);
            ShortcutDlg* page = openShortcuts(d);
            QTest::mouseClick(page->restoreButton(), Qt::LeftButton);
            // The same dialog runs a second time. This time OK follows the restore directly, with
            // no page change that would drop the restored texts.
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        dialog.exec();
        const DatShortcut& defaults = DataMgr::inst().shortcut;
        EXPECT_EQ(dialogtest::stored(QStringLiteral("shortcut/undo")).toString(), defaults.undo);
        // QString() equals an empty string, so this holds for an empty stored value as well as for
        // a missing key.
        EXPECT_EQ(dialogtest::stored(QStringLiteral("shortcut/baseSelection")).toString(), QString());
        EXPECT_EQ(ConfigMgr::inst().shortcut.undo, defaults.undo);
    });
}
