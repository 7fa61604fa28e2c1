#pragma once

// The snapshot of one payment session and the amount rules over it. Amounts in hundredths;
// amounts paid back are negative.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "data/models/order/order_status.h"
#include "data/models/payment/order_payment_method_list_response.h"
#include "features/openers/payment_dialog_options.h"

namespace tallyra {

struct GlobalOrderTotalsValues;

struct PrePaymentUsage {
    qint64 unusedPrePayment = 0;
    qint64 remainingToPay = 0;
    qint64 orderRemaining = 0;

    // What is left of the pre-payment once the whole order is paid from it.
    qint64 restToRefund() const;
    // The rest of the order can still absorb the pre-payment later.
    bool canChooseFreely() const;
    bool operator==(const PrePaymentUsage&) const = default;
};

bool mustUsePrePaymentFirst(bool isOrderItemsPayment, const PrePaymentUsage& usage);

struct AuthorizedPaymentUsage {
    qint64 reservationsLeft = 0;
    qint64 remainingToPay = 0;
    qint64 orderRemaining = 0;
    bool operator==(const AuthorizedPaymentUsage&) const = default;
};

struct PrePaymentRefundPart {
    QString settlementUid;
    qint64 amount = 0;
    bool operator==(const PrePaymentRefundPart&) const = default;
};

// A completed pre-payment settlement to pay back from, its amount taken as positive.
struct PrePaymentRefundSource {
    qint64 amount = 0;
    QString settlementUid;
};

// Splits a rest refund over the pre-payments, latest first.
QList<PrePaymentRefundPart> splitPrePaymentRestRefund(const QList<PrePaymentRefundSource>& settlements, qint64 amount);
qint64 totalAmount(const QList<PrePaymentRefundPart>& parts);

struct PaymentData {
    PaymentDialogOptions options;
    std::optional<Order> order;
    std::optional<OrderStatus> orderStatus;
    std::optional<ReceiptResponse> orderReceipt;
    std::optional<OrderPaymentMethodListResponse> paymentMethods;
    std::optional<Customer> customer;
    std::optional<CustomerContact> customerContact;
    bool isSettlementInProgress = false;
    qint64 loyaltyPointsBalanceOnOrder = 0;
    QList<BasicOrderReceiptTask> orderReceiptTasks;
    QSet<QString> refusedAuthorizedSettlementUids;
    bool hasCaptureInDoubt = false;
    QList<Order> linkedOrders;

    PaymentData withoutOrderReceipt() const;

    // ---- Kinds of payment
    bool isPrePaymentAny() const;
    bool hasInvoiceSettlementToPay() const { return options.invoiceSettlement.has_value(); }
    // What is left to pay of the invoice: its balance on the session's order, read again after each
    // payment, else on the settlement the dialog was opened with; 0 for no invoice payment.
    qint64 invoiceBalanceToPay() const;
    bool isOrderItemsPayment() const { return options.hasChosenItems(); }

    // The receipt's settlement totals, else the order's (zero without an order).
    OrderSettlementTotals settlementTotals() const;

    // ---- Amounts
    qint64 getTotalRemainingAmount(const OrderPaymentMethod& method) const;
    qint64 initialAmountToSettleValue(const OrderPaymentMethod& method,
                                      std::optional<qint64> maxAmount = std::nullopt) const;
    bool hasMaxAmountToSettle(const OrderPaymentMethod& method) const;
    bool allowZeroAmount(const OrderPaymentMethod& method) const;
    bool canChooseAgreement(const OrderPaymentMethod& method) const;
    bool minimumPaymentAmountIsSettled(const OrderPaymentMethod& method) const;
    qint64 grandTotal() const;

    // ---- State
    OrderSettleStateENUM settleState() const;
    bool blocksClosing() const;

    // ---- Pre-payments and reservations
    bool hasRemainingPrePaymentAmountToSettle() const;
    // Needs a loaded order.
    PrePaymentUsage prePaymentUsage() const;
    QList<Settlement> usableReservations() const;
    std::optional<AuthorizedPaymentUsage> authorizedPaymentUsage() const;

    // ---- Others
    std::optional<QString> lastReceiptUidOnOrder() const;
    bool hasLoyaltyPointsProgram() const;
    bool allTasksComplete() const;
    QList<BasicOrderReceiptTask> unfinishedTasks() const;
    QList<QString> openOrderItemUids() const;
    QList<OrderItem> orderItems() const;
    // The settlements of the receipt, else of the order.
    QList<Settlement> settlements() const;
    GlobalOrderTotalsValues totalsValues() const;

    bool operator==(const PaymentData&) const = default;
};

} // namespace tallyra
