#include "data/models/service/service_order_item.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ServiceOrderItemResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceOrderItem, api::ServiceOrderItemResponseSchema, serviceOrderItemUid, serviceOrderUid,
                        warehouseUid, warehouseName, stockStoreUid, fromSupplier, tenantUserUid, tenantUserDisplayName,
                        productUid, salesOrderUid, quantity, name, sku, coverImage, priceOverride, price, costPrice,
                        originalPrice, discountReasonCode, discountReference, totalPrice, totalCostPrice, serialNumber,
                        removedSerialNumber, note, orderItemReferenceValue, createdAt, createdBy, lastModifiedAt,
                        lastModifiedBy)

} // namespace tallyra
