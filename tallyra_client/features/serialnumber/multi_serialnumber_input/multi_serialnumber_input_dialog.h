#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_cubit.h"

namespace tallyra {

struct MultiSerialnumberInputDialogOptions {
    AvailabilityTypeENUM availabilityType = AvailabilityTypeENUM::deliver;
    QString productUid;
    // The list to start with.
    QStringList serialnumbers;
    QString storeUid;
    // The dialog's title.
    QString productName;
    QString warehouseUid;
    // Pieces in hundredths; none for any number.
    std::optional<qint64> expectedQuantity;
    bool skipAvailabilityCheck = false;
};

// Collects several serial numbers of one line, newest first, each checked against the warehouse.
// None when dismissed.
class MultiSerialnumberInputDialog {
public:
    static QCoro::Task<std::optional<MultiSerialnumberInputDialogResult>>
    open(QWidget* context, WarehouseRepository warehouses, MultiSerialnumberInputDialogOptions options);
    // "Confirm (2 pcs)", or "Confirm (2/3 pcs)" with three pieces expected.
    static QString confirmLabel(qsizetype count, std::optional<qint64> expectedQuantity);
};

} // namespace tallyra
