#pragma once
// Network side of the simulator, living on the simulator's thread: the TCP
// listener with one handler per connection, and the discovery responder.

#include <comsim/PrinterSim.h>

#include <QObject>
#include <QPointer>
#include <QSet>

class QTcpServer;
class QTcpSocket;
class QNetworkDatagram;
class QUdpSocket;

namespace comsim {

class SimServer : public QObject {
    Q_OBJECT

public:
    explicit SimServer(PrinterSim::Impl& impl);

public slots:
    bool listen();

public:
    void dropConnections();

signals:
    // Every connection sends the answers it holds.
    void releaseHeld();

private:
    void onNewConnection();
    void onDiscovery();
    void bindDiscovery(quint16 port);
    // Whether a discovery request asks for an address this printer serves.
    bool servesRequest(const QNetworkDatagram& request) const;

    PrinterSim::Impl& m_impl;
    QTcpServer* m_server = nullptr;
    QList<QUdpSocket*> m_discovery;
    // Answers go out from the served address; null when every address is.
    QUdpSocket* m_answerFrom = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// One printer connection: reads whole messages in order and answers each,
// holding back later messages while a delayed or split answer is under way.
class SimConnection : public QObject {
    Q_OBJECT

public:
    SimConnection(PrinterSim::Impl& impl, SimServer* server, QTcpSocket* socket);

private:
    void onReadyRead();
    void processNext();
    void handle(std::uint32_t command, const QByteArray& payload);
    void sendFaulty(std::uint32_t command, QJsonObject reply, const FaultRule& fault);
    void sendPieces(QByteArray bytes, int piece);
    void answer(const QByteArray& bytes);
    void serveInPlace();
    void resume();
    void onDisconnected();

    PrinterSim::Impl& m_impl;
    SimServer* m_server;
    QSet<QString> m_uploads;  // files this connection sent packets of
    QString m_lastUpload;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_in;
    int m_inAt = 0;  // start of the first message not yet handled
    bool m_busy = false;
    bool m_lastWasPacket = false;  // the last message handled was an upload packet
    int m_held = 0;  // answers of this connection the hold fault keeps back
};

QByteArray encodeMessage(std::uint32_t command, const QByteArray& payload, const char* magic = "KWDX");

} // namespace comsim
