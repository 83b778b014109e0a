// The connection dialog and its tabs: labels and steps, and a printer
// connected, configured from its saved choices and applied.
#include "FacadeFixture.h"
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/UiStateMgr.h"
#include "printer/ConnectDlg.h"
#include "EventWait.h"

#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

// Tabs open one at a time: a finished connection enables tab 1 and leaves tab 2 closed.
TEST(ConnectTabs, StartDisabledWithPlaceholderLabels)
{
    ConnectPrefTab tabs;
    EXPECT_EQ(tabs.tabText(0), "Not Connected\nPrinter");
    EXPECT_EQ(tabs.tabText(1), "Not Selected\nInk");
    EXPECT_EQ(tabs.tabText(2), "Not Selected\nPattern");
    EXPECT_EQ(tabs.tabText(3), "Not Selected\nStyle");
    EXPECT_TRUE(tabs.isTabEnabled(0));
    for (int tab = 1; tab < 4; ++tab)
        EXPECT_FALSE(tabs.isTabEnabled(tab)) << tab;
    EXPECT_FALSE(tabs.isAllSet());

    // A failed connection changes no tab and so emits nothing; the count of 1 further down comes
    // from the successful call alone.
    QSignalSpy enabled(&tabs, &ConnectPrefTab::tabEnableChanged);
    tabs.onConnectDone(false);
    EXPECT_FALSE(tabs.isTabEnabled(1));
    EXPECT_EQ(enabled.count(), 0);
    tabs.onConnectDone(true);
    EXPECT_TRUE(tabs.isTabEnabled(1));
    EXPECT_FALSE(tabs.isTabEnabled(2));
    EXPECT_EQ(enabled.count(), 1);

    tabs.onPrevStepClicked();
    EXPECT_EQ(tabs.currentIndex(), 0);
    // Jumps straight to the last tab to try that end: Next stays on 3 there, just as Prev stayed
    // on 0 at the first tab.
    tabs.setCurrentIndex(3);
    tabs.onNextStepClicked();
    EXPECT_EQ(tabs.currentIndex(), 3);

    tabs.setStyle(0.8f);
    tabs.show();
    // Four tabs of 128 pixels and the three gaps between them: 4 * 128 + 3 = 515.
    EXPECT_EQ(tabs.width(), 515);
    QTest::qWait(20);
    EXPECT_EQ(tabs.tabBar()->tabRect(0).width(), 128 + 1);  // the tab and its 1-pixel gap
    EXPECT_EQ(tabs.tabBar()->tabRect(0).height(), 48);
}

// While Apply is disabled, Return must not click it, and Escape must not close the dialog. The
// second half moves between connected, disconnected and last tab to check the step buttons.
TEST(ConnectDialog, StepButtonsAndKeys)
{
    ConnectDlg dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Connect Printer");
    EXPECT_FALSE(dialog.prevButton()->isVisible());
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    EXPECT_EQ(dialog.nextButton()->text(), "Next Step >");
    EXPECT_EQ(dialog.prevButton()->text(), "< Prev Step");

    QSignalSpy applied(dialog.applyButton(), &QPushButton::clicked);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    dialog.onConnectDone(true);
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    dialog.onDisconnectDone();
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    // On the last tab Next is hidden as well as disabled, and Prev, hidden on the first tab, comes
    // into view.
    dialog.prefTab()->setCurrentIndex(3);
    EXPECT_FALSE(dialog.nextButton()->isVisible());
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    EXPECT_TRUE(dialog.prevButton()->isVisible());
    EXPECT_TRUE(dialog.prevButton()->isEnabled());
}

// A printer whose saved pattern and style are among its options: connecting
// its cell preselects both, Apply stores them on the printer, sets the
// scene's ratios from the 120/100/80 style and closes the dialog.
TEST(ConnectDialog, ConnectConfigureAndApply)
{
    comsim::PrinterSim sim;
    // The saved styleName matches the second style in the list, so a page that simply took the
    // first would show "Standard" and fail.
    const QJsonObject seed{
        {"precisionName", "XHD"}, {"styleName", "Tall"}, {"printStatus", -1}, {"jobs", QJsonArray{}},
        {"styles", QJsonArray{QJsonObject{{"styleId", 1}, {"styleName", "Standard"}, {"xScaleRatio", 100.0}, {"yScaleRatio", 100.0},
                                          {"zScaleRatio", 100.0}},
                              QJsonObject{{"styleId", 2}, {"styleName", "Tall"}, {"xScaleRatio", 120.0}, {"yScaleRatio", 100.0},
                                          {"zScaleRatio", 80.0}}}}};
    QString error;
    ASSERT_TRUE(sim.loadSeed(seed, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(sim.start());

    ConnectDlg dialog(nullptr);
    dialog.show();
    com::machine_info_t found;
    found.ip = "127.0.0.1";
    found.port = sim.port();
    found.type = "TS270";
    found.name = "Studio";
    found.mac = "02:00:5e:10:20:30";
    // The printer is handed to the page directly, so no network search is involved; the port is
    // the one the simulator got when it started.
    dialog.prefTab()->machinePage()->showPrinters({found});
    // The cast is unchecked and relies on cell 0 being the machine cell made by the line above.
    static_cast<TableWidgetItemMachine*>(dialog.prefTab()->machinePage()->cells()[0])->connectMac();
    // Apply becomes enabled only after the link is up and the ink, pattern and style have
    // followed, so this one wait covers the whole chain. On failure the two labels show how far it
    // got.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.applyButton()->isEnabled(); }, uitest::kEventWaitMs))
        << dialog.prefTab()->tabText(2).toStdString() << " / " << dialog.prefTab()->tabText(3).toStdString();
    ConnectPrefTab& tabs = *dialog.prefTab();
    EXPECT_TRUE(tabs.isTabEnabled(1));
    EXPECT_EQ(tabs.tabText(0), "Studio\nPrinter");
    EXPECT_EQ(tabs.tabText(1), "ZQ0000\nInk");
    EXPECT_EQ(tabs.tabText(2), "XHD\nPattern");
    EXPECT_EQ(tabs.tabText(3), "Tall\nStyle");
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    // Besides taking the pictures, the loop leaves the last tab current when Return is pressed
    // below.
    for (int tab = 0; tab < 4; ++tab) {
        tabs.setCurrentIndex(tab);
        QTest::qWait(30);
        uitest::saveArtefact(&dialog, QString("printer-wizard-tab%1").arg(tab));
    }

    // Empties the log, because preselecting the style may already have set the scene's ratios;
    // what is found later belongs to Apply.
    facadetest::managers().log.take();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    bool scaled = false;
    for (const std::string& line : facadetest::managers().log.take())
        scaled = scaled || line.rfind("setScaleRatio(1.2,1,0.8", 0) == 0;
    EXPECT_TRUE(scaled);
    // The choices travel over the link and may arrive after the dialog has closed, so the request
    // is waited for before its fields are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.requestCount(0x941) > 0; }, uitest::kEventWaitMs));
    EXPECT_EQ(sim.lastRequest(0x941).value("precisionName").toString(), "XHD");
    EXPECT_EQ(sim.lastRequest(0x941).value("styleName").toString(), "Tall");
    EXPECT_TRUE(UiStateMgr::inst().status.configured);
    EXPECT_EQ(UiStateMgr::inst().status.style.styleName, "Tall");

    // Losing the link takes away the "all set" state once the queued signals are delivered, but
    // does not wipe the labels.
    printertest::disconnectLink();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabs.isAllSet());
    EXPECT_EQ(tabs.tabText(3), "Tall\nStyle");  // the labels keep the last choices
    // The UI state is shared by the whole program, so the applied choices are cleared for the
    // tests that follow.
    UiStateMgr::inst().setStatus(DatStatus(), nullptr);
}

} // namespace
