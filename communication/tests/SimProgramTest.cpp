// The simulator as a program of its own, as a user runs it.
#include <com/Com.h>
#include <comsim/PrinterSim.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The simulator is exercised here both as a separate process and as an object inside the test. The
// first test learns the port from the line the program prints, then checks the name, an injected
// fault and an upload over a real connection. The second starts and destroys simulators in turn
// and binds each port again.
TEST(SimProgram, ServesTheLinkStoresUploadsAndInjectsFaults)
{
    QTemporaryDir dir;
    const QString storage = dir.filePath(QStringLiteral("printer"));
    QProcess sim;
    sim.start(QStringLiteral(TES_RUNTIME_DIR "/tessaro-printer-sim"),
              {"--port", "0", "--name", "Bench Printer", "--storage", storage, "--fault", "wrong-command-type:0x925"});
    ASSERT_TRUE(sim.waitForReadyRead(20000)) << sim.readAllStandardError().toStdString();
    const QByteArray line = sim.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("listening 127.0.0.1:")) << line.toStdString();
    const quint16 port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());

    com::Com link;
    ASSERT_EQ(link.connect(QStringLiteral("127.0.0.1"), port, dir.path(), 3000), 0);
    QString name;
    ASSERT_EQ(link.getMachineName(name, 3000), 0);
    EXPECT_EQ(name, QStringLiteral("Bench Printer"));
    QVector<com::material_t> boxes;
    // The fault given on the command line spoils one answer only: the first call fails, the same
    // call repeated succeeds.
    EXPECT_EQ(link.getMaterialBox2(boxes, 3000), com::COM_REPLY_ERROR);
    EXPECT_EQ(link.getMaterialBox2(boxes, 3000), 0);

    QFile source(dir.filePath(QStringLiteral("job.zip")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // The cast keeps the low 8 bits, and since 7 is odd, 256 steps pass through all byte values,
    // zero included.
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(i * 7));
    source.write(bytes);
    source.close();
    com::send_file_info_t info;
    info.size = info.total = bytes.size();
    info.path = source.fileName();
    std::strcpy(info.name.data(), "job.zip");
    ASSERT_EQ(link.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), 0);
    QFile stored(QDir(storage).filePath(QStringLiteral("job.zip")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll() == bytes);

    EXPECT_EQ(QProcess::execute(QStringLiteral(TES_RUNTIME_DIR "/tessaro-printer-sim"), {"--fault", "nonsense"}), 1);
    sim.kill();
    sim.waitForFinished(5000);
}

// Each simulator gives its port back when it goes: a test that starts the
// next one on the same port must not find it still listening.
TEST(SimProgram, PortIsFreeAgainOnceTheSimulatorIsGone)
{
    for (int round = 0; round < 20; ++round) {
        std::uint16_t port = 0;
        {
            // The inner scope destroys the simulator before the port is bound again.
            comsim::PrinterSim sim;
            ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
            port = sim.port();
        }
        QTcpServer again;
        ASSERT_TRUE(again.listen(QHostAddress(QHostAddress::LocalHost), port))
            << "round " << round << ": " << again.errorString().toStdString();
    }
}

} // namespace
