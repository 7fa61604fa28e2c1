/*
 * Adds lines to a purchase order and reserves sales order lines on them, in two backend calls per
 * line. The add call answers with the whole purchase order, so the new line is found by comparing
 * its line uids with those known before, and that uid is what the reservation needs. The
 * single-line function lets failures reach its caller, while the batch function logs and counts
 * them and goes on. Both work strictly in sequence: add, identify, reserve.
 */
#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"

#include <QLoggingCategory>
#include <QSet>

#include "data/models/order/order_item.h"
#include "data/models/order/order_requests.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcAddPurchaseOrderItems, "tallyra.purchase_orders.add_items", QtInfoMsg)

// The first line of the answer that was not on the order before; "" when none.
QString addedPurchaseOrderItemUid(const QSet<QString>& before, const PurchaseOrder& answered)
{
    // With a and b known before and an answer holding a, b and c, this returns c.
    for (const PurchaseOrderItem& item : answered.items)
        if (!before.contains(item.purchaseOrderItemUid))
            return item.purchaseOrderItemUid;
    return {};
}

QSet<QString> purchaseOrderItemUidsOf(const PurchaseOrder& order)
{
    QSet<QString> uids;
    for (const PurchaseOrderItem& item : order.items)
        uids.insert(item.purchaseOrderItemUid);
    return uids;
}

} // namespace

// This English text is what what() returns; userMessage() gives the localized one for the user.
PurchaseOrderItemNotAddedException::PurchaseOrderItemNotAddedException()
    : std::runtime_error("purchase order answered without the added line")
{}

std::optional<QString> PurchaseOrderItemNotAddedException::userMessage() const
{
    return AppLocalizations::current().purchaseOrderItemNotAdded();
}

// The strings and records come by value because the coroutine keeps using them after it has been
// suspended. The two repositories are references and must outlive the task.
QCoro::Task<PurchaseOrder> addPurchaseOrderItemWithReservation(
    OrderItem lineWithReservation, QString orderUid, std::function<void(const PurchaseOrder&, const QString&)> onAdded,
    const OrderRepository& orders, PurchaseOrder purchaseOrder, const PurchaseRepository& purchases, QString tenantUid)
{
    // Taken from the order passed in, which must be up to date: a line missing from it would look
    // new in the answer.
    const QSet<QString> before = purchaseOrderItemUidsOf(purchaseOrder);
    PurchaseOrderItemCreate create;
    create.productUid = lineWithReservation.productUid;
    create.quantityOrdered = lineWithReservation.quantityOrdered;
    // An empty note is left unset in the request instead of being sent as an empty text.
    if (!lineWithReservation.note.isEmpty())
        create.note = lineWithReservation.note;
    PurchaseOrder answered = co_await purchases.addPurchaseOrderItem(create, purchaseOrder.purchaseOrderUid,
                                                                     purchaseOrder.storeUid, tenantUid);
    const QString added = addedPurchaseOrderItemUid(before, answered);
    // Without the uid there is nothing to reserve on, so this ends before onAdded is called.
    if (added.isEmpty())
        throw PurchaseOrderItemNotAddedException();
    if (onAdded)
        onAdded(answered, added);
    // If this throws, the line already exists. A caller that kept the uid from onAdded can retry
    // with reserveOrderItemOnPurchaseOrderItem alone and not add the line twice.
    co_await reserveOrderItemOnPurchaseOrderItem(lineWithReservation.orderItemUid, orders, orderUid, added, tenantUid);
    // The order as answered to the add call, from before the reservation was made.
    co_return answered;
}

QCoro::Task<void> reserveOrderItemOnPurchaseOrderItem(QString orderItemUid, const OrderRepository& orders,
                                                      QString orderUid, QString purchaseOrderItemUid, QString tenantUid)
{
    OrderItemsReservationUpdate update;
    // The update is addressed to the purchase order line; the sales order and its line go in the
    // list below.
    update.uid = purchaseOrderItemUid;
    update.reservationType = OrderItemsReservationUpdateReservationTypeENUM::purchaseorder;
    update.orders = {OrderItemReservationUpdate{orderUid, orderItemUid}};
    co_await orders.updateSalesOrderReservations(update, tenantUid);
}

QCoro::Task<PurchaseOrderItemsAddResult>
addPurchaseOrderItemsWithReservations(QList<PurchaseOrderItemWithReservation> items, const OrderRepository& orders,
                                      PurchaseOrder purchaseOrder, const PurchaseRepository& purchases,
                                      QString tenantUid)
{
    PurchaseOrderItemsAddResult result;
    // Both uids are copied first, because the order is moved from two lines further down.
    const QString purchaseOrderUid = purchaseOrder.purchaseOrderUid;
    const QString storeUid = purchaseOrder.storeUid;
    PurchaseOrder latest = std::move(purchaseOrder);
    for (const PurchaseOrderItemWithReservation& entry : items) {
        // Built from the latest answer, not the original order. Starting with a, the first add
        // gives a and b, the second a, b and c; compared with the original, b would be found again
        // instead of c.
        const QSet<QString> before = purchaseOrderItemUidsOf(latest);
        std::optional<PurchaseOrder> answered;
        try {
            auto adding = purchases.addPurchaseOrderItem(entry.lineToAdd, purchaseOrderUid, storeUid, tenantUid);
            answered = co_await std::move(adding);
        } catch (...) {
            qCWarning(lcAddPurchaseOrderItems) << "a line was not added:" << exceptionMessage(std::current_exception());
        }
        // A failed add leaves latest as it was, so the next entry compares against the same lines.
        if (!answered) {
            ++result.failedCount;
            continue;
        }
        latest = *answered;
        // Stored before the new line is looked for, so the result holds the newest answer even if
        // this entry is counted as failed below.
        result.purchaseOrder = latest;
        const QString added = addedPurchaseOrderItemUid(before, latest);
        if (added.isEmpty()) {
            qCWarning(lcAddPurchaseOrderItems) << "the purchase order came back without the new line";
            ++result.failedCount;
            continue;
        }
        bool reserved = false;
        try {
            auto reserving =
                reserveOrderItemOnPurchaseOrderItem(entry.orderItemUid, orders, entry.orderUid, added, tenantUid);
            co_await std::move(reserving);
            reserved = true;
        } catch (...) {
            qCWarning(lcAddPurchaseOrderItems)
                << "a line was added but not reserved on:" << exceptionMessage(std::current_exception());
        }
        // Each entry adds at most one to the count. Of three entries, one refused and one added
        // but not reserved give a failedCount of 2, and the unreserved line stays on the purchase
        // order.
        if (!reserved)
            ++result.failedCount;
    }
    co_return result;
}

} // namespace tallyra
