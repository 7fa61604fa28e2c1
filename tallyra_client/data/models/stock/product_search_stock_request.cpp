#include "data/models/stock/product_search_stock_request.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"

namespace tallyra {

api::ProductSearchStockRequestSchema ProductSearchStockRequest::toTallyraCore() const
{
    api::ProductSearchStockRequestSchema s;
    s.productUids = productUids;
    s.storeUids = storeUids;
    s.warehouseUids = warehouseUids;
    return s;
}

std::size_t ProductSearchStockRequest::hash() const
{
    return model_hash::fields("ProductSearchStockRequest", productUids, productSkus, storeUids, warehouseUids);
}

} // namespace tallyra
