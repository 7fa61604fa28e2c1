#pragma once

#include <QList>
#include <QObject>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/completer.h"
#include "data/models/order/order_item.h"

namespace tallyra {

// One check as the handlers see it: its number and the line to check.
struct GtinCheckRequest {
    quint64 id = 0;
    OrderItem line;
};

// The application-wide way for business logic to have the seller scan a line's barcode. The
// answer is true (matched), false (skipped) or none (dismissed). Only the handler registered last
// answers. A second request for the same line shares the pending answer; one for another line
// waits for its turn and gets a dialog of its own. A request made while no handler is registered
// completes at once with none.
class GtinCheckService : public QObject {
    Q_OBJECT
public:
    GtinCheckService() = default;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<GtinCheckService>, nullptr gives the process's own back.
    static GtinCheckService& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static GtinCheckService& rootDefault();

public:
    QCoro::Task<std::optional<bool>> requestCheck(OrderItem line);
    // Completes the check with that number while it is the one shown; false (and dropped) otherwise.
    bool provideResult(quint64 requestId, std::optional<bool> answer);
    qsizetype waitingCount() const { return m_queue.size(); }

    void registerHandler(const QObject* handler);
    void unregisterHandler(const QObject* handler);
    bool isActiveHandler(const QObject* handler) const { return !m_handlers.isEmpty() && m_handlers.last() == handler; }

Q_SIGNALS:
    // After the step that made the request, when its turn has come.
    void checkRequested(const tallyra::GtinCheckRequest& request);

private:
    struct Waiting {
        quint64 id = 0;
        OrderItem line;
        Completer<std::optional<bool>> answer;
    };
    void scheduleFront();
    void deliverFront(quint64 requestId);

    QList<Waiting> m_queue;
    quint64 m_lastId = 0;
    QList<const QObject*> m_handlers;
};

} // namespace tallyra
