#include "data/models/product/store_product.h"

#include <QStringList>

#include "data/models/model_hash.h"
#include "data/models/product/product.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"

namespace tallyra {

StoreProduct StoreProduct::fromTallyraCore(const api::StoreProductResponseSchema& wire)
{
    return {ProductFields::fromTallyraCore(wire), StoreProductDetails::fromTallyraCore(wire.storeProductDetails), true};
}

StoreProduct StoreProduct::fromProduct(const Product& product)
{
    StoreProduct s{product, StoreProductDetails::empty(), false};
    s.purchasePrice = 0;
    return s;
}

QString StoreProduct::productGroupPathDisplay() const
{
    QStringList names;
    names.reserve(productGroupPath.size());
    for (const ProductGroupPath& step : productGroupPath)
        names.append(step.name);
    return names.join(QStringLiteral(" / "));
}

bool StoreProduct::operator==(const StoreProduct& other) const
{
    return storeProductDetails == other.storeProductDetails
        && static_cast<const ProductFields&>(*this) == static_cast<const ProductFields&>(other);
}

std::size_t StoreProduct::hash() const
{
    return hashWith("StoreProduct") ^ api::wire::fieldHash(58, storeProductDetails.hash());
}

StoreProductListResponse StoreProductListResponse::fromTallyraCore(const api::StoreProductSearchListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &StoreProduct::fromTallyraCore)};
}

} // namespace tallyra
