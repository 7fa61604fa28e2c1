/*
 * Fills the short order line from its wire struct; the warehouse uid is a plain string here, not
 * an optional as in OrderItem.
 */
#include "data/models/order/order_item_basic.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderItemBasicResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderItemBasic, api::OrderItemBasicResponseSchema, orderItemUid, productUid, sku, name,
                        quantityOrdered, quantityDelivered, quantityReserved, reservationType, warehouseUid,
                        warehouseName, serialnumber, note, sortOrder)

} // namespace tallyra
