#include "data/models/product_package/product_package_slot.h"

#include "data/models/list_from_tallyra_core.h"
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

ProductPackageComponent ProductPackageComponent::fromTallyraCore(const api::ProductPackageComponentSchema& wire)
{
    ProductPackageComponent c;
    c.productPackageComponentUid = wire.productPackageComponentUid;
    c.product = ProductPackageComponentProduct::fromTallyraCore(wire.product);
    c.position = wire.position;
    c.quantity = wire.quantity;
    c.specialPrice = wire.specialPrice;
    c.required = wire.required;
    c.availableStock = wire.availableStock;
    c.createdBy = wire.createdBy;
    c.createdAt = wire.createdAt;
    c.lastModifiedBy = wire.lastModifiedBy;
    c.lastModifiedAt = wire.lastModifiedAt;
    return c;
}

std::size_t ProductPackageComponent::hash() const
{
    return model_hash::fields("ProductPackageComponent", productPackageComponentUid, product, position, quantity,
                              specialPrice, required, availableStock, createdBy, createdAt, lastModifiedBy,
                              lastModifiedAt);
}

ProductPackageSlot ProductPackageSlot::fromTallyraCore(const api::ProductPackageSlotResponseSchema& wire)
{
    ProductPackageSlot s;
    s.productPackageSlotUid = wire.productPackageSlotUid;
    s.name = wire.name;
    s.position = wire.position;
    s.minComponentsAllowed = wire.minComponentsAllowed;
    s.maxComponentsAllowed = wire.maxComponentsAllowed;
    s.normPrice = wire.normPrice;
    s.components = listFromTallyraCore<ProductPackageComponent>(wire.components);
    s.createdBy = wire.createdBy;
    s.createdAt = wire.createdAt;
    s.lastModifiedBy = wire.lastModifiedBy;
    s.lastModifiedAt = wire.lastModifiedAt;
    return s;
}

std::size_t ProductPackageSlot::hash() const
{
    return model_hash::fields("ProductPackageSlot", productPackageSlotUid, name, position, minComponentsAllowed,
                              maxComponentsAllowed, normPrice, components, createdBy, createdAt, lastModifiedBy,
                              lastModifiedAt);
}

ProductPackageSlotListResponse
ProductPackageSlotListResponse::fromTallyraCore(const api::ProductPackageSlotListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductPackageSlot::fromTallyraCore)};
}

} // namespace tallyra
