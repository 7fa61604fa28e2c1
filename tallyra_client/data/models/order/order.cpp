#include "data/models/order/order.h"

#include <algorithm>

#include "app/device/device_manager.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderListResponse.h"

namespace tallyra {

Order Order::fromTallyraCore(const api::OrderResponseSchema& wire)
{
    Order o;
    o.orderUid = wire.orderUid;
    o.storeUid = wire.storeUid;
    o.storeName = wire.storeName;
    o.customerUid = wire.customerUid;
    o.customerContact = OrderCustomerContact::fromTallyraCore(wire.customerContact);
    o.customerAddress = OrderAddress::fromTallyraCore(wire.customerAddress);
    o.invoiceAddress = InvoiceAddress::fromTallyraCore(wire.invoiceAddress);
    o.orderNumber = wire.orderNumber;
    o.orderType = toClientEnum(wire.type);
    o.settleState = toClientEnum(wire.settleState);
    o.deliveryState = toClientEnum(wire.deliveryState);
    o.orderState = toClientEnum(wire.orderState);
    o.note = wire.note;
    o.internalNote = wire.internalNote;
    o.tenantUserUid = wire.tenantUserUid;
    o.tenantUserDisplayName = wire.tenantUserDisplayName;
    o.tillUid = wire.tillUid;
    o.voucherNumber = wire.voucherNumber;
    o.orderTotals = OrderTotals::fromTallyraCore(wire.orderTotals);
    o.items = listFromTallyraCore<OrderItem>(wire.items);
    o.creationTime = wire.createdAt;
    o.lastModifiedAt = wire.lastModifiedAt;
    o.settledAt = wire.settledAt;
    o.validUntil = wire.validUntil;
    o.orderDate = wire.orderDate;
    o.settlementTotals = OrderSettlementTotals::fromTallyraCore(wire.settlementTotals);
    o.settlements = listFromTallyraCore<Settlement>(wire.settlements);
    o.orderhandlings = listFromTallyraCore<OrderHandling>(wire.orderhandlings);
    o.orderhandlingState = toClientEnum(wire.orderhandlingState);
    o.vatFree = wire.vatFree;
    o.discounts = listFromTallyraCore<OrderDiscount>(wire.discounts);
    o.allowedActions = enumListFromTallyraCore<AllowedOrderActionENUM>(wire.allowedActions, &toClientEnum);
    o.interStorePurchaseOrder = optionalFromTallyraCore<InterStorePurchaseOrder>(wire.interStorePurchaseOrder);
    if (wire.stockStatus)
        o.stockStatus = toClientEnum(*wire.stockStatus);
    o.deviations = listFromTallyraCore<OrderDeviation>(wire.deviations);
    o.externalIds = listFromTallyraCore<OrderExternalId>(wire.externalIds);
    return o;
}

Order Order::copyWith(const Changes& changes) const
{
    Order copy = *this;
    if (changes.items)
        copy.items = *changes.items;
    if (changes.deviations)
        copy.deviations = *changes.deviations;
    return copy;
}

bool Order::isSoldNotDelivered() const
{
    return orderState == OrderOrderStateENUM::complete
        && (deliveryState == OrderDeliveryStateENUM::notStarted || deliveryState == OrderDeliveryStateENUM::inProgress);
}

api::DateTime Order::createdAt() const
{
    if (orderType == OrderTypeENUM::order && orderDate)
        return *orderDate;
    return creationTime;
}

bool Order::orderCanBeParkedWithValidUntilDate() const
{
    if (itemsHasReceipts() || orderType != OrderTypeENUM::order || !orderhandlings.isEmpty())
        return false;
    return DeviceManager::instance().deviceInfo().tenantInfo.appSettings.defaultParkedOrderLifespanDays > 0;
}

std::optional<QString> Order::getNotificationMobile() const
{
    for (const QString* mobile : {&customerContact.mobile, &customerAddress.mobile, &invoiceAddress.mobile}) {
        if (!mobile->isEmpty())
            return *mobile;
    }
    return std::nullopt;
}

std::size_t Order::hash() const
{
    return model_hash::fields("Order", orderUid, storeUid, storeName, customerUid, customerContact, customerAddress,
                              invoiceAddress, orderNumber, orderType, settleState, deliveryState, orderState, note,
                              internalNote, tenantUserUid, tenantUserDisplayName, tillUid, voucherNumber, orderTotals,
                              items, creationTime, lastModifiedAt, settledAt, validUntil, orderDate, settlementTotals,
                              settlements, orderhandlings, orderhandlingState, vatFree, discounts, allowedActions,
                              interStorePurchaseOrder, stockStatus, deviations, externalIds);
}

OrderListResponse OrderListResponse::fromTallyraCore(const api::OrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Order::fromTallyraCore)};
}

} // namespace tallyra
