#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/enums.h"
#include "core/state/wrapped.h"
#include "core/time/date_utils.h"
#include "data/models/handling/handling.h"
#include "data/models/product/product.h"
#include "features/filter/filter/base_filter.h"
#include "features/products/search/store_product_search_filter.h"

namespace tallyra {

struct OrderTenantSearch;

// The values OrderSearchFilter::copyWith may replace; an absent one is kept.
struct OrderSearchFilterChange {
    std::optional<Wrapped<DateRange>> createdAt{};
    std::optional<QList<QString>> deliverFromStoreUids{};
    std::optional<QList<OrderDeliveryStateENUM>> deliveryStates{};
    std::optional<QList<OrderDeviationTypeENUM>> deviationTypes{};
    std::optional<QList<HandlingStateENUM>> handlingStates{};
    std::optional<bool> onlyShowCanceledOrders{};
    std::optional<bool> onlyShowUnconfirmedPurchaseOrders{};
    std::optional<bool> onlyShowUnpaidOrders{};
    std::optional<bool> onlyShowWithDeviations{};
    std::optional<QList<OrderOrderStateENUM>> orderStates{};
    std::optional<QList<OrderTypeENUM>> orderTypes{};
    std::optional<QList<ProductGroup>> productGroups{};
    std::optional<QList<Product>> products{};
    std::optional<QList<OrderSettleStateENUM>> settleStates{};
    std::optional<Wrapped<DateRange>> settledAt{};
    std::optional<QList<OrderStockStatusENUM>> stockStatuses{};
    std::optional<QList<QString>> storeUids{};
    std::optional<QList<QString>> tenantUserUids{};
};

// What an order list looks for and which of it the filter dialog offers. Every list starts from
// one of the named presets; hidden parts restrict the search like shown ones.
class OrderSearchFilter final : public BaseFilter {
public:
    ListFilterValue<QString> storeUids;
    ListFilterValue<QString> deliverFromStoreUids;
    ListFilterValue<OrderStatusENUM> orderStatuses;
    ListFilterValue<OrderOrderStateENUM> orderStates;
    ListFilterValue<OrderSettleStateENUM> settleStates;
    ListFilterValue<OrderDeliveryStateENUM> deliveryStates;
    ListFilterValue<HandlingStateENUM> handlingStates;
    ListFilterValue<OrderTypeENUM> orderTypes;
    NullableFilterValue<QString> customerUid;
    ListFilterValue<Product> products;
    ProductGroupFilterValue productGroups;
    ListFilterValue<Handling> handlings;
    NullableFilterValue<DateRange> createdAt;
    NullableFilterValue<DateRange> settledAt;
    ListFilterValue<QString> tenantUserUids;
    BoolFilterValue onlyShowUnpaidOrders;
    BoolFilterValue onlyShowCanceledOrders;
    BoolFilterValue onlyShowUnconfirmedPurchaseOrders;
    ListFilterValue<SalesReservationTypeENUM> reservationTypes;
    BoolFilterValue isCustomerOrder;
    NullableFilterValue<bool> hasReservedLines;
    ListFilterValue<OrderStockStatusENUM> stockStatuses;
    BoolFilterValue onlyShowWithDeviations;
    ListFilterValue<OrderDeviationTypeENUM> deviationTypes;

    OrderSearchFilter() = default;
    OrderSearchFilter(const OrderSearchFilter&) = default;
    OrderSearchFilter& operator=(const OrderSearchFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    // The presets. The deviation parts of several follow the tenant's order-deviation extension
    // as the device context holds it now.
    static OrderSearchFilter orderHandlings(const QList<QString>& deliverFromStoreUids,
                                            const QList<Handling>& handlings);
    static OrderSearchFilter customerOrders(const QList<QString>& storeUids);
    static OrderSearchFilter settledOrders(const QList<QString>& storeUids);
    static OrderSearchFilter confirmedOrders(const QList<QString>& storeUids);
    static OrderSearchFilter parkedOrders(const QList<QString>& storeUids);
    static OrderSearchFilter individualCustomer(const QString& customerUid);
    static OrderSearchFilter deviationsList(const QList<QString>& deliverFromStoreUids);
    static OrderSearchFilter productReservations(const QList<QString>& deliverFromStoreUids,
                                                 const QList<Product>& products);
    static OrderSearchFilter soldNotDelivered(const QList<QString>& deliverFromStoreUids);

    // Replaces the given values; no show flag changes.
    OrderSearchFilter copyWith(const OrderSearchFilterChange& change) const;

    // The sellers part holds exactly this one user.
    bool isSingleTenantUserUidActive(const QString& tenantUserUid) const;

    OrderTenantSearch toOrderTenantSearch(const std::optional<QString>& query, bool includeStockInfo = false) const;
};

} // namespace tallyra
