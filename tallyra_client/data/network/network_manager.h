#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/network/network_state.h"
#include "data/network/reachability_checker.h"
#include "http/auth_contexts.h"

namespace tallyra {

// The process-wide answer to whether the backend can be reached now. A reachable report is
// published at once; an unreachable one only after up to three probes 800 ms apart failed. Each
// handled status gets a new generation; work of an older generation publishes nothing.
class NetworkManager : public QObject, public InternetConnectionWatch {
    Q_OBJECT
public:
    static constexpr int kStatusTimeoutMs = 2000;
    static constexpr int kConfirmationDelayMs = 800;
    static constexpr int kConfirmationProbes = 3;

    using CheckerFactory = std::function<std::unique_ptr<ReachabilityChecker>()>;
    using InterfaceQuery = std::function<QList<ConnectivityResult>()>;

    // Without a factory, init() makes an HttpReachabilityChecker probing defaultEndpoints.
    explicit NetworkManager(CheckerFactory checkerFactory = {}, InterfaceQuery interfaces = {});
    ~NetworkManager() override;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<NetworkManager>, nullptr gives the process's own back.
    static NetworkManager& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static NetworkManager& rootDefault();

public:
    // The endpoints the default checker probes: those of the setting TALLYRA_PROBE_ENDPOINTS
    // (comma-separated URLs) when given, else the current backend's health operation.
    static QList<HttpReachabilityChecker::Endpoint> defaultEndpoints();

    // Completes once the first state has been published. Once only.
    QCoro::Task<void> init();

    NetworkState currentNetworkState() const { return m_current; }
    bool hasInternetConnection() const override { return m_current.hasInternetConnection; }
    void notifyFailedHttpRequest() override;

    void pauseNetworkListener();
    void resumeNetworkListener();
    // Asks for the current status (2 s at most) and handles it like a reported change.
    QCoro::Task<void> refreshNetworkState();

    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    // Every published state, delivered in a later turn of the event loop, in order.
    void networkStateChanged(const tallyra::NetworkState& state);
    // A request was refused because the state said offline.
    void failedHttpRequest();

private:
    QCoro::Task<void> handleStatus(bool connected);
    QCoro::Task<void> confirmOffline(quint64 generation);
    QCoro::Task<void> commit(bool reachable, quint64 generation);
    QCoro::Task<bool> statusWithTimeout();
    QCoro::Task<bool> probeWithTimeout();

    CheckerFactory m_checkerFactory;
    InterfaceQuery m_interfaces;
    std::unique_ptr<ReachabilityChecker> m_checker;
    NetworkState m_current;
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tallyra
