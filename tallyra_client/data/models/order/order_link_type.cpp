#include "data/models/order/order_link_type.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderLinkTypeSchema.h"

namespace tallyra {

OrderLinkType OrderLinkType::fromTallyraCore(const api::OrderLinkTypeSchema& wire)
{
    return {wire.orderUid, wire.orderItemUid, wire.orderNumber, wire.storeUid, toClientEnum(wire.type)};
}

std::size_t OrderLinkType::hash() const
{
    return model_hash::fields("OrderLinkType", orderUid, orderItemUid, orderNumber, storeUid, type);
}

} // namespace tallyra
