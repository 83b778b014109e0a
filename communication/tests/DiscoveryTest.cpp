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
    ASSERT_TRUE(comtest::waitForCount(finished, 1, 10000));
    // Answers are handled on this thread; take any still queued.
    for (int i = 0; i < 50 && scan.printers.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(scan.printers.size(), 1);
    EXPECT_EQ(scan.printers[0].ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(scan.printers[0].port, sim.port());
    EXPECT_EQ(scan.printers[0].name, QStringLiteral("Tessaro Sim"));
    EXPECT_EQ(scan.printers[0].isConnected, 0);

    // Any number of answers from distinct senders: the list stays bounded.
    QList<QUdpSocket*> senders;
    for (int i = 0; i < com::kMaxScanPrinters + 6; ++i) {
        auto* sender = new QUdpSocket(&scan);
        ASSERT_TRUE(sender->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)), 0));
        const QJsonObject o{{"Port", 9100}, {"Mac", QStringLiteral("m%1").arg(i)}};
        sender->writeDatagram(answer(o), loopback, 45455);
        senders << sender;
    }
    for (int i = 0; i < 100 && scan.printers.size() < com::kMaxScanPrinters; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(scan.printers.size(), com::kMaxScanPrinters);
    qDeleteAll(senders);
    scan.printers.clear();

    sim.setAnswerPort(0);  // an answer naming no usable port is not listed
    scan.start();
    ASSERT_TRUE(comtest::waitForCount(finished, 2, 10000));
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
    EXPECT_TRUE(comtest::runInside(ns, kInnerVariable, QStringLiteral("AssignIpScan.*"), output)) << output.toStdString();
}

// The scan half: runs inside namespace a, where the simulator in namespace b
// answers the broadcast and the multicast request.
void broadcastScanListsTheSimulatorOnce()
{
    com::ComScanThd scan;
    QSignalSpy finished(&scan, &QThread::finished);
    QVector<com::machine_info_t> found;
    for (int round = 0; round < 10 && found.isEmpty(); ++round) {
        scan.updateSocket();
        scan.start();
        ASSERT_TRUE(comtest::waitForCount(finished, round + 1, 10000));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        scan.getPrinters(found);
    }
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
    const bool passed = comtest::runInside(ns.a, kInnerVariable, QStringLiteral("BroadcastScan.*"), output);
    printer.kill();
    printer.waitForFinished(5000);
    EXPECT_TRUE(passed) << output.toStdString();
}

} // namespace
