#pragma once

// How a case's intake answers read as text, and which of them name its unit.

#include <QList>
#include <QString>

#include "data/models/service/service_form.h"

namespace tallyra {

struct ServiceOrder;

// The serial number and IMEI answers that are not empty, in their order.
QList<ServiceOrderFormValue> serviceOrderUnitAnswers(const ServiceOrder& serviceOrder);
// The chosen values joined with ", ", else the trimmed value.
QString serviceOrderAnswerText(const ServiceOrderFormValue& value);
// "Label: answer".
QString serviceOrderAnswerLine(const ServiceOrderFormValue& value);

} // namespace tallyra
