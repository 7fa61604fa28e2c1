#include "data/models/order/order_deviation.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderDeviationResponseSchema.h"

namespace tallyra {

OrderDeviation OrderDeviation::fromTallyraCore(const api::OrderDeviationResponseSchema& wire)
{
    return {toClientEnum(wire.type), wire.orderItemUids, wire.openedAt,   wire.description,
            wire.earliestDate,       wire.expectedDate,  wire.agreedDate, wire.latestPickupDate};
}

std::size_t OrderDeviation::hash() const
{
    return model_hash::fields("OrderDeviation", type, orderItemUids, openedAt, description, earliestDate, expectedDate,
                              agreedDate, latestPickupDate);
}

} // namespace tallyra
