/*
 * Finds out whether the backend answers and reports changes to one handler. A polling loop asks
 * hasInternetAccess(), which probes the endpoints in parallel, and passes the answer to
 * publishStatus(), which drops repeats and holds changes back during a pause. The loop, its timer
 * and the checker share a small state object, so the checker can be destroyed while the loop is
 * suspended. The names of interface kinds and the query for connected interfaces are here too.
 */
#include "data/network/reachability_checker.h"

#include <QNetworkInterface>
#include <QNetworkReply>
#include <QPointer>
#include <coroutine>
#include <utility>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "http/certificate_warm_up.h"

namespace tallyra {

QString connectivityResultName(ConnectivityResult kind)
{
    switch (kind) {
    case ConnectivityResult::none:
        return QStringLiteral("none");
    case ConnectivityResult::ethernet:
        return QStringLiteral("ethernet");
    case ConnectivityResult::wifi:
        return QStringLiteral("wifi");
    case ConnectivityResult::mobile:
        return QStringLiteral("mobile");
    case ConnectivityResult::vpn:
        return QStringLiteral("vpn");
    case ConnectivityResult::bluetooth:
        return QStringLiteral("bluetooth");
    case ConnectivityResult::other:
        return QStringLiteral("other");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn of a missing kind.
    return QStringLiteral("none");
}

QString NetworkState::toString() const
{
    return QStringLiteral("NetworkState(hasInternetConnection: %1, connectivityResult: %2)")
        .arg(hasInternetConnection ? QStringLiteral("true") : QStringLiteral("false"),
             connectivityResultName(connectivityResult));
}

void ReachabilityChecker::listen(std::function<void(bool)> handler)
{
    m_handler = std::move(handler);
    // A handler that comes late first gets the last known status, since publishStatus() would not
    // repeat it.
    if (m_lastPublished)
        m_handler(*m_lastPublished);
    startWatching();
}

// Pauses are counted: two calls need two resumes.
void ReachabilityChecker::pause() { ++m_pauses; }

void ReachabilityChecker::resume()
{
    if (m_pauses == 0)
        return;
    if (--m_pauses > 0)
        return;
    // The handler may pause again, so the count is tested before each delivery and the rest stays
    // held in order. Pause, offline, online, resume delivers false, then true.
    while (!m_held.isEmpty() && m_pauses == 0) {
        const bool status = m_held.takeFirst();
        if (m_handler)
            m_handler(status);
    }
}

void ReachabilityChecker::publishStatus(bool connected)
{
    if (m_lastPublished && *m_lastPublished == connected)
        return;
    // Recorded even during a pause, so repeats are dropped there as well and the held values
    // alternate.
    m_lastPublished = connected;
    if (m_pauses > 0) {
        m_held.append(connected);
        return;
    }
    if (m_handler)
        m_handler(connected);
}

// Owned jointly by the checker and its loop; the timer holds only a weak pointer, so it does not
// keep the state alive.
struct PollingReachabilityChecker::WatchState {
    bool alive = true;
    TimerHandle timer;
    std::coroutine_handle<> waiting;

    // Goes on with the loop waiting for the next probe, if it waits.
    void wake()
    {
        timer.cancel();
        // The handle is cleared before resuming, because the loop may store its next one before
        // resume() returns. A second wake finds nothing to resume.
        if (auto h = std::exchange(waiting, {}))
            h.resume();
    }
};

PollingReachabilityChecker::PollingReachabilityChecker() : m_watch(std::make_shared<WatchState>()) {}

PollingReachabilityChecker::~PollingReachabilityChecker()
{
    // Must precede wake(), or the resumed loop would take the checker for alive and probe again.
    // If the loop is inside a probe, it sees the flag when that ends.
    m_watch->alive = false;
    // The loop sees that the checker is gone and returns; it touches nothing of this object.
    m_watch->wake();
}

void PollingReachabilityChecker::startWatching() { spawn(watch(), QStringLiteral("PollingReachabilityChecker")); }

QCoro::Task<void> PollingReachabilityChecker::watch()
{
    struct NextProbe {
        std::shared_ptr<WatchState> state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            // Stored before the timer starts, so a wake always has a handle to resume.
            state->waiting = h;
            const std::weak_ptr<WatchState> weak = state;
            state->timer = appClock().singleShot(kProbeIntervalMs, [weak] {
                if (auto s = weak.lock())
                    s->wake();
            });
        }
        void await_resume() const noexcept {}
    };
    // A local copy, because m_watch is gone once the checker is destroyed during a suspension.
    const auto state = m_watch;
    while (state->alive) {
        const bool reachable = co_await hasInternetAccess();
        if (!state->alive)
            co_return;
        publishStatus(reachable);
        // The handler called by publishStatus() may have destroyed the checker.
        if (!state->alive)
            co_return;
        // A named awaiter: GCC 12 mishandles some temporaries held across a suspension.
        NextProbe next{state};
        // The interval runs from the end of a probe, so slow probes never overlap within this
        // loop.
        co_await next;
    }
}

HttpReachabilityChecker::HttpReachabilityChecker(Endpoints endpoints) : m_endpoints(std::move(endpoints)) {}

QList<HttpReachabilityChecker::Endpoint> HttpReachabilityChecker::endpointsFromSetting(const QString& setting)
{
    QList<Endpoint> out;
    for (const QString& part : setting.split(u',', Qt::SkipEmptyParts)) {
        const QUrl url(part.trimmed());
        // Entries without a scheme are dropped silently: "health" alone is a valid relative URL
        // but cannot be requested.
        if (url.isValid() && !url.scheme().isEmpty())
            out.append(Endpoint{url, "HEAD"});
    }
    return out;
}

namespace {

// Lets the time-out and the reply both report while only the first counts.
struct ProbeState {
    bool finished = false;
    TimerHandle timer;
    std::function<void(bool)> done;

    void finish(bool ok)
    {
        if (finished)
            return;
        // Set before done() runs, so a nested call returns at once.
        finished = true;
        timer.cancel();
        done(ok);
    }
};

// One endpoint: true for status 200 within the time-out; false for anything else.
void probeOne(const HttpReachabilityChecker::Endpoint& endpoint, std::function<void(bool)> done)
{
    SharedTransport& transport = sharedTransport();
    QNetworkRequest request(endpoint.url);
    applyTransportTls(transport, request);
    // A cached answer would make the endpoint look reachable while offline.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = transport.manager->sendCustomRequest(request, endpoint.method);
    auto state = std::make_shared<ProbeState>();
    state->done = std::move(done);
    const QPointer<QNetworkReply> guard(reply);
    const std::weak_ptr<ProbeState> weak = state;
    state->timer = appClock().singleShot(HttpReachabilityChecker::kProbeTimeoutMs, [weak, guard] {
        // The result is settled before abort(), which makes the reply emit finished; that handler
        // then changes nothing and only disposes of the reply.
        if (auto s = weak.lock())
            s->finish(false);
        if (guard)
            guard->abort();
    });
    // The connection keeps the state until the reply is gone.
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Exactly 200 is required: a 204 counts as a failure.
        state->finish(reply->error() == QNetworkReply::NoError && status.toInt() == 200);
        // Deferred, as the reply is still emitting its own signal here.
        reply->deleteLater();
    });
}

} // namespace

QCoro::Task<bool> HttpReachabilityChecker::hasInternetAccess()
{
    const QList<Endpoint> endpoints = m_endpoints ? m_endpoints() : QList<Endpoint>{};
    // With nothing to probe, the backend counts as reachable.
    if (endpoints.isEmpty())
        co_return true;
    Completer<bool> result;
    // Shared with the callbacks, since slower probes can report after the first success has ended
    // this coroutine.
    auto failures = std::make_shared<int>(0);
    const int count = int(endpoints.size());
    for (const auto& endpoint : endpoints) {
        // The first success answers true without waiting for the others; false needs all to fail.
        // With three endpoints, the third failure brings the counter to 3 and completes with
        // false.
        probeOne(endpoint, [result, failures, count](bool ok) {
            if (ok)
                result.complete(true);
            else if (++*failures == count)
                result.complete(false);
        });
    }
    co_return co_await result;
}

QList<ConnectivityResult> connectedInterfaceKinds()
{
    QList<ConnectivityResult> kinds;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        // Skips interfaces that are down or not running, and loopback, which says nothing about a
        // connection.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // Maps Qt's types onto the coarser client kinds; no type gives bluetooth. Two Ethernet
        // cards give two entries.
        switch (nic.type()) {
        case QNetworkInterface::Ethernet:
            kinds.append(ConnectivityResult::ethernet);
            break;
        case QNetworkInterface::Wifi:
        case QNetworkInterface::Ieee80216:
            kinds.append(ConnectivityResult::wifi);
            break;
        case QNetworkInterface::Phonet:
        case QNetworkInterface::Ieee802154:
        case QNetworkInterface::SixLoWPAN:
            kinds.append(ConnectivityResult::mobile);
            break;
        case QNetworkInterface::Ppp:
        case QNetworkInterface::Virtual:
            kinds.append(ConnectivityResult::vpn);
            break;
        case QNetworkInterface::Slip:
        case QNetworkInterface::Ieee1394:
        case QNetworkInterface::CanBus:
        case QNetworkInterface::Fddi:
        case QNetworkInterface::Loopback:
        case QNetworkInterface::Unknown:
            kinds.append(ConnectivityResult::other);
            break;
        }
    }
    // Keeps the system's order, which matters because NetworkManager takes the last entry.
    return kinds;
}

} // namespace tallyra
