#pragma once

#include <QList>
#include <optional>

namespace tallyra {

struct Order;
struct OrderItem;
struct OrderLinkType;

// The first of the orders that the link points to; null when none is.
const Order* findLinkedOrder(const QList<Order>& linkedOrders, const OrderLinkType& link);
// In that order, the first line the link points to; null when the order or the line is missing.
const OrderItem* findLinkedOrderItem(const QList<Order>& linkedOrders, const OrderLinkType& link);

} // namespace tallyra
