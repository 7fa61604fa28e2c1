#pragma once

// What starts a payment and what the payment dialog ends with.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/order/order.h"
#include "data/models/order/order_item.h"
#include "data/models/payment/order_payment_method.h"
#include "data/models/payment/settlement.h"
#include "data/models/receipt/receipt_response.h"

namespace tallyra {

enum class PaymentTypeENUM { openOrder, invoicePayment, prePayment, prePaymentRefund, unlinkedPayment };

// The payer of a payment order made for the purpose.
struct UnlinkedPaymentInfo {
    QString reference;
    Customer customer;
    std::optional<CustomerContact> contact;
    bool operator==(const UnlinkedPaymentInfo&) const = default;
};

// The caller's action that puts a customer on the sale. Two options hold the same action when they
// hold the same object.
using PaymentAddCustomerAction = std::shared_ptr<const std::function<QCoro::Task<void>()>>;

struct PaymentDialogOptions {
    PaymentTypeENUM type = PaymentTypeENUM::openOrder;
    std::optional<Settlement> invoiceSettlement;
    std::optional<OrderPaymentMethod> preselectedPaymentMethod;
    PaymentAddCustomerAction onAddCustomer;
    std::optional<Order> order;
    // Pay only these lines; an empty list counts as none.
    std::optional<QList<OrderItem>> orderItems;
    std::optional<ReceiptResponse> orderReceipt;
    std::optional<Settlement> prePaymentSettlement;
    std::optional<UnlinkedPaymentInfo> unlinkedPaymentInfo;
    // Hundredths.
    std::optional<qint64> amount;

    // The chosen lines, empty when the whole order is paid.
    QList<OrderItem> chosenItems() const { return orderItems.value_or(QList<OrderItem>{}); }
    bool hasChosenItems() const { return orderItems && !orderItems->isEmpty(); }

    bool operator==(const PaymentDialogOptions& o) const;
};

// How the payment dialog ended; the dialog gives none when it was closed another way.
struct OrderPaymentModalResult {
    bool isOrderSettleStateComplete = false;
    bool openDeliverDialog = false;
    bool keepOrderOpen = false;
    bool operator==(const OrderPaymentModalResult&) const = default;
};

} // namespace tallyra
