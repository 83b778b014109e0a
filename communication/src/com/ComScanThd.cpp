#include <com/ComScanThd.h>

#include "ScanDatagram.h"

#include <algorithm>
#include <optional>

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

namespace com {

namespace {

constexpr quint16 kBroadcastPort = 23232;
constexpr quint16 kBroadcastLocalPort = 23233;
constexpr quint16 kMulticastPort = 23235;
constexpr quint16 kUnicastPort = 45454;
constexpr quint16 kUnicastLocalPort = 45455;
constexpr int kWindowMs = 500;
const auto kBindMode = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;

void waitWindow()
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(kWindowMs);
    loop.exec();
}

int findPrinter(const QVector<machine_info_t>& list, const machine_info_t& info)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].ip == info.ip || list[i].mac == info.mac)
            return i;
    }
    return -1;
}

// Reads every waiting answer into `printers`, at most kMaxScanPrinters of
// them; a printer already listed is refreshed only when `refresh` is set.
// `listedAs` gives the address an answer's sender is listed under, or
// nothing to drop the answer.
template <typename ListedAs>
void takeAnswers(QUdpSocket* socket, bool readConnected, bool refresh, QVector<machine_info_t>& printers,
                 ListedAs listedAs)
{
    if (!socket)
        return;
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        const std::optional<QHostAddress> address = listedAs(datagram.senderAddress());
        if (!address)
            continue;
        const auto info = parseScanAnswer(datagram.data(), *address, readConnected);
        if (!info)
            continue;
        const int index = findPrinter(printers, *info);
        if (index >= 0 && refresh)
            printers[index] = *info;
        else if (index < 0 && printers.size() < kMaxScanPrinters)
            printers.append(*info);
    }
}

} // namespace

ComScanThd::ComScanThd(const QList<QHostAddress>& localAddresses)
    : QThread(nullptr)
    , m_fixedAddresses(localAddresses)
{
    // Connected first, so it runs before any owner's handler of `finished`.
    connect(this, &QThread::finished, this, &ComScanThd::takeWaiting);
    updateSocket();
}

void ComScanThd::updateSocket()
{
    for (QUdpSocket* socket : multicastSockets) {
        socket->close();
        socket->deleteLater();
    }
    multicastSockets.clear();
    const QList<QHostAddress> addresses = m_fixedAddresses.isEmpty() ? localIPv4Addresses() : m_fixedAddresses;
    for (const QHostAddress& address : addresses) {
        const bool known = std::any_of(sockets.begin(), sockets.end(),
                                       [&](QUdpSocket* s) { return s->property("tesLocal").toString() == address.toString(); });
        if (known)
            continue;
        auto* socket = new QUdpSocket(this);
        socket->setProperty("tesLocal", address.toString());
        socket->bind(address, kBroadcastLocalPort, kBindMode);
        connect(socket, &QUdpSocket::readyRead, this, &ComScanThd::onReply);
        sockets.append(socket);
    }
    groupAddress = QHostAddress(QStringLiteral("239.255.43.21"));
    auto* receiver = new QUdpSocket(this);
    receiver->bind(QHostAddress::AnyIPv4, kMulticastPort, kBindMode);
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : nif.addressEntries()) {
            if (entry.broadcast().isNull() || entry.ip() == QHostAddress(QHostAddress::LocalHost)
                || entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            receiver->setMulticastInterface(nif);
            receiver->joinMulticastGroup(groupAddress, nif);
        }
    }
    connect(receiver, &QUdpSocket::readyRead, this, &ComScanThd::onReply);
    multicastSockets.append(receiver);
}

void ComScanThd::start()
{
    if (isRunning())
        return;
    printers.clear();
    const QByteArray request = createScanRequest(LengthOrder::BigEndian);
    for (QUdpSocket* socket : sockets)
        socket->writeDatagram(request, QHostAddress::Broadcast, kBroadcastPort);
    QThread::start();
}

void ComScanThd::run()
{
    waitWindow();
}

void ComScanThd::getPrinters(QVector<machine_info_t>& list) const
{
    if (&list != &printers)
        list = printers;
}

void ComScanThd::onReply()
{
    take(qobject_cast<QUdpSocket*>(sender()));
}

void ComScanThd::take(QUdpSocket* socket)
{
    takeAnswers(socket, true, true, printers,
                [](const QHostAddress& from) { return std::optional<QHostAddress>(from); });
}

void ComScanThd::takeWaiting()
{
    for (QUdpSocket* socket : sockets)
        take(socket);
    for (QUdpSocket* socket : multicastSockets)
        take(socket);
}

ComAssignIPScan::ComAssignIPScan(const QList<QHostAddress>& localAddresses)
    : QThread(nullptr)
    , m_fixedAddresses(localAddresses)
    , assignIp(QStringLiteral("192.168.0.1"))
    , m_ownAddresses(QNetworkInterface::allAddresses())
{
    connect(this, &QThread::finished, this, &ComAssignIPScan::takeWaiting);
    updateSockets();
}

QUdpSocket* ComAssignIPScan::socketFor(const QHostAddress& address)
{
    auto* socket = new QUdpSocket(this);
    socket->setProperty("tesLocal", address.toString());
    socket->bind(address, kUnicastLocalPort, kBindMode);
    connect(socket, &QUdpSocket::readyRead, this, &ComAssignIPScan::onReply);
    return socket;
}

void ComAssignIPScan::updateSockets()
{
    const QList<QHostAddress> addresses = m_fixedAddresses.isEmpty() ? localIPv4Addresses() : m_fixedAddresses;
    for (const QHostAddress& address : addresses) {
        const bool known = std::any_of(sockets.begin(), sockets.end(),
                                       [&](QUdpSocket* s) { return s->property("tesLocal").toString() == address.toString(); });
        if (!known)
            sockets.append(socketFor(address));
    }
}

void ComAssignIPScan::setAssignIp(const QString& ip)
{
    if (!ip.trimmed().isEmpty())
        assignIp = ip.trimmed();
}

void ComAssignIPScan::start()
{
    if (isRunning())
        return;
    const QByteArray request = createScanRequest(LengthOrder::LittleEndian);
    const QHostAddress target = plainAddress(QHostAddress(assignIp));
    m_ownAddresses = QNetworkInterface::allAddresses();
    if (m_fixedAddresses.isEmpty()) {
        updateSockets();
        // A printer typed as 127.0.0.1 on a computer whose only interface is
        // the loopback one would otherwise never be asked.
        if (target.isLoopback() && !m_loopbackSocket)
            m_loopbackSocket = socketFor(QHostAddress(QHostAddress::LocalHost));
    }
    for (QUdpSocket* socket : sockets)
        socket->writeDatagram(request, target, kUnicastPort);
    if (m_loopbackSocket && target.isLoopback())
        m_loopbackSocket->writeDatagram(request, target, kUnicastPort);
    QThread::start();
}

void ComAssignIPScan::run()
{
    waitWindow();
}

// Only the asked printer's answer counts, listed under the asked address:
// a printer on this computer answers from the interface address the request
// came from, which is not the loopback or alias address typed, and may not
// even be reachable over TCP.
void ComAssignIPScan::onReply()
{
    take(qobject_cast<QUdpSocket*>(sender()));
}

void ComAssignIPScan::takeWaiting()
{
    for (QUdpSocket* socket : sockets)
        take(socket);
    take(m_loopbackSocket);
}

void ComAssignIPScan::take(QUdpSocket* socket)
{
    const QHostAddress asked = plainAddress(QHostAddress(assignIp));
    takeAnswers(socket, false, false, printers,
                [&](const QHostAddress& from) {
                    return isAnswerFromAsked(from, asked, m_ownAddresses) ? std::optional<QHostAddress>(asked)
                                                                          : std::nullopt;
                });
}

} // namespace com

#include "com/moc_ComScanThd.cpp"
