#include "features/dropdowns/warehouse_stock_details_extensions.h"

namespace tallyra::WarehouseStockDetailsX {

QString warehouseNameWithoutStore(const QString& warehouseName, const QString& storeName)
{
    if (storeName.isEmpty())
        return warehouseName; // no prefix to drop (every space would go otherwise)
    const QString prefix = storeName + QLatin1Char(' ');
    if (!warehouseName.startsWith(prefix))
        return warehouseName;
    QString name = warehouseName;
    return name.remove(prefix);
}

} // namespace tallyra::WarehouseStockDetailsX
