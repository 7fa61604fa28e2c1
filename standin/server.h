#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "standin/answer.h"
#include "standin/call.h"
#include "standin/parties.h"
#include "standin/request.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "standin/tokens.h"

namespace tallyra::standin {

class ApiTable;
class HttpListener;

// The stand-in backend: answers the operations of the API description that the areas teach it,
// from a store seeded with the demo data, on loopback. Paths under "/_standin/" are its control
// channel for tests and demos.
class StandinServer {
public:
    using Answer = standin::Answer;

    struct Options {
        qint64 deviceTokenTtlSeconds = 3600;
        qint64 accessTokenTtlSeconds = 3600;
        // Wrong PINs in a row after which a user waits pinWaitSeconds before the next try, and
        // after which the PIN is locked until an administrator gives a new one.
        int pinWaitAfter = 3;
        int pinLockAfter = 6;
        qint64 pinWaitSeconds = 60;
        // The tenant's auto-logout time in seconds in place of the store's, and a device setting
        // "AUTO_LOGOUT" that every linked PC is given (in place of its own).
        std::optional<qint64> autoLogoutSeconds{};
        std::optional<QString> deviceAutoLogout{};
        // The store is read from this file when it exists and written after every change.
        QString dataFile{};
        // Starts from the demo data even when the data file holds a store.
        bool reset = false;
        // The clock of the stand-in; the wall clock by default. The control channel may fix it.
        std::function<QDateTime()> now{};
        // The largest request body read.
        qint64 maxBodyBytes = 16 * 1024 * 1024;
        // One line per request answered (method, operation, status; never a value of the request).
        std::function<void(const QString&)> log{};
        // How long a terms signing session lives; 0 gives sessions that have ended on arrival.
        qint64 signingSessionSeconds = 900;
        // Printed product labels are written here as PDF files; empty: only recorded.
        QString printDir;
        // The most service orders one spreadsheet export holds.
        qint64 serviceExportLimit = 100000;
    };

    // What a test can read back of the requests answered.
    struct Received {
        QByteArray method;
        QString path;
        QByteArray authorization;
        QByteArray body;
        int status = 0;
        QString operationId;
        Query query;
    };

    StandinServer();
    // Throws std::runtime_error when the data file exists but holds no store.
    explicit StandinServer(Options options);
    ~StandinServer();

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port);
    quint16 port() const { return m_port; }
    // Stops listening; open connections are closed.
    void close();

    StandinStore& store() { return m_store; }
    Operations& operations() { return m_operations; }
    OutsideParties& parties() { return m_parties; }
    TokenIssuer& tokens() { return m_tokens; }
    const Options& options() const { return m_options; }
    const QList<Received>& received() const { return m_received; }
    int count(const QByteArray& method, const QString& path) const;

    QDateTime now() const;
    // The lifetime of the signing sessions made from now on (the control channel may change it).
    qint64 signingSessionSeconds() const { return m_signingSessionSeconds; }
    void setSigningSessionSeconds(qint64 seconds) { m_signingSessionSeconds = std::max<qint64>(0, seconds); }
    // Fixes the clock at a time (UTC); none returns it to the options' clock.
    void setClock(std::optional<QDateTime> fixed);
    // Back to the demo data, the clock and the parties unscripted.
    void reset();
    // Every device token issued so far is answered with a renewal request from now on.
    void invalidateDeviceTokens();
    // The n-th write from now (1 is the next) fails with 500 and books nothing; 0 switches it off.
    void failWrite(int n);
    // The operation's next call (or next fault.times calls) goes wrong as the fault says; a
    // reset forgets it.
    void faultRoute(const QString& operationId, RouteFault fault);
    RouteFaults& routeFaults() { return m_routeFaults; }
    // The values of the cases' stored secrets by secret uid: held in memory only, never saved.
    QHash<QString, QString>& secretValues() { return m_secretValues; }

    // The whole answer for one request (also used without a socket).
    Answer answer(const Request& request);
    // The same from a method, an encoded target ("/a/b?c=d"), the Authorization header and a body.
    Answer answer(const QByteArray& method, const QString& encodedTarget, const QByteArray& authorization,
                  const QByteArray& body);

private:
    // withFaults false: a held call applied at last, past the faults and the failing write.
    Answer dispatch(const Request& request, QString& operationId, bool withFaults = true);
    // A held call applied after its delay, refusals answered as usual.
    Answer applyHeld(const Request& request);
    Answer control(const Request& request);
    Answer answerSigningPage(const Request& request);
    Answer answerPortalPage(const Request& request);
    // The token the operation asks for, the tenant and the store of its path.
    void authenticate(Call& call);
    void saveKey() const;
    void save() const;

    Options m_options;
    const ApiTable& m_table;
    Operations m_operations;
    StandinStore m_store;
    TokenIssuer m_tokens;
    OutsideParties m_parties;
    std::optional<QDateTime> m_fixedClock;
    qint64 m_signingSessionSeconds = 900;
    // Writes left before the one that fails; 0: none fails.
    int m_writesBeforeFailure = 0;
    RouteFaults m_routeFaults;
    QHash<QString, QString> m_secretValues;
    std::unique_ptr<HttpListener> m_listener;
    quint16 m_port = 0;
    QList<Received> m_received;
};

} // namespace tallyra::standin
