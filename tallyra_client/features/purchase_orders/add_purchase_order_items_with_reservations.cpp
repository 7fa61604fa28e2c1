#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"

#include <QSet>

#include "data/models/order/order_item.h"
#include "data/models/order/order_requests.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

PurchaseOrderItemNotAddedException::PurchaseOrderItemNotAddedException()
    : std::runtime_error("purchase order answered without the added line")
{
}

std::optional<QString> PurchaseOrderItemNotAddedException::userMessage() const
{
    return AppLocalizations::current().purchaseOrderItemNotAdded();
}

QCoro::Task<PurchaseOrder>
addPurchaseOrderItemWithReservation(OrderItem lineWithReservation, QString orderUid,
                                    std::function<void(const PurchaseOrder&, const QString&)> onAdded,
                                    const OrderRepository& orders, PurchaseOrder purchaseOrder,
                                    const PurchaseRepository& purchases, QString tenantUid)
{
    QSet<QString> before;
    for (const PurchaseOrderItem& item : purchaseOrder.items)
        before.insert(item.purchaseOrderItemUid);
    PurchaseOrderItemCreate create;
    create.productUid = lineWithReservation.productUid;
    create.quantityOrdered = lineWithReservation.quantityOrdered;
    if (!lineWithReservation.note.isEmpty())
        create.note = lineWithReservation.note;
    PurchaseOrder answered = co_await purchases.addPurchaseOrderItem(create, purchaseOrder.purchaseOrderUid,
                                                                     purchaseOrder.storeUid, tenantUid);
    QString added;
    for (const PurchaseOrderItem& item : answered.items)
        if (!before.contains(item.purchaseOrderItemUid)) {
            added = item.purchaseOrderItemUid;
            break;
        }
    if (added.isEmpty())
        throw PurchaseOrderItemNotAddedException();
    if (onAdded)
        onAdded(answered, added);
    co_await reserveOrderItemOnPurchaseOrderItem(lineWithReservation.orderItemUid, orders, orderUid, added,
                                                 tenantUid);
    co_return answered;
}

QCoro::Task<void> reserveOrderItemOnPurchaseOrderItem(QString orderItemUid, const OrderRepository& orders,
                                                      QString orderUid, QString purchaseOrderItemUid,
                                                      QString tenantUid)
{
    OrderItemsReservationUpdate update;
    update.uid = purchaseOrderItemUid;
    update.reservationType = OrderItemsReservationUpdateReservationTypeENUM::purchaseorder;
    update.orders = {OrderItemReservationUpdate{orderUid, orderItemUid}};
    co_await orders.updateSalesOrderReservations(update, tenantUid);
}

} // namespace tallyra
