#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_action_type.h"
#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/items_action/items_action_state.h"

namespace tallyra {

// One purchase order line with one customer order line reserved on it.
struct ReservationWithPurchaseOrderItem {
    PurchaseOrderItem purchaseOrderItem;
    OrderItemReservation reservation;
    bool operator==(const ReservationWithPurchaseOrderItem&) const = default;
};

struct PurchaseOrderReservationItemEntity {
    // The customer order of the reservation, as read.
    Order order;
    ReservationWithPurchaseOrderItem reservationWithPurchaseOrderItem;
    bool operator==(const PurchaseOrderReservationItemEntity&) const = default;
};

struct PurchaseOrderItemReservationActionInputDetails : GlobalItemsActionInputDetails {
    bool selected = false;
    bool operator==(const PurchaseOrderItemReservationActionInputDetails&) const = default;
};

struct PurchaseOrderReservationActionItem
    : GlobalItemsActionItem<PurchaseOrderReservationActionItem, PurchaseOrderReservationItemEntity,
                            PurchaseOrderItemReservationActionInputDetails> {
    const OrderItemReservation& reservation() const { return item.reservationWithPurchaseOrderItem.reservation; }
    const PurchaseOrderItem& purchaseOrderItem() const
    {
        return item.reservationWithPurchaseOrderItem.purchaseOrderItem;
    }
    const Order& order() const { return item.order; }

    // The purchase order line's uid directly followed by the customer order line's.
    QString itemUid() const { return purchaseOrderItem().purchaseOrderItemUid + reservation().orderItemUid; }
    // Lines of inter-store orders are shown but cannot be ticked.
    bool isAllowed() const { return !item.order.interStorePurchaseOrder.has_value(); }
    // Already moved to a warehouse.
    bool isHandled() const { return reservation().reservationType == SalesReservationTypeENUM::warehouse; }
    bool isFinished() const { return isHandled(); }
    bool isSelected() const { return input.selected; }
    bool isFullySelected() const { return input.selected; }
    bool requiresAdditionalInformation() const { return false; }
    QList<ItemsActionShortcutHint> additionalShortcutHints() const;
    PurchaseOrderReservationActionItem copyWith(PurchaseOrderItemReservationActionInputDetails details) const
    {
        PurchaseOrderReservationActionItem out = *this;
        out.input = details;
        return out;
    }
    bool operator==(const PurchaseOrderReservationActionItem&) const = default;
};

struct PurchaseOrderItemReservationUpdate {
    bool selected = false;
    bool operator==(const PurchaseOrderItemReservationUpdate&) const = default;
};

// Each action that ran, in the order it ran: none when it succeeded, else its failure text.
struct PurchaseOrderReservationActionSubmissionResult {
    QList<std::pair<PurchaseOrderReservationsActionTypeENUM, std::optional<QString>>> results;
    bool operator==(const PurchaseOrderReservationActionSubmissionResult&) const = default;
};

struct PurchaseOrderReservationsState
    : GlobalItemsActionDialogState<PurchaseOrderReservationItemEntity, PurchaseOrderItemReservationActionInputDetails,
                                   PurchaseOrderReservationActionItem> {
    AsyncData<PurchaseOrder> purchaseOrder;
    QList<PurchaseOrderReservationsActionTypeENUM> selectedActionTypes;
    QList<WarehouseAccess> warehouses;
    std::optional<WarehouseAccess> selectedWarehouse;
    AsyncState<PurchaseOrderReservationActionSubmissionResult> actionSubmissionState;
    // What the device offers, read once when the dialog opens.
    bool tenantHasSmsExtension = false;
    bool hasPickupLabelPrinter = false;
    // A print of the labels whose answer was lost: they may have printed, and print again only on
    // the user's yes.
    bool pickupLabelsMayHaveGone = false;

    QList<PurchaseOrderReservationsActionTypeENUM> enabledActions() const;
    bool isActionTypeSelected(PurchaseOrderReservationsActionTypeENUM type) const;
    // The distinct orders of the ticked lines, in order of first occurrence.
    QList<Order> selectedItemsOrders() const;
    qint64 getTotalReceivedQuantity(const QString& productUid) const;
    qint64 getTotalNeededQuantity(const QString& productUid) const;
    // The line's order waits for goods on another of its lines from another purchase or none yet.
    bool salesOrderHasReservationsOnOtherOrderItems(const PurchaseOrderReservationActionItem& line) const;
    // Ready to be delivered out is on and the product's reserved total exceeds what came in.
    bool hasShortage(const PurchaseOrderReservationActionItem& line) const;

    bool operator==(const PurchaseOrderReservationsState&) const = default;
};

} // namespace tallyra
