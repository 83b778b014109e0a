// The current job panel of the print queue page: its time text and ink
// check by table, and against a simulated printer.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "printer/PrintingInfoWgt.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Checks the current job panel on three levels. The static functions timeText and shortInks run
// through tables without a panel; a fixture then writes states into the shared ComDatMgr cache and
// calls the panel's update slots by hand, without a link; the last test lets a simulated printer
// deliver such data over the link. The cache and UiStateMgr are singletons, so a test that fills
// them has to empty them again, or the next one starts with a stale job. A dialog opened inside a
// call blocks that call, so its answer is armed beforehand.
TEST(CurrentJob, TimeTextInMinutesOrHours)
{
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut to whole minutes, not rounded: 3725.7 is one hour plus 125.7 s, shown as 2
    // minutes. The cut goes towards zero, so -3700 leaves -100 s and reads -1 H -1 M. Hours do not
    // roll over into days.
    for (const Case& c : {Case{0, "0 M"}, Case{59, "0 M"}, Case{3599, "59 M"}, Case{3600, "1 H 0 M"}, Case{3725.7f, "1 H 2 M"},
                          Case{360000, "100 H 0 M"}, Case{-3700, "-1 H -1 M"}})
        EXPECT_EQ(PrintingInfoWgt::timeText(c.seconds), c.text) << c.seconds;
}

// The limit defaults to 1000 here instead of inkBox's 50, so that the weight alone decides unless
// a case sets a limit. With 50, the box of 71 g in "half done, enough" would come out short
// against a need of 70 g.
com::material_t box(int index, double current, double limit = 1000)
{
    return printertest::inkBox(index, current, limit);
}

TEST(CurrentJob, InkShortageTable)
{
    struct Case {
        const char* name;
        int printStatus, total, printed;
        QVector<float> inks;  // C, M, Y, K, W, clear, support
        QVector<com::material_t> boxes;
        QStringList shortInks;
    };
    const QVector<float> cyan011{0.011f, 0, 0, 0, 0, 0, 0};
    // An ink is short when its remaining need plus a reserve exceeds the box's weight or its
    // limit. The need is the job's amount times r, the share of layers still to print: 100 g at 50
    // of 100 layers is 50 g, plus 20 g reserve makes 70, so 69 g fails and 71 g passes. A total of
    // 0 layers counts the job in full. White keeps 30 g, so 1 g needs 31 and 30.5 is short. A list
    // without exactly seven amounts is not checked.
    const Case cases[] = {
        {"0.01 g is never short", 0, 100, 0, {0.01f, 0, 0, 0, 0, 0, 0}, {box(2, 20)}, {}},
        {"0.011 g against 20 g of cyan", 0, 0, 0, cyan011, {box(2, 20)}, {"Cyan"}},
        {"0.011 g against 20.02 g", 0, 0, 0, cyan011, {box(2, 20.02)}, {}},
        {"the box's limit counts too", 0, 0, 0, cyan011, {box(2, 500, 20)}, {"Cyan"}},
        {"paused counts as printing", 1, 0, 0, cyan011, {box(2, 20)}, {"Cyan"}},
        {"finished checks nothing", 3, 0, 0, cyan011, {box(2, 20)}, {}},
        {"r 1 at the start", 0, 100, 0, {100, 0, 0, 0, 0, 0, 0}, {box(2, 119)}, {"Cyan"}},
        {"r 0 past the end: only the reserve", 0, 100, 150, {100, 0, 0, 0, 0, 0, 0}, {box(2, 21)}, {}},
        {"half done", 0, 100, 50, {100, 0, 0, 0, 0, 0, 0}, {box(2, 69)}, {"Cyan"}},
        {"half done, enough", 0, 100, 50, {100, 0, 0, 0, 0, 0, 0}, {box(2, 71)}, {}},
        {"six amounts", 0, 0, 0, {5, 0, 0, 0, 0, 0}, {box(2, 20)}, {}},
        {"eight amounts", 0, 0, 0, {5, 0, 0, 0, 0, 0, 0, 0}, {box(2, 20)}, {}},
        {"no box of the ink", 0, 0, 0, {0, 50, 0, 0, 0, 0, 0}, {box(2, 20)}, {}},
        {"a -1 box first stands for cyan", 0, 0, 0, {5, 0, 0, 0, 0, 0, 0}, {box(-1, 10), box(2, 900)}, {"Cyan"}},
        {"white needs 30 g in reserve", 0, 0, 0, {0, 0, 0, 0, 1, 0, 0}, {box(6, 30.5)}, {"White"}},
        {"two short, in ink order", 0, 0, 0, {1, 1, 1, 0, 0, 0, 0}, {box(0, 5), box(2, 5), box(1, 900)}, {"Cyan", "Yellow"}},
    };
    for (const Case& c : cases) {
        com::machine_status_t status;
        status.printStatus = c.printStatus;
        status.totalLayers = c.total;
        status.printedLayers = c.printed;
        com::print_file_info_t job;
        job.inkUsage = c.inks;
        EXPECT_EQ(PrintingInfoWgt::shortInks(status, c.boxes, &job), c.shortInks) << c.name;
    }
    com::machine_status_t printing;
    // Without a job record there is nothing to compare, so even a box with 1 g left gives an empty
    // list.
    EXPECT_TRUE(PrintingInfoWgt::shortInks(printing, {box(2, 1)}, nullptr).isEmpty());
}

class CurrentJobCache : public ::testing::Test
{
protected:
    // Runs while m_panel still exists. It resets the singletons directly and calls no panel slot,
    // so the panel is not told of the change.
    void TearDown() override
    {
        com::ComDatMgr& cache = *com::ComDatMgr::inst();
        cache.machineStatus.status = com::machine_status_t{};
        cache.printingInfo.info.reset();
        UiStateMgr::inst().setPrintingName(QString());
    }
    // The slot takes no argument: the panel reads the status from the cache, so the cache must be
    // written first.
    void setStatus(int printStatus)
    {
        com::ComDatMgr::inst()->machineStatus.status.printStatus = printStatus;
        m_panel.onMachineStatusUpdated();
    }
    PrintingInfoWgt m_panel;
};

TEST_F(CurrentJobCache, FinishedOrStandbyShowNoTask)
{
    // isVisible is true only for widgets whose parents are shown too, so the visibility checks
    // below need the panel on screen.
    m_panel.show();
    setStatus(0);
    EXPECT_TRUE(m_panel.hasJob());
    EXPECT_TRUE(m_panel.headerWidget()->isVisible());
    EXPECT_FALSE(m_panel.noTaskLabel()->isVisible());
    EXPECT_EQ(m_panel.height(), 98);
    auto job = std::make_shared<com::print_file_info_t>();
    job->modelName = "gear housing";
    job->estimateTime = 3599;
    com::ComDatMgr::inst()->printingInfo.info = job;
    m_panel.onPrintingInfoUpdated();
    EXPECT_EQ(UiStateMgr::inst().printingName, "gear housing");
    EXPECT_EQ(m_panel.timeLabel()->text(), "59 M");
    EXPECT_EQ(m_panel.nameLabel()->toolTip(), "gear housing");
    // The job record stays in the cache here; the status alone has to empty the panel, clear the
    // shared printing name and shrink the height from 98 to 58.
    setStatus(3);
    EXPECT_FALSE(m_panel.hasJob());
    EXPECT_FALSE(m_panel.headerWidget()->isVisible());
    EXPECT_TRUE(m_panel.noTaskLabel()->isVisible());
    EXPECT_EQ(m_panel.noTaskLabel()->text(), "No Printing Task");
    EXPECT_FALSE(m_panel.pauseButton()->isVisible());
    EXPECT_EQ(UiStateMgr::inst().printingName, "");
    EXPECT_EQ(m_panel.height(), 58);
}

TEST_F(CurrentJobCache, APauseByThePrinterWarnsOnceOnlyWhileThePanelIsHidden)
{
    setStatus(0);  // hidden panel
    // The warning opens and closes inside setStatus(1), which is why `seen` can be checked right
    // after it without a wait.
    auto warned = uitest::answerNextModal("OK");
    setStatus(1);
    EXPECT_TRUE(warned->seen);
    EXPECT_EQ(warned->text, "Printing has been paused, please check at the printer!");
    auto again = uitest::answerNextModal("OK", 300);
    // Status 1 again is no change from printing to paused, so no second warning may come. The wait
    // keeps the event loop running, so that a dialog opening late would be noticed too.
    setStatus(1);
    QTest::qWait(400);
    EXPECT_FALSE(again->seen);

    m_panel.show();
    // Going back to 0 makes the next 1 a fresh pause; the visible panel is then the one difference
    // from the first warning.
    setStatus(0);
    auto shown = uitest::answerNextModal("OK", 300);
    setStatus(1);
    QTest::qWait(400);
    EXPECT_FALSE(shown->seen);
    EXPECT_FALSE(m_panel.pauseButton()->isEnabled());
}

TEST_F(CurrentJobCache, DetailsBeforeAnyRecordWarn)
{
    // Relies on the cache holding no job record, which the fixture's TearDown sees to after each
    // of its tests.
    auto warned = uitest::answerNextModal("OK");
    m_panel.onShowDetails();
    EXPECT_TRUE(warned->seen);
    EXPECT_EQ(warned->text, "Get task details failed!");
}

// The simulator's cyan at 20 g under a job that needs cyan; pause and abort.
TEST(CurrentJobLive, ShortInkPauseAndAbortAgainstThePrinter)
{
    comsim::PrinterSim sim;
    // With 30 of 120 layers done, 0.75 of the 12 g of cyan is still needed: 9 g plus the reserve
    // of 20 makes 29, more than the 20 g set below.
    const QJsonObject seed{{"advance", false}, {"printStatus", 0},
                           {"jobs", QJsonArray{QJsonObject{{"status", "printing"}, {"modelId", "bracket"}, {"totalLayer", 120},
                                                           {"printedLayer", 30}, {"estimateTime", 3725},
                                                           {"inks", QJsonArray{12.0, 0, 0, 0, 0, 0, 0}}}}}};
    QString error;
    ASSERT_TRUE(sim.loadSeed(seed, QString(), &error)) << error.toStdString();
    sim.setInkWeight(2, 20.0);  // box 2 is cyan
    ASSERT_TRUE(sim.start());
    PrintingInfoWgt panel;
    panel.show();
    printertest::connectLink(sim.port());
    com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
    // The icon needs the status, the boxes and the job record together, so once it shows, the time
    // and name can be read without another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.warningIcon()->isVisible(); }, uitest::kEventWaitMs));
    EXPECT_EQ(panel.timeLabel()->text(), "1 H 2 M");
    EXPECT_EQ(panel.nameLabel()->toolTip(), "bracket");
    uitest::saveArtefact(&panel, "printer-current-job");

    QSignalSpy printingPage(&MainWndPtr::inst(), &MainWndPtr::emitShowPrintingWgt);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    ASSERT_EQ(printingPage.count(), 1);
    // takeFirst also empties the spy, so the count of 1 after the abort is the abort's own signal.
    EXPECT_TRUE(printingPage.takeFirst()[0].toBool());

    auto yes = uitest::answerNextModal("Yes");
    QTest::mouseClick(panel.pauseButton(), Qt::LeftButton);
    // The result dialog comes with the printer's answer, after the click has returned, so its
    // answer is armed only now, once the Yes for the confirmation has been used.
    auto paused = uitest::answerNextModal("OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return paused->seen; }, uitest::kEventWaitMs));
    // Pause and abort travel under the same command number: one request after the pause, two after
    // the abort.
    EXPECT_EQ(sim.requestCount(0x903), 1);
    EXPECT_EQ(sim.printStatus(), 1);

    yes = uitest::answerNextModal("Yes");
    QTest::mouseClick(panel.abortButton(), Qt::LeftButton);
    auto aborted = uitest::answerNextModal("OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(aborted->text, "The task has been aborted!");
    EXPECT_EQ(sim.requestCount(0x903), 2);
    ASSERT_EQ(printingPage.count(), 1);
    EXPECT_FALSE(printingPage.takeFirst()[0].toBool());
    EXPECT_TRUE(panel.pauseButton()->isEnabled());
    EXPECT_TRUE(panel.abortButton()->isEnabled());

    // The next status reports standby: the panel empties.
    com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.hasJob(); }, uitest::kEventWaitMs));
    // This test has no fixture to clean up for it. The link goes down first, so that no late
    // answer refills the cache after it is cleared.
    printertest::disconnectLink();
    com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
    com::ComDatMgr::inst()->printingInfo.info.reset();
}

} // namespace
