#include "SimServer.h"

#include "SimImpl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/time.h>
#include <sys/socket.h>

namespace comsim {

namespace {

constexpr int kHeader = 56;
constexpr std::uint32_t kPacket = 0x950;
constexpr std::uint32_t kStatusRequest = 0x902;
constexpr std::uint32_t kGetNameRequest = 0x921;
// Requests are small; anything larger means the peer is out of step.
constexpr std::uint32_t kMaxRequest = 1u << 20;
// Serving an upload in place: how long to wait for the next packet, how
// long to keep the event loop waiting at most, and how much to read at once.
constexpr int kNextPacketWaitMs = 5;
constexpr qint64 kInPlaceMs = 50;
constexpr int kReadChunk = 64 * 1024;

std::uint32_t be32(const char* p)
{
    return (std::uint32_t(std::uint8_t(p[0])) << 24) | (std::uint32_t(std::uint8_t(p[1])) << 16)
           | (std::uint32_t(std::uint8_t(p[2])) << 8) | std::uint8_t(p[3]);
}

void putBe32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (24 - 8 * i)) & 0xFF);
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray encodeMessage(std::uint32_t command, const QByteArray& payload, const char* magic)
{
    QByteArray bytes(kHeader, '\0');
    std::memcpy(bytes.data(), magic, 4);
    std::memcpy(bytes.data() + 4, "100", 3);
    putBe32(bytes.data() + 8, command);
    putBe32(bytes.data() + 52, std::uint32_t(payload.size()));
    return bytes + payload;
}

SimServer::SimServer(PrinterSim::Impl& impl)
    : m_impl(impl)
{
}

bool SimServer::listen()
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(m_impl.options.address, m_impl.options.port)) {
        m_impl.error = m_server->errorString();
        return false;
    }
    m_impl.port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &SimServer::onNewConnection);
    if (m_impl.options.discovery) {
        bindDiscovery(23232);
        bindDiscovery(45454);
        // A scanner lists a printer under the address its answer comes from:
        // a printer that serves one address answers from that one, so it is
        // never announced where nothing listens.
        const QHostAddress served = m_impl.options.address;
        if (served != QHostAddress(QHostAddress::AnyIPv4) && served != QHostAddress(QHostAddress::Any)
            && served != QHostAddress(QHostAddress::AnyIPv6)) {
            m_answerFrom = new QUdpSocket(this);
            if (!m_answerFrom->bind(served, 0))
                m_impl.error = m_answerFrom->errorString();
        }
    }
    return true;
}

void SimServer::bindDiscovery(quint16 port)
{
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(m_impl.options.discoveryAddress, port,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        m_impl.error = socket->errorString();
    connect(socket, &QUdpSocket::readyRead, this, &SimServer::onDiscovery);
    m_discovery.append(socket);
}

void SimServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        {
            QMutexLocker locker(&m_impl.mutex);
            ++m_impl.state.connections;
            ++m_impl.state.openConnections;
        }
        m_sockets.append(socket);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        new SimConnection(m_impl, this, socket);
    }
}

void SimServer::dropConnections()
{
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
    m_sockets.clear();
}

bool SimServer::servesRequest(const QNetworkDatagram& request) const
{
    // A request sent to one of this computer's addresses asks for the
    // printer at that address; a broadcast or multicast asks for any.
    const QHostAddress to = request.destinationAddress();
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    const bool directed = !to.isNull() && std::any_of(own.begin(), own.end(), [&to](const QHostAddress& a) {
        return a.isEqual(to, QHostAddress::ConvertV4MappedToIPv4);
    });
    return !directed || to.isEqual(m_impl.options.address, QHostAddress::ConvertV4MappedToIPv4);
}

void SimServer::onDiscovery()
{
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    while (socket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram request = socket->receiveDatagram();
        const QByteArray bytes = request.data();
        if (bytes.size() < 6 || std::uint8_t(bytes[0]) != 0x5A || std::uint8_t(bytes[1]) != 0xA5
            || std::uint8_t(bytes[4]) != 0xFF || std::uint8_t(bytes[5]) != 0xFF)
            continue;
        const QJsonObject asked = QJsonDocument::fromJson(bytes.mid(6)).object();
        if (asked.value(QStringLiteral("Action")).toString() != QLatin1String("Scan"))
            continue;
        if (m_answerFrom && !servesRequest(request))
            continue;
        QUdpSocket* from = m_answerFrom ? m_answerFrom : socket;
        const QByteArray answer = m_impl.discoveryAnswer();
        from->writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
        if (m_impl.options.multicastAnswers)
            from->writeDatagram(answer, QHostAddress(QStringLiteral("239.255.43.21")), 23235);
    }
}

SimConnection::SimConnection(PrinterSim::Impl& impl, SimServer* server, QTcpSocket* socket)
    : QObject(socket)
    , m_impl(impl)
    , m_server(server)
    , m_socket(socket)
{
    connect(socket, &QTcpSocket::readyRead, this, &SimConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &SimConnection::onDisconnected);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void SimConnection::onDisconnected()
{
    QMutexLocker locker(&m_impl.mutex);
    --m_impl.state.openConnections;
    m_impl.state.heldAnswers -= m_held;
    m_held = 0;
    m_impl.state.dropPartialFiles(m_uploads);
    m_uploads.clear();
    m_lastUpload.clear();
}

void SimConnection::onReadyRead()
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return;
    if (m_inAt > 0) {
        m_in.remove(0, m_inAt);
        m_inAt = 0;
    }
    const int had = m_in.size();
    m_in.resize(had + int(available));
    const qint64 got = m_socket->read(m_in.data() + had, available);
    m_in.resize(had + int(std::max<qint64>(0, got)));
    processNext();
    serveInPlace();
}

void SimConnection::processNext()
{
    // Messages are taken in place and the consumed bytes dropped when more
    // arrive, not copied out and shifted one message at a time.
    while (!m_busy && m_socket && m_in.size() - m_inAt >= kHeader) {
        const char* message = m_in.constData() + m_inAt;
        if (std::memcmp(message, "KWDX", 4) != 0) {
            m_impl.noteError(QStringLiteral("request without KWDX"));
            m_socket->abort();
            return;
        }
        const std::uint32_t command = be32(message + 8);
        const std::uint32_t length = be32(message + 52);
        if (length > kMaxRequest) {
            m_impl.noteError(QStringLiteral("request length %1").arg(length));
            m_socket->abort();
            return;
        }
        if (std::uint32_t(m_in.size() - m_inAt) < kHeader + length)
            return;
        m_inAt += int(kHeader + length);
        // The handler keeps no reference to the payload past its return.
        handle(command, QByteArray::fromRawData(message + kHeader, int(length)));
    }
}

void SimConnection::handle(std::uint32_t command, const QByteArray& payload)
{
    m_lastWasPacket = false;
    FaultRule fault;
    const bool faulty = m_impl.takeFault(command, fault);
    if (faulty && fault.kind == Fault::CloseSocket) {
        m_socket->abort();
        return;
    }
    QJsonObject reply;
    {
        QMutexLocker locker(&m_impl.mutex);
        if (faulty && (fault.kind == Fault::Refuse || fault.kind == Fault::DiskFull)) {
            reply = m_impl.state.statusReply(command, 1);
            if (fault.kind == Fault::DiskFull)
                reply = QJsonObject{{QStringLiteral("commandType"), int(command)}, {QStringLiteral("diskFull"), 1}};
        } else if (command == kPacket) {
            QString name;
            const bool full = m_impl.state.acceptPacket(payload, &name, !faulty);
            if (!name.isEmpty() && name != m_lastUpload) {
                m_uploads.insert(name);
                m_lastUpload = name;
            }
            if (!faulty) {
                locker.unlock();
                // The answer to nearly every packet is one of two: encoded once.
                static const QByteArray taken = encodeMessage(kPacket, compact(SimState::packetReply(false)));
                static const QByteArray refused = encodeMessage(kPacket, compact(SimState::packetReply(true)));
                m_lastWasPacket = true;
                answer(full ? refused : taken);
                // The client reads the answer meanwhile.
                QMutexLocker again(&m_impl.mutex);
                m_impl.state.hashPending();
                return;
            }
            reply = SimState::packetReply(full);
        } else {
            const QJsonDocument doc = QJsonDocument::fromJson(payload);
            const QJsonObject request = doc.object();
            if (!doc.isObject() || request.value(QStringLiteral("commandType")).toInt() != int(command))
                m_impl.state.protocolErrors.append(QStringLiteral("request %1 without its commandType").arg(command));
            reply = m_impl.state.answer(command, request);
        }
    }
    if (reply.isEmpty())
        reply = QJsonObject{{QStringLiteral("commandType"), int(command)}, {QStringLiteral("status"), 3}};
    if (!faulty) {
        answer(encodeMessage(command, compact(reply)));
        return;
    }
    sendFaulty(command, reply, fault);
}

// At once, not on the next turn of the event loop: the client waits for it.
// Straight to the socket while Qt holds nothing unsent, else behind that.
void SimConnection::answer(const QByteArray& bytes)
{
    const int fd = int(m_socket->socketDescriptor());
    qint64 sent = 0;
    if (fd >= 0 && m_socket->bytesToWrite() == 0) {
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;  // full or failed: Qt takes the rest and reports any error
        }
    }
    if (sent < bytes.size()) {
        m_socket->write(bytes.constData() + sent, bytes.size() - sent);
        m_socket->flush();
    }
}

// During an upload the next packet follows each answer within a round trip:
// waiting for it on the socket itself spares a pass of the event loop per
// packet. The loop gets its turn back as soon as nothing comes for a moment,
// after a while in any case, and whenever an answer is held back.
void SimConnection::serveInPlace()
{
    if (!m_socket || m_socket->bytesAvailable() > 0)
        return;
    const int fd = int(m_socket->socketDescriptor());
    if (fd < 0 || !m_lastWasPacket)
        return;
    // The wait happens in the receive call itself (the socket blocking, with
    // a receive time-out): one system call per packet less than a poll
    // first. Qt's event loop expects the socket non-blocking again.
    const int flags = ::fcntl(fd, F_GETFL);
    const timeval wait {0, kNextPacketWaitMs * 1000};
    if (flags < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return;
    struct GiveBack {
        QPointer<QTcpSocket> socket;
        int fd;
        int flags;
        // Not once Qt has closed it: the number may name another file by now.
        ~GiveBack()
        {
            if (socket && socket->socketDescriptor() == fd)
                ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        }
    } giveBack {m_socket, fd, flags};
    QElapsedTimer spent;
    spent.start();
    while (m_lastWasPacket && !m_busy && m_socket && m_socket->socketDescriptor() == fd
           && m_socket->state() == QAbstractSocket::ConnectedState && spent.elapsed() < kInPlaceMs) {
        if (m_inAt > 0) {
            m_in.remove(0, m_inAt);
            m_inAt = 0;
        }
        const int had = m_in.size();
        m_in.resize(had + kReadChunk);
        const ssize_t n = ::recv(fd, m_in.data() + had, kReadChunk, 0);
        m_in.resize(had + int(std::max<ssize_t>(0, n)));
        if (n <= 0)
            return;  // nothing for a moment, the end of the stream or an error: Qt's notifier reports it
        processNext();
    }
}

void SimConnection::sendFaulty(std::uint32_t command, QJsonObject reply, const FaultRule& fault)
{
    const std::uint32_t other = command == kStatusRequest ? kGetNameRequest : kStatusRequest;
    const QByteArray foreign = encodeMessage(other, compact(QJsonObject{{QStringLiteral("commandType"), int(other)}}));
    switch (fault.kind) {
    case Fault::Delay: {
        m_busy = true;
        const QByteArray bytes = encodeMessage(command, compact(reply));
        QTimer::singleShot(fault.param, this, [this, bytes] {
            if (m_socket)
                m_socket->write(bytes);
            resume();
        });
        return;
    }
    case Fault::Hold: {
        // Later messages wait behind the held answer, as behind a slow one.
        m_busy = true;
        {
            QMutexLocker locker(&m_impl.mutex);
            ++m_impl.state.heldAnswers;
            ++m_held;
        }
        const QByteArray bytes = encodeMessage(command, compact(reply));
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(m_server, &SimServer::releaseHeld, this, [this, bytes, once] {
            QObject::disconnect(*once);
            {
                QMutexLocker locker(&m_impl.mutex);
                if (m_held > 0) {  // a dropped connection gave its count back already
                    --m_held;
                    --m_impl.state.heldAnswers;
                }
            }
            if (m_socket)
                m_socket->write(bytes);
            resume();
        });
        return;
    }
    case Fault::ForeignReply: m_socket->write(foreign + encodeMessage(command, compact(reply))); return;
    case Fault::ForeignOnly: m_socket->write(foreign); return;
    case Fault::WrongCommandType:
        reply.insert(QStringLiteral("commandType"), int(command) + 1000);
        m_socket->write(encodeMessage(command, compact(reply)));
        return;
    case Fault::SplitReply: sendPieces(encodeMessage(command, compact(reply)), std::max(1, fault.param ? fault.param : 7)); return;
    case Fault::PartialReply: {
        const QByteArray bytes = encodeMessage(command, compact(reply));
        m_socket->write(bytes.left(kHeader + (bytes.size() - kHeader) / 2));
        m_busy = true;  // the rest never comes; the client has to start afresh
        return;
    }
    case Fault::PartialHeader:
        m_socket->write(encodeMessage(command, compact(reply)).left(20));
        m_busy = true;
        return;
    case Fault::OversizeLength: {
        QByteArray bytes = encodeMessage(command, compact(reply));
        putBe32(bytes.data() + 52, 32u << 20);
        m_socket->write(bytes);
        return;
    }
    case Fault::BadMagic: m_socket->write(encodeMessage(command, compact(reply), "XWDK")); return;
    case Fault::NoStatus:
        reply.remove(QStringLiteral("status"));
        m_socket->write(encodeMessage(command, compact(reply)));
        return;
    case Fault::NoReply: return;
    case Fault::EmptyPayload: m_socket->write(encodeMessage(command, QByteArray())); return;
    case Fault::ArrayPayload:
        m_socket->write(encodeMessage(command, QJsonDocument(QJsonArray{reply}).toJson(QJsonDocument::Compact)));
        return;
    default: m_socket->write(encodeMessage(command, compact(reply))); return;
    }
}

void SimConnection::sendPieces(QByteArray bytes, int piece)
{
    m_busy = true;
    if (!m_socket)
        return;
    m_socket->write(bytes.left(piece));
    m_socket->flush();
    bytes.remove(0, piece);
    if (bytes.isEmpty()) {
        resume();
        return;
    }
    QTimer::singleShot(3, this, [this, bytes, piece] { sendPieces(bytes, piece); });
}

void SimConnection::resume()
{
    m_busy = false;
    processNext();
}

} // namespace comsim

#include "moc_SimServer.cpp"
