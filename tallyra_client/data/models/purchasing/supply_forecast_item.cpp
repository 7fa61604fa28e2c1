/*
 * Converts supply forecasts from the backend and the products asked about into request form. The
 * response converts its rows one by one, and itemForProduct then searches them.
 */
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/models/model_fields.h"

#include "core/time/date_utils.h"
#include "data/models/list_from_tallyra_core.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/gen/SupplyForecastProductSchema.h"

namespace tallyra {

SupplyForecastItem SupplyForecastItem::fromTallyraCore(const api::SupplyForecastItemSchema& wire)
{
    std::optional<QDateTime> date;
    // An absent date and the backend's minimum date both end as nullopt, so callers have one case
    // to test for "no date".
    if (wire.confirmedDate)
        date = wire.confirmedDate->toQDateTime();
    return {wire.productUid, wire.confirmedQuantity, nullIfApiMinDate(date)};
}

TALLYRA_MODEL_TO_WIRE(SupplyForecastProduct, api::SupplyForecastProductSchema, productUid, quantity)

SupplyForecastListResponse SupplyForecastListResponse::fromTallyraCore(const api::SupplyForecastListResponse& wire)
{
    return {listFromTallyraCore<SupplyForecastItem>(wire.items)};
}

std::optional<SupplyForecastItem> SupplyForecastListResponse::itemForProduct(const QString& productUid) const
{
    // Linear search; if a product occurs twice, the earlier row wins.
    for (const auto& item : items) {
        if (item.productUid == productUid)
            return item;
    }
    return std::nullopt;
}

} // namespace tallyra
