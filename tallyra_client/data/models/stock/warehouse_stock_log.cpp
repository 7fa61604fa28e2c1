#include "data/models/stock/warehouse_stock_log.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"

namespace tallyra {

WarehouseStockLog WarehouseStockLog::fromTallyraCore(const api::WarehouseStockLogResponseSchema& wire)
{
    WarehouseStockLog model;
    TALLYRA_FIELDS_FROM_WIRE(storeUid, storeName, warehouseUid, warehouseName, costDelta, costNew, costOrigin,
                             createdAt, quantityDelta, quantityNew, quantityNotAvailable, quantityOrigin, reference,
                             referenceDetails, serialnumber, tenantUserUid, tenantUserName, productName, productSku,
                             transactionType);
    model.productUid = wire.productUId;
    return model;
}

std::size_t WarehouseStockLog::hash() const
{
    return model_hash::fields("WarehouseStockLog", storeUid, storeName, warehouseUid, warehouseName, costDelta, costNew,
                              costOrigin, createdAt, quantityDelta, quantityNew, quantityNotAvailable, quantityOrigin,
                              reference, referenceDetails, serialnumber, tenantUserUid, tenantUserName, productUid,
                              productName, productSku, transactionType);
}

WarehouseStockLogListResponse
WarehouseStockLogListResponse::fromTallyraCore(const api::WarehouseStockLogListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &WarehouseStockLog::fromTallyraCore)};
}

} // namespace tallyra
