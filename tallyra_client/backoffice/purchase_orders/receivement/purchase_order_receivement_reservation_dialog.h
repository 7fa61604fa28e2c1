#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "data/models/purchasing/purchase_order_item.h"

class QWidget;

namespace tallyra {

struct PurchaseOrderReceivementReservationDialogResult {
    QList<OrderItemReservation> selectedReservations;
    bool operator==(const PurchaseOrderReceivementReservationDialogResult&) const = default;
};

// The choice of the customer order lines one receiving row covers, worked on a copy: quantities
// in hundredths. A tile is enabled while it is chosen or still fits into the quantity.
struct ReceivementReservationChoice {
    QList<OrderItemReservation> usable;
    QList<OrderItemReservation> selected;
    qint64 quantity = 0;

    qint64 total() const;
    bool canSubmit() const { return quantity != 0 && quantity >= total(); }
    bool isChosen(const OrderItemReservation& r) const;
    bool isEnabled(const OrderItemReservation& r) const { return isChosen(r) || quantity >= total() + r.quantity; }
    // Off when chosen; on at the end when it fits, else nothing changes.
    void toggle(const OrderItemReservation& r);
    // "Order 1001 - Line 2": the line number only when the order has two or more usable lines.
    std::optional<int> linePosition(const OrderItemReservation& r) const;
};

// Which customer order lines, reserved on one purchase order line, the receiving row covers.
// Never reaches the backend; none when closed.
class PurchaseOrderReceivementReservationDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrderReceivementReservationDialogResult>>
    open(QWidget* context, QList<OrderItemReservation> usable, QList<OrderItemReservation> selected, qint64 quantity,
         QHash<QString, Order> orders, QString productName);
};

} // namespace tallyra
