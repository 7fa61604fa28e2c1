#include "data/models/order/order.h"

#include <algorithm>

#include "core/state/take_given.h"
#include "data/models/device_info.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderListResponse.h"

namespace tallyra {

Order Order::fromTallyraCore(const api::OrderResponseSchema& wire)
{
    Order model;
    TALLYRA_FIELDS_FROM_WIRE(orderUid, storeUid, storeName, customerUid, customerContact, customerAddress,
                             invoiceAddress, orderNumber, settleState, deliveryState, orderState, note, internalNote,
                             tenantUserUid, tenantUserDisplayName, tillUid, voucherNumber, orderTotals, items,
                             lastModifiedAt, settledAt, validUntil, orderDate, settlementTotals, settlements,
                             orderhandlings, orderhandlingState, vatFree, discounts, interStorePurchaseOrder,
                             stockStatus, deviations, externalIds);
    model.orderType = toClientEnum(wire.type);
    model.creationTime = wire.createdAt;
    model.allowedActions = enumListFromTallyraCore<AllowedOrderActionENUM>(wire.allowedActions, &toClientEnum);
    return model;
}

Order Order::copyWith(const Changes& c) const
{
    Order out = *this;
    TALLYRA_TAKE_GIVEN(items, deviations);
    return out;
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

bool Order::orderCanBeParkedWithValidUntilDate(const DeviceInfo& device) const
{
    if (itemsHasReceipts() || orderType != OrderTypeENUM::order || !orderhandlings.isEmpty())
        return false;
    return device.tenantInfo.appSettings.defaultParkedOrderLifespanDays > 0;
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
