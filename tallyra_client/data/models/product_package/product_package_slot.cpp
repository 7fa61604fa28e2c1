#include "data/models/product_package/product_package_slot.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"

namespace tallyra {

ProductPackageComponentProduct
ProductPackageComponentProduct::fromTallyraCore(const api::ProductPackageComponentProductSchema& wire)
{
    return {wire.productUid, wire.name, wire.sku, wire.brand, wire.description};
}

std::size_t ProductPackageComponentProduct::hash() const
{
    return model_hash::fields("ProductPackageComponentProduct", productUid, name, sku, brand, description);
}

TALLYRA_MODEL_FROM_WIRE(ProductPackageComponent, api::ProductPackageComponentSchema, productPackageComponentUid,
                        product, position, quantity, specialPrice, required, availableStock, createdBy, createdAt,
                        lastModifiedBy, lastModifiedAt)

TALLYRA_MODEL_FROM_WIRE(ProductPackageSlot, api::ProductPackageSlotResponseSchema, productPackageSlotUid, name,
                        position, minComponentsAllowed, maxComponentsAllowed, normPrice, components, createdBy,
                        createdAt, lastModifiedBy, lastModifiedAt)

ProductPackageSlotListResponse
ProductPackageSlotListResponse::fromTallyraCore(const api::ProductPackageSlotListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductPackageSlot::fromTallyraCore)};
}

} // namespace tallyra
