/*
 * Keeps the payment dialog's steps as one list, which is the cubit's whole state and what the
 * dialog's pages are built from. The handlers take what a step reports, and replaceStack()
 * publishes a new list as a whole. Payment data and options are read from the session, while the
 * refund of a pre-payment's rest is tracked in private members beside the list. Handlers that
 * return a task can suspend, so the stack may have changed by the time they resume.
 */
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/write_ways.h"
#include "features/payment/payment_flow_states.h"
#include "features/payment/payment_session_repository.h"

namespace tallyra {

// Unset is not the same as false here: a caller can leave a flag open, while
// PaymentFlowExitedState holds plain bools, so a value must be settled for an open flag before
// that state is made.
struct PaymentFlowExitArgs {
    std::optional<bool> isOrderSettleStateComplete;
    std::optional<bool> openDeliverDialog;
    std::optional<bool> keepOrderOpen;
    bool operator==(const PaymentFlowExitArgs&) const = default;
};

struct PaymentFlowResetArgs {
    std::optional<bool> isInvoicePaymentSettlementComplete;
    std::optional<bool> isPrePaymentSettlementComplete;
    std::optional<bool> keepOrderOpen;
    std::optional<bool> openDeliverDialog;
};

// The steps of a payment as a stack, bottom first; the top is the visible step. The flow ends with
// a single exit state.
class PaymentFlowCubit : public PaymentSessionCubit<QList<PaymentFlowState>> {
public:
    // Chooses the first step at once from what the session holds.
    static std::shared_ptr<PaymentFlowCubit> create(std::shared_ptr<PaymentSessionRepository> session);

    // Refers to the live state. Copy it before calling a handler if the old steps are still
    // needed, since an emit may replace them.
    const QList<PaymentFlowState>& stack() const { return state(); }
    const PaymentDialogOptions& options() const { return session().paymentData().options; }

    void pushState(PaymentFlowState next);
    void popState();

    void onInit(bool ignoreOrderStatuses = false);
    void onIgnoreOrderStatusesAndContinue();
    void onUseAuthorizedPaymentSelected();
    // The settlement is taken by value: a coroutine's arguments live in its frame, so a reference
    // could outlive the caller's object once the task suspends.
    QCoro::Task<void> onAuthorizedPaymentUsed(std::optional<Settlement> settlement);
    QCoro::Task<void> onBackFromAuthorizedPaymentStep();
    bool canGoBackFromAuthorizedPaymentStep() const;
    QCoro::Task<void> onOpenPaymentMethods();
    void onValidPaymentMethodSelected(OrderPaymentMethod method, std::optional<qint64> amount = std::nullopt);
    void onValidPaymentMethodInputSubmitted(PaymentInputArgs inputArgs, OrderPaymentMethod method);
    void onCancelPaymentMethodInput();
    void onPrePaymentRestRefundMethodSelected(OrderPaymentMethod method, QList<PrePaymentRefundPart> parts);
    void onSettlementCompleted(Settlement settlement);
    void onPrePaymentSettlementCompleted(Settlement settlement);
    QCoro::Task<void> onSettlementCanceled(std::optional<bool> isInvoicePaymentSettlementComplete = std::nullopt);
    QCoro::Task<void> onRetryFailedTasks();
    void onIgnoreFailedTasks();
    void close() override;
    QCoro::Task<void> onResetOrExitPaymentFlow(PaymentFlowResetArgs args = {});
    QCoro::Task<void> onExitPaymentFlow(PaymentFlowExitArgs args = {});
    QCoro::Task<void> onClosePaymentFlow();

    // While set, exits do nothing (a service order is being handed out).
    void setExitBlocked(bool value) { m_exitBlocked = value; }
    bool exitBlocked() const { return m_exitBlocked; }
    // Derived from the remaining parts, so there is no separate flag to keep in step; emptying the
    // list is what ends the run.
    bool isRestRefundRunning() const { return !m_restRefundParts.isEmpty(); }
    const QList<PrePaymentRefundPart>& restRefundParts() const { return m_restRefundParts; }
    // PaymentFlowUsePrePaymentsState carries a round number as well, which makes two such states
    // from different rounds unequal.
    int refundRound() const { return m_refundRound; }

private:
    // Private, so outside code gets a cubit from create(), with its first step chosen and already
    // owned by a shared_ptr.
    explicit PaymentFlowCubit(std::shared_ptr<PaymentSessionRepository> session);

    // Pages are matched by key, so going from steps A, B to A, C leaves A's page alone as long as
    // its key is unchanged.
    void replaceStack(QList<PaymentFlowState> next) { emit(std::move(next)); }
    void startNextRefundPart();
    void stopRestRefund();
    std::optional<Settlement> lastSettlement() const;
    // Reads the retried tasks while a retry whose answer was lost may still land.
    void lookForRetriedTasks(QString receiptUid, QList<BasicOrderReceiptTask> before);
    QCoro::Task<void> finishRetriedTasks(QString receiptUid, QList<BasicOrderReceiptTask> tasks);

    bool m_exitBlocked = false;
    bool m_completionInHand = false;
    QList<PrePaymentRefundPart> m_restRefundParts;
    std::optional<OrderPaymentMethod> m_restRefundMethod;
    QList<QPair<PaymentMethodParameter, QString>> m_restRefundParameters;
    int m_refundRound = 0;
    // A set, so a settlement uid inserted twice is still held once.
    QSet<QString> m_completedRefundSettlementUids;
    LandingLook m_landingLook;
};

} // namespace tallyra
