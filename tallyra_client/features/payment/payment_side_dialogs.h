#pragma once

#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order_item.h"
#include "data/models/payment/settlement.h"

class QWidget;

namespace tallyra {

class GlobalDialog;
class SaleCubit;

// The lines to pay that still lack their serial numbers; a row opens the line's serial number, and
// the dialog closes itself once none is missing.
class OrderItemsMissingSerialNumberDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale, QList<OrderItem> orderItems);
};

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
