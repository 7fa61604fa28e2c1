#pragma once

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"

class QWidget;

namespace tallyra {

struct ExistingCustomersFound;

// Lists the customers a duplicate search found. The user may go on only where the tenant does not
// enforce the check for the field; true when the user chose to go on.
QCoro::Task<bool> openExistingCustomersFoundDialog(const QWidget* context, CustomerTypeENUM formType,
                                                   ExistingCustomersFound found, bool canCreate);

} // namespace tallyra
