#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "data/models/product/product_fields.h"
#include "data/models/product/store_product_details.h"

namespace tallyra::api {
struct StoreProductSearchListResponse;
}

namespace tallyra {

struct Product;

// A product as one store sees it: the catalogue fields and the store's figures.
struct StoreProduct : ProductFields {
    StoreProductDetails storeProductDetails;
    // True when read from the store (its details are real), false when derived from a catalogue
    // product. Takes no part in equality.
    bool hasStoreDetails = false;

    static StoreProduct fromTallyraCore(const api::StoreProductResponseSchema& wire);
    // The catalogue product without store figures: empty details and purchase price 0.
    static StoreProduct fromProduct(const Product& product);

    bool isStock() const { return productType == ProductTypeENUM::stock; }
    bool isNoStock() const { return productType == ProductTypeENUM::noStock; }
    bool isConfigurable() const { return productType == ProductTypeENUM::configurable; }
    bool isNonPhysical() const { return productType == ProductTypeENUM::nonPhysical; }
    bool isPayexGiftcard() const { return productType == ProductTypeENUM::payexGiftcard; }
    bool isGiftcard() const
    {
        return productType == ProductTypeENUM::tallyragiftcard || productType == ProductTypeENUM::payexGiftcard;
    }
    bool isPackageProduct() const
    {
        return productType == ProductTypeENUM::packageFixed || productType == ProductTypeENUM::packageDynamic;
    }
    bool isDeliverable() const { return !isGiftcard() && !isNonPhysical(); }
    bool hasVariants() const { return !variantProductUids.isEmpty(); }
    bool isVariantProduct() const { return !variantParentProductUid.isEmpty(); }
    bool hasOrderItemReferenceRequirement() const
    {
        return requirements.orderItemReference && !requirements.orderItemReference->isEmpty();
    }
    bool hasSubsidies() const { return !storeProductDetails.soaAmounts.isEmpty(); }
    bool hasStockInfo() const
    {
        return (productType == ProductTypeENUM::stock || productType == ProductTypeENUM::packageFixed)
            && hasStoreDetails;
    }
    // The group names in the order sent, joined with " / ".
    QString productGroupPathDisplay() const;

    bool operator==(const StoreProduct& other) const;
    std::size_t hash() const;
};

inline std::size_t qHash(const StoreProduct& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct StoreProductListResponse : BaseListResponse<StoreProduct> {
    static StoreProductListResponse fromTallyraCore(const api::StoreProductSearchListResponse& wire);
};

} // namespace tallyra
