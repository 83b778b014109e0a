#pragma once
// Printer discovery by UDP broadcast (port 23232, answers to 23233) and by
// listening to the multicast group 239.255.43.21:23235. The sockets and the
// answer handling belong to the thread that made the scanner; the scan
// thread only waits out the 500 ms window. Found printers are only listed:
// connecting to one is the user's choice.

#include <com/ComTypes.h>

#include <QHostAddress>
#include <QList>
#include <QThread>
#include <QVector>

class QUdpSocket;

namespace com {

class ComScanThd : public QThread {
    Q_OBJECT

public:
    // `localAddresses` replaces the computer's own IPv4 addresses as the
    // senders of the request (empty: every running, non-loopback address).
    explicit ComScanThd(const QList<QHostAddress>& localAddresses = {});

    // Call on the owner's thread before each scan.
    void updateSocket();
    // One scan: empties the list and sends the request on the owner's thread,
    // then waits out the window on the scan thread; does nothing while a scan
    // runs. `finished` tells the window is over.
    void start();
    void getPrinters(QVector<machine_info_t>& list) const;

public slots:
    void onReply();

protected:
    void run() override;

private:
    void take(QUdpSocket* socket);
    // An answer that came within the window may still wait in a socket when
    // `finished` is handled: it is taken before anyone reads the list.
    void takeWaiting();

    QList<QUdpSocket*> sockets;
    QList<QUdpSocket*> multicastSockets;
    QVector<machine_info_t> printers;
    QHostAddress groupAddress;
    QList<QHostAddress> m_fixedAddresses;
};

// Unicast scan of one typed-in address (port 45454, answers to 45455). Only
// the answer of the asked printer is listed, under the asked address.
class ComAssignIPScan : public QThread {
    Q_OBJECT

public:
    explicit ComAssignIPScan(const QList<QHostAddress>& localAddresses = {});

    // Sends on the owner's thread, then waits out the window on the scan
    // thread. Interfaces that came up since the last scan get their sockets
    // first, and a loopback address is asked from the loopback interface,
    // which the scan of the network skips.
    void start();
    // Printers found by every unicast scan so far (bounded), each under the
    // address it was asked at.
    QVector<machine_info_t> printers;

public slots:
    void setAssignIp(const QString& ip);
    void onReply();

protected:
    void run() override;

private:
    void take(QUdpSocket* socket);
    void takeWaiting();
    // A socket bound to `address`, made on first use.
    QUdpSocket* socketFor(const QHostAddress& address);
    void updateSockets();

    QList<QUdpSocket*> sockets;
    QList<QHostAddress> m_fixedAddresses;
    QUdpSocket* m_loopbackSocket = nullptr;
    QString assignIp;
    QList<QHostAddress> m_ownAddresses;  // this computer's, taken at each start
};

} // namespace com
