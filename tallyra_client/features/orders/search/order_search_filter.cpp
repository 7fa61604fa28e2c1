#include "features/orders/search/order_search_filter.h"

#include "data/device/device_manager.h"
#include "data/models/order/order_search.h"

namespace tallyra {

namespace {

bool orderFilterDeviationsShown()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() && device.deviceInfo().tenantHasOrderDeviationExtension();
}

template <class T>
ListFilterValue<T> shownList(QList<T> values = {})
{
    return ListFilterValue<T>(std::move(values), true);
}

template <class T>
ListFilterValue<T> hiddenList(QList<T> values)
{
    return ListFilterValue<T>(std::move(values), false);
}

template <class T>
ListFilterValue<T> replacedList(const ListFilterValue<T>& part, const std::optional<QList<T>>& values)
{
    return values ? part.copyWith(*values) : part;
}

BoolFilterValue replacedSwitch(const BoolFilterValue& part, const std::optional<bool>& value)
{
    return part.copyWith(value);
}

std::optional<api::DateTime> orderFilterWireTime(const std::optional<QDateTime>& at)
{
    if (!at)
        return std::nullopt;
    return api::DateTime::fromQDateTime(at->toUTC());
}

void setOrderFilterDeviations(OrderSearchFilter& f, bool shown)
{
    f.onlyShowWithDeviations = BoolFilterValue(false, shown);
    f.deviationTypes = ListFilterValue<OrderDeviationTypeENUM>({}, shown);
}

} // namespace

QList<const FilterValueBase*> OrderSearchFilter::filterValues() const
{
    return {&storeUids,
            &deliverFromStoreUids,
            &orderStatuses,
            &orderStates,
            &settleStates,
            &deliveryStates,
            &handlingStates,
            &orderTypes,
            &customerUid,
            &products,
            &productGroups,
            &handlings,
            &createdAt,
            &settledAt,
            &tenantUserUids,
            &onlyShowUnpaidOrders,
            &onlyShowCanceledOrders,
            &onlyShowUnconfirmedPurchaseOrders,
            &reservationTypes,
            &isCustomerOrder,
            &hasReservedLines,
            &stockStatuses,
            &onlyShowWithDeviations,
            &deviationTypes};
}

OrderSearchFilter OrderSearchFilter::orderHandlings(const QList<QString>& deliverFromStoreUids,
                                                    const QList<Handling>& handlings)
{
    OrderSearchFilter f;
    f.deliverFromStoreUids = hiddenList(deliverFromStoreUids);
    f.orderStates = shownList<OrderOrderStateENUM>();
    f.settleStates = shownList<OrderSettleStateENUM>();
    f.deliveryStates = shownList<OrderDeliveryStateENUM>();
    f.handlingStates = shownList<HandlingStateENUM>({HandlingStateENUM::notStarted, HandlingStateENUM::inProgress});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order});
    f.products = shownList<Product>();
    f.productGroups = ProductGroupFilterValue({}, true);
    f.handlings = hiddenList(handlings);
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.settledAt = NullableFilterValue<DateRange>({}, true);
    return f;
}

OrderSearchFilter OrderSearchFilter::customerOrders(const QList<QString>& storeUids)
{
    OrderSearchFilter f;
    f.storeUids = shownList(storeUids);
    f.deliverFromStoreUids = hiddenList(storeUids);
    f.orderStates = shownList<OrderOrderStateENUM>(
        {OrderOrderStateENUM::complete, OrderOrderStateENUM::confirmed, OrderOrderStateENUM::parked});
    f.deliveryStates =
        shownList<OrderDeliveryStateENUM>({OrderDeliveryStateENUM::notStarted, OrderDeliveryStateENUM::inProgress});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order});
    f.products = shownList<Product>();
    f.productGroups = ProductGroupFilterValue({}, true);
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.settledAt = NullableFilterValue<DateRange>({}, true);
    f.tenantUserUids = shownList<QString>();
    f.onlyShowUnpaidOrders = BoolFilterValue(false, true);
    f.onlyShowCanceledOrders = BoolFilterValue(false, true);
    f.onlyShowUnconfirmedPurchaseOrders = BoolFilterValue(false, true);
    f.isCustomerOrder = BoolFilterValue(true, false);
    f.stockStatuses = shownList<OrderStockStatusENUM>();
    setOrderFilterDeviations(f, orderFilterDeviationsShown());
    return f;
}

OrderSearchFilter OrderSearchFilter::settledOrders(const QList<QString>& storeUids)
{
    OrderSearchFilter f;
    f.storeUids = shownList(storeUids);
    f.orderStates = hiddenList<OrderOrderStateENUM>({OrderOrderStateENUM::complete});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order});
    f.customerUid = NullableFilterValue<QString>({}, true);
    f.products = shownList<Product>();
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.settledAt = NullableFilterValue<DateRange>({}, true);
    f.tenantUserUids = shownList<QString>();
    f.onlyShowUnpaidOrders = BoolFilterValue(false, true);
    f.onlyShowCanceledOrders = BoolFilterValue(false, true);
    setOrderFilterDeviations(f, orderFilterDeviationsShown());
    return f;
}

OrderSearchFilter OrderSearchFilter::confirmedOrders(const QList<QString>& storeUids)
{
    OrderSearchFilter f;
    f.storeUids = shownList(storeUids);
    f.orderStates = shownList<OrderOrderStateENUM>({OrderOrderStateENUM::confirmed});
    f.orderTypes = shownList<OrderTypeENUM>({OrderTypeENUM::order});
    f.products = shownList<Product>();
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.tenantUserUids = shownList<QString>();
    setOrderFilterDeviations(f, orderFilterDeviationsShown());
    return f;
}

OrderSearchFilter OrderSearchFilter::parkedOrders(const QList<QString>& storeUids)
{
    OrderSearchFilter f = confirmedOrders(storeUids);
    f.orderStates = shownList<OrderOrderStateENUM>({OrderOrderStateENUM::parked});
    // An offer is parked as an order is, and found among them.
    f.orderTypes = shownList<OrderTypeENUM>({OrderTypeENUM::order, OrderTypeENUM::offer});
    return f;
}

OrderSearchFilter OrderSearchFilter::individualCustomer(const QString& customerUid)
{
    OrderSearchFilter f;
    f.orderStates = hiddenList<OrderOrderStateENUM>({OrderOrderStateENUM::complete, OrderOrderStateENUM::parked,
                                                     OrderOrderStateENUM::confirmed, OrderOrderStateENUM::open});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order, OrderTypeENUM::offer, OrderTypeENUM::payment});
    f.customerUid = NullableFilterValue<QString>::of(customerUid, false);
    return f;
}

OrderSearchFilter OrderSearchFilter::deviationsList(const QList<QString>& deliverFromStoreUids)
{
    OrderSearchFilter f;
    f.storeUids = shownList<QString>();
    f.deliverFromStoreUids = shownList(deliverFromStoreUids);
    f.deliveryStates =
        hiddenList<OrderDeliveryStateENUM>({OrderDeliveryStateENUM::notStarted, OrderDeliveryStateENUM::inProgress});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order});
    f.products = shownList<Product>();
    f.productGroups = ProductGroupFilterValue({}, true);
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.settledAt = NullableFilterValue<DateRange>({}, true);
    f.tenantUserUids = shownList<QString>();
    f.stockStatuses = shownList<OrderStockStatusENUM>();
    f.onlyShowWithDeviations = BoolFilterValue(true, false);
    f.deviationTypes = ListFilterValue<OrderDeviationTypeENUM>({}, orderFilterDeviationsShown());
    return f;
}

OrderSearchFilter OrderSearchFilter::productReservations(const QList<QString>& deliverFromStoreUids,
                                                         const QList<Product>& products)
{
    OrderSearchFilter f;
    f.deliverFromStoreUids = hiddenList(deliverFromStoreUids);
    f.orderStates = hiddenList<OrderOrderStateENUM>(
        {OrderOrderStateENUM::parked, OrderOrderStateENUM::confirmed, OrderOrderStateENUM::complete});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order});
    f.products = hiddenList(products);
    f.hasReservedLines = NullableFilterValue<bool>::of(true, false);
    return f;
}

OrderSearchFilter OrderSearchFilter::soldNotDelivered(const QList<QString>& deliverFromStoreUids)
{
    OrderSearchFilter f;
    f.storeUids = shownList<QString>();
    f.deliverFromStoreUids = shownList(deliverFromStoreUids);
    f.settleStates = hiddenList<OrderSettleStateENUM>({OrderSettleStateENUM::complete});
    f.deliveryStates =
        hiddenList<OrderDeliveryStateENUM>({OrderDeliveryStateENUM::notStarted, OrderDeliveryStateENUM::inProgress});
    f.orderTypes = hiddenList<OrderTypeENUM>({OrderTypeENUM::order});
    f.products = shownList<Product>();
    f.productGroups = ProductGroupFilterValue({}, true);
    f.createdAt = NullableFilterValue<DateRange>({}, true);
    f.settledAt = NullableFilterValue<DateRange>({}, true);
    f.tenantUserUids = shownList<QString>();
    f.stockStatuses = shownList<OrderStockStatusENUM>();
    setOrderFilterDeviations(f, orderFilterDeviationsShown());
    return f;
}

OrderSearchFilter OrderSearchFilter::copyWith(const OrderSearchFilterChange& c) const
{
    OrderSearchFilter f = *this;
    if (c.createdAt)
        f.createdAt = createdAt.copyWith(*c.createdAt);
    f.deliverFromStoreUids = replacedList(deliverFromStoreUids, c.deliverFromStoreUids);
    f.deliveryStates = replacedList(deliveryStates, c.deliveryStates);
    f.deviationTypes = replacedList(deviationTypes, c.deviationTypes);
    f.handlingStates = replacedList(handlingStates, c.handlingStates);
    f.onlyShowCanceledOrders = replacedSwitch(onlyShowCanceledOrders, c.onlyShowCanceledOrders);
    f.onlyShowUnconfirmedPurchaseOrders =
        replacedSwitch(onlyShowUnconfirmedPurchaseOrders, c.onlyShowUnconfirmedPurchaseOrders);
    f.onlyShowUnpaidOrders = replacedSwitch(onlyShowUnpaidOrders, c.onlyShowUnpaidOrders);
    f.onlyShowWithDeviations = replacedSwitch(onlyShowWithDeviations, c.onlyShowWithDeviations);
    f.orderStates = replacedList(orderStates, c.orderStates);
    f.orderTypes = replacedList(orderTypes, c.orderTypes);
    if (c.productGroups)
        f.productGroups = productGroups.copyWith(*c.productGroups);
    f.products = replacedList(products, c.products);
    f.settleStates = replacedList(settleStates, c.settleStates);
    if (c.settledAt)
        f.settledAt = settledAt.copyWith(*c.settledAt);
    f.stockStatuses = replacedList(stockStatuses, c.stockStatuses);
    f.storeUids = replacedList(storeUids, c.storeUids);
    f.tenantUserUids = replacedList(tenantUserUids, c.tenantUserUids);
    return f;
}

bool OrderSearchFilter::isSingleTenantUserUidActive(const QString& tenantUserUid) const
{
    return tenantUserUids.value.size() == 1 && tenantUserUids.value.first() == tenantUserUid;
}

OrderTenantSearch OrderSearchFilter::toOrderTenantSearch(const std::optional<QString>& query,
                                                         bool includeStockInfo) const
{
    OrderTenantSearch s;
    if (onlyShowCanceledOrders.value) {
        s.orderStatuses = QList<OrderStatusENUM>{OrderStatusENUM::canceled};
    } else if (onlyShowUnpaidOrders.value) {
        s.orderStatuses = QList<OrderStatusENUM>{OrderStatusENUM::unpaid};
    } else {
        s.orderStatuses = orderStatuses.value;
        s.orderStates = orderStates.value;
        s.settleStates = settleStates.value;
        s.deliveryStates = deliveryStates.value;
    }
    s.reservationTypes = onlyShowUnconfirmedPurchaseOrders.value
        ? QList<SalesReservationTypeENUM>{SalesReservationTypeENUM::purchaseorder}
        : reservationTypes.value;

    const DeviceManager& device = DeviceManager::instance();
    const QString ownStore = device.storeUid();
    const bool onlyOwnStore = deliverFromStoreUids.value.size() == 1 && deliverFromStoreUids.value.first() == ownStore;
    s.organizationUids = onlyOwnStore ? QList<QString>{} : QList<QString>{device.organizationUid()};

    s.storeUids = storeUids.value;
    s.deliverFromStoreUids = deliverFromStoreUids.value;
    s.orderTypes = orderTypes.value;
    s.orderHandlingStates = handlingStates.value;
    s.tenantUserUids = tenantUserUids.value;
    s.stockStatuses = stockStatuses.value;
    s.isCustomerOrder = isCustomerOrder.value;
    s.customerUid = customerUid.value.value;
    s.hasReservedLines = hasReservedLines.value.value;
    s.query = query;
    s.includeStockInfo = includeStockInfo;

    QList<QString> handlingUids;
    for (const Handling& h : handlings.value)
        handlingUids.append(h.handlingUid);
    s.orderHandlingUids = handlingUids;
    QList<QString> productUids;
    for (const Product& p : products.value)
        productUids.append(p.productUid);
    s.productUids = productUids;
    QList<QString> groupUids;
    for (const ProductGroup& g : productGroups.topMostGroups())
        groupUids.append(g.productGroupUid);
    s.productGroupUids = groupUids;

    if (const auto& range = createdAt.value.value) {
        s.createdAtFrom = orderFilterWireTime(range->start);
        s.createdAtTo = orderFilterWireTime(range->end);
    }
    if (const auto& range = settledAt.value.value) {
        s.settledAtFrom = orderFilterWireTime(range->start);
        s.settledAtTo = orderFilterWireTime(range->end);
    }
    if (onlyShowWithDeviations.value) {
        s.hasDeviations = true;
        s.deviationTypes = deviationTypes.value;
    }
    return s;
}

} // namespace tallyra
