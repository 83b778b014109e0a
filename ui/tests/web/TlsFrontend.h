#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// An https front of the test's own on 127.0.0.1: takes TLS connections with
// the given certificate and passes the plain bytes on to a local HTTP server
// (and its answers back).
class TlsFrontend : public QTcpServer
{
    Q_OBJECT

public:
    TlsFrontend(const QString& certificatePath, const QString& keyPath, quint16 backendPort);
    bool isReady() const { return isListening() && !m_certificate.isNull() && !m_key.isNull(); }
    // "https://127.0.0.1:<port>" + path.
    QString url(const QString& path = QStringLiteral("/")) const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    quint16 m_backendPort;
};
