#include "data/models/product/store_product_search.h"

#include "data/models/enum_list_to_tallyra_core.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"

namespace tallyra {

api::StoreProductSearchSchema StoreProductSearch::toTallyraCore() const
{
    api::StoreProductSearchSchema s;
    s.brandUids = brandUids;
    s.exactMatch = exactMatch;
    s.query = query;
    s.productGroupUids = productGroupUids;
    s.productGroupScopes = enumListToTallyraCore(productGroupScopes);
    s.supplierUid = supplierUid;
    s.productUids = productUids;
    s.hideVariants = hideVariants;
    s.includeDiscontinued = includeDiscontinued;
    s.visibility = enumListToTallyraCore(visibility);
    s.productTypes = enumListToTallyraCore(productTypes);
    s.warehouseUids = warehouseUids;
    s.onlyInStock = onlyInStock;
    s.hideNotAllowPurchase = hideNotAllowPurchase;
    s.hasSoaAmounts = hasSoaAmounts;
    return s;
}

} // namespace tallyra
