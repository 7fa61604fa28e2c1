#include "data/models/product/product_supplier.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductSupplierResponseSchema.h"

namespace tallyra {

ProductSupplier ProductSupplier::fromTallyraCore(const api::ProductSupplierResponseSchema& wire)
{
    return {wire.name, wire.supplierUid};
}

std::size_t ProductSupplier::hash() const { return model_hash::fields("ProductSupplier", name, supplierUid); }

} // namespace tallyra
