#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"

namespace tallyra {

// One purchase order that lines of an order are reserved on, as the first such line holds it.
struct PurchaseOrderSelectionEntry {
    SalesReservationPurchaseOrder purchaseOrder;
    QList<OrderItem> orderItems;
};

// The purchase orders an order's lines wait for, and the choice among several.
class OrderPurchaseOrderSelectionDialog {
public:
    // Reserved lines on a purchase order (or in a warehouse after arriving from one) whose
    // purchase order has a number, grouped by purchase order in order of first appearance.
    static QList<PurchaseOrderSelectionEntry> entriesOf(const Order& order);
    static bool hasAvailablePurchaseOrders(const Order& order) { return !entriesOf(order).isEmpty(); }
    // The distinct line names of an entry in first-seen order, joined by ", ".
    static QString itemNamesOf(const PurchaseOrderSelectionEntry& entry);

    // None without entries; the one entry's purchase order without asking; otherwise the chosen
    // one, none when closed without a choice.
    static QCoro::Task<std::optional<SalesReservationPurchaseOrder>> open(QWidget* context, Order order);
};

} // namespace tallyra
