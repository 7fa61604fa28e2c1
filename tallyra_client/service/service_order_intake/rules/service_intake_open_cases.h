#pragma once

#include <QList>
#include <QString>

#include "data/models/service/service_order.h"

namespace tallyra {

// The serial numbers to look up for open service orders before a new one is registered: the
// typed lookup text when the sale lookup would search it as a serial number, then the others;
// only those of at least 4 characters once trimmed, each once whatever its case, trimmed, in the
// form first met.
QList<QString> serviceIntakeSerialsToCheck(const QString& typedLookupText, const QList<QString>& otherSerials);

// The service orders neither complete nor cancelled that carry the serial number, in any case and
// with spaces around it: as a serial number or IMEI answer, or as a part's serial number or
// removed serial number.
QList<ServiceOrder> serviceIntakeOpenCasesForSerial(const QString& serial, const QList<ServiceOrder>& serviceOrders);

} // namespace tallyra
