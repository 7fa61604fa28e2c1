#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/models/order/order_item.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/product/store_product.h"
#include "features/sale/sale_cubit/order_line.h"

namespace tallyra {

// What adding a product or an add-on to the sale made.
struct ProductAddResultData {
    std::optional<StoreProduct> product;
    std::optional<OrderItemAddon> addon;
    OrderItem orderItem;
    QList<MissingCustomerInfo> missingCustomerInfo;

    bool operator==(const ProductAddResultData&) const = default;
};

// Why adding a product failed, with what was to be added.
struct ProductAddResultError {
    QString message;
    std::optional<StoreProduct> product;
    std::optional<QString> serialnumber;

    bool operator==(const ProductAddResultError&) const = default;
};

// One line update: the line as it was, and whether the update moved it onto a purchase.
struct OrderLineUpdateResultData {
    OrderItem orderItem;
    bool changedToRequestPurchaseOrder = false;
    bool changedToPurchaseOrder = false;

    bool operator==(const OrderLineUpdateResultData&) const = default;
};

} // namespace tallyra
