#pragma once

#include <QString>
#include <optional>

#include "data/models/order/order_requests.h"

namespace tallyra {

struct DeviceReason;
struct OrderDiscount;
struct OrderItem;

enum class OrderItemPriceChangeDiscountStep { none, add, update, delete_ };

// What one price edit of a line sends: the line update, the discount call that goes with it
// and which of the two goes first.
struct OrderItemPriceChange {
    OrderItemUpdate itemUpdate;
    OrderItemPriceChangeDiscountStep discountStep = OrderItemPriceChangeDiscountStep::none;
    // Minor units; 0 unless the step adds or updates a discount.
    qint64 discountAmount = 0;
    bool updateItemFirst = true;

    bool operator==(const OrderItemPriceChange&) const = default;
};

// Turns a new price for a line into its writes. A price below the original price with a reason
// that acts as a discount goes back to the original price plus a price-reduction discount; with a
// price-reduction reason the price itself is lowered with the reason's code.
OrderItemPriceChange orderItemPriceChange(bool reasonsInUse, std::optional<qint64> itemCostPrice,
                                          const std::optional<OrderDiscount>& discount, const OrderItem& item,
                                          qint64 newPrice, std::optional<QString> productName,
                                          const std::optional<DeviceReason>& reason, std::optional<QString> reference);

} // namespace tallyra
