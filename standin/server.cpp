#include "standin/server.h"

#include <QHostAddress>
#include <QHttpServerResponse>
#include <QJsonObject>

namespace tallyra::standin {

StandinServer::StandinServer() : m_server(std::make_unique<QHttpServer>()) { addRoutes(); }

StandinServer::~StandinServer() = default;

quint16 StandinServer::listen(quint16 port)
{
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

void StandinServer::addRoutes()
{
    m_server->route("/health", QHttpServerRequest::Method::Get, []() {
        return QHttpServerResponse(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });
}

} // namespace tallyra::standin
