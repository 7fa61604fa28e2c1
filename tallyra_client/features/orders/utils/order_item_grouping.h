#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "data/models/order/order_item.h"

namespace tallyra {

// How an order's lines are grouped: open for an order not fully settled, settled for a settled
// order or a receipt.
enum class OrderItemGroupingMode { open, settled };

enum class OrderItemGroupKind {
    deliveredFromStore,
    toBeCollected,
    deliverAtPayment,
    pickUpLater,
    delivery,
    neverDelivered,
    // A return line of an open order, taken back when the order is paid.
    receiveAtPayment
};

// A top-level line with every line that hangs under it, by ascending sort order.
struct OrderItemLine {
    OrderItem item;
    QList<OrderItem> children;

    bool operator==(const OrderItemLine&) const = default;
};

struct OrderItemGroup {
    OrderItemGroupKind kind = OrderItemGroupKind::deliverAtPayment;
    QList<OrderItemLine> lines;
    // Only for a delivery group.
    QString deliveryUid;

    bool operator==(const OrderItemGroup&) const = default;
};

// The display groups of the lines. Without a set (deliveries not loaded yet) every delivery uid
// counts as groupable in open mode and as none in settled mode. Equal sort orders keep the given
// order.
QList<OrderItemGroup> groupOrderItems(const std::optional<QSet<QString>>& groupableDeliveryUids,
                                      const QList<OrderItem>& items, OrderItemGroupingMode mode);

} // namespace tallyra
