/*
 * Drives the order panel of a running payment: it loads the session, runs customer and settlement
 * changes against it and publishes every step as a new state. The customer and settlement handlers
 * share one shape: emit the operation as in progress, await the session, note a failure, then emit
 * a state built from the session's current payment data. Coroutines hold a shared pointer to the
 * cubit across their awaits, and a load generation lets a newer load silence an older one. When a
 * write fails with its outcome unknown, the session is read again to see whether the write landed
 * after all.
 */
#include "features/payment/order_payment_cubit.h"

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/models/order/order.h"
#include "data/repository/exceptions.h"

namespace tallyra {

namespace {

// The receipt each chosen line is on in the order ("" for none), in the order they were chosen.
QStringList receiptsOfChosenLines(const Order& order, const QList<OrderItem>& chosen)
{
    // The result has one entry per chosen line, so two results for the same choice can be compared
    // place by place. With lines A and B chosen and B on receipt R the list is "", "R"; once A
    // gets receipt S it is "S", "R", and the difference shows.
    QStringList out;
    for (const OrderItem& c : chosen) {
        QString on;
        // A chosen line that is not in the order keeps the empty entry, so the positions stay
        // aligned with the choice.
        for (const OrderItem& item : order.items)
            if (item.orderItemUid == c.orderItemUid)
                on = item.orderReceiptUid;
        out << on;
    }
    return out;
}

// The session's order read again, and the receipts its chosen lines are on.
QCoro::Task<QStringList> readReceiptsOfChosenLines(std::shared_ptr<PaymentSessionRepository> session)
{
    // The session comes in as a shared pointer by value, so the coroutine keeps it alive while the
    // read is pending.
    auto reading = session->getOrder();
    const Order order = co_await std::move(reading);
    // The choice is taken from the session after the read has ended, not as it was when the read
    // began.
    co_return receiptsOfChosenLines(order, session->paymentData().options.chosenItems());
}

} // namespace

// Without payment data there is nothing to hold the user back. Otherwise the settling must be
// untouched or finished: an order left in progress blocks the exit even while no settlement is
// running.
bool OrderPaymentState::canExitPayment() const
{
    if (!paymentData)
        return true;
    const OrderSettleStateENUM settle = paymentData->settleState();
    return !paymentData->isSettlementInProgress && !paymentData->hasCaptureInDoubt
        && (settle == OrderSettleStateENUM::notStarted || settle == OrderSettleStateENUM::complete);
}

// Stricter than canExitPayment(): missing payment data forbids the edit, and so does a completed
// order.
bool OrderPaymentState::canEditCustomer() const
{
    return paymentData && !paymentData->hasInvoiceSettlementToPay() && !paymentData->isSettlementInProgress
        && paymentData->settleState() == OrderSettleStateENUM::notStarted;
}

// Order and receipt must both be open, and then the settlement's own rule decides. The two stored
// states are read directly because PaymentData::settleState() reports just the receipt's state
// when one is held.
bool OrderPaymentState::canRemoveSettlement(const Settlement& settlement) const
{
    if (!paymentData || !paymentData->order)
        return false;
    return paymentData->order->settleState != OrderSettleStateENUM::complete
        && (!paymentData->orderReceipt || paymentData->orderReceipt->settleState != ReceiptStateENUM::complete)
        && settlement.canDeleteSettlement();
}

bool OrderPaymentState::showSettlementBalanceInfo(const Settlement& settlement, bool sendInvoicesExternally) const
{
    if (sendInvoicesExternally || !paymentData)
        return false;
    return paymentData->hasInvoiceSettlementToPay() && settlement.settlementCode == SettlementCodeENUM::invoice;
}

OrderPaymentCubit::OrderPaymentCubit(std::shared_ptr<PaymentSessionRepository> session, OrderAdditionalDataReads reads)
    : PaymentSessionCubit(std::move(session), {}), m_reads(std::move(reads))
{}

std::shared_ptr<OrderPaymentCubit> OrderPaymentCubit::create(std::shared_ptr<PaymentSessionRepository> session,
                                                             OrderAdditionalDataReads reads)
{
    std::shared_ptr<OrderPaymentCubit> cubit(new OrderPaymentCubit(std::move(session), std::move(reads)));
    // Started after a shared_ptr owns the cubit, since onInit() takes a shared pointer to it right
    // away. The caller gets the cubit while the load may still be running.
    spawn(cubit->onInit(), QStringLiteral("OrderPaymentInit"));
    return cubit;
}

// Copies the current state, so payment data, deliveries, stock and the two display switches
// survive while the outcome of an earlier operation is dropped. A failed addCustomerState
// therefore lasts until the next emitted state, even one from onSetShowSellerName().
OrderPaymentState OrderPaymentCubit::next() const
{
    OrderPaymentState s = state();
    s.addCustomerState = {};
    s.addCustomerContactState = {};
    s.deleteSettlementState = {};
    return s;
}

QCoro::Task<void> OrderPaymentCubit::onInit()
{
    auto self = selfPtr(this);
    // Each run takes a new number. If run 1 is waiting when a reload starts run 2, the counter
    // stands at 2, and run 1 returns at its next check without emitting.
    const int generation = ++m_loadGeneration;
    OrderPaymentState loading = next();
    loading.initState = AsyncState<>::inProgress();
    emit(loading);
    std::exception_ptr failure;
    // Begins with the deliveries already shown, so a load that skips the delivery read keeps them.
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries = state().deliveries;
    try {
        auto step1 = session().loadData();
        PaymentData data = co_await std::move(step1);
        if (generation != m_loadGeneration)
            co_return;
        // The payment data goes out before the deliveries are read, so the order can be shown
        // while the load is still in progress.
        OrderPaymentState loaded = next();
        loaded.paymentData = data;
        emit(loaded);
        // A reload comes through here again, so the earlier subscription is given up before a new
        // one is made.
        unsubscribeFromPaymentSession();
        // The callback holds a weak pointer, so the subscription does not keep the cubit alive,
        // and a change that arrives after its end does nothing.
        std::weak_ptr<OrderPaymentCubit> weak = self;
        subscribeToPaymentSession([weak](const PaymentData& d) {
            if (auto c = weak.lock()) {
                OrderPaymentState s = c->next();
                s.paymentData = d;
                c->emit(s);
            }
        });
        if (!data.hasInvoiceSettlementToPay() && data.order) {
            // A failure of this read fails the whole load, although the payment data is already
            // published.
            auto read = loadOrderDeliveriesWithDetails(m_reads, *data.order);
            deliveries = co_await std::move(read);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked again after the last await, so neither the result nor the failure of an outdated
    // load overwrites a newer one.
    if (generation != m_loadGeneration)
        co_return;
    if (failure) {
        OrderPaymentState failed = next();
        failed.initState = AsyncState<>::failed(exceptionMessage(failure));
        emit(failed);
        const PaymentData& read = session().paymentData();
        // With the write's outcome unknown, lines chosen and no receipt held, a receipt for these
        // lines may still turn up. The receipts they are on now serve as the baseline for the
        // lookup.
        if (isWriteOutcomeUnknown(failure) && read.options.hasChosenItems() && !read.orderReceipt && read.order)
            lookForReceiptOfChosenLines(receiptsOfChosenLines(*read.order, read.options.chosenItems()));
        co_return;
    }
    OrderPaymentState done = next();
    done.initState = AsyncState<>::complete();
    done.deliveries = deliveries;
    emit(done);
    // The session may have changed during the delivery read, so the condition is tested on what it
    // holds now.
    const PaymentData& data = session().paymentData();
    // Not awaited: the load already counts as complete, and the stock follows in states of its
    // own.
    if (!data.hasInvoiceSettlementToPay() && data.order)
        spawn(loadStockInfo(*data.order), QStringLiteral("OrderPaymentStock"));
}

// The order is taken by value, so the coroutine works on its own copy if the session's data is
// replaced meanwhile.
QCoro::Task<void> OrderPaymentCubit::loadStockInfo(Order order)
{
    auto self = selfPtr(this);
    OrderPaymentState loading = next();
    loading.stockInfo = AsyncData<QList<ItemStockInfo>>::inProgress();
    emit(loading);
    auto read = AsyncData<QList<ItemStockInfo>>::guard([this, order] { return fetchItemStockInfo(m_reads, order); });
    AsyncData<QList<ItemStockInfo>> stock = co_await std::move(read);
    OrderPaymentState done = next();
    done.stockInfo = stock;
    emit(done);
}

QCoro::Task<void> OrderPaymentCubit::onCustomerAdded(Customer customer)
{
    auto self = selfPtr(this);
    OrderPaymentState working = next();
    working.addCustomerState = AsyncState<>::inProgress();
    emit(working);
    std::exception_ptr failure;
    try {
        auto step2 = session().updateOrderCustomer(customer);
        co_await std::move(step2);
        // The loyalty balance depends on the customer, so it is read again after the change. This
        // read shares the try block: if it fails, addCustomerState reports a failure although the
        // customer update went through.
        if (session().paymentData().hasLoyaltyPointsProgram()) {
            auto step3 = session().getLoyaltyBalanceForCustomerForOrder();
            [[maybe_unused]] const auto step3Result = co_await std::move(step3);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    OrderPaymentState done = next();
    // Taken from the session after success and failure alike, so the state shows what the session
    // holds and not what was asked for.
    done.paymentData = session().paymentData();
    done.addCustomerState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(done);
}

QCoro::Task<void> OrderPaymentCubit::onCustomerContactAdded(CustomerContact contact)
{
    auto self = selfPtr(this);
    OrderPaymentState working = next();
    working.addCustomerContactState = AsyncState<>::inProgress();
    emit(working);
    std::exception_ptr failure;
    try {
        auto step4 = session().updateOrderCustomerContact(contact);
        co_await std::move(step4);
    } catch (...) {
        failure = std::current_exception();
    }
    OrderPaymentState done = next();
    done.paymentData = session().paymentData();
    done.addCustomerContactState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(done);
}

QCoro::Task<void> OrderPaymentCubit::onRefreshOrderCustomer()
{
    auto self = selfPtr(this);
    if (!session().paymentData().customer)
        co_return;
    bool failed = false;
    try {
        auto step5 = session().refreshOrderCustomer();
        co_await std::move(step5);
    } catch (...) {
        // co_await is not allowed in a catch handler, so the failure is noted and the full reload
        // runs after it. The error itself is dropped; onInit() reports its own outcome.
        failed = true;
    }
    if (failed) {
        auto step6 = onInit();
        co_await std::move(step6);
        co_return;
    }
    OrderPaymentState done = next();
    done.paymentData = session().paymentData();
    emit(done);
}

QCoro::Task<void> OrderPaymentCubit::onDeleteSettlement(Settlement settlement)
{
    auto self = selfPtr(this);
    OrderPaymentState working = next();
    working.deleteSettlementState = AsyncState<>::inProgress();
    emit(working);
    // Copied before the delete as the baseline for later reads. It is an empty Settlement if the
    // session does not hold this one.
    const Settlement before = heldSettlement(settlement.settlementUid);
    std::exception_ptr failure;
    try {
        auto step7 = session().deleteOrderSettlement(settlement);
        co_await std::move(step7);
        // The order and then the payment methods are read again because both can change with the
        // removal. A failure of either read lands in the same catch and goes through the check
        // below, just like a failed delete.
        auto step8 = session().getOrder();
        [[maybe_unused]] const auto step8Result = co_await std::move(step8);
        auto step9 = session().getOrderPaymentMethods();
        [[maybe_unused]] const auto step9Result = co_await std::move(step9);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto checking = settlementGoneAfterLostDelete(failure, before);
        // If the settlement proves to be gone, the failure is cleared and the removal ends as
        // complete.
        if (co_await std::move(checking)) {
            failure = nullptr;
            auto refreshing = afterSettlementRemoved();
            co_await std::move(refreshing);
        }
    }
    OrderPaymentState done = next();
    done.paymentData = session().paymentData();
    done.deleteSettlementState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(done);
}

// A held receipt takes precedence and the order is not searched after it, so a settlement found
// just on the order gives the empty value while a receipt is held.
Settlement OrderPaymentCubit::heldSettlement(const QString& settlementUid) const
{
    const PaymentData& data = session().paymentData();
    const QList<Settlement>* held = nullptr;
    if (data.orderReceipt)
        held = &data.orderReceipt->settlements;
    else if (data.order)
        held = &data.order->settlements;
    if (held)
        for (const Settlement& s : *held)
            if (s.settlementUid == settlementUid)
                return s;
    return {};
}

QCoro::Task<Settlement> OrderPaymentCubit::readSettlement(QString settlementUid)
{
    auto self = selfPtr(this);
    auto reading = session().getOrder();
    // The returned values are ignored because heldSettlement() looks in the session's payment
    // data. The reads are there to renew that data.
    [[maybe_unused]] const auto order = co_await std::move(reading);
    if (session().paymentData().orderReceipt) {
        auto receipt = session().getOrderReceipt();
        [[maybe_unused]] const auto held = co_await std::move(receipt);
    }
    co_return heldSettlement(settlementUid);
}

QCoro::Task<bool> OrderPaymentCubit::settlementGoneAfterLostDelete(std::exception_ptr failure, Settlement before)
{
    auto self = selfPtr(this);
    // Copied out because the baseline is moved into the lookup below while its read callback still
    // needs the uid.
    const QString uid = before.settlementUid;
    auto reading = readBackAfter<Settlement>(failure, [this, uid] { return readSettlement(uid); });
    const std::optional<Settlement> held = co_await std::move(reading);
    // Whole settlements are compared. If the baseline is S1 and the read finds nothing, the empty
    // Settlement differs from S1 and the removal counts as landed. No value means there was no
    // reading to compare.
    if (held && *held != before)
        co_return true;
    // Looking further makes sense just while the delete may still land, and needs a uid to look
    // for.
    if (!isWriteOutcomeUnknown(failure) || uid.isEmpty())
        co_return false;
    lookUntilChangedWhileOpen<Settlement>(
        *this, m_landingLook, std::move(before), [uid](OrderPaymentCubit& c) { return c.readSettlement(uid); },
        [](OrderPaymentCubit& c, Settlement) {
            spawn(c.afterSettlementRemoved(), QStringLiteral("OrderPaymentSettlementRemoved"));
        });
    // The answer for now is no, so onDeleteSettlement() shows the failure. If the lookup sees the
    // change later, afterSettlementRemoved() publishes it.
    co_return false;
}

QCoro::Task<void> OrderPaymentCubit::afterSettlementRemoved()
{
    auto self = selfPtr(this);
    try {
        auto reading = session().getOrderPaymentMethods();
        [[maybe_unused]] const auto methods = co_await std::move(reading);
    } catch (...) {
        // The methods are read again with the next change of the order.
    }
    // Emitted even if the methods could not be read, so the panel still follows the removal.
    OrderPaymentState done = next();
    done.paymentData = session().paymentData();
    emit(done);
}

// A change in the receipts of the chosen lines, say from "", "" to "R", "R", starts a full load
// through onInit(), which publishes the session anew.
void OrderPaymentCubit::lookForReceiptOfChosenLines(QStringList before)
{
    lookUntilChangedWhileOpen<QStringList>(
        *this, m_landingLook, std::move(before),
        [](OrderPaymentCubit& c) { return readReceiptsOfChosenLines(c.sessionPtr()); },
        [](OrderPaymentCubit& c, QStringList) { spawn(c.onInit(), QStringLiteral("OrderPaymentInit")); });
}

void OrderPaymentCubit::onSetShowGrossProfit(bool value)
{
    OrderPaymentState s = next();
    s.showGrossProfit = value;
    emit(s);
}

void OrderPaymentCubit::onSetShowSellerName(bool value)
{
    OrderPaymentState s = next();
    s.showSellerName = value;
    emit(s);
}

void OrderPaymentCubit::close()
{
    // Stopped before the session is disposed, because the lookup reads through that session.
    m_landingLook.stop();
    session().dispose();
    PaymentSessionCubit::close();
}

} // namespace tallyra
