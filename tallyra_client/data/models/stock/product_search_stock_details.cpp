#include "data/models/stock/product_search_stock_details.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"

namespace tallyra {

ProductSearchStockDetails ProductSearchStockDetails::fromTallyraCore(const api::ProductSearchStockDetailsSchema& wire)
{
    return {wire.productUid,         wire.productName,
            wire.productSku,         listFromTallyraCore<WarehouseStockDetails>(wire.warehouseStockDetails),
            wire.totalQuantityStock, wire.totalQuantityReserved};
}

std::size_t ProductSearchStockDetails::hash() const
{
    return model_hash::fields("ProductSearchStockDetails", productUid, productName, productSku, warehouseStockDetails,
                              totalQuantityStock, totalQuantityReserved);
}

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
