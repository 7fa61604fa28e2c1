#include "data/models/product/product_addon.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"

namespace tallyra {

ProductAddon ProductAddon::fromTallyraCore(const api::ProductAddonResponseSchema& wire)
{
    ProductAddon a;
    a.allowAddon = wire.allowAddon;
    a.allowCredit = wire.allowCredit;
    a.allowPurchase = wire.allowPurchase;
    a.allowQuantity = wire.allowQuantity;
    a.allowSale = toClientEnum(wire.allowSale);
    a.allowSaleDate = wire.allowSaleDate;
    a.brandUid = wire.brandUid;
    a.brandName = wire.brandName;
    a.calculationFactor = wire.calculationFactor;
    a.categoryUids = wire.categoryUids;
    a.createdAt = wire.createdAt;
    a.description = wire.description;
    a.externalId = wire.externalId;
    a.externalInfo = wire.externalInfo;
    a.externalUrl = wire.externalUrl;
    a.gtins = listFromTallyraCore<ProductGtin>(wire.gtins);
    a.height = wire.height;
    a.internalInfo = wire.internalInfo;
    a.lastModifiedAt = wire.lastModifiedAt;
    a.ledgerNumber = wire.ledgerNumber;
    a.length = wire.length;
    a.name = wire.name;
    a.optionProperties = listFromTallyraCore<ProductProperty>(wire.optionProperties);
    a.priceOverride = wire.priceOverride;
    a.productGroupUid = wire.productGroupUid;
    a.productGroupPath = listFromTallyraCore<ProductGroupPath>(wire.productGroupPath);
    a.productUid = wire.productUid;
    a.productType = toClientEnum(wire.productType);
    a.recommendedRetailPrice = wire.recommendedRetailPrice;
    a.requirements = ProductRequirements::fromTallyraCore(wire.requirements);
    a.serialNoRequired = toClientEnum(wire.serialNoRequired);
    a.shortDescription = wire.shortDescription;
    a.sku = wire.sku;
    a.suppliers = listFromTallyraCore<ProductSupplier>(wire.suppliers);
    a.textProperties = listFromTallyraCore<ProductProperty>(wire.textProperties);
    a.unitLabel = wire.unitLabel;
    a.vatCodeUid = wire.vatCodeUid;
    a.weight = wire.weight;
    a.width = wire.width;
    a.links = listFromTallyraCore<ProductLink>(wire.links);
    a.parents = listFromTallyraCore<ProductLink>(wire.parents);
    return a;
}

std::size_t ProductAddon::hash() const
{
    return model_hash::fields("ProductAddon", allowAddon, allowCredit, allowPurchase, allowQuantity, allowSale,
                              allowSaleDate, brandUid, brandName, calculationFactor, categoryUids, createdAt,
                              description, externalId, externalInfo, externalUrl, gtins, height, internalInfo,
                              lastModifiedAt, ledgerNumber, length, name, optionProperties, priceOverride,
                              productGroupUid, productGroupPath, productUid, productType, recommendedRetailPrice,
                              requirements, serialNoRequired, shortDescription, sku, suppliers, textProperties,
                              unitLabel, vatCodeUid, weight, width, links, parents);
}

ProductAddonListResponse ProductAddonListResponse::fromTallyraCore(const api::ProductAddonListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductAddon::fromTallyraCore)};
}

} // namespace tallyra
