/*
 * Queues barcode checks and puts them to a handler one at a time. requestCheck() appends and
 * waits, scheduleFront() and deliverFront() announce the front entry from the event loop, and
 * provideResult() completes it and schedules the next. With ids 5 and 6 queued, 6 is announced
 * only after 5 is answered.
 */
#include "features/gtin_check/gtin_check_service.h"

#include <QTimer>

#include "core/root/app_root.h"

namespace tallyra {

GtinCheckService& GtinCheckService::instance() { return AppRoot::self().part<GtinCheckService>(); }

GtinCheckService& GtinCheckService::rootDefault()
{
    static GtinCheckService service;
    return service;
}

QCoro::Task<std::optional<bool>> GtinCheckService::requestCheck(OrderItem line)
{
    for (const Waiting& w : m_queue) {
        if (w.line.orderItemUid == line.orderItemUid) {
            // Copied because w refers into the queue, which can change while this waits. Both
            // callers get the one answer.
            const Completer<std::optional<bool>> shared = w.answer;
            co_return co_await shared;
        }
    }
    if (m_handlers.isEmpty())
        co_return std::nullopt;
    const Completer<std::optional<bool>> answer;
    m_queue.append(Waiting{++m_lastId, std::move(line), answer});
    if (m_queue.size() == 1)
        scheduleFront();
    co_return co_await answer;
}

bool GtinCheckService::provideResult(quint64 requestId, std::optional<bool> answer)
{
    if (m_queue.isEmpty() || m_queue.first().id != requestId)
        return false;
    // Taken off before completing, so code that runs on the answer no longer finds this entry when
    // it asks about the same line.
    const Waiting done = m_queue.takeFirst();
    done.answer.complete(answer);
    if (!m_queue.isEmpty())
        scheduleFront();
    return true;
}

void GtinCheckService::registerHandler(const QObject* handler)
{
    // Registering again moves the handler to the end without listing it twice.
    m_handlers.removeAll(handler);
    m_handlers.append(handler);
}

void GtinCheckService::unregisterHandler(const QObject* handler) { m_handlers.removeAll(handler); }

void GtinCheckService::scheduleFront()
{
    const quint64 id = m_queue.first().id;
    QTimer::singleShot(0, this, [this, id] { deliverFront(id); });
}

void GtinCheckService::deliverFront(quint64 requestId)
{
    if (m_queue.isEmpty() || m_queue.first().id != requestId)
        return;
    // Nobody left to ask: the check counts as dismissed, and so does every one waiting behind it.
    if (m_handlers.isEmpty()) {
        // The queue is emptied before any waiter is told, so checks requested meanwhile do not
        // disturb the loop.
        const QList<Waiting> dropped = std::exchange(m_queue, {});
        for (const Waiting& w : dropped)
            w.answer.complete(std::nullopt);
        return;
    }
    const GtinCheckRequest request{requestId, m_queue.first().line};
    Q_EMIT checkRequested(request);
}

} // namespace tallyra
