#include "data/models/order/external_order.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"

namespace tallyra {

ExternalOrderItem ExternalOrderItem::fromTallyraCore(const api::ExternalOrderItemSchema& wire)
{
    return {wire.orderItemUid,
            wire.productUid,
            wire.name,
            wire.sku,
            wire.serialnumber,
            wire.quantityOrdered,
            wire.quantityCredited,
            wire.quantityDelivered,
            optionalFromTallyraCore<ProductCoverImage>(wire.coverImage)};
}

std::size_t ExternalOrderItem::hash() const
{
    return model_hash::fields("ExternalOrderItem", orderItemUid, productUid, name, sku, serialnumber, quantityOrdered,
                              quantityCredited, quantityDelivered, coverImage);
}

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
