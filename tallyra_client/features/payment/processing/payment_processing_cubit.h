#pragma once

// Creates one settlement of a payment and follows it on the terminal or gateway until it ends:
// polling, cancellation with a forced deletion, and the reads after the end.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/time/clock.h"
#include "data/models/payment/settlement_requests.h"
#include "features/payment/payment_flow_states.h"
#include "features/payment/payment_session_repository.h"

namespace tallyra {

class OrderRepository;
class ReceiptRepository;

// The backend calls of the processing step; the repositories' by default, fakes in tests.
struct PaymentProcessingBackend {
    std::function<QCoro::Task<Settlement>(OrderSettlementCreate create, QString orderUid, QString storeUid,
                                          QString tenantUid)>
        createOrderSettlement;
    std::function<QCoro::Task<Settlement>(SettlementCreate create, QString receiptUid, QString storeUid,
                                          QString tenantUid)>
        createSettlementOnReceipt;
    std::function<QCoro::Task<Order>(OrderSettlementCreate create, QString orderUid, QString settlementUid,
                                     QString storeUid, QString tenantUid)>
        createPaymentForSettlement;
    std::function<QCoro::Task<Settlement>(SettlementCreate create, QString orderUid, QString storeUid,
                                          QString tenantUid)>
        createOrderPrePaymentSettlement;
    std::function<QCoro::Task<Settlement>(SettlementRefundCreate refund, QString orderUid, QString storeUid,
                                          QString tenantUid)>
        createOrderPrePaymentRefundSettlement;
    std::function<QCoro::Task<Settlement>(std::optional<bool> checkStatus, QString orderUid, QString settlementUid,
                                          QString storeUid, QString tenantUid)>
        getOrderSettlement;
    std::function<QCoro::Task<Settlement>(std::optional<bool> checkStatus, QString receiptUid, QString settlementUid,
                                          QString storeUid, QString tenantUid)>
        getSettlementOnReceipt;
    std::function<QCoro::Task<void>(QString orderUid, QString settlementUid, QString storeUid, QString tenantUid,
                                    bool forceDelete)>
        deleteOrderSettlement;
    std::function<QCoro::Task<void>(QString receiptUid, QString settlementUid, QString storeUid, QString tenantUid,
                                    bool forceDelete)>
        deleteSettlementOnReceipt;
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;
    // The store's order, created since the given time, that holds the settlement of that uid; none
    // when the search finds none. Finds the payment order of an invoice payment whose answer was lost.
    std::function<QCoro::Task<std::optional<Order>>(QString settlementUid, QString storeUid, QDateTime createdFrom,
                                                    QString tenantUid)>
        findOrderWithSettlement;
    std::function<QString()> tenantUid;
    // A fresh version 4 UUID for a settlement the client creates.
    std::function<QString()> newSettlementUid;

    // The repositories outlive the backend (the root context holds them).
    static PaymentProcessingBackend of(const OrderRepository& orders, const ReceiptRepository& receipts);
};

struct PaymentProcessingState {
    AsyncData<Order> order;
    AsyncData<Settlement> settlement;
    AsyncState<> pollingState;
    AsyncState<> cancelSettlementState;
    AsyncState<> settlementCompleteOrCancelledRefreshOrderState;
    AsyncState<> orderReceiptTasksState;
    bool isInvoicePayment = false;
    // One-shot: lives for the one publication that carries it.
    bool canForceDelete = false;
    bool orderIsNotOpen = false;
    int settlementCancelAttempts = 0;
    // The answer to a create was lost, and the order read back does not hold it (yet).
    bool createAnswerLost = false;
    // That create may still land: the order is read again, and nothing but a retry of the same
    // create is offered until it lands or its time has passed.
    bool createMayStillLand = false;
    // The seller cancelled while the create had no answer: whatever of it lands is deleted at once.
    bool cancelRequested = false;
    // Cancelled before the create landed, and its time to land has passed: nothing was paid.
    bool cancelledBeforeLanding = false;

    bool isSettlementInProgress() const;
    // The terminal's texts without the QR code messages, each text once (the first wins).
    QList<PaymentMessage> paymentDisplayMessages() const;
    bool operator==(const PaymentProcessingState&) const = default;
};

// What the step was given: a method with its input, or a settlement to follow.
struct PaymentProcessingInput {
    std::optional<OrderPaymentMethod> paymentMethod;
    std::optional<PaymentInputArgs> inputArgs;
    std::optional<Settlement> settlement;
    std::optional<QString> refundedPrePaymentSettlementUid;

    static PaymentProcessingInput of(const PaymentFlowProcessPaymentState& step);
};

class PaymentProcessingCubit : public PaymentSessionCubit<PaymentProcessingState> {
public:
    static constexpr int kPollMs = 3000;
    static constexpr int kProviderCheckEvery = 10;
    static constexpr int kForceDeleteOfferMs = 4000;
    // How long before the first attempt the search for a landed payment order starts.
    static constexpr int kPaymentOrderSearchLeadSeconds = 600;

    // Starts at once.
    static std::shared_ptr<PaymentProcessingCubit> create(std::shared_ptr<PaymentSessionRepository> session,
                                                          PaymentProcessingBackend backend,
                                                          PaymentProcessingInput input);

    void onRetryInit();
    QCoro::Task<void> onCheckForSettlementStatus(bool checkPaymentStatus = false);
    QCoro::Task<void> onUserCanceledPayment(bool forceDelete, bool escalateToForceDelete = true);
    // Whether the seller may cancel a create that has no answer yet (in flight, or its answer lost
    // while it may still land).
    bool canCancelUnanswered() const;
    void close() override;

    // The uid every create of this step sends.
    const QString& settlementUidOfCreate() const { return m_createUid; }
    bool isPolling() const { return m_pollTimer.isActive(); }
    bool isForceDeleteTimerRunning() const { return m_forceDeleteTimer.isActive(); }

private:
    PaymentProcessingCubit(std::shared_ptr<PaymentSessionRepository> session, PaymentProcessingBackend backend,
                           PaymentProcessingInput input);

    struct Created {
        Order order;
        std::optional<Settlement> settlement;
    };

    void publish(const std::function<void(PaymentProcessingState&)>& change);
    QCoro::Task<void> onInit();
    QCoro::Task<void> onProcessPayment();
    void onProcessExistingSettlement();
    QCoro::Task<Created> processOpenOrderSettlement();
    QCoro::Task<Created> processInvoicePaymentSettlement();
    QCoro::Task<Created> processPrePaymentSettlement();
    QCoro::Task<Created> processPrePaymentRefundSettlement();
    QCoro::Task<Settlement> createSettlement(const Order& order);
    // Runs a create; a refusal of the uid as a duplicate reads the settlement of the earlier attempt.
    QCoro::Task<Settlement> createOrFollow(std::function<QCoro::Task<Settlement>()> create);
    QCoro::Task<Order> getOrder();
    QCoro::Task<Settlement> getSettlement(std::optional<bool> checkPaymentStatus, QString settlementUid);
    QCoro::Task<QList<BasicOrderReceiptTask>> tryGetOrderReceiptTasks(QString receiptUid);
    QCoro::Task<void> onSettlementCompleteOrCancelled(Settlement settlement);
    bool checkIfSettlementIsCompleteOrCancelled(const Settlement& settlement);
    void startStatusPolling();
    void cancelStatusPolling(bool cancelForceDeleteTimer = false);
    QCoro::Task<void> onPollTick();
    // After a create whose outcome is unknown: reads the order back and follows the settlement
    // it holds; else says the answer was lost and looks again while the create may still land.
    QCoro::Task<void> lookForLandedCreate(QString failureText);
    // The settlement of this step's create (or another running one) that the order read back
    // holds, followed as if it were the create's answer; false when it holds none.
    QCoro::Task<bool> followLandedCreate();
    // The create has no answer: reads what the order holds of it and cancels that; else every
    // later sight of it cancels it.
    QCoro::Task<void> cancelUnanswered();
    // A settlement of this step's create was taken up; a cancel asked for before is carried out.
    void onCreateLanded();
    void logFailure(const std::exception_ptr& failure) const;

    QString orderUid() const;
    QString storeUid() const;
    std::optional<QString> receiptUid() const;
    QList<SettlementParameterRequest> parameters(bool keepEmpty) const;
    std::optional<qint64> amountToSettle() const;

    PaymentProcessingBackend m_backend;
    PaymentProcessingInput m_input;
    QString m_createUid;
    // When the create of that uid was first sent.
    std::optional<QDateTime> m_createSentAt;
    TimerHandle m_pollTimer;
    // The next look for a create that may still land.
    TimerHandle m_lookTimer;
    // A look started before the newest retry publishes nothing.
    quint64 m_lookGeneration = 0;
    TimerHandle m_forceDeleteTimer;
    int m_tick = 0;
    // Checks started before the newest one, or before the end, publish nothing.
    quint64 m_checkGeneration = 0;
    // A settlement of the create was taken up (from its answer or the order): a later answer of
    // the same create publishes nothing.
    bool m_landed = false;
};

} // namespace tallyra
