#include "data/models/stock/warehouse_stock_log_search.h"

#include "data/models/enum_list_to_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"

namespace tallyra {

api::WarehouseStockLogRequestSchema WarehouseStockLogSearch::toTallyraCore() const
{
    api::WarehouseStockLogRequestSchema s;
    s.fromDateTime = fromDateTime;
    s.toDateTime = toDateTime;
    s.warehouseUids = warehouseUids;
    s.transactionTypes = enumListToTallyraCore(transactionTypes);
    return s;
}

std::size_t WarehouseStockLogSearch::hash() const
{
    return model_hash::fields("WarehouseStockLogSearch", fromDateTime, toDateTime, warehouseUids, transactionTypes);
}

} // namespace tallyra
