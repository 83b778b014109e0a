// The printer page header: its buttons, the rename road to a simulated
// printer and the shortcut refresh.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "WorkerSupport.h"
#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "printer/PrinterWgt.h"
#include "util/PellMsgDlg.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Drives the printer page header through the signals and slots that the rest of the program uses,
// and checks which buttons it then allows. The first test emits the signals by hand, the next runs
// a real slice task on the worker, another posts the application event that announces changed
// shortcuts, and the last renames a simulated printer over the link. UiStateMgr and ConfigMgr are
// shared by the whole test program, so what a test changes there is put back at its end.
TEST(PrinterHeader, ButtonsFollowConnectionSlicingAndFontSize)
{
    PrinterWgt header;
    EXPECT_TRUE(header.configButton()->isEnabled());
    EXPECT_FALSE(header.renameButton()->isEnabled());
    EXPECT_FALSE(header.stateButton()->isEnabled());
    // Emitting the signal is enough to switch the buttons; no link is opened and the stored status
    // stays as it is.
    emit UiStateMgr::inst().connectedChanged(true, nullptr);
    EXPECT_TRUE(header.renameButton()->isEnabled());
    EXPECT_TRUE(header.stateButton()->isEnabled());
    emit UiStateMgr::inst().connectedChanged(false, nullptr);
    EXPECT_FALSE(header.renameButton()->isEnabled());

    header.onTaskSliceStarted();
    EXPECT_FALSE(header.configButton()->isEnabled());
    header.onTaskSliceStopped();
    EXPECT_TRUE(header.configButton()->isEnabled());

    const FontSize before = UiStateMgr::inst().fontSize;
    UiStateMgr::inst().setFontSize(FontLarge, nullptr);
    // Two columns of two rows, each cell as large as one button.
    const QSize cell = header.renameButton()->size();
    EXPECT_EQ(cell.height(), 104);
    EXPECT_GE(cell.width(), 130);
    // With cells 104 high and at least 130 wide, the header is at least 260 by 208.
    EXPECT_EQ(header.size(), QSize(2 * cell.width(), 2 * cell.height()));
    EXPECT_EQ(header.configButton()->size(), cell);
    EXPECT_EQ(header.stateButton()->size(), cell);
    UiStateMgr::inst().setFontSize(before, nullptr);
}

TEST(PrinterHeader, SettingsWaitWhileTheSliceWorkerRuns)
{
    printertest::startWorkers();
    PrinterWgt header;
    // The task keeps the worker busy until `released` is set, so the disabled button can be
    // observed without racing the end of the slice.
    printertest::HeldSliceTask task;
    ASSERT_TRUE(TaskSliceMgr::inst().doTask(&task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !header.configButton()->isEnabled(); }, uitest::kEventWaitMs));
    // Whatever the outcome, the end of the task gives the button back.
    task.released = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return header.configButton()->isEnabled(); }, uitest::kEventWaitMs));
    // The task lives on this stack frame, so the worker must be finished with it before the test
    // returns.
    TaskSliceMgr::inst().waitTask();
}

TEST(PrinterHeader, TheRenameShortcutFollowsTheChangeEvent)
{
    PrinterWgt header;
    const QString before = ConfigMgr::inst().shortcut.rename;
    ConfigMgr::inst().shortcut.rename = "Ctrl+F2";
    // Changing the configuration alone must not reach the button; this shows that the event below
    // is what does it.
    EXPECT_NE(header.renameButton()->shortcut(), QKeySequence("Ctrl+F2"));
    // The event queue takes ownership of the posted event, so it must come from new. processEvents
    // then delivers it before the check.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(header.renameButton()->shortcut(), QKeySequence("Ctrl+F2"));
    ConfigMgr::inst().shortcut.rename = before;
}

TEST(PrinterHeader, RenameOffersACleanNameAndSendsSetThenGet)
{
    comsim::PrinterSim sim;
    QString error;
    ASSERT_TRUE(sim.loadSeed(QJsonObject{{"name", "Lab.Printer#1"}, {"jobs", QJsonArray{}}}, QString(), &error));
    ASSERT_TRUE(sim.start());
    printertest::connectLink(sim.port());
    // Starts from a copy of the current status, because setStatus replaces the whole of it.
    DatStatus status = UiStateMgr::inst().status;
    status.connected = true;
    status.printer.name = "Lab.Printer#1";
    status.printer.ip = "127.0.0.1";
    UiStateMgr::inst().setStatus(status, nullptr);
    PrinterWgt header;
    header.onConnectedChanged(true);

    // Cancelling sends nothing.
    auto cancelled = uitest::answerNextModal("Cancel");
    header.onRename();
    EXPECT_TRUE(cancelled->seen);
    EXPECT_EQ(cancelled->title, "Printer Renaming");

    QString offered;
    bool refusedLong = false;
    // The callback runs while onRename is still inside its dialog, so the captured locals are
    // alive and filled by the time it returns.
    auto renamed = uitest::onNextModal([&](QWidget* dialog) {
        auto* input = dynamic_cast<PellInputDlg*>(dialog);
        ASSERT_NE(input, nullptr);
        offered = input->textField()->text();
        input->textField()->clear();
        // Sends 33 single key presses, so the field's own limit applies: the last one is refused
        // and 32 remain.
        QTest::keyClicks(input->textField(), QString(33, 'n'));
        refusedLong = input->textField()->text() == QString(32, 'n');
        input->textField()->setText("Studio West");
        uitest::clickButton(dialog, "OK");
    });
    header.onRename();
    EXPECT_TRUE(renamed->seen);
    // The dot and the hash sign of "Lab.Printer#1" are dropped from the name offered for editing.
    EXPECT_EQ(offered, "LabPrinter1");
    EXPECT_TRUE(refusedLong);
    ASSERT_TRUE(QTest::qWaitFor([&] { return UiStateMgr::inst().status.printer.name == "Studio West"; }, uitest::kEventWaitMs))
        << UiStateMgr::inst().status.printer.name.toStdString();
    EXPECT_EQ(sim.machineName(), "Studio West");
    // The simulator's log holds other commands too, so it is filtered to these two. Only the last
    // two entries are compared: the new name goes out with 0x922 and is read back with 0x921, and
    // earlier requests of either kind do not matter.
    QList<int> order;
    for (const QJsonValue& r : QJsonDocument::fromJson(sim.stateLine()).object().value("requests").toArray()) {
        const int command = r.toObject().value("command").toInt();
        if (command == 0x921 || command == 0x922)
            order.append(command);
    }
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(order.size() - 2), (QList<int>{0x922, 0x921}));

    printertest::disconnectLink();
    UiStateMgr::inst().setStatus(DatStatus(), nullptr);
}

} // namespace
