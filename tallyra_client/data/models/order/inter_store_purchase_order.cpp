#include "data/models/order/inter_store_purchase_order.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/InterStorePurchaseOrderResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(InterStorePurchaseOrder, api::InterStorePurchaseOrderResponseSchema, purchaseOrderUid,
                        purchaseNumber, storeUid, storeName)

} // namespace tallyra
