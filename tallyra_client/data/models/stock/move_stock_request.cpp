#include "data/models/stock/move_stock_request.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/MoveStockRequestSchema.h"

namespace tallyra {

api::MoveStockRequestSchema MoveStockRequest::toTallyraCore() const
{
    api::MoveStockRequestSchema s;
    s.quantity = quantity;
    s.serialnumbers = serialnumbers;
    s.warehouseUid = warehouseUid;
    return s;
}

std::size_t MoveStockRequest::hash() const
{
    return model_hash::fields("MoveStockRequest", quantity, serialnumbers, warehouseUid);
}

} // namespace tallyra
