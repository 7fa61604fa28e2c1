/*
 * Copies a line's uid and message text from the wire struct and hashes both, matching the fields
 * that equality compares.
 */
#include "data/models/order/order_item_message.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderItemMessageSchema.h"

namespace tallyra {

OrderItemMessage OrderItemMessage::fromTallyraCore(const api::OrderItemMessageSchema& wire)
{
    return {wire.orderItemUid, wire.message};
}

std::size_t OrderItemMessage::hash() const { return model_hash::fields("OrderItemMessage", orderItemUid, message); }

} // namespace tallyra
