#include "data/models/stock/warehouse_product_stock_log_search.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/StockLogSearchRequestSchema.h"

namespace tallyra {

api::StockLogSearchRequestSchema WarehouseProductStockLogSearch::toTallyraCore() const
{
    api::StockLogSearchRequestSchema s;
    s.fromDateTime = fromDateTime;
    s.toDateTime = toDateTime;
    return s;
}

std::size_t WarehouseProductStockLogSearch::hash() const
{
    return model_hash::fields("WarehouseProductStockLogSearch", fromDateTime, toDateTime, serialnumber, tenantUserUid);
}

} // namespace tallyra
