#include "TcpNet.h"

#include <com/ComLog.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTime>

#include <cctype>

namespace com {

namespace {

constexpr int kMinTextRun = 16;
constexpr int kBinaryKeep = 32;
constexpr int kTextHalf = 256;

bool isTextByte(unsigned char byte)
{
    return std::isprint(byte) || byte == '\t' || byte == '\n' || byte == '\r';
}

QString stamp()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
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
    QTcpSocket::write(data, count);
    QElapsedTimer timer;
    timer.start();
    // Hand the bytes to the system now; wait only for what it did not take.
    flush();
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
        if (bytesAvailable() <= 0) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || !waitForReadyRead(int(left))) {
                qCWarning(tesNetworkLog()).noquote()
                    << "TCP read failed: peer" << m_peerAddress << "port" << m_peerPort
                    << "received" << received << "expected" << count << "elapsed_ms" << timer.elapsed()
                    << "error" << errorString();
                return false;
            }
        }
        const qint64 got = QTcpSocket::read(dst + received, count - received);
        if (got < 0) {
            qCWarning(tesNetworkLog()).noquote() << "TCP read error:" << errorString() << "received"
                                                 << received << "expected" << count;
            return false;
        }
        received += std::uint32_t(got);
        if (receivedOut)
            *receivedOut = received;
    }
    writeLog("read", dst, count);
    return true;
}

void TcpNet::close()
{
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
        const QByteArray run(data + start, int(end - start));
        if (!items.isEmpty() && items.last().isText == isText)
            items.last().bytes += run;
        else
            items.append(TcpLogItem{run, isText});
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
