#pragma once

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/payment/settlement.h"

class QWidget;

namespace tallyra {

class GlobalDialog;

// Why the payment dialog cannot be closed now; closing it leaves the payment as it was.
class PaymentCloseWarningDialog {
public:
    static QCoro::Task<void> open(const QWidget* context);
    static GlobalDialog* build();
};

// The choice of the pre-payment to refund when an order has several.
class SelectPrePaymentSettlementDialog {
public:
    static QCoro::Task<std::optional<Settlement>> open(const QWidget* context, QList<Settlement> settlements);
};

} // namespace tallyra
