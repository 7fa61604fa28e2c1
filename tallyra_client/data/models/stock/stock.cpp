#include "data/models/stock/stock.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/StockListResponse.h"

namespace tallyra {

namespace {

// The fields both answers carry.
template <class Wire>
Stock copyShared(const Wire& wire)
{
    Stock model;
    TALLYRA_FIELDS_FROM_WIRE(storeUid, storeName, averageCost, locationLabel, maxStockLevel, minStockLevel, productUid,
                             productSku, quantityReserved, quantityStock, warehouseUid, warehouseName);
    return model;
}

} // namespace

Stock Stock::fromTallyraCore(const api::StockResponseSchema& wire)
{
    Stock s = copyShared(wire);
    s.price = wire.price;
    s.productName = wire.productName;
    return s;
}

Stock Stock::fromTallyraCoreNullable(const api::NullableStockResponseSchema& wire) { return copyShared(wire); }

std::size_t Stock::hash() const
{
    return model_hash::fields("Stock", storeUid, storeName, averageCost, locationLabel, maxStockLevel, minStockLevel,
                              price, productUid, productName, productSku, quantityReserved, quantityStock, warehouseUid,
                              warehouseName);
}

StockListResponse StockListResponse::fromTallyraCore(const api::StockListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Stock::fromTallyraCore)};
}

} // namespace tallyra
