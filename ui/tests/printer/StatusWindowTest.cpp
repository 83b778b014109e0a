// The printer status window and its dialogs, by table and against a
// simulated printer on 127.0.0.1.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/UiStateMgr.h"
#include "printer/PrinterInfoWgt.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// The text splits into a type before the space, a version up to the last "." and a date after it.
// If one of these pieces is missing, the whole trimmed text becomes the type, and version and date
// come from uiVer and updateTime.
TEST(PrinterDetails, VersionTextGivesTypeVersionAndDate)
{
    struct Case {
        const char* printerVer;
        const char* type;
        const char* version;
        const char* date;  // nullptr: the update time's date
    };
    // The last part is read as two digits each of year, month and day: 230213 gives 2023-02-13.
    // What is no valid date is shown unchanged, not dropped.
    const Case cases[] = {
        {"TS270 1.2.3.230213", "TS270", "1.2.3", "2023-02-13"},
        {"  TS270 1.2.3.230213 ", "TS270", "1.2.3", "2023-02-13"},
        {"TS270 1.2.3.231399", "TS270", "1.2.3", "231399"},  // month 13: shown as it is
        {"TS270 1.2.3.23021a", "TS270", "1.2.3", "23021a"},
        {"TS270 1.2.3.beta", "TS270", "1.2.3", "beta"},
        {"TS270", "TS270", "9.9.9", nullptr},         // no space
        {"TS270 1.2.3.", "TS270 1.2.3.", "9.9.9", nullptr},  // the last "." ends the text
        {"TS270 .230213", "TS270 .230213", "9.9.9", nullptr},  // nothing between space and "."
    };
    for (const Case& c : cases) {
        com::machine_status_t status;
        status.printerVer = c.printerVer;
        // Differs from the versions in the table, so a result of 9.9.9 can only be the fallback.
        status.uiVer = "9.9.9";
        status.updateTime = 1767225600;
        const PrinterVersionText text = parsePrinterVersion(status);
        EXPECT_EQ(text.type, c.type) << c.printerVer;
        EXPECT_EQ(text.version, c.version) << c.printerVer;
        // Formatted here in local time instead of written out, so the test passes in any time
        // zone.
        const QString date = c.date ? QString(c.date) : QDateTime::fromSecsSinceEpoch(1767225600).toString("yyyy-MM-dd hh:mm");
        EXPECT_EQ(text.date, date) << c.printerVer;
    }
}

TEST(PrinterDetails, TimesOfUsageAndOfTheRunningJob)
{
    // Hours, minutes and seconds without leading zeros: 3725 is 3600 + 2 * 60 + 5. Hours do not
    // roll over into days, so 360000 gives 100.
    EXPECT_EQ(usageTimeText(3725), "1:2:5");
    EXPECT_EQ(usageTimeText(0), "0:0:0");
    EXPECT_EQ(usageTimeText(360000), "100:0:0");
    struct Case {
        float seconds;
        const char* text;
    };
    // The job time is padded to two digits and drops the seconds instead of rounding: 59 seconds
    // are still 00:00, and 3725 are 01:02.
    for (const Case& c : {Case{0, "00:00"}, Case{59, "00:00"}, Case{3725, "01:02"}, Case{36000, "10:00"}, Case{360000, "100:00"}})
        EXPECT_EQ(PrinterPrintingWgt::timeText(c.seconds), c.text) << c.seconds;
}

// Changes two fields in a copy of the shared status and passes it through setStatus(), so that
// open windows follow. The state outlives the test, which is why users of this helper end by
// setting -1 and disconnected.
void setPrintStatus(int printStatus, bool connected = true)
{
    DatStatus status = UiStateMgr::inst().status;
    status.printer.printStatus = printStatus;
    status.connected = connected;
    UiStateMgr::inst().setStatus(status, nullptr);
}

TEST(StatusWindow, FollowsThePrintStatus)
{
    PrinterInfoWgt window(nullptr);
    window.show();
    struct Case {
        int printStatus;
        const char* text;  // nullptr: unchanged
        const char* colour;
        int page;
    };
    // The order of the rows matters, because one window goes through all of them. A row without a
    // text expects the label left by the row before: 2 still shows "Printing Paused" and 7 still
    // shows "Printing Finished", although colour and page are set anew.
    const Case cases[] = {
        {-1, "Standby: Waiting for Printing", "#ffaa00", 0},
        {0, nullptr, "#000000", 1},  // before any job record
        {1, "Printing Paused", "#000000", 1},
        {2, nullptr, "#000000", 0},
        {3, "Printing Finished", "#000000", 0},
        {7, nullptr, "#000000", 0},
    };
    QString previous;
    for (const Case& c : cases) {
        setPrintStatus(c.printStatus);
        const QString expected = c.text ? QString(c.text) : previous;
        EXPECT_EQ(window.stateLabel()->text(), expected) << c.printStatus;
        EXPECT_TRUE(window.stateLabel()->styleSheet().contains(c.colour)) << c.printStatus;
        EXPECT_EQ(window.pages()->currentIndex(), c.page) << c.printStatus;
        previous = window.stateLabel()->text();
    }
    EXPECT_EQ(window.windowTitle(), "Printer Status");
    EXPECT_EQ(window.initPage()->textLabel()->text(), "There is currently no print data available!");
    setPrintStatus(-1, false);
}

TEST(StatusWindow, UsageDialogFollowsEveryUsageReply)
{
    // The window is never shown: its usage dialog must take in replies while hidden too.
    PrinterInfoWgt window(nullptr);
    PrinterInfoUsageDlg& usage = *window.usageDlg();
    com::machine_usage_t figures;
    figures.totalRunTime = 3725;
    figures.totalPrintTime = 59;
    figures.lastRestartTime = 1767225600;
    // The seven amounts fill rows 3 to 9, between the three times in rows 0 to 2 and the layer
    // count in row 10.
    figures.inkUsage = {12.5f, 1, 2, 3, 4, 5, 6};
    figures.printedLayer = 4321;
    figures.remainingStore = 512;
    // The figures are stored before the signal goes out, since the signal carries none and the
    // dialog has to read them from here.
    UiStateMgr::inst().machineUsage = figures;
    emit UiStateMgr::inst().machineUsageChanged();
    EXPECT_EQ(usage.value(0)->text(), "1:2:5");
    EXPECT_EQ(usage.value(1)->text(), "0:0:59");
    EXPECT_EQ(usage.value(2)->text(), QDateTime::fromSecsSinceEpoch(1767225600).toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(usage.value(3)->text(), "12.50");
    EXPECT_EQ(usage.value(10)->text(), "4321");
    EXPECT_EQ(usage.value(11)->text(), "512M");
    // A reply without the seven ink amounts leaves the ink rows alone.
    figures.inkUsage = {1, 2};
    // Changed in the same reply to show that only the ink rows are skipped: the layer count still
    // moves to 5000.
    figures.printedLayer = 5000;
    UiStateMgr::inst().machineUsage = figures;
    emit UiStateMgr::inst().machineUsageChanged();
    EXPECT_EQ(usage.value(3)->text(), "12.50");
    EXPECT_EQ(usage.value(10)->text(), "5000");
    // Shared by the whole process, so the figures are cleared for later tests.
    UiStateMgr::inst().machineUsage = com::machine_usage_t{};
}

TEST(StatusWindow, AgreementPageIsTheShippedOne)
{
    PrinterInfoLicenseDlg dialog(nullptr);
    // Only the end of the path is compared, which leaves the directory in front of it free. The
    // text checks that follow prove that the file was found and loaded, as a wrong path would
    // leave the document without them.
    EXPECT_TRUE(PrinterInfoLicenseDlg::licenseFile().endsWith("/license/Tessaro-License-en_US.html"))
        << PrinterInfoLicenseDlg::licenseFile().toStdString();
    EXPECT_TRUE(dialog.document()->toPlainText().contains("Tessaro Software License"));
    EXPECT_TRUE(dialog.document()->toPlainText().contains("Third-party software"));
    EXPECT_EQ(dialog.windowTitle(), "Software License");
}

// A printer with a running job: the window follows it, pauses and aborts it,
// and only the panel that sent a command answers its reply.
class StatusWindowLive : public ::testing::Test
{
protected:
    // The job stands at 30 of 120 layers, the 25% the tests wait for, and its 3725 seconds show as
    // 01:02. The tests count on it staying there. The print status is then set by hand, because
    // the window takes its state from UiStateMgr.
    void SetUp() override
    {
        QJsonObject seed{{"advance", false}, {"printStatus", 0},
                         {"jobs", QJsonArray{QJsonObject{{"status", "printing"}, {"modelId", "bracket-left"}, {"totalLayer", 120},
                                                         {"printedLayer", 30}, {"estimateTime", 3725}, {"modeStyle", "Standard"}},
                                             QJsonObject{{"status", "waiting"}, {"modelId", "next"}}}}};
        QString error;
        ASSERT_TRUE(m_sim.loadSeed(seed, QString(), &error)) << error.toStdString();
        ASSERT_TRUE(m_sim.start());
        printertest::connectLink(m_sim.port());
        setPrintStatus(0);
    }

    // The link goes first, then the shared status returns to standby, so that the next test does
    // not start with a running job.
    void TearDown() override
    {
        printertest::disconnectLink();
        setPrintStatus(-1, false);
    }

    // Asks for the status and the job figures and waits for the label, since the answers arrive
    // later through the event loop. Only the end of the label is compared, so the same call serves
    // "Printing...25%" and "Printing Paused...25%".
    void refresh(PrinterInfoWgt& window, const char* percent)
    {
        com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
        com::ComMgr::inst()->putCmd(new com::ComGetPrintingInfo, 3, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.stateLabel()->text().endsWith(percent); }, uitest::kEventWaitMs))
            << window.stateLabel()->text().toStdString();
    }

    comsim::PrinterSim m_sim;
};

TEST_F(StatusWindowLive, ShowsTheRunningJobAndPausesAndAbortsIt)
{
    PrinterInfoWgt window(nullptr);
    PrinterInfoWgt other(nullptr);  // a second sender of the same command, silent here
    window.show();
    refresh(window, "...25%");
    PrinterPrintingWgt& page = *window.printingPage();
    EXPECT_EQ(window.stateLabel()->text(), "Printing...25%");
    EXPECT_EQ(window.stateIcon(), ":/devState-printing");
    EXPECT_EQ(window.pages()->currentIndex(), 1);
    EXPECT_EQ(page.timeLabel()->text(), "01:02");
    EXPECT_EQ(page.layerLabel()->textLabel()->text(), "30/120");
    EXPECT_EQ(page.styleLabel()->textLabel()->text(), "Standard");
    EXPECT_EQ(page.fileName(), "bracket-left");
    EXPECT_EQ(page.progressBar()->value(), 25);
    EXPECT_TRUE(page.pauseButton()->isEnabled());
    QTest::qWait(50);  // the layout takes the new texts
    uitest::saveArtefact(&window, "printer-status-printing");

    // No to the question sends nothing.
    auto declined = uitest::answerNextModal("No");
    // The question is modal and is answered inside this call. The answer must therefore be armed
    // before it, and can be checked right after it.
    page.onPauseContinue();
    EXPECT_TRUE(declined->seen);
    EXPECT_EQ(declined->text, "Are you sure to pause printing?");
    EXPECT_EQ(page.pendingAction(), 0);

    auto asked = uitest::answerNextModal("Yes");
    page.onPauseContinue();
    EXPECT_TRUE(asked->seen);
    // The action stays pending until the printer replies, and Abort is locked meanwhile so that no
    // second command can overtake the first.
    EXPECT_EQ(page.pendingAction(), 1);
    EXPECT_FALSE(page.abortButton()->isEnabled());
    // Armed only now that the question is answered, so it meets the box that reports the reply.
    auto paused = uitest::answerNextModal("OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return paused->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(paused->text, "The task has been paused. Please check on the printer and restart the task!");
    // One request for two calls: the declined question sent nothing.
    EXPECT_EQ(m_sim.requestCount(0x903), 1);
    EXPECT_EQ(m_sim.lastRequest(0x903).value("action").toInt(), 1);
    EXPECT_EQ(m_sim.printStatus(), 1);
    // After a successful pause the job is restarted at the printer, as the box says, so Pause
    // stays locked and only Abort comes back.
    EXPECT_FALSE(page.pauseButton()->isEnabled());
    EXPECT_TRUE(page.abortButton()->isEnabled());
    // The second window receives the same reply but sent no command, so it has nothing pending and
    // must not react.
    EXPECT_EQ(other.printingPage()->pendingAction(), 0);

    // The paused state is put in by hand; the refresh then adds the percentage behind the new
    // text.
    setPrintStatus(1);
    refresh(window, "...25%");
    EXPECT_EQ(window.stateLabel()->text(), "Printing Paused...25%");

    asked = uitest::answerNextModal("Yes");
    page.onAbort();
    auto aborted = uitest::answerNextModal("OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(aborted->text, "The task has been aborted!");
    // Pause and abort share one command number, so the abort is the second request counted. Its
    // success also empties the panel, as checked next.
    EXPECT_EQ(m_sim.requestCount(0x903), 2);
    EXPECT_EQ(page.timeLabel()->text(), "00:00");
    EXPECT_EQ(page.layerLabel()->textLabel()->text(), "-/-");
    EXPECT_EQ(page.progressBar()->value(), 0);
    // No box of the other window waits.
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StatusWindowLive, AFailedPauseWarnsAndADisconnectClosesTheWindow)
{
    PrinterInfoWgt window(nullptr);
    window.show();
    refresh(window, "...25%");
    // The fault spoils the reply to the pause, which makes the panel report a failure.
    m_sim.injectFault(comsim::FaultRule{0x903, comsim::Fault::WrongCommandType, 0, 1});
    auto asked = uitest::answerNextModal("Yes");
    window.printingPage()->onPauseContinue();
    auto failed = uitest::answerNextModal("OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(failed->text, "Paused task failed!");
    // Unlike after a successful pause, both buttons return, so the user can try again.
    EXPECT_TRUE(window.printingPage()->pauseButton()->isEnabled());
    EXPECT_TRUE(window.printingPage()->abortButton()->isEnabled());

    com::ComMgr::inst()->disconnect();
    // The window closes by itself when the link goes, and its label and page fall back to standby,
    // ready for the next time it is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, uitest::kEventWaitMs));
    EXPECT_EQ(window.stateLabel()->text(), "Standby: Waiting for Printing");
    EXPECT_EQ(window.pages()->currentIndex(), 0);

    // Disconnected: a pause sends nothing and shows nothing after the question.
    asked = uitest::answerNextModal("Yes");
    window.printingPage()->onPauseContinue();
    // Nothing may stay pending here: without a link no reply would come to clear it, and the
    // buttons would remain locked.
    EXPECT_EQ(window.printingPage()->pendingAction(), 0);
    EXPECT_TRUE(window.printingPage()->pauseButton()->isEnabled());
}

TEST_F(StatusWindowLive, DetailsDialogReadsTheCachedStatus)
{
    PrinterInfoWgt window(nullptr);
    com::ComMgr::inst()->putCmd(new com::ComGetMachineStatus, 3, false);
    // The dialog is filled from the cached status when setPrinterDetails() is called, so the
    // answer must have reached the cache first. The address serves as the sign that it has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return com::ComDatMgr::inst()->machineStatus.status.macAddress == "02:00:5e:10:20:30"; }, uitest::kEventWaitMs));
    window.detailsDlg()->setPrinterDetails();
    EXPECT_EQ(window.detailsDlg()->value(0)->text(), "TS270");
    EXPECT_EQ(window.detailsDlg()->value(2)->text(), "02:00:5e:10:20:30");
    EXPECT_EQ(window.detailsDlg()->value(3)->text(), "1.9.0");
}

} // namespace
