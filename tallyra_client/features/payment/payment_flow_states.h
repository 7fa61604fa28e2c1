#pragma once

// The steps of the payment dialog as values; the flow keeps them as a stack.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "data/models/order/order.h"
#include "data/models/order/order_status.h"
#include "data/models/payment/order_payment_method.h"
#include "data/models/payment/payment_method_parameter.h"
#include "data/models/payment/settlement.h"
#include "data/models/receipt/order_receipt_task.h"

namespace tallyra {

// What an amount input hands to processing: the entered parameters, the amount in hundredths (none:
// the rest of what is to pay; 0 is a real amount, a cash rest that rounds to nothing) and the chosen
// agreement.
struct PaymentInputArgs {
    QList<QPair<PaymentMethodParameter, QString>> params;
    std::optional<qint64> amountToSettle;
    std::optional<QString> tenantPaymentMethodAgreementUid;
    bool operator==(const PaymentInputArgs&) const = default;
};

struct PaymentFlowOrderStatusesState {
    OrderStatus orderStatus;
    bool operator==(const PaymentFlowOrderStatusesState&) const = default;
};

struct PaymentFlowUsePrePaymentsState {
    bool continueAfterRestRefund = false;
    int refundRound = 0;
    bool operator==(const PaymentFlowUsePrePaymentsState&) const = default;
};

struct PaymentFlowUseAuthorizedPaymentState {
    bool operator==(const PaymentFlowUseAuthorizedPaymentState&) const = default;
};

struct PaymentFlowSelectPaymentMethodState {
    bool operator==(const PaymentFlowSelectPaymentMethodState&) const = default;
};

struct PaymentFlowPaymentMethodInputState {
    OrderPaymentMethod paymentMethod;
    // A fixed amount; negative for a refund.
    std::optional<qint64> amount;
    bool operator==(const PaymentFlowPaymentMethodInputState&) const = default;
};

struct PaymentFlowProcessPaymentState {
    std::optional<OrderPaymentMethod> paymentMethod;
    std::optional<PaymentInputArgs> inputArgs;
    // An existing settlement to follow.
    std::optional<Settlement> settlement;
    std::optional<QString> refundedPrePaymentSettlementUid;
    bool operator==(const PaymentFlowProcessPaymentState&) const = default;
};

struct PaymentFlowOrderReceiptTasksState {
    Order order;
    std::optional<Settlement> settlement;
    QList<BasicOrderReceiptTask> unfinishedTasks;
    bool operator==(const PaymentFlowOrderReceiptTasksState&) const = default;
};

struct PaymentFlowSettlementCompletedState {
    Order order;
    std::optional<Settlement> settlement;
    bool operator==(const PaymentFlowSettlementCompletedState&) const = default;
};

struct PaymentFlowPrePaymentSettlementCompletedState {
    Order order;
    std::optional<Settlement> settlement;
    bool operator==(const PaymentFlowPrePaymentSettlementCompletedState&) const = default;
};

// Two error steps are equal when they hold the same message and the same retry object.
struct PaymentFlowErrorState {
    QString message;
    std::shared_ptr<const std::function<void()>> onRetry;
    void retry() const
    {
        if (onRetry && *onRetry)
            (*onRetry)();
    }
    bool operator==(const PaymentFlowErrorState&) const = default;
};

struct PaymentFlowExitedState {
    bool isOrderSettleStateComplete = false;
    bool openDeliverDialog = false;
    bool keepOrderOpen = false;
    bool operator==(const PaymentFlowExitedState&) const = default;
};

using PaymentFlowState =
    std::variant<PaymentFlowOrderStatusesState, PaymentFlowUsePrePaymentsState, PaymentFlowUseAuthorizedPaymentState,
                 PaymentFlowSelectPaymentMethodState, PaymentFlowPaymentMethodInputState,
                 PaymentFlowProcessPaymentState, PaymentFlowOrderReceiptTasksState, PaymentFlowSettlementCompletedState,
                 PaymentFlowPrePaymentSettlementCompletedState, PaymentFlowErrorState, PaymentFlowExitedState>;

// The key of the page that shows a step: a page lives while its key stays the same.
QString paymentFlowPageKey(const PaymentFlowState& state);

} // namespace tallyra
