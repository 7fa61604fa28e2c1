#pragma once

#include <optional>

#include "core/state/wrapped.h"
#include "data/models/product/store_product.h"

namespace tallyra::internal_purchase_orders {

// What the add-product row of a transfer between stores holds: the product and whole pieces; the
// backend sets the cost price, so it stays 0. (The purchase order's own form data is another type.)
struct AddProductFormData {
    std::optional<StoreProduct> storeProduct;
    qint64 quantity = 1;
    qint64 costPrice = 0;

    // A given box sets the product (to none when it holds none).
    AddProductFormData copyWith(std::optional<qint64> newQuantity,
                                std::optional<Wrapped<StoreProduct>> newProduct = std::nullopt) const
    {
        AddProductFormData out = *this;
        if (newQuantity)
            out.quantity = *newQuantity;
        out.storeProduct = Wrapped<StoreProduct>::apply(newProduct, storeProduct);
        return out;
    }
    bool operator==(const AddProductFormData&) const = default;
};

} // namespace tallyra::internal_purchase_orders
