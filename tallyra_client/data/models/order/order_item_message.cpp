#include "data/models/order/order_item_message.h"

#include "tallyra_api/gen/OrderItemMessageSchema.h"

namespace tallyra {

OrderItemMessage OrderItemMessage::fromTallyraCore(const api::OrderItemMessageSchema& wire)
{
    return {wire.orderItemUid, wire.message};
}

} // namespace tallyra
