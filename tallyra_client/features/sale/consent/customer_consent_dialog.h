#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"
#include "features/sale/consent/customer_consent_cubit.h"

class QWidget;

namespace tallyra {

// Asks the customer of the order to consent to a recurring payment and waits while they answer
// outside the program. Completes with true when every line is accepted, false when the seller
// closed it first.
class CustomerConsentDialog {
public:
    static QCoro::Task<bool> open(QWidget* context, Order order, CustomerConsentBackend backend, QString tenantUid);
};

} // namespace tallyra
