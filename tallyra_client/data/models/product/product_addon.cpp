#include "data/models/product/product_addon.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductAddon, api::ProductAddonResponseSchema, allowAddon, allowCredit, allowPurchase,
                        allowQuantity, allowSale, allowSaleDate, brandUid, brandName, calculationFactor, categoryUids,
                        createdAt, description, externalId, externalInfo, externalUrl, gtins, height, internalInfo,
                        lastModifiedAt, ledgerNumber, length, name, optionProperties, priceOverride, productGroupUid,
                        productGroupPath, productUid, productType, recommendedRetailPrice, requirements,
                        serialNoRequired, shortDescription, sku, suppliers, textProperties, unitLabel, vatCodeUid,
                        weight, width, links, parents)

ProductAddonListResponse ProductAddonListResponse::fromTallyraCore(const api::ProductAddonListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductAddon::fromTallyraCore)};
}

} // namespace tallyra
