// The preferences dialog as a real window: what its controls store in the
// settings file, what Cancel and the close button leave, the usage events of
// the smoothness choice, the log level, retranslation, page switching.

#include "DialogTestSupport.h"
#include "FacadeFixture.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/PrefDlg.h"
#include "dialogs/ShortcutDlg.h"
#include "overlay/FileMenu.h"
#include "overlay/MainWndPtr.h"

#include <ModalDriver.h>

#include <logging/EventTracker.h>
#include <logging/Log.h>

#include <QFile>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Picks an item with the keyboard, as a user does: one step at a time.
void pick(QComboBox* combo, int index)
{
    // Key presses go to the combo as real input, so the same signals fire as for a user. The index
    // must belong to an item: the loops end only on reaching it, so a failed findData() with its
    // -1 must not be passed in.
    combo->setFocus();
    if (index == 0) {
        QTest::keyClick(combo, Qt::Key_Home);
        return;
    }
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Clicks the middle of the whole widget, so the caption has to react as well as the box.
void toggle(QCheckBox* check)
{
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() / 2, check->height() / 2));
}

// An item view takes its mouse events on the viewport, and visualItemRect() is in the viewport's
// coordinates, so both belong together here.
void clickPage(PrefDlg* dialog, int row)
{
    QListWidget* list = dialog->pageList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Runs the dialog; the body acts on it while it is open.
std::shared_ptr<uitest::SeenDialog> runDialog(PrefDlg& dialog, std::function<void(PrefDlg*)> body)
{
    // Armed before exec(), which blocks; the body then runs inside the dialog's event loop. The
    // body has to close the dialog, by OK, Cancel or the title bar, because exec() returns only
    // then.
    auto seen = uitest::onNextModal([body](QWidget* modal) {
        auto* pref = qobject_cast<PrefDlg*>(modal);
        ASSERT_NE(pref, nullptr);
        body(pref);
    });
    dialog.exec();
    return seen;
}

// Must exist before a dialog or menu is made, since these take the main window from here. Nothing
// resets the pointer, as each scenario has a process to itself.
struct Fixture
{
    QWidget window;
    Fixture() { MainWndPtr::inst().mainWnd = &window; }
};

} // namespace

// Changes all usable controls and compares the file, then opens the same dialog again, checks that
// it shows the stored values, and changes everything once more. Two rounds with different values
// keep a setting that merely held its default from passing.
TEST(PrefDlg, EveryShownControlRoundTripsThroughTheSettingsFile)
{
    uitest::runIsolated([] {
        Fixture f;
        PrefDlg dialog(&f.window);
        auto seen = runDialog(dialog, [](PrefDlg* d) {
            // Shown: rows 0 to 4 and 6 to 9; the theme cannot be changed.
            for (QWidget* w : std::initializer_list<QWidget*>{d->languageCombo(), d->fontSizeCombo(),
                                                              d->smoothnessCombo(), d->logLevelCombo(),
                                                              d->updateCheck(), d->layoutCheck(), d->defectCheck(),
                                                              d->loadingPanelCheck(), d->themeCombo()})
                EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(d->themeCombo()->isEnabled());
            // These controls exist but stay hidden on the page; a later test checks that their
            // settings survive OK.
            for (QWidget* w : std::initializer_list<QWidget*>{d->precisionSpin(), d->unitsCombo(),
                                                              d->decimalsCombo(), d->statisticsCheck()})
                EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(d->logLevelCombo()->objectName(), QStringLiteral("logLevelCombo"));
            EXPECT_EQ(d->languageCombo()->currentData().toString(), QStringLiteral("en_US"));
            // The settings file from main() has no smooth line, so 4 is what the dialog shows
            // without one.
            EXPECT_EQ(d->smoothnessCombo()->currentData().toInt(), 4);
            EXPECT_TRUE(uitest::saveArtefact(d, QStringLiteral("dialogs-preferences-general")));

            // Languages are found by their code, so the test does not depend on their order in the
            // list.
            pick(d->languageCombo(), d->languageCombo()->findData(QStringLiteral("fr_FR")));
            pick(d->fontSizeCombo(), 2);
            // The stored number is not the index: index 0 stores 0, while index 1, picked in the
            // second round, stores 2.
            pick(d->smoothnessCombo(), 0);
            pick(d->logLevelCombo(), d->logLevelCombo()->findData(QStringLiteral("error")));
            toggle(d->loadingPanelCheck());
            toggle(d->layoutCheck());
            toggle(d->updateCheck());
            toggle(d->defectCheck());
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(seen->seen);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);

        // One row per control, with the value expected after the first and the second round. The
        // loading panel's box is stored as modelConfirm and the defect box as autoCheckModel. The
        // defect box starts unticked, so its row runs the opposite way to the other three boxes.
        const struct
        {
            const char* key;
            QVariant first;
            QVariant second;
        } expected[] = {
            {"general_/language", QStringLiteral("fr_FR"), QStringLiteral("en_US")},
            {"general_/fontSize", 2, 0},
            {"general_/smooth", 0, 2},
            {"general_/logLevel", QStringLiteral("error"), QStringLiteral("info")},
            {"general_/modelConfirm", false, true},
            {"general_/autoLayoutToPlatform", false, true},
            {"general_/autoCheckUpdate", false, true},
            {"general_/autoCheckModel", true, false},
        };
        // Both sides are compared as text, because values read from an INI file come back as
        // strings: false is "false" and 2 is "2".
        for (const auto& e : expected)
            EXPECT_EQ(dialogtest::stored(QString::fromLatin1(e.key)).toString(), e.first.toString()) << e.key;
        // The running program must follow at once, not only the file.
        EXPECT_EQ(UiStateMgr::inst().fontSize, FontLarge);

        // Opened again, the controls show what was stored; then back.
        runDialog(dialog, [](PrefDlg* d) {
            EXPECT_EQ(d->languageCombo()->currentData().toString(), QStringLiteral("fr_FR"));
            EXPECT_EQ(d->fontSizeCombo()->currentData().toInt(), 2);
            EXPECT_EQ(d->smoothnessCombo()->currentData().toInt(), 0);
            EXPECT_EQ(d->logLevelCombo()->currentData().toString(), QStringLiteral("error"));
            EXPECT_FALSE(d->loadingPanelCheck()->isChecked());
            EXPECT_FALSE(d->layoutCheck()->isChecked());
            EXPECT_FALSE(d->updateCheck()->isChecked());
            EXPECT_TRUE(d->defectCheck()->isChecked());
            // The language goes back to English and the four boxes to their first state, while the
            // font size and smoothness take values not seen before. Index 2 of the log level is
            // "info", as the table expects.
            pick(d->languageCombo(), d->languageCombo()->findData(QStringLiteral("en_US")));
            pick(d->fontSizeCombo(), 0);
            pick(d->smoothnessCombo(), 1);
            pick(d->logLevelCombo(), 2);
            for (QCheckBox* check : {d->loadingPanelCheck(), d->layoutCheck(), d->updateCheck(), d->defectCheck()})
                toggle(check);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        for (const auto& e : expected)
            EXPECT_EQ(dialogtest::stored(QString::fromLatin1(e.key)).toString(), e.second.toString()) << e.key;
        EXPECT_EQ(UiStateMgr::inst().fontSize, FontSmall);
        EXPECT_EQ(ConfigMgr::inst().general_.smooth, 2);
    });
}

// The same edits are abandoned twice, once with Cancel and once with the title bar's button.
// Neither may reach the file, the settings in memory or the running font size, and the second
// opening must not show the first round's edits.
TEST(PrefDlg, CancelAndCloseLeaveTheFileByteForByte)
{
    uitest::runIsolated([] {
        ASSERT_TRUE(dialogtest::writeConfig("smooth=4\nlogLevel=info\n"));
        Fixture f;
        PrefDlg dialog(&f.window);
        // Taken once the dialog exists, so the comparison covers just what happens while it is
        // open and when it closes.
        const QByteArray before = dialogtest::configBytes();
        // configBytes() gives an empty array when the file cannot be opened, and two empty arrays
        // would compare equal below.
        ASSERT_FALSE(before.isEmpty());
        // Touches combos of several kinds and a box, each away from its stored value.
        const auto edit = [](PrefDlg* d) {
            pick(d->languageCombo(), d->languageCombo()->findData(QStringLiteral("de_DE")));
            pick(d->fontSizeCombo(), 2);
            pick(d->logLevelCombo(), 0);
            toggle(d->updateCheck());
        };
        runDialog(dialog, [&](PrefDlg* d) {
            edit(d);
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialogtest::configBytes(), before);

        runDialog(dialog, [&](PrefDlg* d) {
            // The cancelled edits do not come back.
            EXPECT_EQ(d->languageCombo()->currentData().toString(), QStringLiteral("en_US"));
            EXPECT_EQ(d->fontSizeCombo()->currentData().toInt(), 1);
            EXPECT_TRUE(d->updateCheck()->isChecked());
            edit(d);
            QTest::mouseClick(d->titleBar()->closeButton(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialogtest::configBytes(), before);
        EXPECT_EQ(ConfigMgr::inst().general_.language, QStringLiteral("en_US"));
        EXPECT_EQ(UiStateMgr::inst().fontSize, FontNormal);
    });
}

// After OK the new language must show in the file, in the text lookup and in the dialog that made
// the change, its shortcut page included.
TEST(PrefDlg, GermanRetranslatesTheProgram)
{
    uitest::runIsolated([] {
        Fixture f;
        PrefDlg dialog(&f.window);
        runDialog(dialog, [](PrefDlg* d) {
            pick(d->languageCombo(), d->languageCombo()->findData(QStringLiteral("de_DE")));
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // Lets events posted by the language change reach the widgets before their texts are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/language")).toString(), QStringLiteral("de_DE"));
        EXPECT_EQ(TextMgr::get(TextId::Preferences), QStringLiteral("Einstellungen"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
        EXPECT_EQ(dialog.shortcutPage()->rowLabel(16)->text(), TextMgr::get(TextId::Undo));
        // The line above takes both sides from the program and would also pass if nothing had been
        // translated; this one rules that out.
        EXPECT_NE(TextMgr::get(TextId::Undo), QStringLiteral("Undo"));
    });
}

// The events are queued when the choice changes, not on OK, so Cancel leaves the settings alone
// but takes no event back.
TEST(PrefDlg, SmoothnessLowAndNoneQueueUsageEventsEvenOnCancel)
{
    uitest::runIsolated([] {
        ASSERT_TRUE(dialogtest::writeConfig("smooth=4\nprivacy=true\n"));
        Fixture f;
        PrefDlg dialog(&f.window);
        EventTracker* tracker = EventTracker::instance();
        // Counts are taken relative to this, because the queue may hold events already.
        const int before = tracker->queuedEvents();
        const QByteArray file = dialogtest::configBytes();
        runDialog(dialog, [&](PrefDlg* d) {
            QComboBox* smooth = d->smoothnessCombo();
            smooth->setFocus();
            // Single keys are used here because each change of the current item matters. Up goes
            // from High to Low and adds one event, Home goes to None and adds a second. End then
            // jumps straight to High without passing Low, so the count stays at two.
            QTest::keyClick(smooth, Qt::Key_Up); // High -> Low
            EXPECT_EQ(tracker->queuedEvents(), before + 1);
            QTest::keyClick(smooth, Qt::Key_Home); // -> None
            EXPECT_EQ(tracker->queuedEvents(), before + 2);
            QTest::keyClick(smooth, Qt::Key_End); // -> High: nothing
            EXPECT_EQ(tracker->queuedEvents(), before + 2);
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(tracker->queuedEvents(), before + 2);
        EXPECT_EQ(dialogtest::configBytes(), file);
        EXPECT_EQ(ConfigMgr::inst().general_.smooth, 4);
        // Writes the queue to its file, where the names of the events can be read.
        ASSERT_TRUE(tracker->persist());
        QFile queue(tracker->queuePath());
        ASSERT_TRUE(queue.open(QIODevice::ReadOnly));
        const QByteArray events = queue.readAll();
        EXPECT_TRUE(events.contains("surface_smoothness_low"));
        EXPECT_TRUE(events.contains("surface_smoothness_none"));
        EXPECT_TRUE(events.contains("\"prefer\""));
    });
}

TEST(PrefDlg, DebugReachesTheLogLevel)
{
    uitest::runIsolated([] {
        Fixture f;
        PrefDlg dialog(&f.window);
        // A known level to start from, so debug at the end can only have come through the dialog.
        tes::log::setLevel(tes::log::Level::info);
        runDialog(dialog, [](PrefDlg* d) {
            EXPECT_EQ(d->logLevelCombo()->currentData().toString(), QStringLiteral("info"));
            pick(d->logLevelCombo(), d->logLevelCombo()->findData(QStringLiteral("debug")));
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        EXPECT_EQ(tes::log::level(), tes::log::Level::debug);
        EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/logLevel")).toString(), QStringLiteral("debug"));
    });
}

// OK with nothing changed must not damage values the dialog cannot show. A precision changed
// afterwards must still be stored, passed on to the graph and announced with a message.
TEST(PrefDlg, HiddenControlsAndAnUnknownLanguageKeepTheirSettings)
{
    uitest::runIsolated([] {
        // Written without the helper, which would put in language=en_US and fontSize=1 of its own
        // beside these lines.
        ASSERT_TRUE(dialogtest::scratch().writeConfig(
            "version=tesx1.0\n[general_]\nlanguage=pt_BR\nfontSize=5\nslcPrecision=0.125\nunit=7\ndecimal=9\n"
            "privacy=false\n"));
        Fixture f;
        PrefDlg dialog(&f.window);
        // Made before the count is taken, so calls from its construction are not mistaken for
        // calls from the dialog.
        GraphMgr::inst();
        facadetest::CallLog& log = facadetest::managers().log;
        const int precisionCalls = log.count("setSlcPrecision");
        runDialog(dialog, [](PrefDlg* d) {
            // The codes pt_BR, 5 and 7 match no item, so these combos stand at -1 with nothing
            // selected.
            EXPECT_EQ(d->languageCombo()->currentIndex(), -1);
            EXPECT_EQ(d->fontSizeCombo()->currentIndex(), -1);
            EXPECT_EQ(d->unitsCombo()->currentIndex(), -1);
            // No message may come: one would be answered and recorded here.
            auto message = uitest::answerNextModal(QStringLiteral("OK"), 500);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
            EXPECT_FALSE(message->seen) << message->text.toStdString();
        });
        QTest::qWait(600); // the guard above has given up
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The language combo is visible without an item too, yet its setting is kept, unlike the
        // font size further down.
        EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/language")).toString(), QStringLiteral("pt_BR"));
        EXPECT_FLOAT_EQ(dialogtest::stored(QStringLiteral("general_/slcPrecision")).toFloat(), 0.125f);
        EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/unit")).toInt(), 7);
        EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/decimal")).toInt(), 9);
        EXPECT_FALSE(dialogtest::stored(QStringLiteral("general_/privacy")).toBool());
        // An unchanged precision must not be sent to the graph again.
        EXPECT_EQ(log.count("setSlcPrecision"), precisionCalls);
        // A visible combo without an item stores its first value.
        EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/fontSize")).toInt(), 0);
        // The running program follows the replaced value: the stored 5 became 0, which is the
        // small font.
        EXPECT_EQ(UiStateMgr::inst().fontSize, FontSmall);

        // A changed precision still takes the road of the change.
        std::shared_ptr<uitest::SeenDialog> message;
        runDialog(dialog, [&message](PrefDlg* d) {
            // The control is hidden and cannot be typed into, so its value is set directly.
            d->precisionSpin()->setValue(0.5);
            // Armed before the click on OK, because the message is modal and the click does not
            // return until it is answered.
            message = uitest::answerNextModal(QStringLiteral("OK"), 20000);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // The pointer stays null if the body never ran, so it is tested before it is used.
        ASSERT_TRUE(message && message->seen);
        EXPECT_EQ(message->text,
                  QStringLiteral("SLC display precision is modified. Valid for the new loaded SLC model."));
        EXPECT_FLOAT_EQ(dialogtest::stored(QStringLiteral("general_/slcPrecision")).toFloat(), 0.5f);
        EXPECT_EQ(log.count("setSlcPrecision"), precisionCalls + 1);
    });
}

// Clicks through the page list as a user does, then changes the font size with the dialog still
// open to see the general page's width react.
TEST(PrefDlg, PagesSwitchAndTheGeneralPageFollowsTheFontSize)
{
    uitest::runIsolated([] {
        Fixture f;
        PrefDlg dialog(&f.window);
        runDialog(dialog, [](PrefDlg* d) {
            // Row 0 is the general page and row 1 the shortcuts.
            clickPage(d, 1);
            EXPECT_TRUE(d->shortcutPage()->isVisible());
            EXPECT_FALSE(d->generalPage()->isVisible());
            EXPECT_FALSE(d->languageCombo()->isVisible());
            QTest::qWait(50);
            EXPECT_TRUE(uitest::saveArtefact(d, QStringLiteral("dialogs-preferences-shortcuts")));
            clickPage(d, 0);
            EXPECT_TRUE(d->languageCombo()->isVisible());
            EXPECT_TRUE(d->themeCombo()->isVisible());
            // Showing the page again must not bring out the controls that are hidden on it.
            EXPECT_FALSE(d->precisionSpin()->isVisible());

            UiStateMgr::inst().setFontSize(FontLarge, nullptr);
            // The large font makes the general page 50 pixels wider than the shortcut page, and
            // the normal font takes that back.
            EXPECT_EQ(d->generalPage()->width(), d->shortcutPage()->width() + 50);
            UiStateMgr::inst().setFontSize(FontNormal, nullptr);
            EXPECT_EQ(d->generalPage()->width(), d->shortcutPage()->width());
            // Every wrapped description fits in the page.
            QTest::qWait(50);
            for (QCheckBox* check : {d->loadingPanelCheck(), d->defectCheck()})
                EXPECT_LE(check->geometry().bottom(), d->generalPage()->height());
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
    });
}

TEST(PrefDlg, TheFileMenuOwnsOneAndOpensItFromPreferences)
{
    uitest::runIsolated([] {
        // Comes before the menu, whose dialog takes this window as its parent.
        Fixture f;
        FileMenu menu(nullptr);
        PrefDlg* owned = menu.preferencesDialog();
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->parentWidget(), &f.window);
        // Without a role of its own Qt may judge an action by its text and move it to the
        // application menu on macOS; NoRole keeps it in this menu.
        EXPECT_EQ(menu.preferencesAction()->menuRole(), QAction::NoRole);
        // Opens it twice, to show that the same dialog serves again after being cancelled. The
        // handler is armed anew each time, because it answers only the next modal window.
        for (int i = 0; i < 2; ++i) {
            auto seen = uitest::onNextModal([owned](QWidget* modal) {
                EXPECT_EQ(modal, owned);
                QTest::mouseClick(owned->cancelButton(), Qt::LeftButton);
            });
            menu.preferencesAction()->trigger();
            EXPECT_TRUE(seen->seen);
            EXPECT_EQ(seen->title, QStringLiteral("Preferences"));
        }
        EXPECT_EQ(menu.preferencesDialog(), owned);
    });
}

// Opens a fresh dialog for each of 8 languages at 2 font sizes, 16 in all, and asks of every page
// caption whether the list would have to shorten it.
TEST(PrefDlg, PageCaptionsFitInEveryLanguageAndFontSize)
{
    // The list is as wide as its longest caption plus the room the item
    // view keeps around a text; German cut "Tastenkürzel-Einstellungen".
    uitest::runIsolated([] {
        Fixture f;
        for (const char* language : {"en_US", "zh_CN", "de_DE", "fr_FR", "es_CL", "ja_JP", "ko_KR", "ru_RU"}) {
            // The language is in force before the dialog is built, so the list is measured with
            // the captions it was made for.
            ConfigMgr::general().language = QString::fromLatin1(language);
            TextMgr::retranslate();
            for (FontSize size : {FontNormal, FontLarge}) {
                UiStateMgr::inst().setFontSize(size, nullptr);
                PrefDlg dialog(&f.window);
                runDialog(dialog, [&](PrefDlg* d) {
                    QListWidget* list = d->pageList();
                    QStyleOptionViewItem option;
                    option.initFrom(list);
                    // Qt's common style leaves this margin plus one pixel on each side of an
                    // item's text, so the test works out the room the way the view does.
                    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, list) + 1;
                    for (int row = 0; row < list->count(); ++row) {
                        QListWidgetItem* item = list->item(row);
                        // An item can be wider than the visible part of the list, and only the
                        // visible part counts as room.
                        const QRect rect = list->visualItemRect(item).intersected(list->viewport()->rect());
                        const QFontMetrics metrics(item->font());
                        // A visible width of 200 pixels with a margin of 3 leaves 200 - 2 * 3 =
                        // 194 for the text.
                        const int room = rect.width() - 2 * textMargin;
                        // elidedText() returns the text unchanged when it fits and puts an
                        // ellipsis in it when it does not, so equality means that nothing is cut.
                        EXPECT_EQ(metrics.elidedText(item->text(), Qt::ElideRight, room), item->text())
                            << language << " font " << size << ": " << item->text().toStdString() << " needs "
                            << metrics.horizontalAdvance(item->text()) << " px, has " << room;
                    }
                    if (QString::fromLatin1(language) == "de_DE" && size == FontNormal) {
                        EXPECT_TRUE(uitest::saveArtefact(d, QStringLiteral("dialogs-preferences-de_DE")));
                    }
                    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                });
            }
        }
        UiStateMgr::inst().setFontSize(FontNormal, nullptr);
    });
}
