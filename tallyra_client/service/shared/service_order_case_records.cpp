/*
 * Picks the warehouse the add-part dialog starts on.
 */
#include "service/shared/service_order_case_records.h"

#include <algorithm>

namespace tallyra {

QString ServiceOrderPartWarehouseChoice::initialWarehouseUid(bool fromSupplier, const QString& lineWarehouseUid) const
{
    if (fromSupplier)
        return QString();
    if (lineWarehouseUid.isEmpty() || storeUid.isEmpty())
        return warehouseUid;
    // The list may hold warehouses of other stores, so the uid alone is not enough; the store must
    // match too.
    const bool ownsLineWarehouse = std::any_of(warehouses.begin(), warehouses.end(), [&](const WarehouseAccess& w) {
        return w.warehouseUid == lineWarehouseUid && w.storeUid == storeUid;
    });
    return ownsLineWarehouse ? lineWarehouseUid : warehouseUid;
}

} // namespace tallyra
