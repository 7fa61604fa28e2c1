#include "data/models/warehouse/warehouse_access.h"

#include "app/device/device_manager.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"

namespace tallyra {

WarehouseAccess WarehouseAccess::fromTallyraCore(const api::MyWarehouseAccessResponseSchema& wire)
{
    return {toClientEnum(wire.role), wire.storeUid,      wire.storeName,
            wire.warehouseUid,       wire.warehouseName, wire.warehouseAccessUid};
}

bool WarehouseAccess::isLocalWarehouse() const { return storeUid == DeviceManager::instance().storeUid(); }

std::size_t WarehouseAccess::hash() const
{
    return model_hash::fields("WarehouseAccess", role, storeUid, storeName, warehouseUid, warehouseName,
                              warehouseAccessUid);
}

WarehouseAccessListResponse WarehouseAccessListResponse::fromTallyraCore(const api::MyWarehouseAccessListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &WarehouseAccess::fromTallyraCore)};
}

} // namespace tallyra
