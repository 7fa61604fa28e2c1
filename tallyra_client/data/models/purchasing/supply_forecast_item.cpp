#include "data/models/purchasing/supply_forecast_item.h"

#include "core/time/date_utils.h"
#include "tallyra_api/gen/SupplyForecastItemSchema.h"

namespace tallyra {

SupplyForecastItem SupplyForecastItem::fromTallyraCore(const api::SupplyForecastItemSchema& wire)
{
    std::optional<QDateTime> date;
    if (wire.confirmedDate)
        date = wire.confirmedDate->toQDateTime();
    return {wire.productUid, wire.confirmedQuantity, nullIfApiMinDate(date)};
}

} // namespace tallyra
