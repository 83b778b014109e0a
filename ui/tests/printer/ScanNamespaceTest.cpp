// The connection dialog finding, checking and connecting a printer for real:
// the dialog runs inside one network namespace, the simulator program in
// another, joined by a veth pair, so the fixed discovery ports and the
// broadcast never touch the host network.
#include "ModalDriver.h"
#include "NetNamespaces.h"
#include "TestSupport.h"
#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "printer/ConnectDlg.h"
#include "EventWait.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

const char* const kInner = "TES_PRINTER_NETNS_INNER";

// One scan, as the user's click makes one: a printer that answered must be
// listed after it.
TableWidgetItemMachine* scanOnce(ConnectWidgetMachine& page)
{
    page.onScan();
    if (!QTest::qWaitFor([&] { return page.scanButton()->isEnabled(); }, uitest::kEventWaitMs))
        return nullptr;
    if (page.cells().size() == 1)
        return static_cast<TableWidgetItemMachine*>(page.cells()[0]);
    return nullptr;
}

// Queued behind everything already asked at the same priority: the link
// thread serves one command at a time, first in, first out, so by the time
// this one runs the commands before it have had the printer's answer.
class QueueMarker : public com::ComCmd {
public:
    explicit QueueMarker(std::shared_ptr<std::atomic<bool>> reached) : reached(std::move(reached)) {}
    com::ComRet* exec(com::Com* com) override
    {
        ret.code = com->getSettings(ret.settings, defTimeout);
        reached->store(true);
        return &ret;
    }
    std::shared_ptr<std::atomic<bool>> reached;
    com::ComRetMachineSettings ret;
};

// Waits until the settings the dialog saved (priority 3) have reached the printer.
bool waitForTheQueuedCommands()
{
    auto reached = std::make_shared<std::atomic<bool>>(false);
    if (!com::ComMgr::inst()->putCmd(new QueueMarker(reached), 3, false))
        return false;
    return QTest::qWaitFor([&] { return reached->load(); }, uitest::kEventWaitMs);
}

// Inside namespace a: the printer at 10.77.0.2 is first in use by another
// client, then free; the dialog connects it and applies its saved choices.
void connectThroughTheDialog()
{
    ConnectDlg dialog(nullptr);
    dialog.show();
    ConnectWidgetMachine& page = *dialog.prefTab()->machinePage();
    QTcpSocket other;
    other.connectToHost("10.77.0.2", 9100);
    ASSERT_TRUE(other.waitForConnected(10000));

    TableWidgetItemMachine* cell = scanOnce(page);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->connection.ip, "10.77.0.2");
    EXPECT_EQ(cell->connection.name, "Namespace TS");
    auto inUse = uitest::answerNextModal("OK");
    QTest::mouseDClick(cell, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inUse->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(inUse->text, "The current printer is in use and cannot be connected. Please disconnect the printer first!");
    EXPECT_FALSE(com::ComMgr::inst()->isConnect());

    // The printer hears of the other client's close in its own time; until
    // then a double click is told the printer is in use, afterwards it connects.
    other.abort();
    QDeadlineTimer freed(uitest::kEventWaitMs);
    for (;;) {
        cell = scanOnce(page);
        ASSERT_NE(cell, nullptr);
        const auto stillInUse = uitest::onNextModalWhere(
            [](QWidget* box) { return uitest::dialogText(box).contains("in use"); }, &uitest::pressEscape);
        QTest::mouseDClick(cell, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.applyButton()->isEnabled() || stillInUse->seen; },
                                    uitest::kEventWaitMs))
            << dialog.prefTab()->tabText(2).toStdString() << " / " << dialog.prefTab()->tabText(3).toStdString();
        stillInUse->disarmed = true;
        if (!stillInUse->seen)
            break;
        ASSERT_FALSE(freed.hasExpired()) << "the printer still reports the other client a minute after it left";
    }
    EXPECT_TRUE(UiStateMgr::inst().status.connected);
    EXPECT_EQ(dialog.prefTab()->tabText(2), "XHD\nPattern");
    EXPECT_EQ(dialog.prefTab()->tabText(3), "Tall\nStyle");
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(waitForTheQueuedCommands()) << "the saved settings never reached the printer";
    com::ComMgr::inst()->disconnect();
    EXPECT_TRUE(QTest::qWaitFor([] { return !com::ComMgr::inst()->isConnect(); }, uitest::kEventWaitMs));
}

// Inside namespace a at start-up: the printer connected last time is found,
// connected and configured without a box; the flag ends the silent mode.
void reconnectAtStartUp()
{
    ConfigMgr::inst().history.lastConnectMac = "02:00:5e:10:20:30";
    MainWndPtr::inst().firstScan = true;
    ConnectDlg dialog(nullptr);
    dialog.firstScanMac();
    ASSERT_TRUE(QTest::qWaitFor([] { return UiStateMgr::inst().status.configured; }, uitest::kEventWaitMs));
    EXPECT_FALSE(MainWndPtr::inst().firstScan);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(UiStateMgr::inst().status.style.styleName, "Tall");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(waitForTheQueuedCommands()) << "the saved settings never reached the printer";
    com::ComMgr::inst()->disconnect();
    EXPECT_TRUE(QTest::qWaitFor([] { return !com::ComMgr::inst()->isConnect(); }, uitest::kEventWaitMs));
}

// Inside namespace a at start-up, with the remembered printer in use: no box,
// and the check scan ends the silent mode.
void startUpWithThePrinterInUse()
{
    QTcpSocket other;
    other.connectToHost("10.77.0.2", 9100);
    ASSERT_TRUE(other.waitForConnected(10000));
    ConfigMgr::inst().history.lastConnectMac = "02:00:5e:10:20:30";
    MainWndPtr::inst().firstScan = true;
    ConnectDlg dialog(nullptr);
    auto box = uitest::answerNextModal("OK", 3000);
    dialog.firstScanMac();
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainWndPtr::inst().firstScan; }, uitest::kEventWaitMs));
    QTest::qWait(300);
    EXPECT_FALSE(box->seen);
    EXPECT_FALSE(com::ComMgr::inst()->isConnect());
}

// Inside a namespace whose only interface address is 10.78.0.1: the printer
// on this computer, typed as 127.0.0.1, answers from 10.78.0.1. The page
// lists it under the typed address, where it listens, and warns of nothing.
void typedAddressOfThisComputer()
{
    comsim::PrinterSim::Options options;
    options.discovery = true;
    comsim::PrinterSim sim(options);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    ConfigMgr::inst().assignIp = "127.0.0.1";
    ConnectDlg dialog(nullptr);
    dialog.show();
    ConnectWidgetMachine& page = *dialog.prefTab()->machinePage();
    const auto notFound = uitest::onNextModalWhere(
        [](QWidget* box) { return uitest::dialogText(box).contains("not found"); }, &uitest::pressEscape);
    const auto input = uitest::answerNextModal("OK");
    page.onInputIp();
    ASSERT_TRUE(input->seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.scanButton()->isEnabled(); }, uitest::kEventWaitMs));
    notFound->disarmed = true;
    EXPECT_FALSE(notFound->seen) << notFound->text.toStdString();
    ASSERT_EQ(page.cells().size(), 1);
    EXPECT_EQ(static_cast<TableWidgetItemMachine*>(page.cells()[0])->connection.ip, "127.0.0.1");
    EXPECT_EQ(static_cast<TableWidgetItemMachine*>(page.cells()[0])->connection.port, QString::number(sim.port()));
}

TEST(ConnectNamespaces, TypedAddressOfThisComputerFindsItsPrinter)
{
    if (qEnvironmentVariableIsSet(kInner)) {
        typedAddressOfThisComputer();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make() || !ns.ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1"})
        || !ns.ip({"addr", "add", "10.78.0.1/24", "dev", "v0"}) || !ns.ip({"link", "set", "v1", "up"})
        || !ns.ip({"link", "set", "v0", "up"}))
        GTEST_SKIP() << "network namespaces cannot be made here";
    QByteArray output;
    QProcessEnvironment inner;
    inner.insert("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(comtest::runInside(ns, kInner, QStringLiteral("ConnectNamespaces.TypedAddressOfThisComputer*"), output,
                                   inner))
        << output.toStdString();
}

// Inside a namespace whose only interface address is 10.78.0.1: the network
// scan lists the printer on this computer first, then the user types
// 127.0.0.1. The cell takes the typed address and a double click connects
// there, whether the printer serves every address or only the loopback one.
void typedAddressWinsOverTheScannedOne()
{
    for (const bool everyAddress : {true, false}) {
        SCOPED_TRACE(everyAddress ? "listening on every address" : "listening on 127.0.0.1");
        comsim::PrinterSim::Options options;
        options.discovery = true;
        options.address = everyAddress ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
        comsim::PrinterSim sim(options);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        ConnectDlg dialog(nullptr);
        dialog.show();
        ConnectWidgetMachine& page = *dialog.prefTab()->machinePage();
        TableWidgetItemMachine* cell = scanOnce(page);
        ASSERT_NE(cell, nullptr);
        // Announced only where it can be reached.
        EXPECT_EQ(cell->connection.ip, everyAddress ? "10.78.0.1" : "127.0.0.1");

        ConfigMgr::inst().assignIp = "127.0.0.1";
        const auto input = uitest::answerNextModal("OK");
        page.onInputIp();
        ASSERT_TRUE(input->seen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.scanButton()->isEnabled(); }, 60000));
        ASSERT_EQ(page.cells().size(), 1);
        cell = static_cast<TableWidgetItemMachine*>(page.cells()[0]);
        EXPECT_EQ(cell->connection.ip, "127.0.0.1");
        EXPECT_EQ(cell->connection.port, QString::number(sim.port()));

        const auto failed = uitest::onNextModalWhere(
            [](QWidget* box) { return uitest::dialogText(box).contains("failed"); }, &uitest::pressEscape);
        QTest::mouseDClick(cell, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return UiStateMgr::inst().status.connected || failed->seen; }, 60000));
        failed->disarmed = true;
        EXPECT_FALSE(failed->seen) << failed->text.toStdString();
        EXPECT_EQ(UiStateMgr::inst().status.printer.ip, "127.0.0.1");
        EXPECT_EQ(sim.connectionsAccepted(), 1);
        com::ComMgr::inst()->disconnect();
        EXPECT_TRUE(QTest::qWaitFor([] { return !com::ComMgr::inst()->isConnect(); }, 60000));
        DatStatus status = UiStateMgr::inst().status;
        status.connected = false;
        UiStateMgr::inst().setStatus(status, nullptr);
    }
}

TEST(ConnectNamespaces, TheTypedAddressIsWhereTheCellConnects)
{
    if (qEnvironmentVariableIsSet(kInner)) {
        typedAddressWinsOverTheScannedOne();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make() || !ns.ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1"})
        || !ns.ip({"addr", "add", "10.78.0.1/24", "broadcast", "10.78.0.255", "dev", "v0"})
        || !ns.ip({"link", "set", "v1", "up"}) || !ns.ip({"link", "set", "v0", "up"}))
        GTEST_SKIP() << "network namespaces cannot be made here";
    QByteArray output;
    QProcessEnvironment inner;
    inner.insert("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(comtest::runInside(ns, kInner, QStringLiteral("ConnectNamespaces.TheTypedAddressIsWhere*"), output,
                                   inner))
        << output.toStdString();
}

TEST(ConnectNamespaces, FindsChecksConnectsAndAppliesARealPrinter)
{
    if (qEnvironmentVariableIsSet(kInner)) {
        const QString road = qEnvironmentVariable("TES_PRINTER_NETNS_ROAD");
        if (road == "startup")
            reconnectAtStartUp();
        else if (road == "startup-in-use")
            startUpWithThePrinterInUse();
        else
            connectThroughTheDialog();
        return;
    }
    comtest::Namespaces ns;
    if (!ns.make())
        GTEST_SKIP() << "network namespaces cannot be made here (needs unshare, nsenter and iproute2, and the "
                        "right to make namespaces: root or CAP_SYS_ADMIN and CAP_NET_ADMIN)";
    QTemporaryDir dir;
    QFile seed(dir.filePath("seed.json"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(QJsonDocument(QJsonObject{
                   {"name", "Namespace TS"}, {"precisionName", "XHD"}, {"styleName", "Tall"}, {"printStatus", -1},
                   {"jobs", QJsonArray{}},
                   {"styles", QJsonArray{QJsonObject{{"styleId", 1}, {"styleName", "Tall"}, {"xScaleRatio", 120.0},
                                                     {"yScaleRatio", 100.0}, {"zScaleRatio", 80.0}}}}})
                   .toJson());
    seed.close();
    QProcess printer;
    printer.start(QStringLiteral("nsenter"), ns.b.enter() + QStringList{TES_RUNTIME_DIR "/tessaro-printer-sim", "--listen", "10.77.0.2",
                                                                       "--port", "9100", "--discovery", "--seed", seed.fileName()});
    ASSERT_TRUE(printer.waitForReadyRead(20000)) << printer.readAllStandardError().toStdString();
    ASSERT_TRUE(printer.readLine().startsWith("listening"));

    for (const char* road : {"startup-in-use", "startup", "dialog"}) {
        QByteArray output;
        QProcessEnvironment inner;
        inner.insert("QT_QPA_PLATFORM", "offscreen");
        inner.insert("TES_PRINTER_NETNS_ROAD", road);
        const bool passed = comtest::runInside(ns.a, kInner, QStringLiteral("ConnectNamespaces.FindsChecksConnects*"), output, inner);
        EXPECT_TRUE(passed) << road << ":\n" << output.toStdString();
    }

    printer.write("state\n");
    QByteArray line;
    for (int i = 0; i < 100 && !line.endsWith('\n'); ++i) {
        printer.waitForReadyRead(100);
        line += printer.readLine();
    }
    QStringList saved;
    for (const QJsonValue& r : QJsonDocument::fromJson(line).object().value("requests").toArray())
        if (r.toObject().value("command").toInt() == 0x941) {
            const QJsonObject request = r.toObject().value("request").toObject();
            saved << request.value("precisionName").toString() + "/" + request.value("styleName").toString();
        }
    // Once by the start-up reconnection, once by the dialog's Apply.
    EXPECT_EQ(saved, (QStringList{"XHD/Tall", "XHD/Tall"}));
    printer.kill();
    printer.waitForFinished(5000);
}

} // namespace
