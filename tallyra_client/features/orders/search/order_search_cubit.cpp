#include "features/orders/search/order_search_cubit.h"

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/order/order_search.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"

namespace tallyra {

namespace {

QString orderSearchTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

template <class T>
QList<T> toggledOrderFilterValue(QList<T> values, const T& value)
{
    if (values.contains(value))
        values.removeOne(value);
    else
        values.append(value);
    return values;
}

} // namespace

OrderInfinitePaginationSearchCubit::OrderInfinitePaginationSearchCubit(OrderSearchFilter filter,
                                                                       const OrderRepository& orders,
                                                                       const ProductRepository& products,
                                                                       const QString& sortBy,
                                                                       OrderSearchCubitOptions options)
    : InfinitePaginationSearchCubit([](const Order& o) { return o.orderUid; }, std::move(filter),
                                    [](const Order& a, const Order& b) { return a == b; }, sortBy,
                                    options.sortDirection, options.initialSearchText),
      m_orders(orders), m_products(products), m_withProductStockInfo(options.withProductStockInfo),
      m_defaultSortBy(sortBy), m_defaultSortDirection(options.sortDirection.value_or(SortDirectionENUM::desc))
{}

std::shared_ptr<OrderInfinitePaginationSearchCubit>
OrderInfinitePaginationSearchCubit::create(OrderSearchFilter filter, const OrderRepository& orders,
                                           const ProductRepository& products, const QString& sortBy,
                                           OrderSearchCubitOptions options)
{
    const bool groupsShown = filter.productGroups.show;
    auto cubit = std::make_shared<OrderInfinitePaginationSearchCubit>(std::move(filter), orders, products, sortBy,
                                                                      std::move(options));
    if (groupsShown)
        spawn(cubit->readProductGroups(), QStringLiteral("OrderInfinitePaginationSearchCubit"));
    else
        cubit->m_productGroups.complete(OrderSearchProductGroups::complete({}));
    return cubit;
}

QCoro::Task<void> OrderInfinitePaginationSearchCubit::readProductGroups()
{
    auto self = selfPtr(this);
    auto read = [self]() -> QCoro::Task<QList<ProductGroup>> {
        auto task = self->m_products.listAllProductGroups(orderSearchTenantUid());
        co_return co_await std::move(task);
    };
    auto guarded = OrderSearchProductGroups::guard(read);
    m_productGroups.complete(co_await std::move(guarded));
}

QCoro::Task<OrderListResponse> OrderInfinitePaginationSearchCubit::fetchQuery(int page, std::optional<QString> query,
                                                                              HttpRequestAbortContext abort)
{
    auto self = selfPtr(this);
    const QString text = query.value_or(state().searchText);
    OrderSearchOptions options;
    options.pageSize = kPageSize;
    options.sortBy = state().sortBy.value_or(m_defaultSortBy);
    options.sortDirection = state().sortDirection.value_or(m_defaultSortDirection);
    options.abort = abort;
    const OrderTenantSearch search = state().filter.toOrderTenantSearch(text, m_withProductStockInfo);
    auto task = m_orders.orderSearchInAllStores(search, page, orderSearchTenantUid(), options);
    co_return co_await std::move(task);
}

void OrderInfinitePaginationSearchCubit::onSortChanged(const QString& field)
{
    std::optional<QString> sortBy;
    std::optional<SortDirectionENUM> direction;
    if (state().sortBy == field) {
        const bool atDefault = field == m_defaultSortBy && state().sortDirection == m_defaultSortDirection;
        if (state().sortDirection == SortDirectionENUM::asc) {
            sortBy = field;
            direction = SortDirectionENUM::desc;
        } else if (atDefault) {
            // From the default itself the column turns ascending; else it could never do so.
            sortBy = field;
            direction = SortDirectionENUM::asc;
        } else {
            sortBy = m_defaultSortBy;
            direction = m_defaultSortDirection;
        }
    } else {
        sortBy = field;
        direction = SortDirectionENUM::asc;
    }
    if (isClosed())
        return;
    this->emit(state().copyWithSort(sortBy, direction));
    spawn(onRefreshResults(), QStringLiteral("OrderInfinitePaginationSearchCubit"));
}

void OrderInfinitePaginationSearchCubit::onOrderStateFilterPressed(OrderOrderStateENUM value)
{
    onFilterChanged(
        state().filter.copyWith({.orderStates = toggledOrderFilterValue(state().filter.orderStates.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onOrderSettleStateFilterPressed(OrderSettleStateENUM value)
{
    onFilterChanged(
        state().filter.copyWith({.settleStates = toggledOrderFilterValue(state().filter.settleStates.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onOrderDeliveryStateFilterPressed(OrderDeliveryStateENUM value)
{
    onFilterChanged(state().filter.copyWith(
        {.deliveryStates = toggledOrderFilterValue(state().filter.deliveryStates.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onOrderHandlingStateFilterPressed(HandlingStateENUM value)
{
    onFilterChanged(state().filter.copyWith(
        {.handlingStates = toggledOrderFilterValue(state().filter.handlingStates.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onOrderTypeFilterPressed(OrderTypeENUM value)
{
    onFilterChanged(
        state().filter.copyWith({.orderTypes = toggledOrderFilterValue(state().filter.orderTypes.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onStockStatusFilterPressed(OrderStockStatusENUM value)
{
    onFilterChanged(
        state().filter.copyWith({.stockStatuses = toggledOrderFilterValue(state().filter.stockStatuses.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onDeviationTypeFilterPressed(OrderDeviationTypeENUM value)
{
    onFilterChanged(state().filter.copyWith(
        {.deviationTypes = toggledOrderFilterValue(state().filter.deviationTypes.value, value)}));
}

void OrderInfinitePaginationSearchCubit::onToggleStoreFilter(const QString& storeUid)
{
    onStoreFilterChanged(toggledOrderFilterValue(state().filter.storeUids.value, storeUid));
}

void OrderInfinitePaginationSearchCubit::onStoreFilterChanged(const QList<QString>& storeUids)
{
    onFilterChanged(state().filter.copyWith({.storeUids = storeUids}));
}

void OrderInfinitePaginationSearchCubit::onToggleDeliverFromStoreFilter(const QString& storeUid)
{
    onDeliverFromStoreFilterChanged(toggledOrderFilterValue(state().filter.deliverFromStoreUids.value, storeUid));
}

void OrderInfinitePaginationSearchCubit::onDeliverFromStoreFilterChanged(const QList<QString>& storeUids)
{
    onFilterChanged(state().filter.copyWith({.deliverFromStoreUids = storeUids}));
}

void OrderInfinitePaginationSearchCubit::onToggleTenantUserFilter(const QString& tenantUserUid)
{
    onTenantUserFilterChanged(toggledOrderFilterValue(state().filter.tenantUserUids.value, tenantUserUid));
}

void OrderInfinitePaginationSearchCubit::onTenantUserFilterChanged(const QList<QString>& tenantUserUids)
{
    onFilterChanged(state().filter.copyWith({.tenantUserUids = tenantUserUids}));
}

void OrderInfinitePaginationSearchCubit::onToggleOnlyShowUnpaidOrders()
{
    onFilterChanged(state().filter.copyWith({.onlyShowUnpaidOrders = !state().filter.onlyShowUnpaidOrders.value}));
}

void OrderInfinitePaginationSearchCubit::onToggleOnlyShowCanceledOrders()
{
    const bool on = !state().filter.onlyShowCanceledOrders.value;
    OrderSearchFilterChange change{.onlyShowCanceledOrders = on};
    if (on)
        change.onlyShowUnpaidOrders = false;
    onFilterChanged(state().filter.copyWith(change));
}

void OrderInfinitePaginationSearchCubit::onToggleOnlyShowUnconfirmedPurchaseOrders()
{
    onFilterChanged(state().filter.copyWith(
        {.onlyShowUnconfirmedPurchaseOrders = !state().filter.onlyShowUnconfirmedPurchaseOrders.value}));
}

void OrderInfinitePaginationSearchCubit::onToggleOnlyShowWithDeviations()
{
    const bool on = !state().filter.onlyShowWithDeviations.value;
    OrderSearchFilterChange change{.onlyShowWithDeviations = on};
    if (!on)
        change.deviationTypes = QList<OrderDeviationTypeENUM>{};
    onFilterChanged(state().filter.copyWith(change));
}

void OrderInfinitePaginationSearchCubit::onCreatedAtFilterChanged(const std::optional<DateRange>& range)
{
    onFilterChanged(state().filter.copyWith({.createdAt = Wrapped<DateRange>{range}}));
}

void OrderInfinitePaginationSearchCubit::onSettledAtFilterChanged(const std::optional<DateRange>& range)
{
    onFilterChanged(state().filter.copyWith({.settledAt = Wrapped<DateRange>{range}}));
}

void OrderInfinitePaginationSearchCubit::onProductChanged(const std::optional<Product>& product)
{
    onFilterChanged(state().filter.copyWith({.products = product ? QList<Product>{*product} : QList<Product>{}}));
}

void OrderInfinitePaginationSearchCubit::onTapProductGroupFilterCheckbox(const ProductGroup& group,
                                                                         const QList<ProductGroup>& allGroups)
{
    onFilterChanged(state().filter.copyWith(
        {.productGroups = toggleProductGroupSelection(allGroups, state().filter.productGroups.value, group)}));
}

} // namespace tallyra
