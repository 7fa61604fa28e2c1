/*
 * Fills an action from its wire struct through one macro list that names each field of the struct;
 * a new field belongs here too.
 */
#include "data/models/order/order_item_action.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderItemActionResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderItemAction, api::OrderItemActionResponseSchema, comment, createdAt, createdBy,
                        handlingActionUid, handlingActionName, handlingDescription, handlingUid, handlingName,
                        lastModifiedAt, lastModifiedBy, orderHandlingActionUid)

} // namespace tallyra
