#include "data/models/warehouse/warehouse.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/WarehouseListResponse.h"

namespace tallyra {

Warehouse Warehouse::fromTallyraCore(const api::WarehouseResponseSchema& wire)
{
    return {wire.createdAt, wire.externalId, wire.lastModifiedAt, wire.name, wire.warehouseUid};
}

std::size_t Warehouse::hash() const
{
    return model_hash::fields("Warehouse", createdAt, externalId, lastModifiedAt, name, warehouseUid);
}

WarehouseListResponse WarehouseListResponse::fromTallyraCore(const api::WarehouseListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Warehouse::fromTallyraCore)};
}

} // namespace tallyra
