#include "data/models/stock/warehouse_stock_log.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"

namespace tallyra {

WarehouseStockLog WarehouseStockLog::fromTallyraCore(const api::WarehouseStockLogResponseSchema& wire)
{
    WarehouseStockLog l;
    l.storeUid = wire.storeUid;
    l.storeName = wire.storeName;
    l.warehouseUid = wire.warehouseUid;
    l.warehouseName = wire.warehouseName;
    l.costDelta = wire.costDelta;
    l.costNew = wire.costNew;
    l.costOrigin = wire.costOrigin;
    l.createdAt = wire.createdAt;
    l.quantityDelta = wire.quantityDelta;
    l.quantityNew = wire.quantityNew;
    l.quantityNotAvailable = wire.quantityNotAvailable;
    l.quantityOrigin = wire.quantityOrigin;
    l.reference = wire.reference;
    l.referenceDetails = StockLogReference::fromTallyraCore(wire.referenceDetails);
    l.serialnumber = wire.serialnumber;
    l.tenantUserUid = wire.tenantUserUid;
    l.tenantUserName = wire.tenantUserName;
    l.productUid = wire.productUId;
    l.productName = wire.productName;
    l.productSku = wire.productSku;
    l.transactionType = toClientEnum(wire.transactionType);
    return l;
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
