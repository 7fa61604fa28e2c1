#include "data/models/order/associated_order.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AssociatedOrderSchema.h"

namespace tallyra {

AssociatedOrder AssociatedOrder::fromTallyraCore(const api::AssociatedOrderSchema& wire)
{
    return {wire.orderUid,      wire.orderNumber, toClientEnum(wire.settleState),
            wire.voucherNumber, wire.storeUid,    wire.storeName};
}

std::size_t AssociatedOrder::hash() const
{
    return model_hash::fields("AssociatedOrder", orderUid, orderNumber, settleState, voucherNumber, storeUid,
                              storeName);
}

} // namespace tallyra
