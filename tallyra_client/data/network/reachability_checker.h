#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "data/network/network_state.h"

namespace tallyra {

// Tells whether the backend can be reached: an on-demand probe, the current status, and a
// stream of status changes for one listener.
class ReachabilityChecker {
public:
    virtual ~ReachabilityChecker() = default;

    // True when the internet (the backend) answers; never fails.
    virtual QCoro::Task<bool> hasInternetAccess() = 0;
    // Connected or not, right now.
    virtual QCoro::Task<bool> connectionStatus() { return hasInternetAccess(); }

    // Status changes go to the handler; the first one always, later ones only when they differ
    // from the last published. Starts the watching.
    void listen(std::function<void(bool connected)> handler);
    // While paused, changes are kept and handed over in order on the last resume.
    void pause();
    void resume();
    bool isPaused() const { return m_pauses > 0; }

protected:
    virtual void startWatching() {}
    void publishStatus(bool connected);

private:
    std::function<void(bool)> m_handler;
    std::optional<bool> m_lastPublished;
    QList<bool> m_held;
    int m_pauses = 0;
};

// Probes at the first listen, then again a while after each probe has ended.
class PollingReachabilityChecker : public ReachabilityChecker {
public:
    static constexpr int kProbeIntervalMs = 10000;
    PollingReachabilityChecker();
    ~PollingReachabilityChecker() override;

protected:
    void startWatching() override;

private:
    struct WatchState;
    QCoro::Task<void> watch();
    // Shared with the loop: the destructor ends a wait still pending, so the loop ends with the
    // checker and never stays suspended on the clock.
    std::shared_ptr<WatchState> m_watch;
};

// Probes web endpoints at the same time, each with a time-out; reachable as soon as one answers
// with status 200. By default the one endpoint is the current backend's health operation.
class HttpReachabilityChecker final : public PollingReachabilityChecker {
public:
    static constexpr int kProbeTimeoutMs = 3000;

    struct Endpoint {
        QUrl url;
        QByteArray method = "HEAD";
    };
    // The endpoints to probe, asked at every probe. An empty list means there is nothing to
    // tell the backend apart by (no registration yet): the probe answers true and the
    // requests themselves report a missing connection.
    using Endpoints = std::function<QList<Endpoint>()>;

    explicit HttpReachabilityChecker(Endpoints endpoints);

    QCoro::Task<bool> hasInternetAccess() override;

    // Endpoints from a setting: a comma-separated list of URLs (each probed with HEAD).
    static QList<Endpoint> endpointsFromSetting(const QString& setting);

private:
    Endpoints m_endpoints;
};

// The kinds of the connected network interfaces, in the system's order.
QList<ConnectivityResult> connectedInterfaceKinds();

} // namespace tallyra
