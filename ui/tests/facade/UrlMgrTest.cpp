// Server choice against HTTP servers of the test's own on 127.0.0.1:
// answering, answering late, answering with an error, refusing and silent.
// The choice is final for a process, so every test needs a process of its
// own (ctest runs each test alone).

#include "back/ConfigMgr.h"
#include "core/UrlMgr.h"
#include "EventWait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

class HttpServer : public QObject
{
public:
    // Held: answers only when the test releases it.
    enum Mode { Answer, Silent, Held };
    HttpServer(Mode mode, int status = 200, int delayMs = 0) : m_mode(mode), m_status(status), m_delay(delayMs)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.push_back(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QString base(const QString& path = QStringLiteral("/svc/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QStringList paths;

    void release()
    {
        m_mode = Answer;
        for (QTcpSocket* socket : std::exchange(m_held, {}))
            answer(socket, m_status);
    }

    // A port with nobody listening on it.
    static QString refusingBase()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1/svc/").arg(port);
    }

private:
    void onRequest(QTcpSocket* socket)
    {
        const QByteArray data = socket->readAll();
        const QList<QByteArray> words = data.split(' ');
        if (words.size() > 1)
            paths << QString::fromLatin1(words[1]);
        if (m_mode == Silent)
            return;
        if (m_mode == Held) {
            m_held.push_back(socket);
            return;
        }
        QTimer::singleShot(m_delay, socket, [this, socket, status = m_status] { answer(socket, status); });
    }
    void answer(QTcpSocket* socket, int status)
    {
        const QByteArray reason = status == 200 ? "OK" : "Not Found";
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason +
                      "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        socket->flush();
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QTcpSocket*> m_sockets;
    QList<QTcpSocket*> m_held;
    Mode m_mode;
    int m_status;
    int m_delay;
};

// The choice is made once per process.
class UrlChoice : public testing::Test
{
protected:
    void SetUp() override
    {
        static bool used = false;
        if (used)
            GTEST_SKIP() << "the server choice was made by an earlier test of this process";
        used = true;
    }
};

void useBases(const QStringList& bases, const QString& builtIn = QString(), int timeoutMs = 10000)
{
    ConfigMgr::general().serverUrls = bases;
    UrlMgr::configure(builtIn, timeoutMs);
}

} // namespace

TEST(UrlMgr, TheBuiltInBaseUsesHttpsOnTheServiceHost)
{
    const QString base = UrlMgr::builtInBase();
    EXPECT_TRUE(base.startsWith(QStringLiteral("https://"))) << base.toStdString();
    EXPECT_TRUE(base.endsWith(QStringLiteral("/3dapp/public/Tessaro/"))) << base.toStdString();
}

TEST_F(UrlChoice, AnEmptyListProbesTheBuiltInBaseOnce)
{
    HttpServer server(HttpServer::Answer);
    useBases({}, server.base());
    EXPECT_EQ(UrlMgr::getAndWait(UrlAppInfo), server.base() + "appInfo1");
    EXPECT_EQ(UrlMgr::getAndWait(UrlBase), server.base());
    EXPECT_EQ(UrlMgr::getAndWait(UrlAdInfo), server.base() + "adInfo1");
    EXPECT_EQ(UrlMgr::getAndWait(UrlFirmwareInfo), server.base() + "firmwareInfo");
    EXPECT_EQ(server.paths, QStringList{"/svc/hello"});
}

TEST_F(UrlChoice, TheFirstToAnswerWinsAndALateAnswerIsIgnored)
{
    // The slow server answers only after the choice: the order of events,
    // not the machine's speed, decides.
    HttpServer slow(HttpServer::Held);
    HttpServer fast(HttpServer::Answer);
    useBases({slow.base(), fast.base()});
    EXPECT_EQ(UrlMgr::getAndWait(UrlBase), fast.base());
    slow.release(); // answers late, if its probe got to ask before the choice
    QTest::qWait(500);
    EXPECT_EQ(UrlMgr::getAndWait(UrlBase), fast.base());
    EXPECT_EQ(UrlMgr::getAndWait(UrlAppInfo), fast.base() + "appInfo1");
}

TEST_F(UrlChoice, TwoFailuresThenASuccessChooseTheThird)
{
    HttpServer notFound(HttpServer::Answer, 404);
    HttpServer late(HttpServer::Answer, 200, 500);
    useBases({HttpServer::refusingBase(), notFound.base(), late.base()});
    EXPECT_EQ(UrlMgr::getAndWait(UrlBase), late.base());
}

TEST_F(UrlChoice, WhenEveryProbeFailsTheAnswerIsErrorNowAndLater)
{
    HttpServer silent(HttpServer::Silent);
    HttpServer notFound(HttpServer::Answer, 404);
    // Only the silent server meets the limit; its probe sends the request
    // long before it, and the server reads it in its own time.
    useBases({HttpServer::refusingBase(), silent.base(), notFound.base()}, QString(), 2000);
    EXPECT_EQ(UrlMgr::getAndWait(UrlAppInfo), QStringLiteral("error"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.paths.size() == 1; }, uitest::kEventWaitMs));
    EXPECT_EQ(UrlMgr::getAndWait(UrlBase), QStringLiteral("error"));
    EXPECT_EQ(UrlMgr::getAndWait(UrlFirmwareInfo), QStringLiteral("error"));
}

TEST_F(UrlChoice, APlainThreadBlocksUntilTheChoice)
{
    HttpServer server(HttpServer::Answer, 200, 300);
    useBases({server.base()});
    QString answer;
    std::unique_ptr<QThread> caller(QThread::create([&] { answer = UrlMgr::getAndWait(UrlAppInfo); }));
    caller->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller->isFinished(); }, uitest::kEventWaitMs));
    EXPECT_EQ(answer, server.base() + "appInfo1");
}

TEST_F(UrlChoice, ABaseWithoutATrailingSlashGetsTheSuffixesDirectly)
{
    HttpServer server(HttpServer::Answer);
    const QString base = server.base(QStringLiteral("/api"));
    useBases({base});
    EXPECT_EQ(UrlMgr::getAndWait(UrlAdInfo), base + "adInfo1");
    EXPECT_EQ(server.paths, QStringList{"/apihello"});
}
