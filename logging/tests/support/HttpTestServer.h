#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace tes::test {

// What the server does with one request of a route.
struct HttpRoute
{
    enum class Mode {
        Answer, // status line, headers and body
        Hold,   // keep the connection open without a byte until releaseHeld()
        Close,  // close the connection without answering
    };

    Mode mode = Mode::Answer;
    int status = 200;
    QByteArray body;
    // Extra header lines, sent as given after the status line.
    QList<QPair<QByteArray, QByteArray>> headers;
    // The answer starts this long after the request arrived.
    int delayMs = 0;
    // Only this many bytes of the body are sent (Content-Length still gives
    // the whole), then the connection closes; -1 sends all.
    int truncateAt = -1;
    // Only this many bytes of the body are sent, then the connection stays
    // open without another byte until releaseHeld() (which closes it); -1
    // sends all.
    int holdAfter = -1;

    static HttpRoute ok(const QByteArray& body, const QByteArray& contentType = "text/plain");
    static HttpRoute statusOnly(int status);
    static HttpRoute held();
    static HttpRoute closed();
};

// One request as the server read it.
struct HttpRequest
{
    QByteArray method;
    QByteArray target; // path with query, as sent
    QByteArray path;   // without the query
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// An HTTP/1.1 server of the test's own on 127.0.0.1 (a free port), run by the
// thread that owns it: routes by path give scripted answers, every request is
// recorded in arrival order, and each connection carries one request
// ("Connection: close"). Paths without a route get 404.
class HttpTestServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString& path = QStringLiteral("/")) const;

    // The answer to every request of `path` (compared without the query).
    void route(const QByteArray& path, const HttpRoute& answer);
    // Successive answers for `path`; the last one repeats.
    void route(const QByteArray& path, const QList<HttpRoute>& answers);
    void clearRoutes();

    const QList<HttpRequest>& requests() const { return m_requests; }
    QList<QByteArray> requestedTargets() const;
    int count(const QByteArray& path) const;
    void clearRequests() { m_requests.clear(); }

    // Answers every held connection with `answer`.
    void releaseHeld(const HttpRoute& answer);
    int heldCount() const { return m_held.size(); }

    // Refuses connections from now on (open connections stay), and listens
    // again on the same port.
    void stopListening();
    bool listenAgain();

    // The header block and body of an answer, as written to the socket.
    static QByteArray response(const HttpRoute& answer, bool withBody = true);

signals:
    void requestReceived(const tes::test::HttpRequest& request);

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpRoute& route, bool head);
    HttpRoute routeFor(const QByteArray& path);

    QTcpServer m_server;
    quint16 m_port = 0;
    QMap<QByteArray, QList<HttpRoute>> m_routes;
    QMap<QByteArray, int> m_served;
    QList<HttpRequest> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<QPair<QTcpSocket*, bool>> m_held;
};

} // namespace tes::test
