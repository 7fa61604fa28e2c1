#pragma once

#include <QList>
#include <cstddef>

#include "data/models/order/order_item.h"

namespace tallyra {

// An order line with the lines of the same order that its links point to, in the order's order.
struct OrderItemWithLinkedOrderItems {
    OrderItem orderItem;
    QList<OrderItem> linkedOrderItems;

    bool operator==(const OrderItemWithLinkedOrderItems&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
