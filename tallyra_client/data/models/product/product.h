#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "data/models/product/product_fields.h"

namespace tallyra::api {
struct ProductListResponse;
}

namespace tallyra {

struct StoreProduct;

// A catalogue product of the tenant, independent of any store.
struct Product : ProductFields {
    static Product fromTallyraCore(const api::ProductResponseSchema& wire);
    // The store product's catalogue fields; its store figures are dropped.
    static Product fromStoreProduct(const StoreProduct& storeProduct);

    // The group names from the root down, joined with " / ". The chain stops where no step names
    // the last one as its parent; without a root step the label is empty.
    QString productGroupPathLabel() const;

    bool operator==(const Product&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Product& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ProductListResponse : BaseListResponse<Product> {
    static ProductListResponse fromTallyraCore(const api::ProductListResponse& wire);
};

} // namespace tallyra
