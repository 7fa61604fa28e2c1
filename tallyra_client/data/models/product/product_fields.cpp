#include "data/models/product/product_fields.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductResponseSchema.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"

namespace tallyra {

namespace {

// Both wire records carry the product fields under the same names.
#define TALLYRA_PRODUCT_FIELDS                                                                                         \
    TALLYRA_PRODUCT_ADDON_FIELD_NAMES, allowDelivery, allowDeliveryDate, availableForWeb, customerAgeRestriction,      \
        discontinuedFrom, requiredVariantPropertyUids, variantProductUids, variantParentProductUid, coverImage,        \
        imageCount, relevance, commission, purchasePrice, manufacturerSku, allowOrderSpecificCost,                     \
        allowOrderSpecificName, tradeUnit

template <class Wire>
ProductFields copyFrom(const Wire& wire)
{
    ProductFields model;
    TALLYRA_FIELDS_FROM_WIRE(TALLYRA_PRODUCT_FIELDS);
    return model;
}

} // namespace

ProductFields ProductFields::fromTallyraCore(const api::ProductResponseSchema& wire) { return copyFrom(wire); }

ProductFields ProductFields::fromTallyraCore(const api::StoreProductResponseSchema& wire) { return copyFrom(wire); }

std::size_t ProductFields::hashWith(std::string_view className) const
{
    return model_hash::fields(className, TALLYRA_PRODUCT_FIELDS);
}

#undef TALLYRA_PRODUCT_FIELDS

} // namespace tallyra
