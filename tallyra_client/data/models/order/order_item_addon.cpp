/*
 * Fills an add-on from its wire struct; the macro list names each field that the struct declares.
 */
#include "data/models/order/order_item_addon.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderItemAddonResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderItemAddon, api::OrderItemAddonResponseSchema, productUid, productLinkType, sku, name,
                        price, productType, serialNoRequired, allowSale, allowSaleDate, coverImage, orderItemReference)

} // namespace tallyra
