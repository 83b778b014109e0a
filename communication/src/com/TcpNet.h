#pragma once
// Blocking transport of one printer connection. Every call waits at most its
// time-out on the calling thread (no event loop needed) and reports by bool;
// failures are logged in "network", successful transfers dumped in
// "network.raw" when its debug output is enabled.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTcpSocket>

#include <cstdint>
#include <memory>
#include <vector>

namespace com {

struct TcpLogItem {
    QByteArray bytes;
    bool isText = false;
};

class TcpNet : public QTcpSocket {
public:
    explicit TcpNet(const QString& logDir);

    bool open(const QString& host, std::uint16_t port, int timeoutMs);
    bool write(const char* data, std::uint32_t count, int timeoutMs);
    // True only when exactly `count` bytes arrived in time; bytes received
    // before a failure stay in `dst` and their number goes to `received`.
    bool read(char* dst, std::uint32_t count, int timeoutMs, std::uint32_t* received = nullptr);
    void close() override;
    // Bytes read from the system and not yet handed out, Qt's and ours.
    qint64 bytesAvailable() const override;

    static void writeLog(const QString& text);
    void writeLog(const char* direction, const char* data, std::uint32_t count);
    static void splitBuf(const char* data, std::uint32_t count, QList<TcpLogItem>& items);
    bool skipContinuousReadStart(std::uint32_t count);

private:
    std::uint32_t sendDirect(const char* data, std::uint32_t count, int timeoutMs, const QElapsedTimer& timer);
    bool recvDirect(char* dst, std::uint32_t count, std::uint32_t& received, int timeoutMs,
                    const QElapsedTimer& timer);
    // Waiting in the receive call itself, with the socket blocking and a
    // receive time-out, spares a poll call per reply. Qt's own calls expect
    // a non-blocking socket: it is given back before any of them.
    bool waitInRecv(int fd);
    void leaveBlocking();

    int m_blockingFd = -1;  // the descriptor this object made blocking

    std::int32_t m_oneByteRun = 0;
    std::unique_ptr<char[]> m_ahead;  // read ahead of the caller, handed out first
    std::size_t m_aheadAt = 0;
    std::size_t m_aheadEnd = 0;
    // The printer's address, kept for log lines after it closed the connection.
    QString m_peerAddress;
    std::uint16_t m_peerPort = 0;
};

} // namespace com
