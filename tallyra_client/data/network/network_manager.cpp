/*
 * Keeps the current network state and publishes its changes. Status reports from the checker and
 * from refreshes meet in handleStatus, which commits an online report at once and sends an offline
 * one through repeated probes. A generation counter lets the newest report win over work still
 * suspended, and a shared alive flag tells resumed coroutines whether the manager still exists.
 * init() must run before a refresh, since it makes the checker.
 */
#include "data/network/network_manager.h"

#include "core/root/app_root.h"

#include <stdexcept>

#include "core/diagnostics/named_log.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/run_later.h"
#include "data/device/device_manager.h"

namespace tallyra {

namespace {

void logNetwork(const QString& line) { namedLog(lcNetwork(), QStringLiteral("NetworkManager"), line); }

// The task's answer, or false when it takes longer than the time-out or fails.
QCoro::Task<bool> boolWithin(std::function<QCoro::Task<bool>()> start, int timeoutMs)
{
    // The timer and the task race to complete this one result. A time-out ends only the waiting
    // here; the started task runs on.
    Completer<bool> result;
    TimerHandle timer = appClock().singleShot(timeoutMs, [result] { result.complete(false); });
    // Captures nothing on purpose: parameters are copied into the coroutine's frame, while
    // captures would die with this lambda when the time-out returns first.
    auto run = [](std::function<QCoro::Task<bool>()> start, Completer<bool> result) -> QCoro::Task<void> {
        bool value = false;
        try {
            value = co_await start();
        } catch (...) {
            value = false;
        }
        result.complete(value);
    };
    spawn(run(std::move(start), result), QStringLiteral("NetworkManager"));
    const bool value = co_await result;
    timer.cancel();
    co_return value;
}

} // namespace

NetworkManager::NetworkManager(CheckerFactory checkerFactory, InterfaceQuery interfaces)
    : m_checkerFactory(std::move(checkerFactory)), m_interfaces(std::move(interfaces))
{
    if (!m_checkerFactory) {
        // Passes the function, not its result, so the endpoints are worked out anew for each probe
        // and follow a changed environment.
        m_checkerFactory = [] { return std::make_unique<HttpReachabilityChecker>(&NetworkManager::defaultEndpoints); };
    }
    if (!m_interfaces)
        m_interfaces = &connectedInterfaceKinds;
}

// Coroutines hold their own copy of this pointer and must test it after every suspension before
// they touch a member.
NetworkManager::~NetworkManager() { *m_alive = false; }

NetworkManager& NetworkManager::instance() { return AppRoot::self().part<NetworkManager>(); }

NetworkManager& NetworkManager::rootDefault()
{
    static NetworkManager* process = new NetworkManager(); // lives until the process ends
    return *process;
}

// A blank setting counts as not given. One that holds text but no usable URL, such as ",", gives
// an empty list and does not fall back to the backend.
QList<HttpReachabilityChecker::Endpoint> NetworkManager::defaultEndpoints()
{
    const QString setting = qEnvironmentVariable("TALLYRA_PROBE_ENDPOINTS");
    if (!setting.trimmed().isEmpty())
        return HttpReachabilityChecker::endpointsFromSetting(setting);
    // The device context outlives every probe; the configuration only borrows it.
    const std::shared_ptr<const api::CurrentRegistrationSource> registration(&DeviceManager::instance(),
                                                                             [](const auto*) {});
    // Without a loaded registration there is no backend address to build a URL from.
    if (!registration->isRegistrationStoreLoaded() || registration->environmentUrl().trimmed().isEmpty())
        return {};
    const api::ApiConfig config(registration);
    const QUrl url(config.getBaseUrl() + QStringLiteral("/health"));
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    return {HttpReachabilityChecker::Endpoint{url, "GET"}};
}

QCoro::Task<bool> NetworkManager::statusWithTimeout()
{
    // Needs the checker to exist; init() and refreshNetworkState() see to that.
    ReachabilityChecker* checker = m_checker.get();
    return boolWithin([checker] { return checker->connectionStatus(); }, kStatusTimeoutMs);
}

QCoro::Task<bool> NetworkManager::probeWithTimeout()
{
    if (!m_checker)
        co_return false;
    ReachabilityChecker* checker = m_checker.get();
    auto check = boolWithin([checker] { return checker->hasInternetAccess(); }, kStatusTimeoutMs);
    co_return co_await std::move(check);
}

QCoro::Task<void> NetworkManager::init()
{
    // Thrown inside a coroutine, so the caller meets it when awaiting the task.
    if (m_checker)
        throw std::logic_error("NetworkManager.init: the reachability checker is already set");
    m_checker = m_checkerFactory();
    const auto alive = m_alive;
    const bool reachable = co_await statusWithTimeout();
    if (!*alive)
        co_return;
    // The first status skips the offline confirmation: one failed check is enough to publish
    // offline at the start.
    const quint64 g = ++m_generation;
    co_await commit(reachable, g);
    if (!*alive)
        co_return;
    // Listening starts after the first commit, so a status from the checker cannot come before the
    // initial state.
    m_checker->listen([this, alive](bool connected) {
        if (*alive)
            spawn(handleStatus(connected), QStringLiteral("NetworkManager"));
    });
}

void NetworkManager::notifyFailedHttpRequest()
{
    // Queued, so listeners run after the caller has returned, and not at all if the manager is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT failedHttpRequest(); }, Qt::QueuedConnection);
}

void NetworkManager::pauseNetworkListener()
{
    logNetwork(QStringLiteral("Pausing network listener"));
    if (m_checker)
        m_checker->pause();
}

void NetworkManager::resumeNetworkListener()
{
    logNetwork(QStringLiteral("Resuming network listener"));
    if (m_checker)
        m_checker->resume();
}

QCoro::Task<void> NetworkManager::refreshNetworkState()
{
    if (!m_checker)
        throw std::logic_error("NetworkManager.refreshNetworkState before init");
    const auto alive = m_alive;
    // An offline answer is confirmed before this task ends, so awaiting it can take about 2 + 3 x
    // (0.8 + 2) = 10.4 s.
    const bool connected = co_await statusWithTimeout();
    if (*alive)
        co_await handleStatus(connected);
}

QCoro::Task<void> NetworkManager::handleStatus(bool connected)
{
    // Outdates whatever is under way. If offline report 5 is still being confirmed when online
    // report 6 arrives, 6 is committed and the loop holding 5 stops at its next check.
    const quint64 g = ++m_generation;
    if (connected)
        co_await commit(true, g);
    else
        co_await confirmOffline(g);
}

QCoro::Task<void> NetworkManager::confirmOffline(quint64 g)
{
    const auto alive = m_alive;
    // The pause comes before each probe, so a short drop can heal first. The old state stays
    // current meanwhile.
    for (int probe = 1; probe <= kConfirmationProbes; ++probe) {
        if (!*alive || m_generation != g)
            co_return;
        // Over at once when the manager goes, so no frame waits on the clock for it.
        auto pause = delayBoundTo(this, kConfirmationDelayMs);
        const bool paused = co_await std::move(pause);
        if (!paused || !*alive || m_generation != g)
            co_return;
        const bool reachable = co_await probeWithTimeout();
        if (!*alive || m_generation != g)
            co_return;
        if (reachable) {
            // One success is enough. This publishes online again even if the state never left it.
            co_await commit(true, g);
            co_return;
        }
    }
    co_await commit(false, g);
}

QCoro::Task<void> NetworkManager::commit(bool reachable, quint64 g)
{
    if (m_generation != g)
        co_return;
    ConnectivityResult kind = ConnectivityResult::none;
    try {
        // With several interfaces the last one listed wins: ethernet then vpn gives vpn. A failed
        // query or an empty list leaves none, without changing the reachable answer.
        const auto kinds = m_interfaces();
        if (!kinds.isEmpty())
            kind = kinds.last();
    } catch (...) {
        kind = ConnectivityResult::none;
    }
    // Checked again because the query is a supplied function that may have led to a newer status.
    if (m_generation != g)
        co_return;
    // Set before the signal is queued, so currentNetworkState() is already new when listeners hear
    // of it.
    m_current = NetworkState{reachable, kind};
    logNetwork(QStringLiteral("Network state changed: ") + m_current.toString());
    // A copy, so each queued signal carries its own state even if m_current changes before
    // delivery.
    const NetworkState published = m_current;
    QMetaObject::invokeMethod(
        this, [this, published] { Q_EMIT networkStateChanged(published); }, Qt::QueuedConnection);
}

} // namespace tallyra
