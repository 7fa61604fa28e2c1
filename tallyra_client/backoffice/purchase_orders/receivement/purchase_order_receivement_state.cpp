/*
 * Holds the value logic behind the receiving dialog: how states and row inputs are copied with
 * changes, how an edited receivement is turned back into row input, and how rows are sorted and
 * grouped. The functions change nothing they are given and return new values, so callers replace
 * their state with the result. Sorting ends in package grouping, which is why components stay
 * below their package whatever the column. The last method decides, from the state as it was
 * before a write, whether customers should be offered a notification.
 */
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_state.h"

#include <algorithm>

namespace tallyra {

// One shared instance, built on first use and alive until the program ends, so the returned
// reference can be kept.
const PurchaseOrderReceivementActionInputDetails& PurchaseOrderReceivementActionInputDetails::empty()
{
    static const PurchaseOrderReceivementActionInputDetails none;
    return none;
}

// The serial numbers are replaced on each call, so a caller that wants to keep them must pass them
// again. The other fields keep their value when none is given; a given 0 or "" is a real value,
// which deselects the row or clears the note.
PurchaseOrderReceivementActionInputDetails PurchaseOrderReceivementActionInputDetails::copyWith(
    QStringList serialnumbers, std::optional<qint64> quantity, std::optional<QString> note,
    std::optional<QList<OrderItemReservation>> selectedReservations) const
{
    PurchaseOrderReceivementActionInputDetails d = *this;
    d.serialnumbers = std::move(serialnumbers);
    if (quantity)
        d.quantity = *quantity;
    if (note)
        d.note = std::move(*note);
    if (selectedReservations)
        d.selectedReservations = std::move(*selectedReservations);
    return d;
}

PurchaseOrderReceivementActionItem
PurchaseOrderReceivementActionItem::copyWith(PurchaseOrderReceivementActionInputDetails details) const
{
    PurchaseOrderReceivementActionItem row = *this;
    row.input = std::move(details);
    return row;
}

PurchaseOrderReceivementState PurchaseOrderReceivementState::initial()
{
    PurchaseOrderReceivementState s;
    s.hideFinishedItems = false;
    return s;
}

PurchaseOrderReceivementState PurchaseOrderReceivementState::copyWith(PurchaseOrderReceivementStateChange c) const
{
    // Starts from a default state rather than a copy, so a field that is not assigned below falls
    // back to its default. A new state field needs a line here as well as in the change struct.
    PurchaseOrderReceivementState s;
    s.initStatus = c.initStatus.value_or(initStatus);
    s.hideFinishedItems = c.hideFinishedItems.value_or(hideFinishedItems);
    s.allItems = c.allItems.value_or(allItems);
    s.purchaseOrder = c.purchaseOrder.value_or(purchaseOrder);
    // The three write operations fall back to idle instead of their current value, so an outcome
    // is not carried into the next, unrelated change. A change made while one is running must pass
    // its state along to keep it.
    s.createReceivementState = c.createReceivementState.value_or(decltype(s.createReceivementState)::idle());
    s.updateReceivementState = c.updateReceivementState.value_or(decltype(s.updateReceivementState)::idle());
    s.deleteReceivementState = c.deleteReceivementState.value_or(decltype(s.deleteReceivementState)::idle());
    // Two levels of absence: no entry in the change keeps the current value, while a given Wrapped
    // without a value clears it. The same goes for the other wrapped fields and for sortBy.
    s.pendingReceivementUid = c.pendingReceivementUid.value_or(pendingReceivementUid);
    s.warehouses = c.warehouses.value_or(warehouses);
    s.selectedWarehouse = c.selectedWarehouse.value_or(selectedWarehouse);
    s.existingReceivement = c.existingReceivement.value_or(existingReceivement);
    s.packageSlip = c.packageSlip.value_or(packageSlip);
    s.expectedArrival = c.expectedArrival.value_or(expectedArrival);
    s.expectedDispatch = c.expectedDispatch.value_or(expectedDispatch);
    s.supplierOrderReference = c.supplierOrderReference.value_or(supplierOrderReference);
    s.originalReceivementItems = c.originalReceivementItems.value_or(originalReceivementItems);
    s.originalReceivementItemOrder = c.originalReceivementItemOrder.value_or(originalReceivementItemOrder);
    s.sortBy = c.sortBy.value_or(sortBy);
    s.sortDirection = c.sortDirection.value_or(sortDirection);
    s.mode = c.mode.value_or(mode);
    s.originalReservationOrderUids = c.originalReservationOrderUids.value_or(originalReservationOrderUids);
    return s;
}

namespace receivement_rules {

// Folds several receivement lines into one row input. Lines of 100 with serial number A and 200
// without one give quantity 300 and the list [A]. The first non-empty note wins, later ones are
// dropped, and only reservations already confirmed on the purchase order count as selected.
PurchaseOrderReceivementActionInputDetails
inputDetailsForExistingReceivement(const std::optional<QList<ReceivementItem>>& items)
{
    if (!items || items->isEmpty())
        return PurchaseOrderReceivementActionInputDetails::empty();
    PurchaseOrderReceivementActionInputDetails d;
    for (const ReceivementItem& i : *items) {
        d.quantity += i.quantity;
        if (i.serialnumber && !i.serialnumber->isEmpty())
            d.serialnumbers.append(*i.serialnumber);
        if (d.note.isEmpty() && !i.note.isEmpty())
            d.note = i.note;
        for (const OrderItemReservation& r : i.reservations)
            if (r.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed)
                d.selectedReservations.append(r);
    }
    return d;
}

qint64 reservationsQuantity(const QList<OrderItemReservation>& reservations)
{
    qint64 sum = 0;
    for (const OrderItemReservation& r : reservations)
        sum += r.quantity;
    return sum;
}

QList<OrderItemReservation> reservationsThatReceivementCanUse(const PurchaseOrderReceivementActionItem& row,
                                                              const std::optional<QSet<QString>>& selectedOrderItemUids)
{
    QSet<QString> uids;
    // A given empty set is not the same as none: it rules out all confirmed reservations, while
    // none falls back to the row's own selection.
    if (selectedOrderItemUids) {
        uids = *selectedOrderItemUids;
    } else {
        for (const OrderItemReservation& r : row.input.selectedReservations)
            uids.insert(r.orderItemUid);
    }
    QList<OrderItemReservation> out;
    for (const OrderItemReservation& r : row.item.reservations) {
        if (r.reservationType == SalesReservationTypeENUM::purchaseorder
            || (r.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed && uids.contains(r.orderItemUid)))
            out.append(r);
    }
    return out;
}

// Works in two passes, because after sorting a component can come before its package. With B and A
// (sort orders 2 and 1) belonging to P, the rows B, X, P, A become X, P, A, B. The maps hold
// pointers into rows, so that list must stay unchanged throughout.
QList<PurchaseOrderReceivementActionItem> groupPackageItems(const QList<PurchaseOrderReceivementActionItem>& rows)
{
    if (rows.isEmpty())
        return {};
    QSet<QString> uids;
    for (const auto& r : rows)
        uids.insert(r.itemUid());
    QHash<QString, QString> parentOf;
    QHash<QString, QList<const PurchaseOrderReceivementActionItem*>> components;
    for (const auto& r : rows) {
        const std::optional<QString> parent = r.item.packageParentPurchaseOrderItemUid();
        // A component whose package is not among the rows is treated as an ordinary row and keeps
        // its place, rather than waiting for a parent that does not come.
        if (parent && uids.contains(*parent)) {
            parentOf.insert(r.itemUid(), *parent);
            components[*parent].append(&r);
        }
    }
    QList<PurchaseOrderReceivementActionItem> out;
    QSet<QString> placed;
    for (const auto& r : rows) {
        if (parentOf.contains(r.itemUid()))
            continue;
        out.append(r);
        placed.insert(r.itemUid());
        auto parts = components.value(r.itemUid());
        // Components with equal sort order keep the order in which they came in, so the column
        // sort still decides between them.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const auto* a, const auto* b) { return a->item.sortOrder < b->item.sortOrder; });
        for (const auto* part : parts) {
            if (placed.contains(part->itemUid()))
                continue;
            out.append(*part);
            placed.insert(part->itemUid());
        }
    }
    return out;
}

// The chosen column places packages and single lines; components then move below their package and
// follow their sort order instead of the column.
QList<PurchaseOrderReceivementActionItem> sortItems(const QList<PurchaseOrderReceivementActionItem>& rows,
                                                    PurchaseOrderReceivementSortColumnENUM column,
                                                    SortDirectionENUM direction)
{
    if (rows.isEmpty())
        return {};
    const auto key = [column](const PurchaseOrderReceivementActionItem& r) {
        return column == PurchaseOrderReceivementSortColumnENUM::productSku ? r.item.productSku.toLower()
                                                                            : r.item.productName.toLower();
    };
    QList<PurchaseOrderReceivementActionItem> sorted = rows;
    const bool ascending = direction == SortDirectionENUM::asc;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        const int c = QString::compare(key(a), key(b), Qt::CaseSensitive);
        // Descending uses the opposite comparison instead of reversing the ascending result, so
        // rows with equal keys keep their incoming order in both directions.
        return ascending ? c < 0 : c > 0;
    });
    return groupPackageItems(sorted);
}

// Uses a list with a linear search, not a hash, to keep the groups in first-seen order. Items for
// lines a, b, a give group a with the first and third item, then group b with the second.
QList<std::pair<QString, QList<ReceivementItem>>> groupByPurchaseOrderLine(const QList<ReceivementItem>& items)
{
    QList<std::pair<QString, QList<ReceivementItem>>> groups;
    for (const ReceivementItem& i : items) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == i.purchaseOrderItemUid; });
        if (it == groups.end())
            groups.append({i.purchaseOrderItemUid, {i}});
        else
            it->second.append(i);
    }
    return groups;
}

} // namespace receivement_rules

// Call it on a state that still holds the receivement and reservation order uids from before the
// write. If the written receivement had already replaced them, the comparisons below would find no
// change.
bool PurchaseOrderReceivementState::shouldShowNotificationDialog(const Receivement& written,
                                                                 bool tenantHasSmsExtension) const
{
    if (purchaseOrder.data && purchaseOrder.data->interStoreSalesOrder)
        return false;
    if (!tenantHasSmsExtension || mode != ReceivementModeENUM::confirm)
        return false;
    if (!expectedArrival.value)
        return false;
    QList<OrderItemReservation> covered;
    // An edited receivement is judged by the lines that were written, a new one by what the user
    // selected in the rows. Without covered reservations there is nobody to notify.
    if (isExistingReceivement()) {
        for (const ReceivementItem& line : written.items)
            covered += line.reservations;
    } else {
        for (const PurchaseOrderReceivementActionItem& row : selectedItems())
            covered += row.input.selectedReservations;
    }
    if (covered.isEmpty())
        return false;
    const std::optional<Receivement>& before = existingReceivement.data;
    // A new receivement, or one that had no expected arrival before, counts as a changed date, so
    // the order comparison below is reached only when both dates exist and are equal.
    if (!before || !before->expectedArrival || *before->expectedArrival != *expectedArrival.value)
        return true;
    // With an unchanged date only added orders matter. If the receivement covered order A before
    // and now covers A and B, B makes this true; covering only A again, or fewer orders than
    // before, gives false.
    return std::any_of(covered.begin(), covered.end(), [this](const OrderItemReservation& r) {
        return !originalReservationOrderUids.contains(r.orderUid);
    });
}

} // namespace tallyra
