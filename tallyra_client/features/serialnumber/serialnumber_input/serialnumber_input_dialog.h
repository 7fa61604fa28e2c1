#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/serialnumber/serialnumber_input/serialnumber_input_cubit.h"

namespace tallyra {

struct SingleSerialnumberInputArgs;

struct SerialnumberInputDialogOptions {
    AvailabilityTypeENUM availabilityType = AvailabilityTypeENUM::deliver;
    QString productName;
    QString productUid;
    ValidationENUM validation = ValidationENUM::always;
    // The warehouse checked; none: the default warehouse of the device's store.
    std::optional<QString> warehouseUid;
    // A view under the confirm button.
    std::function<QWidget*()> bottomBuilder;
    QString helperText;
    QString initialValue;
    // Runs first on every submit; true takes the entry away from the dialog.
    std::function<QCoro::Task<bool>(QWidget* context, QString text)> onSubmittedAndMaybeCancelSerialnumber;
    std::optional<QString> serialnumberToCompareWith;
    // Shows the reserve check box, starting at this reserve value.
    std::optional<bool> showReserveStockOption;
    // Lets the user choose the warehouse among those of the device's store they may use.
    bool showWarehouseSelection = false;
    bool skipAvailabilityCheck = false;
    QStringList unavailableSerialnumbers;
};

// Asks for the serial number of one piece and checks it as the options say. None when dismissed.
class SerialnumberInputDialog {
public:
    static QCoro::Task<std::optional<SerialnumberInputDialogResult>>
    open(QWidget* context, WarehouseRepository warehouses, SerialnumberInputDialogOptions options);
    // Always validated, as a request of the serial number service asks.
    static QCoro::Task<std::optional<SerialnumberInputDialogResult>>
    openWithArgs(QWidget* context, WarehouseRepository warehouses, SingleSerialnumberInputArgs args);
};

} // namespace tallyra
