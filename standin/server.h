#pragma once

#include <QHttpServer>
#include <QObject>
#include <memory>

namespace tallyra::standin {

// The stand-in backend: answers the client's routes from an in-memory store on loopback.
class StandinServer {
public:
    StandinServer();
    ~StandinServer();

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port);
    quint16 port() const { return m_port; }

private:
    void addRoutes();

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
};

} // namespace tallyra::standin
