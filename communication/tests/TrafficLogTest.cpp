// What the link writes to its two log categories.
#include "SimFixture.h"

#include <com/Com.h>
#include <comsim/PrinterSim.h>

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

namespace {

// Guards s_lines, since Qt calls the message handler on whichever thread logs.
QMutex s_mutex;
QStringList s_lines;

// Stores a message as category/level: text, for example "network/info: ...". The levels stand in
// the numeric order of QtMsgType, where info comes last with the value 4, so the type can serve as
// the index.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker locker(&s_mutex);
    static const char* const levels[] = {"debug", "warning", "critical", "fatal", "info"};
    s_lines << QStringLiteral("%1/%2: %3").arg(QLatin1String(context.category), QLatin1String(levels[type]), text);
}

// Installs the capturing handler around each test, with the list emptied first, so the line counts
// cover that test alone.
class TrafficLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

    // Returns the captured lines that begin with the prefix. It is escaped because the dots in
    // "network.raw" or an address would otherwise match any character.
    QStringList lines(const QString& prefix) const
    {
        QMutexLocker locker(&s_mutex);
        return s_lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(TrafficLog, AFailedOpenIsLoggedInBothCategories)
{
    const quint16 port = comtest::closedLoopbackPort();
    ASSERT_NE(port, 0);
    com::Com link;
    // The refused connection is reported as COM_TIMEOUT as well; only the log text tells the two
    // apart.
    ASSERT_EQ(link.connect(QStringLiteral("127.0.0.1"), port, QStringLiteral("/logs"), 1000), com::COM_TIMEOUT);
    const QString target = QStringLiteral("127.0.0.1:%1").arg(port);
    const QStringList raw = lines(QStringLiteral("network.raw/debug: "));
    ASSERT_EQ(raw.size(), 1);
    EXPECT_TRUE(raw[0].contains(QStringLiteral("connect %1 failed: error=0 errorString=Connection refused state=0").arg(target)))
        << raw[0].toStdString();
    EXPECT_EQ(lines(QStringLiteral("network/warning: [TcpNet::open] connect %1 failed").arg(target)).size(), 1);
    EXPECT_EQ(lines(QStringLiteral("network/info: [Com::connect] begin target=%1 timeoutMs=1000 logDir=/logs").arg(target)).size(), 1);
    EXPECT_EQ(lines(QStringLiteral("network/warning: [Com::connect] failed target=%1").arg(target)).size(), 1);
}

TEST_F(TrafficLog, TransfersAreDumpedAsHexAndText)
{
    comsim::PrinterSim sim;
    ASSERT_TRUE(sim.start());
    com::Com link;
    ASSERT_EQ(link.connect(QStringLiteral("127.0.0.1"), sim.port(), QString(), 3000), 0);
    QString name;
    ASSERT_EQ(link.getMachineName(name, 3000), 0);
    const QTime before = QTime::currentTime();
    // The second request is the timed one: writes[1] belongs to it and has to fall between the two
    // clock readings.
    ASSERT_EQ(link.getMachineName(name, 3000), 0);
    const QTime after = QTime::currentTime();
    const QStringList writes = lines(QStringLiteral("network.raw/debug: ")).filter(QStringLiteral(" write "));
    // Two requests give two write lines, so header and body go out in one transfer and connecting
    // adds no write of its own.
    ASSERT_EQ(writes.size(), 2);
    // Each line starts with the local time of day of the transfer.
    const QString prefix = QStringLiteral("network.raw/debug: ");
    const QTime stamped = QTime::fromString(writes[1].mid(prefix.size(), 8), QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(stamped.isValid()) << writes[1].toStdString();
    // The stamp has whole seconds only. With before at 10:00:05.700 a correct stamp of 10:00:05
    // would look too early, so the milliseconds are taken off.
    const QTime from = before.addMSecs(-before.msec());
    // If after is smaller than before, midnight passed in between, and a stamp on either side of
    // it is right.
    EXPECT_TRUE(after < before ? (stamped >= from || stamped <= after) : (stamped >= from && stamped <= after))
        << writes[1].toStdString();
    // Header in hex (first 32 bytes), then the JSON text on its own line.
    EXPECT_TRUE(writes[0].contains(QStringLiteral(" write 4b 57 44 58 31 30 30 0 0 0 9 21 0 ")));
    // 2337 is 0x0921, the same command that the header dump shows as 9 21.
    EXPECT_TRUE(writes[0].endsWith(QStringLiteral("\n{\"commandType\":2337}"))) << writes[0].toStdString();
    EXPECT_TRUE(lines(QStringLiteral("network/info: [Com::connect] success target=127.0.0.1:")).size() == 1);
}

} // namespace
