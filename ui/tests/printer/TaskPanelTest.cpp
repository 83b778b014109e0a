// The printer task panel: the overview table, the ink rows, and both
// following a simulated printer through the link's cache.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/UiStateMgr.h"
#include "printer/PrintTaskInfoWgt.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Row indices for valueLabel(), from 0 to 5. They must follow the order of the rows in the table.
enum { Name, Pattern, Wrap, Time, Layers, Size };

// Builds a task whose state and layers vary while the rest stays fixed, so tests can expect exact
// texts: 3725.9 seconds shows as "1 H 2 M" and the volume as "10.00*20.50*3.00".
com::print_file_info_ptr_t task(int status, int printed, int total)
{
    auto t = std::make_shared<com::print_file_info_t>();
    t->taskStatus = status;
    t->printedLayer = printed;
    t->totalLayer = total;
    t->modelName = "vase";
    t->modeStyle = "Standard";
    t->wrap = 2;
    t->estimateTime = 3725.9f;
    t->volumeX = 10.0f;
    t->volumeY = 20.5f;
    t->volumeZ = 3.0f;
    return t;
}

// The widgets read the print status from the program-wide ComDatMgr cache, so it is set to 0
// before and after each test. Tests that fill other parts of the cache clear those themselves.
class TaskPanel : public ::testing::Test
{
protected:
    void SetUp() override { com::ComDatMgr::inst()->machineStatus.status.printStatus = 0; }
    void TearDown() override { com::ComDatMgr::inst()->machineStatus.status.printStatus = 0; }
};

TEST_F(TaskPanel, StartsEmpty)
{
    PrintTaskInfoWgt panel;
    panel.setFixedHeight(1000);
    // isVisible() is false for any child of a hidden window, so without this the two visibility
    // checks below would prove nothing.
    panel.show();
    PrintTaskOverviewWgt& o = *panel.overview();
    EXPECT_EQ(o.stateLabel()->text(), "No progress");
    EXPECT_FALSE(o.percentLabel()->isVisible());
    EXPECT_FALSE(o.layerLabel()->isVisible());
    EXPECT_EQ(o.progressBar()->value(), 0);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(o.valueLabel(row)->text(), "-") << row;
    for (int ink = 0; ink < 7; ++ink)
        EXPECT_EQ(panel.inks()->row(InkType(ink))->valueLabel()->text(), "-") << ink;
    // Its own width, or what its seven ink columns need where that is more.
    EXPECT_EQ(panel.width(), std::max(480, panel.inks()->leastWidth() + 40));
}

// A panel lower than what it shows closes its gaps up before it scrolls,
// and opens them again when it is given the height.
TEST_F(TaskPanel, ALowPanelClosesItsGapsBeforeItScrolls)
{
    PrintTaskInfoWgt panel;
    panel.setFixedHeight(1000);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(panel.gapScale(), 1.0);
    auto* area = panel.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // Measured while the scale is still 1.0, so it is the full height the content asks for before
    // any gap closes.
    const int whole = area->widget()->minimumSizeHint().height();
    // 40 pixels less than it takes with its gaps whole.
    panel.setFixedHeight(whole - 40);
    QCoreApplication::processEvents();
    // Changed gaps post layout requests. Delivering them here, between two rounds of event
    // handling, makes sure the size hint read below belongs to the new gaps.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_LT(panel.gapScale(), 1.0);
    // The checks expect the scale to go no lower than 0.3. The 40 missing pixels must be won above
    // that limit, as the scroll bar has to stay hidden.
    EXPECT_GE(panel.gapScale(), 0.3);
    EXPECT_LE(area->widget()->minimumSizeHint().height(), panel.height());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    panel.setFixedHeight(1000);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(panel.gapScale(), 1.0);
}

// Beside the print queue the panel may have less room than its values and
// ink columns need: it stays within the room and scrolls sideways to them,
// and takes its own width again when the room comes back.
TEST_F(TaskPanel, ANarrowRoomScrollsSideways)
{
    PrintTaskInfoWgt panel;
    panel.setFixedHeight(1000);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The rows are filled first, so the needed width is that of real values and not of the "-"
    // placeholders.
    panel.overview()->updateTaskOverview(task(com::FILE_STATE_PRINTING, 10, 40));
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    settle();
    const int own = panel.width();
    auto* area = panel.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const int needed = area->widget()->minimumSizeHint().width();
    // If the content fitted into 250 pixels there would be nothing to scroll and the checks below
    // would mean nothing.
    ASSERT_GT(needed, 250);
    panel.setRoom(250);
    settle();
    EXPECT_EQ(panel.width(), 250);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    // Only the panel shrinks; the content keeps its needed width and the viewport shows a part of
    // it.
    EXPECT_GE(area->widget()->width(), needed);
    // The last ink column and the widest value, scrolled to, show whole.
    QWidget* far[] = {panel.inks()->row(InkWhite), panel.overview()->valueLabel(Size)};
    for (QWidget* w : far) {
        area->ensureWidgetVisible(w, 0, 0);
        QCoreApplication::processEvents();
        // The viewport and the widget have different parents, so both rectangles are taken to
        // global coordinates before they are compared.
        const QRect shown(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
        EXPECT_TRUE(shown.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
    }
    // The room is an upper limit, not a width to fill: given 2000, the panel returns to its own
    // width.
    panel.setRoom(2000);
    settle();
    EXPECT_EQ(panel.width(), own);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}

TEST_F(TaskPanel, ShowsATaskByItsState)
{
    // One row gives the task's state and layers with the machine's print status, then the expected
    // display. row5 is the Layers value, the fifth row counted from one but index 4 in the enum.
    struct Case {
        const char* name;
        int status, printed, total, printStatus;
        const char* state;
        const char* percent;
        const char* layers;  // nullptr: hidden
        int bar;
        const char* row5;
    };
    // The heading depends on both states: task status 0 reads "Printing:" with print status 0 but
    // "Printing Paused:" with 1. The percentage is printed over total, so 30 of 120 gives 25.
    const Case cases[] = {
        {"printing", 0, 30, 120, 0, "Printing:", "25%", "30/120 Layers", 25, "30/120"},
        {"paused", 0, 30, 120, 1, "Printing Paused:", "25%", "30/120 Layers", 25, "30/120"},
        {"waiting", 1, 0, 200, -1, "Waiting:", "0%", "0/200 Layers", 0, "0/200"},
        {"finished", 2, 80, 80, 3, "Finished:", "100%", nullptr, 100, "80/80"},
        {"aborted", 5, 10, 40, -1, "Aborted:", "25%", "10/40 Layers", 25, "10/40"},
        // No layers means no progress, never a division by zero.
        {"printing without layers", 0, 0, 0, 0, "Printing:", "0%", "0/0 Layers", 0, "0/0"},
    };
    // One widget goes through all the cases, so each must also undo what the last one left:
    // "aborted" has to bring back the layer label that "finished" hid.
    PrintTaskOverviewWgt overview;
    overview.show();
    for (const Case& c : cases) {
        // Set before the update, which reads the print status from the cache.
        com::ComDatMgr::inst()->machineStatus.status.printStatus = c.printStatus;
        overview.updateTaskOverview(task(c.status, c.printed, c.total));
        EXPECT_EQ(overview.stateLabel()->text(), c.state) << c.name;
        EXPECT_EQ(overview.percentLabel()->text(), c.percent) << c.name;
        EXPECT_EQ(overview.layerLabel()->isVisible(), c.layers != nullptr) << c.name;
        if (c.layers) {
            EXPECT_EQ(overview.layerLabel()->text(), c.layers) << c.name;
        }
        EXPECT_EQ(overview.progressBar()->value(), c.bar) << c.name;
        EXPECT_EQ(overview.valueLabel(Layers)->text(), c.row5) << c.name;
    }
    // An unknown state leaves the header as it was.
    overview.updateTaskOverview(task(9, 1, 2));
    // This heading is left from the last case in the table, so that case must stay one that shows
    // "Printing:".
    EXPECT_EQ(overview.stateLabel()->text(), "Printing:");
    // A null task is ignored: the rows keep the values of the task before it.
    overview.updateTaskOverview(nullptr);
    EXPECT_EQ(overview.valueLabel(Name)->text(), "vase");
}

TEST_F(TaskPanel, RowsFormatTimePolishingAndSize)
{
    PrintTaskOverviewWgt overview;
    auto t = task(0, 1, 2);
    overview.updateTaskOverview(t);
    EXPECT_EQ(overview.valueLabel(Pattern)->text(), "Standard");
    // 3725.9 seconds are one hour and 125.9 seconds, thus two full minutes; the remaining seconds
    // are dropped.
    EXPECT_EQ(overview.valueLabel(Time)->text(), "1 H 2 M");
    EXPECT_EQ(overview.valueLabel(Size)->text(), "10.00*20.50*3.00");
    struct WrapCase {
        int wrap;
        const char* text;
    };
    // 0 and 2 have texts of their own; any other value tried, even the unknown 7, reads "Open
    // All".
    for (const WrapCase& w : {WrapCase{0, "Partially Open"}, WrapCase{2, "Close"}, WrapCase{1, "Open All"}, WrapCase{7, "Open All"}}) {
        t->wrap = w.wrap;
        overview.updateTaskOverview(t);
        EXPECT_EQ(overview.valueLabel(Wrap)->text(), w.text) << w.wrap;
    }
    // Minutes are cut off, not rounded, so 59 seconds give 0. Hours are not turned into days, so
    // 100 stays 100.
    EXPECT_EQ(PrintTaskOverviewWgt::hoursMinutes(59.0f), "0 H 0 M");
    EXPECT_EQ(PrintTaskOverviewWgt::hoursMinutes(3600.0f * 100), "100 H 0 M");
}

TEST_F(TaskPanel, ALongNameIsElidedInTheMiddleWithTheFullNameAsTip)
{
    PrintTaskOverviewWgt overview;
    auto t = task(0, 1, 2);
    // Sixty wide letters are meant to overflow the label, and the distinct ending shows that the
    // cut falls before the end of the name.
    t->modelName = QString(60, QLatin1Char('w')) + "-end";
    overview.updateTaskOverview(t);
    const QString shown = overview.valueLabel(Name)->text();
    EXPECT_NE(shown, t->modelName);
    // Where the cut falls depends on the font, so only the ellipsis and the ending are checked,
    // not the whole text.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.endsWith("end"));
    EXPECT_EQ(overview.valueLabel(Name)->toolTip(), t->modelName);
    t->modelName = "short";
    overview.updateTaskOverview(t);
    EXPECT_EQ(overview.valueLabel(Name)->text(), "short");
    // The tip has to follow the name even when nothing is elided, or the long name would linger in
    // it.
    EXPECT_EQ(overview.valueLabel(Name)->toolTip(), "short");
}

TEST_F(TaskPanel, InkRowsTakeTheBoxesByChannel)
{
    InkRemainingWgt inks;
    auto box = [](int index, double grams) { return printertest::inkBox(index, grams); };
    com::ComDatMgr& cache = *com::ComDatMgr::inst();
    // Box 2 is cyan; a later box of the same channel wins; 7 and -1 are no inks.
    cache.materialBox.boxes = {box(-1, 5), box(2, 300), box(7, 9), box(0, 120), box(2, 20)};
    inks.onMaterialBoxChanged();
    EXPECT_EQ(inks.row(InkCyan)->valueLabel()->text(), "20.0");
    EXPECT_EQ(inks.row(InkYellow)->valueLabel()->text(), "120.0");
    // No box came for this channel, so its row keeps the placeholder.
    EXPECT_EQ(inks.row(InkMagenta)->valueLabel()->text(), "-");
    inks.onConnectChanged(true);
    EXPECT_EQ(inks.row(InkCyan)->valueLabel()->text(), "20.0");
    // The boxes are still in the cache here, so the disconnect itself must blank the rows.
    inks.onConnectChanged(false);
    for (int ink = 0; ink < 7; ++ink)
        EXPECT_EQ(inks.row(InkType(ink))->valueLabel()->text(), "-") << ink;
    cache.materialBox.boxes.clear();
}

TEST_F(TaskPanel, NewInfoAfterTheJobEndedKeepsTheDisplay)
{
    PrintTaskOverviewWgt overview;
    overview.show();
    com::ComDatMgr& cache = *com::ComDatMgr::inst();
    cache.printingInfo.info = task(0, 30, 120);
    cache.machineStatus.status.printStatus = 0;
    overview.onPrintingInfoUpdated();
    EXPECT_EQ(overview.percentLabel()->text(), "25%");
    // This would read 50%, but print status 3 says the job has ended, so the update is dropped and
    // 25% stays.
    cache.printingInfo.info = task(0, 60, 120);
    cache.machineStatus.status.printStatus = 3;
    overview.onPrintingInfoUpdated();
    EXPECT_EQ(overview.percentLabel()->text(), "25%");
    // With print status -1 the machine status update, not the printing info, empties the display.
    cache.machineStatus.status.printStatus = -1;
    overview.onMachineStatusUpdated();
    EXPECT_EQ(overview.stateLabel()->text(), "No progress");
    // The cache outlives the test, so the task is taken out again.
    cache.printingInfo.info.reset();
}

// The panel follows a real printer through the link: its running job, its
// inks, and a disconnect that empties both.
TEST_F(TaskPanel, FollowsTheSimulatedPrinter)
{
    comsim::PrinterSim sim;
    ASSERT_TRUE(sim.start());
    // Chosen for known texts: 30 of 120 layers is 25%, 3725 seconds is "1 H 2 M" and wrap 1 is
    // "Open All".
    QJsonObject seed{{"advance", false}, {"printStatus", 0},
                     {"jobs", QJsonArray{QJsonObject{{"status", "printing"}, {"modelId", "gear housing"}, {"totalLayer", 120},
                                                     {"printedLayer", 30}, {"estimateTime", 3725}, {"wrap", 1}}}}};
    QString error;
    ASSERT_TRUE(sim.loadSeed(seed, QString(), &error)) << error.toStdString();
    // Channel 2 is cyan, read back below as "20.0".
    sim.setInkWeight(2, 20.0);

    // Built before the link connects, so that it is already there when the first answers arrive.
    PrintTaskInfoWgt panel;
    panel.show();
    printertest::connectLink(sim.port());
    com::ComMgr* link = com::ComMgr::inst();
    // The commands are only queued here; their answers arrive later, hence the waits below.
    link->putCmd(new com::ComGetMachineStatus, 3, false);
    link->putCmd(new com::ComGetPrintingInfo, 3, false);
    link->putCmd(new com::ComGetMaterialBox, 3, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.overview()->percentLabel()->text() == "25%"; }, uitest::kEventWaitMs));
    // The inks come in an answer of their own. Once yellow has a value the boxes are in, so cyan
    // can be checked without another wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.inks()->row(InkYellow)->valueLabel()->text() != "-"; }, uitest::kEventWaitMs));
    EXPECT_EQ(panel.overview()->stateLabel()->text(), "Printing:");
    EXPECT_EQ(panel.overview()->valueLabel(Name)->text(), "gear housing");
    EXPECT_EQ(panel.overview()->valueLabel(Wrap)->text(), "Open All");
    EXPECT_EQ(panel.overview()->valueLabel(Time)->text(), "1 H 2 M");
    EXPECT_EQ(panel.inks()->row(InkCyan)->valueLabel()->text(), "20.0");
    panel.resize(panel.width(), 560);
    uitest::saveArtefact(&panel, "printer-task-panel");

    printertest::disconnectLink();
    // There is no wait here: the panel must already be empty when disconnectLink returns.
    EXPECT_EQ(panel.overview()->stateLabel()->text(), "No progress");
    EXPECT_EQ(panel.inks()->row(InkCyan)->valueLabel()->text(), "-");
}

} // namespace
