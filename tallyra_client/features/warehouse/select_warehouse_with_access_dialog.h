#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/dropdowns/warehouse_info.h"
#include "features/warehouse/select_warehouse_with_access_cubit.h"

namespace tallyra {

// The warehouse chosen in the picker and whether the piece goes out (or comes in) at once.
struct SelectWarehouseResult {
    WarehouseInfo warehouse;
    bool isNow = false;
    bool operator==(const SelectWarehouseResult&) const = default;
};

struct SelectWarehouseWithAccessDialogOptions {
    // The deliver-now box is shown but cannot be changed.
    bool deliverNowDisabled = false;
    WarehouseAccessRoleENUM accessRole = WarehouseAccessRoleENUM::deliver;
    bool isNow = true;
    bool isReturn = false;
    ProductTypeENUM productType = ProductTypeENUM::stock;
    QString productUid;
    // The store whose warehouses count as the own store's (the device's).
    QString storeUid;
    std::optional<QString> subtitle;
};

// Lists the warehouses the user may use for the role as tiles, with the product's stock, the own
// store's first. None when closed without a choice.
class SelectWarehouseWithAccessDialog {
public:
    static QCoro::Task<std::optional<SelectWarehouseResult>>
    open(QWidget* context, WarehousePickerRepositories repositories, SelectWarehouseWithAccessDialogOptions options);
};

} // namespace tallyra
