// The printer table of the connection dialog: merging scan results into
// cells, the grid, the typed address, and connecting a cell to a simulator.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "printer/ConnectMachine.h"
#include "util/PellMsgDlg.h"
#include "EventWait.h"

#include <com/ComDatMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Covers the printer table of the connection dialog, from scan results to a live connection.
// Printers built here are merged as plain lists, laid out as cells by showPrinters, and finally
// one cell is connected to a simulator, whose saved settings must end up in UiStateMgr. The page,
// its cells and the shared link have to agree on the choice: the selected index follows the
// connection and falls back to -1 when the link drops. The shared status is reset at the end of
// the test that fills it.
com::machine_info_t printer(const QString& ip, const QString& mac, const QString& type = "TS270", quint16 port = 5000)
{
    com::machine_info_t p;
    p.ip = ip;
    p.mac = mac;
    p.type = type;
    p.port = port;
    // Takes the address from its fourth field on, so one ending in 7 gives "P-7", the name that
    // the disconnect question quotes below.
    p.name = "P-" + ip.section('.', 3);
    p.precision = "HD";
    p.style = "Standard";
    return p;
}

// Network results keep their order, and a typed printer is appended only if neither its address
// nor its MAC is there already. The exception is a typed entry at the address just asked for: with
// the same MAC it takes over the network entry's place.
TEST(MachineTable, MergeKeepsLanPlacesAndDropsTypedDuplicates)
{
    struct Case {
        const char* name;
        QVector<com::machine_info_t> lan, typed;
        QStringList ips;
        QString asked;
        QList<quint16> ports;
    };
    // The ports tell which of two entries for one printer survived: 7000 is the typed one, 5000
    // the one from the network. The blanks around the asked address check that it is trimmed
    // before the comparison.
    const Case cases[] = {
        {"same address", {printer("10.0.0.1", "a"), printer("10.0.0.2", "b")}, {printer("10.0.0.2", "x")}, {"10.0.0.1", "10.0.0.2"}, {}, {}},
        {"same MAC", {printer("10.0.0.1", "a")}, {printer("10.0.0.9", "a")}, {"10.0.0.1"}, {}, {}},
        {"new one appended", {printer("10.0.0.1", "a")}, {printer("10.0.0.9", "z")}, {"10.0.0.1", "10.0.0.9"}, {}, {}},
        {"typed only", {}, {printer("10.0.0.9", "z")}, {"10.0.0.9"}, {}, {}},
        // The address just typed wins over the one the network scan found,
        // in the LAN entry's place; an earlier typed address does not.
        {"same MAC at the typed address",
         {printer("10.0.0.1", "a"), printer("10.0.0.2", "b")},
         {printer("127.0.0.1", "a", "TS270", 7000)},
         {"127.0.0.1", "10.0.0.2"},
         " 127.0.0.1 ",
         {7000, 5000}},
        {"same MAC at an earlier typed address",
         {printer("10.0.0.1", "a")},
         {printer("127.0.0.1", "a", "TS270", 7000)},
         {"10.0.0.1"},
         "10.0.0.7",
         {5000}},
    };
    for (const Case& c : cases) {
        QStringList ips;
        QList<quint16> ports;
        for (const com::machine_info_t& p : ConnectWidgetMachine::mergePrinters(c.lan, c.typed, c.asked)) {
            ips.append(p.ip);
            ports.append(p.port);
        }
        EXPECT_EQ(ips, c.ips) << c.name;
        // An empty list means that the case does not check ports.
        if (!c.ports.isEmpty()) {
            EXPECT_EQ(ports, c.ports) << c.name;
        }
    }
}

TEST(MachineTable, OneCellPerSupportedPrinterThreeARow)
{
    ConnectWidgetMachine page;
    QVector<com::machine_info_t> found;
    for (int i = 1; i <= 10; ++i)
        found.append(printer(QString("10.0.0.%1").arg(i), QString("m%1").arg(i)));
    // Put in the middle, so that a skipped printer leaving a gap in the grid or in the cell
    // indexes would be noticed.
    found.insert(3, printer("10.0.0.50", "other", "TS100"));  // another model: no cell
    page.showPrinters(found);
    ASSERT_EQ(page.cells().size(), 10);
    for (int i = 0; i < 10; ++i) {
        // Rows fill from the left: the tenth cell, i = 9, sits at row 3, column 0.
        QLayoutItem* item = page.grid()->itemAtPosition(i / 3, i % 3);
        ASSERT_NE(item, nullptr) << i;
        auto* cell = qobject_cast<TableWidgetItemMachine*>(item->widget());
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->connection.ip, QString("10.0.0.%1").arg(i + 1));
        EXPECT_EQ(cell->index, i);
    }
    // The tenth starts a fourth row.
    EXPECT_NE(page.grid()->itemAtPosition(3, 0), nullptr);
    EXPECT_EQ(page.grid()->itemAtPosition(3, 1), nullptr);
    // The cell turns a scan result into a connection entry: the model name becomes an id and the
    // port a string, and the print status stays -1 before any connection.
    const DatMachineCon entry = static_cast<TableWidgetItemMachine*>(page.cells()[0])->connection;
    EXPECT_EQ(entry.machineId, MachineTS270);
    EXPECT_EQ(entry.port, "5000");
    EXPECT_EQ(entry.printStatus, -1);
    EXPECT_EQ(entry.precisionName, "HD");
    EXPECT_EQ(page.getData().machineId, 0);  // nothing chosen
}

TEST(MachineTable, ProgressByPrintStatus)
{
    struct Case {
        int printStatus, printed, total, progress;
    };
    // Printing and paused give the share of layers done, so 1 of 3 is 33. Status 3 is 100 even
    // without layer counts, statuses 2 and -1 are 0 whatever the layers say, and a total of 0
    // gives 0 instead of a division by zero.
    for (const Case& c : {Case{0, 10, 20, 50}, Case{1, 1, 3, 33}, Case{3, 0, 0, 100}, Case{2, 10, 20, 0}, Case{-1, 10, 20, 0},
                          Case{0, 5, 0, 0}}) {
        com::machine_status_t status;
        status.printStatus = c.printStatus;
        status.printedLayers = c.printed;
        status.totalLayers = c.total;
        EXPECT_EQ(TableWidgetItemMachine::printProgress(status), c.progress) << c.printStatus << " " << c.printed << "/" << c.total;
    }
}

TEST(MachineTable, TypedAddressOffersTheDefaultAndCancelStartsNothing)
{
    // A stored text that is no address must not reach the field; the dialog offers the default in
    // its place.
    ConfigMgr::inst().assignIp = "not an address";
    ConnectWidgetMachine page;
    QSignalSpy asked(&page, &ConnectWidgetMachine::assignIp);
    QString offered;
    // Armed before onInputIp, which returns only after its dialog has closed. If another kind of
    // dialog came up, `offered` would stay empty and fail the check.
    auto seen = uitest::onNextModal([&](QWidget* dialog) {
        if (auto* input = dynamic_cast<PellInputDlg*>(dialog))
            offered = input->addressField()->ip();
        uitest::clickButton(dialog, "Cancel");
    });
    page.onInputIp();
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->title, "AssignIP");
    EXPECT_EQ(offered, "192.168.0.1");
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(page.scanButton()->isEnabled());
}

TEST(MachineTable, ADisconnectDropsTheChoiceOnce)
{
    ConnectWidgetMachine page;
    page.showPrinters({printer("10.0.0.1", "a")});
    // Selecting takes two steps here: the cell is marked, then the page is told its index. The spy
    // is created after both, so it counts just the signals of the disconnects.
    page.cells()[0]->initSelected();
    page.onItemSelected(0);
    QSignalSpy chosen(&page, &ConnectWidget::itemSelected);
    page.onConnectChanged(false);
    // By now nothing is chosen any more, so the second call must stay silent.
    page.onConnectChanged(false);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(chosen[0][0].toBool());
    EXPECT_EQ(page.selectedIndex(), -1);
}

// A cell connected to the simulator: the UI state marks the printer
// connected with the printer's saved pattern and style.
TEST(MachineTable, AConnectedCellFillsTheUiState)
{
    comsim::PrinterSim sim;
    QString error;
    // These differ from the "HD" and "Standard" that printer() fills in, so finding them in the UI
    // state proves that they were read from the printer and not kept from the scan.
    ASSERT_TRUE(sim.loadSeed(QJsonObject{{"precisionName", "XHD"}, {"styleName", "Shrink"}, {"printStatus", -1}, {"jobs", QJsonArray{}}},
                             QString(), &error));
    ASSERT_TRUE(sim.start());
    ConnectWidgetMachine page;
    page.resize(600, 400);
    page.show();
    page.showPrinters({printer("127.0.0.1", "02:00:5e:10:20:30", "TS270", sim.port())});
    auto* cell = static_cast<TableWidgetItemMachine*>(page.cells()[0]);
    QSignalSpy chosen(&page, &ConnectWidget::itemSelected);
    cell->connectMac();
    // The cell is marked at once, before the link is up; the connected state follows through the
    // event loop.
    EXPECT_TRUE(cell->selected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return UiStateMgr::inst().status.connected; }, uitest::kEventWaitMs));
    const DatMachineCon entry = UiStateMgr::inst().status.printer;
    EXPECT_EQ(entry.precisionName, "XHD");
    EXPECT_EQ(entry.styleName, "Shrink");
    EXPECT_EQ(entry.materialName, "ZQ0000");
    EXPECT_EQ(entry.printStatus, -1);
    // The signal may come more than once on the way to a connection, so only its last value is
    // checked.
    ASSERT_GE(chosen.count(), 1);
    EXPECT_TRUE(chosen.last()[0].toBool());
    EXPECT_EQ(page.selectedIndex(), 0);
    EXPECT_EQ(page.getData().ip, "127.0.0.1");
    QTest::qWait(50);
    uitest::saveArtefact(&page, "printer-wizard-printers");

    // Connecting a printer while one is connected asks first; No keeps it.
    page.showPrinters({printer("127.0.0.1", "02:00:5e:10:20:30", "TS270", sim.port()), printer("10.0.0.7", "other")});
    // The question opens inside setSelected, so its answer has to be waiting beforehand.
    auto kept = uitest::answerNextModal("No");
    page.cells()[1]->setSelected(true);
    EXPECT_TRUE(kept->seen);
    EXPECT_EQ(kept->text, "Would you like to disconnect the current connection and connect to P-7?");
    EXPECT_TRUE(com::ComMgr::inst()->isConnect());

    // A new table scan while connected shows the connected printer chosen.
    page.showPrinters({printer("127.0.0.1", "02:00:5e:10:20:30", "TS270", sim.port())});
    // The table was filled anew and nobody clicked a cell, so the choice must come from the open
    // connection.
    EXPECT_EQ(page.selectedIndex(), 0);
    EXPECT_TRUE(page.cells()[0]->selected);

    // The page is still listening, so the real disconnect clears its choice as the direct call
    // does in the test above.
    printertest::disconnectLink();
    EXPECT_EQ(page.selectedIndex(), -1);
    UiStateMgr::inst().setStatus(DatStatus(), nullptr);
}

} // namespace
