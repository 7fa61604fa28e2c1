#include "support/loopback_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include "support/pump.h"
#include "support/wait_bound.h"

namespace tallyra::test {

LoopbackServer::LoopbackServer(Handler handler, const QByteArray& certificatePem, const QByteArray& keyPem)
    : m_handler(std::move(handler))
{
    if (!certificatePem.isEmpty()) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
        config.setPrivateKey(QSslKey(keyPem, QSsl::Ec, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        m_server = std::move(server);
        m_tls = true;
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    m_server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
        while (auto* socket = m_server->nextPendingConnection())
            onConnection(socket);
    });
}

LoopbackServer::~LoopbackServer()
{
    for (auto* socket : m_buffers.keys()) {
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        socket->deleteLater();
    }
}

QString LoopbackServer::url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(port()).arg(path);
}

QByteArray LoopbackServer::answer(int status, const QByteArray& body, const QByteArray& contentType,
                                  const QList<std::pair<QByteArray, QByteArray>>& extraHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    for (const auto& [name, value] : extraHeaders)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return out;
}

void LoopbackServer::onConnection(QTcpSocket* socket)
{
    ++m_connections;
    m_last = socket;
    m_buffers.insert(socket, {});
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { onData(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
        m_buffers.remove(socket);
        if (m_last == socket)
            m_last = nullptr;
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        onData(socket);
}

void LoopbackServer::onData(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (true) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Received request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QString name = QString::fromLatin1(line.left(colon).trimmed());
            const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
            request.headers.set(name, value);
            if (name.compare(u"content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_received.append(request);
        const QByteArray reply = m_handler(request);
        if (reply == closeConnection()) {
            socket->disconnectFromHost();
            return;
        }
        if (!reply.isEmpty())
            socket->write(reply);
    }
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    const int bound = waitBound(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > bound)
            return false;
        waitForEvents(10);
    }
    return true;
}

} // namespace tallyra::test
