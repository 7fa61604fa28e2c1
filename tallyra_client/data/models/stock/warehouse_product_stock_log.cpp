#include "data/models/stock/warehouse_product_stock_log.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/StockLogListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(WarehouseProductStockLog, api::StockLogResponseSchema, costDelta, costNew, costOrigin,
                        createdAt, quantityDelta, quantityNew, quantityNotAvailable, quantityOrigin, reference,
                        referenceDetails, serialnumber, tenantUserUid, tenantUserName, transactionType)

WarehouseProductStockLogListResponse
WarehouseProductStockLogListResponse::fromTallyraCore(const api::StockLogListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &WarehouseProductStockLog::fromTallyraCore)};
}

} // namespace tallyra
