#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"

namespace tallyra {

class WarehouseRepository;

// Asks the backend whether the serial number fits the direction in the warehouse: none when it
// does, else the text to show. An empty warehouse is refused without a call; the store is the
// device's when none is given. Never throws.
QCoro::Task<std::optional<QString>> serialnumberAvailabilityRefusal(AvailabilityTypeENUM availabilityType,
                                                                    QString productUid, QString serialnumber,
                                                                    std::optional<QString> storeUid,
                                                                    const WarehouseRepository& warehouses,
                                                                    QString warehouseUid);

// The text of a failed availability check: the backend's two serial refusals by direction,
// everything else as its user text.
QString availabilityErrorText(const std::exception_ptr& error, AvailabilityTypeENUM availabilityType);

// The serial number, trimmed and lower-cased, equals an entry of the list treated the same way.
bool serialnumberIsUnavailable(const QString& serialnumber, const QStringList& unavailable);

} // namespace tallyra
