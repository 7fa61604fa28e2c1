#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHttpServer>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "standin/store.h"
#include "standin/tokens.h"

namespace tallyra::standin {

// The stand-in backend: answers the client's routes from an in-memory store on loopback.
class StandinServer {
public:
    struct Options {
        qint64 deviceTokenTtlSeconds = 3600;
        qint64 accessTokenTtlSeconds = 3600;
        // The store is read from this file when it exists and written after every change.
        QString dataFile;
        // The clock of token expiry; the wall clock by default.
        std::function<QDateTime()> now;
    };

    // What a test can read back of the requests answered.
    struct Received {
        QByteArray method;
        QString path;
        QByteArray authorization;
        QByteArray body;
        int status = 0;
    };

    StandinServer();
    explicit StandinServer(Options options);
    ~StandinServer();

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port);
    quint16 port() const { return m_port; }
    // Stops listening; open connections are closed.
    void close();

    StandinStore& store() { return m_store; }
    const QList<Received>& received() const { return m_received; }
    int count(const QByteArray& method, const QString& path) const;
    // Every device token issued so far is answered with a renewal request from now on.
    void invalidateDeviceTokens();

    // The whole answer for one request (also used without a socket).
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    Answer answer(const QByteArray& method, const QString& encodedPath, const QByteArray& authorization,
                  const QByteArray& body);

private:
    QDateTime now() const;
    void save() const;

    Answer route(const QByteArray& method, const QStringList& segments, const QByteArray& authorization,
                 const QByteArray& body);
    Answer link(const QString& deviceCode, const QByteArray& body);
    Answer deviceToken(const QByteArray& body);
    Answer deviceInfo(const StandinDevice& device);
    Answer health();
    Answer deviceUsers();
    Answer accountLogin(const QByteArray& body);

    Options m_options;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    StandinStore m_store;
    TokenIssuer m_tokens;
    QList<Received> m_received;
};

} // namespace tallyra::standin
