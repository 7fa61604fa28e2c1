#pragma once

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "app/api_clients.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "standin/server.h"
#include "support/pump.h"

namespace tallyra::test {

// The client side of a test against the stand-in: a registration store in a temporary folder,
// the device context and network watch installed as the process-wide ones, and the three API
// clients; optionally the stand-in itself in this process, on the virtual clock when one is
// installed (construct a ScopedVirtualClock first).
class ClientHarness {
public:
    struct Options {
        bool startStandin = true;
        qint64 tokenTtlSeconds = 60;
        // true: the watch probes the stand-in's health; false: a watch that is always online.
        bool probeBackend = false;
        // The stand-in's auto-logout options (the tenant's time, the device setting "AUTO_LOGOUT").
        std::optional<qint64> autoLogoutSeconds{};
        std::optional<QString> deviceAutoLogout{};
        // The clients record into the process-wide HTTP log.
        bool withHttpLog = false;
        // Each request's time-out on the clients (a short one lets an answer come too late).
        int requestTimeoutMs = HttpClientWithMiddleware::kDefaultRequestTimeoutMs;
    };

    ClientHarness();
    explicit ClientHarness(Options options);
    ~ClientHarness();

    // http://localhost:PORT/vx
    QString backendUrl() const;
    quint16 port() const { return m_port; }
    standin::StandinServer& standin() { return *m_standin; }
    // Stops and starts the stand-in on the same port (its store is kept).
    void stopStandin();
    void restartStandin();

    DeviceManager& device() { return *m_device; }
    NetworkManager& network() { return *m_network; }
    ApiClients& api() { return m_clients; }

    // Makes the current registration point at the stand-in (or the given address).
    void pointAt(const QString& environmentUrl);
    // Links the demo device (or the PC of another demo device code, such as the back-office
    // "OFFICE01") and stores its tokens in the current registration.
    void linkDemoDevice(const QString& deviceCode = QStringLiteral("DEMO-1234"));

private:
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<standin::StandinServer> m_standin;
    quint16 m_port = 0;
    // Shared with the device context's deleter: a read still running when a test ends (its
    // coroutine holds the API clients, and so the device context) reads a living store.
    std::shared_ptr<DeviceStorage> m_storage;
    std::shared_ptr<DeviceManager> m_device;
    std::unique_ptr<NetworkManager> m_network;
    ApiClients m_clients;
};

} // namespace tallyra::test
