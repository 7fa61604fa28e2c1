#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "tallyra_api/http_client.h"

namespace tallyra::test {

// A small HTTP/1.1 server on loopback whose answers the test writes byte for byte.
class LoopbackServer {
public:
    struct Received {
        QByteArray method;
        QByteArray target;
        api::HttpHeaders headers;
        QByteArray body;
    };
    // Raw bytes to write; an empty text writes nothing (the connection stalls), and
    // closeConnection() closes the connection without an answer.
    using Handler = std::function<QByteArray(const Received&)>;
    static QByteArray closeConnection() { return QByteArrayLiteral("\0close"); }

    // With a TLS certificate and key (PEM), the server speaks HTTPS.
    explicit LoopbackServer(Handler handler, const QByteArray& certificatePem = {}, const QByteArray& keyPem = {});
    ~LoopbackServer();

    quint16 port() const { return m_server->serverPort(); }
    QString url(const QString& path) const;
    const QList<Received>& received() const { return m_received; }
    int connections() const { return m_connections; }
    // The socket of the newest connection.
    QTcpSocket* lastSocket() const { return m_last; }

    static QByteArray answer(int status, const QByteArray& body, const QByteArray& contentType = "application/json",
                             const QList<std::pair<QByteArray, QByteArray>>& extraHeaders = {});

private:
    void onConnection(QTcpSocket* socket);
    void onData(QTcpSocket* socket);

    Handler m_handler;
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QList<Received> m_received;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_connections = 0;
    QTcpSocket* m_last = nullptr;
};

// Processes events until done() holds or the time (real milliseconds) runs out.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace tallyra::test
