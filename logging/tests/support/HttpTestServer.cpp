/*
 * Runs a scripted HTTP server on the event loop of its owner's thread. A new connection gets a
 * buffer, which collects bytes until one whole request is in. The request is then recorded,
 * announced by signal, matched to a route and answered, at once or after a delay. A held socket
 * waits in a list until releaseHeld() sends it through the same answering step. Sockets are known
 * by raw pointer, so the disconnect handler takes them out of the shared containers before they
 * are deleted.
 */
#include "HttpTestServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace tes::test {

HttpRoute HttpRoute::ok(const QByteArray& body, const QByteArray& contentType)
{
    HttpRoute route;
    route.body = body;
    route.headers.append({"Content-Type", contentType});
    return route;
}

HttpRoute HttpRoute::statusOnly(int status)
{
    HttpRoute route;
    route.status = status;
    return route;
}

HttpRoute HttpRoute::held()
{
    HttpRoute route;
    route.mode = Mode::Hold;
    return route;
}

HttpRoute HttpRoute::closed()
{
    HttpRoute route;
    route.mode = Mode::Close;
    return route;
}

HttpTestServer::HttpTestServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
    // Port 0 lets the system choose a free port. It is remembered so that url() and listenAgain()
    // still use it after stopListening(); it stays 0 when listening fails.
    if (m_server.listen(QHostAddress::LocalHost, 0))
        m_port = m_server.serverPort();
}

HttpTestServer::~HttpTestServer()
{
    m_server.close();
    // The sockets are the listening object's children and go with it; they
    // must not call back into this half-destroyed object.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

QString HttpTestServer::url(const QString& path) const
{
    // The path is filled in last, so a percent escape in it, such as "%20", is not taken for a
    // place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void HttpTestServer::route(const QByteArray& path, const HttpRoute& answer)
{
    route(path, QList<HttpRoute>{answer});
}

void HttpTestServer::route(const QByteArray& path, const QList<HttpRoute>& answers)
{
    m_routes[path] = answers;
    // Setting a route again restarts its answers from the first.
    m_served[path] = 0;
}

void HttpTestServer::clearRoutes()
{
    m_routes.clear();
    m_served.clear();
}

QList<QByteArray> HttpTestServer::requestedTargets() const
{
    QList<QByteArray> targets;
    for (const HttpRequest& request : m_requests)
        targets << request.target;
    return targets;
}

int HttpTestServer::count(const QByteArray& path) const
{
    int n = 0;
    for (const HttpRequest& request : m_requests)
        n += request.path == path ? 1 : 0;
    return n;
}

void HttpTestServer::releaseHeld(const HttpRoute& answer)
{
    // Works on a copy, because answering can change the list: a Hold answer appends the socket
    // again, and a disconnect removes entries.
    const auto held = m_held;
    m_held.clear();
    for (const auto& [socket, head] : held)
        this->answer(socket, answer, head);
}

void HttpTestServer::stopListening()
{
    m_server.close();
}

bool HttpTestServer::listenAgain()
{
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
}

QByteArray HttpTestServer::response(const HttpRoute& answer, bool withBody)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
    for (const auto& [name, value] : answer.headers)
        text += name + ": " + value + "\r\n";
    // The length is that of the whole body even when less follows: a body of 10 bytes with
    // truncateAt 4 announces 10 and sends 4.
    text += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody)
        text += answer.truncateAt < 0 ? answer.body : answer.body.left(answer.truncateAt);
    return text;
}

void HttpTestServer::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Runs backwards so that a removal does not shift entries still to be looked at.
            for (int i = m_held.size() - 1; i >= 0; --i) {
                if (m_held[i].first == socket)
                    m_held.removeAt(i);
            }
            socket->deleteLater();
        });
    }
}

// Called for each piece that arrives. Until the request is complete it only buffers, and the
// headers are parsed afresh next time.
void HttpTestServer::onReadable(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    request.method = words.value(0);
    request.target = words.value(1);
    request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                         : request.target.indexOf('?'));
    int length = 0;
    for (const QByteArray& line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed().toLower();
        request.headers[key] = line.mid(colon + 1).trimmed();
        if (key == "content-length")
            length = request.headers[key].toInt();
    }
    // The 4 is the blank line's "\r\n\r\n". With end at 60 and a Content-Length of 5, the request
    // is complete at 69 bytes.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    // Without a buffer entry, later bytes on this connection are ignored by the check at the top.
    // The reference `buffer` must not be used from here on.
    m_buffers.remove(socket);
    m_requests.append(request);
    // Emitted before the route is looked up, so a directly connected slot can still set the answer
    // to this very request.
    emit requestReceived(request);

    const HttpRoute route = routeFor(request.path);
    const bool head = request.method == "HEAD";
    // The socket is the timer's context: if it is deleted during the delay, the answer is dropped.
    // The route was copied, so later route changes do not affect it.
    if (route.delayMs > 0)
        QTimer::singleShot(route.delayMs, socket, [this, socket, route, head] { answer(socket, route, head); });
    else
        answer(socket, route, head);
}

void HttpTestServer::answer(QTcpSocket* socket, const HttpRoute& route, bool head)
{
    switch (route.mode) {
    case HttpRoute::Mode::Hold:
        m_held.append({socket, head});
        return;
    case HttpRoute::Mode::Close:
        socket->disconnectFromHost();
        return;
    case HttpRoute::Mode::Answer:
        if (route.holdAfter >= 0 && !head) {
            HttpRoute part = route;
            // holdAfter replaces any truncateAt of the route.
            part.truncateAt = route.holdAfter;
            socket->write(response(part, true));
            socket->flush();
            m_held.append({socket, head});
            return;
        }
        socket->write(response(route, !head));
        socket->flush();
        // Qt closes the connection only after the bytes still waiting have been written.
        socket->disconnectFromHost();
        return;
    }
}

HttpRoute HttpTestServer::routeFor(const QByteArray& path)
{
    const auto found = m_routes.constFind(path);
    if (found == m_routes.constEnd() || found->isEmpty())
        return HttpRoute::statusOnly(404);
    const int served = m_served[path]++;
    // With two answers, successive requests get index 0, 1, 1 and so on.
    return found->value(std::min(served, int(found->size()) - 1));
}

} // namespace tes::test

#include "moc_HttpTestServer.cpp"
