// Upload throughput of 200 MB to the printer simulator over loopback, beside
// a plain TCP copy of the same bytes in the same run. The upload goes as
// six files, since one file is limited by the 16-bit packet counters.
// The protocol allows one packet per round trip; its floor is measured in the
// same run as a lock-step ping-pong of the same sizes, right before and right
// after every file, and the link is also timed alone against a printer that
// answers at once. Each file's rate is set against the mean of the floors
// around it, and the run's figure is the median over the files, since the
// machine's load swings from one second to the next. Goal: both the link
// alone and the upload to the simulator at 80 % of the floor or more.
#include <com/Com.h>
#include <comsim/PrinterSim.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kTotalBytes = 200LL * 1000 * 1000;
constexpr int kFiles = 6;

QByteArray writeFile(const QString& path, qint64 size, std::uint32_t seed, QCryptographicHash& whole)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    std::mt19937 generator(seed);
    QByteArray chunk(1 << 20, '\0');
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 done = 0; done < size; done += chunk.size()) {
        const int n = int(std::min<qint64>(chunk.size(), size - done));
        auto* words = reinterpret_cast<std::uint32_t*>(chunk.data());
        for (int i = 0; i < chunk.size() / 4; ++i)
            words[i] = generator();
        file.write(chunk.constData(), n);
        hash.addData(chunk.constData(), n);
        whole.addData(chunk.constData(), n);
    }
    return hash.result();
}

// Receives everything sent to it and counts it, on a thread of its own.
double plainCopySeconds(const QStringList& paths, qint64 total)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    qint64 received = 0;
    QThread* sink = QThread::create([&] {
        server.waitForNewConnection(30000);
        QTcpSocket* socket = server.nextPendingConnection();
        QByteArray buffer(1 << 20, '\0');
        while (received < total && socket->waitForReadyRead(30000)) {
            qint64 n;
            while ((n = socket->read(buffer.data(), buffer.size())) > 0)
                received += n;
        }
        delete socket;
    });
    server.moveToThread(sink);
    sink->start();
    QElapsedTimer timer;
    timer.start();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    client.waitForConnected(30000);
    QByteArray buffer(1 << 20, '\0');
    for (const QString& path : paths) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        qint64 n;
        while ((n = file.read(buffer.data(), buffer.size())) > 0) {
            client.write(buffer.constData(), n);
            while (client.bytesToWrite() > 0)
                client.waitForBytesWritten(30000);
        }
    }
    sink->wait();
    const double seconds = timer.nsecsElapsed() / 1e9;
    delete sink;
    if (received != total)
        std::printf("plain copy: received %lld of %lld bytes\n", static_cast<long long>(received),
                    static_cast<long long>(total));
    return seconds;
}

// ---- The protocol's floor: one round trip per packet, nothing else.

constexpr int kPacketRequestBytes = 56 + 8 + 8 + 1200;  // header, sub-header with "cm-0.zip", data
const QByteArray kPacketReply = QByteArrayLiteral("{\"commandType\":2384,\"diskFull\":0}");

bool readExactly(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeExactly(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void putBe32(char* at, std::uint32_t v)
{
    at[0] = char(v >> 24);
    at[1] = char(v >> 16);
    at[2] = char(v >> 8);
    at[3] = char(v);
}

std::uint32_t be32(const char* at)
{
    return std::uint32_t(std::uint8_t(at[0])) << 24 | std::uint32_t(std::uint8_t(at[1])) << 16
           | std::uint32_t(std::uint8_t(at[2])) << 8 | std::uint32_t(std::uint8_t(at[3]));
}

QByteArray message(std::uint32_t command, const QByteArray& payload)
{
    QByteArray bytes(56, '\0');
    std::memcpy(bytes.data(), "KWDX10", 6);
    bytes[6] = '0';
    putBe32(bytes.data() + 8, command);
    putBe32(bytes.data() + 52, std::uint32_t(payload.size()));
    return bytes + payload;
}

// A listening loopback socket on a free port, low delay on what it accepts.
int listenLoopback(std::uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 1) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

int acceptLowDelay(int listener)
{
    const int fd = ::accept(listener, nullptr, nullptr);
    const int one = 1;
    if (fd >= 0)
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Round trips per second of a lock-step exchange with the upload's sizes:
// a request the size of a full packet, the packet reply back.
double pingPongRate(int roundTrips)
{
    std::uint16_t port = 0;
    const int listener = listenLoopback(port);
    if (listener < 0)
        return 0;
    const QByteArray reply = message(0x950, kPacketReply);
    std::thread peer([&] {
        const int fd = acceptLowDelay(listener);
        std::vector<char> request(kPacketRequestBytes);
        for (int i = 0; i < roundTrips; ++i)
            if (!readExactly(fd, request.data(), request.size()) || !writeExactly(fd, reply.constData(), reply.size()))
                break;
        ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::vector<char> request(kPacketRequestBytes, 'x');
    std::vector<char> back(std::size_t(reply.size()));
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    for (; done < roundTrips; ++done)
        if (!writeExactly(fd, request.data(), request.size()) || !readExactly(fd, back.data(), back.size()))
            break;
    const double seconds = timer.nsecsElapsed() / 1e9;
    ::close(fd);
    peer.join();
    ::close(listener);
    return done / seconds;
}

// The link alone: a printer that answers every message at once and keeps
// nothing, so the figure is the link's own cost over the floor.
class InstantPrinter
{
public:
    InstantPrinter() : m_listener(listenLoopback(m_port)) { m_thread = std::thread([this] { serve(); }); }
    ~InstantPrinter()
    {
        m_thread.join();
        ::close(m_listener);
    }
    std::uint16_t port() const { return m_port; }
    int packets() const { return m_packets; }

private:
    // Like the floor's peer, one receive call per request as a rule (what
    // arrives is buffered and taken message by message), and the packet
    // answer made once.
    void serve()
    {
        const int fd = acceptLowDelay(m_listener);
        const QByteArray packetReply = message(0x950, kPacketReply);
        std::vector<char> in(1 << 16);
        std::size_t begin = 0;
        std::size_t end = 0;
        for (;;) {
            std::uint32_t length = 0;
            if (end - begin >= 56)
                length = be32(in.data() + begin + 52);
            if (end - begin < 56 || end - begin < 56 + std::size_t(length)) {
                // Not yet a whole message: keep the part, read more.
                std::memmove(in.data(), in.data() + begin, end - begin);
                end -= begin;
                begin = 0;
                if (in.size() < 56 + std::size_t(length))
                    in.resize(56 + std::size_t(length));
                const ssize_t n = ::recv(fd, in.data() + end, in.size() - end, 0);
                if (n <= 0)
                    break;
                end += std::size_t(n);
                continue;
            }
            const std::uint32_t command = be32(in.data() + begin + 8);
            begin += 56 + std::size_t(length);
            QByteArray reply;
            if (command == 0x950) {
                ++m_packets;
                reply = packetReply;
            } else {
                reply = message(command, QByteArrayLiteral("{\"commandType\":") + QByteArray::number(command)
                                             + QByteArrayLiteral(",\"status\":0}"));
            }
            if (!writeExactly(fd, reply.constData(), std::size_t(reply.size())))
                break;
        }
        ::close(fd);
    }

    std::uint16_t m_port = 0;
    int m_listener = -1;
    int m_packets = 0;
    std::thread m_thread;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double lowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double highest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The raw traffic dump would dominate the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("network.raw.debug=false\nnetwork.info=false"));
    QTemporaryDir dir;
    QStringList paths;
    QVector<QByteArray> hashes;
    QCryptographicHash whole(QCryptographicHash::Sha256);
    QVector<com::send_file_info_t> files;
    for (int i = 0; i < kFiles; ++i) {
        const qint64 size = kTotalBytes / kFiles + (i == 0 ? kTotalBytes % kFiles : 0);
        const QString name = QStringLiteral("cm-%1.zip").arg(i);
        paths << QDir(dir.path()).filePath(name);
        hashes << writeFile(paths.last(), size, 17u + std::uint32_t(i), whole);
        com::send_file_info_t info;
        info.size = info.total = size;
        info.path = paths.last();
        std::strcpy(info.name.data(), qPrintable(name));
        files << info;
    }

    // Floor, file, floor, file, ... floor: each file between two floors.
    constexpr int kFloorTrips = 10000;
    std::vector<double> floors {pingPongRate(kFloorTrips)};
    // Uploads the files one by one over the link, each followed by a floor.
    struct Uploads {
        std::vector<double> shares;  // per file, % of the floors around it
        qint64 packets = 0;
        double seconds = 0;
        double floorSeconds = 0;  // the floor, weighed by each file's time
        int result = -1;
        double rate() const { return seconds > 0 ? packets / seconds : 0; }
        double floor() const { return seconds > 0 ? floorSeconds / seconds : 1; }
    };
    auto uploadEach = [&](com::Com& link, const std::function<int()>& packetsSoFar) {
        Uploads u;
        for (int i = 0; i < kFiles; ++i) {
            com::send_file_info_t file = files[i];
            const int before = packetsSoFar();
            QElapsedTimer timer;
            timer.start();
            u.result = link.sendFile(file, nullptr, nullptr, 5000, nullptr, nullptr, nullptr);
            const double seconds = timer.nsecsElapsed() / 1e9;
            const int packets = packetsSoFar() - before;
            floors.push_back(pingPongRate(kFloorTrips));
            const double floor = (floors[floors.size() - 2] + floors.back()) / 2;
            u.shares.push_back(100.0 * packets / seconds / floor);
            u.packets += packets;
            u.seconds += seconds;
            u.floorSeconds += floor * seconds;
            if (u.result != 0)
                break;
        }
        return u;
    };
    Uploads alone;
    {
        InstantPrinter printer;
        com::Com link;
        if (link.connect(QStringLiteral("127.0.0.1"), printer.port(), dir.path(), 5000) == 0)
            alone = uploadEach(link, [&] { return printer.packets(); });
        link.disconnect();
    }

    comsim::PrinterSim::Options options;
    options.keepFileData = false;  // hash only: the simulator need not hold 200 MB
    comsim::PrinterSim sim(options);
    if (!sim.start())
        return 1;
    com::Com link;
    if (link.connect(QStringLiteral("127.0.0.1"), sim.port(), dir.path(), 5000) != 0)
        return 1;
    const Uploads toSim = uploadEach(link, [&] { return sim.packetsReceived(); });
    const int result = toSim.result;
    const double uploadSeconds = toSim.seconds;
    bool verified = result == 0;
    for (int i = 0; i < kFiles; ++i)
        verified = verified && sim.files().value(QStringLiteral("cm-%1.zip").arg(i)).sha256 == hashes[i];
    const int packets = sim.packetsReceived();
    link.disconnect();

    const double copySeconds = plainCopySeconds(paths, kTotalBytes);
    const double mb = kTotalBytes / 1e6;
    std::printf("upload to simulator: %.0f MB in %.2f s = %.1f MB/s, %d packets (%.1f us each), result %d, %s\n",
                mb, uploadSeconds, mb / uploadSeconds, packets, uploadSeconds * 1e6 / packets, result,
                verified ? "verified byte for byte (SHA-256)" : "NOT VERIFIED");
    std::printf("plain TCP copy:      %.0f MB in %.2f s = %.1f MB/s\n", mb, copySeconds, mb / copySeconds);
    std::printf("upload / plain copy: %.1fx slower\n", uploadSeconds / copySeconds);
    std::vector<double> sorted = floors;
    std::sort(sorted.begin(), sorted.end());
    std::printf("protocol floor (lock-step ping-pong, %d round trips each, %zu times): %.0f-%.0f round trips/s, "
                "median %.0f\n",
                kFloorTrips, floors.size(), sorted.front(), sorted.back(), median(floors));
    std::printf("link alone (instant printer): %.0f packets/s beside a floor of %.0f = %.0f %% of the floor "
                "(median over the files %.0f %%, %.0f-%.0f %%; goal 80 %%), result %d\n",
                alone.rate(), alone.floor(), 100.0 * alone.rate() / alone.floor(), median(alone.shares),
                lowest(alone.shares), highest(alone.shares), alone.result);
    std::printf("upload to simulator:          %.0f packets/s beside a floor of %.0f = %.0f %% of the floor "
                "(median over the files %.0f %%, %.0f-%.0f %%; goal 80 %%)\n",
                toSim.rate(), toSim.floor(), 100.0 * toSim.rate() / toSim.floor(), median(toSim.shares),
                lowest(toSim.shares), highest(toSim.shares));
    return verified ? 0 : 1;
}
