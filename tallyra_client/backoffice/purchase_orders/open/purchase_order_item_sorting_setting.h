#pragma once

#include <QList>
#include <QString>

namespace tallyra {

// The order in which the lines of an open purchase order are listed; only manual lets lines move.
enum class PurchaseOrderItemSortingSetting { manual, dateAdded, productName, productSku, quantityOrdered };

// Every setting, in the order the sorting choice lists them.
const QList<PurchaseOrderItemSortingSetting>& purchaseOrderItemSortingSettings();
QString label(PurchaseOrderItemSortingSetting setting);

} // namespace tallyra
