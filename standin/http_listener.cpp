#include "standin/http_listener.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tallyra::standin {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return status < 300 ? "OK" : status < 400 ? "Redirection" : (status < 500 ? "Client Error" : "Server Error");
    }
}

} // namespace

// One client connection: reads a request head, then its body, answers, and starts over.
class HttpListener::Connection : public QObject {
public:
    Connection(QTcpSocket* socket, HttpListener* listener) : QObject(listener), m_socket(socket), m_listener(listener)
    {
        m_socket->setParent(this);
        // Nothing more than a chunk waits in memory; the rest stays with the system.
        m_socket->setReadBufferSize(256 * 1024);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { readMore(); });
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void readMore()
    {
        while (!m_closing && !m_holding && m_socket->bytesAvailable() > 0) {
            const qsizetype room = m_body < 0 ? kMaxHeadBytes + 4 - m_buffer.size() : m_body - m_buffer.size();
            m_buffer += m_socket->read(std::max<qsizetype>(room, 1));
            if (!step())
                return;
        }
    }

    // Works through what the buffer holds; false once the connection is being closed.
    bool step()
    {
        for (;;) {
            if (m_body < 0) {
                const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                if (end < 0) {
                    if (m_buffer.size() > kMaxHeadBytes)
                        return refuse(431, "ErrRequestTooLarge", refusalText("The request head is too large"));
                    return true;
                }
                if (!readHead(m_buffer.left(end)))
                    return false;
                m_buffer.remove(0, end + 4);
            }
            if (m_buffer.size() < m_body)
                return true;
            m_request.body = m_buffer.left(m_body);
            m_buffer.remove(0, m_body);
            m_body = -1;
            Answer a = m_listener->m_handler(m_request);
            if (a.delivery == Answer::Delivery::Silent) {
                // Nothing is sent and nothing more read; the client's time-out ends it.
                m_holding = true;
                return false;
            }
            if (a.delivery == Answer::Delivery::Drop) {
                m_closing = true;
                m_socket->abort();
                return false;
            }
            if (a.deferred) {
                // The call is applied only when the delay has passed; its answer goes to a client
                // that may have given up long before.
                // The listener holds the timer: a connection the client closed is gone by then.
                m_holding = true;
                QTimer::singleShot(a.delayMs, m_listener,
                                   [self = QPointer<Connection>(this), apply = std::move(a.deferred)] {
                                       const Answer late = apply();
                                       if (!self || self->m_socket->state() != QAbstractSocket::ConnectedState)
                                           return;
                                       self->m_holding = false;
                                       self->respond(late);
                                       if (!self->m_closing && self->step())
                                           self->readMore();
                                   });
                return false;
            }
            if (a.delayMs > 0) {
                // Nothing more is read on this connection until the held answer is sent; a client
                // that gave up closes it, and the answer goes with it.
                m_holding = true;
                const int delay = a.delayMs;
                QTimer::singleShot(delay, this, [this, held = std::move(a)] {
                    m_holding = false;
                    respond(held);
                    if (!m_closing && step())
                        readMore();
                });
                return false;
            }
            respond(a);
            if (m_closing)
                return false;
        }
    }

    bool readHead(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        if (start.size() != 3 || !start[2].startsWith("HTTP/1."))
            return refuse(400, "ErrBadRequest", refusalText("The request line is not HTTP/1.x"));
        QHash<QByteArray, QByteArray> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return refuse(400, "ErrBadRequest", refusalText("A header line has no name"), headers);
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            headers.insert(name, headers.contains(name) ? headers.value(name) + ", " + value : value);
        }
        if (headers.contains("transfer-encoding"))
            return refuse(411, "ErrLengthRequired", refusalText("A body needs a Content-Length"), headers);
        qint64 length = 0;
        if (headers.contains("content-length")) {
            bool ok = false;
            length = headers.value("content-length").toLongLong(&ok);
            if (!ok || length < 0)
                return refuse(400, "ErrBadRequest", refusalText("The Content-Length is not a number"), headers);
        }
        if (length > m_listener->m_maxBodyBytes)
            return refuse(413, "ErrRequestTooLarge", refusalText("The body is larger than the stand-in reads"),
                          headers);

        const QByteArray connection = headers.value("connection").toLower();
        m_keepAlive = start[2] == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
        if (headers.value("expect").toLower() == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        m_head = start[0] == "HEAD";
        m_request = Request::make(start[0], QString::fromLatin1(start[1]), {}, std::move(headers));
        m_request.fromLoopback = m_socket->peerAddress().isLoopback();
        m_body = length;
        return true;
    }

    void respond(const Answer& a)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonPhrase(a.status) + "\r\n";
        if (!a.contentType.isEmpty())
            out += "Content-Type: " + a.contentType + "\r\n";
        for (const auto& [name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        out += m_keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (!m_head)
            out += a.body;
        m_socket->write(out);
        if (!m_keepAlive) {
            m_closing = true;
            m_socket->disconnectFromHost();
        }
    }

    // Answers and closes: what follows on the connection cannot be told apart from this request. In
    // the language its headers ask for, when they have been read.
    bool refuse(int status, const char* code, const RefusalText& message,
                const QHash<QByteArray, QByteArray>& headers = {})
    {
        m_keepAlive = false;
        m_head = false;
        Answer a = errorAnswer(status, QString::fromLatin1(code), message);
        inRequestLanguage(a, headers.value("accept-language"));
        respond(a);
        return false;
    }

    QTcpSocket* m_socket;
    HttpListener* m_listener;
    QByteArray m_buffer;
    Request m_request;
    // The length of the body still to come; -1 while a head is read.
    qint64 m_body = -1;
    bool m_keepAlive = true;
    bool m_head = false;
    bool m_closing = false;
    bool m_holding = false;
};

HttpListener::HttpListener(Handler handler, qint64 maxBodyBytes)
    : m_handler(std::move(handler)), m_maxBodyBytes(maxBodyBytes)
{}

HttpListener::~HttpListener() = default;

quint16 HttpListener::listen(quint16 port)
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            if (!socket->peerAddress().isLoopback()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            new Connection(socket, this);
        }
    });
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return 0;
    return m_server->serverPort();
}

} // namespace tallyra::standin
