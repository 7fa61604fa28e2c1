/*
 * Reads a store's warehouse access records from the wire, singly or as a list. A warehouse counts
 * as local when the record's store uid equals the device's, compared case-sensitively.
 */
#include "data/models/warehouse/warehouse_access.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(WarehouseAccess, api::MyWarehouseAccessResponseSchema, role, storeUid, storeName, warehouseUid,
                        warehouseName, warehouseAccessUid)

bool WarehouseAccess::isLocalWarehouse(const QString& deviceStoreUid) const { return storeUid == deviceStoreUid; }

WarehouseAccessListResponse WarehouseAccessListResponse::fromTallyraCore(const api::MyWarehouseAccessListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &WarehouseAccess::fromTallyraCore)};
}

} // namespace tallyra
