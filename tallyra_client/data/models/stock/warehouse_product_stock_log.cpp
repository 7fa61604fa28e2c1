#include "data/models/stock/warehouse_product_stock_log.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/StockLogListResponse.h"

namespace tallyra {

WarehouseProductStockLog WarehouseProductStockLog::fromTallyraCore(const api::StockLogResponseSchema& wire)
{
    WarehouseProductStockLog l;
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
    l.transactionType = toClientEnum(wire.transactionType);
    return l;
}

std::size_t WarehouseProductStockLog::hash() const
{
    return model_hash::fields("WarehouseProductStockLog", costDelta, costNew, costOrigin, createdAt, quantityDelta,
                              quantityNew, quantityNotAvailable, quantityOrigin, reference, referenceDetails,
                              serialnumber, tenantUserUid, tenantUserName, transactionType);
}

WarehouseProductStockLogListResponse
WarehouseProductStockLogListResponse::fromTallyraCore(const api::StockLogListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &WarehouseProductStockLog::fromTallyraCore)};
}

} // namespace tallyra
