/*
 * Builds and hashes the short warehouse reference.
 */
#include "data/models/warehouse/warehouse_ref.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/WarehouseNameResponseSchema.h"

namespace tallyra {

WarehouseRef WarehouseRef::fromTallyraCore(const api::WarehouseNameResponseSchema& wire)
{
    // Positional: both members are QString, so swapped values would still compile.
    return {wire.warehouseUid, wire.name};
}

std::size_t WarehouseRef::hash() const { return model_hash::fields("WarehouseRef", warehouseUid, name); }

} // namespace tallyra
