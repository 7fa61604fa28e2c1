#pragma once

// Where a case's sales orders may be paid, whether the case has parts left to bill, which store a
// part's stock is taken from, and how a fitted part is added again with a new serial. The store
// uid given is the device's store.

#include <QList>
#include <QString>
#include <optional>

#include "data/models/order/order.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_item.h"
#include "service/service_order_case/parts/service_order_part_draft.h"

namespace tallyra {

// Not settled and not cancelled.
bool serviceOrderSalesOrderIsPayable(const Order& order);
// A case's sales orders are paid only in the case store; a case without a store is paid nowhere.
bool serviceOrderSalesOrdersArePaidHere(const ServiceOrder& serviceOrder, const QString& storeUid);
bool serviceOrderSalesOrderIsPaidHere(const Order& order, const QString& storeUid, const ServiceOrder& serviceOrder);
// Some priced line is on no sales order that bills it.
bool serviceOrderHasItemsToBill(const QList<ServiceOrderItem>& items, const std::optional<QList<Order>>& salesOrders);
// The store of the part's stock when it is another store, else "".
QString serviceOrderPartStockStoreUid(const ServiceOrderItem& item, const QString& storeUid);
// The draft that adds the fitted part again with a new serial, in place of the given line.
ServiceOrderPartDraft serviceOrderPartReplacementDraft(const ServiceOrderItem& item, bool fromSupplier,
                                                       const QString& note, const QString& removedSerialNumber,
                                                       const QString& serialNumber, const QString& warehouseUid);

} // namespace tallyra
