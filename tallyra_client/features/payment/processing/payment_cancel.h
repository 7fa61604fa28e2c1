#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class PaymentProcessingCubit;
struct Settlement;

// The seller cancels a running settlement: a payment on the customer's payment page is asked
// about first and is never escalated to a forced deletion.
QCoro::Task<void> onCancelPayment(QWidget* context, const Settlement& settlement,
                                  std::shared_ptr<PaymentProcessingCubit> processing);

} // namespace tallyra
