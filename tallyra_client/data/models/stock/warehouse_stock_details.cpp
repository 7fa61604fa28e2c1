#include "data/models/stock/warehouse_stock_details.h"

#include "data/models/model_hash.h"
#include "data/models/warehouse/warehouse_access.h"
#include "tallyra_api/gen/WarehouseStockDetailsResponseSchema.h"

namespace tallyra {

WarehouseStockDetails WarehouseStockDetails::fromTallyraCore(const api::WarehouseStockDetailsResponseSchema& wire)
{
    return {wire.storeUid,      wire.storeName,        wire.warehouseUid, wire.warehouseName,
            wire.quantityStock, wire.quantityReserved, wire.locationLabel};
}

WarehouseStockDetails WarehouseStockDetails::fromWarehouseAccess(const WarehouseAccess& access)
{
    return {access.storeUid, access.storeName, access.warehouseUid, access.warehouseName, 0, 0, QString()};
}

std::size_t WarehouseStockDetails::hash() const
{
    return model_hash::fields("WarehouseStockDetails", storeUid, storeName, warehouseUid, warehouseName, quantityStock,
                              quantityReserved, locationLabel);
}

} // namespace tallyra
