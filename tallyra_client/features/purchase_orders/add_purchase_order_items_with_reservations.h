#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/exception_message.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"

namespace tallyra {

class OrderRepository;
class PurchaseRepository;
struct OrderItem;
struct PurchaseOrder;

// The backend answered the added line with a purchase order that does not hold a new line.
class PurchaseOrderItemNotAddedException : public std::runtime_error, public UserFacingFailure {
public:
    PurchaseOrderItemNotAddedException();
    std::optional<QString> userMessage() const override;
};

// Adds a purchase order line for a sales line and reserves the sales line on it.
//
// onAdded gets the purchase order as answered and the new line's uid as soon as the line exists,
// before the reservation is asked for, so that a caller can keep it and only reserve on a retry.
QCoro::Task<PurchaseOrder> addPurchaseOrderItemWithReservation(
    OrderItem lineWithReservation, QString orderUid, std::function<void(const PurchaseOrder&, const QString&)> onAdded,
    const OrderRepository& orders, PurchaseOrder purchaseOrder, const PurchaseRepository& purchases, QString tenantUid);

// Reserves the sales line on the purchase order line (reservation type purchaseorder).
QCoro::Task<void> reserveOrderItemOnPurchaseOrderItem(QString orderItemUid, const OrderRepository& orders,
                                                      QString orderUid, QString purchaseOrderItemUid,
                                                      QString tenantUid);

// A purchase order line to add and the sales line to reserve on it.
struct PurchaseOrderItemWithReservation {
    PurchaseOrderItemCreate lineToAdd;
    QString orderUid;
    QString orderItemUid;

    bool operator==(const PurchaseOrderItemWithReservation&) const = default;
};

struct PurchaseOrderItemsAddResult {
    // Lines not added, or added but not reserved on.
    int failedCount = 0;
    // The purchase order as the backend last answered it; none when no line was added.
    std::optional<PurchaseOrder> purchaseOrder;

    bool operator==(const PurchaseOrderItemsAddResult&) const = default;
};

// Adds the lines one after another, each with its reservation. A failing entry is counted and the
// next one is tried; nothing is rolled back and nothing is thrown.
QCoro::Task<PurchaseOrderItemsAddResult>
addPurchaseOrderItemsWithReservations(QList<PurchaseOrderItemWithReservation> items, const OrderRepository& orders,
                                      PurchaseOrder purchaseOrder, const PurchaseRepository& purchases,
                                      QString tenantUid);

} // namespace tallyra
