// Upload throughput of 200 MB to the printer simulator over loopback, beside
// a plain TCP copy of the same bytes in the same run. The upload goes as
// three files, since one file is limited by the 16-bit packet counters.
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

#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr qint64 kTotalBytes = 200LL * 1000 * 1000;
constexpr int kFiles = 3;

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

    comsim::PrinterSim::Options options;
    options.keepFileData = false;  // hash only: the simulator need not hold 200 MB
    comsim::PrinterSim sim(options);
    if (!sim.start())
        return 1;
    com::Com link;
    if (link.connect(QStringLiteral("127.0.0.1"), sim.port(), dir.path(), 5000) != 0)
        return 1;
    QElapsedTimer timer;
    timer.start();
    const int result = link.sendLayerFiles(files, nullptr, nullptr, 5000, nullptr, nullptr);
    const double uploadSeconds = timer.nsecsElapsed() / 1e9;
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
    return verified ? 0 : 1;
}
