#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "standin/answer.h"
#include "standin/request.h"

class QTcpServer;
class QTcpSocket;

namespace tallyra::standin {

// HTTP/1.1 on 127.0.0.1 only, read with bounds: a request head of at most 64 KiB and a body of
// at most the given size (413 beyond it, before the body is read); bodies come with
// Content-Length (411 for a chunked one). Keep-alive connections answer one request after the
// other. Peers other than this machine are cut off.
class HttpListener : public QObject {
public:
    using Handler = std::function<Answer(const Request&)>;

    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    HttpListener(Handler handler, qint64 maxBodyBytes);
    ~HttpListener() override;

    // Port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port);

private:
    class Connection;

    Handler m_handler;
    qint64 m_maxBodyBytes;
    std::unique_ptr<QTcpServer> m_server;
};

} // namespace tallyra::standin
