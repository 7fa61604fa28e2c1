/*
 * Fetches purchase orders page by page for the filter and text held in the state, and turns edits
 * of the filter into new filters. The on...Changed methods copy the current filter with one part
 * replaced and pass it to onFilterChanged; the two toggles first work out the new list and then
 * take the same path. fetchQuery builds the request from the filter, and when a purely numeric
 * text finds nothing on page 1 it asks findPurchaseOrderExactMatch, which ignores the filter
 * except for its stores. Both searches read the tenant from DeviceManager at the time of the call.
 */
#include "features/purchase_orders/search/purchase_order_search_cubit.h"

#include <QRegularExpression>

#include "data/device/device_manager.h"
#include "data/models/purchasing/purchase_order_requests.h"

namespace tallyra {

namespace {

QString purchaseSearchTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

} // namespace

PurchaseOrderInfinitePaginationSearchCubit::PurchaseOrderInfinitePaginationSearchCubit(PurchaseOrderSearchFilter filter,
                                                                                       PurchaseRepository purchases)
    : InfinitePaginationSearchCubit([](const PurchaseOrder& o) { return o.purchaseOrderUid; }, std::move(filter),
                                    [](const PurchaseOrder& a, const PurchaseOrder& b) { return a == b; },
                                    QStringLiteral("createdAt")),
      m_purchases(std::move(purchases))
{}

// fetchQuery takes a shared pointer to its own object, so the cubit has to be owned by one, as it
// is when made here.
std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit>
PurchaseOrderInfinitePaginationSearchCubit::create(PurchaseOrderSearchFilter filter, PurchaseRepository purchases)
{
    return std::make_shared<PurchaseOrderInfinitePaginationSearchCubit>(std::move(filter), std::move(purchases));
}

QCoro::Task<PurchaseOrderListResponse>
PurchaseOrderInfinitePaginationSearchCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    // Held in the coroutine frame so that the state and m_purchases stay valid after a co_await,
    // even if the last outside owner lets go meanwhile.
    auto self = selfPtr(this);
    // A given query wins even when it is empty; the state's text is used only when no query is
    // passed.
    const QString text = query.value_or(state().searchText);
    PurchaseOrderSearchOptions options;
    options.pageNumber = page;
    options.pageSize = kPageSize;
    options.sortBy = state().sortBy;
    options.sortDirection = SortDirectionENUM::desc;
    const PurchaseOrderTenantSearch search = state().filter.toTenantPurchaseOrderSearch(text);
    auto call = m_purchases.searchForPurchaseOrders(search, purchaseSearchTenantUid(), options);
    // A failure of this search leaves the coroutine as an exception; just the number lookup
    // further down is caught.
    PurchaseOrderListResponse answer = co_await std::move(call);
    // A purchase number finds its order also where the rest of the filter hides it, but only in
    // the chosen stores.
    const QString number = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The lookup is for page 1 alone, since an empty later page only means the list has ended. "
    // 1042 " is trimmed and qualifies; "PO-1042" and an empty text do not.
    if (page != 1 || !answer.items.isEmpty() || !digits.match(number).hasMatch())
        co_return answer;
    std::optional<PurchaseOrder> found;
    try {
        auto lookup = findPurchaseOrderExactMatch(m_purchases, number, state().filter.storeUids.value);
        found = co_await std::move(lookup);
    } catch (...) {
        // The list stays as the filtered search gave it.
    }
    // The lookup's single hit may have matched the text in some other way, so the number must be
    // equal: for "1042" an order numbered "10423" is dropped. The total is set to 1 to agree with
    // the one row.
    if (found && found->purchaseNumber == number) {
        answer.items = {*found};
        answer.paging.totalCount = 1;
    }
    co_return answer;
}

void PurchaseOrderInfinitePaginationSearchCubit::onStatusFilterToggled(PurchaseOrderStatusENUM status)
{
    onStatusFilterChanged(toggledFilterList(state().filter.status.value, status));
}

void PurchaseOrderInfinitePaginationSearchCubit::onStatusFilterChanged(const QList<PurchaseOrderStatusENUM>& statuses)
{
    onFilterChanged(state().filter.copyWith({.status = statuses}));
}

void PurchaseOrderInfinitePaginationSearchCubit::onToggleStoreFilter(const QString& storeUid)
{
    onStoreFilterChanged(toggledFilterList(state().filter.storeUids.value, storeUid));
}

void PurchaseOrderInfinitePaginationSearchCubit::onStoreFilterChanged(const QList<QString>& storeUids)
{
    onFilterChanged(state().filter.copyWith({.storeUids = storeUids}));
}

void PurchaseOrderInfinitePaginationSearchCubit::onSupplierChanged(const std::optional<Supplier>& supplier)
{
    // The Wrapped is always given, so an empty supplier clears the part; leaving the member out
    // would keep the old supplier. The product, date and confirmation setters rely on the same
    // rule.
    onFilterChanged(state().filter.copyWith({.supplier = Wrapped<Supplier>{supplier}}));
}

void PurchaseOrderInfinitePaginationSearchCubit::onProductChanged(const std::optional<Product>& product)
{
    onFilterChanged(state().filter.copyWith({.product = Wrapped<Product>{product}}));
}

void PurchaseOrderInfinitePaginationSearchCubit::onCreatedAtChanged(const std::optional<DateRange>& range)
{
    onFilterChanged(state().filter.copyWith({.createdAt = Wrapped<DateRange>{range}}));
}

void PurchaseOrderInfinitePaginationSearchCubit::onHasConfirmedReceivementsChanged(std::optional<bool> confirmed)
{
    onFilterChanged(state().filter.copyWith({.hasConfirmedReceivements = Wrapped<bool>{confirmed}}));
}

// The arguments are taken by value because the coroutine may still need them after the caller's
// own have gone.
QCoro::Task<std::optional<PurchaseOrder>> findPurchaseOrderExactMatch(PurchaseRepository purchases, QString text,
                                                                      QList<QString> storeUids)
{
    const DeviceManager& device = DeviceManager::instance();
    PurchaseOrderTenantSearch search;
    search.query = text;
    // An empty list means no limit by store, so the field is left unset rather than sent empty.
    if (!storeUids.isEmpty())
        search.storeUids = storeUids;
    search.organizationUids = QList<QString>{device.hasDeviceInfo() ? device.organizationUid() : QString()};
    auto call = purchases.searchForPurchaseOrders(search, purchaseSearchTenantUid());
    const PurchaseOrderListResponse page = co_await std::move(call);
    if (page.items.size() != 1)
        co_return std::nullopt;
    co_return page.items.first();
}

} // namespace tallyra
