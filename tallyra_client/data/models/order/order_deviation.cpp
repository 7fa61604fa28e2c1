#include "data/models/order/order_deviation.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderDeviationResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderDeviation, api::OrderDeviationResponseSchema, type, orderItemUids, openedAt, description,
                        earliestDate, expectedDate, agreedDate, latestPickupDate)

} // namespace tallyra
