#include "data/models/stock/product_search_stock_details.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductSearchStockDetails, api::ProductSearchStockDetailsSchema, productUid, productName,
                        productSku, warehouseStockDetails, totalQuantityStock, totalQuantityReserved)

ProductSearchStockListResponse
ProductSearchStockListResponse::fromTallyraCore(const api::ProductSearchStockResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductSearchStockDetails::fromTallyraCore)};
}

std::optional<ProductSearchStockDetails>
ProductSearchStockListResponse::getStockForProduct(const QString& productUid) const
{
    for (const ProductSearchStockDetails& item : items) {
        if (item.productUid == productUid)
            return item;
    }
    return std::nullopt;
}

} // namespace tallyra
