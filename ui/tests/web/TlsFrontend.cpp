/*
 * Ends TLS on a local port and relays the decrypted bytes to a plain TCP backend, and its answers
 * back. The constructor loads certificate and key and starts to listen; each connection then gets
 * its own pair of sockets, joined only by signals.
 */
#include "TlsFrontend.h"

#include <QFile>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// An unreadable file gives empty bytes, hence a null certificate or key, which isReady() reports.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TlsFrontend::TlsFrontend(const QString& certificatePath, const QString& keyPath, quint16 backendPort)
    : m_certificate(readAll(certificatePath), QSsl::Pem),
      m_key(readAll(keyPath), QSsl::Rsa, QSsl::Pem),
      m_backendPort(backendPort)
{
    // Port 0 lets the system choose a free port, which url() reads back.
    listen(QHostAddress::LocalHost, 0);
}

QString TlsFrontend::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TlsFrontend::incomingConnection(qintptr descriptor)
{
    auto* secure = new QSslSocket(this);
    if (!secure->setSocketDescriptor(descriptor)) {
        delete secure;
        return;
    }
    secure->setLocalCertificate(m_certificate);
    secure->setPrivateKey(m_key);
    // A child of `secure`, so deleting that one frees both.
    auto* plain = new QTcpSocket(secure);
    connect(secure, &QSslSocket::encrypted, plain,
            [this, plain] { plain->connectToHost(QHostAddress::LocalHost, m_backendPort); });
    // Bytes that come before the backend is connected stay buffered in `secure`; the `connected`
    // handler sends them on.
    connect(secure, &QSslSocket::readyRead, plain, [secure, plain] {
        if (plain->state() == QAbstractSocket::ConnectedState)
            plain->write(secure->readAll());
    });
    connect(plain, &QTcpSocket::connected, secure, [secure, plain] { plain->write(secure->readAll()); });
    connect(plain, &QTcpSocket::readyRead, secure, [secure, plain] { secure->write(plain->readAll()); });
    connect(plain, &QTcpSocket::disconnected, secure, [secure] { secure->disconnectFromHost(); });
    connect(secure, &QSslSocket::disconnected, secure, &QObject::deleteLater);
    // A client that refuses the certificate just goes away.
    connect(secure, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), secure, [] {});
    secure->startServerEncryption();
}

#include "moc_TlsFrontend.cpp"
