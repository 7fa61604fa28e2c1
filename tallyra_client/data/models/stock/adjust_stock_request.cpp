#include "data/models/stock/adjust_stock_request.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AdjustStockRequestSchema.h"

namespace tallyra {

api::AdjustStockRequestSchema AdjustStockRequest::toTallyraCore() const
{
    api::AdjustStockRequestSchema s;
    s.averageCost = averageCost;
    s.quantity = quantity;
    s.changeQuantity = changeQuantity;
    // The wire record always carries a reason.
    s.reason = reason.value_or(QString());
    s.serialnumbers = serialnumbers;
    return s;
}

std::size_t AdjustStockRequest::hash() const
{
    return model_hash::fields("AdjustStockRequest", averageCost, quantity, changeQuantity, reason, serialnumbers);
}

} // namespace tallyra
