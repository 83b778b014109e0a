#include "TcpNet.h"

#include <com/ComLog.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTime>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace com {

namespace {

constexpr int kMinTextRun = 16;
constexpr int kBinaryKeep = 32;
constexpr int kTextHalf = 256;
// Larger than any ordinary reply, so one system call takes a reply whole.
constexpr std::size_t kReadAhead = 16 * 1024;
// A blocking receive waits at most this long at once, and only while more
// than that (and a margin for the clock's grain) is left of the caller's
// time-out; the rest is waited for with poll, to the millisecond as before.
constexpr int kRecvSliceMs = 100;
constexpr int kRecvSliceMarginMs = 20;

bool isTextByte(unsigned char byte)
{
    return std::isprint(byte) || byte == '\t' || byte == '\n' || byte == '\r';
}

// The local time of day, "HH:mm:ss". Made once a second: Qt's clock reads
// the time zone afresh on every call, which cost more than the rest of a
// packet's dump.
QString stamp()
{
    thread_local std::time_t shownSecond = -1;
    thread_local QString shown;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != shownSecond) {
        std::tm local {};
        if (!::localtime_r(&now.tv_sec, &local))
            return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        shown = QString::fromLatin1(text);
        shownSecond = now.tv_sec;
    }
    return shown;
}

} // namespace

TcpNet::TcpNet(const QString& /*logDir*/)
    : QTcpSocket(nullptr)
{
}

bool TcpNet::open(const QString& host, std::uint16_t port, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    const QString target = QStringLiteral("%1:%2").arg(host).arg(port);
    const bool connected = waitForConnected(timeoutMs);
    QString text;
    if (connected) {
        // Every message is written whole and then answered: nothing gains
        // from holding a small write back for more.
        setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_peerAddress = peerAddress().toString();
        m_peerPort = peerPort();
        text = QStringLiteral("connect %1 succeed: elapsedMs=%2 local=%3:%4")
                   .arg(target).arg(timer.elapsed()).arg(localAddress().toString()).arg(localPort());
    } else {
        text = QStringLiteral("connect %1 failed: error=%2 errorString=%3 state=%4 elapsedMs=%5 local=%6:%7")
                   .arg(target).arg(int(error())).arg(errorString()).arg(int(state()))
                   .arg(timer.elapsed()).arg(localAddress().toString()).arg(localPort());
    }
    writeLog(text);
    if (connected)
        qCInfo(tesNetworkLog()).noquote() << "[TcpNet::open]" << text;
    else
        qCWarning(tesNetworkLog()).noquote() << "[TcpNet::open]" << text;
    return connected;
}

bool TcpNet::write(const char* data, std::uint32_t count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Straight to the system while Qt holds nothing unsent: one copy less and
    // no pass through Qt's write buffer for every packet of an upload.
    std::uint32_t sent = bytesToWrite() == 0 && state() == ConnectedState ? sendDirect(data, count, timeoutMs, timer) : 0;
    if (sent < count || bytesToWrite() > 0) {
        leaveBlocking();
    }
    if (sent < count) {
        // What the system refused goes the Qt way, which sets the socket's
        // error and state for the log line and for the caller.
        QTcpSocket::write(data + sent, count - sent);
        flush();
    }
    bool written = state() == ConnectedState;
    while (written && bytesToWrite() > 0) {
        const qint64 left = timeoutMs - timer.elapsed();
        written = left > 0 && waitForBytesWritten(int(left));
    }
    if (written) {
        writeLog("write", data, count);
        return true;
    }
    qCWarning(tesNetworkLog()).noquote()
        << "TCP write failed: peer" << m_peerAddress << "port" << m_peerPort << "bytes"
        << count << "error" << errorString();
    return false;
}

std::uint32_t TcpNet::sendDirect(const char* data, std::uint32_t count, int timeoutMs, const QElapsedTimer& timer)
{
    const int fd = int(socketDescriptor());
    std::uint32_t sent = 0;
    while (fd >= 0 && sent < count) {
        const ssize_t n = ::send(fd, data + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += std::uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        const qint64 left = timeoutMs - timer.elapsed();
        pollfd wait{fd, POLLOUT, 0};
        if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0)
            break;
    }
    return sent;
}

bool TcpNet::read(char* dst, std::uint32_t count, int timeoutMs, std::uint32_t* receivedOut)
{
    std::uint32_t received = 0;
    if (receivedOut)
        *receivedOut = 0;
    if (count == 0) {
        writeLog("read", dst, 0);
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    while (received < count) {
        qint64 got = 0;
        if (m_aheadAt >= m_aheadEnd && QTcpSocket::bytesAvailable() > 0) {
            got = QTcpSocket::read(dst + received, count - received);
        } else if (recvDirect(dst, count, received, timeoutMs, timer)) {
            continue;
        } else {
            // End of stream, an error or nothing in time: Qt's own wait
            // tells them apart, and closes the socket the way callers expect.
            leaveBlocking();
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || !waitForReadyRead(int(left))) {
                if (receivedOut)
                    *receivedOut = received;
                qCWarning(tesNetworkLog()).noquote()
                    << "TCP read failed: peer" << m_peerAddress << "port" << m_peerPort
                    << "received" << received << "expected" << count << "elapsed_ms" << timer.elapsed()
                    << "error" << errorString();
                return false;
            }
            got = QTcpSocket::read(dst + received, count - received);
        }
        if (got < 0) {
            if (receivedOut)
                *receivedOut = received;
            qCWarning(tesNetworkLog()).noquote() << "TCP read error:" << errorString() << "received"
                                                 << received << "expected" << count;
            return false;
        }
        received += std::uint32_t(got);
    }
    if (receivedOut)
        *receivedOut = received;
    writeLog("read", dst, count);
    return true;
}

// Reads from the socket itself while Qt's buffer is empty: no copy through
// that buffer, and one wait and one system call take a whole reply (header
// and payload) into the read-ahead buffer. False when nothing came
// (time-out, end of stream, error); the caller then asks Qt.
bool TcpNet::recvDirect(char* dst, std::uint32_t count, std::uint32_t& received, int timeoutMs,
                        const QElapsedTimer& timer)
{
    if (m_aheadAt < m_aheadEnd) {
        const std::size_t n = std::min<std::size_t>(count - received, m_aheadEnd - m_aheadAt);
        std::memcpy(dst + received, m_ahead.get() + m_aheadAt, n);
        m_aheadAt += n;
        received += std::uint32_t(n);
        return true;
    }
    const int fd = int(socketDescriptor());
    if (fd < 0 || state() != ConnectedState)
        return false;
    // Made once and not cleared: only what a read brings is handed out.
    if (!m_ahead)
        m_ahead.reset(new char[kReadAhead]);
    for (;;) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        int flags = MSG_DONTWAIT;
        if (left >= kRecvSliceMs + kRecvSliceMarginMs && waitInRecv(fd)) {
            flags = 0;  // waits up to the slice in the call
        } else {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, int(left)) <= 0)
                return false;
        }
        const ssize_t n = ::recv(fd, m_ahead.get(), kReadAhead, flags);
        if (n > 0) {
            m_aheadEnd = std::size_t(n);
            m_aheadAt = 0;
            return recvDirect(dst, count, received, timeoutMs, timer);
        }
        m_aheadEnd = 0;
        m_aheadAt = 0;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
    }
}

bool TcpNet::waitInRecv(int fd)
{
    if (m_blockingFd == fd)
        return true;
    const int flags = ::fcntl(fd, F_GETFL);
    const timeval slice{0, kRecvSliceMs * 1000};
    if (flags < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;
    m_blockingFd = fd;
    return true;
}

void TcpNet::leaveBlocking()
{
    // Only the descriptor still ours: after an abort the number may belong
    // to another file by now.
    const int fd = std::exchange(m_blockingFd, -1);
    if (fd < 0 || socketDescriptor() != fd)
        return;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

qint64 TcpNet::bytesAvailable() const
{
    return qint64(m_aheadEnd - m_aheadAt) + QTcpSocket::bytesAvailable();
}

void TcpNet::close()
{
    leaveBlocking();
    m_aheadEnd = 0;
    m_aheadAt = 0;
    QTcpSocket::close();
}

void TcpNet::writeLog(const QString& text)
{
    const QString line = QStringLiteral("%1: %2\r\n").arg(stamp(), text);
    qCDebug(tesNetworkRawLog()).noquote() << line.trimmed();
}

void TcpNet::writeLog(const char* direction, const char* data, std::uint32_t count)
{
    if (!tesNetworkRawLog().isDebugEnabled())
        return;
    if (skipContinuousReadStart(count))
        return;
    QList<TcpLogItem> items;
    splitBuf(data, count, items);
    QString content;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            content += QLatin1Char('\n');
        if (items[i].isText) {
            content += QString::fromUtf8(items[i].bytes);
            continue;
        }
        for (char byte : items[i].bytes)
            content += QString::number(static_cast<unsigned char>(byte), 16) + QLatin1Char(' ');
    }
    const QString line = QStringLiteral("%1: %2 %3\r\n").arg(stamp(), QLatin1String(direction), content);
    qCDebug(tesNetworkRawLog()).noquote() << line.trimmed();
}

void TcpNet::splitBuf(const char* data, std::uint32_t count, QList<TcpLogItem>& items)
{
    std::uint32_t start = 0;
    while (start < count) {
        const bool runText = isTextByte(static_cast<unsigned char>(data[start]));
        std::uint32_t end = start + 1;
        while (end < count && isTextByte(static_cast<unsigned char>(data[end])) == runText)
            ++end;
        // Short printable runs inside binary data (such as a header) stay binary.
        const bool isText = runText && end - start >= std::uint32_t(kMinTextRun);
        // Binary bytes past the part shown are never copied.
        const int length = int(end - start);
        if (!items.isEmpty() && items.last().isText == isText) {
            QByteArray& bytes = items.last().bytes;
            bytes.append(data + start, isText ? length : std::min(length, std::max(0, kBinaryKeep - int(bytes.size()))));
        } else {
            items.append(TcpLogItem{QByteArray(data + start, isText ? length : std::min(length, kBinaryKeep)), isText});
        }
        start = end;
    }
    for (TcpLogItem& item : items) {
        if (!item.isText && item.bytes.size() > kBinaryKeep)
            item.bytes.truncate(kBinaryKeep);
        else if (item.isText && item.bytes.size() > 2 * kTextHalf)
            item.bytes = item.bytes.left(kTextHalf) + item.bytes.right(kTextHalf);
    }
}

bool TcpNet::skipContinuousReadStart(std::uint32_t count)
{
    if (count != 1) {
        m_oneByteRun = 0;
        return false;
    }
    ++m_oneByteRun;
    if (m_oneByteRun == 10)
        writeLog(QStringLiteral("skip read start..."));
    return m_oneByteRun >= 10;
}

} // namespace com
