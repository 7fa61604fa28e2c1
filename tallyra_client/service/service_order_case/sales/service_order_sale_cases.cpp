/*
 * Reads which service cases belong to an order and keeps them as state for a view to follow. The
 * links from the repository are grouped into one entry per case, then published by onInit at first
 * and by onReread later, while heldOrReadCases gives a one-off answer without publishing. A
 * refused first read becomes an empty list with a flag instead of an error. onReread works only
 * once a list is held, so onInit has to finish first.
 */
#include "service/service_order_case/sales/service_order_sale_cases.h"

#include <QHash>

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order.h"
#include "data/repository/exceptions.h"
#include "service/service_order_case/service_order_case_stack.h"

namespace tallyra {

std::optional<QList<ServiceOrderSaleCase>> ServiceOrderSaleCasesState::knownCases() const
{
    // The held list is withheld while a reread runs or after it failed, since it may be out of
    // date. A refusal holds an empty list too, and nullopt keeps that apart from an order that
    // really has no cases.
    if (isRefused || reread.isInProgress() || reread.isError())
        return std::nullopt;
    return cases.data;
}

// A nullopt argument leaves its field as it is, so callers pass only what changes.
ServiceOrderSaleCasesState
ServiceOrderSaleCasesState::copyWith(std::optional<AsyncData<QList<ServiceOrderSaleCase>>> cases,
                                     std::optional<AsyncState<>> reread, std::optional<bool> isRefused) const
{
    ServiceOrderSaleCasesState next = *this;
    if (cases)
        next.cases = std::move(*cases);
    if (reread)
        next.reread = std::move(*reread);
    if (isRefused)
        next.isRefused = *isRefused;
    return next;
}

// One entry per case, in the order the cases first appear. Links A/r1, B/r1, A/r2, A/r1 give A
// with r1 and r2, then B with r1; with the relation r2 asked for, only A with r2 remains.
QList<ServiceOrderSaleCase> serviceOrderSaleCases(const QList<ServiceOrderLink>& links,
                                                  std::optional<ServiceOrderLinkRelationENUM> relation)
{
    QList<ServiceOrderSaleCase> out;
    // Holds positions, not pointers, because appending to the list can move its entries.
    QHash<QString, qsizetype> indexOf;
    for (const ServiceOrderLink& link : links) {
        if (relation && link.relation != *relation)
            continue;
        auto it = indexOf.constFind(link.serviceOrderUid);
        if (it == indexOf.cend()) {
            indexOf.insert(link.serviceOrderUid, out.size());
            // The entry keeps the first link of its case; later links of that case add only their
            // relation.
            out.append({link, {link.relation}});
            continue;
        }
        QList<ServiceOrderLinkRelationENUM>& relations = out[*it].relations;
        if (!relations.contains(link.relation))
            relations.append(link.relation);
    }
    return out;
}

bool serviceOrderSaleShowsBilledCases(const std::optional<Order>& order, bool tenantHasServiceExtension)
{
    return tenantHasServiceExtension && order && order->billsServiceOrderItems();
}

// Rethrows the stored exception to learn its type, so the pointer must not be null. Only an API
// exception with status 403 is a refusal; other statuses and other exceptions are ordinary
// failures.
bool serviceOrderSaleCasesIsRefusal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 403;
    } catch (...) {
        return false;
    }
}

// The open cases are noted once, at construction; cases opened afterwards do not change what
// isOpenInStack answers.
ServiceOrderSaleCasesCubit::ServiceOrderSaleCasesCubit(bool opensServiceOrdersReadOnly, QString orderUid,
                                                       ServiceRepository repository, TallyraUser user,
                                                       std::function<void()> onServiceOrderChanged,
                                                       std::optional<ServiceOrderLinkRelationENUM> relation)
    : Cubit(ServiceOrderSaleCasesState{}), m_readOnly(opensServiceOrdersReadOnly), m_orderUid(std::move(orderUid)),
      m_repository(std::move(repository)), m_user(std::move(user)), m_onChanged(std::move(onServiceOrderChanged)),
      m_relation(relation), m_openInStack(ServiceOrderCaseStack::instance().openServiceOrderUids())
{}

std::shared_ptr<ServiceOrderSaleCasesCubit>
ServiceOrderSaleCasesCubit::create(bool opensServiceOrdersReadOnly, QString orderUid, ServiceRepository repository,
                                   TallyraUser user, std::function<void()> onServiceOrderChanged,
                                   std::optional<ServiceOrderLinkRelationENUM> relation)
{
    return std::make_shared<ServiceOrderSaleCasesCubit>(opensServiceOrdersReadOnly, std::move(orderUid),
                                                        std::move(repository), std::move(user),
                                                        std::move(onServiceOrderChanged), relation);
}

// Catches nothing: a failed read reaches the caller, and each of the three callers turns it into
// its own result.
QCoro::Task<QList<ServiceOrderSaleCase>> ServiceOrderSaleCasesCubit::readCases()
{
    auto reading = m_repository.listAllServiceOrdersForOrder(m_orderUid, m_user.tenantUid);
    const QList<ServiceOrderLink> links = co_await std::move(reading);
    co_return serviceOrderSaleCases(links, m_relation);
}

QCoro::Task<void> ServiceOrderSaleCasesCubit::onInit()
{
    // Only the first call reads. The state leaves idle before the pause below, so a second call
    // during the read stops here, as does one after a failure.
    if (!state().cases.isIdle())
        co_return;
    auto self = selfPtr(this);
    emit(state().copyWith(AsyncData<QList<ServiceOrderSaleCase>>::inProgress()));
    std::exception_ptr failure;
    try {
        auto reading = readCases();
        QList<ServiceOrderSaleCase> cases = co_await std::move(reading);
        emit(state().copyWith(AsyncData<QList<ServiceOrderSaleCase>>::complete(std::move(cases)), std::nullopt, false));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (serviceOrderSaleCasesIsRefusal(failure)) {
        // Completed with an empty list, so the view has data to work with, and flagged so that
        // knownCases still says nothing.
        emit(state().copyWith(AsyncData<QList<ServiceOrderSaleCase>>::complete({}), std::nullopt, true));
        co_return;
    }
    emit(state().copyWith(AsyncData<QList<ServiceOrderSaleCase>>::failed(exceptionMessage(failure)), std::nullopt,
                          false));
}

QCoro::Task<void> ServiceOrderSaleCasesCubit::onReread()
{
    // Needs a list to replace; the empty one left by a refusal counts, so a later read can lift
    // that refusal.
    if (!state().cases.data)
        co_return;
    auto self = selfPtr(this);
    // Numbers the reads so that only the latest one publishes. If a second starts while the first
    // is waiting, m_reads is 2, the first finds its own 1 and drops its result, whichever answer
    // arrives first.
    const int read = ++m_reads;
    emit(state().copyWith(std::nullopt, AsyncState<>::inProgress()));
    std::exception_ptr failure;
    try {
        auto reading = readCases();
        QList<ServiceOrderSaleCase> cases = co_await std::move(reading);
        if (read != m_reads)
            co_return;
        emit(state().copyWith(AsyncData<QList<ServiceOrderSaleCase>>::complete(std::move(cases)),
                              AsyncState<>::complete(), false));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // An outdated failure is dropped as well, or it would mark the newer read as failed.
    if (read != m_reads)
        co_return;
    // The old cases stay; the failure follows them.
    emit(state().copyWith(std::nullopt, AsyncState<>::failed(exceptionMessage(failure))));
}

QCoro::Task<AsyncData<QList<ServiceOrderSaleCase>>> ServiceOrderSaleCasesCubit::heldOrReadCases()
{
    // A held list is returned as it is, even during or after a reread that has not replaced it.
    if (state().cases.data)
        co_return AsyncData<QList<ServiceOrderSaleCase>>::complete(*state().cases.data);
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto reading = readCases();
        QList<ServiceOrderSaleCase> cases = co_await std::move(reading);
        co_return AsyncData<QList<ServiceOrderSaleCase>>::complete(std::move(cases));
    } catch (...) {
        failure = std::current_exception();
    }
    // A refusal gives the caller an empty list here; since nothing is emitted, isRefused stays
    // unchanged.
    if (serviceOrderSaleCasesIsRefusal(failure))
        co_return AsyncData<QList<ServiceOrderSaleCase>>::complete({});
    co_return AsyncData<QList<ServiceOrderSaleCase>>::failed(exceptionMessage(failure));
}

bool ServiceOrderSaleCasesCubit::isOpenInStack(const ServiceOrderSaleCase& saleCase) const
{
    return m_openInStack.contains(saleCase.link.serviceOrderUid);
}

} // namespace tallyra
