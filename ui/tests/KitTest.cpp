/*
 * Checks the combo box, the save dialog and the dialog frame with its title bar as real widgets.
 * The combo box is judged by grabbed pictures, style sheets and the place of its popup. A file
 * dialog blocks in exec until it is closed, so the keys for it are queued with onNextModal
 * beforehand. Font size and theme live in the shared UiStateMgr, so tests that change them must
 * not leave the change behind for the next one.
 */
#include "ModalDriver.h"
#include "support/FontSizeGuard.h"
#include "core/UiStateMgr.h"
#include "util/ComboBox.h"
#include "util/FileSaveDlg.h"
#include "util/PellDlg.h"
#include "util/Utils.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

using uitest::FontSizeGuard;

TEST(ComboBoxTest, PlaceholderWheelAndHeights)
{
    FontSizeGuard guard;
    ComboBox box("#cccccc", "#00a3ec");
    box.setPlaceholderText("Choose a printer");
    box.addItems({"TS270", "TS300", "TS500"});
    // Index -1 means nothing is chosen, the state in which the placeholder shows.
    box.setCurrentIndex(-1);
    box.resize(200, box.sizeHint().height());
    box.show();
    ASSERT_TRUE(uitest::waitExposed(&box));
    const QImage placeholder = box.grab().toImage();
    box.setCurrentIndex(1);
    const QImage chosen = box.grab().toImage();
    EXPECT_NE(placeholder, chosen);
    box.setCurrentIndex(-1);
    // Equal to the first picture, so clearing the choice leaves no trace of it; the size was fixed
    // above to keep the pictures comparable.
    EXPECT_EQ(box.grab().toImage(), placeholder);

    box.setCurrentIndex(0);
    // One wheel notch down would move a plain QComboBox from row 0 to row 1. Starting at 0 leaves
    // room for that step, so an unchanged index means the wheel was ignored.
    QWheelEvent wheel(QPointF(10, 10), box.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    EXPECT_EQ(box.currentIndex(), 0);

    const char* heights[] = {"height:25px", "height:32px", "height:41px"};
    const char* arrows[] = {"width:19px", "width:24px", "width:31px"};
    // The size is the index into both tables; the order makes each step a real change.
    for (int size : {2, 0, 1}) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        EXPECT_TRUE(box.styleSheet().contains(heights[size])) << size;
        EXPECT_TRUE(box.styleSheet().contains(arrows[size])) << size;
    }
}

TEST(ComboBoxTest, PopupSitsUnderTheBoxAsOneBlock)
{
    for (int rows : {1, 3}) {
        QWidget window;
        window.setGeometry(200, 200, 300, 300);
        auto* box = new ComboBox("#cccccc", "#00a3ec");
        // The window owns the box from here on and deletes it at the end of each pass.
        box->setParent(&window);
        box->setGeometry(20, 20, 180, 32);
        for (int i = 0; i < rows; ++i)
            box->addItem(QString("Style %1").arg(i + 1));
        window.show();
        ASSERT_TRUE(uitest::waitExposed(&window));
        box->showPopup();
        QWidget* popup = box->popupContainer();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, uitest::kEventWaitMs));
        // Compared in screen coordinates. The box is 32 high, so the popup starts 34 below its top
        // edge, leaving a gap of 2.
        EXPECT_EQ(popup->pos(), box->mapToGlobal(QPoint(0, box->height() + 2)));
        EXPECT_EQ(popup->width(), box->width());
        EXPECT_TRUE(popup->testAttribute(Qt::WA_TranslucentBackground));
        uitest::saveArtefact(box->view(), QString("ui-combo-popup-%1-rows").arg(rows));
        box->hidePopup();
    }
}

TEST(FileSaveDlgTest, CompletesTheName)
{
    QTemporaryDir dir;
    // The first ending of the selected filter is added when the name has no known one. Case
    // doesn't matter, so XLSX stays. An unknown ending such as txt counts as part of the name, and
    // stl is kept even while the obj filter is selected.
    struct Case
    {
        const char* filter;
        int group;
        const char* typed;
        const char* expected;
        bool added;
    } cases[] = {
        {"*.xls *.xlsx", 0, "report", "report.xls", true},
        {"*.xls *.xlsx", 0, "report.XLSX", "report.XLSX", false},
        {"*.xls *.xlsx", 0, "report.txt", "report.txt.xls", true},
        {"*.stl;;*.obj", 1, "part.stl", "part.stl", false},
        {"*.stl;;*.obj", 1, "part", "part.obj", true},
    };
    for (const Case& c : cases) {
        FileSaveDlg dlg(nullptr, "Save", dir.path(), c.filter);
        // Qt's own dialog is needed: a native one has no child widgets to find and type into.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptSave);
        dlg.selectNameFilter(dlg.nameFilters().value(c.group));
        QString chosen;
        // Starts as the opposite of the expected result, so the check passes only if
        // getSelectedFile really writes it.
        bool added = !c.added;
        uitest::onNextModal([&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted) << c.typed;
        chosen = dlg.getSelectedFile(&added);
        EXPECT_EQ(chosen, dir.filePath(c.expected)) << c.typed;
        EXPECT_EQ(added, c.added) << c.typed;
    }
}

TEST(FileSaveDlgTest, AsksBeforeOverwritingTheCompletedName)
{
    QTemporaryDir dir;
    QFile existing(dir.filePath("report.xls"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // No comes first and the dialog itself writes nothing, so the file is still there for the
    // second round.
    for (const char* answer : {"No", "Yes"}) {
        FileSaveDlg dlg(nullptr, "Save", dir.path(), "*.xls *.xlsx");
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        std::shared_ptr<uitest::SeenDialog> question;
        uitest::onNextModal([&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            edit->clear();
            QTest::keyClicks(edit, "report");
            // The answer has to be queued before Return, because that key opens the question
            // inside this callback and waits there until it is closed.
            question = uitest::answerNextModal(answer);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const int result = dlg.exec();
        // Still null if the file dialog never appeared, and the next lines read through it.
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->seen);
        // The question names the completed file, although just "report" was typed.
        EXPECT_EQ(question->text,
                  QString("The file %1 already exists. Do you want to overwrite it?").arg(dir.filePath("report.xls")));
        // No does not lead back to the file dialog: it closes as rejected.
        EXPECT_EQ(result, QString(answer) == "Yes" ? QDialog::Accepted : QDialog::Rejected);
    }
    // cancelling the file dialog asks nothing
    FileSaveDlg dlg(nullptr, "Save", dir.path(), "*.xls *.xlsx");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    auto question = std::make_shared<uitest::SeenDialog>();
    uitest::onNextModal([&](QWidget* dialog) {
        question = uitest::answerNextModal("Yes", 500);
        uitest::pressEscape(dialog);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    // Waits past the 500 given to answerNextModal, so a late question would still be noticed and
    // the queued answer has run out before the test ends.
    QTest::qWait(700);
    EXPECT_FALSE(question->seen);
}

// A dialog without a parent that asks for the close, maximise and minimise buttons; both frames in
// the test start from it.
class MainFrame : public PellDlg
{
public:
    MainFrame()
        : PellDlg(nullptr, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)
    {
    }
};

TEST(PellDlgTest, TitleBarThemesAndFlags)
{
    MainFrame frame;
    PellTitleBar* bar = frame.titleBar();
    EXPECT_TRUE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The constructor leaves the window frameless even though these same hints were given. Setting
    // them again replaces all flags, and the frameless one goes.
    frame.setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(bar->button(3)->isEnabled());
    frame.setWindowTitle("Tessaro");
    EXPECT_EQ(bar->titleLabel()->text(), "Tessaro");

    UiStateMgr& state = UiStateMgr::inst();
    // The theme is shared by the whole program, so the old one is kept here and put back after the
    // checks.
    const UiThemeType before = state.uiThemeType;
    state.setUiThemeType(UiThemeDark, nullptr);
    EXPECT_EQ(bar->backgroundColour(), QColor("#1c1d1f"));
    EXPECT_TRUE(bar->button(0)->styleSheet().contains(":/title-minDisable"));
    state.setUiThemeType(UiThemeLight, nullptr);
    EXPECT_EQ(bar->backgroundColour(), QColor(Qt::white));
    EXPECT_TRUE(bar->button(0)->styleSheet().contains(":/title-min-light"));
    EXPECT_TRUE(bar->styleSheet().contains("color:black"));
    state.setUiThemeType(UiThemeType(5), nullptr); // unknown: nothing changes
    EXPECT_EQ(bar->backgroundColour(), QColor(Qt::white));
    state.setUiThemeType(before, nullptr);
    EXPECT_EQ(bar->height(), 32);

    MainFrame closeless;
    // With only the minimise hint left, buttons 3 and 1 must be disabled.
    closeless.setWindowFlags(Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(closeless.titleBar()->button(3)->isEnabled());
    EXPECT_FALSE(closeless.titleBar()->button(1)->isEnabled());
}

} // namespace
