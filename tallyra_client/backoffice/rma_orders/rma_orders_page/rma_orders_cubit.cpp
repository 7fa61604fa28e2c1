/*
 * Keeps the sort and filter state of the returns list and fetches its pages. A sort or filter
 * change first puts the new value into the state and then reloads; fetchQuery reads sort, filter
 * and search text back from that state, so the order matters. Tenant and store are read from the
 * device at each fetch.
 */
#include "backoffice/rma_orders/rma_orders_page/rma_orders_cubit.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"

namespace tallyra {

RMAOrdersCubit::RMAOrdersCubit(RMAOrderRepository rmaOrders)
    : InfinitePaginationSearchCubit([](const RMAOrder& o) { return o.rmaOrderUid; }, RMAOrderFilter{},
                                    [](const RMAOrder& a, const RMAOrder& b) { return a.rmaOrderUid == b.rmaOrderUid; },
                                    QStringLiteral("createdAt"), SortDirectionENUM::desc),
      m_rmaOrders(std::move(rmaOrders))
{}

void RMAOrdersCubit::onSortChanged(RMAOrderSortByENUM sortBy)
{
    const QString key = rmaOrderSortKey(sortBy);
    const HeaderSortStateENUM current = state().getSortStateForField(key);
    QString field = key;
    SortDirectionENUM direction = SortDirectionENUM::asc;
    // Clicks on the number column run: not sorted, ascending, descending, then createdAt
    // descending. The creation column has no third step: from its initial descending order a click
    // gives ascending, and the next one descending again.
    if (current == HeaderSortStateENUM::ascending) {
        direction = SortDirectionENUM::desc;
    } else if (current == HeaderSortStateENUM::descending && sortBy != RMAOrderSortByENUM::createdAt) {
        field = rmaOrderSortKey(RMAOrderSortByENUM::createdAt);
        direction = SortDirectionENUM::desc;
    }
    // The state must change before the refresh, because fetchQuery takes the sort from it.
    emit(state().copyWithSort(field, direction));
    spawn(onRefreshResults(false), QStringLiteral("RMAOrdersCubit"));
}

void RMAOrdersCubit::onStatusToggled(RMAOrderStatusResponseENUM status)
{
    QList<RMAOrderStatusResponseENUM> statuses = state().filter.statuses.value;
    // With new_ and complete chosen, toggling new_ leaves complete alone; toggling complete as
    // well leaves the list empty, which sends no status filter.
    if (statuses.contains(status))
        statuses.removeAll(status);
    else
        statuses.append(status);
    onFilterChanged(state().filter.copyWith(std::move(statuses)));
}

void RMAOrdersCubit::onSupplierChanged(std::optional<QString> supplierUid)
{
    // The outer nullopt means "leave this value", while a Wrapped holding nullopt clears it.
    // Passing supplierUid without the wrapper would lose that difference.
    onFilterChanged(state().filter.copyWith(std::nullopt, Wrapped<QString>{std::move(supplierUid)}));
}

void RMAOrdersCubit::onReasonChanged(std::optional<QString> reason)
{
    onFilterChanged(state().filter.copyWith(std::nullopt, std::nullopt, Wrapped<QString>{std::move(reason)}));
}

void RMAOrdersCubit::onDateRangeChanged(std::optional<DateRange> range)
{
    // A range with neither end filters nothing.
    if (range && !range->start && !range->end)
        range.reset();
    onFilterChanged(
        state().filter.copyWith(std::nullopt, std::nullopt, std::nullopt, Wrapped<DateRange>{std::move(range)}));
}

QCoro::Task<RMAOrderListResponse> RMAOrdersCubit::fetchQuery(int page, std::optional<QString> query,
                                                             HttpRequestAbortContext)
{
    // Held until the answer is there, so that the cubit and its repository outlast a page closed
    // during the request.
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    const QString storeUid = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
    // A query passed in wins over the state's text, even when it is empty; toListFilter then sends
    // no search.
    const QString search = query.value_or(state().searchText);
    auto reading = m_rmaOrders.listRMAOrders(page, state().filter.toListFilter(search), storeUid,
                                             state().sortBy.value_or(QStringLiteral("createdAt")),
                                             state().sortDirection.value_or(SortDirectionENUM::desc), tenantUid);
    RMAOrderListResponse answer = co_await std::move(reading);
    co_return answer;
}

} // namespace tallyra
