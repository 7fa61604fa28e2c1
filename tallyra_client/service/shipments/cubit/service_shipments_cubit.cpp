/*
 * Pages through the shipments that match a filter. Each route to data ends in read, which marks
 * the list in progress, fetches and stores the result unless a later read has begun. A changed
 * filter starts again at page 1, while refreshing and paging do nothing during a running read.
 */
#include "service/shipments/cubit/service_shipments_cubit.h"

namespace tallyra {

std::shared_ptr<ServiceShipmentsCubit> ServiceShipmentsCubit::create(ServiceRepository repository, TallyraUser user,
                                                                     ServiceShipmentsViewENUM view)
{
    return std::make_shared<ServiceShipmentsCubit>(std::move(repository), std::move(user), view);
}

ServiceShipmentsCubit::ServiceShipmentsCubit(ServiceRepository repository, TallyraUser user,
                                             ServiceShipmentsViewENUM view)
    : Cubit(ServiceShipmentsState{10, QString(), AsyncData<ServiceShipmentListResponse>::idle(),
                                  ServiceShipmentsFilter{view, false}}),
      m_repository(std::move(repository)), m_user(std::move(user))
{}

QCoro::Task<void> ServiceShipmentsCubit::onSetPageSize(int size)
{
    // Only the first call counts; later sizes are ignored and start no read. Until then the
    // constructor's size of 10 applies.
    if (m_pageSizeSet)
        co_return;
    m_pageSizeSet = true;
    auto self = selfPtr(this);
    ServiceShipmentsState next = state();
    next.pageSize = size;
    emit(std::move(next));
    auto reading = read(1);
    co_await std::move(reading);
}

// Builds a new filter, so a show-received choice made in the previous view is reset to false.
QCoro::Task<void> ServiceShipmentsCubit::onViewChanged(ServiceShipmentsViewENUM view)
{
    return onFilterChanged(ServiceShipmentsFilter{view, false});
}

QCoro::Task<void> ServiceShipmentsCubit::onShowReceivedChanged(bool value)
{
    return onFilterChanged(state().filter.withShowReceived(value));
}

QCoro::Task<void> ServiceShipmentsCubit::onFilterChanged(ServiceShipmentsFilter filter)
{
    if (filter == state().filter)
        co_return;
    auto self = selfPtr(this);
    ServiceShipmentsState next = state();
    next.filter = filter;
    // The filter must be in the state before read runs, because fetchQuery builds its query from
    // there.
    emit(std::move(next));
    auto reading = read(1);
    co_await std::move(reading);
}

// When the view is already notSent, an unchanged filter would make onFilterChanged return without
// reading, hence the direct refresh.
QCoro::Task<void> ServiceShipmentsCubit::onNotSentReread()
{
    if (state().filter.view == ServiceShipmentsViewENUM::notSent)
        return onRefreshCurrentPage();
    return onViewChanged(ServiceShipmentsViewENUM::notSent);
}

// The query text is ignored; only the page number matters, and it defaults to 1.
QCoro::Task<void> ServiceShipmentsCubit::onQuerySubmitted(QString, std::optional<qint64> pageNumber)
{
    return read(pageNumber.value_or(1));
}

QCoro::Task<void> ServiceShipmentsCubit::onRefreshCurrentPage()
{
    if (state().itemList.isInProgress())
        return []() -> QCoro::Task<void> { co_return; }();
    return read(state().currentPageNumber());
}

QCoro::Task<void> ServiceShipmentsCubit::onResetSearch() { return read(1); }

QCoro::Task<void> ServiceShipmentsCubit::onFetchNextPage()
{
    const ServiceShipmentListResponse* page = state().page();
    // Stops once the pages so far cover the total: page 2 of size 10 stops at 20 shipments, but
    // with 21 page 3 is read.
    if (state().itemList.isInProgress() || !page
        || page->paging.pageNumber * page->paging.pageSize >= page->paging.totalCount)
        return []() -> QCoro::Task<void> { co_return; }();
    return read(page->paging.pageNumber + 1);
}

QCoro::Task<void> ServiceShipmentsCubit::onFetchPreviousPage()
{
    const ServiceShipmentListResponse* page = state().page();
    if (state().itemList.isInProgress() || !page || page->paging.pageNumber <= 1)
        return []() -> QCoro::Task<void> { co_return; }();
    return read(page->paging.pageNumber - 1);
}

QCoro::Task<ServiceShipmentListResponse> ServiceShipmentsCubit::fetchQuery(qint64 pageNumber) const
{
    const ServiceShipmentListQuery query = state().filter.query();
    return m_repository.listServiceShipments(query.direction, pageNumber, state().pageSize, query.receiverKind,
                                             query.statuses, m_user.storeUid, m_user.tenantUid);
}

QCoro::Task<void> ServiceShipmentsCubit::read(qint64 pageNumber)
{
    auto self = selfPtr(this);
    // Counted before the view check, so switching to atExternalWorkshops, which fetches nothing,
    // still makes a running read's answer stale.
    const quint64 mine = ++m_reads;
    ServiceShipmentsState next = state();
    if (state().filter.view == ServiceShipmentsViewENUM::atExternalWorkshops) {
        next.itemList = AsyncData<ServiceShipmentListResponse>::idle();
        emit(std::move(next));
        co_return;
    }
    next.itemList = AsyncData<ServiceShipmentListResponse>::inProgress();
    emit(std::move(next));
    auto reading =
        AsyncData<ServiceShipmentListResponse>::guard([self, pageNumber] { return self->fetchQuery(pageNumber); });
    AsyncData<ServiceShipmentListResponse> outcome = co_await std::move(reading);
    // If read 5 began while read 4 waited, read 4 drops its page here and cannot overwrite the
    // newer one.
    if (mine != m_reads)
        co_return;
    next = state();
    next.itemList = std::move(outcome);
    emit(std::move(next));
}

} // namespace tallyra
