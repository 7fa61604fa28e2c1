#include "data/models/order/external_order.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ExternalOrderItem, api::ExternalOrderItemSchema, orderItemUid, productUid, name, sku,
                        serialnumber, quantityOrdered, quantityCredited, quantityDelivered, coverImage)

ExternalOrder ExternalOrder::fromTallyraCore(const api::ExternalOrderResponseSchema& wire)
{
    return {wire.orderUid,
            wire.orderNumber,
            wire.voucherNumber,
            wire.createdAt,
            wire.customerUid,
            OrderAddress::fromTallyraCore(wire.customerAddress),
            wire.storeUid.value_or(QString()),
            wire.storeName.value_or(QString()),
            listFromTallyraCore<ExternalOrderItem>(wire.items)};
}

std::size_t ExternalOrder::hash() const
{
    return model_hash::fields("ExternalOrder", orderUid, orderNumber, voucherNumber, createdAt, customerUid,
                              customerAddress, storeUid, storeName, items);
}

ExternalOrderListResponse ExternalOrderListResponse::fromTallyraCore(const api::ExternalOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ExternalOrder::fromTallyraCore)};
}

} // namespace tallyra
