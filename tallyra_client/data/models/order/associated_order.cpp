#include "data/models/order/associated_order.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/AssociatedOrderSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(AssociatedOrder, api::AssociatedOrderSchema, orderUid, orderNumber, settleState, voucherNumber,
                        storeUid, storeName)

} // namespace tallyra
