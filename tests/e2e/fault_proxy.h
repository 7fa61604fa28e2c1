#pragma once
// A loopback HTTP server between the client and the in-process stand-in that lets chosen requests
// meet a network fault: the test names the operation, which of its requests from now on (1 is the
// next one) and the fault. Every other request is answered as the stand-in answers it, on
// keep-alive connections as a real backend would.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QTcpServer;

namespace tallyra::standin {
class StandinServer;
}

namespace tallyra::test {

enum class NetworkFault {
    // The connection closes before the stand-in sees the request: nothing is done.
    closedBeforeSent,
    // The stand-in does it; the connection closes before a byte of the answer.
    answerLost,
    // The stand-in does it; no answer comes, and the connection stays open until the client gives up.
    stalled,
    // The stand-in does it; a proxy's HTML page with status 502 comes in its place.
    proxyErrorPage,
    // The stand-in does it; status 200 comes with a body that is not JSON.
    invalidJson,
    // The stand-in does it; the head promises the whole body, half of it comes, the connection closes.
    cutBody,
    // The stand-in does it; half of the body comes, with a Content-Length of that half.
    shortBody,
};

class FaultProxy : public QObject {
public:
    explicit FaultProxy(standin::StandinServer& standin);
    ~FaultProxy() override;

    // Listens on a free loopback port; returns it, 0 on failure.
    quint16 listen();
    // The backend address of the client through the proxy.
    QString backendUrl() const;

    // The nth request of the operation from now on meets the fault.
    void inject(const QString& operationId, NetworkFault fault, int nth = 1);
    // The requests of the operation that reached the proxy, the faulted ones too.
    int seen(const QString& operationId) const { return m_seen.value(operationId); }
    // Whether every fault injected has happened.
    bool allInjected() const { return m_rules.isEmpty(); }

private:
    class Connection;
    struct Rule {
        QString operationId;
        // The count of the operation's requests at which it fires.
        int at = 0;
        NetworkFault fault;
    };
    // The fault of this request, taken out of the rules; none when it passes.
    std::optional<NetworkFault> faultFor(const QString& operationId);

    standin::StandinServer& m_standin;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, int> m_seen;
    QList<Rule> m_rules;
};

} // namespace tallyra::test
