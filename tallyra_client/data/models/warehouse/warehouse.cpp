/*
 * Reads warehouses from the wire by a macro's field list; the list response hands that conversion
 * to its base class for the rows.
 */
#include "data/models/warehouse/warehouse.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/WarehouseListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(Warehouse, api::WarehouseResponseSchema, createdAt, externalId, lastModifiedAt, name,
                        warehouseUid)

WarehouseListResponse WarehouseListResponse::fromTallyraCore(const api::WarehouseListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Warehouse::fromTallyraCore)};
}

} // namespace tallyra
