/*
 * Builds an OrderLinkType from its wire schema with one macro over the listed fields.
 */
#include "data/models/order/order_link_type.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderLinkTypeSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderLinkType, api::OrderLinkTypeSchema, orderUid, orderItemUid, orderNumber, storeUid, type)

} // namespace tallyra
