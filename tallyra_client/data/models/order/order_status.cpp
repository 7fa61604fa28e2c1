#include "data/models/order/order_status.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"

namespace tallyra {

OrderItemStatus OrderItemStatus::fromTallyraCore(const api::OrderItemStatusSchema& wire)
{
    return {toClientEnum(wire.severity), wire.message, wire.orderItemUid};
}

std::size_t OrderItemStatus::hash() const
{
    return model_hash::fields("OrderItemStatus", severity, message, orderItemUid);
}

OrderDeliveryStatus OrderDeliveryStatus::fromTallyraCore(const api::OrderDeliveryStatusSchema& wire)
{
    return {toClientEnum(wire.severity), wire.message, wire.orderDeliveryUid};
}

std::size_t OrderDeliveryStatus::hash() const
{
    return model_hash::fields("OrderDeliveryStatus", severity, message, orderDeliveryUid);
}

OrderStatus OrderStatus::fromTallyraCore(const api::OrderStatusResponseSchema& wire)
{
    return {listFromTallyraCore<OrderItemStatus>(wire.orderItems),
            listFromTallyraCore<OrderDeliveryStatus>(wire.deliveries)};
}

std::size_t OrderStatus::hash() const { return model_hash::fields("OrderStatus", orderItems, deliveries); }

} // namespace tallyra
