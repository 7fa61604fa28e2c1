#include "data/models/product/product.h"

#include <QStringList>

#include "data/models/product/store_product.h"
#include "tallyra_api/gen/ProductListResponse.h"

namespace tallyra {

Product Product::fromTallyraCore(const api::ProductResponseSchema& wire)
{
    return {ProductFields::fromTallyraCore(wire)};
}

Product Product::fromStoreProduct(const StoreProduct& storeProduct)
{
    return {static_cast<const ProductFields&>(storeProduct)};
}

QString Product::productGroupPathLabel() const
{
    const auto firstWithParent = [this](const QString& parentUid) -> const ProductGroupPath* {
        for (const ProductGroupPath& step : productGroupPath) {
            if (step.parentUid == parentUid)
                return &step;
        }
        return nullptr;
    };
    QStringList names;
    const ProductGroupPath* step = firstWithParent(QString());
    while (step) {
        names.append(step->name);
        if (names.size() >= productGroupPath.size())
            break;
        step = firstWithParent(step->productGroupUid);
    }
    return names.join(QStringLiteral(" / "));
}

std::size_t Product::hash() const { return hashWith("Product"); }

ProductListResponse ProductListResponse::fromTallyraCore(const api::ProductListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Product::fromTallyraCore)};
}

} // namespace tallyra
