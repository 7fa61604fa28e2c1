/*
 * Reads the workshop cases behind one sales order and keeps track of each hand-out through
 * successive state values. onInit fills the lists, then onHandOutStarted, onHandedOut and
 * onHandOutEnded move a single case along. Each change copies the current state, alters the copy
 * and emits it. After a co_await the state is copied afresh, because another method may have
 * emitted while the coroutine was suspended and an older copy would undo that.
 */
#include "service/service_order_case/hand_out/service_order_hand_out_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/models/service/service_order_records.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"

namespace tallyra {

// Takes the first offer, in list order, whose case is not yet in handedOut. With offers A, B, C
// and A handed out, the answer is B. A case still being handed out counts as open, so it stays the
// answer until onHandedOut records it.
std::optional<ServiceOrderHandOutOffer> ServiceOrderHandOutState::shortcutOffer() const
{
    if (!offers.data)
        return std::nullopt;
    for (const ServiceOrderHandOutOffer& offer : *offers.data)
        if (isOpen(offer.link.serviceOrderUid))
            return offer;
    return std::nullopt;
}

std::optional<ServiceOrderLink> ServiceOrderHandOutState::billedCase(const QString& caseUid) const
{
    for (const ServiceOrderLink& link : billedCases)
        if (link.serviceOrderUid == caseUid)
            return link;
    return std::nullopt;
}

ServiceOrderHandOutCubit::ServiceOrderHandOutCubit(QString orderUid, ServiceRepository repository, TallyraUser user)
    : Cubit(ServiceOrderHandOutState{}), m_orderUid(std::move(orderUid)), m_repository(std::move(repository)),
      m_user(std::move(user))
{}

QCoro::Task<void> ServiceOrderHandOutCubit::onInit()
{
    auto self = selfPtr(this);
    // The in-progress state goes out before the first co_await, so a second call made during the
    // read stops here and several views can share one controller.
    if (!state().offers.isIdle())
        co_return;
    ServiceOrderHandOutState reading = state();
    reading.offers = AsyncData<QList<ServiceOrderHandOutOffer>>::inProgress();
    reading.links = AsyncData<QList<ServiceOrderLink>>::inProgress();
    emit(std::move(reading));
    QList<ServiceOrderLink> links;
    try {
        auto listing = m_repository.listAllServiceOrdersForOrder(m_orderUid, m_user.tenantUid);
        links = co_await std::move(listing);
    } catch (...) {
        const QString text = exceptionMessage(std::current_exception());
        ServiceOrderHandOutState failed = self->state();
        failed.offers = AsyncData<QList<ServiceOrderHandOutOffer>>::failed(text);
        failed.links = AsyncData<QList<ServiceOrderLink>>::failed(text);
        self->emit(std::move(failed));
        co_return;
    }
    // billed keeps the finished cases for the views to look up, while open is narrowed from it and
    // is the sole source of offers.
    const QList<ServiceOrderLink> billed = serviceOrderBilledCaseLinks(links, m_user.storeUid);
    const QList<ServiceOrderLink> open = serviceOrderHandOutLinks(billed);
    QList<ServiceOrderHandOutOffer> offers;
    if (!open.isEmpty()) {
        // An absent value means the status list could not be read, which differs from an empty
        // list. That failure does not fail the offers: they are still worked out from the cases
        // alone.
        std::optional<QList<ServiceStatus>> statuses;
        try {
            auto listing = self->m_repository.listAllServiceStatuses(self->m_user.tenantUid);
            statuses = co_await std::move(listing);
        } catch (...) {
            statuses.reset();
        }
        offers = serviceOrderHandOutOffers(open, statuses);
    }
    ServiceOrderHandOutState done = self->state();
    done.links = AsyncData<QList<ServiceOrderLink>>::complete(links);
    done.billedCases = billed;
    done.offers = AsyncData<QList<ServiceOrderHandOutOffer>>::complete(offers);
    self->emit(std::move(done));
}

bool ServiceOrderHandOutCubit::onHandOutStarted(const QString& caseUid)
{
    // A refused start emits nothing. After a true return the case stays in handingOut, and so
    // blocks a second start, until onHandOutEnded takes it out.
    if (!state().isOpen(caseUid) || state().handingOut.contains(caseUid))
        return false;
    ServiceOrderHandOutState next = state();
    next.handingOut.insert(caseUid);
    emit(std::move(next));
    return true;
}

QCoro::Task<void> ServiceOrderHandOutCubit::onHandedOut(ServiceOrderHandOutOffer offer)
{
    auto self = selfPtr(this);
    const QString caseUid = offer.link.serviceOrderUid;
    if (!state().isOpen(caseUid))
        co_return;
    ServiceOrderHandOutState next = state();
    // Closes the case at once under the offer's own label, before any reading, so it is no longer
    // offered while the name is looked up. handingOut is left alone here.
    next.handedOut.insert(caseUid, offer.statusLabel());
    emit(std::move(next));
    // With a target status the label is already final. Without one, the name the case now carries
    // is read back and replaces it; an empty answer keeps the first label.
    if (offer.target())
        co_return;
    auto reading = readStatusName(caseUid);
    const QString name = co_await std::move(reading);
    if (name.isEmpty())
        co_return;
    ServiceOrderHandOutState named = self->state();
    named.handedOut.insert(caseUid, name);
    self->emit(std::move(named));
}

QCoro::Task<QString> ServiceOrderHandOutCubit::readStatusName(QString caseUid)
{
    auto self = selfPtr(this);
    try {
        auto listing = m_repository.listAllServiceOrdersForOrder(m_orderUid, m_user.tenantUid);
        const QList<ServiceOrderLink> links = co_await std::move(listing);
        for (const ServiceOrderLink& link : links)
            if (link.serviceOrderUid == caseUid)
                co_return link.serviceStatusName;
    } catch (...) {}
    co_return QString();
}

void ServiceOrderHandOutCubit::onHandOutEnded(const QString& caseUid)
{
    ServiceOrderHandOutState next = state();
    next.handingOut.remove(caseUid);
    emit(std::move(next));
}

std::shared_ptr<ServiceOrderStatusChangeKeys> ServiceOrderHandOutCubit::statusChangeKeys(const QString& caseUid)
{
    // Each attempt for a case gets the same key object, even after an earlier attempt has ended. A
    // new object per attempt would lose the uids a retry has to repeat.
    auto it = m_keys.find(caseUid);
    if (it == m_keys.end())
        it = m_keys.insert(caseUid, ServiceOrderStatusChangeKeys::create());
    return *it;
}

} // namespace tallyra
