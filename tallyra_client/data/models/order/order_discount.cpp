#include "data/models/order/order_discount.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderDiscount, api::OrderDiscountResponseSchema, orderDiscountUid, discountCode, type, amount,
                        name, origin, validTo, maxUsage, productSkus, orderItemUids, externalTransactionId, scope,
                        discountReasonCode, discountReference, createdAt, createdBy, lastModifiedAt, lastModifiedBy,
                        campaignUid)

} // namespace tallyra
