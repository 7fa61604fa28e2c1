#pragma once

#include <QStringList>
#include <functional>

#include "core/enums/product_enums.h"
#include "data/repository/warehouse_repository.h"
#include "widgets/table/table_cells.h"

namespace tallyra {

struct MultiSerialnumberInputTableCellOptions {
    QString productUid;
    QString productName;
    QString storeUid;
    QString warehouseUid;
    AvailabilityTypeENUM availabilityType = AvailabilityTypeENUM::deliver;
    // The line's current list.
    QStringList serialnumbers;
    std::function<void(const QStringList&)> onChanged;
};

// A line's serial numbers in an editable table: "#" and their count, or an edit mark while there
// are none. Enter or a tap opens the multi serial number dialog and reports its list.
class MultiSerialnumberInputTableCellWidget : public GlobalFocusableTableCellWidget {
    Q_OBJECT
public:
    MultiSerialnumberInputTableCellWidget(MultiSerialnumberInputTableCellOptions options,
                                          WarehouseRepository warehouses, QWidget* parent = nullptr);

    // The count shown, empty while the edit mark shows.
    QString shownCount() const;

private:
    MultiSerialnumberInputTableCellOptions m_options;
    WarehouseRepository m_warehouses;
    QString m_count;
};

} // namespace tallyra
