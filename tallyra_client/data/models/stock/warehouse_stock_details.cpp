#include "data/models/stock/warehouse_stock_details.h"

#include "data/models/model_fields.h"
#include "data/models/warehouse/warehouse_access.h"
#include "tallyra_api/gen/WarehouseStockDetailsResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(WarehouseStockDetails, api::WarehouseStockDetailsResponseSchema, storeUid, storeName,
                        warehouseUid, warehouseName, quantityStock, quantityReserved, locationLabel)

WarehouseStockDetails WarehouseStockDetails::fromWarehouseAccess(const WarehouseAccess& access)
{
    return {access.storeUid, access.storeName, access.warehouseUid, access.warehouseName, 0, 0, QString()};
}

} // namespace tallyra
