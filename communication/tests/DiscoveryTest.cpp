// Discovery: datagrams, the typed-address scan on 127.0.0.1, and the
// broadcast and multicast scan inside network namespaces made by the test.
#include "ScanDatagram.h"

#include <com/ComScanThd.h>
#include <comsim/PrinterSim.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QThread>

#include "NetNamespaces.h"
#include "SpyWait.h"
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray answer(const QJsonObject& o, QByteArray marks = QByteArray::fromHex("5aa5"))
{
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return marks + QByteArray::fromHex("0000ffff") + text;
}

TEST(ScanDatagram, RequestsDifferOnlyInTheLengthByteOrder)
{
    const QByteArray broadcast = com::createScanRequest(com::LengthOrder::BigEndian);
    const QByteArray unicast = com::createScanRequest(com::LengthOrder::LittleEndian);
    ASSERT_EQ(broadcast.size(), 50);
    EXPECT_EQ(broadcast.left(6), QByteArray::fromHex("5aa5002cffff"));
    EXPECT_EQ(broadcast.mid(6), QByteArray(R"({"Action":"Scan","Title":"ScanColorMachine"})"));
    EXPECT_EQ(unicast.left(6), QByteArray::fromHex("5aa52c00ffff"));
    EXPECT_EQ(unicast.mid(6), broadcast.mid(6));
}

TEST(ScanDatagram, AnswersAreReadDefensively)
{
    const QHostAddress sender(QStringLiteral("10.0.0.9"));
    const QJsonObject base{{"Port", 9100}, {"Type", "TS270"}, {"Name", ""}, {"Ip", "10.9.9.9"},
                           {"IsConnected", true}, {"Mac", "aa"}};
    auto info = com::parseScanAnswer(answer(base), sender, true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, QStringLiteral("TS270"));  // empty name: listed under its type
    EXPECT_EQ(info->ip, QStringLiteral("10.0.0.9"));  // the sender, not the answer's own Ip
    EXPECT_EQ(info->port, 9100);
    EXPECT_EQ(info->isConnected, 1);
    EXPECT_EQ(com::parseScanAnswer(answer(base), sender, false)->isConnected, 0);

    QJsonObject numeric = base;
    numeric["IsConnected"] = 1;
    EXPECT_EQ(com::parseScanAnswer(answer(numeric), sender, true)->isConnected, 0);

    for (const QJsonValue& port : {QJsonValue(0), QJsonValue(65536), QJsonValue(-5), QJsonValue("9100"),
                                   QJsonValue(80.5), QJsonValue()}) {
        QJsonObject bad = base;
        bad["Port"] = port;
        EXPECT_FALSE(com::parseScanAnswer(answer(bad), sender, true)) << QJsonDocument(bad).toJson().toStdString();
    }
    EXPECT_FALSE(com::parseScanAnswer(answer(base).left(5), sender, true));
    QByteArray wrongMarks = answer(base);
    wrongMarks[4] = 0;
    EXPECT_FALSE(com::parseScanAnswer(wrongMarks, sender, true));
    EXPECT_FALSE(com::parseScanAnswer(answer(base, QByteArray::fromHex("a55a")), sender, true));
}

TEST(ScanDatagram, OnlyTheAskedPrinterAnswersForItsAddress)
{
    const QList<QHostAddress> own{QHostAddress("10.78.0.1"), QHostAddress("10.78.0.5")};
    struct Case {
        const char* sender;
        const char* asked;
        bool taken;
    };
    const Case cases[] = {
        {"10.77.0.2", "10.77.0.2", true},
        {"::ffff:10.77.0.2", "10.77.0.2", true},  // a dual-stack socket's view of it
        {"10.77.0.2", "::ffff:10.77.0.2", true},
        {"10.78.0.1", "127.0.0.1", true},  // this computer answers from its interface address
        {"127.0.0.1", "10.78.0.5", true},
        {"10.78.0.1", "10.78.0.5", true},  // an alias of this computer
        {"127.0.1.7", "127.0.0.1", true},
        {"10.77.0.3", "10.77.0.2", false},  // another host of the same network
        {"127.0.0.1", "10.77.0.2", false},  // this computer is not the asked printer
        {"10.78.0.1", "10.77.0.2", false},
        {"10.77.0.2", "127.0.0.1", false},  // a host elsewhere is not this computer
        {"10.77.0.2", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(com::isAnswerFromAsked(QHostAddress(c.sender), QHostAddress(c.asked), own), c.taken)
            << c.sender << " for " << c.asked;
}

const char* const kInnerVariable = "TES_COM_NETNS_INNER";

void assignIpScanOnLoopback()
{
    comsim::PrinterSim::Options options;
    options.discovery = true;
    options.discoveryAddress = QHostAddress(QHostAddress::LocalHost);
    comsim::PrinterSim sim(options);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();

    const QHostAddress loopback(QHostAddress::LocalHost);
    com::ComAssignIPScan scan({loopback});
    scan.setAssignIp(QStringLiteral("127.0.0.1"));
    scan.setAssignIp(QString());  // ignored
    QSignalSpy finished(&scan, &QThread::finished);
    scan.start();
    ASSERT_TRUE(comtest::waitForCount(finished, 1));
    // Answers are handled on this thread: the scanner's own handler of
    // `finished`, posted before the spy counted, takes those still queued.
    QCoreApplication::processEvents();
    ASSERT_EQ(scan.printers.size(), 1);
    EXPECT_EQ(scan.printers[0].ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(scan.printers[0].port, sim.port());
    EXPECT_EQ(scan.printers[0].name, QStringLiteral("Tessaro Sim"));
    EXPECT_EQ(scan.printers[0].isConnected, 0);

    // Answers of other hosts while a host elsewhere is asked are not taken
    // for it (this computer is not the asked printer).
    QList<QUdpSocket*> senders;
    scan.setAssignIp(QStringLiteral("10.79.0.9"));
    for (int i = 0; i < 4; ++i) {
        auto* sender = new QUdpSocket(&scan);
        ASSERT_TRUE(sender->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)), 0));
        sender->writeDatagram(answer(QJsonObject{{"Port", 9100}, {"Mac", QStringLiteral("x%1").arg(i)}}), loopback, 45455);
        senders << sender;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(scan.printers.size(), 1);
    qDeleteAll(senders);
    senders.clear();

    // Answers for any number of asked addresses: the list stays bounded.
    for (int i = 0; i < com::kMaxScanPrinters + 6; ++i) {
        const QHostAddress address(QStringLiteral("127.0.2.%1").arg(i + 1));
        scan.setAssignIp(address.toString());
        QUdpSocket sender;
        ASSERT_TRUE(sender.bind(address, 0));
        sender.writeDatagram(answer(QJsonObject{{"Port", 9100}, {"Mac", QStringLiteral("m%1").arg(i)}}), loopback, 45455);
        const int before = scan.printers.size();
        for (int wait = 0; wait < 100 && scan.printers.size() == before && before < com::kMaxScanPrinters; ++wait)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(scan.printers.size(), com::kMaxScanPrinters);
    EXPECT_EQ(scan.printers.last().ip, QStringLiteral("127.0.2.63"));  // after the simulator's entry
    scan.printers.clear();
    scan.setAssignIp(QStringLiteral("127.0.0.1"));

    sim.setAnswerPort(0);  // an answer naming no usable port is not listed
    scan.start();
    ASSERT_TRUE(comtest::waitForCount(finished, 2));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(scan.printers.isEmpty());
}

TEST(AssignIpScan, FindsTheSimulatorOnLoopbackAndKeepsEarlierFinds)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        assignIpScanOnLoopback();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make()) {
        assignIpScanOnLoopback();  // the host's loopback then
        return;
    }
    QByteArray output;
    EXPECT_TRUE(comtest::runInside(ns, kInnerVariable, QStringLiteral("AssignIpScan.FindsTheSimulatorOnLoopback*"), output))
        << output.toStdString();
}

// An answer that reached the scanner within the window, while its owner's
// thread was busy, is listed when the owner hears the window is over: the
// owner handles `finished` before the socket's own notice.
void answerWaitingAtTheWindowsEnd()
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    com::ComAssignIPScan scan({loopback});
    scan.setAssignIp(QStringLiteral("127.0.0.1"));
    int listedAtFinish = -1;
    QObject::connect(&scan, &QThread::finished, &scan, [&] { listedAtFinish = int(scan.printers.size()); });
    scan.start();
    QUdpSocket printer;
    ASSERT_TRUE(printer.bind(loopback, 0));
    const QByteArray reply = answer(QJsonObject{{"Port", 9100}, {"Mac", "busy-owner"}});
    ASSERT_EQ(printer.writeDatagram(reply, loopback, 45455), reply.size());
    // This thread serves no event until the window is over.
    ASSERT_TRUE(scan.wait(30000));
    ASSERT_TRUE(comtest::waitUntil([&] { return listedAtFinish >= 0; }));
    EXPECT_EQ(listedAtFinish, 1);
}

TEST(AssignIpScan, AnAnswerWaitingAtTheWindowsEndIsListed)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        answerWaitingAtTheWindowsEnd();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make()) {
        answerWaitingAtTheWindowsEnd();
        return;
    }
    QByteArray output;
    EXPECT_TRUE(comtest::runInside(ns, kInnerVariable, QStringLiteral("AssignIpScan.AnAnswerWaitingAtTheWindowsEnd*"), output))
        << output.toStdString();
}

// One unicast scan of `address` on this thread's scanner; the printers it
// lists.
QVector<com::machine_info_t> scanAddress(const QString& address)
{
    com::ComAssignIPScan scan;  // the computer's own interfaces
    QSignalSpy finished(&scan, &QThread::finished);
    scan.setAssignIp(address);
    scan.start();
    EXPECT_TRUE(comtest::waitForCount(finished, 1, 60000));
    QCoreApplication::processEvents();  // the scanner's own handler of `finished`
    return scan.printers;
}

// Inside a namespace whose only interface address is 10.78.0.1 (alias
// 10.78.0.5): the request goes out from that address, and the printer on
// this computer is listed where it was asked, when it listens there; asked
// at an address it does not serve, it does not answer.
void assignIpScanOfThisComputer()
{
    for (const bool everyAddress : {false, true}) {
        SCOPED_TRACE(everyAddress ? "listening on every address" : "listening on 127.0.0.1");
        comsim::PrinterSim::Options options;
        options.discovery = true;
        if (everyAddress)
            options.address = QHostAddress(QHostAddress::AnyIPv4);
        comsim::PrinterSim sim(options);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        for (const QString& address : {QStringLiteral("127.0.0.1"), QStringLiteral(" 10.78.0.5 ")}) {
            const QVector<com::machine_info_t> found = scanAddress(address);
            if (!everyAddress && address != QLatin1String("127.0.0.1")) {
                EXPECT_TRUE(found.isEmpty()) << "announced at an address it does not listen on";
                continue;
            }
            ASSERT_EQ(found.size(), 1) << address.toStdString();
            EXPECT_EQ(found[0].ip, address.trimmed());  // where it was asked, and listens
            EXPECT_EQ(found[0].port, sim.port());
        }
    }
}

TEST(AssignIpScan, TakesTheAnswerOfThisComputerFromItsInterfaceAddress)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        assignIpScanOfThisComputer();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make() || !ns.ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1"})
        || !ns.ip({"addr", "add", "10.78.0.1/24", "dev", "v0"}) || !ns.ip({"addr", "add", "10.78.0.5/24", "dev", "v0"})
        || !ns.ip({"link", "set", "v1", "up"}) || !ns.ip({"link", "set", "v0", "up"}))
        GTEST_SKIP() << "network namespaces cannot be made here";
    QByteArray output;
    EXPECT_TRUE(comtest::runInside(ns, kInnerVariable, QStringLiteral("AssignIpScan.TakesTheAnswerOfThisComputer*"),
                                   output))
        << output.toStdString();
}

// Inside a namespace with only its loopback interface: the printer typed as
// 127.0.0.1 is asked from the loopback interface, which the network scan
// skips, and is found.
void assignIpScanWithOnlyLoopback()
{
    comsim::PrinterSim::Options options;
    options.discovery = true;
    comsim::PrinterSim sim(options);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    const QVector<com::machine_info_t> found = scanAddress(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(found[0].port, sim.port());
}

TEST(AssignIpScan, AsksTheLoopbackWhereItIsTheOnlyInterface)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        assignIpScanWithOnlyLoopback();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make())
        GTEST_SKIP() << "network namespaces cannot be made here";
    QByteArray output;
    EXPECT_TRUE(comtest::runInside(ns, kInnerVariable, QStringLiteral("AssignIpScan.AsksTheLoopbackWhere*"), output))
        << output.toStdString();
}

// Inside a namespace whose only interface address is 10.78.0.1: the printer
// on this computer listens on 127.0.0.1 only, so the network scan lists it
// there, never under 10.78.0.1, and a connection to what is listed succeeds.
void broadcastScanListsWhereThePrinterListens()
{
    comsim::PrinterSim::Options options;
    options.discovery = true;
    comsim::PrinterSim sim(options);
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    com::ComScanThd scan;
    QSignalSpy finished(&scan, &QThread::finished);
    QVector<com::machine_info_t> found;
    scan.updateSocket();
    scan.start();
    ASSERT_TRUE(comtest::waitForCount(finished, 1, 60000));
    // The spy counts on the scan's thread; the scanner's own handler of
    // `finished`, already posted then, takes the answers that came in.
    QCoreApplication::processEvents();
    scan.getPrinters(found);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(found[0].port, sim.port());
    QTcpSocket link;
    link.connectToHost(found[0].ip, found[0].port);
    EXPECT_TRUE(link.waitForConnected(60000)) << link.errorString().toStdString();
}

TEST(BroadcastScan, ListsThePrinterOnlyWhereItListens)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        broadcastScanListsWhereThePrinterListens();
        return;
    }
    comtest::HeldNamespace ns;
    if (!ns.make() || !ns.ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1"})
        || !ns.ip({"addr", "add", "10.78.0.1/24", "broadcast", "10.78.0.255", "dev", "v0"})
        || !ns.ip({"link", "set", "v1", "up"}) || !ns.ip({"link", "set", "v0", "up"}))
        GTEST_SKIP() << "network namespaces cannot be made here";
    QByteArray output;
    EXPECT_TRUE(comtest::runInside(ns, kInnerVariable, QStringLiteral("BroadcastScan.ListsThePrinterOnlyWhere*"), output))
        << output.toStdString();
}

// Inside namespace a: the printer typed by its address in namespace b.
void assignIpScanOfAnotherHost()
{
    com::ComAssignIPScan scan;
    QSignalSpy finished(&scan, &QThread::finished);
    scan.setAssignIp(QStringLiteral("10.77.0.2"));
    scan.start();
    ASSERT_TRUE(comtest::waitForCount(finished, 1, 60000));
    QCoreApplication::processEvents();  // the scanner's own handler of `finished`
    ASSERT_EQ(scan.printers.size(), 1);
    EXPECT_EQ(scan.printers[0].ip, QStringLiteral("10.77.0.2"));
    EXPECT_EQ(scan.printers[0].port, 9100);
}

TEST(AssignIpScan, FindsThePrinterAtAnAddressInAnotherNamespace)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        assignIpScanOfAnotherHost();
        return;
    }
    comtest::Namespaces ns;
    if (!ns.make())
        GTEST_SKIP() << "network namespaces cannot be made here";
    QProcess printer;
    printer.start(QStringLiteral("nsenter"),
                  ns.b.enter() + QStringList{TES_RUNTIME_DIR "/tessaro-printer-sim", "--listen", "10.77.0.2", "--port",
                                             "9100", "--discovery"});
    ASSERT_TRUE(printer.waitForReadyRead(20000)) << printer.readAllStandardError().toStdString();
    QByteArray output;
    const bool passed =
        comtest::runInside(ns.a, kInnerVariable, QStringLiteral("AssignIpScan.FindsThePrinterAtAnAddress*"), output);
    printer.kill();
    printer.waitForFinished(5000);
    EXPECT_TRUE(passed) << output.toStdString();
}

// The scan half: runs inside namespace a, where the simulator in namespace b
// answers the broadcast and the multicast request.
void broadcastScanListsTheSimulatorOnce()
{
    com::ComScanThd scan;
    QSignalSpy finished(&scan, &QThread::finished);
    QVector<com::machine_info_t> found;
    scan.updateSocket();
    scan.start();
    ASSERT_TRUE(comtest::waitForCount(finished, 1, 60000));
    // The spy counts on the scan's thread; the scanner's own handler of
    // `finished`, already posted then, takes the answers that came in.
    QCoreApplication::processEvents();
    scan.getPrinters(found);
    ASSERT_EQ(found.size(), 1);  // the broadcast and the multicast answer merge
    EXPECT_EQ(found[0].ip, QStringLiteral("10.77.0.2"));
    EXPECT_EQ(found[0].port, 9100);
    EXPECT_EQ(found[0].type, QStringLiteral("TS270"));
}

TEST(BroadcastScan, FindsThePrinterInAnotherNamespaceAndListsItOnce)
{
    if (qEnvironmentVariableIsSet(kInnerVariable)) {
        broadcastScanListsTheSimulatorOnce();
        return;
    }
    comtest::Namespaces ns;
    if (!ns.make())
        GTEST_SKIP() << "network namespaces cannot be made here (needs unshare, nsenter and iproute2, and the "
                        "right to make namespaces: root or CAP_SYS_ADMIN and CAP_NET_ADMIN)";

    QProcess printer;
    printer.start(QStringLiteral("nsenter"),
                  ns.b.enter() + QStringList{TES_RUNTIME_DIR "/tessaro-printer-sim", "--listen", "10.77.0.2", "--port",
                                             "9100", "--discovery", "--multicast"});
    ASSERT_TRUE(printer.waitForReadyRead(20000)) << printer.readAllStandardError().toStdString();
    ASSERT_TRUE(printer.readAllStandardOutput().startsWith("listening"));

    QByteArray output;
    const bool passed = comtest::runInside(ns.a, kInnerVariable, QStringLiteral("BroadcastScan.FindsThePrinterInAnother*"), output);
    printer.kill();
    printer.waitForFinished(5000);
    EXPECT_TRUE(passed) << output.toStdString();
}

} // namespace
