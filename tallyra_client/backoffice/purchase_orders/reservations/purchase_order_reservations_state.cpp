/*
 * Works out which actions the dialog offers and which warnings its lines carry. Everything is
 * computed on call from the ticked lines, the loaded purchase order and the device flags, so a
 * tick changes the answers without a separate update.
 */
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_state.h"

#include "core/keyboard/shortcuts.h"
#include "l10n/app_localizations.h"

namespace tallyra {

QList<ItemsActionShortcutHint> PurchaseOrderReservationActionItem::additionalShortcutHints() const
{
    return {{ShortcutsHelper::custom(Qt::Key_I, true).label(), AppLocalizations::current().showOrderButton()}};
}

// The order here is the order of the checkboxes, and the first one receives the initial focus.
QList<PurchaseOrderReservationsActionTypeENUM> PurchaseOrderReservationsState::enabledActions() const
{
    QList<PurchaseOrderReservationsActionTypeENUM> out;
    if (tenantHasSmsExtension)
        out << PurchaseOrderReservationsActionTypeENUM::notifyCustomer;
    if (hasPickupLabelPrinter)
        out << PurchaseOrderReservationsActionTypeENUM::printPickupLabels;
    // One ticked unhandled line is enough, even among ticked handled ones.
    const bool unhandledSelected =
        std::any_of(allItems.begin(), allItems.end(), [](const auto& l) { return l.isSelected() && !l.isHandled(); });
    if (unhandledSelected)
        out << PurchaseOrderReservationsActionTypeENUM::readyToBeDeliveredOut;
    return out;
}

bool PurchaseOrderReservationsState::isActionTypeSelected(PurchaseOrderReservationsActionTypeENUM type) const
{
    // A chosen type can be temporarily unavailable: it reads as off while not enabled and as on
    // again once it is.
    return selectedActionTypes.contains(type) && enabledActions().contains(type);
}

QList<Order> PurchaseOrderReservationsState::selectedItemsOrders() const
{
    QList<Order> out;
    for (const PurchaseOrderReservationActionItem& l : allItems)
        if (l.isSelected() && !out.contains(l.order()))
            out.append(l.order());
    return out;
}

qint64 PurchaseOrderReservationsState::getTotalReceivedQuantity(const QString& productUid) const
{
    qint64 total = 0;
    if (purchaseOrder.data)
        for (const PurchaseOrderItem& line : purchaseOrder.data->items)
            if (line.productUid == productUid)
                total += line.quantityReceived;
    return total;
}

// Handled lines count too, because they already took their share of the received goods.
qint64 PurchaseOrderReservationsState::getTotalNeededQuantity(const QString& productUid) const
{
    qint64 total = 0;
    for (const PurchaseOrderReservationActionItem& l : allItems)
        if (l.purchaseOrderItem().productUid == productUid && (l.isHandled() || l.isSelected()))
            total += l.reservation().quantity;
    return total;
}

bool PurchaseOrderReservationsState::salesOrderHasReservationsOnOtherOrderItems(
    const PurchaseOrderReservationActionItem& line) const
{
    if (!purchaseOrder.data)
        return false;
    const QString thisPurchaseOrder = purchaseOrder.data->purchaseOrderUid;
    for (const OrderItem& other : line.order().items) {
        if (other.orderItemUid == line.reservation().orderItemUid)
            continue;
        if (other.reservationType != SalesReservationTypeENUM::purchaseorder
            && other.reservationType != SalesReservationTypeENUM::requestPurchaseorder)
            continue;
        // Another line without a purchase order yet counts as waiting; one on this same purchase
        // does not.
        const auto& on = other.reservationDetails.purchaseOrder;
        if (!on || on->purchaseOrderUid != thisPurchaseOrder)
            return true;
    }
    return false;
}

bool PurchaseOrderReservationsState::hasShortage(const PurchaseOrderReservationActionItem& line) const
{
    if (!isActionTypeSelected(PurchaseOrderReservationsActionTypeENUM::readyToBeDeliveredOut))
        return false;
    const QString product = line.purchaseOrderItem().productUid;
    // Totals are per product, not per line: with 500 received, one handled line of 300 and one
    // ticked line of 300 need 600, so each line of that product is short.
    return getTotalReceivedQuantity(product) < getTotalNeededQuantity(product);
}

} // namespace tallyra
