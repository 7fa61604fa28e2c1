#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/completer.h"
#include "data/models/order/order.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/orders/search/order_search_filter.h"

namespace tallyra {

class OrderRepository;
class ProductRepository;

using OrderSearchProductGroups = AsyncData<QList<ProductGroup>>;

struct OrderSearchCubitOptions {
    QString initialSearchText{};
    std::optional<SortDirectionENUM> sortDirection{};
    bool withProductStockInfo = false;
};

// Every order list: the tenant's orders of all stores, 30 a page, through one filter preset.
class OrderInfinitePaginationSearchCubit final
    : public InfinitePaginationSearchCubit<Order, OrderListResponse, OrderSearchFilter> {
public:
    static constexpr int kPageSize = 30;

    // Reads the tenant's product groups once, and only when the preset shows them.
    static std::shared_ptr<OrderInfinitePaginationSearchCubit>
    create(OrderSearchFilter filter, const OrderRepository& orders, const ProductRepository& products,
           const QString& sortBy, OrderSearchCubitOptions options = {});

    OrderInfinitePaginationSearchCubit(OrderSearchFilter filter, const OrderRepository& orders,
                                       const ProductRepository& products, const QString& sortBy,
                                       OrderSearchCubitOptions options);

    // Completes once with the groups or the failure's text.
    const Completer<OrderSearchProductGroups>& productGroups() const { return m_productGroups; }
    const QString& defaultSortBy() const { return m_defaultSortBy; }
    SortDirectionENUM defaultSortDirection() const { return m_defaultSortDirection; }
    bool withProductStockInfo() const { return m_withProductStockInfo; }

    // A click on a sortable header: ascending, then descending, then back to the default.
    void onSortChanged(const QString& field);

    void onOrderStateFilterPressed(OrderOrderStateENUM value);
    void onOrderSettleStateFilterPressed(OrderSettleStateENUM value);
    void onOrderDeliveryStateFilterPressed(OrderDeliveryStateENUM value);
    void onOrderHandlingStateFilterPressed(HandlingStateENUM value);
    void onOrderTypeFilterPressed(OrderTypeENUM value);
    void onStockStatusFilterPressed(OrderStockStatusENUM value);
    void onDeviationTypeFilterPressed(OrderDeviationTypeENUM value);

    void onToggleStoreFilter(const QString& storeUid);
    void onStoreFilterChanged(const QList<QString>& storeUids);
    void onToggleDeliverFromStoreFilter(const QString& storeUid);
    void onDeliverFromStoreFilterChanged(const QList<QString>& storeUids);
    void onToggleTenantUserFilter(const QString& tenantUserUid);
    void onTenantUserFilterChanged(const QList<QString>& tenantUserUids);

    void onToggleOnlyShowUnpaidOrders();
    void onToggleOnlyShowCanceledOrders();
    void onToggleOnlyShowUnconfirmedPurchaseOrders();
    void onToggleOnlyShowWithDeviations();

    void onCreatedAtFilterChanged(const std::optional<DateRange>& range);
    void onSettledAtFilterChanged(const std::optional<DateRange>& range);

    void onProductChanged(const std::optional<Product>& product);
    void onTapProductGroupFilterCheckbox(const ProductGroup& group, const QList<ProductGroup>& allGroups);

protected:
    QCoro::Task<OrderListResponse> fetchQuery(int page, std::optional<QString> query,
                                              HttpRequestAbortContext abort) override;

private:
    QCoro::Task<void> readProductGroups();

    const OrderRepository& m_orders;
    const ProductRepository& m_products;
    bool m_withProductStockInfo;
    QString m_defaultSortBy;
    SortDirectionENUM m_defaultSortDirection;
    Completer<OrderSearchProductGroups> m_productGroups;
};

} // namespace tallyra
