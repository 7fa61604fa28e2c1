#include "data/models/product/product_fields.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductResponseSchema.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"

namespace tallyra {

namespace {

// Both wire records carry the product fields under the same names.
template <class Wire>
ProductFields copyFrom(const Wire& wire)
{
    ProductFields p;
    p.allowAddon = wire.allowAddon;
    p.allowCredit = wire.allowCredit;
    p.allowPurchase = wire.allowPurchase;
    p.allowQuantity = wire.allowQuantity;
    p.allowSale = toClientEnum(wire.allowSale);
    p.allowSaleDate = wire.allowSaleDate;
    p.allowDelivery = toClientEnum(wire.allowDelivery);
    p.allowDeliveryDate = wire.allowDeliveryDate;
    p.availableForWeb = wire.availableForWeb;
    p.brandUid = wire.brandUid;
    p.brandName = wire.brandName;
    p.calculationFactor = wire.calculationFactor;
    p.categoryUids = wire.categoryUids;
    p.createdAt = wire.createdAt;
    p.customerAgeRestriction = wire.customerAgeRestriction;
    p.description = wire.description;
    p.discontinuedFrom = wire.discontinuedFrom;
    p.externalId = wire.externalId;
    p.externalInfo = wire.externalInfo;
    p.externalUrl = wire.externalUrl;
    p.gtins = listFromTallyraCore<ProductGtin>(wire.gtins);
    p.height = wire.height;
    p.internalInfo = wire.internalInfo;
    p.lastModifiedAt = wire.lastModifiedAt;
    p.ledgerNumber = wire.ledgerNumber;
    p.length = wire.length;
    p.name = wire.name;
    p.optionProperties = listFromTallyraCore<ProductProperty>(wire.optionProperties);
    p.priceOverride = wire.priceOverride;
    p.productGroupUid = wire.productGroupUid;
    p.productGroupPath = listFromTallyraCore<ProductGroupPath>(wire.productGroupPath);
    p.productUid = wire.productUid;
    p.productType = toClientEnum(wire.productType);
    p.recommendedRetailPrice = wire.recommendedRetailPrice;
    p.requiredVariantPropertyUids = wire.requiredVariantPropertyUids;
    p.serialNoRequired = toClientEnum(wire.serialNoRequired);
    p.shortDescription = wire.shortDescription;
    p.sku = wire.sku;
    p.suppliers = listFromTallyraCore<ProductSupplier>(wire.suppliers);
    p.textProperties = listFromTallyraCore<ProductProperty>(wire.textProperties);
    p.unitLabel = wire.unitLabel;
    p.variantProductUids = wire.variantProductUids;
    p.variantParentProductUid = wire.variantParentProductUid;
    p.vatCodeUid = wire.vatCodeUid;
    p.weight = wire.weight;
    p.width = wire.width;
    p.links = listFromTallyraCore<ProductLink>(wire.links);
    p.parents = listFromTallyraCore<ProductLink>(wire.parents);
    p.requirements = ProductRequirements::fromTallyraCore(wire.requirements);
    p.coverImage = ProductCoverImage::fromTallyraCore(wire.coverImage);
    p.imageCount = wire.imageCount;
    p.relevance = wire.relevance;
    p.commission = wire.commission;
    p.purchasePrice = wire.purchasePrice;
    p.manufacturerSku = wire.manufacturerSku;
    p.allowOrderSpecificCost = wire.allowOrderSpecificCost;
    p.allowOrderSpecificName = wire.allowOrderSpecificName;
    p.tradeUnit = wire.tradeUnit;
    return p;
}

} // namespace

ProductFields ProductFields::fromTallyraCore(const api::ProductResponseSchema& wire) { return copyFrom(wire); }

ProductFields ProductFields::fromTallyraCore(const api::StoreProductResponseSchema& wire) { return copyFrom(wire); }

std::size_t ProductFields::hashWith(std::string_view className) const
{
    return model_hash::fields(
        className, allowAddon, allowCredit, allowPurchase, allowQuantity, allowSale, allowSaleDate, allowDelivery,
        allowDeliveryDate, availableForWeb, brandUid, brandName, calculationFactor, categoryUids, createdAt,
        customerAgeRestriction, description, discontinuedFrom, externalId, externalInfo, externalUrl, gtins, height,
        internalInfo, lastModifiedAt, ledgerNumber, length, name, optionProperties, priceOverride, productGroupUid,
        productGroupPath, productUid, productType, recommendedRetailPrice, requiredVariantPropertyUids,
        serialNoRequired, shortDescription, sku, suppliers, textProperties, unitLabel, variantProductUids,
        variantParentProductUid, vatCodeUid, weight, width, links, parents, requirements, coverImage, imageCount,
        relevance, commission, purchasePrice, manufacturerSku, allowOrderSpecificCost, allowOrderSpecificName,
        tradeUnit);
}

} // namespace tallyra
