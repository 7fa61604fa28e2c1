#include "features/payment/payment_flow_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/repository/write_ways.h"

namespace tallyra {

QString paymentFlowPageKey(const PaymentFlowState& state)
{
    const QString kind = QString::number(state.index());
    if (const auto* use = std::get_if<PaymentFlowUsePrePaymentsState>(&state))
        return kind + QStringLiteral(":%1:%2").arg(use->continueAfterRestRefund).arg(use->refundRound);
    if (const auto* process = std::get_if<PaymentFlowProcessPaymentState>(&state))
        return kind + QLatin1Char(':') + process->refundedPrePaymentSettlementUid.value_or(QString());
    return kind;
}

namespace {

// The statuses count for this payment: any, when the whole order is paid; else those that name
// a chosen line or its delivery.
bool hasRelevantStatuses(const PaymentData& data)
{
    if (!data.orderStatus || !data.orderStatus->hasAnyStatuses())
        return false;
    if (!data.isOrderItemsPayment())
        return true;
    for (const OrderItem& line : data.options.chosenItems()) {
        for (const OrderItemStatus& s : data.orderStatus->orderItems)
            if (s.orderItemUid == line.orderItemUid)
                return true;
        for (const OrderDeliveryStatus& s : data.orderStatus->deliveries)
            if (s.orderDeliveryUid == line.deliveryUid)
                return true;
    }
    return false;
}

} // namespace

PaymentFlowCubit::PaymentFlowCubit(std::shared_ptr<PaymentSessionRepository> session)
    : PaymentSessionCubit(std::move(session), {})
{}

std::shared_ptr<PaymentFlowCubit> PaymentFlowCubit::create(std::shared_ptr<PaymentSessionRepository> session)
{
    std::shared_ptr<PaymentFlowCubit> cubit(new PaymentFlowCubit(std::move(session)));
    cubit->onInit();
    return cubit;
}

void PaymentFlowCubit::pushState(PaymentFlowState next)
{
    QList<PaymentFlowState> stack = state();
    stack.append(std::move(next));
    emit(std::move(stack));
}

void PaymentFlowCubit::popState()
{
    if (state().size() < 2)
        return;
    QList<PaymentFlowState> stack = state();
    stack.removeLast();
    emit(std::move(stack));
}

void PaymentFlowCubit::onInit(bool ignoreOrderStatuses)
{
    const PaymentData& data = session().paymentData();
    if (!ignoreOrderStatuses && hasRelevantStatuses(data)) {
        pushState(PaymentFlowOrderStatusesState{*data.orderStatus});
        return;
    }
    if (data.options.type == PaymentTypeENUM::openOrder && data.hasRemainingPrePaymentAmountToSettle()) {
        const PrePaymentUsage usage = data.prePaymentUsage();
        if (mustUsePrePaymentFirst(data.isOrderItemsPayment(), usage)
            && (std::min(usage.unusedPrePayment, usage.remainingToPay) > 0 || usage.restToRefund() > 0)) {
            pushState(PaymentFlowUsePrePaymentsState{false, 0});
            return;
        }
    }
    if (const std::optional<Settlement>& inProgress = session().settlementInProgress()) {
        session().setSettlementInProgress(true);
        PaymentFlowProcessPaymentState process;
        process.settlement = *inProgress;
        pushState(process);
        return;
    }
    if (const std::optional<AuthorizedPaymentUsage> usage = data.authorizedPaymentUsage()) {
        if (!data.isOrderItemsPayment() || usage->remainingToPay >= usage->orderRemaining) {
            pushState(PaymentFlowUseAuthorizedPaymentState{});
            return;
        }
    }
    const std::optional<OrderPaymentMethod>& preselected = data.options.preselectedPaymentMethod;
    if (!preselected) {
        pushState(PaymentFlowSelectPaymentMethodState{});
        return;
    }
    if (!preselected->isCard() || data.canChooseAgreement(*preselected)) {
        pushState(PaymentFlowPaymentMethodInputState{*preselected, std::nullopt});
        return;
    }
    PaymentFlowProcessPaymentState process;
    process.paymentMethod = *preselected;
    process.inputArgs = PaymentInputArgs{{}, data.getTotalRemainingAmount(*preselected), std::nullopt};
    pushState(process);
}

void PaymentFlowCubit::onIgnoreOrderStatusesAndContinue() { onInit(true); }

void PaymentFlowCubit::onUseAuthorizedPaymentSelected() { pushState(PaymentFlowUseAuthorizedPaymentState{}); }

QCoro::Task<void> PaymentFlowCubit::onAuthorizedPaymentUsed(std::optional<Settlement> settlement)
{
    auto self = selfPtr(this);
    if (!settlement) {
        auto step1 = onOpenPaymentMethods();
        co_await std::move(step1);
    } else
        onSettlementCompleted(*settlement);
}

bool PaymentFlowCubit::canGoBackFromAuthorizedPaymentStep() const
{
    const QList<PaymentFlowState>& stack = state();
    const PaymentData& data = session().paymentData();
    return stack.size() >= 2 && std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(stack.last())
        && std::holds_alternative<PaymentFlowSelectPaymentMethodState>(stack.at(stack.size() - 2))
        && !data.isSettlementInProgress && !data.hasCaptureInDoubt;
}

QCoro::Task<void> PaymentFlowCubit::onBackFromAuthorizedPaymentStep()
{
    auto self = selfPtr(this);
    if (session().hasCaptureInDoubt())
        co_return;
    if (canGoBackFromAuthorizedPaymentStep())
        popState();
    else {
        auto step2 = onOpenPaymentMethods();
        co_await std::move(step2);
    }
}

QCoro::Task<void> PaymentFlowCubit::onOpenPaymentMethods()
{
    auto self = selfPtr(this);
    m_completionInHand = false;
    std::exception_ptr failure;
    try {
        auto step3 = session().getOrderPaymentMethods();
        [[maybe_unused]] const auto step3Result = co_await std::move(step3);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        replaceStack({PaymentFlowSelectPaymentMethodState{}});
        co_return;
    }
    std::weak_ptr<PaymentFlowCubit> weak = self;
    auto retry = std::make_shared<const std::function<void()>>([weak] {
        if (auto c = weak.lock())
            spawn(c->onOpenPaymentMethods(), QStringLiteral("PaymentFlowOpenMethods"));
    });
    replaceStack({PaymentFlowErrorState{exceptionMessage(failure), retry}});
}

void PaymentFlowCubit::onValidPaymentMethodSelected(OrderPaymentMethod method, std::optional<qint64> amount)
{
    const PaymentData& data = session().paymentData();
    const bool needsInput = method.hasParameters() || data.canChooseAgreement(method)
        || method.isCashWithVisibilityListed() || method.isCardWithVisibilityListed()
        || method.isExternalWithVisibilityListed() || method.paymentMethodCode == PaymentMethodCodeENUM::prePayment
        || method.paymentMethodCode == PaymentMethodCodeENUM::loyaltyPoints;
    if (needsInput) {
        pushState(PaymentFlowPaymentMethodInputState{std::move(method), std::nullopt});
        return;
    }
    PaymentFlowProcessPaymentState process;
    process.paymentMethod = std::move(method);
    if (amount)
        process.inputArgs = PaymentInputArgs{{}, *amount, std::nullopt};
    else
        process.inputArgs = PaymentInputArgs{};
    pushState(process);
}

void PaymentFlowCubit::onValidPaymentMethodInputSubmitted(PaymentInputArgs inputArgs, OrderPaymentMethod method)
{
    if (isRestRefundRunning()) {
        m_restRefundParameters = inputArgs.params;
        startNextRefundPart();
        return;
    }
    PaymentFlowProcessPaymentState process;
    process.paymentMethod = std::move(method);
    process.inputArgs = std::move(inputArgs);
    pushState(process);
}

void PaymentFlowCubit::onCancelPaymentMethodInput()
{
    if (isRestRefundRunning()) {
        stopRestRefund();
        return;
    }
    const PaymentData& data = session().paymentData();
    const std::optional<OrderPaymentMethod>& preselected = data.options.preselectedPaymentMethod;
    if (!preselected) {
        popState();
        return;
    }
    if (data.settleState() == OrderSettleStateENUM::inProgress) {
        replaceStack({PaymentFlowSelectPaymentMethodState{}});
        return;
    }
    if (!state().isEmpty()) {
        if (const auto* input = std::get_if<PaymentFlowPaymentMethodInputState>(&state().last());
            input && input->paymentMethod == *preselected) {
            replaceStack({PaymentFlowExitedState{false, false, false}});
            return;
        }
    }
    popState();
}

void PaymentFlowCubit::onPrePaymentRestRefundMethodSelected(OrderPaymentMethod method,
                                                            QList<PrePaymentRefundPart> parts)
{
    if (parts.isEmpty())
        return;
    const qint64 total = totalAmount(parts);
    m_restRefundMethod = method;
    m_restRefundParts = std::move(parts);
    m_completedRefundSettlementUids = {};
    pushState(PaymentFlowPaymentMethodInputState{std::move(method), -total});
}

void PaymentFlowCubit::startNextRefundPart()
{
    const PrePaymentRefundPart& part = m_restRefundParts.first();
    PaymentFlowProcessPaymentState process;
    process.paymentMethod = m_restRefundMethod;
    process.inputArgs = PaymentInputArgs{m_restRefundParameters, -part.amount, std::nullopt};
    process.refundedPrePaymentSettlementUid = part.settlementUid;
    pushState(process);
}

void PaymentFlowCubit::stopRestRefund()
{
    m_restRefundParts.clear();
    m_restRefundMethod.reset();
    m_restRefundParameters.clear();
    m_completedRefundSettlementUids = {};
    QList<PaymentFlowState> stack = state();
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (std::holds_alternative<PaymentFlowUsePrePaymentsState>(stack.at(i))) {
            stack.resize(i + 1);
            replaceStack(std::move(stack));
            return;
        }
    }
    popState();
}

std::optional<Settlement> PaymentFlowCubit::lastSettlement() const
{
    const QList<Settlement> settlements = session().paymentData().settlements();
    if (settlements.isEmpty())
        return std::nullopt;
    return settlements.last();
}

void PaymentFlowCubit::onSettlementCompleted(Settlement settlement)
{
    if (isRestRefundRunning()) {
        if (m_completedRefundSettlementUids.contains(settlement.settlementUid))
            return;
        m_completedRefundSettlementUids.insert(settlement.settlementUid);
        m_restRefundParts.removeFirst();
        if (!m_restRefundParts.isEmpty()) {
            popState();
            startNextRefundPart();
            return;
        }
        m_restRefundMethod.reset();
        m_restRefundParameters.clear();
        m_completedRefundSettlementUids = {};
        ++m_refundRound;
        replaceStack({PaymentFlowUsePrePaymentsState{true, m_refundRound}});
        return;
    }
    if (m_completionInHand)
        return;
    m_completionInHand = true;
    const PaymentData& data = session().paymentData();
    const Order order = data.order.value_or(Order{});
    if (!data.allTasksComplete()) {
        pushState(PaymentFlowOrderReceiptTasksState{order, settlement, data.unfinishedTasks()});
        return;
    }
    if (data.isPrePaymentAny())
        pushState(PaymentFlowPrePaymentSettlementCompletedState{order, settlement});
    else
        pushState(PaymentFlowSettlementCompletedState{order, settlement});
}

void PaymentFlowCubit::onPrePaymentSettlementCompleted(Settlement settlement)
{
    if (session().paymentData().settleState() == OrderSettleStateENUM::complete) {
        onSettlementCompleted(std::move(settlement));
        return;
    }
    m_completionInHand = false;
    replaceStack({});
    onInit();
}

QCoro::Task<void> PaymentFlowCubit::onSettlementCanceled(std::optional<bool> isInvoicePaymentSettlementComplete)
{
    auto self = selfPtr(this);
    if (isRestRefundRunning()) {
        stopRestRefund();
        co_return;
    }
    if (isInvoicePaymentSettlementComplete) {
        PaymentFlowResetArgs args;
        args.isInvoicePaymentSettlementComplete = isInvoicePaymentSettlementComplete;
        auto step4 = onResetOrExitPaymentFlow(args);
        co_await std::move(step4);
        co_return;
    }
    if (state().isEmpty())
        co_return;
    const auto* process = std::get_if<PaymentFlowProcessPaymentState>(&state().last());
    if (!process)
        co_return;
    const PaymentData& data = session().paymentData();
    const std::optional<OrderPaymentMethod>& preselected = data.options.preselectedPaymentMethod;
    const bool wentStraightToProcessing =
        preselected && preselected->isCard() && !data.canChooseAgreement(*preselected);
    if (process->settlement || wentStraightToProcessing) {
        auto step5 = onResetOrExitPaymentFlow();
        co_await std::move(step5);
    } else
        popState();
}

QCoro::Task<void> PaymentFlowCubit::onRetryFailedTasks()
{
    auto self = selfPtr(this);
    const PaymentData& data = session().paymentData();
    QString receiptUid;
    if (data.orderReceipt)
        receiptUid = data.orderReceipt->orderReceiptUid;
    else if (const std::optional<QString> last = data.lastReceiptUidOnOrder())
        receiptUid = *last;
    else if (data.order && !data.order->settlements.isEmpty())
        receiptUid = data.order->settlements.last().orderReceiptUid;
    const QList<BasicOrderReceiptTask> before = data.orderReceiptTasks;
    std::optional<QList<BasicOrderReceiptTask>> retried;
    std::exception_ptr failure;
    try {
        auto step6 = session().retryFailedReceiptTasks(receiptUid);
        retried = co_await std::move(step6);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The retry may have landed with its answer lost: the tasks read back tell.
        auto reading = readBackAfter<QList<BasicOrderReceiptTask>>(
            failure, [this, receiptUid] { return session().getOrderReceiptTasks(receiptUid); });
        retried = co_await std::move(reading);
        if (!retried || *retried == before) {
            if (isWriteOutcomeUnknown(failure) && !receiptUid.isEmpty())
                lookForRetriedTasks(receiptUid, before);
            std::rethrow_exception(failure);
        }
    }
    auto finishing = finishRetriedTasks(receiptUid, *std::move(retried));
    co_await std::move(finishing);
}

void PaymentFlowCubit::lookForRetriedTasks(QString receiptUid, QList<BasicOrderReceiptTask> before)
{
    lookUntilChangedWhileOpen<QList<BasicOrderReceiptTask>>(
        *this, m_landingLook, std::move(before),
        [receiptUid](PaymentFlowCubit& c) { return c.session().getOrderReceiptTasks(receiptUid); },
        [receiptUid](PaymentFlowCubit& c, QList<BasicOrderReceiptTask> tasks) {
            // Landed while the seller is still on the tasks: on as after its answer.
            if (!c.state().isEmpty() && std::holds_alternative<PaymentFlowOrderReceiptTasksState>(c.state().last()))
                spawn(c.finishRetriedTasks(receiptUid, std::move(tasks)), QStringLiteral("PaymentFlowCubit.retried"));
        });
}

QCoro::Task<void> PaymentFlowCubit::finishRetriedTasks(QString receiptUid, QList<BasicOrderReceiptTask> tasks)
{
    auto self = selfPtr(this);
    // The backend runs the retried tasks after answering: wait for them once.
    const bool waiting = std::any_of(tasks.begin(), tasks.end(), [](const BasicOrderReceiptTask& t) {
        return t.status == OrderReceiptTaskStatusENUM::pending || t.status == OrderReceiptTaskStatusENUM::inProgress;
    });
    if (waiting && !receiptUid.isEmpty()) {
        auto reread = session().getOrderReceiptTasks(receiptUid, 5);
        QList<BasicOrderReceiptTask> after = co_await std::move(reread);
        tasks = std::move(after);
    }
    for (const BasicOrderReceiptTask& t : tasks)
        if (t.status != OrderReceiptTaskStatusENUM::complete)
            co_return;
    onIgnoreFailedTasks();
}

void PaymentFlowCubit::close()
{
    m_landingLook.stop();
    PaymentSessionCubit::close();
}

void PaymentFlowCubit::onIgnoreFailedTasks()
{
    // Done or let go by the seller: the next sign-in does not offer them again.
    spawn(session().dropNotedReceipts(), QStringLiteral("PaymentFlowCubit.tasks"));
    const PaymentData& data = session().paymentData();
    pushState(PaymentFlowSettlementCompletedState{data.order.value_or(Order{}), lastSettlement()});
}

QCoro::Task<void> PaymentFlowCubit::onResetOrExitPaymentFlow(PaymentFlowResetArgs args)
{
    auto self = selfPtr(this);
    std::optional<bool> flag = args.isInvoicePaymentSettlementComplete;
    if (!flag)
        flag = args.isPrePaymentSettlementComplete;
    if (!flag) {
        if (session().paymentData().settleState() != OrderSettleStateENUM::complete) {
            auto step7 = onOpenPaymentMethods();
            co_await std::move(step7);
            co_return;
        }
        flag = true;
    }
    auto step8 = onExitPaymentFlow({flag, args.openDeliverDialog, args.keepOrderOpen});
    co_await std::move(step8);
}

QCoro::Task<void> PaymentFlowCubit::onExitPaymentFlow(PaymentFlowExitArgs args)
{
    auto self = selfPtr(this);
    if (m_exitBlocked)
        co_return;
    const bool complete = args.isOrderSettleStateComplete.value_or(false);
    const PaymentData& data = session().paymentData();
    const bool receiptSettling = data.orderReceipt && data.orderReceipt->settleState == ReceiptStateENUM::inProgress;
    if (!complete && (receiptSettling || data.hasCaptureInDoubt))
        co_return;
    if (!complete && data.orderReceipt && data.orderReceipt->hasNoPayments()) {
        std::exception_ptr failure;
        try {
            auto step9 = session().deleteOrderReceipt();
            co_await std::move(step9);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            std::weak_ptr<PaymentFlowCubit> weak = self;
            auto retry = std::make_shared<const std::function<void()>>([weak, args] {
                if (auto c = weak.lock())
                    spawn(c->onExitPaymentFlow(args), QStringLiteral("PaymentFlowExit"));
            });
            replaceStack({PaymentFlowErrorState{exceptionMessage(failure), retry}});
            co_return;
        }
    }
    replaceStack(
        {PaymentFlowExitedState{complete, args.openDeliverDialog.value_or(false), args.keepOrderOpen.value_or(false)}});
}

QCoro::Task<void> PaymentFlowCubit::onClosePaymentFlow()
{
    auto self = selfPtr(this);
    const PaymentData& data = session().paymentData();
    // An invoice payment is complete only once the invoice's balance is 0, whatever the order's state.
    const bool complete = data.options.invoiceSettlement
        ? data.settleState() == OrderSettleStateENUM::complete
        : data.order && data.order->settleState == OrderSettleStateENUM::complete;
    auto step10 = onExitPaymentFlow({complete, std::nullopt, std::nullopt});
    co_await std::move(step10);
}

} // namespace tallyra
