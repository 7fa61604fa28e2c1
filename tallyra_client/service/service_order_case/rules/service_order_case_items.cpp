/*
 * Answers questions about a case's sales orders and part lines, and prepares the draft for fitting
 * a part again. The payment checks build on each other: the case must belong to the device's
 * store, then the order must too. Nothing here keeps state or changes its arguments.
 */
#include "service/service_order_case/rules/service_order_case_items.h"

#include <algorithm>

#include "service/service_order_case/rules/service_order_part_rules.h"

namespace tallyra {

bool serviceOrderSalesOrderIsPayable(const Order& order)
{
    return order.settleState != OrderSettleStateENUM::complete && order.orderState != OrderOrderStateENUM::canceled;
}

bool serviceOrderSalesOrdersArePaidHere(const ServiceOrder& serviceOrder, const QString& storeUid)
{
    // Two empty uids would compare equal, so the case store is tested for being empty first.
    return !serviceOrder.storeUid.isEmpty() && serviceOrder.storeUid == storeUid;
}

bool serviceOrderSalesOrderIsPaidHere(const Order& order, const QString& storeUid, const ServiceOrder& serviceOrder)
{
    // An order of store B on a case of store A is paid in neither: A fails the order test, B the
    // case test.
    return serviceOrderSalesOrdersArePaidHere(serviceOrder, storeUid) && order.storeUid == storeUid;
}

bool serviceOrderHasItemsToBill(const QList<ServiceOrderItem>& items, const std::optional<QList<Order>>& salesOrders)
{
    return std::any_of(items.begin(), items.end(), [&](const ServiceOrderItem& item) {
        // Lines are judged one by one and not summed, so unbilled lines of 100 and -100 still
        // count as something to bill. An empty list gives false.
        return item.totalPrice != 0 && !serviceOrderItemIsBilled(item, salesOrders);
    });
}

QString serviceOrderPartStockStoreUid(const ServiceOrderItem& item, const QString& storeUid)
{
    return !item.stockStoreUid.isEmpty() && item.stockStoreUid != storeUid ? item.stockStoreUid : QString();
}

ServiceOrderPartDraft serviceOrderPartReplacementDraft(const ServiceOrderItem& item, bool fromSupplier,
                                                       const QString& note, const QString& removedSerialNumber,
                                                       const QString& serialNumber, const QString& warehouseUid)
{
    ServiceOrderPartDraft draft;
    draft.productUid = item.productUid;
    draft.replacedServiceOrderItemUid = item.serviceOrderItemUid;
    draft.orderItemReferenceValue = item.orderItemReferenceValue;
    draft.fromSupplier = fromSupplier;
    // A part from the supplier takes no warehouse, even when the caller passes one.
    draft.warehouseUid = fromSupplier ? QString() : warehouseUid;
    draft.serialNumber = serialNumber;
    draft.removedSerialNumber = removedSerialNumber.trimmed();
    draft.note = note;
    // The old price is carried over only if it was overridden; otherwise the draft keeps its
    // default price. The discount below is decided separately, by its reason code.
    if (!fromSupplier && item.priceOverride)
        draft.price = item.price;
    if (!fromSupplier && !item.discountReasonCode.isEmpty()) {
        draft.discountReasonCode = item.discountReasonCode;
        draft.discountReference = item.discountReference;
    }
    return draft;
}

} // namespace tallyra
