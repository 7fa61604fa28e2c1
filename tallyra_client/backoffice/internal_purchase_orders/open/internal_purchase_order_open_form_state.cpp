/*
 * Builds each next state of an open transfer and derives from the loaded data what the dialog may
 * show or allow. The cubit's publish passes a change through copyWith and emits the result; the
 * other methods only read that state. The permission checks all go through status(), and the
 * warehouse and quantity lookups share one rule: the line's own warehouse first, then the store's
 * default. Data that has not loaded gives an empty list, an unknown status, no warehouse or zero,
 * so these methods can be called before loading ends.
 */
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_state.h"

#include <algorithm>

namespace tallyra {

InternalPurchaseOrderOpenFormState
InternalPurchaseOrderOpenFormState::copyWith(InternalPurchaseOrderOpenFormStateChange c) const
{
    // Starts from a default state, not from a copy of this one, so a field added to the struct is
    // lost on every publish unless it gets a line here too.
    InternalPurchaseOrderOpenFormState s;
    s.order = c.order.value_or(order);
    s.fromStore = c.fromStore.value_or(fromStore);
    s.toStore = c.toStore.value_or(toStore);
    s.fromStoreWarehouses = c.fromStoreWarehouses.value_or(fromStoreWarehouses);
    s.toStoreWarehouses = c.toStoreWarehouses.value_or(toStoreWarehouses);
    s.productStockInfo = c.productStockInfo.value_or(productStockInfo);
    // Falls back to idle rather than to the current value. A publish that only brings a reread
    // order therefore also ends a progress or error state, unless the change carries that state
    // again.
    s.updateStatusState = c.updateStatusState.value_or(AsyncState<InternalPurchaseOrderStatusENUM>::idle());
    s.updateGeneralDataState = c.updateGeneralDataState.value_or(AsyncState<>::idle());
    s.deleteOrderState = c.deleteOrderState.value_or(AsyncState<>::idle());
    s.addItemState = c.addItemState.value_or(AsyncState<>::idle());
    // Unlike the operation states around it, this is carried over, so the mark outlives unrelated
    // publishes until a change gives another value, such as an empty string.
    s.addItemMayStillLandProductUid = c.addItemMayStillLandProductUid.value_or(addItemMayStillLandProductUid);
    s.updateItemState = c.updateItemState.value_or(AsyncState<>::idle());
    s.deleteItemState = c.deleteItemState.value_or(AsyncState<>::idle());
    s.downloadOrderAsPdfState = c.downloadOrderAsPdfState.value_or(AsyncState<QString>::idle());
    s.printOrderAsPdfState = c.printOrderAsPdfState.value_or(AsyncState<>::idle());
    return s;
}

QList<InternalPurchaseOrderItem> InternalPurchaseOrderOpenFormState::items() const
{
    if (!order.data)
        return {};
    // Reverses a copy: order lines A, B, C come back as C, B, A, so an index into this result does
    // not fit order.data->items.
    QList<InternalPurchaseOrderItem> lines = order.data->items;
    std::reverse(lines.begin(), lines.end());
    return lines;
}

QList<InternalPurchaseOrderItem> InternalPurchaseOrderOpenFormState::itemsWithSendQuantity() const
{
    QList<InternalPurchaseOrderItem> lines;
    if (order.data)
        for (const InternalPurchaseOrderItem& line : order.data->items)
            if (line.quantitySent > 0)
                lines.append(line);
    return lines;
}

InternalPurchaseOrderStatusENUM InternalPurchaseOrderOpenFormState::status() const
{
    // Without an order the status is unknown, which none of the checks below accept, so they all
    // answer false.
    return order.data ? order.data->status : InternalPurchaseOrderStatusENUM::unknown;
}

bool InternalPurchaseOrderOpenFormState::canEditItems() const
{
    return status() == InternalPurchaseOrderStatusENUM::new_
        || status() == InternalPurchaseOrderStatusENUM::preparingForShipment;
}

bool InternalPurchaseOrderOpenFormState::canDeleteOrderItem() const
{
    // Narrower than canEditItems: once the order is preparing for shipment, its lines can still be
    // edited but no longer deleted.
    return status() == InternalPurchaseOrderStatusENUM::new_;
}

bool InternalPurchaseOrderOpenFormState::canEditItemSendQuantity() const
{
    return status() == InternalPurchaseOrderStatusENUM::preparingForShipment;
}

bool InternalPurchaseOrderOpenFormState::canShowItemSendDetails() const
{
    const InternalPurchaseOrderStatusENUM s = status();
    return s == InternalPurchaseOrderStatusENUM::inTransit || s == InternalPurchaseOrderStatusENUM::arrived
        || s == InternalPurchaseOrderStatusENUM::complete;
}

bool InternalPurchaseOrderOpenFormState::canShowItemReceiveDetails() const
{
    return status() == InternalPurchaseOrderStatusENUM::complete;
}

namespace {

std::optional<Warehouse> ipoWarehouseIn(const AsyncData<QList<Warehouse>>& list, const QString& uid)
{
    if (list.data)
        for (const Warehouse& w : *list.data)
            if (w.warehouseUid == uid)
                return w;
    return std::nullopt;
}

} // namespace

QString InternalPurchaseOrderOpenFormState::getItemShipFromWarehouseUid(const InternalPurchaseOrderItem& item) const
{
    if (!item.shipFromWarehouseUid.isEmpty())
        return item.shipFromWarehouseUid;
    return fromStore.data ? fromStore.data->defaultWarehouseUid : QString();
}

std::optional<Warehouse>
InternalPurchaseOrderOpenFormState::itemShipFromWarehouse(const InternalPurchaseOrderItem& item) const
{
    // Empty when the warehouses are not loaded or the list lacks the uid, so a line can have a
    // warehouse uid and still no warehouse here.
    return ipoWarehouseIn(fromStoreWarehouses, getItemShipFromWarehouseUid(item));
}

QString InternalPurchaseOrderOpenFormState::getItemReceiveToWarehouseUid(const InternalPurchaseOrderItem& item) const
{
    if (!item.receiveToWarehouseUid.isEmpty())
        return item.receiveToWarehouseUid;
    return toStore.data ? toStore.data->defaultWarehouseUid : QString();
}

std::optional<Warehouse>
InternalPurchaseOrderOpenFormState::itemReceiveToWarehouse(const InternalPurchaseOrderItem& item) const
{
    return ipoWarehouseIn(toStoreWarehouses, getItemReceiveToWarehouseUid(item));
}

qint64 InternalPurchaseOrderOpenFormState::getQuantityAvailable(const QString& warehouseUid,
                                                                const QString& productUid) const
{
    if (!productStockInfo.data)
        return 0;
    for (const ProductSearchStockDetails& p : *productStockInfo.data) {
        if (p.productUid != productUid)
            continue;
        // Stock is held in hundredths of a piece and the integer division drops the fraction: 250
        // gives 2, and 99 gives 0.
        for (const WarehouseStockDetails& w : p.warehouseStockDetails)
            if (w.warehouseUid == warehouseUid)
                return w.quantityStock / 100;
        // The first entry for the product decides; later entries with the same uid are not
        // searched.
        return 0;
    }
    return 0;
}

qint64 InternalPurchaseOrderOpenFormState::getMaxQuantityToSend(const InternalPurchaseOrderItem& item) const
{
    // The limit follows the line's effective warehouse, so choosing another one changes it. The
    // quantity already entered as sent is not subtracted.
    return getQuantityAvailable(getItemShipFromWarehouseUid(item), item.product.productUid);
}

std::optional<QString> InternalPurchaseOrderOpenFormState::actionError() const
{
    // The list order is the priority: if a status update and an added line both failed, the status
    // error is returned. Load errors of the order, stores or stock are not looked at.
    for (const std::optional<QString>* e :
         {&updateStatusState.error, &updateGeneralDataState.error, &deleteOrderState.error, &addItemState.error,
          &updateItemState.error, &deleteItemState.error, &downloadOrderAsPdfState.error, &printOrderAsPdfState.error})
        if (*e)
            return **e;
    return std::nullopt;
}

} // namespace tallyra
