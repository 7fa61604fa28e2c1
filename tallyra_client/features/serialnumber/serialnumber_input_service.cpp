#include "features/serialnumber/serialnumber_input_service.h"

#include <QTimer>

#include "core/root/app_root.h"

namespace tallyra {

namespace {
SerialnumberInputResult emptyAnswerTo(const SerialnumberItem& item)
{
    return SerialnumberInputResult{item.copyWith({})};
}
} // namespace

SerialnumberInputService& SerialnumberInputService::instance()
{
    return AppRoot::self().part<SerialnumberInputService>();
}

SerialnumberInputService& SerialnumberInputService::rootDefault()
{
    static SerialnumberInputService service;
    return service;
}

QCoro::Task<SerialnumberInputResult> SerialnumberInputService::requestInput(SerialnumberItem item)
{
    // The older request gets its answer now; its dialog can no longer answer it.
    completeEmpty();
    if (m_handlers.isEmpty())
        co_return emptyAnswerTo(item);
    const quint64 id = ++m_lastId;
    const Completer<SerialnumberInputResult> answer;
    m_pending = Pending{id, item, answer};
    QTimer::singleShot(0, this, [this, id] { deliver(id); });
    co_return co_await answer;
}

bool SerialnumberInputService::provideResult(quint64 requestId, SerialnumberInputResult result)
{
    if (!isPending(requestId))
        return false;
    const Completer<SerialnumberInputResult> answer = m_pending->answer;
    m_pending.reset();
    answer.complete(std::move(result));
    return true;
}

void SerialnumberInputService::registerHandler(const QObject* handler)
{
    if (!m_handlers.contains(handler))
        m_handlers.append(handler);
}

void SerialnumberInputService::unregisterHandler(const QObject* handler) { m_handlers.removeAll(handler); }

void SerialnumberInputService::completeEmpty()
{
    if (!m_pending)
        return;
    const Pending old = *m_pending;
    m_pending.reset();
    old.answer.complete(emptyAnswerTo(old.item));
}

void SerialnumberInputService::deliver(quint64 requestId)
{
    if (!isPending(requestId))
        return;
    // The handlers went away before the request reached them.
    if (m_handlers.isEmpty()) {
        completeEmpty();
        return;
    }
    const SerialnumberRequest request{requestId, m_pending->item};
    Q_EMIT inputRequested(request);
}

} // namespace tallyra
