#pragma once

#include <QList>
#include <QObject>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/completer.h"
#include "features/serialnumber/serialnumber_item.h"

namespace tallyra {

// One request as the handlers see it: its number and what it asks for.
struct SerialnumberRequest {
    quint64 id = 0;
    SerialnumberItem item;
    bool operator==(const SerialnumberRequest&) const = default;
};

// The application-wide way for business logic to ask the user for serial numbers mid-operation.
// Handler views register while they exist and open the dialog for each request. One request is
// pending at a time; none waits for ever: one made while no handler exists, or replaced by a
// newer one, completes at once with no serial numbers (an invalid result).
class SerialnumberInputService : public QObject {
    Q_OBJECT
public:
    SerialnumberInputService() = default;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<SerialnumberInputService>, nullptr gives the process's own back.
    static SerialnumberInputService& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static SerialnumberInputService& rootDefault();

public:
    // Completes with the user's answer to the item.
    QCoro::Task<SerialnumberInputResult> requestInput(SerialnumberItem item);
    // Completes the request with that number while it is pending; false (and dropped) otherwise.
    bool provideResult(quint64 requestId, SerialnumberInputResult result);
    bool isPending(quint64 requestId) const { return m_pending && m_pending->id == requestId; }
    bool hasPendingRequest() const { return m_pending.has_value(); }

    void registerHandler(const QObject* handler);
    void unregisterHandler(const QObject* handler);
    qsizetype handlerCount() const { return m_handlers.size(); }

Q_SIGNALS:
    // After the step that made the request, while it is still pending.
    void inputRequested(const tallyra::SerialnumberRequest& request);

private:
    struct Pending {
        quint64 id = 0;
        SerialnumberItem item;
        Completer<SerialnumberInputResult> answer;
    };
    void completeEmpty();
    void deliver(quint64 requestId);

    std::optional<Pending> m_pending;
    quint64 m_lastId = 0;
    QList<const QObject*> m_handlers;
};

} // namespace tallyra
