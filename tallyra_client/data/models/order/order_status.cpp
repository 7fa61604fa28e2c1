/*
 * Turns the backend's order check into client models: the two message types are mapped field by
 * field, and the order-level type converts a list of each.
 */
#include "data/models/order/order_status.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderItemStatus, api::OrderItemStatusSchema, severity, message, orderItemUid)

TALLYRA_MODEL_FROM_WIRE(OrderDeliveryStatus, api::OrderDeliveryStatusSchema, severity, message, orderDeliveryUid)

OrderStatus OrderStatus::fromTallyraCore(const api::OrderStatusResponseSchema& wire)
{
    // Values fill the members by position, so this order must match the struct's.
    return {listFromTallyraCore<OrderItemStatus>(wire.orderItems),
            listFromTallyraCore<OrderDeliveryStatus>(wire.deliveries)};
}

std::size_t OrderStatus::hash() const { return model_hash::fields("OrderStatus", orderItems, deliveries); }

} // namespace tallyra
