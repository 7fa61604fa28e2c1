#include "data/models/order/order_item_basic.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderItemBasicResponseSchema.h"

namespace tallyra {

OrderItemBasic OrderItemBasic::fromTallyraCore(const api::OrderItemBasicResponseSchema& wire)
{
    return {wire.orderItemUid,
            wire.productUid,
            wire.sku,
            wire.name,
            wire.quantityOrdered,
            wire.quantityDelivered,
            wire.quantityReserved,
            toClientEnum(wire.reservationType),
            wire.warehouseUid,
            wire.warehouseName,
            wire.serialnumber,
            wire.note,
            wire.sortOrder};
}

std::size_t OrderItemBasic::hash() const
{
    return model_hash::fields("OrderItemBasic", orderItemUid, productUid, sku, name, quantityOrdered, quantityDelivered,
                              quantityReserved, reservationType, warehouseUid, warehouseName, serialnumber, note,
                              sortOrder);
}

} // namespace tallyra
