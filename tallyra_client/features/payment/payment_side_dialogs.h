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

struct PaymentData;

// Why the payment dialog cannot be closed now.
enum class PaymentCloseBlock {
    // A payment runs on the terminal or gateway, or its create may still land.
    paymentRunning,
    // A capture of a reserved web payment has an unknown outcome.
    captureInDoubt,
    // Part of the order (or receipt) is paid.
    partiallySettled,
};

PaymentCloseBlock paymentCloseBlockOf(const PaymentData& data);

// Why the payment dialog cannot be closed now; closing it leaves the payment as it was.
class PaymentCloseWarningDialog {
public:
    static QCoro::Task<void> open(const QWidget* context,
                                  PaymentCloseBlock reason = PaymentCloseBlock::partiallySettled);
    static GlobalDialog* build(PaymentCloseBlock reason = PaymentCloseBlock::partiallySettled);
};

// The choice of the pre-payment to refund when an order has several.
class SelectPrePaymentSettlementDialog {
public:
    static QCoro::Task<std::optional<Settlement>> open(const QWidget* context, QList<Settlement> settlements);
};

} // namespace tallyra
