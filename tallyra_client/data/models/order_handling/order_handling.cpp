/*
 * Converts order handlings between the wire schemas and the client's values: a response comes in,
 * a create and a state update go out.
 */
#include "data/models/order_handling/order_handling.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"

namespace tallyra {

// The macro works from this list of names, so a member added to OrderHandling must be added here
// as well.
TALLYRA_MODEL_FROM_WIRE(OrderHandling, api::OrderHandlingResponseSchema, active, createdAt, createdBy, description,
                        handlingUid, lastModifiedAt, lastModifiedBy, name, orderHandlingUid, state)

api::OrderHandlingCreateRequestSchema OrderHandlingCreate::toTallyraCore() const
{
    api::OrderHandlingCreateRequestSchema wire;
    wire.handlingUid = handlingUid;
    // Handed over as the optional itself; no uid is made up here when it is absent.
    wire.orderHandlingUid = orderHandlingUid;
    return wire;
}

api::OrderHandlingUpdateRequestSchema OrderHandlingUpdateRequest::toTallyraCore() const
{
    api::OrderHandlingUpdateRequestSchema wire;
    wire.state = toTallyraCoreEnum(state);
    return wire;
}

} // namespace tallyra
