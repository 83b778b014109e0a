// The side bar's printer and print queue pages in the real main window,
// following the simulator program on 127.0.0.1: the buttons open the real
// pages, the pages follow the connection, and the running job's panel asks
// the window to show the task panel beside the queue.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "overlay/SideMenu.h"
#include "printer/PrintQueueWgt.h"
#include "printer/PrinterWgt.h"
#include "EventWait.h"

#include <LinkSupport.h>
#include <ModalDriver.h>
#include <SimProgram.h>

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

class SidePrinterPages : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
    }
    void TearDown() override
    {
        printertest::disconnectLink();
        UiStateMgr::inst().setStatus(DatStatus(), nullptr);
        com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
        com::ComDatMgr::inst()->printingInfo.info.reset();
        window.reset();
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(SidePrinterPages, TheButtonsOpenTheRealPagesWhichFollowThePrinter)
{
    SideMenu* side = window->overlay()->sideMenu();
    auto* printer = qobject_cast<PrinterWgt*>(side->page(side->printerButton()));
    auto* queue = qobject_cast<PrintQueueWgt*>(side->page(side->printQueueButton()));
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(queue, nullptr);
    // Siblings of the side bar over the view, built with the window as parent.
    EXPECT_EQ(printer->parentWidget(), window.get());
    EXPECT_EQ(queue->parentWidget(), window.get());
    EXPECT_EQ(printer->connectDlg()->parentWidget(), window.get());

    // Before any printer only the settings button is usable.
    side->printerButton()->click();
    ASSERT_TRUE(printer->isVisible());
    EXPECT_TRUE(printer->configButton()->isEnabled());
    EXPECT_FALSE(printer->renameButton()->isEnabled());
    EXPECT_FALSE(printer->stateButton()->isEnabled());

    printertest::SimProgram sim;
    QString error;
    const QJsonObject seed{
        {"advance", false},
        {"printStatus", 0},
        {"jobs", QJsonArray{QJsonObject{{"status", "printing"}, {"modelId", "bracket"}, {"totalLayer", 120},
                                        {"printedLayer", 30}, {"estimateTime", 3725}},
                            QJsonObject{{"status", "waiting"}, {"modelId", "gear"}},
                            QJsonObject{{"status", "waiting"}, {"modelId", "lid"}}}}};
    ASSERT_TRUE(sim.start(seed, {}, &error)) << error.toStdString();
    printertest::connectLink(sim.port());
    DatStatus status = UiStateMgr::inst().status;
    status.connected = true;
    status.configured = true;
    status.printer.name = "Bench";
    status.printer.ip = "127.0.0.1";
    UiStateMgr::inst().setStatus(status, nullptr);
    emit UiStateMgr::inst().connectedChanged(true, nullptr);
    EXPECT_TRUE(printer->renameButton()->isEnabled());
    EXPECT_TRUE(printer->stateButton()->isEnabled());

    // One page at a time: the queue replaces the printer page and reads the
    // printer's lists.
    side->printQueueButton()->click();
    ASSERT_TRUE(queue->isVisible());
    EXPECT_FALSE(printer->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->list(1)->count() == 2; }, uitest::kEventWaitMs));
    EXPECT_EQ(queue->row(1, 1)->nameLabel()->toolTip(), "lid");
    EXPECT_TRUE(queue->addButton()->isEnabled());

    // The running job's panel asks for the task panel: it opens beside the
    // queue.
    queue->printingGroup()->expandBox()->setChecked(true);
    com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->printingInfo()->headerWidget()->isVisible(); }, uitest::kEventWaitMs));
    QTest::mouseClick(queue->printingInfo(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QWidget* taskPanel = side->printTaskInfoWgt();
    ASSERT_TRUE(taskPanel->isVisible());
    EXPECT_EQ(taskPanel->x(), queue->geometry().right() + 11);
    EXPECT_EQ(taskPanel->height(), queue->height());
    uitest::saveArtefact(window.get(), QStringLiteral("app-printer-queue"));
    // A second request closes it again; the queue opens its printing group
    // in place of an open list.
    queue->group(1)->expandBox()->setChecked(true);
    queue->printingGroup()->expandBox()->setChecked(false);
    emit MainWndPtr::inst().emitShowPrintingWgt(true);
    EXPECT_FALSE(taskPanel->isVisible());
    EXPECT_TRUE(queue->printingGroup()->isOpen());
    EXPECT_FALSE(queue->group(1)->isOpen());
    EXPECT_TRUE(queue->isVisible());

    // A disconnect empties the queue and leaves the printer page's settings only.
    printertest::disconnectLink();
    UiStateMgr::inst().setStatus(DatStatus(), nullptr);
    emit UiStateMgr::inst().connectedChanged(false, nullptr);
    EXPECT_EQ(queue->list(1)->count(), 0);
    EXPECT_FALSE(queue->addButton()->isEnabled());
    side->printerButton()->click();
    EXPECT_TRUE(printer->isVisible());
    EXPECT_FALSE(taskPanel->isVisible());
    EXPECT_FALSE(printer->renameButton()->isEnabled());
}

} // namespace
