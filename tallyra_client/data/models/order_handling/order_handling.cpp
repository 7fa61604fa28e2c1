#include "data/models/order_handling/order_handling.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"

namespace tallyra {

OrderHandling OrderHandling::fromTallyraCore(const api::OrderHandlingResponseSchema& wire)
{
    return {wire.active,         wire.createdAt,      wire.createdBy, wire.description,      wire.handlingUid,
            wire.lastModifiedAt, wire.lastModifiedBy, wire.name,      wire.orderHandlingUid, toClientEnum(wire.state)};
}

std::size_t OrderHandling::hash() const
{
    return model_hash::fields("OrderHandling", active, createdAt, createdBy, description, handlingUid, lastModifiedAt,
                              lastModifiedBy, name, orderHandlingUid, state);
}

api::OrderHandlingCreateRequestSchema OrderHandlingCreate::toTallyraCore() const
{
    api::OrderHandlingCreateRequestSchema wire;
    wire.handlingUid = handlingUid;
    return wire;
}

api::OrderHandlingUpdateRequestSchema OrderHandlingUpdateRequest::toTallyraCore() const
{
    api::OrderHandlingUpdateRequestSchema wire;
    wire.state = toTallyraCoreEnum(state);
    return wire;
}

} // namespace tallyra
