#include "fault_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "standin/api_table.h"
#include "standin/server.h"

namespace tallyra::test {

class FaultProxy::Connection : public QObject {
public:
    Connection(QTcpSocket* socket, FaultProxy* proxy) : QObject(proxy), m_socket(socket), m_proxy(proxy)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void read()
    {
        m_buffer += m_socket->readAll();
        // A stalled or closing connection answers nothing more.
        while (m_open) {
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
            const QList<QByteArray> start = lines.takeFirst().trimmed().split(' ');
            if (start.size() < 2) {
                close();
                return;
            }
            QHash<QByteArray, QByteArray> headers;
            for (const QByteArray& line : lines) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            const qsizetype length = headers.value("content-length", "0").toLongLong();
            if (m_buffer.size() < headEnd + 4 + length)
                return;
            const QByteArray body = m_buffer.mid(headEnd + 4, length);
            m_buffer.remove(0, headEnd + 4 + length);
            handle(start[0], QString::fromLatin1(start[1]), std::move(headers), body);
        }
    }

    void handle(const QByteArray& method, const QString& target, QHash<QByteArray, QByteArray> headers,
                const QByteArray& body)
    {
        const standin::Request request = standin::Request::make(method, target, body, std::move(headers));
        QString operationId;
        if (const auto match = standin::ApiTable::description().match(QString::fromLatin1(method), request.segments))
            operationId = match->operation->operationId;
        std::optional<NetworkFault> fault;
        if (!operationId.isEmpty()) {
            ++m_proxy->m_seen[operationId];
            fault = m_proxy->faultFor(operationId);
        }
        if (fault == NetworkFault::closedBeforeSent) {
            close();
            return;
        }
        standin::Answer answer = m_proxy->m_standin.answer(request);
        if (!fault) {
            send(answer);
            return;
        }
        switch (*fault) {
        case NetworkFault::closedBeforeSent:
        case NetworkFault::answerLost:
            close();
            return;
        case NetworkFault::stalled:
            m_open = false;
            return;
        case NetworkFault::proxyErrorPage:
            send({.status = 502,
                  .body = "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body></html>",
                  .contentType = "text/html"});
            return;
        case NetworkFault::invalidJson:
            send({.status = 200, .body = "{\"items\": [1, 2,, }", .contentType = "application/json"});
            return;
        case NetworkFault::cutBody:
            m_socket->write(head(answer, answer.body.size()) + answer.body.left(answer.body.size() / 2));
            close();
            return;
        case NetworkFault::shortBody:
            answer.body = answer.body.left(answer.body.size() / 2);
            send(answer);
            return;
        }
    }

    static QByteArray head(const standin::Answer& a, qsizetype length)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status < 400 ? " OK" : " Error") + "\r\n";
        if (!a.body.isEmpty() || length > 0)
            out += "Content-Type: " + a.contentType + "\r\n";
        for (const auto& [name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: keep-alive\r\n\r\n";
        return out;
    }

    void send(const standin::Answer& a)
    {
        const QByteArray bytes = head(a, a.body.size()) + a.body;
        if (a.delayMs <= 0) {
            m_socket->write(bytes);
            return;
        }
        QPointer<QTcpSocket> socket = m_socket;
        QTimer::singleShot(a.delayMs, this, [socket, bytes] {
            if (socket)
                socket->write(bytes);
        });
    }

    // The written bytes go out first.
    void close()
    {
        m_open = false;
        m_socket->disconnectFromHost();
    }

    QTcpSocket* m_socket;
    FaultProxy* m_proxy;
    QByteArray m_buffer;
    bool m_open = true;
};

FaultProxy::FaultProxy(standin::StandinServer& standin) : m_standin(standin) {}

FaultProxy::~FaultProxy() = default;

quint16 FaultProxy::listen()
{
    m_server = std::make_unique<QTcpServer>();
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return 0;
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            new Connection(socket, this);
    });
    return m_server->serverPort();
}

QString FaultProxy::backendUrl() const
{
    return QStringLiteral("http://localhost:%1/vx").arg(m_server ? m_server->serverPort() : 0);
}

void FaultProxy::inject(const QString& operationId, NetworkFault fault, int nth)
{
    m_rules.append({operationId, m_seen.value(operationId) + nth, fault});
}

std::optional<NetworkFault> FaultProxy::faultFor(const QString& operationId)
{
    const int count = m_seen.value(operationId);
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (m_rules[i].operationId == operationId && m_rules[i].at == count)
            return m_rules.takeAt(i).fault;
    }
    return std::nullopt;
}

} // namespace tallyra::test
